#include "platform/wx/OwnerKeys.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace platform {
namespace {

// The top-level window owning tool's own top-level window; null for a window
// of no owner, and while the owner takes no input (a modal dialog stands,
// the game has switched it off).
wxWindow* EnabledOwner(wxWindow& tool)
{
    wxWindow* top = wxGetTopLevelParent(&tool);
    wxWindow* parent = top != nullptr ? top->GetParent() : nullptr;
    wxWindow* owner = parent != nullptr ? wxGetTopLevelParent(parent) : nullptr;
    if (owner == nullptr || owner->IsBeingDeleted() || !owner->IsShown() || !owner->IsEnabled())
        return nullptr;
    return owner;
}

}  // namespace

bool RunOwnerCommandKey(wxWindow& tool, const wxKeyEvent& e)
{
    wxWindow* owner = EnabledOwner(tool);
    if (owner == nullptr) return false;
    const wxAcceleratorTable* keys = owner->GetAcceleratorTable();
    if (keys == nullptr || !keys->IsOk()) return false;
    const int command = keys->GetCommand(e);
    if (command == -1) return false;
    // The owner's menu handler judges whether the command may run now, as
    // it does for the key pressed over the owner.
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(owner);
    owner->HandleWindowEvent(menu);
    return true;
}

bool ForwardKeyToOwner(wxWindow& tool, const wxKeyEvent& e)
{
    if (RunOwnerCommandKey(tool, e)) return true;
    wxWindow* owner = EnabledOwner(tool);
    if (owner == nullptr) return false;
    wxKeyEvent down(e);
    down.SetEventType(wxEVT_KEY_DOWN);
    down.SetEventObject(owner);
    down.SetId(owner->GetId());
    return owner->HandleWindowEvent(down);
}

}  // namespace platform
