#pragma once
// Waits of the tests that drive real windows inside their own process: each
// ends on what the program saw (a window shown, an input event taken, a
// state reached), never after a fixed time, so a busy machine only makes a
// run slower. The test's own time limit (ctest's) is the only clock: a wait
// that never ends is a failure that ctest reports with the output so far.
#include <wx/app.h>
#include <wx/event.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdio>
#include <functional>
#include <map>

namespace zrvtest {

// Runs the toolkit's events until done() holds. what names the wait in the
// output, so a run that ctest ends at its limit says what it waited for.
inline void PumpUntil(const char* what, const std::function<bool()>& done)
{
    bool said = false;
    while (!done()) {
        if (!said) {
            std::fprintf(stderr, "waiting for %s\n", what);
            said = true;
        }
        wxYield();
        // Nothing to do until the X server or a timer sends more.
        wxMilliSleep(5);
    }
}

// Counts the input events the program's windows take, by kind, so a test
// sends its next event once the last one has arrived rather than after a
// pause long enough for an idle machine.
class InputSeen : public wxEventFilter {
public:
    InputSeen() { wxEvtHandler::AddFilter(this); }
    ~InputSeen() override { wxEvtHandler::RemoveFilter(this); }
    InputSeen(const InputSeen&) = delete;
    InputSeen& operator=(const InputSeen&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType t = event.GetEventType();
        if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_UP || t == wxEVT_LEFT_DCLICK || t == wxEVT_MOTION ||
            t == wxEVT_KEY_DOWN || t == wxEVT_KEY_UP || t == wxEVT_ENTER_WINDOW)
            ++m_counts[t];
        return Event_Skip;
    }
    int Count(wxEventType t) const
    {
        const auto it = m_counts.find(t);
        return it == m_counts.end() ? 0 : it->second;
    }

private:
    std::map<wxEventType, int> m_counts;
};

}  // namespace zrvtest
