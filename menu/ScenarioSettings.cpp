/*
 * Implements the scenario settings card on top of the owner's state block. The constructor counts
 * the country rows, builds a card drawn in the owner's palette and paints it once. OnClick maps a
 * point to one of six option areas or a country row. Option areas change fields in place; title
 * and country areas go through the entry dialogs and are validated before anything is stored.
 * After each accepted change DrawSheet repaints the whole card and plays the change sound. OnReset
 * reloads the selected scenario and reapplies the defaults.
 */
#include "menu/ScenarioSettings.h"

#include <cstdio>
#include <cstring>

#include "battle/engine/Calendar.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/Utility.h"
#include "menu/ScenarioSelect.h"
#include "platform/core/Text.h"

namespace zrv {

namespace {

// The click areas in the order they are tested: left, top, right, bottom
// (right and bottom outside).
constexpr std::array<platform::Rect, 6> kOptionAreas{{
    {78, 12, 266, 33},    // name and turn count
    {91, 39, 283, 50},    // the same, on the dates
    {223, 78, 283, 98},   // battle-scene display
    {120, 55, 156, 75},   // weather
    {120, 78, 156, 98},   // day and night
    {223, 55, 259, 75},   // search level
}};

// Half-open test: left and top are inside, right and bottom are not, so x = 266 misses area 0
// (78..266).
bool Inside(const platform::Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

constexpr const char* kSearchTexts[] = {"初級", "上級", "？？", "中級"};
constexpr const char* kDisplayTexts[] = {"表示なし", "自軍のみ", "表示なし", "常に表示"};

}  // namespace

uint32_t NextTurnDate(uint32_t date)
{
    // One owner for the step of game time.
    return AddTwoHours(date);
}

// The start date is turn 1, so turns - 1 steps are taken; for example, turns = 3 gives two
// NextTurnDate steps, and turns of 1 or less returns start unchanged.
uint32_t ScenarioEndDate(uint32_t start, int turns)
{
    uint32_t d = start;
    for (int i = 1; i < turns; ++i) d = NextTurnDate(d);
    return d;
}

// Unnamed countries and those with controller 2 are ignored, and a country whose nSide is neither
// side constant counts for no side. The 6 or 7 returned is used by ClickCountry as an ErrorText
// index.
int CheckScenarioSides(std::span<const COUNTRYSTRUCT, kCountryCount> countries)
{
    bool side[2] = {false, false};
    for (const COUNTRYSTRUCT& c : countries) {
        if (c.szName[0] == '\0' || c.nControl == 2) continue;
        if (c.nSide == kSide0 || c.nSide == kSide1) side[c.nSide] = true;
    }
    if (!side[0]) return 6;
    if (!side[1]) return 7;
    return 0;
}

// Gaps count: names at slots 0, 1 and 4 give 5 rows, and RowShown later hides rows whose country
// lacks the present flag.
int CountCountrySlots(std::span<const COUNTRYSTRUCT, kCountryCount> countries)
{
    int rows = 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (countries[static_cast<size_t>(i)].szName[0] != '\0') rows = i + 1;
    return rows;
}

// The card's colours are the owner's palette; flags and sounds the menu view's.
class CScenarioSettingsDlg::CardView : public DialogView {
public:
    // Neither pointer is owned; colours is null when the owner has no palette. With no base view,
    // sounds are dropped and an empty flag set is returned.
    CardView(DialogView* base, const RgbQuad* colours) : m_base(base), m_colours(colours) {}
    void PlayDialogSound(int effect) override
    {
        if (m_base != nullptr) m_base->PlayDialogSound(effect);
    }
    const RgbQuad* ColorTable() const override { return m_colours; }
    FlagPictures FlagPictureSet() const override { return m_base != nullptr ? m_base->FlagPictureSet() : FlagPictures{}; }

private:
    DialogView* m_base;
    const RgbQuad* m_colours;
};

CScenarioSettingsDlg::CScenarioSettingsDlg(CScenarioSelectDlg& owner, ScenarioEntryDialogs& entries,
                                           DialogView* view)
    : m_owner(owner), m_entries(entries), m_pView(view)
{
    // Counted once here; AreaAt, DrawSheet and the Cut layout all read this value.
    m_nRows = CountCountrySlots(State().Country);
    const RgbQuad* colours = owner.Palette() != nullptr ? owner.Palette()->GetColorTable() : nullptr;
    m_cardView = std::make_unique<CardView>(view, colours);
    // The card draws through CardView, so its colours are the owner's palette while flags and
    // sounds come from the menu view.
    m_card = std::make_unique<DialogCard>(m_cardView.get(), kCardW, kCardH);
    // The background picture is optional; when it is missing, DrawSheet fills the strips with the
    // button face instead of copying them.
    m_background = m_card->LoadPicture("ConfigS2.PXS");
    if (m_background) m_background->MapZeroToButtonFace();
    // The first paint uses effect 0, so no sound is played.
    DrawSheet(0);
}

CScenarioSettingsDlg::~CScenarioSettingsDlg() = default;

GAMEDATASTRUCT& CScenarioSettingsDlg::State()
{
    return m_owner.State();
}

const GAMEDATASTRUCT& CScenarioSettingsDlg::State() const
{
    return m_owner.State();
}

bool CScenarioSettingsDlg::ReadOnly() const
{
    // While the owner is in its send form, OnClick and OnReset refuse every change.
    return m_owner.SendForm();
}

bool CScenarioSettingsDlg::RowShown(int row) const
{
    // Needs both an index below the counted rows and the country's present flag.
    return row >= 0 && row < m_nRows && (State().Country[row].dwFlag & kCountryPresent) != 0;
}

// The six fixed areas are tested first, then one 324 x 25 strip per row with a 2-pixel gap. For
// example, y = 150 misses row 0 (118..143) and hits row 1 (145..170), returning area 7.
int CScenarioSettingsDlg::AreaAt(int x, int y) const
{
    const int areas = m_nRows + 6;
    for (int a = 0; a < areas; ++a) {
        const platform::Rect r = a < 6 ? kOptionAreas[static_cast<size_t>(a)]
                                       : platform::Rect{8, 118 + 27 * (a - 6), 332, 143 + 27 * (a - 6)};
        if (Inside(r, x, y)) return a;
    }
    return -1;
}

// Title and country handlers draw and report for themselves. Only the four option areas fall
// through to the shared redraw with the change sound.
bool CScenarioSettingsDlg::OnClick(int x, int y)
{
    if (ReadOnly()) return false;
    GAMEDATASTRUCT& g = State();
    switch (const int area = AreaAt(x, y)) {
        case -1:
            return false;
        case 0:
        case 1:
            return ClickTitle();
        case 2: {
            // The field is shifted out, cycled by NextSceneDisplay (0 -> 1 -> 3 -> 0) and written
            // back under the mask, leaving the other bits of the word intact.
            const int v = NextSceneDisplay(static_cast<int>((g.dwReserved18 & kSceneDisplayMask) >> kSceneDisplayShift));
            g.dwReserved18 = (g.dwReserved18 & ~kSceneDisplayMask) | (static_cast<uint32_t>(v) << kSceneDisplayShift);
            break;
        }
        case 3:
            g.dwStateFlag ^= kStateWeather;
            break;
        case 4:
            g.dwStateFlag ^= kStateDayNight;
            break;
        case 5: {
            const int v = NextSearchLevel(static_cast<int>((g.dwGameOption & kOptSearchLevelMask) >> kSearchLevelShift));
            g.dwGameOption = (g.dwGameOption & ~kOptSearchLevelMask) | (static_cast<uint32_t>(v) << kSearchLevelShift);
            break;
        }
        default:
            // Rows are tested in AreaAt even when hidden, so ClickCountry must reject absent
            // countries itself.
            return ClickCountry(area - 6);
    }
    DrawSheet(kEffectChange);
    return true;
}

bool CScenarioSettingsDlg::ClickTitle()
{
    SCNRHEADSTRUCT& head = State().Head;
    CTitleTurnDlg dlg;
    dlg.m_strTitle = platform::CutSjisText(platform::FieldText(head.szName), 28);
    dlg.m_nTurns = LastTurn(head.dwTurnLimit);
    // A cancelled dialog leaves the state untouched.
    if (m_entries.TitleTurn(dlg) != kAnswerOk) return false;
    if (dlg.m_strTitle.empty()) {
        Dialogs().MessageBox(ErrorText(8), kBoxOk | kBoxIconExclamation);
        return false;
    }
    platform::CopyField(head.szName, dlg.m_strTitle);
    // Only the low 16 bits take the turn count and the high half is kept; for example, a turn
    // count of 70000 would be stored as 4464.
    head.dwTurnLimit = (head.dwTurnLimit & 0xFFFF0000u) | (static_cast<uint32_t>(dlg.m_nTurns) & 0xFFFFu);
    DrawSheet(kEffectChange);
    return true;
}

bool CScenarioSettingsDlg::ClickCountry(int i)
{
    if (i < 0 || i >= kCountryCount) return false;
    COUNTRYSTRUCT& c = State().Country[i];
    // Countries without the present flag cannot be edited even though their area exists.
    if ((c.dwFlag & kCountryPresent) == 0) return false;
    CItemChangeDlg dlg;
    dlg.m_strName = platform::CutSjisText(platform::FieldText(c.szName), 20);
    dlg.m_nFund = c.nFund;
    dlg.m_nUnitMax = c.nUnitMax;
    dlg.m_nControl = c.nControl;
    // Whether a human may control this country comes from bit i of the owner's selectable mask.
    dlg.m_bHumanAllowed = (m_owner.SelectableMask() >> i) & 1u;
    if (m_entries.ItemChange(dlg) != kAnswerOk) return false;
    if (dlg.m_strName.empty()) {
        Dialogs().MessageBox(ErrorText(9), kBoxOk | kBoxIconExclamation);
        return false;
    }
    // The controller is stored first so that the side check sees the new value, and it is restored
    // on failure. Name, fund and unit maximum are written only after the check passes, so a
    // rejected edit changes nothing.
    const int old = c.nControl;
    c.nControl = dlg.m_nControl;
    if (const int r = CheckScenarioSides(State().Country); r != 0) {
        Dialogs().MessageBox(ErrorText(r), kBoxOk | kBoxIconExclamation);
        c.nControl = old;
        return false;
    }
    platform::CopyField(c.szName, dlg.m_strName);
    c.nFund = dlg.m_nFund;
    c.nUnitMax = dlg.m_nUnitMax;
    DrawSheet(kEffectChange);
    return true;
}

bool CScenarioSettingsDlg::OnReset()
{
    // Nothing selected (a double click on an empty list): no file to read.
    if (ReadOnly() || m_owner.SelectedEntry() == nullptr) return false;
    // A nonzero result is an ErrorText index.
    const int r = m_owner.ReloadScenario();
    if (r != 0) {
        Dialogs().MessageBox(ErrorText(r), kBoxOk | kBoxIconStop);
        return false;
    }
    GAMEDATASTRUCT& g = State();
    ApplyScenarioDefaults(g);
    // After the defaults, every scene-display bit is set.
    g.dwReserved18 |= kSceneDisplayMask;
    DrawSheet(0);
    return true;
}

std::string CScenarioSettingsDlg::SearchLevelText() const
{
    // The four-entry text tables are indexed directly by the extracted field value.
    return kSearchTexts[(State().dwGameOption & kOptSearchLevelMask) >> kSearchLevelShift];
}

std::string CScenarioSettingsDlg::SceneDisplayText() const
{
    return kDisplayTexts[(State().dwReserved18 & kSceneDisplayMask) >> kSceneDisplayShift];
}

void CScenarioSettingsDlg::DrawSheet(int effect)
{
    // An invalid card skips all drawing, but the sound at the end is still played.
    if (m_card->IsValid()) {
        const GAMEDATASTRUCT& g = State();
        const platform::Rect h = kHeaderRect;
        // Without the background the strips are cleared to the button face.
        const uint8_t face = PreviewBackground(m_owner.Palette());
        if (m_background)
            m_card->Copy(m_background.get(), 0, 0, h.Width(), h.Height(), h.left, h.top);
        else
            m_card->Fill(h.left, h.top, h.Width(), h.Height(), face);
        const std::string name = platform::CutSjisText(platform::FieldText(g.Head.szName), 28);
        // Roughly centres the name: 3 pixels are added per byte short of 28, so a 20-byte name
        // starts at x = 88 + 24 = 112.
        m_card->Text(88 + 3 * (28 - static_cast<int>(name.size())), 16, name, 0);
        const uint32_t start = g.Head.dwStartDate, end = ScenarioEndDate(start, LastTurn(g.Head.dwTurnLimit));
        char dates[96];
        std::snprintf(dates, sizeof dates, "%2d.%2d.%2d %2d:00 ～ %2d.%2d.%2d %2d:00", DateYear(start),
                      DateMonth(start), DateDay(start), DateHour(start), DateYear(end), DateMonth(end), DateDay(end),
                      DateHour(end));
        m_card->Text(91, 39, dates, 0);
        m_card->Text(124, 59, (g.dwStateFlag & kStateWeather) ? "あり" : "なし", 0);
        m_card->Text(124, 82, (g.dwStateFlag & kStateDayNight) ? "あり" : "なし", 0);
        m_card->Text(227, 59, SearchLevelText(), 0);
        m_card->Text(227, 82, SceneDisplayText(), 0);
        for (int i = 0; i < m_nRows; ++i) {
            if (!RowShown(i)) continue;
            const COUNTRYSTRUCT& c = g.Country[i];
            // The same 27-pixel row pitch as the click strips in AreaAt and RowRect.
            const int y = 118 + 27 * i;
            const bool selectable = ((m_owner.SelectableMask() >> i) & 1u) != 0;
            if (m_background)
                m_card->Copy(m_background.get(), 0, selectable ? 93 : 118, 324, 25, 8, y);
            else
                m_card->Fill(8, y, 324, 25, face);
            // Countries with controller 2 get no flag mark, funds or unit maximum, only their name
            // and controller text.
            if (c.nControl != 2) m_cardView->DrawFlagMark(m_card->Picture(), i, 12, y + 5, c.nCountryId, true);
            // The text colour index is 8 for controller 0, 7 for controller 1 and 0 otherwise.
            m_card->Text(34, y + 7, platform::FieldText(c.szName), c.nControl == 0 ? 8 : c.nControl == 1 ? 7 : 0);
            if (c.nControl != 2) {
                std::string funds;
                FormatAmount(funds, c.nFund, false, true);
                m_card->Text(178, y + 7, funds, 0);
                char maximum[16];
                std::snprintf(maximum, sizeof maximum, "%2d", c.nUnitMax);
                m_card->Text(259, y + 7, maximum, 0);
            }
            m_card->Text(298, y + 7, TableText(Lib().MsgCtrlUser, c.nControl), 0);
        }
    }
    // The sound is played only for a nonzero effect and a non-null view.
    if (effect != 0 && m_pView != nullptr) m_pView->PlayDialogSound(effect);
}

}  // namespace zrv
