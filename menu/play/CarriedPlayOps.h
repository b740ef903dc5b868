#pragma once
// The test player's operations for the menu program's carried dialogs, which
// nothing in the menus opens.

namespace zrv {
class CZRKMenuApp;
}

namespace zrv::menu {

class CMainFrame;

// The test player's operations: "scenarioselect [send]", "entrydialog
// <itemchange|titleturn|rename|session|join|partner|jump|permit>",
// "campaignlist", "dataconvert", "listclick <row> [double]" (a row of the
// full-row list of the dialog on top), "cardclick <x> <y>" (the settings
// card, client pixels), "focus <id>" (a field of the dialog on top, its text
// selected), "radio <id>", "fields" (the texts of its fields).
void RegisterCarriedPlayOperations(CMainFrame& frame, CZRKMenuApp& app);

}  // namespace zrv::menu
