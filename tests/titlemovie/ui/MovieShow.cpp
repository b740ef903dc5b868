// movieshow <title|fullscreen> <screenshot folder>
// Runs the menu's movie windows on the real movie device under a display: the
// title sequence with end mode 1 over the staged "OPENING.MPG" (captured
// mid-movie, then ended by a real click), or the full-screen player over the
// staged event movie (captured, then ended by a real Esc, which its loop
// takes while the movie plays). Exits 0 when what the screen showed was
// right.
#include <wx/app.h>
#include <wx/display.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Movie.h"
#include "menu/FullScreenMovie.h"
#include "menu/TitleMovie.h"
#include "menu/wx/MovieWindows.h"
#include "platform/audio/SdlAudio.h"
#include "platform/core/Paths.h"
#include "platform/wx/play/KeyInput.h"
#include "platform/wx/MovieWindow.h"
#include "platform/wx/Screenshot.h"

namespace {

// Minimal view for a real run: screen size comes from display 0, movies are looked up through the
// program's movie path, and CD music calls do nothing.
struct View : zrv::MenuMovieView {
    uint32_t flags = 0, device = 0;
    bool sound = true, cursor = true;
    uint32_t& SceneFlags() override { return flags; }
    uint32_t& MovieDevice() override { return device; }
    void StopCDAudio() override {}
    void PlayCurrentCDTrack() override {}
    void FreeAllSoundEffects() override {}
    void ReleaseDirectSound() override { sound = false; }
    bool SoundEnabled() override { return sound; }
    void InitDirectSound() override { sound = true; }
    void* MovieParent() override { return nullptr; }
    zrv::ScreenSize Screen() override
    {
        wxRect r = wxDisplay(0u).GetGeometry();
        return {r.width, r.height};
    }
    void ShowCursor(bool shown) override { cursor = shown; }
    bool LocateMovie(std::string_view name, std::string& path) override
    {
        path = platform::MoviePath(name);
        return platform::FileExistsSjis(path);
    }
};

// Every failed Check adds one here; Finish prints the total and turns it into the exit status.
int g_failures = 0;
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "movieshow: FAILED: %s\n", what);
        ++g_failures;
    }
}

// A failed grab yields a 1 x 1 image, which the full-screen checks reject by its width.
wxImage Screen()
{
    const wxBitmap shot = platform::GrabScreen(wxDisplay(0u).GetGeometry());
    return shot.IsOk() ? shot.ConvertToImage() : wxImage(1, 1);
}

void Save(const wxImage& image, const std::string& folder, const char* name)
{
    platform::SaveScreenshot(wxBitmap(image), folder + "/" + name);
}

// Each channel must lie within 59 of the wanted value, leaving room for colour conversion and
// scaling.
bool Near(const wxImage& im, int x, int y, int r, int g, int b)
{
    return std::abs(im.GetRed(x, y) - r) < 60 && std::abs(im.GetGreen(x, y) - g) < 60 &&
           std::abs(im.GetBlue(x, y) - b) < 60;
}

class ShowApp : public wxApp {
public:
    bool OnInit() override
    {
        // Exactly two arguments are needed; returning false stops the program before the main loop
        // runs.
        if (argc != 3) return false;
        m_mode = argv[1].ToStdString();
        m_folder = argv[2].ToStdString();
        // The staging folder, when set, becomes the program folder, so MoviePath finds the staged
        // movies there.
        if (const char* stage = std::getenv("VELMORATH_STAGE_DIR")) platform::SetProgramFolder(stage);
        m_audio = platform::CreateSdlAudioBackend();
        platform::SetAudio(m_audio.get());
        m_movies = std::make_unique<platform::WxMovies>();
        zrv::SetMovies(&m_movies->Movies());
        // Deferred until the main loop runs, so the modal movie loops below run inside a live wx
        // event loop.
        CallAfter([this] { m_mode == "title" ? RunTitle() : RunFullScreen(); });
        return true;
    }

    int OnExit() override
    {
        // Torn down in the reverse order of installation, the global movie backend first.
        zrv::SetMovies(nullptr);
        m_movies.reset();
        platform::SetAudio(nullptr);
        return 0;
    }

private:
    void RunTitle()
    {
        View view;
        zrv::WxEventPump pump;
        zrv::WxTitleWindow window;
        zrv::CMenuMovies routines(view, pump);
        zrv::CTitleDlg dlg(routines, window);
        window.SetDialog(&dlg);
        routines.SetTitleDialog(&dlg);
        const zrv::ScreenSize s = view.Screen();
        // The same placement the dialog uses, so the pixel probes below fall inside the movie the
        // dialog placed.
        const zrv::MovieRect at = zrv::PlaceMenuMovie(0, s);

        // A second into the movie's step: the bars stand at the placed corner.
        wxTimer mid;
        int ticks = 0;
        mid.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Ticks are counted only while the dialog is at step 7; the tenth 100 ms tick, about a
            // second into that step, takes the picture.
            if (dlg.Step() != 7 || ++ticks < 10) return;
            mid.Stop();
            wxImage im = Screen();
            Save(im, m_folder, "title_mid_movie.png");
            // The first bar is near-white, the last blue; around the movie black.
            Check(Near(im, at.x + at.width / 28, at.y + at.height / 8, 235, 235, 235),
                  "the first bar at the corner");
            Check(Near(im, at.x + at.width - at.width / 28, at.y + at.height / 8, 16, 16, 235),
                  "the last bar");
            // Halfway between the screen's corner and the movie's corner, a point outside the
            // movie.
            Check(Near(im, at.x / 2, at.y / 2, 0, 0, 0), "black around the movie");
            Check(!view.cursor, "the pointer hidden while the movie plays");
        });
        mid.Start(100);
        // After the movie step, a real click ends the sequence.
        wxTimer click;
        // Polls every half second; once the dialog takes clicks it saves the waiting screen and
        // sends a real click at the screen's centre.
        click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!dlg.Clickable()) return;
            click.Stop();
            Save(Screen(), m_folder, "title_waiting.png");
            wxUIActionSimulator sim;
            sim.MouseMove(s.width / 2, s.height / 2);
            sim.MouseClick();
        });
        click.Start(500);
        // Blocks while the routines run the event loop, and both timers fire inside it.
        routines.RunTitleSequence(1);
        // The timers are locals whose handlers capture this frame by reference, so they are
        // stopped before it ends.
        click.Stop();
        mid.Stop();
        Check(ticks >= 10, "the movie was seen playing");
        Check(dlg.Finished(), "the sequence finished");
        Check(view.device == 0 && (view.flags & 0x70000) == 0, "the movie closed and its flags cleared");
        Check(view.cursor, "the pointer is back");
        Check(view.sound, "the sound device is back");
        Finish();
    }

    void RunFullScreen()
    {
        m_host = std::make_unique<zrv::WxFullScreenHost>(
            [this](std::string path) { CallAfter([this, path] { PlayFullScreen(path); }); });
        // Every loop message's kind is recorded; the checks expect exactly one Abort, from the
        // Esc.
        m_host->SetMessageObserver([this](const zrv::MovieLoopMessage& m) { m_messages.push_back(m.kind); });
        m_mode_ = std::make_unique<zrv::FullScreenMovieMode>(*m_host);
        m_mode_->OnStart(platform::MoviePath("Hs410622.AVI"));
    }

    void PlayFullScreen(const std::string& path)
    {
        // Each picture the running movie paints: once the screen shows it,
        // a picture of the screen, then Esc at once; the picture is judged
        // afterwards. A busy machine may paint several before one reaches
        // the screen, or none before the movie ends (then nothing is seen).
        wxImage im;
        platform::SetMoviePictureShown([&](unsigned long) {
            const zrv::CDDSMovie* movie = m_mode_->Movie();
            // Only the first picture taken while the movie is running counts; later paints and
            // paints with no running movie do nothing.
            if (im.IsOk() || movie == nullptr || movie->PlayState() != zrv::CDDSMovie::kRunning) return;
            wxImage shown = Screen();
            const zrv::MovieRect at = zrv::FullScreenMovieRect({shown.GetWidth(), shown.GetHeight()});
            // Skips a failed grab and any paint whose first bar has not reached the screen yet; a
            // later paint tries again.
            if (shown.GetWidth() <= 1 || !Near(shown, at.x + at.width / 28, at.y + at.height / 8, 235, 235, 235))
                return;
            im = shown;
            // Esc is sent from inside the paint callback, so the movie's own loop must take it
            // while the movie plays.
            Check(platform::PressKeyInTopWindow(WXK_ESCAPE), "Esc pressed");
        });
        // OnPlay blocks until the movie ends or is aborted; the callback is removed afterwards
        // because it refers to the local image.
        m_mode_->OnPlay(path);
        platform::SetMoviePictureShown(nullptr);
        if (!im.IsOk()) {
            Check(false, "a picture of the movie reached the screen while it ran");
            Finish();
            return;
        }
        Save(im, m_folder, "fullscreen_movie.png");
        const zrv::MovieRect r = zrv::FullScreenMovieRect({im.GetWidth(), im.GetHeight()});
        Check(im.GetWidth() > 1 && Near(im, r.x + r.width / 28, r.y + r.height / 8, 235, 235, 235),
              "the movie covers the screen");
        // A point two pixels inside the movie's lower-right corner must be dark grey, showing the
        // movie reaches its placed edge.
        Check(im.GetWidth() > 1 && Near(im, r.x + r.width - 2, r.y + r.height - 2, 24, 24, 24), "to its corner");
        Check(m_messages.size() == 1 && m_messages[0] == zrv::MovieLoopMessage::Abort,
              "Esc reached the movie's loop while it played");
        Check(m_mode_->Movie() == nullptr && !m_mode_->MovieRunning(), "the mode ended");
        Finish();
    }

    void Finish()
    {
        std::fprintf(stderr, "movieshow %s: %d failures\n", m_mode.c_str(), g_failures);
        // Exit code 0 only when no check failed.
        m_exit = g_failures == 0 ? 0 : 1;
        // Leaving the main loop is deferred so the handler that called Finish can return first.
        CallAfter([this] { ExitMainLoop(); });
    }

public:
    int OnRun() override
    {
        wxApp::OnRun();
        // The result of wx's loop is ignored; m_exit starts at 1, so a run that never reaches
        // Finish fails.
        return m_exit;
    }

private:
    std::string m_mode, m_folder;
    std::unique_ptr<platform::AudioBackend> m_audio;
    std::unique_ptr<platform::WxMovies> m_movies;
    std::unique_ptr<zrv::WxFullScreenHost> m_host;
    std::unique_ptr<zrv::FullScreenMovieMode> m_mode_;
    std::vector<zrv::MovieLoopMessage::Kind> m_messages;
    int m_exit = 1;
};

}  // namespace

// The app is registered without wx's own main, and main below calls wxEntry.
wxIMPLEMENT_APP_NO_MAIN(ShowApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
