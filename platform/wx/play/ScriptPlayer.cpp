#include "platform/wx/play/ScriptPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "platform/core/Busy.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/gfx/Font8.h"
#include "platform/wx/App.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/MovieWindow.h"
#include "platform/wx/Screenshot.h"
#include "platform/wx/DisplayKind.h"
#include "platform/wx/play/ClickArrival.h"
#include "platform/wx/play/KeyInput.h"

namespace platform {
namespace {

constexpr int kTickMs = 15;
// The player's own limit of a wait (a machine under load may take long).
constexpr long kDefaultWaitMs = ScriptPlayer::kDefaultWaitMs;

// The last click, so that a second single click on the same place waits
// until it can no longer make a double click with the first.
long g_lastClickMs = 0;
wxPoint g_lastClickAt(-1000, -1000);

std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

std::string JoinFrom(const ScriptPlayer::Words& words, size_t first)
{
    std::string out;
    for (size_t i = first; i < words.size(); ++i) {
        if (i > first) out += ' ';
        out += words[i];
    }
    return out;
}

bool IsLiveTopLevel(const wxTopLevelWindow* w)
{
    if (w == nullptr) return false;
    for (wxWindow* t : wxTopLevelWindows)
        if (t == w) return !w->IsBeingDeleted();
    return false;
}

std::string KindOf(wxWindow& w)
{
    if (dynamic_cast<FullRowListCtrl*>(&w) != nullptr) return "list";
    if (wxDynamicCast(&w, wxButton) != nullptr) return "button";
    if (wxDynamicCast(&w, wxStaticBox) != nullptr) return "frame";
    if (wxDynamicCast(&w, wxStaticText) != nullptr) return "static";
    if (wxDynamicCast(&w, wxListBox) != nullptr) return "listbox";
    return Utf8(w.GetClassInfo()->GetClassName());
}

// Whether the control's own face draws every character of its label:
// " glyphs ok", else the characters it lacks; nothing for an empty label.
std::string GlyphNote(const wxString& label, const wxFont& font)
{
    if (label.empty()) return {};
    const std::u32string missing = MissingGlyphs(Utf8(font.GetFaceName()), Utf8(label));
    if (missing.empty()) return " glyphs ok";
    std::string out = " glyphs missing \"";
    for (char32_t cp : missing) out += Utf8(wxString(wxUniChar(static_cast<unsigned>(cp))));
    return out + "\"";
}

void DumpChildren(wxWindow& parent, wxTopLevelWindow& top, int depth)
{
    for (wxWindow* c : parent.GetChildren()) {
        if (c == nullptr || c->IsTopLevel()) continue;
        const wxPoint at = top.ScreenToClient(c->GetScreenPosition());
        const wxSize size = c->GetSize();
        const wxFont font = c->GetFont();
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += KindOf(*c) + " (" + std::to_string(at.x) + "," + std::to_string(at.y) + " " +
                std::to_string(size.x) + "x" + std::to_string(size.y) + ") \"" + Utf8(c->GetLabel()) + "\" " +
                (c->IsEnabled() ? "enabled" : "disabled") + (c->IsShown() ? "" : " hidden") + " font \"" +
                Utf8(font.GetFaceName()) + "\" " + std::to_string(font.GetPixelSize().y) + "px" +
                (font.GetWeight() >= wxFONTWEIGHT_BOLD ? " bold" : "") + GlyphNote(c->GetLabel(), font);
        PlayLog(line);
        if (auto* list = dynamic_cast<FullRowListCtrl*>(c)) {
            for (const std::string& r : ListRowsForLog(*list)) PlayLog(std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "row " + r);
        } else if (auto* box = wxDynamicCast(c, wxListBox)) {
            for (unsigned i = 0; i < box->GetCount(); ++i)
                PlayLog(std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "row " +
                        (box->IsSelected(static_cast<int>(i)) ? "*" : "") + Utf8(box->GetString(i)));
        } else if (auto* choice = wxDynamicCast(c, wxChoice)) {
            for (unsigned i = 0; i < choice->GetCount(); ++i)
                PlayLog(std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "row " +
                        (choice->GetSelection() == static_cast<int>(i) ? "*" : "") + Utf8(choice->GetString(i)));
        } else if (auto* text = wxDynamicCast(c, wxTextCtrl)) {
            PlayLog(std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "text \"" + Utf8(text->GetValue()) + "\"");
        } else if (auto* slider = wxDynamicCast(c, wxSlider)) {
            PlayLog(std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + "value " + std::to_string(slider->GetValue()) +
                    " of " + std::to_string(slider->GetMin()) + ".." + std::to_string(slider->GetMax()));
        }
        DumpChildren(*c, top, depth + 1);
    }
}

// The box's buttons as the player reads them, left to right, the default
// one (Enter's) marked with a '*'.
void LogBoxButtons(wxMessageDialogBase& box)
{
    std::vector<wxButton*> buttons;
    std::function<void(wxWindow&)> walk = [&](wxWindow& w) {
        for (wxWindow* c : w.GetChildren()) {
            if (auto* b = wxDynamicCast(c, wxButton); b != nullptr && b->IsShown()) buttons.push_back(b);
            walk(*c);
        }
    };
    walk(box);
    std::sort(buttons.begin(), buttons.end(),
              [](wxButton* a, wxButton* b) { return a->GetScreenPosition().x < b->GetScreenPosition().x; });
    std::string line = "  buttons";
    for (wxButton* b : buttons)
        line += " " + Utf8(wxStripMenuCodes(b->GetLabel())) + (box.GetDefaultItem() == b ? "*" : "");
    PlayLog(line);
}

// The shown window a box stands centred over as the screen shows them, to
// half the height of a title bar (the box is placed before the window
// manager has framed it), else the box's place.
std::string BoxPlace(wxDialog& box)
{
    const wxRect r = ShownFrame(&box);
    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
    constexpr int kSlack = 12;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* t = wxDynamicCast(w, wxTopLevelWindow);
        if (t == nullptr || t == &box) continue;
        const wxRect o = ShownFrame(t);
        if (o.IsEmpty()) continue;
        if (std::abs(o.x + o.width / 2 - centre.x) <= kSlack && std::abs(o.y + o.height / 2 - centre.y) <= kSlack)
            return "box over " + Utf8(t->GetTitle());
    }
    return "box at " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

}  // namespace

std::vector<std::string> ListRowsForLog(const FullRowListCtrl& list)
{
    std::vector<std::string> out;
    for (int r = 0; r < list.RowCount(); ++r) {
        std::string line = r == list.GetSelection() ? "*" : "";
        for (int c = 0; c < list.ColumnCount(); ++c) {
            if (c > 0) line += " | ";
            line += SjisToUtf8(list.RowText(r, c));
        }
        out.push_back(line);
    }
    return out;
}

ScriptPlayer::ScriptPlayer() : m_timer(this)
{
    Bind(wxEVT_TIMER, &ScriptPlayer::OnTick, this, m_timer.GetId());
}

ScriptPlayer::~ScriptPlayer()
{
    Abandon("the program ended before the script's end");
    m_timer.Stop();
    DisarmPicture();
}

void ScriptPlayer::Abandon(const std::string& why)
{
    if (!m_timer.IsRunning()) return;
    m_timer.Stop();
    DisarmPicture();
    if (m_doneLogged) return;
    // A step that is done moves the script on at once; while the program
    // handles what it did, that step is the one the program ended under.
    const size_t at = m_settling && m_next > 0 ? m_next - 1 : m_next;
    if (at < m_lines.size()) {
        PlayLog("FAILED line " + std::to_string(at + 1) + " \"" + m_lines[at] + "\": " + why);
    } else {
        PlayLog("FAILED " + why);
    }
    PlayLog("script failed");
}

void ScriptPlayer::ArmPicture(const Words& w)
{
    m_picturesBefore = static_cast<long>(MoviePicturesPainted());
    m_pictureSeen = false;
    m_pictureError.clear();
    const std::string file = w.size() > 1 ? w[1] : std::string();
    const unsigned long want = static_cast<unsigned long>(m_picturesBefore) + 2;
    // Taken where the picture is put on the screen: by the time the player's
    // next tick comes, a short movie may be over and its window gone.
    SetMoviePictureShown([this, file, want](unsigned long painted) {
        if (painted < want || m_pictureSeen) return;
        m_pictureSeen = true;
        if (!file.empty()) {
            const wxBitmap picture = GrabScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
            if (picture.IsOk() && SaveScreenshot(picture, file)) {
                PlayLog("shot " + file);
            } else {
                m_pictureError = "cannot save " + file;
            }
        }
        SetMoviePictureShown(nullptr);
    });
}

void ScriptPlayer::DisarmPicture()
{
    if (m_picturesBefore >= 0) SetMoviePictureShown(nullptr);
    m_picturesBefore = -1;
    m_pictureSeen = false;
}

bool ScriptPlayer::Quiet() const
{
    if (wxTheApp == nullptr) return true;
    if (m_markers->seen != m_marker) return false;
    // A dialog waiting for its answer is as settled as the program gets.
    return ModalDialogs::AnyOpen() || !Busy();
}

void ScriptPlayer::PostMarker()
{
    if (wxTheApp == nullptr) return;
    const unsigned long marker = ++m_marker;
    // The marker counts only once the toolkit has had the step's input: a
    // click the server hands on late must not find the next step begun.
    wxTheApp->CallAfter([markers = std::weak_ptr<Markers>(m_markers), marker, mark = m_inputMark] {
        auto m = markers.lock();
        if (!m) return;
        m->ran = marker;
        if (InputMarkTaken(mark) && ClicksArrived()) m->seen = marker;
    });
}

bool ScriptPlayer::Load(const std::string& path, std::string* why)
{
    std::ifstream in(path);
    if (!in) {
        if (why) *why = "cannot read " + path;
        return false;
    }
    m_lines.clear();
    for (std::string line; std::getline(in, line);) m_lines.push_back(line);
    return true;
}

void ScriptPlayer::Start(std::function<void(bool)> finished)
{
    m_finished = std::move(finished);
    m_next = 0;
    m_stepStarted = 0;
    m_settling = false;
    m_doneLogged = false;
    m_timer.Start(kTickMs);
}

wxTopLevelWindow* ScriptPlayer::Target() const
{
    if (IsLiveTopLevel(m_target)) return m_target;
    // The window that has the focus, else the program's first window.
    if (wxWindow* a = wxGetActiveWindow(); a != nullptr)
        if (auto* t = wxDynamicCast(wxGetTopLevelParent(a), wxTopLevelWindow)) return t;
    return wxTopLevelWindows.empty() ? nullptr : wxDynamicCast(wxTopLevelWindows.GetFirst()->GetData(), wxTopLevelWindow);
}

void ScriptPlayer::SetTarget(wxTopLevelWindow* w)
{
    m_target = w;
}

ScriptPlayer::Words ScriptPlayer::SplitWords(const std::string& line)
{
    Words words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char ch : line) {
        if (quoted) {
            if (ch == '"') {
                quoted = false;
            } else {
                word += ch;
            }
        } else if (ch == '"') {
            quoted = inWord = true;
        } else if (ch == '#' && !inWord) {
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

wxTopLevelWindow* ScriptPlayer::FindShownWindow(const std::string& caption)
{
    for (wxWindow* w : wxTopLevelWindows) {
        auto* t = wxDynamicCast(w, wxTopLevelWindow);
        if (t != nullptr && t->IsShown() && !t->IsBeingDeleted() && Utf8(t->GetTitle()) == caption) return t;
    }
    return nullptr;
}

void ScriptPlayer::DumpWindow(wxTopLevelWindow& w)
{
    const wxSize c = w.GetClientSize();
    PlayLog("window \"" + Utf8(w.GetTitle()) + "\" client " + std::to_string(c.x) + "x" + std::to_string(c.y));
    DumpChildren(w, w, 1);
}

bool ScriptPlayer::SaveWindowPicture(wxWindow& w, const std::string& path)
{
    w.Update();
    const wxSize size = w.GetClientSize();
    if (size.x <= 0 || size.y <= 0) return false;
    const wxPoint at = w.ClientToScreen(wxPoint(0, 0));
    const wxBitmap picture = GrabScreen(wxRect(at, size));
    return picture.IsOk() && SaveScreenshot(picture, path);
}

namespace {

// A click where the last one was, within the double-click time, would make a
// double (or triple) click of the two: it waits that time out.
void KeepApartFromLastClick(int screenX, int screenY)
{
    int doubleClickMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    if (doubleClickMs <= 0) doubleClickMs = 400;
    const long apart = wxGetLocalTimeMillis().ToLong() - g_lastClickMs;
    if (std::abs(screenX - g_lastClickAt.x) < 8 && std::abs(screenY - g_lastClickAt.y) < 8 && apart >= 0 &&
        apart <= doubleClickMs + 100)
        wxMilliSleep(static_cast<unsigned long>(doubleClickMs + 100 - apart));
}

void NoteClick(int screenX, int screenY)
{
    g_lastClickMs = wxGetLocalTimeMillis().ToLong();
    g_lastClickAt = wxPoint(screenX, screenY);
}

}  // namespace

namespace {
// Why the last step's pointer input was not sent, for the step to fail
// with; empty when it was.
std::string g_pointerRefused;

// Only an X server lets a program move the pointer and click: a compositor
// (Wayland) does not.
bool PointerAvailable()
{
    if (OnX11Display()) return true;
    g_pointerRefused = "no program may move the pointer or click on this display (a Wayland compositor): "
                       "a step with the pointer runs only on an X display";
    return false;
}
}  // namespace

void ScriptPlayer::ClickAt(int screenX, int screenY, bool doubleClick, int button)
{
    if (!PointerAvailable()) return;
    KeepApartFromLastClick(screenX, screenY);
    wxUIActionSimulator sim;
    sim.MouseMove(screenX, screenY);
    ExpectClicksAtPointer(doubleClick ? 2 : 1);
    if (doubleClick) {
        sim.MouseDblClick(button);
    } else {
        sim.MouseClick(button);
    }
    NoteClick(screenX, screenY);
}

void ScriptPlayer::ClickWherePointerIs(int button)
{
    if (!PointerAvailable()) return;
    const wxPoint at = wxGetMousePosition();
    KeepApartFromLastClick(at.x, at.y);
    wxUIActionSimulator sim;
    ExpectClicksAtPointer(1);
    sim.MouseClick(button);
    NoteClick(at.x, at.y);
}

bool ScriptPlayer::PressKey(const std::string& name)
{
    static const std::map<std::string, int> keys = {
        {"Enter", WXK_RETURN}, {"Esc", WXK_ESCAPE}, {"Tab", WXK_TAB},   {"Space", WXK_SPACE},
        {"Up", WXK_UP},        {"Down", WXK_DOWN},  {"Left", WXK_LEFT}, {"Right", WXK_RIGHT},
        {"Home", WXK_HOME},    {"End", WXK_END},    {"PageUp", WXK_PAGEUP}, {"PageDown", WXK_PAGEDOWN},
    };
    int code = 0;
    int modifiers = wxMOD_NONE;
    // "Ctrl+S": the key with Ctrl held (a letter in either case, no Shift),
    // as a player presses a command's key.
    if (name.rfind("Ctrl+", 0) == 0 && name.size() > 5) {
        const std::string key = name.substr(5);
        if (auto it = keys.find(key); it != keys.end()) {
            code = it->second;
        } else if (key.size() == 1) {
            code = std::tolower(static_cast<unsigned char>(key[0]));
        } else {
            return false;
        }
        return StrikeKey(code, wxMOD_CONTROL);
    }
    if (auto it = keys.find(name); it != keys.end()) {
        code = it->second;
    } else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        // The key of the letter with Shift held, as a player types a capital.
        code = name[0] - 'A' + 'a';
        modifiers = wxMOD_SHIFT;
    } else if (name.size() == 1) {
        code = static_cast<unsigned char>(name[0]);
    } else {
        return false;
    }
    return StrikeKey(code, modifiers);
}

ScriptPlayer::Step ScriptPlayer::RunBuiltIn(const std::string& name, const Words& w, std::string& error,
                                            bool& known)
{
    known = true;
    const long now = wxGetLocalTimeMillis().ToLong();
    if (name == "wait" || name == "gone") {
        if (w.empty()) return error = "no caption", Step::Failed;
        const long limit = w.size() > 1 ? std::atol(w[1].c_str()) : kDefaultWaitMs;
        wxTopLevelWindow* t = FindShownWindow(w[0]);
        // A window just mapped has not painted yet: the next step waits for
        // the program to settle, so a picture shows it painted.
        if (name == "wait" && t != nullptr) {
            SetTarget(t);
            t->Raise();
            return Step::Done;
        }
        if (name == "gone" && t == nullptr) return Step::Done;
        if (now - m_stepStarted > limit) return error = "timed out", Step::Failed;
        return Step::Again;
    }
    if (name == "box") {
        // The newest modal dialog is a message box: its text and buttons go
        // to the log, and it is the target of the steps that follow.
        const long limit = !w.empty() ? std::atol(w[0].c_str()) : kDefaultWaitMs;
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(ModalDialogs::Newest())) {
            PlayLog("box " + Utf8(box->GetMessage()));
            LogBoxButtons(*box);
            SetTarget(box);
            return Step::Done;
        }
        if (now - m_stepStarted > limit) return error = "timed out", Step::Failed;
        return Step::Again;
    }
    if (name == "boxplace") {
        // Once the newest modal dialog (a message box, or a dialog of the
        // game) stands on the screen: the shown window it stands centred
        // over ("box over <caption>"), else where it stands.
        const long limit = !w.empty() ? std::atol(w[0].c_str()) : kDefaultWaitMs;
        wxDialog* box = ModalDialogs::Newest();
        if (box != nullptr && !ShownFrame(box).IsEmpty()) {
            PlayLog(BoxPlace(*box));
            return Step::Done;
        }
        if (now - m_stepStarted > limit) return error = "timed out", Step::Failed;
        return Step::Again;
    }
    if (name == "arm") {
        // arm <operation> [words]: arms a later wait now, before the steps
        // that set the program going.
        auto it = w.empty() ? m_arms.end() : m_arms.find(w[0]);
        if (it == m_arms.end()) return error = "nothing to arm", Step::Failed;
        it->second(Words(w.begin() + 1, w.end()));
        return Step::Done;
    }
    if (name == "waitpicture") {
        // Two pictures of a movie painted since the step before was done:
        // the movie stands on the screen with its picture.
        const long limit = !w.empty() ? std::atol(w[0].c_str()) : kDefaultWaitMs;
        if (m_picturesBefore < 0) ArmPicture(w);
        if (m_pictureSeen) {
            error = m_pictureError;
            DisarmPicture();
            return error.empty() ? Step::Done : Step::Failed;
        }
        // A picture painted other than by the movie's own step (the window
        // shown again) counts too when none is to be taken.
        if (w.size() < 2 && static_cast<long>(MoviePicturesPainted()) >= m_picturesBefore + 2) {
            DisarmPicture();
            return Step::Done;
        }
        if (now - m_stepStarted > limit) return DisarmPicture(), error = "timed out", Step::Failed;
        return Step::Again;
    }
    if (name == "waitidle") {
        const long limit = !w.empty() ? std::atol(w[0].c_str()) : kDefaultWaitMs;
        if (!App::IdleWorkPending() && !Busy()) return Step::Done;
        if (now - m_stepStarted > limit) return error = "timed out", Step::Failed;
        return Step::Again;
    }
    if (name == "sleep") {
        const long ms = w.empty() ? 0 : std::atol(w[0].c_str());
        return now - m_stepStarted >= ms ? Step::Done : Step::Again;
    }
    if (name == "log") {
        PlayLog(JoinFrom(w, 0));
        return Step::Done;
    }
    if (name == "windowsystem") {
        const wxDisplayType kind = wxGetDisplayInfo().type;
        PlayLog(std::string("window system ") +
                (kind == wxDisplayX11 ? "x11" : kind == wxDisplayWayland ? "wayland" : "unknown"));
        return Step::Done;
    }
    if (name == "failcheck") {
        wxFAIL_MSG(wxString::FromUTF8(JoinFrom(w, 0)));
        return Step::Done;
    }
    wxTopLevelWindow* target = Target();
    if (name == "button") {
        if (target == nullptr || w.empty()) return error = "no window or label", Step::Failed;
        const wxString label = wxString::FromUTF8(JoinFrom(w, 0));
        wxWindowList todo = target->GetChildren();
        for (auto node = todo.GetFirst(); node; node = node->GetNext()) {
            wxWindow* c = node->GetData();
            for (wxWindow* g : c->GetChildren()) todo.Append(g);
            auto* b = wxDynamicCast(c, wxButton);
            if (b == nullptr || wxStripMenuCodes(b->GetLabel()) != label || !b->IsShown()) continue;
            const wxRect r = b->GetScreenRect();
            ClickAt(r.x + r.width / 2, r.y + r.height / 2, false);
            return Step::Done;
        }
        return error = "no button " + JoinFrom(w, 0), Step::Failed;
    }
    if (name == "click" || name == "dclick") {
        if (target == nullptr || w.size() < 2) return error = "no window or point", Step::Failed;
        const wxPoint p = target->ClientToScreen(wxPoint(std::atoi(w[0].c_str()), std::atoi(w[1].c_str())));
        ClickAt(p.x, p.y, name == "dclick");
        return Step::Done;
    }
    if (name == "key") {
        if (w.empty() || !PressKey(w[0])) return error = "unknown key", Step::Failed;
        return Step::Done;
    }
    if (name == "dump") {
        if (target == nullptr) return error = "no window", Step::Failed;
        DumpWindow(*target);
        return Step::Done;
    }
    if (name == "shot") {
        if (target == nullptr || w.empty()) return error = "no window or file", Step::Failed;
        if (!SaveWindowPicture(*target, w[0])) return error = "cannot save " + w[0], Step::Failed;
        PlayLog("shot " + w[0]);
        return Step::Done;
    }
    known = false;
    return Step::Failed;
}

void ScriptPlayer::OnTick(wxTimerEvent&)
{
    // An operation that opens a modal dialog runs the dialog's loop inside
    // this handler's call; the ticks of that loop must not start another.
    if (m_inStep) return;
    // The program first handles what the last step did. A step is followed
    // by a mark put behind the events of its input on the toolkit's
    // connection and a marker call posted after whatever the step posted,
    // which counts once the toolkit has taken the mark; the ticks come from
    // whichever loop runs (the main one, a dialog's, a movie's), which
    // handles the window system's events that are due before it comes back
    // to a timer. Two ticks in a row that find the marker counted and
    // nothing running by itself come after every event the step caused.
    if (m_settling) {
        // A click into a window that is not the active one reaches it only
        // once the window manager lets it go on, which may be well after
        // the mark: until then the program has not had the step's input.
        if (!ClicksArrived()) {
            m_quietTicks = 0;
            if (wxGetLocalTimeMillis().ToLong() - m_settleStarted <= m_clickWaitMs) return;
            PlayLog("FAILED line " + std::to_string(m_next) + " \"" + m_lines[m_next - 1] + "\": " + ClicksMissing());
            LogWindowsShown();
            Finish(false);
            return;
        }
        // A marker handled before the input's events had come is posted
        // again once they have: what they set going is posted after it.
        if (m_markers->ran == m_marker && m_markers->seen != m_marker && InputMarkTaken(m_inputMark)) PostMarker();
        m_quietTicks = Quiet() ? m_quietTicks + 1 : 0;
        if (m_quietTicks < 2) return;
        m_settling = false;
    }
    m_inStep = true;
    while (m_next < m_lines.size()) {
        const Words words = SplitWords(m_lines[m_next]);
        if (words.empty()) {
            ++m_next;
            continue;
        }
        if (m_stepStarted == 0) m_stepStarted = wxGetLocalTimeMillis().ToLong();
        const std::string& name = words[0];
        const Words args(words.begin() + 1, words.end());
        std::string error;
        Step step;
        if (auto it = m_ops.find(name); it != m_ops.end()) {
            step = it->second(args, error);
        } else {
            bool known = false;
            step = RunBuiltIn(name, args, error, known);
            if (!known) error = "unknown operation";
        }
        if (!g_pointerRefused.empty()) {
            if (step != Step::Failed) error = g_pointerRefused;
            step = Step::Failed;
            g_pointerRefused.clear();
        }
        if (step == Step::Again) break;
        if (step == Step::Failed) {
            PlayLog("FAILED line " + std::to_string(m_next + 1) + " \"" + m_lines[m_next] + "\": " + error);
            LogWindowsShown();
            m_inStep = false;
            Finish(false);
            return;
        }
        ++m_next;
        m_stepStarted = 0;
        // The script has run to its end once its last step is done; the
        // program may end by itself before it has handled that step.
        bool more = false;
        for (size_t i = m_next; i < m_lines.size() && !more; ++i) {
            const Words next = SplitWords(m_lines[i]);
            if (next.empty()) continue;
            more = true;
            if (auto arm = m_arms.find(next[0]); arm != m_arms.end())
                arm->second(Words(next.begin() + 1, next.end()));
            // The pictures a movie paints while this step settles count.
            if (next[0] == "waitpicture") ArmPicture(Words(next.begin() + 1, next.end()));
        }
        if (!more && !m_doneLogged) {
            m_doneLogged = true;
            PlayLog("script done");
        }
        // One step a tick, each handled by the program before the next.
        m_settling = true;
        m_settleStarted = wxGetLocalTimeMillis().ToLong();
        m_quietTicks = 0;
        m_inputMark = PutInputMark();
        PostMarker();
        break;
    }
    m_inStep = false;
    if (m_next >= m_lines.size() && !m_settling) Finish(true);
}

// After a failure: what stood on the screen, so that a run that waited in
// vain shows what was there instead (a box nobody expected, another window).
void ScriptPlayer::LogWindowsShown() const
{
    for (wxWindow* w : wxTopLevelWindows) {
        auto* t = wxDynamicCast(w, wxTopLevelWindow);
        if (t == nullptr || !t->IsShown() || t->IsBeingDeleted()) continue;
        PlayLog("shown \"" + Utf8(t->GetTitle()) + "\"");
    }
    // A native box is no window of the toolkit's list.
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(ModalDialogs::Newest()))
        PlayLog("modal box \"" + Utf8(box->GetMessage()) + "\"");
}

void ScriptPlayer::Finish(bool ok)
{
    if (!m_timer.IsRunning()) return;
    m_timer.Stop();
    DisarmPicture();
    ForgetClicks();
    if (!ok || !m_doneLogged) PlayLog(ok ? "script done" : "script failed");
    if (m_finished) m_finished(ok);
}

}  // namespace platform
