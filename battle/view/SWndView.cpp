// The status strip's panels. Every refresh draws all of them again from the
// document over a fresh copy of the background; the strip keeps no game
// state of its own but the blink phase of the durability figure.
#include "battle/view/SWndView.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "battle/engine/Calendar.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

namespace zrv {

namespace {

// The strip that Current() returns. Each constructor overwrites it, so the most recently made
// strip wins. The destructor clears it only while it still points at the strip being destroyed, so
// destroying an older strip leaves a newer one registered.
CSWndView* g_pStrip = nullptr;

// Widths of the bitmap font's characters 32..126; 551 pixels in all.
constexpr std::array<uint8_t, 95> kGlyphWidths = {
    6, 3, 6, 7, 7, 6, 7, 3, 5, 5, 7, 7, 3, 6, 3, 6,                             // space to '/'
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                                               // digits
    3, 3, 6, 6, 6, 7, 7,                                                        // ':' to '@'
    7, 6, 6, 6, 6, 6, 6, 6, 3, 6, 6, 6, 7, 6, 6, 6, 6, 6, 6, 7, 6, 7, 7, 7, 7, 6,  // A-Z
    5, 7, 5, 6, 7, 4,                                                           // '[' to '`'
    6, 6, 6, 6, 6, 6, 6, 6, 3, 5, 6, 3, 7, 6, 6, 6, 6, 5, 6, 6, 6, 7, 7, 7, 7, 6,  // a-z
    5, 3, 5, 6};                                                                // '{' to '~'

// Used only by the static_assert below. It checks the table against the 551-pixel total, so a
// miscounted entry fails the build instead of shifting every later glyph's x in GlyphX.
constexpr int SumWidths()
{
    int sum = 0;
    for (uint8_t w : kGlyphWidths) sum += w;
    return sum;
}
static_assert(SumWidths() == 551);

// Palette indexes of the experience bar, bottom to top.
constexpr uint8_t kExpRunA[10] = {22, 22, 22, 14, 22, 14, 14, 10, 14, 10};
// DrawUnitPanel draws the even columns of the experience bar with run A and the odd ones with run
// B, row k at y 74 - k. These are raw palette indexes and do not go through Colour().
constexpr uint8_t kExpRunB[10] = {22, 22, 22, 22, 14, 14, 14, 14, 10, 10};

// Formats one int through the platform formatter; it shortens the many single-figure calls below.
std::string Num(const char* format, int value)
{
    return platform::FormatText(format, {value});
}

}  // namespace

// Registers the new strip as the current one. Its picture stays empty until OnInitialUpdate, so
// RefreshStatus and OnDraw do nothing before that call.
CSWndView::CSWndView(CZRKGameView& mapView) : m_view(mapView)
{
    g_pStrip = this;
}

CSWndView::~CSWndView()
{
    if (g_pStrip == this) g_pStrip = nullptr;
}

CSWndView* CSWndView::Current()
{
    return g_pStrip;
}

// A width of 0 means there is no glyph. DrawFontText then skips the byte, and DrawNameText
// switches the whole name to the gothic font.
int CSWndView::GlyphWidth(unsigned char c)
{
    return c >= 32 && c <= 126 ? kGlyphWidths[c - 32] : 0;
}

// Glyphs lie side by side in character order, so a glyph's x is the sum of the widths before it.
// For 'A' (65) that is 87 for space to '/', plus 60 for the digits, plus 38 for ':' to '@', giving
// 185. The i <= 126 bound caps the result at 551 for any byte above '~'.
int CSWndView::GlyphX(unsigned char c)
{
    int x = 0;
    for (int i = 32; i < c && i <= 126; ++i) x += kGlyphWidths[static_cast<size_t>(i - 32)];
    return x;
}

// Linear search for the smallest squared RGB distance. The start value 1 << 30 exceeds the largest
// possible distance (3 * 255 * 255), so entry 10 is always taken first. The strict < keeps the
// lower index on a tie. Without a colour table the result is 0.
uint8_t CSWndView::Colour(uint8_t r, uint8_t g, uint8_t b) const
{
    const RgbQuad* table = m_view.ColorTable();
    if (table == nullptr) return 0;
    // Entries 0-9 and 246-255 belong to the system; pictures never draw with them.
    int best = 10, bestDist = 1 << 30;
    for (int i = 10; i <= 245; ++i) {
        const RgbQuad& q = table[i];
        const int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) bestDist = d, best = i;
    }
    return static_cast<uint8_t>(best);
}

// The pictures load before the strip is made because its width depends on the background's width.
// If Create fails, the strip is freed, and every drawing method tests the strip's width first, so
// the strip then draws nothing.
void CSWndView::OnInitialUpdate(int screenWidth)
{
    const RgbQuad* table = m_view.ColorTable();
    const std::string folder = platform::ProgramFolder();
    // A picture that does not load stays empty: its pieces draw nothing.
    m_base.CreateFromPXS(table, folder + "SWndBas2.PXS");
    m_moon.CreateFromPXS(table, folder + "SWndMoon.PXS");
    m_weather.CreateFromPXS(table, folder + "SWndWea2.PXS");
    m_unitPanel.CreateFromPXS(table, folder + "SWndUni2.PXS");
    m_font.CreateFromPXS(table, folder + "swndasc.pxs");
    const int width = std::max(screenWidth, m_base.GetWidth());
    if (width <= 0 || !m_strip.Create(width, kHeight, table)) {
        m_strip.Free();
        return;
    }
    // Copies the whole background, then tiles its 225-pixel slice from x 1020. With screenWidth
    // 1280 and a background at least 1245 wide, the tiles land at x 1020 (225 wide) and x 1245 (35
    // wide). A narrower background skips the tiling.
    m_base.CopyRect(&m_strip, 0, 0, m_base.GetWidth(), kHeight, 0, 0, -1);
    if (width > kLayoutWidth && m_base.GetWidth() >= kTileLeft + kTileWidth) {
        for (int x = kLayoutWidth; x < width; x += kTileWidth)
            m_base.CopyRect(&m_strip, x, 0, std::min(kTileWidth, width - x), kHeight, kTileLeft, 0, -1);
    }
    // The six colour indexes are looked up once here, and every later refresh reuses them.
    m_black = Colour(0, 0, 0);
    m_red = Colour(255, 0, 0);
    m_blue = Colour(0, 0, 255);
    m_yellow = Colour(255, 255, 0);
    m_white = Colour(255, 255, 255);
    m_grey = Colour(191, 191, 191);
    // A 12-pixel, weight-400 gothic font. DrawText does nothing while this pointer is null.
    m_pText = platform::Font::Create(-12, 400, "ＭＳ ゴシック");
}

void CSWndView::OnDraw()
{
    // Blits the whole strip, tiled area included, whereas RefreshStatus blits only the 1020-pixel
    // layout.
    if (m_pSink == nullptr || m_strip.GetWidth() <= 0) return;
    const platform::Surface8 s = m_strip.Surface();
    m_pSink->Blit(s, {0, 0, s.Width(), s.Height()}, 0, 0);
}

// Pictures that failed to load have width 0 and are skipped, so a missing file leaves its panel
// piece blank.
void CSWndView::Copy(CDib& from, int dx, int dy, int w, int h, int sx, int sy, int key)
{
    if (from.GetWidth() <= 0) return;
    from.CopyRect(&m_strip, dx, dy, w, h, sx, sy, key);
}

void CSWndView::DrawText(int x, int y, std::string_view sjis, uint8_t colour)
{
    if (m_pText == nullptr || sjis.empty()) return;
    platform::Surface8 s = m_strip.Surface();
    m_pText->DrawText(s, x, y, sjis, colour);
}

// bAlt takes the glyphs from the lower half of the font picture. Key 0 leaves the strip showing
// through colour-0 pixels. For example, "12" at x 36 puts '1' at 36 and '2' at 42, since each is 6
// wide.
void CSWndView::DrawFontText(std::string_view text, int x, int y, bool bAlt)
{
    if (m_font.GetWidth() <= 0 || m_strip.GetWidth() <= 0) return;
    const int sy = bAlt ? m_font.GetHeight() / 2 : 0;
    for (unsigned char c : text) {
        const int w = GlyphWidth(c);
        if (w == 0) continue;  // no glyph: a name from a file may hold anything
        m_font.CopyRect(&m_strip, x, y, w, kGlyphHeight, GlyphX(c), sy, 0);
        x += w;
    }
}

// The choice is all or nothing: a single byte without a glyph sends the whole name to the gothic
// font. An empty name passes all_of and draws nothing.
void CSWndView::DrawNameText(std::string_view name, int x, int y, bool bAlt)
{
    const bool glyphs = std::all_of(name.begin(), name.end(),
                                    [](char c) { return GlyphWidth(static_cast<unsigned char>(c)) > 0; });
    if (glyphs) {
        DrawFontText(name, x, y, bAlt);
    } else {
        DrawText(x, y, name, bAlt ? m_grey : m_white);
    }
}

// Examples: 999 gives "      999", 12345 gives "   12,345", and 1234567 gives "1,234,567". Any
// negative value takes the first branch.
std::string CSWndView::FormatFunds(int value)
{
    if (value < 1000) return platform::FormatText("%9d", {value});
    if (value < 1000000) return platform::FormatText("%5d,%03d", {value / 1000, value % 1000});
    return platform::FormatText("%d,%03d,%03d", {value / 1000000, value / 1000 % 1000, value % 1000});
}

// The flag picture holds 16 rows of equal height, and country n uses row n + 8. With a
// 256-pixel-tall picture, h is 16 and country 2 is read from y 160. Each flag is 21 pixels wide,
// copied with key 0.
void CSWndView::DrawFlag(int country, int x, int y)
{
    CDib* flags = m_view.m_pFlagDib.get();
    if (flags == nullptr || country < 0 || country >= kCountryCount) return;
    const int h = flags->GetHeight() / 16;
    if (h <= 0) return;
    flags->CopyRect(&m_strip, x, y, 21, h, 0, (country + 8) * h, 0);
}

// --- the refresh --------------------------------------------------------------------------

void CSWndView::RefreshStatus(HEXINDEX hex, bool bRedraw, UNITSTRUCT* unit, bool bFindUnit)
{
    // Only the layout width is restored from the background; no panel draws in the tiled area. The
    // panels draw in the order country, date, hex, unit, each over the previous ones.
    if (m_strip.GetWidth() <= 0) return;
    Copy(m_base, 0, 0, kLayoutWidth, kHeight, 0, 0);
    CZRKGameDoc* doc = m_view.GetDocument();
    if (doc != nullptr) {
        DrawCountryPanel();
        DrawDatePanel();
        if (hex >= 0) DrawHexPanel(hex);
        // A unit is looked up only with units displayed, a map hex, a unit code shown on that hex,
        // and a unit reference in the document's hex table.
        if (unit == nullptr && bFindUnit && (m_view.m_dwDispOption & kDispUnits) && IsMapHex(hex) &&
            m_view.m_dwHexUnitCode[static_cast<size_t>(hex)] != 0 && IsUnitRef(doc->m_dwHexUnit[hex]))
            unit = doc->GetUnit(doc->m_dwHexUnit[hex]);
        // This also drops a unit that was handed in explicitly, so LastUnit() reads null whenever
        // no unit panel was drawn.
        if (unit != nullptr && (IsUnitHidden(*unit, hex) || (unit->dwFlag & kUnitInUse) == 0)) unit = nullptr;
        if (unit != nullptr) DrawUnitPanel(*unit);
    }
    m_nLastHex = hex;
    m_pLastUnit = unit;
    if (bRedraw && m_pSink != nullptr) {
        const platform::Surface8 s = m_strip.Surface();
        // Only the layout part is shown at once; the tiled remainder reaches the window through
        // OnDraw.
        m_pSink->Blit(s, {0, 0, std::min(kLayoutWidth, s.Width()), kHeight}, 0, 0);
    }
}

// Called only from RefreshStatus after the document was checked. Without a fogged current country,
// hidden means the unit's hex lies in a fog cell. With one, it means the unit carries the hidden
// bit of that country's side. Out-of-range sides count as not hidden.
bool CSWndView::IsUnitHidden(const UNITSTRUCT& unit, HEXINDEX hex) const
{
    const CZRKGameDoc* doc = m_view.GetDocument();
    const COUNTRYSTRUCT* cur = m_view.m_pCurCountry;
    if (cur == nullptr || (cur->dwFlag & kCountryFog) == 0) {
        // A unit handed in without a hex is judged on its own map hex.
        if (!IsMapHex(hex)) hex = GetUnitMapHex(doc->m_GameData, unit);
        return IsMapHex(hex) && CellInFog(doc->m_dwHexCell[hex]);
    }
    const int side = cur->nSide;
    return side >= 0 && side < kSideSlots && (unit.dwFlag & HiddenFromSideBit(side)) != 0;
}

void CSWndView::DrawCountryPanel()
{
    const CZRKGameDoc* doc = m_view.GetDocument();
    const COUNTRYSTRUCT* c = doc->m_pCurCountry;
    if (c == nullptr || doc->m_GameData.nCurCountry < 0) return;
    DrawFlag(doc->m_GameData.nCurCountry, 4, 4);
    DrawText(25, 6, FieldText(c->szName), m_black);
    DrawText(165, 6, FormatFunds(c->nFund), m_black);
    // The surrender figure appears only while it is nonzero.
    if (c->nSurrenderFund != 0) DrawText(824, 6, FormatFunds(c->nSurrenderFund), m_red);
}

// The icon row is weather + 24 in the snow season + 8 * day-night phase. For weather 2 with snow
// and phase 1, that is row 34, so iconTop is 1048. It draws only if the weather picture is at
// least 1078 tall.
void CSWndView::DrawDatePanel()
{
    const GAMEDATASTRUCT& g = m_view.GetDocument()->m_GameData;
    const bool weather = (g.dwStateFlag & kStateWeather) != 0;
    const bool snow = (g.dwStateFlag & kStateSnowSeason) != 0;
    const bool dayNight = (g.dwStateFlag & kStateDayNight) != 0;
    int icon = 0;
    // Only the low 16 bits of the weather value pick the icon.
    if (weather) icon = g.nWeather & 0xFFFF;
    if (weather && snow) {
        icon += 24;
        Copy(m_weather, 6, 62, 17, 17, 45, 0);
    }
    if (dayNight) icon += 8 * g.nDayNight;
    // An index from a damaged record that leaves the picture draws nothing.
    const int iconTop = 28 + 30 * icon;
    if (icon >= 0 && iconTop + 30 <= m_weather.GetHeight()) Copy(m_weather, 9, 29, 66, 30, 0, iconTop);

    // The temperature is kept in tenths of a degree: -53 prints as "- 5.3", and 7 prints as "
    // 0.7".
    const int t = g.nWeatherValue;
    DrawFontText(platform::FormatText("%c%2d.%01d", {t < 0 ? '-' : ' ', std::abs(t) / 10, std::abs(t) % 10}), 36,
                 29, false);

    // The low 16 bits choose one of the 50-pixel moon images, and the night phase adds 9 to reach
    // the night set. The high 16 bits are the figure drawn at x 990.
    const int moon = GetMoonPhase(g.dwDateTime);
    int image = moon & 0xFFFF;
    if (dayNight && g.nDayNight == kNight) image += 9;
    if (image >= 0 && 50 * (image + 1) <= m_moon.GetHeight()) Copy(m_moon, 943, 27, 62, 50, 0, 50 * image);
    DrawFontText(Num("%2d", moon >> 16), 990, 27, false);

    const uint32_t d = g.dwDateTime;
    DrawText(240, 6, platform::FormatText("%2d.%2d.%2d", {DateYear(d), DateMonth(d), DateDay(d)}), m_black);
    DrawText(311, 6, Num("%2d:00", DateHour(d)), m_black);
    DrawText(25, 65, Num("%2d", g.nRainLevel), m_black);
    DrawText(63, 65, Num("%2d", g.nIceLevel), m_black);
    const uint32_t e = g.dwEndDate;
    DrawText(915, 6,
             platform::FormatText("%2d.%2d.%2d %2d:00", {DateYear(e), DateMonth(e), DateDay(e), DateHour(e)}),
             m_red);
}

// Coordinates are shown 1-based relative to the view map's first column and row. A hex outside the
// view map shows "( ?, ?)".
void CSWndView::DrawHexPanel(HEXINDEX hex)
{
    if (!IsMapHex(hex)) return;
    const CZRKGameDoc* doc = m_view.GetDocument();
    const MAPCELL cell = doc->m_dwHexCell[hex];
    const int terrain = CellTerrain(cell);
    const TRRNSTRUCT* rec = TerrainRecord(terrain);

    if (m_view.IsHexOnViewMap(hex)) {
        const MapHexRect& r = m_view.m_rcMapHexes;
        DrawText(704, 6,
                 platform::FormatText("(%2d,%2d)", {HexColumn(hex) - r.firstColumn + 1, HexRow(hex) - r.firstRow + 1}),
                 m_black);
    } else {
        DrawText(704, 6, "( ?, ?)", m_black);
    }

    // While m_dwBlink is nonzero, each refresh flips bit 0, alternating the durability colour. For
    // example, 3 draws blue and becomes 2, which draws red and becomes 3 again. Zero keeps it
    // black.
    uint8_t durability = m_black;
    if (m_dwBlink != 0) {
        durability = (m_dwBlink & 1u) ? m_blue : m_red;
        m_dwBlink ^= 1u;
    }
    DrawText(601, 6, Num("%3d", CellDurability(cell)), durability);
    if (rec != nullptr) {
        DrawText(647, 6, Num("%2d%%", rec->nCover), m_black);
        DrawText(560, 6, Num("%2d", rec->nHeight), m_black);
    }

    // Route kind k takes its 15x14 icon from column k % 3 and row k / 3 of the weather picture.
    // The first route present goes to x 669 and every later one to x 685.
    if (rec == nullptr || !RoutesBelongToTerrain(*rec)) {
        bool first = true;
        for (int k = 0; k < 5; ++k) {
            if (!CellHasRoute(cell, k)) continue;
            Copy(m_weather, first ? 669 : 685, 5, 15, 14, (k % 3) * 15, (k / 3) * 14);
            first = false;
        }
    }

    if (const int owner = CellOwner(cell); owner >= 0) DrawFlag(owner, 349, 4);

    // A hex flagged as a city whose name record is not found shows no name.
    if (!CellHasCityName(cell)) {
        DrawText(370, 6, TableText(Lib().TerrainName, terrain), m_black);
    } else if (const CITYNAMESTRUCT* city = doc->FindCityName(hex); city != nullptr) {
        DrawText(370, 6, FieldText(city->szName), m_black);
    }
}

// The country comes from the low 16 bits of refSelf. The four copies lay the panel's background
// pieces under every unit figure.
void CSWndView::DrawUnitPanel(UNITSTRUCT& u)
{
    CZRKGameDoc* doc = m_view.GetDocument();
    const GAMEDATASTRUCT& g = doc->m_GameData;
    const int country = static_cast<int>(u.refSelf & 0xFFFF);
    const ARMSSTRUCT* a = ArmsRecord(u.nArms);
    const COUNTRYSTRUCT* v = doc->m_pViewCountry;

    Copy(m_unitPanel, 84, 26, 181, 56, 0, 0);
    Copy(m_unitPanel, 268, 25, 364, 56, 181, 0);
    Copy(m_unitPanel, 640, 25, 151, 56, 545, 0);
    Copy(m_unitPanel, 810, 25, 130, 56, 696, 0);

    const int effect = GetWeatherEffect(g);
    const bool naval = a != nullptr && IsNavalDomain(a->nDomain);
    const bool submerged = IsSubmergedSubmarine(u);
    if (naval) {
        if (submerged) Copy(m_unitPanel, 87, 48, 18, 9, 826, 0);
        if (submerged && IsOnBatteryOnly(u, effect))
            Copy(m_unitPanel, 178, 48, 15, 9, 826, 9);
        else
            Copy(m_unitPanel, 178, 48, 7, 9, 826, 18);
    }

    // Without a viewing country everything counts as known.
    const int vSide = v != nullptr ? v->nSide : -1;
    // unidentified means the viewing country has fog and its side has only sensed the unit. hidden
    // adds campaign games where the arms type is not yet seen. hidden suppresses ammo, cargo and
    // the experience bar, and turns figures into "?".
    const bool unidentified = v != nullptr && (v->dwFlag & kCountryFog) && vSide >= 0 && vSide < kSideSlots &&
                              (u.dwFlag & SensedBySideBit(vSide));
    const bool seen = v == nullptr || (u.nArms >= 0 && u.nArms < kArmsCount && (v->dwArmsAvail[u.nArms] & kAvailSeen));
    const bool hidden = unidentified || ((doc->m_dwGameOption & kOptionCampaign) && !seen);

    DrawFlag(country, 85, 27);

    // The figures as they will stand once the pending move and a pending
    // jettison are carried out.
    UNITSTRUCT copy = u;
    // Applies only to the selected unit with a target hex and no undo flag. u itself is never
    // changed: ammo, fuel and battery are read from the copy, while move, strength and experience
    // come from u.
    if (&u == m_view.m_pSelUnit && m_view.m_nTargetHex >= 0 && IsMapHex(m_view.m_nTargetHex) &&
        (u.dwFlag & kUnitMayUndo) == 0)
        ConsumeMoveFuel(copy, ReachCost(doc->m_dwHexMove[m_view.m_nTargetHex]),
                        IsOnBatteryOnly(u, effect));
    if (u.dwOrder & kOrderJettisonPending) JettisonStores(copy, GetMinimumFuelUse(copy, g, doc->m_MoveRules));

    if (!hidden) {
        // The list stops at the first empty weapon slot. There are four rows per column: slot 5,
        // for example, goes to column 1 (x 451) at y 40. Empty slots use the grey glyphs and show
        // 0.
        for (int i = 0; i < kAmmoSlots; ++i) {
            const WEAPONSTRUCT* w = WeaponRecord(u.nArms, i);
            if (w == nullptr || w->nWeaponNo == 0) break;
            const int y = 27 + 13 * (i % 4);
            const int column = i / 4;
            const bool empty = copy.nAmmo[i] == 0 ||
                               ((copy.dwOrder & kOrderJettisonPending) && IsDroppable(*w));
            DrawNameText(TableText(Lib().WeaponName, w->nWeaponNo), column ? 451 : 270, y, empty);
            DrawFontText(Num("x%2d", w->nPieces), column ? 595 : 414, y, empty);
            DrawFontText(Num("%2d", empty ? 0 : copy.nAmmo[i]), column ? 616 : 435, y, empty);
        }
        // Scans the country's units for carried ones whose carrier is this unit's slot, listing at
        // most the cargo count and never more than four. When the carrier's side XOR 1 equals the
        // viewer's side, each entry shows as "?".
        if ((u.dwFlag & kUnitCarries) && country >= 0 && country < kCountryCount) {
            const COUNTRYSTRUCT& c = g.Country[country];
            const bool enemy = v != nullptr && (c.nSide ^ 1) == v->nSide;
            const int count = CargoCount(u.dwCargo);
            const int slot = RefSlot(u.refSelf);
            int listed = 0;
            for (const UNITSTRUCT& cu : c.Unit) {
                if (listed >= count || listed >= 4) break;
                if ((cu.dwFlag & kUnitInUse) == 0 || (cu.dwFlag & kUnitCarried) == 0) continue;
                if (CargoCarrier(cu.dwCargo) != slot) continue;
                DrawFontText(enemy ? "?" : TableText(Lib().UnitName, cu.nArms), 642, 27 + 13 * listed, false);
                ++listed;
            }
        }
        // 250 experience fills 100 columns. For example, 125 gives 50 columns at x 152..201, and
        // negative experience gives none.
        const int columns = std::max(0, u.nExp) * 100 / 250;
        platform::Surface8 s = m_strip.Surface();
        for (int i = 0; i < columns; ++i) {
            const uint8_t* run = (i % 2) == 0 ? kExpRunA : kExpRunB;
            for (int k = 0; k < 10; ++k) s.SetPixel(152 + i, 74 - k, run[k]);
        }
    }

    DrawText(108, 29, hidden ? std::string_view("?") : std::string_view(TableText(Lib().UnitNameJ, u.nArms)),
             m_black);
    const std::string word = unidentified || a == nullptr ? "?" : TableText(Lib().MsgUnitType, a->nClass);
    // The type word is shifted right 3 pixels for each byte it is short of 4; a 2-byte word starts
    // at x 98.
    DrawText(92 + 3 * (4 - static_cast<int>(word.size())), 64, word, m_black);

    // When hidden, a figure becomes "?" padded to its field width: "  ?" for a "%3d" format and "
    // ?" otherwise.
    auto value = [&](const char* format, int v2) {
        return hidden ? std::string(format[1] == '3' ? "  ?" : " ?") : Num(format, v2);
    };
    // Moves show red once they differ from the arms' full move points.
    const uint8_t moveColour = a != nullptr && u.nMove != a->nMovePoint && !hidden ? m_red : m_black;
    DrawText(103, 46, value("%3d", u.nMove), moveColour);
    DrawText(199, 46, value("%3d", naval ? copy.nBattery : (a != nullptr ? a->nWeight : 0)), m_black);
    // Fuel level is in the high 16 bits and strength level in the low 16. Level 1 draws yellow, 2
    // red, and 3 blue (fuel only); anything else draws black.
    const int levels = GetUnitConditionLevels(copy);
    const int fuelLevel = levels >> 16, strengthLevel = levels & 0xFFFF;
    const uint8_t fuelColour =
        hidden ? m_black : fuelLevel == 1 ? m_yellow : fuelLevel == 2 ? m_red : fuelLevel == 3 ? m_blue : m_black;
    DrawText(151, 46, value("%3d", static_cast<int>(GetUnitFuelTotal(copy) & 0xFFFFu)), fuelColour);
    const uint8_t strengthColour = hidden ? m_black : strengthLevel == 1 ? m_yellow : strengthLevel == 2 ? m_red : m_black;
    DrawText(241, 46, value("%3d", u.nStrength), strengthColour);
    DrawText(193, 64, value("%3d", u.nExp), m_white);

    // The right block.
    int height = 0;
    // The height shown is -1 in water, the arms' height for an air unit, or otherwise the terrain
    // height of the unit's cell, which stays 0 without a terrain record.
    if (u.dwFlag & kUnitInWater)
        height = -1;
    else if (a != nullptr && a->nDomain == kDomainAir)
        height = a->nHeight;
    else if (const TRRNSTRUCT* t = TerrainRecord(CellTerrain(u.dwHexCell)); t != nullptr)
        height = t->nHeight;
    DrawText(863, 28, value("%2d", height), m_black);
    // In water the kind is 4; a domain of 4 out of water shows as 3. Without arms, the table
    // lookup gets -1.
    int kind = a != nullptr ? a->nDomain : -1;
    if (u.dwFlag & kUnitInWater)
        kind = 4;
    else if (kind == 4)
        kind = 3;
    const std::string kindWord = TableText(Lib().SWndDefTypeName, kind);
    // The kind word is centred in the same way as the type word, against 6 bytes.
    DrawText(827 + 3 * (6 - static_cast<int>(kindWord.size())), 46, kindWord, m_black);
    if (a != nullptr) {
        DrawText(830, 64, value("%2d", a->nDefenceAir), m_black);
        DrawText(865, 64, value("%2d", a->nDefenceSurface), m_black);
        const bool night = IsNightCapable(*a);
        // Sight shows blue for night-capable arms. Radar and sonar show "--" for zero unless the
        // unit is hidden.
        DrawText(921, 28, value("%2d", GetSightRange(u, effect)), night && !hidden ? m_blue : m_black);
        const auto dashIfZero = [&](int v2) { return !hidden && v2 == 0 ? std::string("--") : value("%2d", v2); };
        DrawText(921, 46, dashIfZero(a->wRadar), m_black);
        DrawText(921, 64, dashIfZero(a->wSonar), m_black);
    }
}

}  // namespace zrv
