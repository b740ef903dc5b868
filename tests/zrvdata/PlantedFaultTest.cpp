// The consistency checks catch a broken entry: each row plants one fault in
// a copy of the shipped library and expects the checker to name it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ShippedContent.h"

namespace zrvtest {
namespace {

using zrv::DataLibrary;

// Writable copies of the tables a plant may change; the library's spans are
// pointed at them.
struct Copy {
    // The library copy whose spans Point redirects to the vectors below; its counts, strings and
    // other fields stay as copied from the shipped library unless a plant sets them on lib
    // directly.
    DataLibrary lib;
    std::vector<zrv::ARMSSTRUCT> arms;
    std::vector<zrv::WEAPONSTRUCT> weapons;
    std::vector<zrv::TRRNSTRUCT> terrain;
    std::vector<zrv::CostRow> costs;
    std::vector<zrv::SCNRBASESTRUCT> scenarios;
    std::vector<zrv::HISTORYSTRUCT> history;
    // One 13-value row per TblNewMoon entry, so a plant can swap values within a row.
    std::vector<std::array<int32_t, 13>> newMoon;
    // Only the string pointers are copied, so a plant replaces a whole message by assigning a
    // literal rather than editing text in place.
    std::vector<const char*> errors;
    std::vector<const char*> common;
    // Left empty by the constructor; a plant fills it and points a scenario's pReinforce at its
    // data, and since it is a member it lives as long as the Copy and its lib.
    std::vector<int32_t> reinforce;

    // Copying lib alone would leave its spans on the shipped tables, so each table is copied
    // element by element and Point then aims lib at these copies.
    explicit Copy(const DataLibrary& from) : lib(from)
    {
        arms.assign(from.ArmsData.begin(), from.ArmsData.end());
        weapons.assign(from.WeaponData.begin(), from.WeaponData.end());
        terrain.assign(from.TerrainBase.begin(), from.TerrainBase.end());
        costs.assign(from.TerrainCostTable.begin(), from.TerrainCostTable.end());
        scenarios.assign(from.ScenarioData.begin(), from.ScenarioData.end());
        history.assign(from.HistoryData.begin(), from.HistoryData.end());
        newMoon.assign(from.TblNewMoon.begin(), from.TblNewMoon.end());
        errors.assign(from.ErrorMessage.begin(), from.ErrorMessage.end());
        common.assign(from.MsgCommon.begin(), from.MsgCommon.end());
        Point();
    }
    // Reassigns all nine spans from the vectors, so their lengths follow any resize; fields a
    // plant sets on lib directly, such as MsgWeather or the counts, are not touched.
    void Point()
    {
        lib.ArmsData = arms;
        lib.WeaponData = weapons;
        lib.TerrainBase = terrain;
        lib.TerrainCostTable = costs;
        lib.ScenarioData = scenarios;
        lib.HistoryData = history;
        lib.TblNewMoon = newMoon;
        lib.ErrorMessage = errors;
        lib.MsgCommon = common;
    }
};

// One planted fault: name labels the failure trace, fault is the substring expected in a checker
// line, and plant mutates a Copy.
struct Plant {
    const char* name;
    const char* fault;  // part of the line the checker must write
    std::function<void(Copy&)> plant;
};

TEST(PlantedFault, EachBrokenEntryIsReported)
{
    ASSERT_TRUE(ShippedLibrary().IsOpen());
    const DataLibrary& shipped = ShippedLibrary().Tables();
    // The declared formats are passed to every CheckLibrary call, so the format checks on
    // ErrorMessage entries see the same expectations as the clean baseline.
    const auto formats = DeclaredFormats();
    // A clean baseline means any fault reported below can be credited to the planted change alone.
    ASSERT_TRUE(CheckLibrary(shipped, formats).empty()) << "the shipped library must be clean first";

    const Plant plants[] = {
        {"picture beyond UnitGraphicsOffset", "nPicture", [](Copy& c) { c.arms[1].nPicture = 10000; }},
        {"picture of a domain sprite", "nPicture", [](Copy& c) { c.arms[1].nPicture = 2; }},
        {"nation beyond the 34 ids", "nNation", [](Copy& c) { c.arms[2].nNation = 34; }},
        {"improvement to no type", "wImprove", [](Copy& c) { c.arms[2].wImprove[0] = 5000; }},
        {"set id beyond MsgEPackType's sets", "nSetId", [](Copy& c) { c.arms[1].Arm[0].nSetId = 19; }},
        {"weapon number beyond WeaponName", "nWeaponNo", [](Copy& c) { c.weapons[8 + 0].nWeaponNo = 999; }},
        {"weapon after an empty slot", "follows an empty slot",
         [](Copy& c) { c.weapons[8 + 7] = c.weapons[8]; }},
        {"weapon type beyond the icon sheet", "byType", [](Copy& c) { c.weapons[8].byType = 37; }},
        {"built form without a cost column", "nBuiltForm", [](Copy& c) { c.terrain[7].nBuiltForm = 91; }},
        {"next scenario beyond the table", "nNext", [](Copy& c) { c.scenarios[0].Branch[1].nNext = 5; }},
        {"ending beyond EndingDirectTable", "ending", [](Copy& c) { c.scenarios[1].Branch[0].nNext = -9; }},
        {"outcome text that leads to another place", "Branch[2].outcome text does not name",
         [](Copy& c) { c.scenarios[0].Branch[2].pszOutcome = "戦場は中央平原へ移る。"; }},
        {"reinforcement of no type", "reinforcement type",
         [](Copy& c) {
             // 4000 << 16 puts 4000 in the upper half of the entry's second word; the list ends
             // with -1, 0, as in the next row.
             c.reinforce = {3, 4000 << 16, -1, 0};
             // pReinforce is a raw pointer into c.reinforce, which stays alive through the
             // CheckLibrary call that follows in the loop.
             c.scenarios[0].pReinforce = c.reinforce.data();
         }},
        {"reinforcements out of turn order", "do not ascend",
         [](Copy& c) {
             // The first words of the two entries, 6 then 3, descend, which is the order the
             // checker must report.
             c.reinforce = {6, 1 << 16, 3, 1 << 16, -1, 0};
             c.scenarios[0].pReinforce = c.reinforce.data();
         }},
        {"history without its end record", "0x7FFFFFFF", [](Copy& c) { c.history.pop_back(); }},
        {"history out of order", "earlier than",
         [](Copy& c) { std::swap(c.history.front(), c.history.back()); }},
        {"new moons out of order", "does not ascend",
         [](Copy& c) { std::swap(c.newMoon[3][0], c.newMoon[3][1]); }},
        {"full-width zero replaced", "full-width zero", [](Copy& c) { c.common[10] = "0"; }},
        {"conversion in a plain message", "ErrorMessage[50]", [](Copy& c) { c.errors[50] = "%s"; }},
        {"number where a text is passed", "ErrorMessage[14]", [](Copy& c) { c.errors[14] = "%d"; }},
        {"missing argument", "ErrorMessage[42]", [](Copy& c) { c.errors[42] = "LIMIT"; }},
        {"text that is not CP932", "ErrorMessage[60]", [](Copy& c) { c.errors[60] = "\x81"; }},
        {"unit version too long", "g_szUnitVersion", [](Copy& c) { c.lib.g_szUnitVersion = "12345678"; }},
        {"funds bias 0", "funds bias", [](Copy& c) { c.lib.g_nFundsBiasWin = 0; }},
        {"land unit is a ship", "g_nLandUnit", [](Copy& c) { c.lib.g_nLandUnit = 7; }},
        {"short word table", "MsgWeather", [](Copy& c) { c.lib.MsgWeather = c.lib.MsgWeather.first(7); }},
        {"world cities beyond 240", "g_nMaxIWCity", [](Copy& c) { c.lib.g_nMaxIWCity = 241; }},
    };
    // Every row builds a fresh Copy from the shipped tables, so one plant never leaks into the
    // next.
    for (const auto& p : plants) {
        SCOPED_TRACE(p.name);
        Copy copy(shipped);
        p.plant(copy);
        // Needed after plants that resize a vector, such as history.pop_back: without it the span
        // would keep the old length and reach past the vector's last element.
        copy.Point();
        const auto faults = CheckLibrary(copy.lib, formats);
        bool named = false;
        // The row passes if any reported line contains the substring; a plant that also trips
        // other checks still passes.
        for (const auto& f : faults) named |= f.find(p.fault) != std::string::npos;
        // The fault count helps tell a plant the checker missed entirely from one reported under
        // different wording.
        EXPECT_TRUE(named) << faults.size() << " faults, none about " << p.fault;
    }
}

// The kinds of the terrains the rules name: each row moves a terrain the
// way the old numbering had it (sea, shallow water and forest on the city,
// port and industrial indexes) or breaks one link that construction relies on.
TEST(PlantedFault, EachTerrainOffItsKindIsReported)
{
    ASSERT_TRUE(ShippedLibrary().IsOpen());
    const DataLibrary& shipped = ShippedLibrary().Tables();
    // As above, a clean terrain baseline ties each reported fault to its plant.
    ASSERT_TRUE(CheckTerrainRoles(shipped).empty()) << "the shipped terrains must be clean first";

    // Several rows copy a whole terrain entry onto another index, for example entry 11 onto index
    // 2, so every field of the moved terrain disagrees with the kind the rules expect there.
    const Plant plants[] = {
        {"sea on the city index", "TerrainBase[2]: the rules take it for a city",
         [](Copy& c) { c.terrain[2] = c.terrain[11]; }},
        {"shallow water on the port index", "TerrainBase[3]: the rules take it for a port",
         [](Copy& c) { c.terrain[3] = c.terrain[15]; }},
        {"forest on the industrial index", "TerrainBase[5]: the rules take it for an industrial site",
         [](Copy& c) { c.terrain[5] = c.terrain[16]; }},
        {"plain on a capital index", "TerrainBase[80]: the rules take it for a capital-type city",
         [](Copy& c) { c.terrain[80] = c.terrain[7]; }},
        {"airfield that takes no aircraft",
         "TerrainBase[87]: the rules take it for an airfield, but it is no base",
         [](Copy& c) { c.terrain[87].dwBaseField = 0; }},
        {"port that takes no ships", "TerrainBase[69]: the rules take it for a port, but it is no base",
         [](Copy& c) { c.terrain[69].dwBaseField = 0x0600; }},
        {"fortress removed into the sea",
         "TerrainBase[35]: the rules take it for the fortress, but it has the built form",
         [](Copy& c) { c.terrain[35].nBuiltForm = 9; }},
        {"desert that builds the plain's fortress",
         "TerrainBase[79]: the rules take it for the desert, but it has the built form",
         [](Copy& c) { c.terrain[79].nBuiltForm = 35; }},
        {"plain the land unit cannot enter",
         "TerrainBase[7]: the rules take it for the plain, but it cannot be entered",
         [](Copy& c) {
             // Picks the cost row for the movement type of the arms entry at g_nLandUnit, then
             // zeroes its column 7; with g_nLandUnit at 3 and that unit's nMoveType at 0, this
             // writes costs[0][7] = 0, which the checker must read as "cannot be entered".
             c.costs[static_cast<size_t>(c.arms[static_cast<size_t>(c.lib.g_nLandUnit)].nMoveType)][7] = 0;
         }},
        {"occupiable plain", "TerrainBase[7]: the rules take it for the plain, but it is occupiable",
         [](Copy& c) { c.terrain[7].dwTrrnFlag |= 1u << 31; }},
        {"city flag on the river", "TerrainBase[12] has the city flag",
         [](Copy& c) { c.terrain[12].dwTrrnFlag |= 1u << 11; }},
        {"airfield as a capital", "TerrainBase[4] has the city flag",
         [](Copy& c) { c.terrain[4].dwTrrnFlag |= 1u << 11; }},
        {"short terrain table", "TerrainBase: 127 entries", [](Copy& c) { c.terrain.pop_back(); }},
    };
    for (const auto& p : plants) {
        SCOPED_TRACE(p.name);
        // Each row again starts from a fresh Copy of the shipped tables.
        Copy copy(shipped);
        p.plant(copy);
        // Point is needed here for the short-table row, whose pop_back changes the terrain
        // vector's length.
        copy.Point();
        const auto faults = CheckTerrainRoles(copy.lib);
        bool named = false;
        for (const auto& f : faults) named |= f.find(p.fault) != std::string::npos;
        // Printing the first reported line helps tell a wording mismatch from a check that never
        // fired.
        EXPECT_TRUE(named) << faults.size() << " faults, none about " << p.fault
                           << (faults.empty() ? "" : "; first: " + faults.front());
    }
}

}  // namespace
}  // namespace zrvtest
