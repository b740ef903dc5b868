#include "platform/wx/MessageBoxes.h"

// The generic box's header wants the common one first.
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/toplevel.h>

namespace platform {

wxWindow* DialogParent(wxWindow* fallback)
{
    auto usable = [](wxWindow* w) { return w != nullptr && w->IsShown() && !w->IsBeingDeleted(); };
    if (wxWindow* focus = wxWindow::FindFocus()) {
        if (wxWindow* top = wxGetTopLevelParent(focus); usable(top)) return top;
    }
    for (wxWindow* w : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(w);
        if (top != nullptr && top->IsActive() && usable(top)) return top;
    }
    return fallback;
}

int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, unsigned style, bool drawnByWx)
{
    long flags = wxCENTRE;
    switch (style & 0xF) {
        case 0x1:
            flags |= wxOK | wxCANCEL;
            break;
        case 0x4:
            flags |= wxYES_NO;
            break;
        case 0x3:
            flags |= wxYES_NO | wxCANCEL;
            break;
        default:
            flags |= wxOK;
            break;
    }
    switch (style & 0xF0) {
        case 0x10:
            flags |= wxICON_ERROR;
            break;
        case 0x20:
            flags |= wxICON_QUESTION;
            break;
        case 0x30:
            flags |= wxICON_WARNING;
            break;
        case 0x40:
            flags |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    if (style & 0x100) flags |= wxNO_DEFAULT | wxCANCEL_DEFAULT;
    parent = DialogParent(parent);
    int answer = wxCANCEL;
    if (drawnByWx) {
        wxGenericMessageDialog box(parent, text, caption, flags);
        switch (box.ShowModal()) {
            case wxID_OK:
                answer = wxOK;
                break;
            case wxID_YES:
                answer = wxYES;
                break;
            case wxID_NO:
                answer = wxNO;
                break;
            default:
                break;
        }
    } else {
        answer = wxMessageBox(text, caption, flags, parent);
    }
    switch (answer) {
        case wxOK:
            return 1;
        case wxYES:
            return 6;
        case wxNO:
            return 7;
        default:
            return 2;
    }
}

}  // namespace platform
