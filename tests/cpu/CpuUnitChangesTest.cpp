// The routines that change single units where they stand: diving and
// surfacing, improvement and evolution, the air units' weapon sets and the
// supply marks a unit shows at the end of the turn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuUnitCare.h"
#include "battle/cpu/CpuUnitRoutines.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

// Tests the computer player's routines that change a single unit in place: diving and surfacing
// submarines, improving and evolving units on an owned city, picking an air unit's weapon set, and
// refreshing the supply marks at the end of the turn. Each test builds a small board on the
// fixture, calls one routine and checks its return count, the order names the recording view
// captured, and the unit fields the routine changed. Table tests reuse slot 0 across rows, so each
// row clears whatever an earlier row left behind.
constexpr HEXINDEX kStart = MakeHex(40, 40);

class CpuUnitChangesTest : public CpuRoutineFixture {
protected:
    // Every hex becomes the fixture's sea terrain, so the submarine and any enemy stand on water
    // wherever they are placed.
    void Sea()
    {
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixtureSea));
    }
    // Own places the unit in slot 0, which the table tests reuse row after row; 8 movement points
    // set how far ahead the submarine looks for an enemy.
    UNITSTRUCT& Submarine(HEXINDEX h)
    {
        UNITSTRUCT& s = Own(0, h, 10, zrvtest::kFixtureSubmarine);
        s.nMove = 8;
        return s;
    }
};

// The routine returns how many units dove, so each row expects 1 or 0, matched by a single
// ExecuteDive order or none.
TEST_F(CpuUnitChangesTest, ASubmarineDivesWithAFullBatteryOrWhenTheEnemyReachesIt)
{
    Sea();
    struct Row {
        const char* name;
        int battery;
        bool enemy, needsSupply, dives;
    } rows[] = {
        {"a full battery", 20, false, false, true},
        {"a battery half full, no enemy about", 10, false, false, false},
        {"a destroyer within its reach", 10, true, false, true},
        {"a full battery but short of supply", 20, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        UNITSTRUCT& sub = Submarine(kStart);
        sub.nBattery = row.battery;
        // Shortage of supply blocks the dive even with a full battery of 20.
        if (row.needsSupply) sub.dwSupplyFlag |= kSupplyNeedsStock;
        // The destroyer stands 8 hexes off along one axis, equal to the submarine's 8 movement
        // points.
        if (row.enemy) Arm(Enemy(0, MakeHex(40, 48), zrvtest::kFixtureDestroyer));
        EXPECT_EQ(CpuDiveUnits(*doc), row.dives ? 1 : 0);
        EXPECT_EQ(Orders(), row.dives ? "ExecuteDive" : "");
        // Clears the enemy's slot 0 so the destroyer from the third row does not carry into the
        // fourth.
        doc->m_GameData.Country[0].Unit[0] = UNITSTRUCT{};
    }
}

// The port is owned by side 1; kStart lies two hexes from it, while (40, 20) lies 22 hexes away.
TEST_F(CpuUnitChangesTest, ASubmergedSubmarineShortOfSupplySurfacesNearItsPort)
{
    Sea();
    const HEXINDEX port = MakeHex(40, 42);
    doc->m_dwHexCell[port] = WithOwner(doc->m_dwHexCell[port], 1);
    struct Row {
        const char* name;
        HEXINDEX at;
        bool needsSupply, surfaces;
    } rows[] = {
        {"in need, two hexes from its port", kStart, true, true},
        {"in need, far from its port", MakeHex(40, 20), true, false},
        {"needing nothing", kStart, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        UNITSTRUCT& sub = Submarine(row.at);
        sub.nBattery = 20;
        // Only a unit already under water can surface, so each row starts it submerged.
        sub.dwFlag |= kUnitInWater;
        if (row.needsSupply) sub.dwSupplyFlag |= kSupplyNeedsStock;
        EXPECT_EQ(CpuSurfaceUnits(*doc, cpu.State()), row.surfaces ? 1 : 0);
        EXPECT_EQ(Orders(), row.surfaces ? "ExecuteSurface" : "");
        // The next row may place the submarine on another hex, so the old hex is emptied of it.
        doc->m_dwHexUnit[sub.nHex] = kNoUnit;
    }
}

TEST_F(CpuUnitChangesTest, AGunOnItsOwnCityIsImproved)
{
    const HEXINDEX city = kStart;
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    // Only the tank entry is set, since a successful improvement orders ExecuteImprove with the
    // tank type.
    c.dwArmsAvail[zrvtest::kFixtureTank] = 1u << 24;
    struct Row {
        const char* name;
        bool onCity;
        int funds;
        int type;
        bool improved;
    } rows[] = {
        {"on its own city with the funds", true, 1000, zrvtest::kRoutineImprovable, true},
        {"away from supply", false, 1000, zrvtest::kRoutineImprovable, false},
        {"short of funds", true, 50, zrvtest::kRoutineImprovable, false},
        {"a tank is not of a class that improves here", true, 1000, zrvtest::kFixtureTank, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        // Resets the hex to plain ground so a city owned in an earlier row does not carry over to
        // the away-from-supply row.
        doc->m_dwHexCell[city] = static_cast<MAPCELL>(zrvtest::kFixturePlain);
        c.nFund = row.funds;
        UNITSTRUCT& gun = Own(0, city, 10, row.type);
        if (row.onCity) OwnCity(city);
        EXPECT_EQ(CpuImproveUnits(*doc), row.improved ? 1 : 0);
        EXPECT_EQ(Ordered("ExecuteImprove(" + std::to_string(zrvtest::kFixtureTank) + ")"), row.improved)
            << view.Joined();
        (void)gun;
    }
}

TEST_F(CpuUnitChangesTest, AVeteranOnItsOwnCityEvolves)
{
    OwnCity(kStart);
    // Copies the live cell into the saved game data's cell map.
    doc->m_GameData.dwHexCell[kStart] = doc->m_dwHexCell[kStart];  // as the game saved it
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    c.nFund = 1000;
    // The country's class list names the tank as the type this unit evolves into.
    c.dwClassList[0][1] = zrvtest::kFixtureTank;
    UNITSTRUCT& veteran = Own(0, kStart);
    veteran.nExp = 250;
    EXPECT_EQ(CpuEvolveUnits(*doc), 1);
    EXPECT_TRUE(Ordered("ExecuteEvolve(" + std::to_string(zrvtest::kFixtureTank) + ")")) << view.Joined();
    // Not yet a veteran, or with no type to evolve into: nothing.
    view.calls.clear();
    // With 200 experience the unit does not yet qualify, while 250 does.
    veteran.nExp = 200;
    EXPECT_EQ(CpuEvolveUnits(*doc), 0);
    veteran.nExp = 250;
    // With a zero class entry there is no type to evolve into.
    c.dwClassList[0][1] = 0;
    EXPECT_EQ(CpuEvolveUnits(*doc), 0);
    EXPECT_EQ(Orders(), "");
}

TEST_F(CpuUnitChangesTest, AnAirUnitOnItsAirfieldTakesTheSetItsClassCallsFor)
{
    const HEXINDEX airfield = kStart;
    doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    c.nFund = 5000;
    struct Row {
        const char* name;
        bool groundEnemy, stays;
        int mode;
    } rows[] = {
        {"an enemy on the ground: the set against the ground", true, false, 1},
        {"no enemy: the set against aircraft", false, false, 0},
        {"told to stay: it keeps its set", true, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the enemy slot so the rows without a ground enemy really have none.
        doc->m_GameData.Country[0].Unit[0] = UNITSTRUCT{};
        if (row.groundEnemy) Enemy(0, MakeHex(40, 50));
        UNITSTRUCT& fighter = Own(0, airfield, 10, zrvtest::kRoutineStrikeFighter);
        fighter.nFuel = 50;
        Arm(fighter);
        if (row.stays) fighter.dwSupplyFlag |= kCpuUnitStay;
        // The routine returns 0 in every row, so the change shows only in nMode.
        EXPECT_EQ(CpuChooseAirArms(*doc), 0);
        EXPECT_EQ(fighter.nMode, row.mode);
        if (row.mode == 1) {
            // The ground set is mode 1; with 5000 funds its 4 rounds are bought at once.
            EXPECT_EQ(fighter.nAmmo[1], 4) << "the new set's rounds are bought";
        }
    }
}

TEST_F(CpuUnitChangesTest, OnlyAnAirUnitTakesTheSetItsClassCallsFor)
{
    // The strike fighter's type made a land type: its class would call for
    // the set against the ground, but a land unit keeps its set.
    DataLibrary lib = library.Library();
    std::vector<ARMSSTRUCT> arms(lib.ArmsData.begin(), lib.ArmsData.end());
    // Domain 1 makes the strike fighter's type a land type in this copy of the library.
    arms[zrvtest::kRoutineStrikeFighter].nDomain = 1;
    lib.ArmsData = arms;
    SetLib(&lib);
    doc->m_dwHexCell[kStart] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 1);
    doc->m_GameData.Country[1].nFund = 5000;
    Enemy(0, MakeHex(40, 50));
    UNITSTRUCT& u = Own(0, kStart, 10, zrvtest::kRoutineStrikeFighter);
    u.dwHexCell = doc->m_dwHexCell[kStart];
    Arm(u);
    EXPECT_EQ(CpuChooseAirArms(*doc), 0);
    EXPECT_EQ(u.nMode, 0);
    // The local library dies at the end of the test, so the fixture must point back to the shared
    // one.
    SetLib(&library.Library());
}

TEST_F(CpuUnitChangesTest, AtTheEndOfTheTurnUnitsShowTheirSupplyNeeds)
{
    // Each unit takes its own slot and hex; only their dwOrder mark bits are compared afterwards.
    UNITSTRUCT& fuel = Own(0, MakeHex(40, 40));
    fuel.dwSupplyFlag |= kSupplyNeedsStock;
    UNITSTRUCT& strength = Own(1, MakeHex(40, 42));
    strength.dwSupplyFlag |= kSupplyNeedsStrength;
    UNITSTRUCT& none = Own(2, MakeHex(40, 44));
    // Old show bits with no current need must be cleared, not kept.
    none.dwOrder |= kOrderShowsNeedsStock | kOrderShowsNeedsStrength;  // last turn's
    UNITSTRUCT& aboard = Own(3, MakeHex(40, 46));
    aboard.dwFlag |= kUnitCarried;
    aboard.dwSupplyFlag |= kSupplyNeedsStock;
    // The routine returns 0 here; its effect shows only in each unit's dwOrder bits.
    EXPECT_EQ(CpuKeepSupplyMarks(*doc), 0);
    EXPECT_EQ(fuel.dwOrder & (kOrderShowsNeedsStock | kOrderShowsNeedsStrength), kOrderShowsNeedsStock);
    EXPECT_EQ(strength.dwOrder & (kOrderShowsNeedsStock | kOrderShowsNeedsStrength),
              kOrderShowsNeedsStrength);
    EXPECT_EQ(none.dwOrder & (kOrderShowsNeedsStock | kOrderShowsNeedsStrength), 0u);
    EXPECT_EQ(aboard.dwOrder & kOrderShowsNeedsStock, 0u) << "a unit aboard shows nothing";
}

}  // namespace
}  // namespace zrv
