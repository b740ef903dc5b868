#include "battle/view/wx/WxMessagePump.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace zrv {

namespace {

// Ends the turn's loop once its time is up; when a box or dialog opened
// meanwhile runs its own loop inside it, a turn later, once that one has
// returned.
class TurnTimer final : public wxTimer {
public:
    explicit TurnTimer(wxEventLoopBase& loop) : m_loop(loop) {}
    void Notify() override
    {
        if (m_loop.IsRunning())
            m_loop.Exit(0);
        else
            StartOnce(GetInterval());
    }

private:
    wxEventLoopBase& m_loop;
};

}  // namespace

bool PumpEventsOnce(int turnMs)
{
    if (wxTheApp == nullptr || wxEventLoopBase::GetActive() == nullptr) return false;
    wxGUIEventLoop loop;
    TurnTimer timer(loop);
    timer.StartOnce(turnMs);
    loop.Run();
    timer.Stop();
    return wxEventLoopBase::GetActive() != nullptr;
}

}  // namespace zrv
