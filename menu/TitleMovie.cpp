/*
 * Runs the title movie dialog as numbered steps and plays the menu's movies with the view's sound
 * released. Create sets the starting step, and OnInitDialog starts a timer. When its ticks run
 * out, OnTimer advances the step and NextStep acts on it: step 7 plays the opening movie, step 8
 * allows clicks and may start the end timer, and step 9 finishes. CMenuMovies pumps events while
 * kSceneMovieList is set in the view's scene flags. OnMovieNotify replays a looping movie or
 * closes it and moves to the next entry. Finish restores CD music and clears the list flag, which
 * ends the pump loop.
 */
#include "menu/TitleMovie.h"

#include <algorithm>

namespace zrv {
namespace {

constexpr int kStepTimer = 2;
// With the window's 50 ms timer, 10 ticks wait about half a second before the movie and 300 ticks
// about fifteen seconds before the end.
constexpr int kOpeningWaitTicks = 10;
constexpr int kEndTicks = 300;
constexpr const char* kOpeningMovie = "OPENING.MPG";

}  // namespace

// --- the dialog ----------------------------------------------------------------------------

CTitleDlg::CTitleDlg(CMenuMovies& movies, TitleWindow& window) : m_movies(movies), m_window(window) {}

CTitleDlg::~CTitleDlg()
{
    if (m_window.Exists()) {
        m_window.Destroy();
        OnDestroy();
    }
}

void CTitleDlg::FontHeights(int width, int& big, int& small)
{
    // Example: width 1024 gives 924 / 24 = 38, cleared to 36, so small is 27. Width 400 gives 12,
    // raised to 16, so small is 12.
    big = std::max(16, ((width - 100) / 24) & ~3);
    small = big / 4 * 3;
}

bool CTitleDlg::Create(int kind, const Entry* entries, int startSwitch, int endMode)
{
    if (!m_window.Create()) return false;
    OnInitDialog();
    m_window.Show();
    m_nKind = kind;
    m_pEntries = entries;
    m_nStartSwitch = startSwitch;
    m_nEndMode = endMode;
    // With a start switch, the first timer expiry turns step 6 into 7, the movie step.
    m_nStep = startSwitch != 0 ? 6 : 1;
    uint32_t& flags = m_movies.View().SceneFlags();
    // Music that was playing is stopped with its repeat cleared, and m_bCDStopped makes Finish
    // play it again.
    if (flags & kStateCDPlaying) {
        flags &= ~kStateCDRepeat;
        m_movies.View().StopCDAudio();
        m_bCDStopped = 1;
    } else {
        m_bCDStopped = 0;
    }
    return true;
}

void CTitleDlg::OnInitDialog()
{
    FontHeights(m_window.FullScreenWidth(), m_nBigHeight, m_nSmallHeight);
    m_bRepaint = 1;
    m_bClickable = 0;
    m_bFinished = 0;
    m_window.SetClickable(false);
    m_window.Maximize();
    StartStepTimer(kStepTimer, kOpeningWaitTicks);
}

bool CTitleDlg::StartStepTimer(int id, int ticks)
{
    m_nTicks = ticks;
    // A timer that could not start leaves the id at 0, which RunSequenceLoop checks to run the
    // movie step itself.
    m_nTimerId = m_window.StartTimer(id) ? id : 0;
    return m_nTimerId != 0;
}

void CTitleDlg::OnTimer(int id)
{
    // Ticks of a killed or foreign timer are ignored.
    if (id != m_nTimerId || m_nTimerId == 0) return;
    // A play with wait holds the thread: no tick counts meanwhile.
    if (m_movies.InWaitPlay()) return;
    if (--m_nTicks > 0) return;
    m_window.KillTimer(m_nTimerId);
    m_nTimerId = 0;
    // Step 0, left by step 8 while the end timer runs, becomes 9 so the time-out finishes the
    // sequence.
    m_nStep = m_nStep == 0 ? 9 : m_nStep + 1;
    NextStep();
}

void CTitleDlg::NextStep()
{
    MenuMovieView& view = m_movies.View();
    switch (m_nStep) {
        case 7: {
            bool played = false;
            std::string path;
            if (view.LocateMovie(kOpeningMovie, path)) {
                const uint32_t result = m_movies.PlayTitleMovie(path);
                // The high word is the device id and the low word the error, so device 0 means
                // nothing plays.
                const uint32_t device = result >> 16;
                if (device != 0) {
                    view.SceneFlags() |= kSceneMovieOpen;
                    if (m_nEndMode != -1) view.SceneFlags() |= kSceneMovieLoops;
                    view.MovieDevice() = device;
                    played = true;
                } else {
                    // Clearing the list flag lets the pump loop end.
                    view.SceneFlags() &= ~kSceneMovieList;
                }
            }
            m_window.Invalidate(false);
            // Step 8 follows at once, so clicks and the end timer start whether or not the movie
            // played.
            m_nStep = 8;
            NextStep();
            // With end mode -1 nothing else would ever end a sequence whose
            // movie did not play: no click is taken and no timer runs.
            if (!played && m_nEndMode == -1 && !m_bFinished) Finish();
            break;
        }
        case 8:
            if (m_nEndMode != -1) {
                m_bClickable = 1;
                m_window.SetClickable(true);
            }
            // Only end mode 1 times out; the other modes wait for a click or the movie's end.
            if (m_nEndMode == 1) StartStepTimer(kStepTimer, kEndTicks);
            m_nStep = 0;
            break;
        case 9:
            Finish();
            break;
        default:
            break;
    }
}

void CTitleDlg::Finish()
{
    MenuMovieView& view = m_movies.View();
    // The device is closed only when the view still records it as open.
    if (view.MovieDevice() != 0 && (view.SceneFlags() & kSceneMovieOpen)) {
        m_movies.CloseMovieDevice(true);
        m_bRepaint = 1;
        m_window.Invalidate(true);
    }
    if (m_bCDStopped) {
        m_bCDStopped = 0;
        view.PlayCurrentCDTrack();
    }
    // The loop flag goes with the sequence, so a later one starts clean.
    view.SceneFlags() &= ~(kSceneMovieList | kSceneMovieLoops);
    m_bFinished = 1;
}

int CTitleDlg::NextEntry()
{
    // The pointer moves on before the check, and a null list or a negative date ends the list.
    if (m_pEntries != nullptr) ++m_pEntries;
    if (m_pEntries == nullptr || m_pEntries->date < 0) {
        m_movies.View().SceneFlags() &= ~kSceneMovieList;
        return 1;
    }
    m_bRepaint = 1;
    m_window.Invalidate(true);
    // Step 7 is only set here; the caller runs NextStep to play the next movie.
    m_nStep = 7;
    return 0;
}

void CTitleDlg::OnLButtonDown()
{
    if (m_bClickable) Finish();
}

bool CTitleDlg::OnPaint()
{
    if (!m_bRepaint) return false;
    m_bRepaint = 0;
    return true;
}

void CTitleDlg::OnDestroy()
{
    if (m_nTimerId != 0) {
        m_window.KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    MenuMovieView& view = m_movies.View();
    // The effects device released for the movie is made again.
    if (!view.SoundEnabled()) view.InitDirectSound();
    if (!m_bFinished) Finish();
}

void CTitleDlg::DestroyWindow()
{
    if (!m_window.Exists()) return;
    m_window.Hide();
    m_window.Destroy();
    OnDestroy();
}

// --- the view's routines -------------------------------------------------------------------

CMenuMovies::CMenuMovies(MenuMovieView& view, EventPump& pump) : m_view(view), m_pump(pump) {}

void CMenuMovies::RunTitleSequence(int endMode)
{
    if (m_pTitle == nullptr) return;
    uint32_t& flags = m_view.SceneFlags();
    flags &= ~kSceneMovieList;
    // The list flag is set only when the window was made; otherwise the do-while pumps one event
    // and stops.
    if (m_pTitle->Create(1, nullptr, 1, endMode)) flags |= kSceneMovieList;
    RunSequenceLoop();
    m_pTitle->DestroyWindow();
}

void CMenuMovies::PlayTitleDialogModal(int endMode)
{
    // The carried operation is the same wait on the dialog's own sequence.
    RunTitleSequence(endMode);
}

void CMenuMovies::RunSequenceLoop()
{
    do {
        m_pump.RunOnce();
        if (m_pTitle->Window().Exists() && m_pTitle->TimerId() == 0 && m_pTitle->Step() == 6) {
            // The opening wait could not be timed: the movie step comes now.
            m_pTitle->SetStep(7);
            m_pTitle->NextStep();
        }
        // A dialog left at step 7 with no open movie moves on to step 8.
        if (m_pTitle->Step() == 7 && !(m_view.SceneFlags() & kSceneMovieOpen)) {
            m_pTitle->SetStep(8);
            m_pTitle->NextStep();
        }
    } while (m_view.SceneFlags() & kSceneMovieList);
}

void CMenuMovies::PlayMovieOverBackdrop(std::string_view name)
{
    std::string path;
    if (!m_view.LocateMovie(name, path)) return;
    m_view.FreeAllSoundEffects();
    m_view.ReleaseDirectSound();
    if (m_pTitle) m_pTitle->Create(0, nullptr, 1, 0);
    const uint32_t result = OpenAndPlayMCIMovie(path);
    // A zero low word means no error, so the loop pumps until the end notice closes the device.
    if ((result & 0xFFFF) == 0) {
        m_view.SceneFlags() |= kSceneMovieOpen;
        m_view.MovieDevice() = result >> 16;
        do {
            m_pump.RunOnce();
        } while (m_view.SceneFlags() & kSceneMovieOpen);
    }
    if (m_pTitle) m_pTitle->DestroyWindow();
    if (!m_view.SoundEnabled()) m_view.InitDirectSound();
}

uint32_t CMenuMovies::PlayTitleMovie(std::string_view path)
{
    m_view.FreeAllSoundEffects();
    m_view.ReleaseDirectSound();
    return OpenAndPlayMCIMovie(path);
}

uint32_t CMenuMovies::OpenAndPlayMCIMovie(std::string_view path)
{
    // The weak pointer drops notices that arrive after these routines are gone.
    std::weak_ptr<int> alive = m_alive;
    auto notify = [alive, this](uint32_t device) {
        if (!alive.expired()) OnMovieNotify(device);
    };
    // While the flag is set, OnTimer counts no ticks.
    m_inWaitPlay = true;
    // The placement is the menu's middle three quarters of the screen.
    const uint32_t result = PlayMCIMovie(m_view.MovieParent(), path, 0, m_view.Screen(), notify,
                                         [this](bool shown) { m_view.ShowCursor(shown); });
    m_inWaitPlay = false;
    return result;
}

void CMenuMovies::CloseMovieDevice(bool wait)
{
    // Every close returns once the device has closed.
    (void)wait;
    const uint32_t device = m_view.MovieDevice();
    // Device and flag are cleared before the close, so a later notice for this device finds no
    // match in OnMovieNotify.
    m_view.MovieDevice() = 0;
    m_view.SceneFlags() &= ~kSceneMovieOpen;
    if (device != 0) Movies().Close(device);
}

void CMenuMovies::OnMovieNotify(uint32_t device)
{
    // A late notice of a movie closed meanwhile belongs to nobody.
    if (device == 0 || device != m_view.MovieDevice()) return;
    uint32_t& flags = m_view.SceneFlags();
    if (flags & kSceneMovieLoops) {
        // Replayed without waiting: its next end comes as a notice again,
        // and clicks and timers get through in between.
        std::weak_ptr<int> alive = m_alive;
        RewindAndPlayMCI(
            [alive, this](uint32_t d) {
                if (!alive.expired()) OnMovieNotify(d);
            },
            device);
        return;
    }
    CloseMovieDevice(false);
    // After the close, a remaining entry gets step 7 from NextEntry and plays through NextStep.
    if ((flags & kSceneMovieList) && m_pTitle != nullptr) {
        if (m_pTitle->NextEntry() == 0) m_pTitle->NextStep();
    }
}

}  // namespace zrv
