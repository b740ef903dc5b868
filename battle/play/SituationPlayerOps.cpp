/*
 * Registers the test player's operations for the progress window, the situation table and the
 * history popup, and supplies a movie backend that logs requests before passing them on. Click
 * operations compute screen points from the windows' own geometry and send real clicks, state
 * operations log lines that later checks read, and two waiting operations return Again until a
 * condition holds or a timeout passes, keeping their start time in the lambda. History
 * presentations are queued with CallAfter so that the script keeps running while the
 * presentation's nested loop runs. The turn and weather operations change the document directly.
 */
#include "battle/play/SituationPlayerOps.h"

#include <cstdlib>
#include <string>

#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/time.h>

#include "battle/dialogs/wx/SituationWindowClasses.h"
#include "battle/dialogs/wx/SituationWindows.h"
#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/Movie.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/play/ScriptPlayer.h"

namespace zrv {
namespace {

using platform::ScriptPlayer;
using Step = ScriptPlayer::Step;

// Unlike Num, atoi reads decimal only; a missing word gives the fallback and a word that is not a
// number gives 0.
int Arg(const ScriptPlayer::Words& w, size_t i, int fallback)
{
    return w.size() > i ? std::atoi(w[i].c_str()) : fallback;
}

void ClickScreen(const wxPoint& p)
{
    ScriptPlayer::ClickAt(p.x, p.y, false);
}

// A point inside tab page of the book, found by asking the book what lies
// under each point of its tab row.
bool TabPoint(wxNotebook& book, int page, wxPoint& at)
{
    // Scans a 3-pixel grid over the book's top rows (y from 2 below 40 and within the height)
    // across the full width, taking the first point that the book reports as the page's tab rather
    // than the page body.
    const wxSize size = book.GetSize();
    for (int y = 2; y < 40 && y < size.y; y += 3)
        for (int x = 2; x < size.x; x += 3) {
            long flags = 0;
            if (book.HitTest(wxPoint(x, y), &flags) == page && (flags & wxBK_HITTEST_ONPAGE) == 0) {
                // The point is shifted 6 right and 3 down from the first hit, so a hit at (5, 8)
                // clicks client point (11, 14).
                at = book.ClientToScreen(wxPoint(x + 6, y + 3));
                return true;
            }
        }
    return false;
}

// Forwards every call to the backend it wraps; only CanOpen, Open, Play and Close add a log line,
// and the wrapped backend is held by reference, so it must outlive the wrapper.
class LoggedMovies final : public MovieBackend {
public:
    explicit LoggedMovies(MovieBackend& real) : m_real(real) {}
    bool CanOpen(std::string_view sjisPath) override
    {
        platform::PlayLog("movie asked " + platform::SjisToUtf8(sjisPath));
        return m_real.CanOpen(sjisPath);
    }
    uint32_t Open(void* parent, std::string_view sjisPath, int& error) override
    {
        const uint32_t device = m_real.Open(parent, sjisPath, error);
        // The error code is logged only when Open returns device 0.
        platform::PlayLog(device != 0 ? "movie opened" : "movie not opened, error " + std::to_string(error));
        return device;
    }
    int SourceSize(uint32_t device, int& width, int& height) override
    {
        return m_real.SourceSize(device, width, height);
    }
    int Place(uint32_t device, const MovieRect& rect) override { return m_real.Place(device, rect); }
    int Play(uint32_t device, MovieNotify notify, bool fullScreen, bool wait) override
    {
        const int error = m_real.Play(device, std::move(notify), fullScreen, wait);
        platform::PlayLog(std::string("movie played ") + (fullScreen ? "full screen" : "in its place") + ", error " +
                          std::to_string(error));
        return error;
    }
    int Rewind(uint32_t device) override { return m_real.Rewind(device); }
    void Close(uint32_t device) override
    {
        platform::PlayLog("movie closed");
        m_real.Close(device);
    }
    int Pause(uint32_t device, bool paused) override { return m_real.Pause(device, paused); }

private:
    MovieBackend& m_real;
};

}  // namespace

std::unique_ptr<MovieBackend> LogMovieRequests(MovieBackend& real)
{
    // The wrapper keeps a reference to real, not a copy, so real must stay alive while the
    // returned backend is in use.
    return std::make_unique<LoggedMovies>(real);
}

void RegisterSituationOperations(ScriptPlayer& player, SituationWindows& windows,
                                 std::function<void(int event)> present)
{
    SituationWindows* s = &windows;
    // The presentation waits in a nested loop; it starts once this step has
    // returned, so the script goes on inside that loop.
    auto presentLater = [present](int event, std::shared_ptr<DataLibrary> lib) {
        wxTheApp->CallAfter([present, event, lib] {
            const DataLibrary* saved = lib ? &Lib() : nullptr;
            if (lib) SetLib(lib.get());
            platform::PlayLog("history presentation of event " + std::to_string(event));
            // With no present function the queued call only writes its two log lines.
            if (present) present(event);
            if (lib) SetLib(saved);
            platform::PlayLog("history presentation ended");
        });
    };
    player.Register("presenthistory", [presentLater](const ScriptPlayer::Words& w, std::string&) {
        presentLater(Arg(w, 0, 0), nullptr);
        return Step::Done;
    });
    player.Register("presentfixture", [presentLater](const ScriptPlayer::Words& w, std::string&) {
        // The library with one event of its own in front of the table, dated
        // a day after the sample's event, which has no movie: with
        // explanation lines it is shown in the long form, whose movie state
        // goes on at once; "short" leaves the lines out.
        static const char* const kLines[] = {"史実の説明の一行目", "二行目の説明", ""};
        HISTORYSTRUCT event{};
        event.dwDateTime = PackDate(41, 6, 23, 8);
        std::snprintf(event.szTitle, sizeof event.szTitle, "%s", "説明つき");
        std::snprintf(event.szText, sizeof event.szText, "%s", "解説つきの歴史イベント");
        // A first word of "short" leaves out the explanation lines.
        event.pCaption = !w.empty() && w[0] == "short" ? nullptr : kLines;
        // The library's table is a view: the records live here.
        static std::vector<HISTORYSTRUCT> table;
        // The new event goes first, so event index 0 selects it and the sample's events follow
        // after it.
        table.assign(1, event);
        table.insert(table.end(), Lib().HistoryData.begin(), Lib().HistoryData.end());
        // A copy of the current library with only its history table replaced; the library in use
        // stays unchanged until the queued presentation swaps the copy in.
        auto lib = std::make_shared<DataLibrary>(Lib());
        lib->HistoryData = table;
        presentLater(0, lib);
        return Step::Done;
    });
    player.Register("historystate", [s](const ScriptPlayer::Words&, std::string&) {
        // A missing popup is logged rather than failed, so scripts can check that the popup has
        // closed.
        if (s->Popup() == nullptr)
            platform::PlayLog("history popup gone");
        else
            platform::PlayLog(std::string("history popup ") + (s->HasHistoryWindow() ? "shown" : "hidden") +
                              ", state " + std::to_string(s->HistoryDisplayState()));
        return Step::Done;
    });
    player.Register("progressmove", [s](const ScriptPlayer::Words& w, std::string& error) {
        if (s->Progress() == nullptr) return error = "no progress window", Step::Failed;
        // Moves the progress window to screen position x, y, each 0 when its word is missing.
        s->Progress()->Move(Arg(w, 0, 0), Arg(w, 1, 0));
        return Step::Done;
    });
    player.Register("progressgrows", [s, first = -1, started = 0L](const ScriptPlayer::Words& w,
                                                                    std::string& error) mutable {
        const long now = wxGetLocalTimeMillis().ToLong();
        const int bar = s->Progress() != nullptr ? s->Progress()->Model().BarLength() : -1;
        // The comma expression keeps both assignments under the if: a fresh wait records its start
        // time and forgets any earlier length.
        if (started == 0) started = now, first = -1;
        // The first length seen in a window is the one to grow from (the
        // phase may have ended before this step began). A shorter one, or
        // none, is another window: a phase that ended with its bar full
        // while this step began is followed by one whose bar starts over.
        if (first < 0 || bar < first) first = bar;
        // Tracing lengths 10, 10, 14: first becomes 10 and the step ends at 14, logging "10 ->
        // 14"; with no window the length is -1, so first is taken again from the next window's
        // length.
        if (first >= 0 && bar > first) {
            platform::PlayLog("progress bar grew " + std::to_string(first) + " -> " + std::to_string(bar));
            started = 0;
            return Step::Done;
        }
        // Times out after the first word's milliseconds, 60000 by default.
        if (now - started > Arg(w, 0, 60000)) {
            started = 0;
            return error = "the bar did not grow", Step::Failed;
        }
        return Step::Again;
    });
    player.Register("sittab", [s](const ScriptPlayer::Words& w, std::string& error) {
        SituationTableDlg* t = s->SituationTable();
        wxPoint at;
        // Fails both when there is no table and when no point in the scanned rows belongs to the
        // requested tab.
        if (t == nullptr || !TabPoint(*t->Book(), Arg(w, 0, 0), at)) return error = "no such tab", Step::Failed;
        ClickScreen(at);
        return Step::Done;
    });
    player.Register("sitcolumn", [s](const ScriptPlayer::Words& w, std::string& error) {
        SituationTableDlg* t = s->SituationTable();
        if (t == nullptr) return error = "no situation table", Step::Failed;
        platform::FullRowListCtrl* list = t->OperationsList();
        const int column = Arg(w, 0, 0);
        if (column < 0 || column >= list->ColumnCount()) return error = "no such column", Step::Failed;
        int x = 0;
        // Sums the widths of the columns to the left, then clicks mid-header: with widths 80 and
        // 120, column 1 is clicked at x = 80 + 60 = 140.
        for (int c = 0; c < column; ++c) x += list->GetColumnWidth(c);
        ClickScreen(list->ClientToScreen(wxPoint(x + list->GetColumnWidth(column) / 2, list->HeaderHeight() / 2)));
        return Step::Done;
    });
    player.Register("sitrow", [s](const ScriptPlayer::Words& w, std::string& error) {
        SituationTableDlg* t = s->SituationTable();
        if (t == nullptr) return error = "no situation table", Step::Failed;
        platform::FullRowListCtrl* list = t->OperationsList();
        const int row = Arg(w, 0, 0);
        if (row < 0 || row >= list->RowCount()) return error = "no such row", Step::Failed;
        const wxPoint at = list->ClientToScreen(
            wxPoint(40, list->HeaderHeight() + row * list->RowHeight() + list->RowHeight() / 2));
        // A second word of "double" makes the click a double click; the click lands 40 pixels in,
        // at the middle of the row.
        ScriptPlayer::ClickAt(at.x, at.y, w.size() > 1 && w[1] == "double");
        return Step::Done;
    });
    player.Register("sitstate", [s](const ScriptPlayer::Words&, std::string& error) {
        SituationTableDlg* t = s->SituationTable();
        // A closed table is logged rather than failed, so scripts can check that the table has
        // closed.
        if (t == nullptr) {
            platform::PlayLog("situation table closed");
            return Step::Done;
        }
        (void)error;
        // Logs the active page, the pending count and one redraw count for each status page, in
        // page order.
        std::string line = "situation page " + std::to_string(t->Sheet().ActivePage()) + " pending " +
                           std::to_string(t->Sheet().Pending()) + " redraws";
        for (int p = 0; p < kStatusPageCount; ++p) line += " " + std::to_string(t->Redraws(p));
        platform::PlayLog(line);
        const platform::FullRowListCtrl* list = t->OperationsList();
        platform::PlayLog("situation rows " + std::to_string(list->RowCount()) + " selected " +
                          std::to_string(list->GetSelection()));
        // Only the first five rows are logged, each column's text preceded by "|".
        for (int r = 0; r < list->RowCount() && r < 5; ++r) {
            std::string row = "situation row";
            for (int c = 0; c < list->ColumnCount(); ++c) row += " |" + platform::SjisToUtf8(list->RowText(r, c));
            platform::PlayLog(row);
        }
        const auto owner = t->Operations().OwnerTexts();
        const auto& h = t->ShownHeader();
        platform::PlayLog("situation header |" + platform::SjisToUtf8(h.scenario) + "|" +
                          platform::SjisToUtf8(h.start) + "|" + platform::SjisToUtf8(h.end) + "|" +
                          platform::SjisToUtf8(h.turnsLeft) + "|");
        platform::PlayLog("situation captions |" + t->LimitCaption(2) + "|" + t->LimitCaption(3) + "|");
        platform::PlayLog("situation owner |" + platform::SjisToUtf8(owner.name) + "|" +
                          platform::SjisToUtf8(owner.funds) + "|" + platform::SjisToUtf8(owner.defeat) + "| locate " +
                          (t->Operations().LocateEnabled() ? "on" : "off"));
        return Step::Done;
    });
    // The game's turn and weather set by hand (the table sees them at its
    // next refresh).
    player.Register("gameturn", [s](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no turn", Step::Failed;
        // Only the word's presence is checked, so a word that is not a number sets turn 0; the log
        // line repeats the word as given.
        s->Doc().m_GameData.nTurn = Arg(w, 0, 1);
        platform::PlayLog("game turn " + w[0]);
        return Step::Done;
    });
    player.Register("gameweather", [s](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no weather", Step::Failed;
        s->Doc().m_GameData.nWeather = Arg(w, 0, 0);
        platform::PlayLog("game weather " + w[0]);
        return Step::Done;
    });
    player.Register("progress", [s](const ScriptPlayer::Words&, std::string&) {
        ProgressDlg* p = s->Progress();
        if (p == nullptr) {
            platform::PlayLog("progress window closed");
            return Step::Done;
        }
        // Logs whether the window is shown, its bar length and its screen position.
        const wxPoint at = p->GetPosition();
        platform::PlayLog(std::string("progress window ") + (p->IsShown() ? "shown" : "hidden") + " bar " +
                          std::to_string(p->Model().BarLength()) + " at " + std::to_string(at.x) + "," +
                          std::to_string(at.y));
        return Step::Done;
    });
    player.Register("history", [s](const ScriptPlayer::Words& w, std::string& error) {
        // A second word of "long" asks for the long form; the step fails when ShowHistoryEvent
        // refuses the event index.
        if (!s->ShowHistoryEvent(Arg(w, 0, 0), w.size() > 1 && w[1] == "long"))
            return error = "no such event", Step::Failed;
        platform::PlayLog("history popup state " + std::to_string(s->HistoryDisplayState()));
        return Step::Done;
    });
    player.Register("historywait", [s, started = 0L](const ScriptPlayer::Words& w, std::string& error) mutable {
        const long now = wxGetLocalTimeMillis().ToLong();
        if (started == 0) started = now;
        HistoryPopup* p = s->Popup();
        // "gone" waits until the popup no longer exists; otherwise the first word is the state to
        // wait for, and 0 waits until the popup's model reports that it is done.
        if (!w.empty() && w[0] == "gone") {
            if (p == nullptr) return started = 0, Step::Done;
        } else {
            const int want = Arg(w, 0, 0);
            if (p != nullptr && (want == 0 ? p->Model().Done() : p->Model().State() == want)) {
                started = 0;
                platform::PlayLog("history popup reached " + std::to_string(want));
                return Step::Done;
            }
        }
        // The timeout comes from the second word for both forms (so "gone" needs a placeholder
        // before a timeout), 30000 ms by default, and the failure message names the state the
        // popup had reached.
        if (now - started > Arg(w, 1, 30000)) {
            started = 0;
            return error = "timed out at state " + std::to_string(s->HistoryDisplayState()), Step::Failed;
        }
        return Step::Again;
    });
    player.Register("historyclick", [s](const ScriptPlayer::Words&, std::string& error) {
        HistoryPopup* p = s->Popup();
        if (p == nullptr) return error = "no popup", Step::Failed;
        const wxRect r = p->GetScreenRect();
        // Clicks the centre of the popup's screen rectangle; the logged state is read straight
        // after the click has been sent.
        ClickScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        platform::PlayLog(std::string("history click, ") + (p->Model().Done() ? "done" : "typing"));
        return Step::Done;
    });
}

}  // namespace zrv
