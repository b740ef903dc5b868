/*
 * Turns one unit, or a bare unit type, into the performance card's layout and paints it.
 * LayoutSpecCard first picks the record to show: the given unit, or a temporary one built for the
 * type. It then collects positioned texts and rectangle copies from the spec picture into a
 * SpecCardLayout, with TallyMarkCopies supplying the tally marks. DrawSpecCard lays the
 * background, calls LayoutSpecCard, draws the unit picture, army mark and experience gauge, then
 * applies the copies and finally the texts, so texts land over everything.
 */
#include "battle/dialogs/SpecCardPainter.h"

#include <algorithm>
#include <cstring>

#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/DrawHelpers.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

std::string Fmt(const char* format, std::initializer_list<platform::FormatArg> args)
{
    return platform::FormatText(format, args);
}

int Len(const char* s)
{
    return static_cast<int>(std::strlen(s));
}

// One row of the tally marks: the ones and tens marks, and the hundreds mark
// whose picture also gives the thousands marks' size.
struct TallyRow {
    // Destination pixels: x0,y0 is the first mark of the tens line, step is the gap between marks
    // and dy is the drop to the ones line. The from fields are source positions in the spec
    // picture, and hundredsAt is where the hundreds mark lands.
    int x0, y0, w, h, step, dy;
    int onesX, onesY, tensX, tensY;
    int hundredsAtX, hundredsAtY, hundredsFromX, hundredsFromY, hundredsW, hundredsH;
};
// Indexed by tally kind 0..3. Kind 3 starts further right, uses 8-pixel marks and takes its
// hundreds pictures from x 0 at y 411.
constexpr TallyRow kTallyRows[4] = {
    {335, 55, 16, 8, 19, 9, 417, 394, 436, 394, 508, 55, 189, 393, 21, 18},
    {335, 32, 18, 8, 19, 9, 379, 394, 398, 394, 508, 32, 189, 393, 21, 18},
    {335, 78, 18, 7, 19, 9, 455, 394, 474, 394, 508, 78, 189, 393, 21, 18},
    {381, 101, 8, 8, 16, 9, 493, 394, 509, 394, 527, 101, 0, 411, 21, 18},
};
// The thousands marks share this source row for every kind, starting at x 0.
constexpr int kThousandsFromY = 393;

// The tallies' texts: kind and y.
constexpr int kTallyTextX = 557;
// Pairs are {kind, y}, ordered by y, so kind 1's figure sits on top.
constexpr std::array<std::array<int, 2>, 4> kTallyTexts{{{1, 35}, {0, 58}, {2, 82}, {3, 104}}};

// Capacities of carry classes 0..6.
constexpr std::array<std::array<int, 2>, 7> kCapacityAt{
    {{551, 223}, {371, 223}, {431, 207}, {431, 223}, {491, 207}, {491, 223}, {551, 207}}};

// Ability icons: type flag bit, source x, width, destination x.
constexpr std::array<std::array<int, 4>, 3> kAbilityIcons{{{8, 189, 60, 387}, {9, 249, 50, 452}, {10, 299, 60, 507}}};
constexpr int kAbilityFromY = 413, kAbilityH = 16, kAbilityAtY = 244;

constexpr int kBarFromX = 378, kBarFromY = 402, kBarAtX = 67, kBarAtY = 107, kSpecBarH = 10, kBarFull = 100;

constexpr int kCargoFirstY = 138, kCargoStep = 16, kCargoNameX = 395, kCargoStrengthX = 548;

}  // namespace

std::vector<CardCopy> TallyMarkCopies(int kind, int n)
{
    std::vector<CardCopy> out;
    // A kind outside 0..3, or a zero or negative tally, gives no marks.
    if (kind < 0 || kind > 3 || n <= 0) return out;
    const TallyRow& r = kTallyRows[kind];
    // Worked example, n = 1234: four ones marks and three tens marks, each one step to the right.
    // The hundreds digit 2 picks the second hundreds picture (source x hundredsFromX + 21). The
    // thousands count 1 picks source x 0, landing just right of the hundreds mark.
    for (int i = 0; i < n % 10; ++i) out.push_back({r.x0 + i * r.step, r.y0 + r.dy, r.w, r.h, r.onesX, r.onesY, 0});
    for (int i = 0; i < (n % 100) / 10; ++i) out.push_back({r.x0 + i * r.step, r.y0, r.w, r.h, r.tensX, r.tensY, 0});
    if (const int k = (n % 1000) / 100; k > 0)
        out.push_back({r.hundredsAtX, r.hundredsAtY, r.hundredsW, r.hundredsH, r.hundredsFromX + (k - 1) * r.hundredsW,
                       r.hundredsFromY, 0});
    // A 16-bit tally reaches 65 thousands; the picture has nine marks, and a
    // tenth would read the hundreds marks beside them.
    if (const int t = std::min(n / 1000, kTallyThousandsMarks); t > 0)
        out.push_back({r.hundredsAtX + r.hundredsW, r.hundredsAtY, r.hundredsW, r.hundredsH, (t - 1) * r.hundredsW,
                       kThousandsFromY, 0});
    return out;
}

std::string SpecWindowCaption(const UNITSTRUCT* unit, const COUNTRYSTRUCT* country)
{
    const DataLibrary& lib = Lib();
    // Without both a unit and a country the caption is plain entry 0; the serial keeps only its
    // low 16 bits.
    if (unit == nullptr || country == nullptr) return TableText(lib.MsgSpecWord, 0);
    const ARMSSTRUCT* a = ArmsRecord(unit->nArms);
    std::string serial;
    FormatFullWidthNumber(unit->nSerial & 0xFFFF, serial);
    const char* cls = a != nullptr ? TableText(lib.MsgUnitTypeJ, a->nClass) : "";
    const char* notCounted = a != nullptr && !CountedInPieces(*a) ? TableText(lib.MsgSpecWord, 2) : "";
    return platform::FormatText(TableText(lib.MsgSpecWord, 1), {FieldText(country->szName), serial, cls, notCounted});
}

SpecCardLayout LayoutSpecCard(const SpecCardInput& in)
{
    SpecCardLayout out;
    const ARMSSTRUCT* a = ArmsRecord(in.armsType);
    // An unknown type gives an empty layout, so DrawSpecCard paints just the background.
    if (a == nullptr) return out;
    const DataLibrary& lib = Lib();

    UNITSTRUCT temp{};
    const UNITSTRUCT* r = in.unit;
    // Without a unit, a temporary record in temp supplies the figures. The menu card uses the
    // caller's value with no country or game. Otherwise the value is the game's date when the
    // window has a country, else the date part of the current country's availability entry for the
    // type, else 0.
    if (r == nullptr && in.menu) {
        InitUnitRecord(nullptr, temp, -1, kNoHex, in.armsType, in.value, nullptr, {});
        r = &temp;
    } else if (r == nullptr) {
        uint32_t value = 0;
        if (in.country != nullptr)
            value = in.game != nullptr ? in.game->dwDateTime : 0;
        else if (in.current != nullptr && in.armsType < kArmsCount)
            value = DateOnly(in.current->dwArmsAvail[static_cast<size_t>(in.armsType)]);
        InitUnitRecord(in.country, temp, -1, kNoHex, in.armsType, value, in.game, {});
        r = &temp;
    }
    CardTexts& t = out.texts;

    out.flagCountry = RefCountry(r->refSelf);
    // Flag id -1 asks for the country's own mark; a card without a country shows the type's nation
    // mark.
    out.flagId = in.country == nullptr ? a->nNation : -1;

    t.push_back({82, 25, TableText(lib.UnitName, in.armsType)});
    t.push_back({82, 38, TableText(lib.UnitNameJ, in.armsType)});
    const char* cls = TableText(lib.MsgUnitType, a->nClass);
    // Right-aligns the class word in four 6-pixel cells: a 2-character word starts at 271 + 12 =
    // 283.
    t.push_back({271 + 6 * (4 - Len(cls)), 65, cls});
    t.push_back({169, 65, TableText(lib.MsgUnitTypeJ, a->nClass)});
    const char* label = TableText(lib.MsgSpecWord, CountedInPieces(*a) ? 3 : 4);
    // Centres the label in six cells; 6 * (6 - len) / 2 is evaluated left to right, so a
    // 4-character label starts at 32 + 6 = 38.
    t.push_back({32 + 6 * (6 - Len(label)) / 2, 106, label});

    // The full-strength case is its own so that a full unit always shows the
    // whole bar; a type without a full strength shows none.
    if (a->nStrengthMax > 0)
        out.strengthBar = r->nStrength == a->nStrengthMax
                              ? kBarFull
                              : std::clamp(r->nStrength * 100 / a->nStrengthMax, 0, kBarFull);
    // The bar's width in pixels equals the percentage (strength 9 of 10 gives 90), copied from the
    // full bar in the spec picture.
    if (out.strengthBar > 0)
        out.copies.push_back({kBarAtX, kBarAtY, out.strengthBar, kSpecBarH, kBarFromX, kBarFromY, -1});
    t.push_back({102, 105, Fmt("%2d/%2d", {r->nStrength, a->nStrengthMax}), kCardWhite});
    out.experience = r->nExp;
    t.push_back({260, 106, Fmt("%3d", {r->nExp}), kCardWhite});
    const uint32_t born = r->dwBirthDate;
    t.push_back({533, 15, Fmt("%2d.%2d.%2d", {int((born >> 16) & 0xFF), int((born >> 8) & 0xFF), int(born & 0xFF)})});

    // Tally figures appear on every card but the menu's, while the marks below need an actual
    // unit.
    if (!in.menu)
        for (const auto& [kind, y] : kTallyTexts) t.push_back({kTallyTextX, y, Fmt("%4d", {GetUnitTally(in.unit, kind)})});
    if (in.unit != nullptr)
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<CardCopy> marks = TallyMarkCopies(kind, GetUnitTally(in.unit, kind));
            out.copies.insert(out.copies.end(), marks.begin(), marks.end());
        }

    const char* move = TableText(lib.MsgMoveTypeJ, a->nMoveType);
    t.push_back({54 + 6 * (16 - Len(move)) / 2, 153, move});
    // Shown movement is capped by the remaining fuel: move 40 with fuel 25 shows 25.
    t.push_back({99, 174, Fmt("%3d/%3d", {std::min(r->nMove, r->nFuel), a->nMovePoint})});
    t.push_back({99, 188, Fmt("%3d/%3d", {r->nFuel, a->nFuelMax})});
    t.push_back({99, 202, a->wBattery != 0 ? Fmt("%3d/%3d", {r->nBattery, int(a->wBattery)}) : "  -/  -"});
    t.push_back({228, 136, TableText(lib.MsgDefTypeJ, a->nDomain)});
    t.push_back({233, 158, Fmt("%2d", {a->nDefenceAir})});
    t.push_back({233, 172, Fmt("%2d", {a->nDefenceSurface})});
    t.push_back({233, 217, Fmt("%2d", {a->nSight})});
    t.push_back({233, 231, a->wRadar != 0 ? Fmt("%2d", {int(a->wRadar)}) : " -"});
    t.push_back({233, 245, a->wSonar != 0 ? Fmt("%2d", {int(a->wSonar)}) : " -"});
    // For the height line, a unit in water shows the dive text and an air type shows its own
    // height. Anything else shows the height of its cell's terrain; without a terrain record the
    // line stays empty.
    if (r->dwFlag & kUnitInWater) {
        t.push_back({105, 223, lib.SpecDiveNow != nullptr ? lib.SpecDiveNow : ""});
    } else if (IsAirDomainArms(*a)) {
        t.push_back({105, 223, Fmt("%5d", {a->nHeight})});
    } else if (const TRRNSTRUCT* ground = TerrainRecord(CellTerrain(r->dwHexCell))) {
        t.push_back({105, 223, Fmt("%5d", {ground->nHeight})});
    }
    // A weight of 255 or more shows as dashes.
    t.push_back({117, 245, a->nWeight < 255 ? Fmt("%3d", {a->nWeight}) : "---"});
    // The carry text is the entry one past the type's carry class.
    t.push_back({327, 180, TableText(lib.MsgCarryTypeJ, a->nCarryClass + 1)});
    const std::array<int, kCarryClasses> room = GetCarrierCapacity(in.armsType, in.unit);
    for (size_t c = 0; c < room.size(); ++c) t.push_back({kCapacityAt[c][0], kCapacityAt[c][1], Fmt("%2d", {room[c]})});

    // Cargo: the units of the carrier's own country that ride in its slot.
    const int own = RefCountry(r->refSelf);
    if (CargoCount(r->dwCargo) != 0 && in.game != nullptr && own >= 0 && own < kCountryCount) {
        // Names and strengths become "?" when the window's country is on the side opposite the
        // current country, sides differing in the low bit.
        const bool hidden =
            in.country != nullptr && in.current != nullptr && in.country->nSide == (in.current->nSide ^ 1);
        const int slot = RefSlot(r->refSelf);
        int y = kCargoFirstY;
        for (const UNITSTRUCT& u : in.game->Country[own].Unit) {
            // One line per unit of the owning country that is in use, carried, and has this unit's
            // slot as carrier; lines step 16 pixels down from y 138.
            if ((u.dwFlag & kUnitInUse) == 0 || (u.dwFlag & kUnitCarried) == 0 || CargoCarrier(u.dwCargo) != slot)
                continue;
            t.push_back({kCargoNameX, y, hidden ? "?" : TableText(lib.UnitNameJ, u.nArms)});
            t.push_back({kCargoStrengthX, y, hidden ? "?" : Fmt("%2d", {u.nStrength})});
            y += kCargoStep;
            ++out.cargoLines;
        }
    }

    // Type flag bits 8, 9 and 10 each add their icon on the row at y 244.
    for (const auto& [bit, fromX, w, atX] : kAbilityIcons)
        if (a->dwArmsFlag & (1u << bit)) out.copies.push_back({atX, kAbilityAtY, w, kAbilityH, fromX, kAbilityFromY, -1});
    return out;
}

bool DrawSpecCard(const SpecCardInput& in, CDib* card, const SpecCardPictures& pictures, const platform::Font* font)
{
    // Nothing is drawn without a card that has pixels, or without the spec picture.
    if (card == nullptr || card->GetBits() == nullptr || pictures.spec == nullptr) return false;
    CDib* spec = pictures.spec;
    // The background goes first because every later copy and text is drawn over it.
    spec->CopyRect(card, kSpecBackX, kSpecBackY, kSpecBackW, kSpecBackH, 0, kSpecBackFromY, -1);
    const SpecCardLayout layout = LayoutSpecCard(in);
    if (pictures.unitPicture && ArmsRecord(in.armsType) != nullptr)
        pictures.unitPicture(*card, kSpecUnitPicture.left, kSpecUnitPicture.top, in.armsType, in.side);
    if (pictures.flagMark && ArmsRecord(in.armsType) != nullptr)
        pictures.flagMark(*card, 55, 30, layout.flagCountry, layout.flagId);
    if (ArmsRecord(in.armsType) != nullptr) DrawGaugeBar(card, layout.experience, 219, 116);
    // Copies go in layout order: strength bar, tally marks, ability icons; the texts are drawn
    // after them.
    for (const CardCopy& c : layout.copies) spec->CopyRect(card, c.dx, c.dy, c.w, c.h, c.sx, c.sy, c.key);
    DrawCardTexts(*card, font, layout.texts);
    return true;
}

}  // namespace zrv
