#include "menu/MenuSpecContext.h"

#include "menu/MenuDoc.h"
#include "menu/MenuView.h"

namespace zrv {

void MenuDialogView::PlayDialogSound(int effect)
{
    m_view.PlaySceneEffect(effect);
}

const RgbQuad* MenuDialogView::ColorTable() const
{
    return m_view.GetPalette() != nullptr ? m_view.GetPalette()->GetColorTable() : nullptr;
}

CDib* MenuDialogView::WeaponIcons() const
{
    return m_view.WeaponPicture();
}

UnitPictures MenuDialogView::UnitPictureSet() const
{
    // No strength digits in the menu.
    return {m_view.UnitPicture(), nullptr};
}

FlagPictures MenuDialogView::FlagPictureSet() const
{
    // The army mark of a bare type is its nation's flag.
    return {nullptr, m_view.FlagsPicture(), true};
}

CDib* MenuDialogView::SpecPicture() const
{
    return m_view.SpecPicture();
}

const GAMEDATASTRUCT* MenuSpecContext::Game() const
{
    return m_doc.m_pGameData.get();
}

bool MenuSpecContext::KeepEmptyWeaponRows() const
{
    return (m_doc.m_dwMenuFlags & kMenuKeepWeaponRows) != 0;
}

}  // namespace zrv
