/*
 * Implements the menu view. At the first update it drops any earlier pictures and loads them
 * again, reads the stored ViewFlags, builds the off-screen buffer with the title palette, opens
 * sound and the scene link, then reads the hand-over code from the block and lets
 * DispatchReturnCode choose the screen. The title is drawn into the off-screen buffer and shown
 * shifted by DisplayOffset; pointer handlers map client points back to title coordinates and
 * redraw only buttons whose highlight changed. m_nScreenState is shared by drawing, scrolling,
 * pointer handling and the command table, and each change of it resets the scroll range.
 */
#include "menu/MenuView.h"

#include <algorithm>
#include <cstdio>

#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/DrawHelpers.h"
#include "foundation/HandOver.h"
#include "menu/MenuStartup.h"
#include "menu/MenuCommandIds.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/core/SharedBlock.h"
#include "menu/WorldMapPainter.h"

namespace zrv {

namespace {

constexpr int kTitleWidth = 640;
constexpr int kTitleHeight = 480;
constexpr int kTitleLogoX = 107;
constexpr int kTitleLogoY = 21;

// Turns a width and height into an exclusive right and bottom: Box(30, 216, 193, 18) gives {30,
// 216, 223, 234}, the same rectangle as the first button's hit area.
constexpr platform::Rect Box(int x, int y, int w, int h)
{
    return {x, y, x + w, y + h};
}

// Our own wording: the scenes of single units need this block.
constexpr const char* kNoSceneBlock = "戦闘場面用の共有メモリを作れません。\n戦闘場面は表示されません。";

}  // namespace

// The five title buttons: where each is drawn, where its highlighted image
// lies below the visible screen of the background, where it is hit, and what
// a click does. The second one is drawn with the title but never reacts.
const std::array<CZRKMenuView::TitleButton, CZRKMenuView::kTitleButtonCount> CZRKMenuView::kTitleButtons = {{
    {Box(30, 216, 193, 18), 0, 480, {30, 216, 223, 234}, kCmdNewCampaign},
    {Box(415, 216, 195, 18), 210, 480, {-1, 0, 0, 0}, kCmdMenuNewScenario},
    {Box(30, 266, 148, 18), 0, 500, {30, 266, 178, 284}, kCmdResume},
    {Box(336, 266, 274, 18), 210, 500, {336, 266, 610, 284}, kCmdWeaponGuide},
    {Box(234, 314, 174, 18), 0, 520, {234, 314, 408, 332}, 0},
}};

// m_dwViewFlags and m_dwSceneFlags are declared before m_sound, so both are initialised by the
// time m_sound is built from them.
CZRKMenuView::CZRKMenuView(platform::SettingsStore* settings)
    : COSBView(ProgramVariant::Menu), m_pSettings(settings), m_sound(m_dwViewFlags, m_dwSceneFlags, ViewSound::Kind::Menu)
{
}

CZRKMenuView::~CZRKMenuView()
{
    SaveViewFlags();
}

void CZRKMenuView::SaveViewFlags()
{
    // m_bSaved makes the write happen at most once, so an explicit save at a normal exit and the
    // destructor do not both write; flags changed after the first save are not stored.
    if (m_bSaved || m_pSettings == nullptr) return;
    m_bSaved = true;
    m_pSettings->WriteInt(kMenuProfileSection, "ViewFlags", static_cast<long>(ViewFlagsToStore(m_dwViewFlags)));
    m_pSettings->Flush();
}

std::string CZRKMenuView::ProgramFile(const char* name) const
{
    return platform::ProgramFolder() + name;
}

std::unique_ptr<CDib> CZRKMenuView::LoadPicture(const char* name) const
{
    // Without a palette a null colour table is passed to the loader.
    const RgbQuad* table = GetPalette() != nullptr ? GetPalette()->GetColorTable() : nullptr;
    auto dib = std::make_unique<CDib>();
    if (!dib->CreateFromPXS(table, ProgramFile(name))) dib.reset();
    return dib;
}

void CZRKMenuView::DrawUnitPicture(CDib* picture, int armsType, int side, int x, int y)
{
    zrv::DrawUnitPicture(picture, UnitPictures{m_pUnitDib.get(), nullptr}, armsType, side, x, y, -1);
}

void CZRKMenuView::DrawFlag(CDib* picture, int x, int y, int flag)
{
    WorldMapPainter::DrawFlag(m_pFlagsDib.get(), picture, x, y, flag);
}

// Example: with shown {A, null, B}, unit B reaches i = 1 (free becomes 1) and then matches at i =
// 2, giving -4; unit C gives 1. A null unit never matches, so it gets the first free popup.
int PopupForUnit(std::span<const void* const> shown, const void* unit)
{
    int free = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == unit && unit != nullptr) return -(static_cast<int>(i) + 2);
        if (shown[i] == nullptr && free < 0) free = static_cast<int>(i);
    }
    return free;
}

void CZRKMenuView::LoadPictures()
{
    const RgbQuad* table = GetPalette() != nullptr ? GetPalette()->GetColorTable() : nullptr;
    // A picture that cannot be loaded leaves its member empty.
    auto load = [&](std::unique_ptr<CDib>& dib, const char* name) {
        dib = std::make_unique<CDib>();
        if (!dib->CreateFromPXS(table, ProgramFile(name))) dib.reset();
    };
    load(m_pLogoDib, "TIRNLOGO.PXS");
    load(m_pTitleDib, "TitleTR2.PXS");
    load(m_pTitleLogoDib, "TitleLo2.PXS");
    load(m_pCreditDib, "Credit2.PXS");
    load(m_pMapDib, "Euromap2.PXS");
    // The work picture is made the world map's size, so it stays empty whenever the map could not
    // be loaded or it could not be created.
    m_pWorkDib.reset();
    if (m_pMapDib) {
        m_pWorkDib = std::make_unique<CDib>();
        if (!m_pWorkDib->Create(m_pMapDib->GetWidth(), m_pMapDib->GetHeight(), table)) m_pWorkDib.reset();
    }
    load(m_pFlagSheetDib, "Eurofla2.PXS");
    load(m_pFlagsDib, "flags.pxs");
    load(m_pUnitDib, "unit2.pxs");
    load(m_pSpecDib, "spec2.pxs");
    load(m_pWeaponDib, "weapon.pxs");
}

void CZRKMenuView::OnInitialUpdate()
{
    // Whatever an earlier first update left goes first.
    for (auto* p : {&m_pLogoDib, &m_pTitleDib, &m_pTitleLogoDib, &m_pCreditDib, &m_pMapDib, &m_pWorkDib,
                    &m_pFlagSheetDib, &m_pFlagsDib, &m_pUnitDib, &m_pSpecDib, &m_pWeaponDib})
        p->reset();

    // A missing stored value keeps the default word.
    uint32_t flags = kViewFlagsDefault;
    if (m_pSettings != nullptr) {
        if (auto v = m_pSettings->ReadInt(kMenuProfileSection, "ViewFlags")) flags = static_cast<uint32_t>(*v);
    }
    // Effects are always on at the start; music only after a battle asked for it.
    m_dwViewFlags = (flags | kDispSoundEffects) & ~kDispMusic;

    // The buffer and its palette come from the title palette file before the pictures are mapped
    // to that palette's colours.
    CreateOSB(ProgramFile("Title2.PLB"));
    LoadPictures();

    SetScrollPosition(0, 0);
    ResetScrollRange();
    m_sound.InitDirectSound(false);
    m_sound.OpenCDAudio(false);

    // A failed scene block is only reported; the view goes on without battle scenes.
    if (!m_sceneLink.Create())
        Dialogs().MessageBox(m_sceneLink.BoxText(kNoSceneBlock), kBoxOk | kBoxIconExclamation);
    MakeTitleDialog();

    // Without a block the code stays GMC_FIRSTSTART, so the logos or the title are shown.
    uint32_t code = GMC_FIRSTSTART;
    if (m_pBlock != nullptr) m_pBlock->ReadU32(0, code);
    DispatchReturnCode(code);
}

void CZRKMenuView::DispatchReturnCode(uint32_t code)
{
    // Track 1 goes with the title, track 2 with the campaign's world map.
    int track = 1;
    switch (code) {
        case GMC_FIRSTSTART:
            // When the logos cannot start, the title is drawn at once.
            if (m_pScenes->StartLogos()) {
                SetScreenState(kLogos);
            } else {
                DrawTitle();
            }
            break;
        case GMC_RETURNTOTITLE: {
            // The block's option word replaces the whole flag word, music bit included; without a
            // block the current flags stay.
            uint32_t option = m_dwViewFlags;
            if (m_pBlock != nullptr) m_pBlock->ReadU32(offsetof(GAMEMENUSTRUCT, dwViewOption), option);
            m_dwViewFlags = option;
            DrawTitle();
            break;
        }
        case GMC_CAMPAIGNNEXT: {
            // Starting from the current flags keeps them when there is no block; outcome and
            // finished then stay 0.
            CampaignHandBack back{m_dwViewFlags};
            if (m_pBlock != nullptr) back = ReadCampaignHandBack(*m_pBlock, back);
            m_dwViewFlags = back.option;
            // Both index tables further on: a value outside them names no
            // outcome and no scenario, and the scenes then show nothing for it.
            const int32_t o = back.outcome, f = back.finished;
            // Example: outcome 3 becomes -1; a finished scenario equal to g_nMaxScnr also becomes
            // -1.
            m_nOutcome = o >= 0 && o <= 2 ? o : -1;
            m_nFinishedScenario = f >= 0 && f < Lib().g_nMaxScnr ? f : -1;
            SetScreenState(kWorldMap);
            m_pScenes->ShowWorldMap(m_nFinishedScenario);
            // Per the sink's contract, 1 asks for the result scene at the next idle pass.
            if (m_setDeferredAction) m_setDeferredAction(1);
            track = 2;
            break;
        }
        default:
            // 0, and 2-5 (a menu started by hand before the battle took its
            // command): the title, so no click lands on unseen buttons.
            DrawTitle();
            break;
    }
    // OnInitialUpdate cleared the music bit, so music plays here only when the option word read
    // from the block set it again.
    if (code != GMC_FIRSTSTART && (m_dwViewFlags & kDispMusic) != 0) m_sound.PlayCDTrack(track, false);
}

uint32_t CZRKMenuView::StartFlag() const
{
    uint32_t flag = 0;
    // Stays 0 when there is no block.
    if (m_pBlock != nullptr) m_pBlock->ReadU32(offsetof(GAMEMENUSTRUCT, dwStartFlag), flag);
    return flag;
}

void CZRKMenuView::SetScreenState(int state)
{
    m_nScreenState = state;
    ResetScrollRange();
}

void CZRKMenuView::ResetScrollRange()
{
    if (m_nScreenState == kWorldMap && m_pMapDib) {
        SetHexScrollSizes(m_pMapDib->GetWidth() - 1, m_pMapDib->GetHeight() - 1);
    } else {
        SetHexScrollSizes(0, 0);
        SetScrollPosition(0, 0);
    }
    if (m_scrollRangeChanged) m_scrollRangeChanged();
}

PointI CZRKMenuView::DisplayOffset() const
{
    // A larger client shows the picture centred; a smaller one from its top-left.
    const SizeI client = GetClientSize();
    // Example: an 800 x 600 client gives (80, 60); a 600 x 400 client gives (-20, -40) before
    // clamping, so (0, 0).
    return {std::max(0, (client.cx - kTitleWidth) / 2), std::max(0, (client.cy - kTitleHeight) / 2)};
}

void CZRKMenuView::DrawTitle()
{
    // The state and scroll range change even when there is no buffer to draw into; clearing the
    // highlight makes the next hover redraw its button.
    m_nScreenState = kTitle;
    ResetScrollRange();
    m_nHighlight = -1;
    CDib* buffer = GetDib();
    if (buffer == nullptr) return;
    // The background is copied first so that the logo is drawn over it.
    if (m_pTitleDib) m_pTitleDib->CopyRect(buffer, 0, 0, kTitleWidth, kTitleHeight, 0, 0, -1);
    if (m_pTitleLogoDib)
        m_pTitleLogoDib->CopyRect(buffer, kTitleLogoX, kTitleLogoY, m_pTitleLogoDib->GetWidth(),
                                  m_pTitleLogoDib->GetHeight(), 0, 0, 0);
    ShowTitleRect({0, 0, kTitleWidth, kTitleHeight});
}

void CZRKMenuView::ShowTitleRect(const platform::Rect& r)
{
    // r is in title coordinates; shown is the same rectangle in the client area.
    const PointI off = DisplayOffset();
    const platform::Rect shown{r.left + off.x, r.top + off.y, r.right + off.x, r.bottom + off.y};
    // The centring offset moves the window rectangle, not the buffer's.
    if (off.x == 0 && off.y == 0) {
        BlitOSB(&shown);
    } else {
        BlitOSB(nullptr);
    }
}

void CZRKMenuView::BackToTitle()
{
    // The buffer is cleared to colour 0 and shown before the title is redrawn into it.
    SetScreenState(kTitle);
    if (CDib* buffer = GetDib()) {
        buffer->ClearBits(0);
        BlitOSB(nullptr);
    }
    m_pChildDialogs->CloseCityPopup();
    DrawTitle();
    // Puts back the title palette's colours 10-245 over whatever the scene left.
    LoadAndApplyPalette("Title2.PLB");
    m_sound.PlayCDTrack(1, false);
}

bool CZRKMenuView::LoadAndApplyPalette(const char* name)
{
    RgbQuad colors[256] = {};
    if (GetPalette() == nullptr || !CDibPal::OpenPaletteFile(ProgramFile(name), colors)) return false;
    // 236 entries from index 10 cover colours 10-245; entries 0-9 and 246-255 keep their current
    // values.
    GetPalette()->SetColors(10, 236, colors + 10);
    GetPalette()->ApplyColorTable(GetDib());
    return true;
}

int CZRKMenuView::TitleButtonAt(int x, int y)
{
    for (int i = 0; i < kTitleButtonCount; ++i) {
        const platform::Rect& hit = kTitleButtons[i].hit;
        // A negative left marks a button that is never hit, which is how the second button stays
        // inert.
        if (hit.left < 0) continue;
        // Right and bottom are exclusive: x = 223 misses the first button.
        if (x >= hit.left && x < hit.right && y >= hit.top && y < hit.bottom) return i;
    }
    return -1;
}

void CZRKMenuView::DrawButton(int index, bool highlighted)
{
    CDib* buffer = GetDib();
    if (buffer == nullptr || !m_pTitleDib || index < 0 || index >= kTitleButtonCount) return;
    const TitleButton& b = kTitleButtons[index];
    // Highlighted, the image comes from rows below the visible 480 (the third button from (0,
    // 500)); otherwise the background's own rectangle is copied back, which removes the highlight.
    const int sx = highlighted ? b.sourceX : b.draw.left;
    const int sy = highlighted ? b.sourceY : b.draw.top;
    m_pTitleDib->CopyRect(buffer, b.draw.left, b.draw.top, b.draw.Width(), b.draw.Height(), sx, sy, -1);
}

void CZRKMenuView::PlayEffect(int effect)
{
    // The hook is told even when no sound device can play the effect.
    if (m_effectHook) m_effectHook(effect);
    m_sound.PlaySE(effect, -1, 0);
}

void CZRKMenuView::OnMouseMove(int x, int y)
{
    if (m_nScreenState == kWorldMap || m_nScreenState == kScenePicture) m_pScenes->OnMapPointer(x, y);
    if (m_nScreenState == kTitle) HoverTitle(x, y);
}

void CZRKMenuView::HoverTitle(int x, int y)
{
    const PointI off = DisplayOffset();
    // Client point to title point, undoing the centring offset.
    const int button = TitleButtonAt(x - off.x, y - off.y);
    // Unchanged highlight does nothing, so the hover effect plays only on entering a new button.
    if (button == m_nHighlight) return;
    const int old = m_nHighlight;
    m_nHighlight = button;
    // Both buttons are drawn into the buffer before either is shown on screen.
    if (old >= 0) DrawButton(old, false);
    if (button >= 0) {
        DrawButton(button, true);
        PlayEffect(kEffectHover);
    }
    if (old >= 0) ShowTitleRect(kTitleButtons[old].draw);
    if (button >= 0) ShowTitleRect(kTitleButtons[button].draw);
}

void CZRKMenuView::OnLButtonDown(int x, int y)
{
    // Clicks are ignored while a launched battle program runs.
    if (m_bLaunched) return;
    switch (m_nScreenState) {
        case kTitle:
            // The window system reports no move for a pointer that came to
            // rest before the title stood (while the logos played, or when
            // the window appeared under it), nor for one that came back in
            // with no motion inside: the button under the click is taken as
            // hovered first, so one click always acts on the button it hits.
            HoverTitle(x, y);
            if (m_nHighlight < 0) return;
            PlayEffect(kEffectClick);
            ShowTitleRect(kTitleButtons[m_nHighlight].draw);
            // Command 0 is the fifth button; the state becomes the credits only if they actually
            // started.
            if (kTitleButtons[m_nHighlight].command == 0) {
                if (m_pScenes->StartCredits()) SetScreenState(kCredits);
            } else if (m_postCommand) {
                // Without a poster the click sounds but does nothing.
                m_postCommand(kTitleButtons[m_nHighlight].command);
            }
            break;
        case kLogos:
            break;
        case kCredits:
            m_pScenes->EndCredits();
            break;
        default:
            m_pScenes->OnSceneClick();
            break;
    }
}

void CZRKMenuView::OnMButtonDown()
{
    // Scroll lock is 0 only while RunResultScene or StartBriefing runs its scene.
    if (m_bScrollLock == 0) Dialogs().MessageBox(Lib().MsgDisableWheel, kBoxOk);
}

void CZRKMenuView::OnTimer(int id)
{
    m_pScenes->OnTimer(id);
}

void CZRKMenuView::OnMCINotify(uint32_t device)
{
    // Device 0 is never taken as the movie device, so an unset movie device matches nothing.
    if (device == m_sound.CDDevice())
        m_sound.OnMCINotify(device);
    else if (device != 0 && device == m_nMovieDevice && m_pMovies)
        m_pMovies->OnMovieNotify(device);
}

// The view's own commands. The items for the movie size, the window colour
// and the network functions are not on the menu bar and no key carries them;
// their rows stay so that the commands behave as they always did.
std::span<const CommandRow<CZRKMenuView>> CZRKMenuView::CommandTable()
{
    using V = CZRKMenuView;
    using Row = CommandRow<V>;
    // Each row gives a command id, an enable test, a check test, an action and the argument passed
    // to all three.
    static constexpr auto title = [](V& v, uint32_t) { return v.m_nScreenState == kTitle; };
    static constexpr auto flag = [](V& v, uint32_t bit) { return (v.m_dwViewFlags & bit) != 0; };
    // Without a sound device the item is grey and the effects are off.
    static constexpr auto soundReady = [](V& v, uint32_t bit) {
        if (v.m_sound.SoundReady()) return true;
        // Clearing the bit here is how a missing sound device turns the effects off.
        v.m_dwViewFlags &= ~bit;
        return false;
    };
    static constexpr auto toggle = [](V& v, uint32_t bit) { v.m_dwViewFlags ^= bit; };
    static constexpr auto never = [](V&, uint32_t) { return false; };
    static constexpr auto noMovie = [](V& v, uint32_t) { return v.m_bNoMovie != 0; };
    // The small and large rows share this test with arguments 1 and 0, so exactly one of the pair
    // is checked.
    static constexpr auto movieSmall = [](V& v, uint32_t small) {
        return ((v.m_dwViewFlags & kDispMovieStandardSize) != 0) == (small != 0);
    };
    static constexpr auto setMovieSmall = [](V& v, uint32_t small) {
        v.m_dwViewFlags =
            small != 0 ? v.m_dwViewFlags | kDispMovieStandardSize : v.m_dwViewFlags & ~kDispMovieStandardSize;
    };
    // Example: with colour number 3 in the field, only the row with argument 3 is checked.
    static constexpr auto color = [](V& v, uint32_t number) {
        return ((v.m_dwViewFlags & kDispWindowColourMask) >> kDispWindowColourShift) == number;
    };
    static constexpr auto setColor = [](V& v, uint32_t number) {
        // The field is cleared before the new number is put in, so an earlier colour leaves no
        // bits behind.
        v.m_dwViewFlags = (v.m_dwViewFlags & ~kDispWindowColourMask) | (number << kDispWindowColourShift);
    };
    static constexpr Row rows[] = {
        {kCmdMenuSoundEffects, soundReady, flag, toggle, kDispSoundEffects},
        // The music item only shows whether the battle asked for music.
        {kCmdMenuMusic, never, flag, nullptr, kDispMusic},
        {kCmdNoMovie, nullptr, noMovie, [](V& v, uint32_t) { v.m_bNoMovie = !v.m_bNoMovie; }, 0},
        {kCmdMenuMovieSmall, nullptr, movieSmall, setMovieSmall, 1},
        {kCmdMenuMovieLarge, nullptr, movieSmall, setMovieSmall, 0},
        {kCmdColorFirst, nullptr, color, setColor, 0},
        {kCmdColorFirst + 1, nullptr, color, setColor, 1},
        {kCmdColorFirst + 2, nullptr, color, setColor, 2},
        {kCmdColorFirst + 3, nullptr, color, setColor, 3},
        {kCmdColorLast, nullptr, color, setColor, 4},
        {kCmdReceive, title, nullptr, nullptr, 0},
        {kCmdSend, title, nullptr, nullptr, 0},
        {kCmdNetwork, title, nullptr, nullptr, 0},
        {kCmdNetworkAllowed, nullptr, [](V& v, uint32_t) { return v.m_bNetworkAllowed != 0; }, nullptr, 0},
    };
    // Keeps the five colour rows in step with the command range.
    static_assert(kCmdColorLast == kCmdColorFirst + 4);
    return rows;
}

bool CZRKMenuView::QueryCommand(int id, CommandState& state)
{
    return QueryCommandRow(CommandTable(), *this, id, state);
}

bool CZRKMenuView::RunCommand(int id)
{
    return RunCommandRow(CommandTable(), *this, id);
}

void CZRKMenuView::ReleaseSound()
{
    // Effects are freed before the device that holds them is released.
    m_sound.FreeAllSoundEffects();
    m_sound.ReleaseDirectSound();
    m_sound.CloseCDAudio();
}

void CZRKMenuView::RestoreSound()
{
    // Only the device and the CD are taken again; effects freed by ReleaseSound are not reloaded
    // here.
    m_sound.InitDirectSound(false);
    m_sound.OpenCDAudio(false);
}

void CZRKMenuView::BattleNotStarted()
{
    // Leaving a world map or scene returns to the title, which redraws it and restores its palette
    // and track.
    SetLaunched(false);
    RestoreSound();
    if (ScreenState() != kTitle) BackToTitle();
}

int CZRKMenuView::RunResultScene()
{
    // The lock is set back to 1 afterwards, not to the value it held before.
    m_bScrollLock = 0;
    const int r = m_pScenes->RunResultScene();
    m_bScrollLock = 1;
    return r;
}

int CZRKMenuView::StartBriefing(int kind)
{
    m_bScrollLock = 0;
    const int r = m_pScenes->StartBriefing(kind);
    m_bScrollLock = 1;
    return r;
}

void CZRKMenuView::StartEnding(const CAMPAIGNSTRUCT& record)
{
    m_pScenes->StartEnding(record);
}

void CZRKMenuView::ShowWorldSituation()
{
    // The hook is told before the dialog opens.
    if (m_stepHook) m_stepHook("world situation");
    // Without it nothing would lead on from the world map.
    if (!m_pChildDialogs->ShowWorldSituation()) BackToTitle();
}

void CZRKMenuView::OpenEncyclopedia(std::span<uint32_t> entries)
{
    m_pChildDialogs->WeaponEncyclopedia(entries);
}

}  // namespace zrv
