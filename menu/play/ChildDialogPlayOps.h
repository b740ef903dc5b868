#pragma once
// The test player's operations for the menu's windows between campaign
// scenarios and the weapon encyclopedia: "city N" (the pointer onto city N of
// the world map), "flags" (how many cities show their flag on the map, told by
// the pixels), "guideclose", "guiderows" (the encyclopedia's rows in order),
// "guideheader C" (a click on column C's title) and "guiderclick R" (a
// right-click on row R).

namespace zrv {
class CZRKMenuApp;
}

namespace zrv::menu {

class CMainFrame;
class WxMenuChildDialogs;

void RegisterChildDialogOperations(WxMenuChildDialogs& dialogs, CMainFrame& frame, CZRKMenuApp& app);

}  // namespace zrv::menu
