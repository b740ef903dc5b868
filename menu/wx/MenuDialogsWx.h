#pragma once
// The menu program's dialogs on wx: message boxes with the buttons, default
// button and icon each caller gives, the resume dialog with its information
// panel, the campaign save dialog and the campaign settings dialog (144).

#include <functional>

#include "foundation/DialogService.h"
#include "menu/MenuSeams.h"

class wxWindow;

namespace zrv::menu {

class WxMenuDialogs : public DialogService, public MenuDialogs {
public:
    void SetParent(wxWindow* parent) { m_parent = parent; }
    // True once the program is closing: no dialog opens any more, each
    // answers as its Cancel would.
    void SetClosingQuery(std::function<bool()> closing) { m_closing = std::move(closing); }
    // Whether anybody answers the dialogs (a person or the test player); when
    // not, the file and settings dialogs answer Cancel without showing.
    void SetAnswered(bool answered) { m_answered = answered; }
    int MessageBox(std::string_view text, unsigned style) override;
    int ResumeFileDialog(std::string& path) override;
    int CampaignSaveDialog(std::string& path) override;
    int CampaignSettingsDialog(uint32_t& word) override;
    int ScenarioJumpDialog(int& number) override;
    int CampaignListDialog(int& chosen) override;
    void WaitCursor(bool on) override;

private:
    bool Closing() const { return m_closing && m_closing(); }

    wxWindow* m_parent = nullptr;
    std::function<bool()> m_closing;
    bool m_answered = true;
};

}  // namespace zrv::menu
