#include "platform/wx/ModalDialogs.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

class Tracker : public wxModalDialogHook {
public:
    Tracker() { Register(); }

    std::vector<wxDialog*> open;
    std::function<void()> then;

protected:
    int Enter(wxDialog* dialog) override
    {
        open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        auto it = std::find(open.rbegin(), open.rend(), dialog);
        if (it != open.rend()) open.erase(std::next(it).base());
        // The dialog's ShowModal has not returned yet: what waits for the
        // last one runs from the loop below it.
        if (open.empty() && then && wxTheApp) {
            wxTheApp->CallAfter([f = std::move(then)] { f(); });
            then = nullptr;
        }
    }
};

// Lives as long as the toolkit's list of hooks may be walked.
Tracker& TheTracker()
{
    static Tracker* tracker = new Tracker;
    return *tracker;
}

}  // namespace

void ModalDialogs::Track()
{
    TheTracker();
}

bool ModalDialogs::AnyOpen()
{
    return !TheTracker().open.empty();
}

wxDialog* ModalDialogs::Newest()
{
    const std::vector<wxDialog*>& open = TheTracker().open;
    return open.empty() ? nullptr : open.back();
}

void ModalDialogs::EndAll()
{
    const std::vector<wxDialog*> open = TheTracker().open;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if ((*it)->IsModal()) (*it)->EndModal(wxID_CANCEL);
    }
}

void ModalDialogs::WhenNoneOpen(std::function<void()> then)
{
    Tracker& t = TheTracker();
    if (t.open.empty()) {
        t.then = nullptr;
        if (wxTheApp) wxTheApp->CallAfter([f = std::move(then)] { f(); });
        return;
    }
    t.then = std::move(then);
}

}  // namespace platform
