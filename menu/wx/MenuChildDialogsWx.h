#pragma once
// The menu's windows between campaign scenarios on wx: the world situation
// (a modeless window of its own, kept above the menu frame), the flag display
// settings it opens modally, and the city name popup that floats above the
// pointer without taking the focus. Also the weapon encyclopedia, which runs
// as a modal window while the four performance popups it opens stay usable.

#include <array>
#include <functional>
#include <memory>

#include "battle/engine/ViewToolHub.h"
#include "menu/MenuSeams.h"
#include "menu/MenuSpecContext.h"
#include "menu/WeaponGuide.h"
#include "menu/WorldSituation.h"

class wxWindow;

namespace platform {
class FullRowListCtrl;
}

namespace zrv {
class CZRKMenuApp;
class SpecTableWindow;
}

namespace zrv::menu {

class CMainFrame;
class WorldSituationWindow;
class CityPopupWindow;
class WeaponGuideWindow;

class WxMenuChildDialogs : public MenuChildDialogs, public ToolWindowHost {
public:
    explicit WxMenuChildDialogs(CZRKMenuApp& app);
    ~WxMenuChildDialogs() override;

    // The frame the windows stand above, and the canvas whose client
    // coordinates the view gives; null once the frame is gone.
    void SetFrame(wxWindow* frame, wxWindow* canvas);

    bool ShowWorldSituation() override;
    void ShowCityPopup(int city, int x, int y) override;
    void HideCityPopup() override;
    void CloseCityPopup() override;
    void WeaponEncyclopedia(std::span<uint32_t> entries) override;
    void ClosePerformancePopup(int index) override;

    // A right-click on a type of the encyclopedia: its popup gets the focus,
    // or a free one shows it, or all four are busy (ErrorMessage[26]).
    void ShowPerformancePopup(int type, uint32_t entry);
    // Destroys every popup window there is.
    void ClosePerformancePopups();

    // ToolWindowHost: a popup's Esc or close box.
    void CloseToolWindow(ToolWindow) override {}
    void ClosePerformanceSlot(int slot) override { ClosePerformancePopup(slot); }

    // The world situation window standing now (null: none).
    WorldSituationWindow* Situation() const { return m_pSituation; }

    // The weapon encyclopedia standing now, its model and its list (null:
    // none); CloseGuide closes it as its close box does.
    CWeaponGuideDlg* GuideModel() const;
    platform::FullRowListCtrl* GuideList() const;
    bool CloseGuide();

private:
    CZRKMenuApp& m_app;
    wxWindow* m_pFrame = nullptr;
    wxWindow* m_pCanvas = nullptr;
    WorldSituationWindow* m_pSituation = nullptr;
    CityPopupWindow* m_pCityPopup = nullptr;
    WeaponGuideWindow* m_pGuide = nullptr;
    CCityInfoDlg m_city;
    std::unique_ptr<MenuSpecContext> m_pSpecContext;
    std::array<SpecTableWindow*, kPerformancePopups> m_popups{};
    std::array<int, kPerformancePopups> m_popupTypes{-1, -1, -1, -1};
};

}  // namespace zrv::menu
