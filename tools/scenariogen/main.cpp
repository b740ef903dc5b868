// Writes the sample scenarios: for every scenario record of the data library
// a scenario file (.SC2) and its map (.MB2) in "<stage>/Scenario/", through
// the game's own writers, so the files carry the same framing, check value and
// unit-data version as any the game writes itself.
//
// Both samples are the same two-country border war on one 32 x 32 area:
// country slot 0 is the federation (country id 1, side 0, the campaign's
// player, human), slot 1 the empire (id 2, side 1, computer). Each side holds
// its half of the map, the federation with a capital city, a second city, a
// port and airfields, and starts with a small mixed force of its own unit
// types. In the first sample, the opening of the war, the empire's half
// mirrors the federation's but for an unguarded town across the southern
// ford, where the federation's road leads; in the second, the federation's
// pursuit, the empire holds its border province with a garrison: a shelled
// capital and a town by the ford.
//
// The third sample, "SAMPLE03.SC2", is the large one of LargeSample.cpp:
// eight countries on the whole map over two days.
//
// With a second folder it also writes there the test battle "CLASH.SC2" and
// its map: the first sample, with one of the empire's rifle companies
// already across the river next to the federation's line.
//
// Usage: scenariogen <stage folder> [<test scenario folder>]

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "battle/engine/GameStart.h"
#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/GameFiles.h"
#include "tools/scenariogen/LargeSample.h"
#include "tools/scenariogen/StartRecords.h"

namespace {

using namespace zrv;

// Terrains the samples use (indexes of the library's terrain table).
enum Terrain : int {
    kCity = 2,
    kPort = 3,
    kAirfield = 4,
    kMountain = 6,
    kPlain = 7,
    kHills = 8,
    kRuins = 10,
    kSea = 11,  // sea where ships may be deployed
    kShallows = 15,
    kForest = 16,
    kCapital = 80,  // capital-type city (index 1 shares its overview block, so maps use 80)
    kRiver = 12,
    kMarsh = 13,
    kSnowfield = 14,
    kFort = 35,
    kDesert = 79,
    kDesertAirfield = 83,
    kDesertFort = 84,
    kTown = 68,
};

// Route kind 0, the road.
constexpr int kRoad = 1 << 0;

// The playable area: columns and rows 40..71.
constexpr MapRect kArea = {40, 40, 71, 71};
// Columns below this belong to the federation, the rest to the empire.
constexpr int kBorderColumn = 56;

// Unit classes the two countries may develop and produce: infantry, armour,
// artillery, engineers, fighters, air lifters, bombers, destroyers,
// submarines and transports.
constexpr int kClasses[] = {0, 4, 8, 12, 33, 39, 40, 57, 59, 60};

// A starting unit: type offset from the country's first type (1 for the
// federation, 12 for the empire) and its hex.
struct StartUnit {
    int typeOffset;
    int row;
    int column;  // counted from the country's home edge
};

// Offsets into each country's eleven types: 0 rifle infantry, 1 tank, 2 field
// artillery, 3 engineer, 4 fighter, 5 bomber, 6 transport, 7 destroyer,
// 8 submarine, 9 air lifter, 10 heavy tank.
constexpr StartUnit kStartUnits[] = {
    {0, 52, 12}, {0, 56, 12}, {0, 60, 12}, {1, 54, 10}, {1, 58, 10}, {2, 55, 9},
    {3, 57, 8},  {4, 50, 7},  {5, 70, 12}, {6, 62, 5},  {7, 48, 3},  {8, 66, 3},
};

// The empire's border garrison at the opening of the war: two rifle
// companies and a gun south of the capital road and a fighter. Nothing
// stands in the town by the ford.
constexpr StartUnit kGarrison[] = {
    {0, 56, 12},
    {0, 60, 12},
    {2, 55, 9},
    {4, 50, 7},
};

// A named or special hex of a side: its row, its column counted from the
// side's home edge, its terrain, for a city, town or port its name, and the
// durability its works start with when they are not whole (0: whole).
struct Place {
    int row;
    int fromEdge;
    int terrain;
    const char* name = "";
    int durability = 0;
};

// The country's places, mirrored across the border.
constexpr Place kFederationPlaces[] = {
    {55, 6, kCapital, "アルデン"},
    {46, 10, kCity, "ラインベルク"},
    {62, 5, kPort, "ザント港"},
    {50, 7, kAirfield},
    {58, 14, kFort},
};
// At the opening of the war the empire also holds the border town across
// the southern ford, unguarded: the federation's road runs over the ford
// into it, so a rifle company on the road reaches it in one move and takes
// it the same turn.
constexpr Place kEmpirePlaces[] = {
    {55, 6, kCapital, "ガルツ"},
    {46, 10, kCity, "ケスラー"},
    {62, 5, kPort, "ノルト港"},
    {50, 7, kAirfield},
    {58, 14, kFort},
    {60, 15, kTown, "フルト"},
};
// The empire's border province after the opening battle: its capital, its
// works shelled down to 20 of 250, a town by the river ford just south of
// the border hills, an airfield and a fort, and no port.
constexpr Place kBorderProvince[] = {
    {55, 6, kCapital, "ガルツ", 20},
    {53, 14, kTown, "ケスラー"},
    {50, 7, kAirfield},
    {58, 14, kFort},
};

// A country's forces at the start: its places, its units, how many units it
// may field, its war funds and flag bits of its own.
struct Force {
    std::span<const Place> places;
    std::span<const StartUnit> units;
    int unitMax;
    int funds;
    uint32_t flags = 0;
};

// A stretch of road along one row, its columns counted on the map.
struct Road {
    int row;
    int fromColumn;
    int toColumn;
};

// What differs between the samples.
struct SampleSpec {
    const char* fileName;  // as in the library's scenario record
    uint32_t startDate;
    uint32_t endDate;  // the date of the last turn
    uint8_t rain;      // the header's rain and ice levels
    uint8_t ice;
    bool large;            // the eight-country sample on the whole map
    Force forces[2] = {};  // of the federation and the empire, in the small samples
    std::span<const Road> roads = {};
};

constexpr Force kFederation = {kFederationPlaces, kStartUnits, 40, 3000};
// The federation opens the war with its funds spent on the army: its first
// turn's income buys a unit or two, and its new fighter, whose development
// costs more than that, is offered at the start of a later turn once the
// funds cover it. New weapons are offered the day they are ready (no draw
// within their first month), so the offer comes on the same turn in every
// game that has spent the same.
constexpr Force kFederationAtWar = {kFederationPlaces, kStartUnits, 40, 500, kCountryNewWeaponsDayOne};
constexpr Force kEmpire = {kEmpirePlaces, kStartUnits, 40, 3000};
// The empire's garrison may field no more than five units.
constexpr Force kEmpireGarrison = {kBorderProvince, kGarrison, 5, 300};

// The road from the federation's southern rifle company over the ford into
// the empire's border town.
constexpr Road kFordRoad[] = {{60, 52, 56}};

// The first sample opens the war with two even armies at the border river,
// and the empire's border town open to the federation's first move. The
// second is the federation's to win: its whole force meets the empire's
// border garrison, and it wins the battle when it takes the town and the
// capital.
// clang-format off
const SampleSpec kSamples[] = {
    {"SAMPLE01.SC2", PackDate(41, 6, 21, 6), PackDate(41, 6, 30, 6), 0, 0, false, {kFederationAtWar, kEmpire}, kFordRoad},
    {"SAMPLE02.SC2", PackDate(41, 7, 1, 6), PackDate(41, 7, 10, 6), 0, 0, false, {kFederationAtWar, kEmpireGarrison}},
    {"SAMPLE03.SC2", PackDate(41, 8, 1, 6), PackDate(41, 8, 3, 6), 0, 0, true},
};
// clang-format on

// Columns counted from a country's home edge: the federation's edge is the
// area's left, the empire's its right.
int HomeColumn(int country, int fromEdge)
{
    return country == 0 ? kArea.left + fromEdge : kArea.right - fromEdge;
}

using scenariogen::MakeCell;

void BuildMap(const SampleSpec& spec, std::vector<MAPCELL>& cells, std::vector<MapCityRecord>& cities)
{
    cities.clear();
    cells.assign(kHexCount, MakeCell(kSea, -1));
    for (int row = kArea.top; row <= kArea.bottom; ++row) {
        for (int column = kArea.left; column <= kArea.right; ++column) {
            int owner = column < kBorderColumn ? 0 : 1;
            int fromEdge = owner == 0 ? column - kArea.left : kArea.right - column;
            int terrain = kPlain;
            if (fromEdge <= 3) {
                terrain = kSea;
            } else if (fromEdge == 4) {
                terrain = kShallows;
            } else if (column == kBorderColumn - 1 && row % 5 != 0) {
                terrain = kRiver;  // the border river, with fords every fifth row
            } else if (row <= 42) {
                terrain = kSnowfield;
            } else if (row >= 69) {
                terrain = fromEdge >= 12 ? kDesert : kMarsh;
            } else if (fromEdge >= 12 && fromEdge <= 13 && row >= 44 && row <= 48) {
                terrain = kForest;
            } else if (fromEdge >= 8 && fromEdge <= 9 && row >= 64 && row <= 66) {
                terrain = kHills;
            } else if (fromEdge == 15 && row >= 50 && row <= 52) {
                terrain = kMountain;
            }
            MAPCELL cell = MakeCell(terrain, terrain == kSea || terrain == kShallows ? -1 : owner);
            cells[static_cast<size_t>(MakeHex(row, column))] = cell;
        }
    }
    // A ruined town on the border, owned by nobody, where no town of a side
    // stands.
    cells[static_cast<size_t>(MakeHex(60, kBorderColumn))] = MakeCell(kRuins, -1);
    for (int country = 0; country < 2; ++country) {
        for (const Place& p : spec.forces[country].places) {
            HEXINDEX hex = MakeHex(p.row, HomeColumn(country, p.fromEdge));
            cells[static_cast<size_t>(hex)] = MakeCell(p.terrain, country);
            if (p.durability > 0)
                cells[static_cast<size_t>(hex)] =
                    WithDurability(cells[static_cast<size_t>(hex)], p.durability);
            if (*p.name != '\0') cities.push_back({static_cast<int16_t>(hex), p.name, ""});
        }
        // The desert holds an airfield and a fort of each side.
        cells[static_cast<size_t>(MakeHex(70, HomeColumn(country, 12)))] = MakeCell(kDesertAirfield, country);
        cells[static_cast<size_t>(MakeHex(70, HomeColumn(country, 14)))] = MakeCell(kDesertFort, country);
    }
    for (const Road& road : spec.roads) {
        for (int column = road.fromColumn; column <= road.toColumn; ++column) {
            MAPCELL& cell = cells[static_cast<size_t>(MakeHex(road.row, column))];
            cell = WithRoutes(cell, CellRoutes(cell) | kRoad);
        }
    }
}

void FillCountry(COUNTRYSTRUCT& c, int index, const Force& force)
{
    static const char* const kNames[2] = {"アルデン連邦", "ガルツ帝国"};
    std::memset(&c, 0, sizeof c);
    c.dwFlag = kCountryPresent | (index == 1 ? 0x40000000u : 0) | force.flags;
    c.nIndex = index;
    std::strncpy(c.szName, kNames[index], sizeof c.szName - 1);
    c.nDisplay = index;
    c.nCountryId = index + 1;
    c.nUnitMax = force.unitMax;
    c.nFund = force.funds;
    c.nSurrenderFund = 0;
    c.nSide = index;
    c.nControl = index;  // the federation human, the empire the computer
    c.nCapital = MakeHex(force.places[0].row, HomeColumn(index, force.places[0].fromEdge));
    for (int cls : kClasses) c.dwClassMask[cls / 32] |= 1u << (cls % 32);
    int firstType = index == 0 ? 1 : 12;
    int slot = 0;
    auto add = [&](int offset, int row, int fromEdge) {
        scenariogen::FillStartUnit(c.Unit[slot++], firstType + offset, MakeHex(row, HomeColumn(index, fromEdge)));
    };
    // The heavy tanks (offset 10) come only later in the war, through
    // development, so no sample starts with them.
    for (const StartUnit& u : force.units) add(u.typeOffset, u.row, u.column);
    c.nUnit = slot;
}

// Number of two-hour steps from start to end, plus one: the header's last turn.
int LastTurnBetween(uint32_t start, uint32_t end)
{
    auto hours = [](uint32_t d) {
        // Days since the start of year 0 by a 365-day calendar with the real
        // month lengths of a non-leap year; both samples lie inside one year.
        static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
        long days = DateYear(d) * 365L + kDaysBefore[(DateMonth(d) + 11) % 12] + DateDay(d);
        return days * 24 + DateHour(d);
    };
    return static_cast<int>((hours(end) - hours(start)) / 2) + 1;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string MapName(const std::string& scenarioName)
{
    std::string s = scenarioName;
    size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return s + ".MB2";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: scenariogen <stage folder> [<test scenario folder>]\n");
        return 2;
    }
    std::string stage = argv[1];
    if (stage.back() != '/') stage += '/';
    DataLibraryModule module;
    std::string why;
    if (!module.Open(stage + kDataLibraryFile, &why)) {
        std::fprintf(stderr, "scenariogen: %s\n", why.c_str());
        return 1;
    }
    SetLib(&module.Tables());

    // The first small sample's map, which the test battle shares.
    std::vector<MAPCELL> firstCells;
    std::vector<MapCityRecord> firstCities;

    int written = 0;
    std::unique_ptr<GAMEDATASTRUCT> first;
    for (const SCNRBASESTRUCT& record : Lib().ScenarioData) {
        std::string name(record.szName, strnlen(record.szName, sizeof record.szName));
        const SampleSpec* spec = nullptr;
        for (const SampleSpec& s : kSamples) {
            if (name == s.fileName) spec = &s;
        }
        if (spec == nullptr) {
            std::fprintf(stderr, "scenariogen: no sample is drawn up for scenario \"%s\"\n", name.c_str());
            return 1;
        }
        auto game = std::make_unique<GAMEDATASTRUCT>();
        std::memset(game.get(), 0, sizeof *game);
        SCNRHEADSTRUCT& head = game->Head;
        // The record's first 48 bytes read as one text are its area name.
        std::strncpy(head.szName, record.szArea, sizeof head.szName - 1);
        head.dwStartDate = spec->startDate;
        int last = LastTurnBetween(spec->startDate, spec->endDate);
        // A great victory must be won within the first two thirds of the turns.
        head.dwTurnLimit = static_cast<uint32_t>(last * 2 / 3) << 16 | static_cast<uint32_t>(last);
        head.dwArea = 0;
        head.dwHeadFlag = 0;
        head.byCampaign = 1;
        head.byRain = spec->rain;
        head.byIce = spec->ice;
        head.nEndState = 0;  // nobody has surrendered
        MapRect area = kArea;
        std::vector<MAPCELL> cells;
        std::vector<MapCityRecord> cities;
        if (spec->large) {
            scenariogen::BuildLargeSample(*game, cells, cities);
            area = scenariogen::LargeSampleArea();
            for (const COUNTRYSTRUCT& c : game->Country) {
                if (c.nUnit != scenariogen::kLargeSampleUnits) {
                    std::fprintf(stderr, "scenariogen: %s: country %d has %d units, not %d\n", name.c_str(),
                                 c.nIndex, c.nUnit, scenariogen::kLargeSampleUnits);
                    return 1;
                }
            }
        } else {
            BuildMap(*spec, cells, cities);
            for (int i = 0; i < 2; ++i) FillCountry(game->Country[i], i, spec->forces[i]);
            for (int i = 2; i < kCountryCount; ++i) {
                game->Country[i].nIndex = i;
                game->Country[i].nCapital = -1;
            }
        }
        if (!WriteBytes(stage + "Scenario/" + name, BuildScenarioFile(*game))) {
            std::fprintf(stderr, "scenariogen: cannot write %s\n", name.c_str());
            return 1;
        }
        std::string map = MapName(name);
        if (!WriteBytes(stage + "Scenario/" + map,
                        BuildMapFile(area, std::span<const MAPCELL, kHexCount>(cells.data(), kHexCount),
                                     cities, true))) {
            std::fprintf(stderr, "scenariogen: cannot write %s\n", map.c_str());
            return 1;
        }
        if (!first && !spec->large) {
            first = std::move(game);
            firstCells = std::move(cells);
            firstCities = std::move(cities);
        }
        ++written;
    }
    if (argc == 3 && first) {
        std::string folder = argv[2];
        if (folder.back() != '/') folder += '/';
        // The empire's first rifle company stands two hexes from the
        // federation's northern rifle company.
        first->Country[1].Unit[0].nHex = MakeHex(52, 54);
        if (!WriteBytes(folder + "CLASH.SC2", BuildScenarioFile(*first)) ||
            !WriteBytes(folder + "CLASH.MB2",
                        BuildMapFile(kArea, std::span<const MAPCELL, kHexCount>(firstCells.data(), kHexCount),
                                     firstCities, true))) {
            std::fprintf(stderr, "scenariogen: cannot write the test scenario into %s\n", folder.c_str());
            return 1;
        }
    }
    std::printf("scenariogen: %d scenarios written\n", written);
    return written > 0 ? 0 : 1;
}
