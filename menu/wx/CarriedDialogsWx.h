#pragma once
// The menu program's carried dialogs on wx: the scenario selection with its
// map preview and the settings card, the item change, title and turn and
// rename dialogs, the three network dialogs, the scenario jump and special
// permission dialogs and the campaign list. Each shows its model (menu/) and
// forwards clicks; the entry fields refuse bytes past their limit as they
// are typed and are checked again at OK, in the order of the data exchange.
// Nothing in the menus opens most of them.

#include <string>

class wxWindow;

namespace zrv {
class CZRKMenuApp;
class CItemChangeDlg;
class CTitleTurnDlg;
class CRenameDlg;
class CSessionTitleDlg;
class CJoinPasswordDlg;
class CSendPartnerDlg;
class CScenarioJumpDlg;
class CSpecialPermitDlg;
}  // namespace zrv

namespace zrv::menu {

class CMainFrame;

// Each runs modally and answers kAnswerOk (members filled) or kAnswerCancel.
int RunItemChange(wxWindow* parent, CItemChangeDlg& dlg);
int RunTitleTurn(wxWindow* parent, CTitleTurnDlg& dlg);
int RunRename(wxWindow* parent, CRenameDlg& dlg);
int RunSessionTitle(wxWindow* parent, CSessionTitleDlg& dlg);
int RunJoinPassword(wxWindow* parent, CJoinPasswordDlg& dlg);
int RunSendPartner(wxWindow* parent, CSendPartnerDlg& dlg);
int RunScenarioJump(wxWindow* parent, CScenarioJumpDlg& dlg);
int RunSpecialPermit(wxWindow* parent, CSpecialPermitDlg& dlg);
// The campaign list; chosen is the double-clicked scenario or -1.
int RunCampaignList(wxWindow* parent, int& chosen);
// The scenario selection over the document's table of the "Scenario\"
// folder; form 0 is the send-map form.
int RunScenarioSelect(wxWindow* parent, CZRKMenuApp& app, int form);

}  // namespace zrv::menu
