/*
 * Adds the test player's movie, picture, pointer and keyboard operations to the player's table of
 * named operations, each as a lambda bound to the given frame and app. The three movie operations
 * that run a loop hand it to the event queue and report success at once. Full-screen playback and
 * the state report run inside the step. The "grab" and "pixel" operations share one picture, so
 * "pixel" reads the screen as it was at the last "grab".
 */
#include "menu/play/MoviePlayOps.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "menu/MenuApp.h"
#include "menu/wx/MenuFrame.h"
#include "menu/play/MenuTestPlayer.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/Screenshot.h"
#include "platform/wx/play/KeyInput.h"
#include "platform/wx/play/ScriptPlayer.h"

namespace zrv::menu {

namespace {

using Args = std::vector<std::string>;

// Word i as a number, or otherwise when there are too few words; text that is not a number reads
// as 0 through atoi.
int Number(const Args& a, size_t i, int otherwise)
{
    return a.size() > i ? std::atoi(a[i].c_str()) : otherwise;
}

// Captures the whole of display 0 and gives an invalid image when the capture fails, which "grab"
// and "pixel" both check.
wxImage GrabScreen()
{
    const wxBitmap shot = platform::GrabScreen(wxDisplay(0u).GetGeometry());
    return shot.IsOk() ? shot.ConvertToImage() : wxImage();
}

// Logs the title dialog's step, clickable, finished and window flags, the masked scene flags and
// the movie device on one line; with no title dialog the step reads -1 and the three flags 0.
void LogTitleState(CZRKMenuView& view)
{
    char line[160];
    const CTitleDlg* dlg = view.TitleDialog();
    std::snprintf(line, sizeof line, "movie state step %d clickable %d finished %d window %d flags 0x%06X device %u",
                  dlg ? dlg->Step() : -1, dlg && dlg->Clickable() ? 1 : 0, dlg && dlg->Finished() ? 1 : 0,
                  dlg && const_cast<CTitleDlg*>(dlg)->Window().Exists() ? 1 : 0,
                  static_cast<const CZRKMenuView&>(view).SceneFlags() & 0x1F0000u, view.MovieDevice());
    platform::PlayLog(line);
}

}  // namespace

void RegisterMoviePlayOperations(CMainFrame& frame, CZRKMenuApp& app)
{
    // The movie operations run their loops after the step has returned, so
    // the player's later steps are taken while the movie plays.
    auto later = [](std::function<void()> fn) {
        wxTheApp->CallAfter(std::move(fn));
        return true;
    };
    // The optional first word is the end mode, 1 by default; "movie_title 2" logs "movie title
    // start 2" and then runs the title sequence with mode 2.
    RegisterPlayOperation("movie_title", [&app, later](const Args& a) {
        const int endMode = Number(a, 0, 1);
        return later([&app, endMode] {
            CZRKMenuView* view = app.View();
            if (view == nullptr) return;
            platform::PlayLog("movie title start " + std::to_string(endMode));
            view->RunTitleSequence(endMode);
            platform::PlayLog("movie title done");
            LogTitleState(*view);
        });
    });
    RegisterPlayOperation("movie_modal", [&app, later](const Args& a) {
        const int endMode = Number(a, 0, 1);
        return later([&app, endMode] {
            CZRKMenuView* view = app.View();
            if (view == nullptr) return;
            view->PlayTitleDialogModal(endMode);
            platform::PlayLog("movie modal done");
            LogTitleState(*view);
        });
    });
    // Without a movie name the step fails at once and nothing is queued.
    RegisterPlayOperation("movie_backdrop", [&app, later](const Args& a) {
        if (a.empty()) return false;
        const std::string name = a[0];
        return later([&app, name] {
            CZRKMenuView* view = app.View();
            if (view == nullptr) return;
            view->PlayMovieOverBackdrop(name);
            platform::PlayLog("movie backdrop done");
            LogTitleState(*view);
        });
    });
    // Runs inside the step, not queued, and fails when there is no name, no view or the view
    // cannot find a file for the name.
    RegisterPlayOperation("movie_fullscreen", [&frame, &app](const Args& a) {
        CZRKMenuView* view = app.View();
        std::string path;
        if (a.empty() || view == nullptr || !view->LocateMovie(a[0], path)) return false;
        platform::PlayLog("movie fullscreen start");
        frame.MovieFullScreen(path);
        return true;
    });
    RegisterPlayOperation("movie_state", [&app](const Args&) {
        if (app.View() == nullptr) return false;
        LogTitleState(*app.View());
        return true;
    });
    // A picture of the whole screen, and the colour of its points: the
    // points are read from the last picture, so they show what it shows.
    auto lastGrab = std::make_shared<wxImage>();
    RegisterPlayOperation("grab", [lastGrab](const Args& a) {
        if (a.empty()) return false;
        *lastGrab = GrabScreen();
        // Even a failed capture replaces the stored picture, so a later "pixel" then fails too.
        const bool ok = lastGrab->IsOk() && platform::SaveScreenshot(wxBitmap(*lastGrab), a[0]);
        platform::PlayLog(std::string("grab ") + (ok ? "saved " : "failed ") + a[0]);
        return ok;
    });
    // "pixel 10 20 30 40" logs two lines. With fewer than two words nothing is logged and the step
    // fails. A point off the picture ends the step with false after the earlier points are logged.
    // A trailing odd word is ignored.
    RegisterPlayOperation("pixel", [lastGrab](const Args& a) {
        // Points as x y pairs.
        const wxImage& im = *lastGrab;
        if (!im.IsOk()) return false;
        for (size_t i = 0; i + 1 < a.size(); i += 2) {
            const int x = Number(a, i, 0), y = Number(a, i + 1, 0);
            if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return false;
            char line[96];
            std::snprintf(line, sizeof line, "pixel %d %d %d %d %d", x, y, im.GetRed(x, y), im.GetGreen(x, y),
                          im.GetBlue(x, y));
            platform::PlayLog(line);
        }
        return a.size() >= 2;
    });
    RegisterPlayOperation("screenclick", [](const Args& a) {
        platform::ScriptPlayer::ClickAt(Number(a, 0, 0), Number(a, 1, 0), false);
        return true;
    });
    RegisterPlayOperation("screenmove", [](const Args& a) {
        wxUIActionSimulator sim;
        return sim.MouseMove(Number(a, 0, 0), Number(a, 1, 0));
    });
    // Keys typed as a text, into the window under the keyboard.
    RegisterPlayOperation("type", [](const Args& a) {
        std::string text;
        // Joins the words with one space each, so "type hello world" types "hello world"; with no
        // words the step fails.
        for (size_t i = 0; i < a.size(); ++i) text += (i > 0 ? " " : "") + a[i];
        return !text.empty() && platform::TypeText(text);
    });
    RegisterPlayOperation("screensize", [](const Args&) {
        const wxRect r = wxDisplay(0u).GetGeometry();
        platform::PlayLog("screensize " + std::to_string(r.width) + " " + std::to_string(r.height));
        return true;
    });
}

}  // namespace zrv::menu
