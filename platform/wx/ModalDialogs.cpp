#include "platform/wx/ModalDialogs.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <set>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

// The few calls of the toolkit under wx (GTK 3) that reach its own
// questions: wx knows nothing of them. Its headers are not part of the build,
// so the calls are looked up in the running program, which has the toolkit
// loaded; without them (another port) there is no such question to find.
struct ToolkitCalls {
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    List* (*listToplevels)() = nullptr;
    void (*listFree)(List*) = nullptr;
    int (*isVisible)(void*) = nullptr;
    int (*isModal)(void*) = nullptr;
    unsigned long (*dialogType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    void (*respond)(void*, int) = nullptr;
    unsigned long (*connect)(void*, const char*, void (*)(), void*, void (*)(void*, void*), int) = nullptr;
    bool ok = false;
};

const ToolkitCalls& Toolkit()
{
    static const ToolkitCalls calls = [] {
        ToolkitCalls c;
        auto find = [](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(RTLD_DEFAULT, name));
            return f != nullptr;
        };
        c.ok = find(c.listToplevels, "gtk_window_list_toplevels") & find(c.listFree, "g_list_free") &
               find(c.isVisible, "gtk_widget_get_visible") & find(c.isModal, "gtk_window_get_modal") &
               find(c.dialogType, "gtk_dialog_get_type") & find(c.isA, "g_type_check_instance_is_a") &
               find(c.respond, "gtk_dialog_response") & find(c.connect, "g_signal_connect_data");
        return c;
    }();
    return calls;
}

class Tracker : public wxModalDialogHook {
public:
    Tracker() { Register(); }

    std::vector<wxDialog*> open;
    std::function<void()> then;
    // EndAll is at work: each loop that returns has the next one ended.
    bool ending = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        // A dialog that a step being ended would still open (its own
        // question about the answer it got) never shows: the program is
        // closing, and the answer is its Cancel.
        if (ending && !open.empty()) return wxID_CANCEL;
        open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override;
};

// Lives as long as the toolkit's list of hooks may be walked.
Tracker& TheTracker()
{
    static Tracker* tracker = new Tracker;
    return *tracker;
}

// The toolkit's own question that stands now (a modal dialog of the toolkit
// that is no window of wx), or null.
void* ToolkitQuestion()
{
    const ToolkitCalls& gtk = Toolkit();
    if (!gtk.ok) return nullptr;
    // The file chooser is a dialog of the toolkit's too, but one of wx, in
    // the list of modal dialogs rather than of windows.
    std::set<void*> ours;
    for (wxWindow* w : wxTopLevelWindows) ours.insert(w->GetHandle());
    for (wxDialog* d : TheTracker().open) ours.insert(d->GetHandle());
    void* found = nullptr;
    ToolkitCalls::List* all = gtk.listToplevels();
    for (ToolkitCalls::List* n = all; n != nullptr; n = n->next) {
        void* w = n->data;
        if (w != nullptr && !ours.count(w) && gtk.isA(w, gtk.dialogType()) && gtk.isVisible(w) &&
            gtk.isModal(w))
            found = w;
    }
    gtk.listFree(all);
    return found;
}

constexpr int kToolkitCancel = -6;  // the toolkit's own "Cancel" answer

void EndInnermost();

void WhenQuestionGone(void*, void*)
{
    if (wxTheApp) wxTheApp->CallAfter([] { EndInnermost(); });
}

// Ends the innermost loop that stands as its Cancel would. A loop ended
// below another one could not return before the one over it does (the
// toolkit quits the innermost loop whichever dialog asks), so the next is
// ended only once this one has returned, from the loop below it.
void EndInnermost()
{
    Tracker& t = TheTracker();
    if (!t.ending) return;
    const ToolkitCalls& gtk = Toolkit();
    if (void* question = ToolkitQuestion()) {
        // Its caller has the answer once the question goes.
        gtk.connect(question, "destroy", reinterpret_cast<void (*)()>(&WhenQuestionGone), nullptr, nullptr,
                    0);
        gtk.connect(question, "unmap", reinterpret_cast<void (*)()>(&WhenQuestionGone), nullptr, nullptr, 0);
        gtk.respond(question, kToolkitCancel);
        return;
    }
    if (t.open.empty()) {
        t.ending = false;
        return;
    }
    wxDialog* innermost = t.open.back();
    if (innermost->IsModal()) {
        innermost->EndModal(wxID_CANCEL);
        return;
    }
    // A box the toolkit draws itself runs the toolkit's own loop, which no
    // EndModal reaches.
    void* own = innermost->GetHandle();
    if (gtk.ok && own != nullptr && gtk.isA(own, gtk.dialogType()) && gtk.isVisible(own))
        gtk.respond(own, kToolkitCancel);
    // Otherwise its loop is on its way out already: its return goes on.
}

void Tracker::Exit(wxDialog* dialog)
{
    auto it = std::find(open.rbegin(), open.rend(), dialog);
    if (it != open.rend()) open.erase(std::next(it).base());
    if (!wxTheApp) return;
    // The dialog's ShowModal has not returned yet: what comes next runs from
    // the loop below it.
    if (ending && !open.empty()) {
        wxTheApp->CallAfter([] { EndInnermost(); });
        return;
    }
    if (open.empty()) ending = false;
    if (open.empty() && then) {
        wxTheApp->CallAfter([f = std::move(then)] { f(); });
        then = nullptr;
    }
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

std::vector<wxDialog*> ModalDialogs::Open()
{
    return TheTracker().open;
}

void ModalDialogs::EndAll()
{
    Tracker& t = TheTracker();
    t.ending = true;
    EndInnermost();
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
