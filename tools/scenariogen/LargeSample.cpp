// The large sample: eight countries, four a side, on the whole 128 x 128 map
// (the playable area is the map less the 4-hex margin every area keeps).
//
// The west side (country slots 0-3) holds columns 4-63, the east side (slots
// 4-7) columns 64-123; each country holds a band of 30 rows of its side. A
// column counts from its side's coast: open sea, sea and shallows, then land
// to the border river. An inland sea lies across the border in the middle
// rows, so the middle countries have a second shore. The land's terrain comes
// from a value noise drawn from a fixed seed, with snowfields in the north and
// desert in the south; roads, a railway and rivers with fords run through it.
// Each country has a named capital, cities, a port, airfields, an industrial
// site, a fortress, and 48 of the 64 units it may field: infantry, tanks,
// engineers, supply trucks, fighters, bombers, transports with infantry
// aboard, destroyers and an air lifter with infantry aboard. The sixteen
// free slots are for what it produces. Three of the first eastern country's infantry
// have landed beside the first western capital: that capital starts
// threatened, and its country plays its first turn on the defensive.

#include "tools/scenariogen/LargeSample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "tools/scenariogen/StartRecords.h"

namespace scenariogen {

namespace {

using namespace zrv;

enum Terrain : int {
    kCapital = 80,
    kCity = 2,
    kFortressCity = 81,
    kTown = 68,
    kPort = 3,
    kNavalPort = 82,
    kFishingPort = 69,
    kAirfield = 4,
    kFieldAirfield = 70,
    kAirBase = 87,
    kDesertAirfield = 83,
    kIndustry = 5,
    kArmsWorks = 67,
    kOilField = 71,
    kMine = 75,
    kFort = 35,
    kDesertFort = 84,
    kRuins = 10,
    kMountain = 6,
    kPlain = 7,
    kHills = 8,
    kOpenSea = 9,
    kSea = 11,
    kRiver = 12,
    kMarsh = 13,
    kSnowfield = 14,
    kShallows = 15,
    kForest = 16,
    kDesert = 79,
};

constexpr int kRoad = 1 << 0;     // route kind 0
constexpr int kRailway = 1 << 3;  // route kind 3

constexpr MapRect kArea = {4, 4, 123, 123};
constexpr int kBandRows = 30;
constexpr int kSideColumns = 60;

// The country slot holding a hex of the area.
int SlotAt(int row, int column)
{
    const int band = (row - kArea.top) / kBandRows;
    return column < kArea.left + kSideColumns ? band : 4 + band;
}

// The column fromEdge columns in from a slot's coast.
int ColumnOf(int slot, int fromEdge)
{
    return slot < 4 ? kArea.left + fromEdge : kArea.right - fromEdge;
}

int MidRow(int slot)
{
    return kArea.top + (slot % 4) * kBandRows + kBandRows / 2;
}

// A slot's capital: its middle row, 14 columns in from its coast.
HEXINDEX CapitalOf(int slot)
{
    return MakeHex(MidRow(slot), ColumnOf(slot, 14));
}

bool IsWater(int terrain)
{
    return terrain == kOpenSea || terrain == kSea || terrain == kShallows;
}

// The open ground of a hex's climate: what roads and fords are laid on.
int OpenGround(int row)
{
    if (row < 14) return kSnowfield;
    if (row > 112) return kDesert;
    return kPlain;
}

// Where the inland sea lies: 0 outside, 1 shallows, 2 sea, 3 open sea.
int InlandSea(int row, int column)
{
    const double dr = (row - 63.5) / 10.0, dc = (column - 63.5) / 12.0;
    const double d = dr * dr + dc * dc;
    return d <= 0.35 ? 3 : d <= 1.0 ? 2 : d <= 1.3 ? 1 : 0;
}

// A value noise over 10 x 10 cells: one draw per grid corner, blended.
class Noise {
public:
    explicit Noise(uint32_t seed)
    {
        std::mt19937 gen(seed);
        for (auto& row : m_grid)
            for (double& v : row) v = static_cast<double>(gen() % 10000u) / 10000.0;
    }
    double At(int row, int column) const
    {
        const double y = row / 10.0, x = column / 10.0;
        const int y0 = static_cast<int>(y), x0 = static_cast<int>(x);
        const double fy = y - y0, fx = x - x0;
        const double top = m_grid[y0][x0] * (1 - fx) + m_grid[y0][x0 + 1] * fx;
        const double bottom = m_grid[y0 + 1][x0] * (1 - fx) + m_grid[y0 + 1][x0 + 1] * fx;
        return top * (1 - fy) + bottom * fy;
    }

private:
    std::array<std::array<double, 15>, 15> m_grid{};
};

int LandByNoise(double v, int row)
{
    int t = v < 0.12 ? kMarsh : v < 0.56 ? kPlain : v < 0.70 ? kForest : v < 0.85 ? kHills : kMountain;
    if (row < 14 && (t == kPlain || t == kMarsh)) t = kSnowfield;
    if (row > 112 && (t == kPlain || t == kMarsh || t == kForest)) t = kDesert;
    return t;
}

// The named hexes of a country: capital, two cities, a town, the coast port
// and, for the middle bands, a port on the inland sea.
const char* const kCityNames[8][6] = {
    {"ロウェン", "ハルデン", "ミルスク", "テッサ", "ロウェン港", ""},
    {"セルヴィア", "カルナ", "ドルム", "ベイル", "セル港", "南湖港"},
    {"ミラノス", "フォルテ", "リッカ", "ソラ", "ミラ港", "北湖港"},
    {"オストラ", "グラン", "ザイデ", "モア", "オスト港", ""},
    {"ヴァレス", "キルン", "ネヴァ", "トゥーラ", "ヴァレ港", ""},
    {"カディス", "レオナ", "ブリム", "ハザ", "カディ港", "東湖港"},
    {"エルミナ", "ソルン", "ガルダ", "ペル", "エルム港", "湖南港"},
    {"トルヴァ", "ヤズド", "クーラ", "メサ", "トル港", ""},
};

const char* const kCountryNames[8] = {"ロウェナ王国", "セルヴァ共和国", "ミラン公国", "オストラ連合",
                                      "ヴァレス自由国", "カディス王国", "エルム共和国", "トルヴァ公国"};

// Each country's nine types, from its first: the order of the library's rows.
enum TypeOffset : int {
    kRifle = 0,
    kTank,
    kEngineer,
    kSupplyTruck,
    kFighter,
    kBomber,
    kTransport,
    kDestroyer,
    kAirLifter,
    kTypesPerNation,
};

constexpr int kFirstNationType = 23;  // the types of country id 3
constexpr int kFirstCountryId = 3;

int TypeOf(int slot, int offset)
{
    return kFirstNationType + slot * kTypesPerNation + offset;
}

// Classes every country may develop and produce: its nine types' classes.
constexpr int kClasses[] = {0, 4, 12, 26, 33, 39, 40, 57, 60};

class Builder {
public:
    Builder(std::vector<MAPCELL>& cells, std::vector<MapCityRecord>& cities, GAMEDATASTRUCT& game)
        : m_cells(cells), m_cities(cities), m_game(game)
    {
    }

    void Build()
    {
        LayTerrain();
        LayRivers();
        LayRoutes();
        for (int slot = 0; slot < 8; ++slot) LayPlaces(slot);
        for (int slot = 0; slot < 8; ++slot) FillCountry(slot);
    }

private:
    MAPCELL& Cell(int row, int column) { return m_cells[static_cast<size_t>(MakeHex(row, column))]; }
    int TerrainAt(int row, int column) { return CellTerrain(Cell(row, column)); }
    void Set(int row, int column, int terrain, int owner)
    {
        MAPCELL& c = Cell(row, column);
        c = MakeCell(terrain, owner, CellRoutes(c));
    }

    void LayTerrain()
    {
        const Noise noise(0x5EED0003u);
        m_cells.assign(kHexCount, MakeCell(kOpenSea, -1));
        for (int row = kArea.top; row <= kArea.bottom; ++row) {
            for (int column = kArea.left; column <= kArea.right; ++column) {
                const int slot = SlotAt(row, column);
                const int fromEdge = slot < 4 ? column - kArea.left : kArea.right - column;
                int terrain = fromEdge <= 2 ? kOpenSea : fromEdge <= 4 ? kSea : fromEdge == 5 ? kShallows : -1;
                if (terrain < 0) {
                    constexpr int kSeaOf[4] = {0, kShallows, kSea, kOpenSea};
                    const int inland = InlandSea(row, column);
                    terrain = inland > 0 ? kSeaOf[inland] : LandByNoise(noise.At(row, column), row);
                }
                Cell(row, column) = MakeCell(terrain, IsWater(terrain) ? -1 : slot);
            }
        }
    }

    // The border river, with a ford every sixth row, and a river along the
    // first row of each lower band, with a ford every seventh column.
    void LayRivers()
    {
        constexpr int kBorder = kArea.left + kSideColumns - 1;
        for (int row = kArea.top; row <= kArea.bottom; ++row) {
            if (IsWater(TerrainAt(row, kBorder))) continue;
            Set(row, kBorder, row % 6 == 0 ? OpenGround(row) : kRiver, SlotAt(row, kBorder));
        }
        for (int band = 1; band < 4; ++band) {
            const int row = kArea.top + band * kBandRows;
            for (int column = kArea.left + 6; column <= kArea.right - 6; ++column) {
                if (IsWater(TerrainAt(row, column)) || column == kBorder) continue;
                Set(row, column, column % 7 == 3 ? OpenGround(row) : kRiver, SlotAt(row, column));
            }
        }
    }

    // Lays a route on a land hex, which becomes the open ground of its
    // climate (a ford where a river runs) so that the route carries.
    void Route(int row, int column, int kind)
    {
        const int terrain = TerrainAt(row, column);
        if (IsWater(terrain)) return;
        MAPCELL& c = Cell(row, column);
        c = MakeCell(OpenGround(row), CellOwner(c), CellRoutes(c) | kind);
    }

    // A road from each capital to the border along its middle row; a road
    // and a railway from north to south through each side.
    void LayRoutes()
    {
        for (int slot = 0; slot < 8; ++slot) {
            for (int f = 6; f < kSideColumns; ++f) Route(MidRow(slot), ColumnOf(slot, f), kRoad);
        }
        for (int side = 0; side < 2; ++side) {
            for (int row = kArea.top + 2; row <= kArea.bottom - 2; ++row) {
                Route(row, ColumnOf(side * 4, 14), kRoad);
                Route(row, ColumnOf(side * 4, 24), kRailway);
            }
        }
    }

    void Name(int row, int column, const char* name)
    {
        if (*name == '\0') return;
        m_cities.push_back({static_cast<int16_t>(MakeHex(row, column)), name, ""});
    }

    // Lays a place of the country; one that would fall into the inland sea
    // moves away from the sea's middle row until it stands on land. Returns
    // the hex.
    HEXINDEX Place(int slot, int rowOffset, int fromEdge, int terrain)
    {
        int row = MidRow(slot) + rowOffset;
        const int column = ColumnOf(slot, fromEdge);
        while (InlandSea(row, column) != 0) row += row < 64 ? -1 : 1;
        MAPCELL& c = Cell(row, column);
        c = MakeCell(terrain, slot, CellRoutes(c));
        return MakeHex(row, column);
    }

    void Name(HEXINDEX hex, const char* name) { Name(HexRow(hex), HexColumn(hex), name); }

    void LayPlaces(int slot)
    {
        const int m = MidRow(slot);
        const char* const* names = kCityNames[slot];
        const bool odd = slot % 2 != 0;
        Name(Place(slot, 0, 14, kCapital), names[0]);
        Name(Place(slot, -8, 30, kCity), names[1]);
        Name(Place(slot, 8, 42, kFortressCity), names[2]);
        Name(Place(slot, -10, 50, kTown), names[3]);
        Name(Place(slot, 4, 6, odd ? kNavalPort : kPort), names[4]);
        // Airfields: the main one on the desert in the south.
        Place(slot, 6, 20, m + 6 > 112 ? kDesertAirfield : kAirfield);
        Place(slot, -6, 36, kFieldAirfield);
        Place(slot, 10, 26, kAirBase);
        Place(slot, -4, 22, odd ? kArmsWorks : kIndustry);
        Place(slot, 12, 34, odd ? kMine : kOilField);
        Place(slot, 6, 54, m + 6 > 112 ? kDesertFort : kFort);
        // A ruined town on the border, owned by nobody.
        const int ruinColumn = slot < 4 ? kArea.left + kSideColumns - 2 : kArea.left + kSideColumns;
        const int ruinRow = InlandSea(m + 5, ruinColumn) == 0 ? m + 5 : m - 5;
        Cell(ruinRow, ruinColumn) = MakeCell(kRuins, -1, CellRoutes(Cell(ruinRow, ruinColumn)));
        if (*names[5] != '\0') LayLakePort(slot, names[5]);
    }

    // The middle countries' second port: their land hex beside the inland
    // sea nearest the sea's middle row.
    void LayLakePort(int slot, const char* name)
    {
        const int top = kArea.top + (slot % 4) * kBandRows;
        int best = -1, bestScore = 1 << 30;
        for (int row = top; row < top + kBandRows; ++row) {
            for (int f = 30; f < kSideColumns - 1; ++f) {
                const int column = ColumnOf(slot, f);
                const int terrain = TerrainAt(row, column);
                if (IsWater(terrain) || terrain == kRiver || InlandSea(row, column) != 0) continue;
                bool shore = false;
                for (HEXINDEX n : GetNeighbourSlots(MakeHex(row, column))) {
                    if (n != kNoHex && InlandSea(HexRow(n), HexColumn(n)) >= 1 && IsWater(CellTerrain(m_cells[n])))
                        shore = true;
                }
                const int score = std::abs(row - 63) * 4 + f;
                if (shore && score < bestScore) {
                    bestScore = score;
                    best = MakeHex(row, column);
                }
            }
        }
        if (best < 0) return;
        m_cells[static_cast<size_t>(best)] = MakeCell(kFishingPort, slot, CellRoutes(m_cells[best]));
        Name(HexRow(best), HexColumn(best), name);
        m_lakePort[slot] = best;
    }

    // Can a unit of type stand on the hex at the start: free, passable for
    // it, in its country's band and side (a raider's in any band), and not a
    // place the country produces on (its cities, ports and airfields stay
    // free).
    bool Fits(int slot, int type, HEXINDEX hex, bool onBases, bool raider = false)
    {
        if (!IsMapHex(hex) || m_taken[static_cast<size_t>(hex)]) return false;
        const int row = HexRow(hex), column = HexColumn(hex);
        if (row < kArea.top || row > kArea.bottom || column < kArea.left || column > kArea.right) return false;
        if (!raider && SlotAt(row, column) != slot) return false;
        const ARMSSTRUCT* a = ArmsRecord(type);
        const int terrain = CellTerrain(m_cells[static_cast<size_t>(hex)]);
        if (!a || GetTerrainMoveCost(m_game, a->nMoveType, terrain) <= 0) return false;
        const bool open = terrain == kPlain || terrain == kForest || terrain == kHills || terrain == kSnowfield ||
                          terrain == kDesert || IsWater(terrain);
        const bool base = terrain == kAirfield || terrain == kFieldAirfield || terrain == kAirBase ||
                          terrain == kDesertAirfield;
        return open || (onBases && base);
    }

    // Puts a unit of the type on the free fitting hex nearest the anchor.
    UNITSTRUCT* AddUnit(int slot, int offset, HEXINDEX anchor, bool onBases = false, bool raider = false)
    {
        COUNTRYSTRUCT& c = m_game.Country[slot];
        const int type = TypeOf(slot, offset);
        for (int radius = 0; radius < 40; ++radius) {
            std::array<HEXINDEX, GetHexCountInRadius(40) + 1> ring{};
            const int n = GetHexesInRange(anchor, radius, ring);
            for (int i = 0; i < n; ++i) {
                const HEXINDEX hex = ring[static_cast<size_t>(i)];
                if (GetHexDistance(anchor, hex) != radius || !Fits(slot, type, hex, onBases, raider))
                    continue;
                m_taken[static_cast<size_t>(hex)] = true;
                return NewUnit(c, slot, type, hex);
            }
        }
        return nullptr;
    }

    UNITSTRUCT* NewUnit(COUNTRYSTRUCT& c, int slot, int type, HEXINDEX hex)
    {
        const int index = c.nUnit++;
        FillStartUnit(c.Unit[index], type, hex, MakeUnitRef(slot, index));
        return &c.Unit[index];
    }

    // Infantry aboard the carrier, as the game boards them.
    void Board(int slot, UNITSTRUCT& carrier, int count)
    {
        COUNTRYSTRUCT& c = m_game.Country[slot];
        for (int i = 0; i < count; ++i) {
            UNITSTRUCT* cargo = NewUnit(c, slot, TypeOf(slot, kRifle), carrier.nHex);
            BoardCarrier(*cargo, carrier);
        }
    }

    void FillCountry(int slot)
    {
        COUNTRYSTRUCT& c = m_game.Country[slot];
        std::memset(&c, 0, sizeof c);
        c.dwFlag = kCountryPresent;
        c.nIndex = slot;
        std::strncpy(c.szName, kCountryNames[slot], sizeof c.szName - 1);
        c.nDisplay = slot;
        c.nCountryId = kFirstCountryId + slot;
        c.nUnitMax = kUnitSlots;
        c.nFund = 6000;
        c.nSide = slot / 4;
        c.nControl = slot == 0 ? 0 : 1;  // the first country human, the others the computer
        const int m = MidRow(slot);
        c.nCapital = CapitalOf(slot);
        for (int cls : kClasses) c.dwClassMask[cls / 32] |= 1u << (cls % 32);

        auto at = [slot, m](int rowOffset, int fromEdge) { return MakeHex(m + rowOffset, ColumnOf(slot, fromEdge)); };
        // The front line, the reserve behind it, the services near home. The
        // first eastern country's last three infantry have landed two hexes
        // from the first western capital: two or more such units within five
        // hexes threaten it.
        const int raiders = slot == 4 ? 3 : 0;
        for (int i = 0; i < 10 - raiders; ++i) AddUnit(slot, kRifle, at(-4 + i, 48));
        const HEXINDEX westCapital = CapitalOf(0);
        for (int i = 0; i < raiders; ++i)
            AddUnit(slot, kRifle, MakeHex(HexRow(westCapital) + 2, HexColumn(westCapital) + 2), false, true);
        for (int i = 0; i < 8; ++i) AddUnit(slot, kTank, at(-3 + i, 44));
        for (int i = 0; i < 4; ++i) AddUnit(slot, kEngineer, at(-2 + i, 30));
        for (int i = 0; i < 4; ++i) AddUnit(slot, kSupplyTruck, at(-2 + i, 38));
        for (int i = 0; i < 6; ++i) AddUnit(slot, kFighter, at(6, 20), true);
        for (int i = 0; i < 4; ++i) AddUnit(slot, kBomber, at(10, 26), true);
        if (UNITSTRUCT* lifter = AddUnit(slot, kAirLifter, at(-6, 36), true)) Board(slot, *lifter, 2);
        // Ships off the coast port; the middle countries keep a transport
        // and a destroyer on the inland sea.
        const HEXINDEX port = at(4, 6);
        const HEXINDEX lake = m_lakePort[slot] >= 0 ? m_lakePort[slot] : port;
        if (UNITSTRUCT* t = AddUnit(slot, kTransport, port)) Board(slot, *t, 2);
        if (UNITSTRUCT* t = AddUnit(slot, kTransport, lake)) Board(slot, *t, 2);
        AddUnit(slot, kDestroyer, port);
        AddUnit(slot, kDestroyer, port);
        AddUnit(slot, kDestroyer, lake);
    }

    std::vector<MAPCELL>& m_cells;
    std::vector<MapCityRecord>& m_cities;
    GAMEDATASTRUCT& m_game;
    std::vector<bool> m_taken = std::vector<bool>(kHexCount, false);
    std::array<HEXINDEX, 8> m_lakePort = {-1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace

MapRect LargeSampleArea()
{
    return kArea;
}

void BuildLargeSample(GAMEDATASTRUCT& game, std::vector<MAPCELL>& cells, std::vector<MapCityRecord>& cities)
{
    cities.clear();
    Builder(cells, cities, game).Build();
}

}  // namespace scenariogen
