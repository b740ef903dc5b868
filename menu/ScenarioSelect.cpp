/*
 * Builds the table of playable scenarios and models the selection dialog over it. FindFiles lists
 * the scenario files, and BuildScenarioList turns each readable one into an SCNRLISTSTRUCT entry
 * with its player count taken from its map rectangle. The dialog sorts the entries through an
 * index list without moving them. Select reads the chosen scenario and map into scratch copies,
 * commits them only when both succeed, applies the defaults and works out which countries may be
 * human. The free DrawMapPreview turns the committed cells into a 128 x 128 picture of two-by-two
 * pixel hexes, which the member copies into the preview bitmap.
 */
#include "menu/ScenarioSelect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "battle/dialogs/ReportListRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/GameFiles.h"
#include "foundation/GfxSettings.h"
#include "foundation/Utility.h"
#include "menu/MenuDoc.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace zrv {

namespace {

unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// '*' and '?' against a CP932 name; '?' takes one character, either width.
bool MatchesPattern(std::string_view pattern, std::string_view name)
{
    // '*' tries every suffix of name, the empty one included; for '*.SC2' against 'A.sc2' the
    // suffix '.sc2' matches once case is folded.
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        for (size_t i = 0; i <= name.size(); ++i)
            if (MatchesPattern(pattern.substr(1), name.substr(i))) return true;
        return false;
    }
    if (name.empty()) return false;
    // A lead byte with another byte after it makes a two-byte character; a lone lead byte at the
    // end counts as one.
    const size_t step = platform::IsSjisLead(static_cast<unsigned char>(name.front())) && name.size() > 1 ? 2 : 1;
    if (pattern.front() == '?') return MatchesPattern(pattern.substr(1), name.substr(step));
    const size_t pstep =
        platform::IsSjisLead(static_cast<unsigned char>(pattern.front())) && pattern.size() > 1 ? 2 : 1;
    // A one-byte pattern character never matches a two-byte name character, or the reverse;
    // two-byte characters compare exactly, without folding.
    if (pstep != step) return false;
    if (step == 2) {
        if (pattern.substr(0, 2) != name.substr(0, 2)) return false;
    } else if (FoldAscii(static_cast<unsigned char>(pattern.front())) !=
               FoldAscii(static_cast<unsigned char>(name.front()))) {
        return false;
    }
    return MatchesPattern(pattern.substr(step), name.substr(step));
}

// year << 24 | month << 16 | day << 8 | hour: dates in the order of time.
int64_t DateKey(uint32_t d)
{
    // Example: year 5, month 3, day 7, hour 12 give 0x503070C. The year sits highest, so keys
    // order by year, then month, day and hour, whereas the stored word has the hour highest.
    return static_cast<int64_t>(DateYear(d)) << 24 | DateMonth(d) << 16 | DateDay(d) << 8 | DateHour(d);
}

bool InsideRect(HEXINDEX hex, const MapRect& r)
{
    if (!IsMapHex(hex)) return false;
    const int column = HexColumn(hex), row = HexRow(hex);
    return column >= r.left && column <= r.right && row >= r.top && row <= r.bottom;
}

}  // namespace

int FindFiles(std::string_view pattern, std::vector<std::string>& names, int most)
{
    names.clear();
    // The last '\' that is not the second byte of a double-byte character.
    size_t cut = std::string_view::npos;
    // A lead byte skips the byte after it, so a trail byte equal to '\' is not taken for a
    // separator; only '\' splits the pattern, and '/' stays in it.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (platform::IsSjisLead(static_cast<unsigned char>(pattern[i]))) {
            ++i;
            continue;
        }
        if (pattern[i] == '\\') cut = i;
    }
    // The folder keeps its trailing backslash; with no backslash, the empty folder is listed.
    const std::string folder(cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1));
    const std::string_view wanted = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    for (std::string& name : platform::ListFolderFiles(folder)) {
        // The cap is checked before each name, so most = 0 yields none and a negative most yields
        // every match.
        if (most >= 0 && static_cast<int>(names.size()) >= most) break;
        if (MatchesPattern(wanted, name)) names.push_back(std::move(name));
    }
    return static_cast<int>(names.size());
}

std::string MapFileNameOf(std::string_view scenarioFile)
{
    std::string name(scenarioFile);
    StripDirectory(name);
    ReplaceFileExtension(name, ".MB2");
    return name;
}

bool CountryTakesPart(const COUNTRYSTRUCT& country, const MapRect& rect)
{
    return (country.dwFlag & kCountryPresent) != 0 && (country.nSide == kSide0 || country.nSide == kSide1) &&
           InsideRect(country.nCapital, rect);
}

void ApplyScenarioDefaults(GAMEDATASTRUCT& state)
{
    state.dwGameOption |= kOptSearchLevelMask;
    state.dwStateFlag |= kStateWeather | kStateDayNight;
}

ScenarioSelectLayout LayoutScenarioSelect(int v)
{
    // v widens the list and shifts every control to its right. Example: v = 17 gives a client
    // width of 578 and a list 429 wide; the preview at x 443 then sits 2 pixels inside its
    // 132-pixel frame at 441, as y 8 does inside the frame's y of 6.
    return {561 + v,
            269,
            {{{kSelectList, 6, 6, 412 + v, 258},
              {kSelectPreviewFrame, 424 + v, 6, 132, 132},
              {kSelectPlayGroup, 424 + v, 144, 132, 60},
              {kSelectSingle, 438 + v, 160, 100, 18},
              {kSelectMulti, 438 + v, 180, 100, 18},
              {kSelectSettings, 424 + v, 210, 132, 24},
              {kSelectStart, 424 + v, 240, 63, 24},
              {kSelectCancel, 493 + v, 240, 63, 24}}},
            426 + v,
            8};
}

// --- the document's list builder and map reader ---------------------------------------------------

int CZRKMenuDoc::BuildScenarioList(std::span<SCNRLISTSTRUCT> entries, bool skipCampaign)
{
    // The cap of kScenarioListMax applies before any file is checked, so files left out below
    // still use up places in it.
    std::vector<std::string> names;
    FindFiles(platform::ScenarioPath("*.SC2"), names, kScenarioListMax);
    auto scratch = std::make_unique<GAMEDATASTRUCT>();
    std::vector<MAPCELL> cells(kHexCount);
    int count = 0;
    for (const std::string& name : names) {
        if (count >= static_cast<int>(entries.size())) break;
        // A longer name would be cut in its entry and name another file.
        if (name.size() > kScenarioFileNameMax) continue;
        // The scratch block is cleared for each file, so nothing from the previous scenario
        // carries into this one.
        std::memset(scratch.get(), 0, sizeof(GAMEDATASTRUCT));
        std::time_t modified = 0;
        if (zrv::ReadScenarioFile(platform::ScenarioPath(name), *scratch, &modified, false,
                                  UnitVersionPolicy::Refuse) != kFileOk)
            continue;
        const SCNRHEADSTRUCT& head = scratch->Head;
        // Files whose byScenarioData50[4] is not 0 are left out, as are campaign scenarios when
        // skipCampaign is set; a file that fails to read is dropped without a message.
        if (head.byScenarioData50[4] != 0 || (skipCampaign && head.byCampaign != 0)) continue;
        MapRect rect{};
        // Only the map's header is read, for the rectangle that decides which countries count as
        // players.
        if (!ReadMapFile(MapFileNameOf(name), true, rect, {})) continue;
        SCNRLISTSTRUCT& e = entries[static_cast<size_t>(count)];
        std::memset(&e, 0, sizeof e);
        // nIndex is the entry's place among the accepted files, not among the names found.
        e.nIndex = count;
        platform::CopyField(e.szFile, name);
        platform::CopyField(e.szName, platform::FieldText(head.szName));
        e.dwStartDate = head.dwStartDate;
        e.dwFileTime = static_cast<uint32_t>(modified);
        for (const COUNTRYSTRUCT& c : scratch->Country)
            if (CountryTakesPart(c, rect)) ++e.nPlayers;
        ++count;
    }
    return count;
}

int CZRKMenuDoc::ReadMapFile(std::string_view name, bool headerOnly, MapRect& rect, std::span<MAPCELL> cells)
{
    // The reader takes a fixed span of kHexCount cells, so it works on its own buffer; the
    // caller's cells are copied in, and back out, only when their size matches.
    std::vector<MAPCELL> work(kHexCount);
    if (!headerOnly && cells.size() == work.size()) std::copy(cells.begin(), cells.end(), work.begin());
    MapFileData data;
    if (!zrv::ReadMapFile(name, !headerOnly, 0, std::span<MAPCELL, kHexCount>(work.data(), kHexCount), data))
        return 0;
    rect = data.rect;
    // Written back only after a successful read, so on failure the caller's cells and rect stay as
    // they were.
    if (!headerOnly && cells.size() == work.size()) std::copy(work.begin(), work.end(), cells.begin());
    return 1;
}

// --- the dialog -----------------------------------------------------------------------------------

CScenarioSelectDlg::CScenarioSelectDlg()
    : m_pState(std::make_unique<GAMEDATASTRUCT>()), m_cells(kHexCount, 0)
{
    std::memset(m_pState.get(), 0, sizeof(GAMEDATASTRUCT));
}

CScenarioSelectDlg::~CScenarioSelectDlg() = default;

int CScenarioSelectDlg::CompareEntries(const SCNRLISTSTRUCT* a, const SCNRLISTSTRUCT* b, uint32_t sortWord)
{
    if (a == nullptr || b == nullptr) return 0;
    int r = 0;
    switch (sortWord & 0xFFFFu) {
        case 0:
            r = CompareIgnoringAsciiCase(platform::FieldText(a->szName), platform::FieldText(b->szName));
            break;
        case 1:
            r = KeyOrder(DateKey(a->dwStartDate), DateKey(b->dwStartDate));
            break;
        case 2:
            r = KeyOrder(a->nPlayers, b->nPlayers);
            break;
        case 3:
            r = KeyOrder(a->dwFileTime, b->dwFileTime);
            break;
        default:
            break;
    }
    // Any bit of the high half reverses the column's order; SortNow uses 0x80000000 for
    // descending.
    if ((sortWord >> 16) != 0) r = -r;
    // The tie-break compares the raw stored start words and is not reversed, so entries with equal
    // keys keep the same order in either direction.
    if (r == 0) r = KeyOrder(a->dwStartDate, b->dwStartDate);
    return r;
}

std::string CScenarioSelectDlg::CellText(const SCNRLISTSTRUCT& e, int column)
{
    char text[64] = "";
    switch (column) {
        case 0:
            return std::string(platform::FieldText(e.szName));
        case 1:
            // Each date field is padded to width 2, so year 5, month 3, day 7, hour 12 gives ' 5.
            // 3. 7 12:00'.
            std::snprintf(text, sizeof text, "%2d.%2d.%2d %2d:00", DateYear(e.dwStartDate), DateMonth(e.dwStartDate),
                          DateDay(e.dwStartDate), DateHour(e.dwStartDate));
            break;
        case 2:
            std::snprintf(text, sizeof text, "%d", e.nPlayers);
            break;
        case 3: {
            const std::time_t t = static_cast<std::time_t>(e.dwFileTime);
            std::tm local{};
            if (localtime_r(&t, &local) != nullptr) std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
            break;
        }
        default:
            break;
    }
    return text;
}

void CScenarioSelectDlg::SortNow()
{
    m_order.clear();
    // The order is rebuilt from table order on every sort, and stable_sort keeps table order among
    // entries that still compare equal.
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) m_order.push_back(i);
    const uint32_t word = static_cast<uint32_t>(m_nSortColumn) | (SortDescending() ? 0x80000000u : 0u);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        return CompareEntries(&m_entries[static_cast<size_t>(a)], &m_entries[static_cast<size_t>(b)], word) < 0;
    });
}

void CScenarioSelectDlg::OnColumnClick(int column)
{
    if (column < 0 || column >= kScenarioColumns) return;
    m_nSortColumn = column;
    int& flag = m_direction[static_cast<size_t>(column)];
    // The clicked column's own flag flips on each click, whether or not it was the sort column.
    // Example: from {1,0,1,1}, a first click on column 0 sorts it ascending.
    flag = flag != 0 ? 0 : 1;
    SortNow();
}

const SCNRLISTSTRUCT* CScenarioSelectDlg::SelectedEntry() const
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<size_t>(m_nSelected)];
}

bool CScenarioSelectDlg::Select(int entry)
{
    // An order list that does not fit the table, as on the first call after SetTable with a
    // non-empty table, is rebuilt first.
    if (m_order.size() != m_entries.size()) SortNow();
    // Reselecting the selected entry returns true without reading again; with nothing selected, -1
    // also gives true, while any other out-of-range entry gives false.
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()) || entry == m_nSelected) return entry == m_nSelected;
    const SCNRLISTSTRUCT& e = m_entries[static_cast<size_t>(entry)];
    const std::string file(platform::FieldText(e.szFile));
    // Both files are read into scratch copies, so that a failure keeps what
    // stood before.
    auto state = std::make_unique<GAMEDATASTRUCT>();
    std::memcpy(state.get(), m_pState.get(), sizeof(GAMEDATASTRUCT));
    const int read = zrv::ReadScenarioFile(platform::ScenarioPath(file), *state, nullptr, false,
                                           UnitVersionPolicy::Refuse);
    MapRect rect{};
    std::vector<MAPCELL> cells(kHexCount, 0);
    bool ok = read == kFileOk;
    // Only a failed scenario read shows a message here; a failed map read clears the selection
    // without one.
    if (!ok) Dialogs().MessageBox(ErrorText(read), kBoxOk | kBoxIconStop);
    if (ok) ok = CZRKMenuDoc::ReadMapFile(MapFileNameOf(file), false, rect, cells) != 0;
    if (!ok) {
        // Failure clears the selection and redraws the preview, which with nothing selected is
        // background only.
        m_nSelected = -1;
        m_dwSelectable = 0;
        DrawMapPreview();
        return false;
    }
    m_nSelected = entry;
    std::memcpy(m_pState.get(), state.get(), sizeof(GAMEDATASTRUCT));
    m_rcMap = rect;
    m_cells = std::move(cells);
    // The defaults go on after the copy, so they hold even where the file had them off.
    ApplyScenarioDefaults(*m_pState);
    DrawMapPreview();
    m_dwSelectable = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        const COUNTRYSTRUCT& c = m_pState->Country[i];
        if (!CountryTakesPart(c, m_rcMap)) continue;
        // CountryTakesPart has already required nCapital to be a map hex inside the rectangle
        // before it indexes m_cells.
        const TRRNSTRUCT* terrain = TerrainRecord(CellTerrain(m_cells[static_cast<size_t>(c.nCapital)]));
        // Bit i stands for country i: a country that takes part is selectable only when its
        // capital's terrain is a city.
        if (terrain != nullptr && IsCityHex(*terrain)) m_dwSelectable |= 1u << i;
    }
    return true;
}

int CScenarioSelectDlg::ReloadScenario()
{
    const SCNRLISTSTRUCT* e = SelectedEntry();
    if (e == nullptr) return -1;
    // Reads straight into the state block and applies neither the defaults nor the play form's
    // option again.
    return zrv::ReadScenarioFile(platform::ScenarioPath(platform::FieldText(e->szFile)), *m_pState, nullptr,
                                 false, UnitVersionPolicy::Refuse);
}

void CScenarioSelectDlg::SetPlayForm(int form)
{
    // Any nonzero form means multi play, and the kOptMultiPlay bit of the state follows it.
    m_nPlayForm = form != 0 ? 1 : 0;
    if (m_nPlayForm != 0)
        m_pState->dwGameOption |= kOptMultiPlay;
    else
        m_pState->dwGameOption &= ~kOptMultiPlay;
}

bool CScenarioSelectDlg::StartEnabled() const
{
    if (m_nSelected < 0) return false;
    if (m_nPlayForm == 0) return true;
    int humans = 0;
    for (const COUNTRYSTRUCT& c : m_pState->Country)
        if (c.szName[0] != '\0' && c.nControl == 0) ++humans;
    return humans >= 2;
}

bool CScenarioSelectDlg::MakePreview(std::string_view palettePath)
{
    auto palette = std::make_unique<CDibPal>();
    // Palette and picture are both made before either replaces the old pair, so a failure leaves
    // the previous preview in place.
    if (!palette->Create(palettePath)) return false;
    auto preview = std::make_unique<CDib>();
    if (!preview->Create(128, 128, palette->GetColorTable())) return false;
    m_pPalette = std::move(palette);
    m_pPreview = std::move(preview);
    DrawMapPreview();
    return true;
}

void CScenarioSelectDlg::DrawMapPreview()
{
    if (!m_pPreview) return;
    std::array<uint8_t, 128 * 128> buffer{};
    const auto patterns = m_bLargePatterns ? Lib().SMapPatternDataL : Lib().SMapPatternData;
    zrv::DrawMapPreview(m_nSelected >= 0 ? &m_rcMap : nullptr, m_cells, patterns, PreviewBackground(m_pPalette.get()),
                        buffer);
    for (int y = 0; y < 128; ++y)
        if (uint8_t* row = m_pPreview->GetPixelPtr(0, y)) std::memcpy(row, &buffer[static_cast<size_t>(y) * 128], 128);
}

uint8_t PreviewBackground(const CDibPal* palette)
{
    const int face = palette != nullptr ? palette->FindColorIndex(GetButtonFaceColor()) : -1;
    // 7 is used when there is no palette or the button-face colour is not in it.
    return face >= 0 ? static_cast<uint8_t>(face) : 7;
}

void DrawMapPreview(const MapRect* area, std::span<const MAPCELL> cells,
                    std::span<const std::array<uint8_t, 4>> patterns, uint8_t background,
                    std::span<uint8_t, 128 * 128> out)
{
    std::fill(out.begin(), out.end(), background);
    // With fewer cells than a full map, only the background is drawn.
    if (area == nullptr || cells.size() < static_cast<size_t>(kHexCount)) return;
    int left = area->left, top = area->top, right = area->right, bottom = area->bottom;
    int w = right - left + 1;
    // An area wider than 64 cells is replaced by the fixed 64 x 64 block of rows and columns 32 to
    // 95.
    if (w > 64) {
        left = top = 32;
        right = bottom = 95;
        w = 64;
    }
    // Each cell is two pixels wide, so w cells take 2w pixels and o = 64 - w centres them: w = 40
    // gives o = 24 and pixels 24 to 103. The same o serves as the top margin.
    const int o = 64 - w;
    auto pattern = [&](int row, int column) -> std::array<uint8_t, 4> {
        const int hex = row * kMapSize + column;
        // Hexes outside the cell array, and terrains without a pattern, are drawn in the
        // background colour.
        if (hex < 0 || hex >= kHexCount) return {background, background, background, background};
        const size_t terrain = static_cast<size_t>(CellTerrain(cells[static_cast<size_t>(hex)]));
        return terrain < patterns.size() ? patterns[terrain]
                                         : std::array<uint8_t, 4>{background, background, background, background};
    };
    auto put = [&](int x, int y, uint8_t index) {
        if (x >= 0 && x < 128 && y >= 0 && y < 128) out[static_cast<size_t>(y) * 128 + static_cast<size_t>(x)] = index;
    };
    for (int row = top; row <= bottom; ++row) {
        const int y = o + 2 * (row - top);
        // Rows the picture has no room for are left out.
        if (y + 1 >= 128) break;
        int x = o;
        // Parity follows the absolute map row, not the row's place in the area; the pattern's
        // bytes go top-left, top-right, bottom-left, bottom-right.
        if (row % 2 == 0) {
            for (int c = left; c <= right; ++c, x += 2) {
                const auto p = pattern(row, c);
                put(x, y, p[0]), put(x + 1, y, p[1]), put(x, y + 1, p[2]), put(x + 1, y + 1, p[3]);
            }
            continue;
        }
        // An odd row stands half a hex to the right: one pixel column of the
        // cell before the area, the cells, one pixel column of the last cell.
        const auto before = pattern(row, left - 1);
        put(x, y, before[3]), put(x, y + 1, before[1]);
        ++x;
        // The odd row draws w - 1 whole cells between its two single columns: 1 + 2(w - 1) + 1 =
        // 2w pixels, as wide as an even row.
        for (int c = left; c < right; ++c, x += 2) {
            const auto p = pattern(row, c);
            put(x, y, p[0]), put(x + 1, y, p[1]), put(x, y + 1, p[2]), put(x + 1, y + 1, p[3]);
        }
        const auto last = pattern(row, right);
        put(x, y, last[2]), put(x, y + 1, last[0]);
    }
}

}  // namespace zrv
