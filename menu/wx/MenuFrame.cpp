/*
 * Builds the menu program's fixed-size main frame, whose only visible child is the surface canvas
 * that fills it. Menu items come from MenuBarTable and accelerators from MenuKeys. Toolkit ids in
 * the bound range are turned into game command ids, and any command the frame does not handle
 * itself goes to the app. The frame owns the full-screen movie host and mode, which are created on
 * first use. It decides close requests in a fixed order: a running movie, the menu lock, open
 * modal dialogs, then destruction.
 */
#include "menu/wx/MenuFrame.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

#include "foundation/DialogService.h"
#include "menu/FullScreenMovie.h"
#include "menu/MenuApp.h"
#include "menu/MenuBar.h"
#include "menu/MenuCommandIds.h"
#include "menu/wx/MovieWindows.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/AboutBox.h"
#include "platform/wx/CommandIds.h"
#include "platform/wx/HelpFile.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/Screenshot.h"
#include "platform/wx/SurfaceCanvas.h"
#include "platform/wx/ToolkitText.h"

namespace zrv::menu {

namespace {

constexpr int kFrameWidth = kMainFrameWidth;
constexpr int kFrameHeight = kMainFrameHeight;

}  // namespace

static wxPoint FramePosition(int screenW, int screenH)
{
    // Both the constructor and the move lock use this position, so they agree on where the frame
    // belongs.
    const PointI p = MainFramePosition(screenW, screenH);
    return {p.x, p.y};
}

CMainFrame::CMainFrame(CZRKMenuApp& app)
    : wxFrame(nullptr, wxID_ANY, kGameTitle, wxDefaultPosition, wxSize(kFrameWidth, kFrameHeight),
              wxBORDER_SIMPLE | wxSYSTEM_MENU),
      m_app(app)
{
    // Display 0's geometry is used, not that of the display the frame happens to be on.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    SetPosition(FramePosition(screen.width, screen.height));
    SetName("ZRVMenu");
    BuildMenuBar();

    // Made as the frame always had them, and never shown.
    auto* toolbar = new wxToolBar(this, wxID_ANY);
    toolbar->Hide();
    auto* status = new wxStatusBar(this, wxID_ANY);
    status->Hide();

    m_canvas = new platform::SurfaceCanvas(this, wxID_ANY, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);
    SetSize(kFrameWidth, kFrameHeight);
    // Equal minimum and maximum sizes keep the frame from being resized.
    SetMinSize(wxSize(kFrameWidth, kFrameHeight));
    SetMaxSize(wxSize(kFrameWidth, kFrameHeight));
    // The canvas takes its area now, from the frame's own fixed size: the
    // view draws its first picture (the first logo, centred) before a window
    // manager has mapped the frame and sent the size that would lay it out.
    Layout();

    // Only ids inside the toolkit command range reach these handlers.
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this, platform::kFirstToolkitCommandId,
         platform::kLastToolkitCommandId);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, platform::kFirstToolkitCommandId,
         platform::kLastToolkitCommandId);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    // A move asked for while locked goes back where the frame stood.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        e.Skip();
        if (m_bMenuLock) {
            const wxRect screen = wxDisplay(0u).GetGeometry();
            const wxPoint home = FramePosition(screen.width, screen.height);
            // The move back is deferred so that the position is not set inside the move event. The
            // comparison stops a loop, because the move this causes finds the frame already at
            // home.
            if (GetPosition() != home) CallAfter([this, home] { SetPosition(home); });
        }
    });

    std::vector<wxAcceleratorEntry> keys;
    for (const MenuKey& k : MenuKeys()) {
        const int id = platform::ToolkitCommandId(k.id);
        if (k.letter != 0)
            keys.emplace_back(wxACCEL_CTRL, k.letter, id);
        else
            keys.emplace_back(wxACCEL_NORMAL, WXK_F1 + k.function - 1, id);
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

CMainFrame::~CMainFrame()
{
    // The mode lets go of its windows while the frame's own are still there.
    m_movieMode.reset();
    // The mode is released before the host because it was built on a reference to the host.
    m_movieHost.reset();
}

void CMainFrame::MovieFullScreen(const std::string& file)
{
    if (!m_movieHost) {
        // The host and mode are made on the first call and then kept. The play callback is
        // deferred with CallAfter, so OnStart returns before the movie plays.
        m_movieHost = std::make_unique<WxFullScreenHost>([this](std::string path) {
            CallAfter([this, path] { MoviePlayFullScreen(path); });
        });
        m_movieHost->SetDeactivateHook([this] {
            if (m_movieMode) m_movieMode->OnDeactivate();
        });
        m_movieHost->SetMessageObserver([](const MovieLoopMessage& m) {
            static const char* const names[] = {"close", "quit", "close", "abort", "activate", "other"};
            std::string line = std::string("movie message ") + names[m.kind];
            // Only the activate message adds whether the program became active or inactive.
            if (m.kind == MovieLoopMessage::ActivateApp) line += m.active ? " on" : " off";
            platform::PlayLog(line);
        });
        m_movieMode = std::make_unique<FullScreenMovieMode>(*m_movieHost);
    }
    m_movieMode->OnStart(file);
}

void CMainFrame::MoviePlayFullScreen(const std::string& file)
{
    if (!m_movieMode) return;
    const wxLongLong start = wxGetLocalTimeMillis();
    m_movieMode->OnPlay(file);
    // The elapsed time covers the whole OnPlay call, in milliseconds.
    platform::PlayLogLine("movie fullscreen done after ", (wxGetLocalTimeMillis() - start).ToLong(), " ms");
}

void CMainFrame::MovieAbort()
{
    // Meant for the movie's own loop.
    if (m_movieHost && MoviePlaying()) m_movieHost->Post({MovieLoopMessage::Abort});
}

bool CMainFrame::MoviePlaying() const
{
    return m_movieMode && m_movieMode->MovieRunning();
}

bool CMainFrame::MovieShowing() const
{
    const CDDSMovie* movie = MoviePlaying() ? m_movieMode->Movie() : nullptr;
    // Being started is not enough: the movie must also report kRunning.
    return movie != nullptr && movie->PlayState() == CDDSMovie::kRunning;
}

void CMainFrame::BuildMenuBar()
{
    auto* bar = new wxMenuBar();
    for (const MenuSpec& spec : MenuBarTable()) {
        auto* menu = new wxMenu();
        for (const MenuItemSpec& item : spec.items) {
            if (item.id == 0)
                menu->AppendSeparator();
            else if (item.check)
                menu->AppendCheckItem(platform::ToolkitCommandId(item.id), platform::SjisToWx(item.text));
            else
                menu->Append(platform::ToolkitCommandId(item.id), platform::SjisToWx(item.text));
        }
        bar->Append(menu, platform::SjisToWx(spec.title));
    }
    SetMenuBar(bar);
}

void CMainFrame::OnCommand(wxCommandEvent& e)
{
    // Exit, About and Help are handled here. Anything the app declines is skipped, so other
    // handlers can still act on it.
    const int id = platform::GameCommandId(e.GetId());
    if (id == kCmdExit) {
        Close();
        return;
    }
    if (id == kCmdAbout) {
        platform::AboutBox(platform::DialogParent(this), kAboutTitleId, kAboutTitle, kAboutVersionId, kAboutVersion)
            .ShowModal();
        return;
    }
    if (id == kCmdHelp) {
        // The help file is looked for in the program folder; if it cannot be opened, an
        // information box says so.
        if (!platform::OpenHelpFile(platform::ToNativePath(platform::ProgramFolder() + "ZRVHelp.hlp")))
            Dialogs().MessageBox("ヘルプファイル(ZRVHelp.hlp)はありません", kBoxOk | kBoxIconInformation);
        return;
    }
    if (!m_app.RunCommand(id)) e.Skip();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& e)
{
    CommandState state;
    // When the app does not know the command, the item's state is left to default handling; the
    // check state is set only on checkable items.
    if (!m_app.QueryCommand(platform::GameCommandId(e.GetId()), state)) {
        e.Skip();
        return;
    }
    e.Enable(state.enabled);
    if (e.IsCheckable()) e.Check(state.checked);
}

void CMainFrame::OnClose(wxCloseEvent& e)
{
    // Close requests are checked in order: a running movie, then the menu lock, then open dialogs.
    // Each check vetoes only when the request allows a veto.
    if (MoviePlaying() && e.CanVeto()) {
        // The movie's loop takes the close request: the movie ends and the
        // menu stays.
        m_movieHost->Post({MovieLoopMessage::Close});
        e.Veto();
        return;
    }
    if (m_bMenuLock && e.CanVeto()) {
        e.Veto();
        if (m_lockedClose) m_lockedClose();
        return;
    }
    if (platform::ModalDialogs::AnyOpen()) {
        // A dialog's loop runs on a call below this one, and the dialog is
        // the frame's child: the dialogs end first (as their Cancel would),
        // the step that opened them stops there, and the frame closes once
        // the last has returned.
        if (CZRKMenuDoc* doc = m_app.Doc()) doc->SetClosing();
        platform::PlayLog("close after the open dialogs");
        // The weak reference makes the deferred close do nothing if the frame has already been
        // destroyed.
        wxWeakRef<CMainFrame> self(this);
        platform::ModalDialogs::WhenNoneOpen([self] {
            if (self) self->Close(true);
        });
        platform::ModalDialogs::EndAll();
        if (e.CanVeto()) e.Veto();
        return;
    }
    // The document learns of the close before the frame is destroyed.
    if (CZRKMenuDoc* doc = m_app.Doc()) doc->SetClosing();
    Destroy();
}

bool CMainFrame::SaveScreenshot(const std::string& utf8Path) const
{
    const wxBitmap& b = m_canvas->Backing();
    if (!b.IsOk()) return false;
    const wxSize c = m_canvas->GetClientSize();
    // Only the part of the backing bitmap that lies inside the client area is saved: a 640 x 460
    // client over a 640 x 480 backing saves 640 x 460. An empty overlap returns false.
    const wxRect shown(0, 0, std::min(c.x, b.GetWidth()), std::min(c.y, b.GetHeight()));
    if (shown.IsEmpty()) return false;
    return platform::SaveScreenshot(b.GetSubBitmap(shown), utf8Path);
}

}  // namespace zrv::menu
