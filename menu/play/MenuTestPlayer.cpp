#include "menu/play/MenuTestPlayer.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/time.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "menu/MenuApp.h"
#include "menu/play/CarriedPlayOps.h"
#include "menu/play/ChildDialogPlayOps.h"
#include "menu/play/MoviePlayOps.h"
#include "menu/wx/MenuFrame.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/CommandIds.h"
#include "platform/wx/play/KeyInput.h"
#include "foundation/Movie.h"
#include "platform/wx/MediaMovies.h"
#include "platform/wx/MovieWindow.h"
#include "platform/wx/Screenshot.h"
#include "platform/wx/play/ScriptPlayer.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv::menu {

namespace {

std::map<std::string, PlayOperation>& Registry()
{
    static std::map<std::string, PlayOperation> ops;
    return ops;
}

std::string& PendingList()
{
    static std::string list;
    return list;
}

// The list's steps, one a line for the player.
std::vector<std::string> ParseList(const std::string& list)
{
    std::vector<std::string> steps;
    std::stringstream all(list);
    std::string step;
    while (std::getline(all, step, ';')) {
        if (step.find_first_not_of(" \t") != std::string::npos) steps.push_back(step);
    }
    return steps;
}

// Whether line begins with pattern, in which "*" stands for any run of
// characters.
bool BeginsWith(const std::string& line, const std::string& pattern)
{
    size_t at = 0;
    size_t from = 0;
    bool first = true;
    while (from <= pattern.size()) {
        const size_t star = pattern.find('*', from);
        const std::string part = pattern.substr(from, star == std::string::npos ? std::string::npos : star - from);
        if (first) {
            if (line.compare(0, part.size(), part) != 0) return false;
            at = part.size();
            first = false;
        } else if (!part.empty()) {
            const size_t found = line.find(part, at);
            if (found == std::string::npos) return false;
            at = found + part.size();
        }
        if (star == std::string::npos) break;
        from = star + 1;
    }
    return true;
}

// The lines of the play log as it grows, read from its file, so that a wait
// also finds what the program logged before the wait began.
class LogLines {
public:
    const std::vector<std::string>& Lines()
    {
        const std::string& path = platform::PlayLogFile();
        if (path.empty()) return m_lines;
        std::ifstream in(path);
        if (!in) return m_lines;
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < m_read) {
            // A new file (the test moved the old one away).
            m_read = 0;
            m_lines.clear();
            m_partial.clear();
        }
        in.seekg(m_read);
        std::string chunk(static_cast<size_t>(size - m_read), '\0');
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        m_read += in.gcount();
        chunk.resize(static_cast<size_t>(in.gcount()));
        for (char c : chunk) {
            if (c == '\n') {
                m_lines.push_back(m_partial);
                m_partial.clear();
            } else {
                m_partial += c;
            }
        }
        return m_lines;
    }

private:
    std::vector<std::string> m_lines;
    std::string m_partial;
    std::streamoff m_read = 0;
};

// Plays the steps on the platform's player: each waits for what it needs and
// the program handles each before the next.
class Player : public wxModalDialogHook {
public:
    Player(CMainFrame& frame, CZRKMenuApp& app, std::vector<std::string> steps) : m_frame(frame), m_app(app)
    {
        RegisterOwn();
        RegisterDialogOps();
        wxModalDialogHook::Register();
        m_player.SetLines(std::move(steps));
        for (const auto& [name, op] : Registry()) {
            m_player.Register(name, [op](const Words& w, std::string& error) {
                if (op(w)) return Step::Done;
                error = "did not succeed";
                return Step::Failed;
            });
        }
        RegisterWaits();
    }
    ~Player() override { wxModalDialogHook::Unregister(); }
    void Start()
    {
        m_player.Start([this](bool ok) {
            if (ok) {
                platform::PlayLog("play done");
                return;
            }
            // A step that failed ends the program at once: nothing after it
            // would show what the test looks for, and a program left running
            // would only wait for its time limit.
            std::fprintf(stderr, "ZRVMenu: the test play failed (see the play log)\n");
            std::fflush(stderr);
            std::_Exit(kExitPlayFailed);
        });
    }
    // The modal dialog shown now (a file dialog of the platform is one too).
    int Enter(wxDialog* dialog) override
    {
        m_modal = dialog;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (m_modal == dialog) m_modal = nullptr;
    }

private:
    using Step = platform::ScriptPlayer::Step;
    using Words = platform::ScriptPlayer::Words;
    static constexpr int kExitPlayFailed = 70;

    static std::string Joined(const Words& w)
    {
        std::string out;
        for (size_t i = 0; i < w.size(); ++i) out += (i > 0 ? " " : "") + w[i];
        return out;
    }
    // A wait: done (logged as what) once ready, else again at the next tick
    // until limitMs have passed since the step began.
    Step Await(bool ready, const std::string& what, long limitMs, std::string& error)
    {
        const long now = wxGetLocalTimeMillis().ToLong();
        if (m_waitStarted == 0) m_waitStarted = now;
        if (ready) {
            m_waitStarted = 0;
            platform::PlayLog(what);
            return Step::Done;
        }
        if (now - m_waitStarted <= limitMs) return Step::Again;
        m_waitStarted = 0;
        error = "timed out waiting for " + what;
        return Step::Failed;
    }
    void RegisterWaits()
    {
        // "dialog <caption>" waits for a shown window with that caption (no
        // caption: any dialog; "*tail": a caption that ends so), which the
        // dialog operations then act on.
        m_player.Register("dialog", [this](const Words& w, std::string& error) {
            const std::string caption = Joined(w);
            wxTopLevelWindow* found = nullptr;
            if (m_modal != nullptr && (caption.empty() || m_modal->GetTitle().utf8_string() == caption)) {
                found = m_modal;
            } else if (caption.size() > 1 && caption[0] == '*') {
                const std::string tail = caption.substr(1);
                for (wxWindow* win : wxTopLevelWindows) {
                    auto* t = wxDynamicCast(win, wxTopLevelWindow);
                    const std::string title = t != nullptr ? t->GetTitle().utf8_string() : std::string();
                    if (t != nullptr && t->IsShown() && title.size() >= tail.size() &&
                        title.compare(title.size() - tail.size(), tail.size(), tail) == 0)
                        found = t;
                }
            } else if (!caption.empty()) {
                found = platform::ScriptPlayer::FindShownWindow(caption);
            }
            if (found != nullptr) m_dialog = found;
            const Step step = Await(found != nullptr, "dialog " + caption, 20000, error);
            if (step == Step::Done && caption.size() > 1 && caption[0] == '*')
                platform::PlayLog("caption " + found->GetTitle().utf8_string());
            return step;
        });
        // "screen <n>" waits until the view shows screen state n.
        m_player.Register("screen", [this](const Words& w, std::string& error) {
            if (w.empty()) return error = "no screen", Step::Failed;
            CZRKMenuView* view = m_app.View();
            return Await(view != nullptr && view->ScreenState() == std::atoi(w[0].c_str()), "screen " + w[0],
                         platform::ScriptPlayer::kDefaultWaitMs, error);
        });
        // "waitmovie <what>" waits for the movies: "title <n>" (the title
        // dialog at step n), "title done" (its sequence over), "playing" (a
        // full-screen movie runs), "over" (none runs).
        m_player.Register("waitmovie", [this](const Words& w, std::string& error) {
            if (w.empty()) return error = "nothing to wait for", Step::Failed;
            const CTitleDlg* dlg = m_app.View() != nullptr ? m_app.View()->TitleDialog() : nullptr;
            bool ready = false;
            if (w[0] == "title" && w.size() > 1 && w[1] == "done")
                ready = dlg != nullptr && dlg->Finished();
            else if (w[0] == "title" && w.size() > 1)
                ready = dlg != nullptr && !dlg->Finished() && dlg->Step() == std::atoi(w[1].c_str());
            else if (w[0] == "playing")
                ready = m_frame.MovieShowing();
            else if (w[0] == "over")
                ready = !m_frame.MoviePlaying();
            return Await(ready, "waitmovie " + Joined(w), platform::ScriptPlayer::kDefaultWaitMs, error);
        });
        // "holdmovie" holds the playing movies at the first picture their
        // windows paint once the step before it is done, and waits until
        // they are held; "holdmovie off" lets them go on. The hold is taken
        // where the picture goes on the screen, so a short movie cannot end
        // between the step before and this one: a click sent while it holds
        // comes while the movie plays, however slowly the machine runs.
        auto held = std::make_shared<bool>(false);
        auto pauseAll = [](bool paused) {
            if (auto* movies = dynamic_cast<platform::MediaMovies*>(&Movies())) movies->PauseAll(paused);
        };
        m_player.Arm("holdmovie", [held, pauseAll](const Words& w) {
            if (!w.empty() && w[0] == "off") return;
            *held = false;
            platform::SetMoviePictureShown([held, pauseAll](unsigned long) {
                pauseAll(true);
                *held = true;
                platform::SetMoviePictureShown(nullptr);
            });
        });
        m_player.Register("holdmovie", [this, held, pauseAll](const Words& w, std::string& error) {
            if (!w.empty() && w[0] == "off") {
                pauseAll(false);
                platform::PlayLog("holdmovie off");
                return Step::Done;
            }
            const Step step = Await(*held, "holdmovie", platform::ScriptPlayer::kDefaultWaitMs, error);
            if (step == Step::Failed) platform::SetMoviePictureShown(nullptr);
            return step;
        });
        // "until <text>" waits for a line of the play log that begins with
        // text ("*" for any run of characters), after the line the last
        // "until" found: a scene's picture that stands ("shown ..."), a
        // box, a launch.
        m_player.Register("until", [this](const Words& w, std::string& error) {
            const std::string text = Joined(w);
            if (text.empty()) return error = "no text", Step::Failed;
            const std::vector<std::string>& lines = m_log.Lines();
            if (m_untilAt > lines.size()) m_untilAt = 0;
            for (size_t i = m_untilAt; i < lines.size(); ++i) {
                if (!BeginsWith(lines[i], text)) continue;
                m_untilAt = i + 1;
                m_waitStarted = 0;
                return Step::Done;
            }
            return Await(false, "until " + text, platform::ScriptPlayer::kDefaultWaitMs, error);
        });
    }

    wxPoint ScreenPoint(const std::vector<std::string>& args)
    {
        const int x = args.size() > 0 ? std::atoi(args[0].c_str()) : 0;
        const int y = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
        return m_frame.Canvas().ClientToScreen(wxPoint(x, y));
    }
    void RegisterOwn()
    {
        Registry()["move"] = [this](const std::vector<std::string>& a) {
            wxUIActionSimulator sim;
            const wxPoint p = ScreenPoint(a);
            return sim.MouseMove(p.x, p.y);
        };
        Registry()["click"] = [this](const std::vector<std::string>& a) {
            const wxPoint p = ScreenPoint(a);
            platform::ScriptPlayer::ClickAt(p.x, p.y, false);
            return true;
        };
        // "press": a click where the pointer already stands, with no motion
        // before it, as of a pointer that came to rest there while the
        // window could not take it as a move.
        Registry()["press"] = [](const std::vector<std::string>&) {
            platform::ScriptPlayer::ClickWherePointerIs();
            return true;
        };
        // Keys go to the program's topmost window (a box or a dialog above
        // the frame, the movie above everything).
        Registry()["key"] = [](const std::vector<std::string>& a) {
            if (a.empty() || a[0].empty()) return false;
            const std::string k = a[0];
            using platform::PressKeyInTopWindow;
            if (k.rfind("ctrl+", 0) == 0 && k.size() == 6) return PressKeyInTopWindow(k[5], wxMOD_CONTROL);
            if (k.rfind("alt+", 0) == 0 && k.size() == 5) return PressKeyInTopWindow(k[4], wxMOD_ALT);
            static const std::map<std::string, int> named = {{"f1", WXK_F1},     {"enter", WXK_RETURN},
                                                             {"esc", WXK_ESCAPE}, {"tab", WXK_TAB},
                                                             {"left", WXK_LEFT},  {"right", WXK_RIGHT}};
            if (auto it = named.find(k); it != named.end()) return PressKeyInTopWindow(it->second);
            return k.size() == 1 && PressKeyInTopWindow(k[0]);
        };
        Registry()["shot"] = [this](const std::vector<std::string>& a) {
            if (a.empty()) return false;
            const bool ok = m_frame.SaveScreenshot(a[0]);
            platform::PlayLog(std::string("shot ") + (ok ? "saved " : "failed ") + a[0]);
            return ok;
        };
        // "same X Y W H FILE SX SY": whether the W x H pixels the window
        // shows at (X, Y) equal those of the picture FILE (a PNG) at (SX, SY).
        Registry()["same"] = [this](const std::vector<std::string>& a) {
            if (a.size() < 7) return false;
            int v[6] = {};
            for (int i = 0; i < 4; ++i) v[i] = std::atoi(a[i].c_str());
            v[4] = std::atoi(a[5].c_str());
            v[5] = std::atoi(a[6].c_str());
            const auto [x, y, w, h, sx, sy] = v;
            const wxImage shown = m_frame.Canvas().Backing().ConvertToImage();
            wxImage picture;
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            if (!shown.IsOk() || !picture.LoadFile(wxString::FromUTF8(a[4]), wxBITMAP_TYPE_PNG)) return false;
            if (w <= 0 || h <= 0 || x < 0 || y < 0 || sx < 0 || sy < 0 || x + w > shown.GetWidth() ||
                y + h > shown.GetHeight() || sx + w > picture.GetWidth() || sy + h > picture.GetHeight())
                return false;
            int differ = 0;
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    if (shown.GetRed(x + c, y + r) != picture.GetRed(sx + c, sy + r) ||
                        shown.GetGreen(x + c, y + r) != picture.GetGreen(sx + c, sy + r) ||
                        shown.GetBlue(x + c, y + r) != picture.GetBlue(sx + c, sy + r))
                        ++differ;
            platform::PlayLog("same " + std::to_string(x) + " " + std::to_string(y) + " " +
                              std::to_string(w) + " " + std::to_string(h) +
                              (differ == 0 ? " yes" : " no, " + std::to_string(differ) + " pixels differ"));
            return true;
        };
        // The whole screen, with every window on it.
        Registry()["sshot"] = [](const std::vector<std::string>& a) {
            if (a.empty()) return false;
            const wxBitmap screen = platform::GrabScreen(wxDisplay(0u).GetGeometry());
            const bool ok = screen.IsOk() && platform::SaveScreenshot(screen, a[0]);
            platform::PlayLog(std::string("shot ") + (ok ? "saved " : "failed ") + a[0]);
            return ok;
        };
        // As the menu bar sends it, so the frame's own commands work too.
        Registry()["command"] = [this](const std::vector<std::string>& a) {
            if (a.empty()) return false;
            wxCommandEvent e(wxEVT_MENU, platform::ToolkitCommandId(std::atoi(a[0].c_str())));
            e.SetEventObject(&m_frame);
            m_frame.ProcessWindowEvent(e);
            return true;
        };
        // "post <id>": the command as a menu item sends it, handled once this
        // step has returned, so that a modal dialog it opens leaves the
        // following steps free to answer it.
        Registry()["post"] = [this](const std::vector<std::string>& a) {
            if (a.empty()) return false;
            auto* e = new wxCommandEvent(wxEVT_MENU, platform::ToolkitCommandId(std::atoi(a[0].c_str())));
            e->SetEventObject(&m_frame);
            wxQueueEvent(&m_frame, e);
            return true;
        };
        Registry()["state"] = [this](const std::vector<std::string>&) {
            CZRKMenuView* view = m_app.View();
            if (view == nullptr) return false;
            char line[96];
            std::snprintf(line, sizeof line, "state screen %d highlight %d viewflags 0x%08X", view->ScreenState(),
                          view->HighlightedButton(), view->ViewFlags());
            platform::PlayLog(line);
            return true;
        };
    }

    // The window a "dialog" step found, while it stands.
    wxTopLevelWindow* Dialog() const
    {
        if (m_dialog != nullptr && m_dialog == m_modal) return m_dialog;
        for (wxWindow* w : wxTopLevelWindows)
            if (w == m_dialog && m_dialog->IsShown()) return m_dialog;
        return nullptr;
    }
    // A shown control of the dialog that matches.
    wxWindow* FindControl(const std::function<bool(wxWindow&)>& match) const
    {
        wxTopLevelWindow* d = Dialog();
        if (d == nullptr) return nullptr;
        wxWindowList todo = d->GetChildren();
        for (auto node = todo.GetFirst(); node; node = node->GetNext()) {
            wxWindow* c = node->GetData();
            for (wxWindow* g : c->GetChildren()) todo.Append(g);
            if (c->IsShown() && match(*c)) return c;
        }
        return nullptr;
    }
    static bool ClickCentre(wxWindow* w)
    {
        if (w == nullptr) return false;
        const wxRect r = w->GetScreenRect();
        platform::ScriptPlayer::ClickAt(r.x + r.width / 2, r.y + r.height / 2, false);
        return true;
    }
    void RegisterDialogOps()
    {
        // A button of the dialog by its label, clicked with the pointer.
        Registry()["button"] = [this](const std::vector<std::string>& a) {
            std::string label;
            for (size_t i = 0; i < a.size(); ++i) label += (i > 0 ? " " : "") + a[i];
            const wxString wanted = wxString::FromUTF8(label);
            return ClickCentre(FindControl([&](wxWindow& w) {
                auto* b = wxDynamicCast(&w, wxButton);
                return b != nullptr && wxStripMenuCodes(b->GetLabel()) == wanted;
            }));
        };
        // A check box of the dialog by its id, clicked with the pointer.
        Registry()["check"] = [this](const std::vector<std::string>& a) {
            if (a.empty()) return false;
            const int id = std::atoi(a[0].c_str());
            return ClickCentre(FindControl([&](wxWindow& w) {
                return wxDynamicCast(&w, wxCheckBox) != nullptr && w.GetId() == id;
            }));
        };
        // A picture of the dialog as the screen shows it; the platform's file
        // dialog tells the toolkit nothing of its size, so the whole screen
        // is taken for it.
        Registry()["dshot"] = [this](const std::vector<std::string>& a) {
            wxTopLevelWindow* d = Dialog();
            if (a.empty() || d == nullptr) return false;
            bool ok = false;
            if (wxDynamicCast(d, wxFileDialog) != nullptr) {
                const wxBitmap screen = platform::GrabScreen(wxDisplay(0u).GetGeometry());
                ok = screen.IsOk() && platform::SaveScreenshot(screen, a[0]);
            } else {
                ok = platform::ScriptPlayer::SaveWindowPicture(*d, a[0]);
            }
            platform::PlayLog(std::string("shot ") + (ok ? "saved " : "failed ") + a[0]);
            return ok;
        };
        // The file under the file dialog's selection (the chooser's own
        // keyboard entry is not dependable under a virtual display); the
        // player then opens it with a key.
        Registry()["select"] = [this](const std::vector<std::string>& a) {
            auto* d = wxDynamicCast(Dialog(), wxFileDialog);
            if (a.empty() || d == nullptr) return false;
            d->SetPath(wxString::FromUTF8(a[0]));
            return true;
        };
    }

    CMainFrame& m_frame;
    CZRKMenuApp& m_app;
    platform::ScriptPlayer m_player;
    LogLines m_log;
    size_t m_untilAt = 0;
    long m_waitStarted = 0;
    wxTopLevelWindow* m_dialog = nullptr;
    wxDialog* m_modal = nullptr;
};

std::unique_ptr<Player>& ThePlayer()
{
    static std::unique_ptr<Player> player;
    return player;
}

}  // namespace

void RegisterPlayOperation(const std::string& name, PlayOperation op)
{
    Registry()[name] = std::move(op);
}

void RegisterProgramOperations(CMainFrame& frame, CZRKMenuApp& app, WxMenuChildDialogs& childDialogs)
{
    RegisterMoviePlayOperations(frame, app);
    RegisterChildDialogOperations(childDialogs, frame, app);
    RegisterCarriedPlayOperations(frame, app);
}

void PreparePlay(CZRKMenuApp& app)
{
    if (const char* list = std::getenv("VELMORATH_MENU_PLAY")) PendingList() = list;
    std::string after;
    if (const char* list = std::getenv("VELMORATH_MENU_PLAY_AFTER")) after = list;
    unsetenv("VELMORATH_MENU_PLAY");
    unsetenv("VELMORATH_MENU_PLAY_AFTER");
    if (!after.empty()) app.SetBattleEnvironment({"VELMORATH_MENU_PLAY=" + after});
    app.SetLaunchHook([](uint32_t command, const std::string& path, bool ok) {
        platform::PlayLog("launch " + std::to_string(command) + " " + platform::SjisToUtf8(path) +
                          (ok ? " ok" : " failed"));
    });
}

void StartPlay(CMainFrame& frame, CZRKMenuApp& app)
{
    const auto steps = ParseList(PendingList());
    if (steps.empty()) return;
    ThePlayer() = std::make_unique<Player>(frame, app, steps);
    ThePlayer()->Start();
}

void StopPlay()
{
    ThePlayer().reset();
}

}  // namespace zrv::menu
