#pragma once
// What the performance card and the unit data sheet read in the menu
// program, which has no game in progress: the menu view's pictures and
// colours (unit pictures without digits, flags as army marks, "spec2.pxs",
// "weapon.pxs"), no current country, the document's game block, the
// weapons page's menu mode and MenuFlags' "keep empty weapon rows".

#include "battle/dialogs/SpecContext.h"
#include "battle/engine/DialogView.h"

namespace zrv {

class CZRKMenuDoc;
class CZRKMenuView;

class MenuDialogView : public DialogView {
public:
    explicit MenuDialogView(CZRKMenuView& view) : m_view(view) {}
    void PlayDialogSound(int effect) override;
    const RgbQuad* ColorTable() const override;
    CDib* WeaponIcons() const override;
    UnitPictures UnitPictureSet() const override;
    FlagPictures FlagPictureSet() const override;
    CDib* SpecPicture() const override;

private:
    CZRKMenuView& m_view;
};

class MenuSpecContext : public SpecContext {
public:
    MenuSpecContext(CZRKMenuDoc& doc, CZRKMenuView& view) : m_doc(doc), m_view(view) {}
    const DialogView* View() const override { return &m_view; }
    COUNTRYSTRUCT* CurrentCountry() const override { return nullptr; }
    const GAMEDATASTRUCT* Game() const override;
    bool MenuMode() const override { return true; }
    bool KeepEmptyWeaponRows() const override;

private:
    CZRKMenuDoc& m_doc;
    MenuDialogView m_view;
};

}  // namespace zrv
