// Order back-ends on a document without a display: the records before and
// after each order, the text-record lines byte for byte, and refused orders
// that change nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include "battle/engine/Construction.h"
#include "battle/engine/GameStart.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OccupyTargets.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitSearch.h"
#include "engine/DocFixture.h"
#include "engine/RecordFiles.h"
#include "engine/RuleFixture.h"
#include "support/Sjis.h"

namespace {

using namespace zrv;
using zrvtest::ScriptedDraws;

// Fixture for order tests on a display-less document. Both cell arrays start as plain terrain, the
// four countries hold 10000 in funds, and a RecordFiles bound to the document collects the text
// record. Tests build their units with Place. Expected sums such as 10000 + 20 * 6 and 10000 - 200
// assume these funds.
class OrderBackendsTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        // The rule library lives in this member for the whole test, and SetLib is given its
        // address, so the library stays valid for every order the test issues.
        rules = std::make_unique<zrvtest::RuleLibrary>();
        SetLib(&rules->lib);
        // The live cells and the game data's saved copy are filled separately because they are
        // separate arrays; the bombing test gives them different terrains to tell which one a
        // result came from.
        for (auto& c : doc->m_dwHexCell) c = WithTerrain(0, zrvtest::kFixturePlain);
        for (auto& c : doc->m_GameData.dwHexCell) c = WithTerrain(0, zrvtest::kFixturePlain);
        for (int i = 0; i < 4; ++i) doc->m_GameData.Country[i].nFund = 10000;
        // The record files are built last, once the base SetUp has created the document they are
        // bound to.
        records.emplace(*doc);
    }
    // Initialises slot `slot` of `country` as a unit of `type` at `hex`, clears the acted flag so
    // it can take an order at once, and adds one to nUnit. nUnit therefore counts the Place calls
    // for that country. A hex of -1 keeps the unit off the unit map; tests use this for cargo and
    // detached units.
    UNITSTRUCT& Place(int country, int slot, int type, HEXINDEX hex)
    {
        COUNTRYSTRUCT& c = doc->m_GameData.Country[country];
        UNITSTRUCT& u = c.Unit[slot];
        InitUnitRecord(&c, u, slot, hex, type, 0, &doc->m_GameData, {});
        u.dwFlag &= ~kUnitActed;
        ++c.nUnit;
        if (IsMapHex(hex)) {
            doc->m_dwHexUnit[hex] = u.refSelf;
            // The unit's cell copy is read from the live cell at placement time, so a test that
            // wants a particular terrain under a unit must write the cell before calling Place.
            u.dwHexCell = doc->m_dwHexCell[hex];
        }
        return u;
    }
    // A snapshot of everything an order may touch.
    struct Snapshot {
        // Copies the whole game data, the live cell array and the hex-to-unit map at construction,
        // so a later snapshot can be compared with it after an order.
        explicit Snapshot(const CZRKGameDoc& d)
            : game(std::make_unique<GAMEDATASTRUCT>(d.m_GameData)),
              cells(d.m_dwHexCell, d.m_dwHexCell + kHexCount),
              units(d.m_dwHexUnit, d.m_dwHexUnit + kHexCount)
        {
        }
        bool operator==(const Snapshot& o) const
        {
            // The game data is compared byte for byte, so any change to any field or flag of any
            // unit or country makes the snapshots unequal.
            return std::memcmp(game.get(), o.game.get(), sizeof *game) == 0 && cells == o.cells &&
                   units == o.units;
        }
        std::unique_ptr<GAMEDATASTRUCT> game;
        std::vector<MAPCELL> cells;
        std::vector<UnitRef> units;
    };

    std::unique_ptr<zrvtest::RuleLibrary> rules;
    TempProgramFolder folder;
    // Optional because RecordFiles needs the document, which exists only after DocFixture::SetUp;
    // emplaced at the end of SetUp.
    std::optional<RecordFiles> records;
    // Returns everything written to the game text record since the last Clear.
    std::string Record() const { return records->GameText(); }
};

// Builds a two-level chain: the ship in slot 0 carries slot 1, and slot 1 carries slot 2. A move
// to a sea hex costs 7 and is then undone. The snapshot is taken after the terrain and cost are
// written, so the undo must restore exactly that state.
TEST_F(OrderBackendsTest, UndoRestoresTheMoveExactly)
{
    const HEXINDEX from = MakeHex(40, 40), to = MakeHex(40, 43);
    UNITSTRUCT& ship = Place(0, 0, zrvtest::kRuleTransport, from);
    // Two levels of cargo, off the map as boarding leaves them.
    UNITSTRUCT& cargo = Place(0, 1, zrvtest::kRuleTransport, -1);
    // Slot 1 is both carried and a carrier, so the move has to reach the inner unit through it.
    cargo.dwFlag |= kUnitCarried | kUnitCarries;
    cargo.dwCargo = MakeCargo(0, 1);
    UNITSTRUCT& inner = Place(0, 2, zrvtest::kFixtureInfantry, -1);
    inner.dwFlag |= kUnitCarried;
    inner.dwCargo = MakeCargo(1, 0);
    ship.dwFlag |= kUnitCarries;
    ship.dwCargo = MakeCargo(kNoCarrier, 1);
    doc->m_dwHexCell[to] = WithTerrain(0, zrvtest::kFixtureSea);
    // The cost is read from m_dwHexMove at the destination; the fuel check below expects exactly
    // this 7.
    doc->m_dwHexMove[to] = 7;
    const Snapshot before(*doc);

    // MoveUnitTo fills `saved` with the unit as it was before the move; UndoUnitMove needs that
    // copy to put it back.
    UNITSTRUCT saved{};
    ASSERT_TRUE(MoveUnitTo(*doc, ship, to, &saved).Done());
    EXPECT_EQ(ship.nHex, to);
    EXPECT_EQ(cargo.nHex, kNoHex);
    EXPECT_EQ(inner.nHex, kNoHex);
    // Cargo keeps kNoHex, yet GetUnitMapHex resolves the inner unit through two carriers to the
    // ship's new hex.
    EXPECT_EQ(GetUnitMapHex(doc->m_GameData, inner), to);
    // Fuel is checked against the pre-move copy: saved.nFuel - 7.
    EXPECT_EQ(ship.nFuel, saved.nFuel - 7);
    // The move refreshes the ship's own copy of the cell to the sea terrain at the destination.
    EXPECT_EQ(ship.dwHexCell & kCellTerrainMask, static_cast<MAPCELL>(zrvtest::kFixtureSea));
    EXPECT_TRUE(ship.dwFlag & kUnitMayUndo);
    EXPECT_EQ(doc->m_dwHexUnit[from], kNoUnit);
    EXPECT_EQ(doc->m_dwHexUnit[to], ship.refSelf);
    // A second move in the same turn is refused and changes nothing.
    const Snapshot moved(*doc);
    // A null saved-copy pointer is passed because the call is expected to be refused before any
    // copy is made.
    EXPECT_EQ(MoveUnitTo(*doc, ship, MakeHex(40, 44), nullptr).code, kOrderBadRecord);
    EXPECT_TRUE(Snapshot(*doc) == moved);

    ASSERT_TRUE(UndoUnitMove(*doc, ship, saved).Done());
    // After the undo, fuel, flags, the ship's cell copy and both unit-map entries match the state
    // before the move byte for byte.
    EXPECT_TRUE(Snapshot(*doc) == before);
}

// The cargo carries the carrier's hex in nHex, as a loaded file may. RebuildUnitMap must give that
// hex to the carrier and must not give the cargo a cell copy, which stays 0.
TEST_F(OrderBackendsTest, TheUnitMapHoldsNoCarriedUnit)
{
    // A file may leave the carrier's hex in its cargo; the carrier keeps the entry.
    const HEXINDEX at = MakeHex(40, 40);
    UNITSTRUCT& ship = Place(0, 0, zrvtest::kRuleTransport, at);
    UNITSTRUCT& cargo = Place(0, 1, zrvtest::kFixtureInfantry, -1);
    cargo.nHex = at;
    cargo.dwFlag |= kUnitCarried;
    cargo.dwCargo = MakeCargo(0, 0);
    cargo.dwHexCell = 0;
    ship.dwFlag |= kUnitCarries;
    ship.dwCargo = MakeCargo(kNoCarrier, 1);
    doc->RebuildUnitMap();
    EXPECT_EQ(doc->m_dwHexUnit[at], ship.refSelf);
    EXPECT_EQ(cargo.dwHexCell, 0u);
}

// A detached unit has nHex set but no unit-map entry, because the carrier at `from` holds that
// entry. Moving it and undoing the move must never overwrite the carrier's entry. The undo clears
// only the detached unit's entry at `to` and drops kUnitMayUndo.
TEST_F(OrderBackendsTest, UndoOfADetachedUnitLeavesTheCarrierEntry)
{
    const HEXINDEX from = MakeHex(40, 40), to = MakeHex(40, 41);
    UNITSTRUCT& carrier = Place(0, 0, zrvtest::kRuleTransport, from);
    UNITSTRUCT& u = Place(0, 1, zrvtest::kFixtureInfantry, -1);
    u.nHex = from;
    u.dwFlag |= kUnitDetached;
    UNITSTRUCT saved{};
    ASSERT_TRUE(MoveUnitTo(*doc, u, to, &saved).Done());
    EXPECT_EQ(doc->m_dwHexUnit[from], carrier.refSelf);
    EXPECT_EQ(doc->m_dwHexUnit[to], u.refSelf);
    ASSERT_TRUE(UndoUnitMove(*doc, u, saved).Done());
    EXPECT_EQ(doc->m_dwHexUnit[from], carrier.refSelf);
    EXPECT_EQ(doc->m_dwHexUnit[to], kNoUnit);
    EXPECT_EQ(u.nHex, from);
    EXPECT_FALSE(u.dwFlag & kUnitMayUndo);
}

TEST_F(OrderBackendsTest, MoveAndEndAction)
{
    const HEXINDEX from = MakeHex(40, 40), to = MakeHex(40, 42);
    UNITSTRUCT& tank = Place(0, 0, zrvtest::kFixtureTank, from);
    // Only the low cost part, 4, is charged; the bit set above it must not be added to the fuel
    // cost.
    doc->m_dwHexMove[to] = 4 | 0x20000000u;  // flag bits above the cost are not paid
    const int fuel = tank.nFuel;
    ASSERT_TRUE(MoveUnitAndEndAction(*doc, tank, to).Done());
    EXPECT_EQ(tank.nFuel, fuel - 4);
    // Ending the action resets nMoved to 0 and sets both low bits of the order word.
    EXPECT_EQ(tank.nMoved, 0);
    EXPECT_EQ(tank.dwOrder & 3u, 3u);
    // Acted and moved are set while may-undo stays clear, so a move that ends the action cannot be
    // undone.
    EXPECT_EQ(tank.dwFlag & (kUnitActed | kUnitMayUndo | kUnitMoved), kUnitActed | kUnitMoved);
    EXPECT_EQ(doc->m_dwHexUnit[from], kNoUnit);
    EXPECT_EQ(doc->m_dwHexUnit[to], tank.refSelf);
}

TEST_F(OrderBackendsTest, EndActionChargesTheShortfallOnlyOnce)
{
    // A submerged submarine owes half its movement points each turn.
    UNITSTRUCT& sub = Place(0, 0, zrvtest::kFixtureSubmarine, MakeHex(40, 40));
    // The in-water flag marks the submarine as submerged; the charge below depends on it.
    sub.dwFlag |= kUnitInWater;
    sub.nMove = 7;
    sub.nMoved = 1;
    const int fuel = sub.nFuel, battery = sub.nBattery;
    ASSERT_TRUE(EndUnitAction(*doc, sub, true).Done());
    // (7 + 1) / 2 = 4 owed, 1 paid: 3 more, from fuel or battery.
    EXPECT_EQ((fuel - sub.nFuel) + (battery - sub.nBattery), 3);
    EXPECT_EQ(sub.nMoved, 0);
    EXPECT_TRUE(sub.dwFlag & kUnitActed);
    const int fuelAfter = sub.nFuel, batteryAfter = sub.nBattery;
    // A second end-of-action on the same unit must take nothing, even though nMoved is now 0; fuel
    // and battery must stay exactly as after the first call.
    ASSERT_TRUE(EndUnitAction(*doc, sub, true).Done());
    EXPECT_EQ(sub.nFuel, fuelAfter);
    EXPECT_EQ(sub.nBattery, batteryAfter);
}

// Bombs one hex three times with a scripted raw damage of 30: durability 60 survives, and
// durability 25 is ruined twice, once as plain terrain and once as a named city. Coordinates print
// as (column, row) counted from 1 within the area. For MakeHex(40, 50): 50 - 35 + 1 = 16 and 40 -
// 35 + 1 = 6, giving (16, 6).
TEST_F(OrderBackendsTest, BombingLinesAndTheRuinedSavedCopy)
{
    const HEXINDEX hex = MakeHex(40, 50);  // column 16, row 6 of the area (35, 35)
    // Two ruin forms are set: plain becomes desert in the live cell, and terrain 10 becomes 11 in
    // the saved copy. Refresh makes the rule changes take effect.
    rules->Terrain(zrvtest::kFixturePlain).nRuinForm = zrvtest::kFixtureDesert;
    rules->Terrain(10).nRuinForm = 11;
    rules->Refresh();
    doc->m_dwGameOption |= kOptTextRecord;
    UNITSTRUCT& bomber = Place(0, 0, zrvtest::kRuleBomber, MakeHex(40, 40));

    struct Case {
        const char* name;
        int durability;
        bool city;
        bool ruined;
    };
    const Case cases[] = {{"holds", 60, false, false}, {"ruined", 25, false, true}, {"ruined city", 25, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        records->Clear();
        // The acted flag and ammunition are reset in each case; otherwise the second and third
        // bombings would start with a bomber that has already acted.
        bomber.dwFlag &= ~kUnitActed;
        bomber.nAmmo[0] = 4;
        doc->m_dwHexCell[hex] = WithOwner(WithDurability(WithTerrain(0, zrvtest::kFixturePlain), k.durability), 1);
        // The saved copy is given terrain 10 while the live cell is plain, so the checks below can
        // tell which array each result was read from.
        doc->m_GameData.dwHexCell[hex] = WithTerrain(0, 10);  // the saved copy keeps its own terrain
        // With m_nCityName at 0 the city-name entry is not counted, so the hex has no city name
        // and the record line falls back to a terrain name.
        doc->m_nCityName = k.city ? 1 : 0;
        doc->m_CityName[0].nHex = hex;
        std::strcpy(doc->m_CityName[0].szName, "ケルン");
        // The same slot is re-initialised in each case so the standing unit starts fresh; nUnit
        // grows by one each time.
        Place(1, 0, zrvtest::kFixtureInfantry, hex);

        ScriptedDraws draws{0};  // raw damage 30, no bonus
        const OrderResult r = ExecuteBombing(*doc, bomber, hex, draws);
        ASSERT_TRUE(r.Done());
        EXPECT_TRUE(bomber.dwFlag & kUnitActed);
        const MAPCELL saved = doc->m_GameData.dwHexCell[hex];
        const UNITSTRUCT& standing = doc->m_GameData.Country[1].Unit[0];
        // After the bombing, the standing unit's cell copy must equal the saved copy, not the live
        // cell.
        EXPECT_EQ(standing.dwHexCell, saved);
        if (!k.ruined) {
            // Durability 60 minus 30 leaves 30. The order reports the full 30, writes no record
            // line and keeps terrain 10 in the saved copy.
            EXPECT_EQ(r.value, 30);
            EXPECT_EQ(Record(), "");
            EXPECT_EQ(CellTerrain(saved), 10);
            EXPECT_EQ(CellDurability(saved), 30);
            continue;
        }
        // Only the remaining 25 is reported. Both arrays take their ruin forms, and the saved
        // copy's durability drops to 0.
        EXPECT_EQ(r.value, 25);
        EXPECT_EQ(CellTerrain(doc->m_dwHexCell[hex]), zrvtest::kFixtureDesert);
        EXPECT_EQ(CellTerrain(saved), 11);
        EXPECT_EQ(CellDurability(saved), 0);
        // The line names the city when the hex is in the city-name list; otherwise it uses the
        // name of terrain 10, the saved copy's terrain before the ruin.
        const std::string place = k.city ? std::string("ケルン") : std::string("TERRAIN10");
        EXPECT_SJIS_EQ(Record(), "    [ノルデン                ] " + place + " Bombing (16, 6)\n");
    }
}

TEST_F(OrderBackendsTest, OccupationFollowUp)
{
    const HEXINDEX hex = MakeHex(50, 40);
    doc->m_dwGameOption |= kOptTextRecord;
    UNITSTRUCT& inf = Place(0, 0, zrvtest::kFixtureInfantry, hex);
    COUNTRYSTRUCT& loser = doc->m_GameData.Country[1];
    loser.nCapital = hex;
    // This is the cell as it was before the occupation: a city owned by country 1.
    // CompleteOccupation reads the old owner from it, not from the map.
    const MAPCELL oldCell = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 1);

    // No capital left: the owner falls, and here the game ends with it.
    seam.Script(DocSeam::SurrenderCountry, 1);
    // The last argument comes back ORed into the result; here its top bit reappears in r.value
    // beside the fall bits, the fallen country's number in bits 16 and up, and the game-end bit.
    OrderResult r = CompleteOccupation(*doc, inf, hex, oldCell, 0x80000000u);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(static_cast<uint32_t>(r.value), 0x80000000u | kOccupyCountryFalls | 1u << 16 | kOccupyGameEnds);
    // The same coordinate rule applies here: MakeHex(50, 40) prints as column 40 - 35 + 1 = 6 and
    // row 50 - 35 + 1 = 16.
    EXPECT_SJIS_EQ(Record(), "    [ノルデン                ] TERRAIN7 Occupy ( 6,16)\n");

    // The capital moves: announced, flagged, both hexes shown.
    seam.Script(DocSeam::CapitalSearch, MakeHex(52, 40));
    view.calls.clear();
    r = CompleteOccupation(*doc, inf, hex, oldCell, 0);
    EXPECT_EQ(static_cast<uint32_t>(r.value), kOccupyCapitalMoved);
    EXPECT_EQ(loser.nCapital, MakeHex(52, 40));
    int shown = 0;
    for (const auto& c : view.calls) shown += c.rfind("ShowHexAndFlash", 0) == 0;
    // Two flashes are expected: the lost hex and the new capital.
    EXPECT_EQ(shown, 2);
    // The view that cannot show the lost hex is not asked for the new one.
    loser.nCapital = hex;
    view.calls.clear();
    view.canShowHex = false;
    (void)CompleteOccupation(*doc, inf, hex, oldCell, 0);
    shown = 0;
    for (const auto& c : view.calls) shown += c.rfind("ShowHexAndFlash", 0) == 0;
    EXPECT_EQ(shown, 1);
    // An owner field naming no country has no follow-up.
    r = CompleteOccupation(*doc, inf, hex, oldCell | 0x000F0000u, 0);
    EXPECT_EQ(r.value, 0);
}

// A deletion with refund pays 20 per strength point: 6 points give 120, so funds become 10120. A
// second deletion of the same record must be refused and pay nothing. LoseUnit removes a unit
// without any refund and tells the view last.
TEST_F(OrderBackendsTest, DeleteAndLoseUnits)
{
    const HEXINDEX hex = MakeHex(40, 40);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    UNITSTRUCT& tank = Place(0, 0, zrvtest::kFixtureTank, hex);
    tank.nStrength = 6;
    ASSERT_TRUE(DeleteUnit(*doc, tank, true).Done());
    EXPECT_EQ(c.nFund, 10000 + 20 * 6);
    EXPECT_EQ(doc->m_dwHexUnit[hex], kNoUnit);
    EXPECT_EQ(c.nUnit, 0);
    // A record no longer in use is refused.
    EXPECT_EQ(DeleteUnit(*doc, tank, true).code, kOrderBadRecord);
    EXPECT_EQ(c.nFund, 10000 + 20 * 6);

    // The infantry is placed on the hex the deletion just cleared.
    UNITSTRUCT& inf = Place(0, 1, zrvtest::kFixtureInfantry, hex);
    view.calls.clear();
    ASSERT_TRUE(LoseUnit(*doc, inf).Done());
    EXPECT_EQ(c.nFund, 10000 + 20 * 6);
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.back().rfind("AfterUnitLeftPlay", 0), 0u);
}

TEST_F(OrderBackendsTest, AircraftOutOfFuelGoesThroughTheExecutor)
{
    // LoseAircraftOutOfFuel goes through the order executor set on the document; the executor is a
    // local, so it is removed before the test ends.
    BackendOrderExecutor executor(*doc);
    doc->SetOrderExecutor(&executor);
    const HEXINDEX hex = MakeHex(40, 40);
    UNITSTRUCT& fighter = Place(0, 0, zrvtest::kFixtureFighter, hex);

    // The view cannot show the hex: nothing happens.
    view.canShowHex = false;
    const Snapshot before(*doc);
    // When the view refuses to show the hex, the order stops with kOrderViewRefused before
    // touching any state or opening a box.
    EXPECT_EQ(LoseAircraftOutOfFuel(*doc, fighter).code, kOrderViewRefused);
    EXPECT_TRUE(Snapshot(*doc) == before);
    EXPECT_TRUE(dialogs.Boxes().empty());

    view.canShowHex = true;
    const OrderResult r = LoseAircraftOutOfFuel(*doc, fighter);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.value, 0);
    EXPECT_FALSE(fighter.dwFlag & kUnitInUse);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "燃料切れのため墜落します");
    // One box is shown, with OK and a stop icon.
    EXPECT_EQ(dialogs.Boxes()[0].style, kBoxOk | kBoxIconStop);

    // A computer-run country is not told.
    doc->SetCurrentCountry(1);
    UNITSTRUCT& other = Place(1, 0, zrvtest::kFixtureFighter, MakeHex(50, 50));
    ASSERT_TRUE(LoseAircraftOutOfFuel(*doc, other).Done());
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
    // Without a view's executor the order is refused.
    doc->SetOrderExecutor(nullptr);
    UNITSTRUCT& third = Place(1, 1, zrvtest::kFixtureFighter, MakeHex(50, 52));
    // Any negative code counts as refused; the unit must stay in use.
    EXPECT_LT(LoseAircraftOutOfFuel(*doc, third).code, 0);
    EXPECT_TRUE(third.dwFlag & kUnitInUse);
}

TEST_F(OrderBackendsTest, ReserveAndProduction)
{
    const HEXINDEX hex = MakeHex(40, 40);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    // Pool indexes outside the pool, and records not in use, are refused.
    for (int index : {-1, 250, 3}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(PlaceReserveUnit(*doc, hex, index).code, kOrderBadRecord);
    }
    UNITSTRUCT& pool = doc->m_GameData.CarryUnit[3];
    // The pool entry is built with no country, no slot and no hex, then flagged as in the pool and
    // off the map, as a reserve unit would be.
    InitUnitRecord(nullptr, pool, -1, -1, zrvtest::kFixtureTank, 0, &doc->m_GameData, {});
    pool.dwFlag |= kUnitInPool | kUnitOffMap;
    OrderResult r = PlaceReserveUnit(*doc, hex, 3);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.value, 0);
    // The reserve unit takes the first free slot of country 0, slot 0, and its pool entry is
    // freed.
    EXPECT_EQ(doc->m_dwHexUnit[hex], MakeUnitRef(0, 0));
    EXPECT_EQ(c.Unit[0].nHex, hex);
    EXPECT_FALSE(pool.dwFlag & kUnitInUse);

    r = ProduceUnitAtHex(*doc, MakeHex(40, 41), zrvtest::kFixtureTank);
    ASSERT_TRUE(r.Done());
    // The value is the slot used, 1, and the tank's price of 200 comes out of the funds.
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(c.nFund, 10000 - 200);
    EXPECT_EQ(c.Unit[1].nArms, zrvtest::kFixtureTank);
    EXPECT_EQ(doc->m_dwHexUnit[MakeHex(40, 41)], MakeUnitRef(0, 1));
    // With every slot in use, production returns -1 and charges nothing.
    for (auto& u : c.Unit) u.dwFlag |= kUnitInUse;
    r = ProduceUnitAtHex(*doc, MakeHex(40, 42), zrvtest::kFixtureTank);
    EXPECT_EQ(r.value, -1);
    EXPECT_EQ(c.nFund, 10000 - 200);
}

}  // namespace

namespace {

using namespace zrv;

// The ship's hex costs 2 to enter, but an infantry that has already moved boards at no fuel cost;
// boarding still ends its action.
TEST_F(OrderBackendsTest, AUnitThatHasMovedBoardsWithoutPayingAgain)
{
    const HEXINDEX shipHex = MakeHex(40, 41), infHex = MakeHex(40, 40);
    UNITSTRUCT& ship = Place(0, 0, zrvtest::kRuleTransport, shipHex);
    UNITSTRUCT& inf = Place(0, 1, zrvtest::kFixtureInfantry, infHex);
    doc->m_dwHexMove[shipHex] = 2;
    inf.dwFlag |= kUnitMoved;
    const int fuel = inf.nFuel, moved = inf.nMoved;
    ASSERT_TRUE(LoadUnitOnCarrier(*doc, inf, shipHex).Done());
    EXPECT_EQ(inf.nFuel, fuel);
    EXPECT_EQ(inf.nMoved, 0) << "its action ended";
    (void)moved;
    EXPECT_TRUE(inf.dwFlag & kUnitCarried);
    EXPECT_EQ(CargoCount(ship.dwCargo), 1);
}

TEST_F(OrderBackendsTest, LoadMergeAndRecall)
{
    const HEXINDEX shipHex = MakeHex(40, 41), infHex = MakeHex(40, 40);
    UNITSTRUCT& ship = Place(0, 0, zrvtest::kRuleTransport, shipHex);
    UNITSTRUCT& inf = Place(0, 1, zrvtest::kFixtureInfantry, infHex);
    doc->m_dwHexMove[shipHex] = 2;
    const int fuel = inf.nFuel;
    OrderResult r = LoadUnitOnCarrier(*doc, inf, shipHex);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(doc->m_dwHexUnit[infHex], kNoUnit);
    // The boarding costs the 2 recorded in m_dwHexMove at the ship's hex.
    EXPECT_EQ(inf.nFuel, fuel - 2);
    EXPECT_TRUE(inf.dwFlag & kUnitCarried);
    EXPECT_EQ(CargoCount(ship.dwCargo), 1);
    EXPECT_TRUE(ship.dwFlag & kUnitActed);

    // Recall: the ship and its cargo go to the pool, or nothing goes.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    // Every pool entry but the last is in use, so there is room for only one of the two units
    // (ship and cargo). The recall must refuse the whole request and change nothing.
    for (int i = 0; i < kCarryUnitCount - 1; ++i) doc->m_GameData.CarryUnit[i].dwFlag = kUnitInUse;
    const Snapshot before(*doc);
    EXPECT_EQ(RecallUnitsToReserve(*doc, ship).code, kOrderPoolFull);
    EXPECT_TRUE(Snapshot(*doc) == before);
    // Frees entries 5 onward, then takes 6 again, so the ship lands in 5 and its cargo skips to 7.
    // This assumes kCarryUnitCount is greater than 7.
    for (int i = 5; i < kCarryUnitCount; ++i) doc->m_GameData.CarryUnit[i].dwFlag = 0;
    doc->m_GameData.CarryUnit[6].dwFlag = kUnitInUse;
    ship.dwFlag |= kUnitSide1 | kUnitMoved;
    r = RecallUnitsToReserve(*doc, ship);
    ASSERT_TRUE(r.Done());
    // The value counts the units moved to the pool: the ship and its infantry.
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(c.nUnit, 0);
    EXPECT_EQ(doc->m_dwHexUnit[shipHex], kNoUnit);
    const UNITSTRUCT& p5 = doc->m_GameData.CarryUnit[5];
    const UNITSTRUCT& p7 = doc->m_GameData.CarryUnit[7];
    // The pool copy keeps the side flag but not the moved flag; the rest of the word is fixed.
    EXPECT_EQ(p5.dwFlag, 0x80480000u | kUnitSide1);
    EXPECT_EQ(p5.nArms, zrvtest::kRuleTransport);
    // The pool copy's cargo word is MakeCargo(kNoCarrier, 0), not the value the ship carried while
    // loaded.
    EXPECT_EQ(p5.dwCargo, MakeCargo(kNoCarrier, 0));
    EXPECT_EQ(p5.nHex, -1);
    EXPECT_EQ(p7.nArms, zrvtest::kFixtureInfantry);
    // Each recalled record keeps its pool index in nCpuScore: 5 for the ship and 7 for the
    // infantry.
    EXPECT_EQ(ship.nCpuScore, 5);
    EXPECT_EQ(inf.nCpuScore, 7);
    EXPECT_FALSE(ship.dwFlag & kUnitInUse);
}

TEST_F(OrderBackendsTest, CommitMergeWritesBothOrNothing)
{
    UNITSTRUCT& a = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    UNITSTRUCT& b = Place(0, 1, zrvtest::kFixtureTank, MakeHex(40, 41));
    a.nStrength = 4;
    b.nStrength = 8;
    MergeBuffer ba = CopyUnitToMergeBuffer(a), bb = CopyUnitToMergeBuffer(b);
    // Committing with a transfer of 0 writes nothing and leaves both tanks free to act.
    OrderResult r = CommitMerge(*doc, a, b, ba, bb, 0);
    EXPECT_EQ(r.value, 0);
    EXPECT_FALSE(a.dwFlag & kUnitActed);
    // The transfer changes only the buffers; the commit then writes 4 + 6 = 10 and 8 - 6 = 2 to
    // the units and marks both as acted.
    TransferMergeStrength(ba, bb, 6);
    r = CommitMerge(*doc, a, b, ba, bb, 6);
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(a.nStrength, 10);
    EXPECT_EQ(b.nStrength, 2);
    EXPECT_TRUE(a.dwFlag & b.dwFlag & kUnitActed);
}

TEST_F(OrderBackendsTest, DamageCutsCargoAndRemovesTheDestroyed)
{
    const HEXINDEX hex = MakeHex(40, 40);
    UNITSTRUCT& ship = Place(1, 0, zrvtest::kRuleTransport, hex);
    UNITSTRUCT& inf = Place(1, 1, zrvtest::kFixtureInfantry, -1);
    BoardCarrier(inf, ship);
    UNITSTRUCT& other = Place(1, 2, zrvtest::kRuleTransport, MakeHex(40, 41));
    UNITSTRUCT& cargo = Place(1, 3, zrvtest::kFixtureInfantry, -1);
    BoardCarrier(cargo, other);
    ship.nStrength = 10;
    // The entries with a null unit end a run, so a call on the whole list stops after the ship and
    // never reaches the second carrier.
    const COMBATHITSTRUCT list[] = {
        {&ship, 5, 0}, {nullptr, -1, 0}, {&other, 20, 0}, {nullptr, -1, 0},
    };
    DocCombatHooks hooks(*doc);
    view.calls.clear();
    // The first run only: the carrier at half strength cuts its cargo.
    EXPECT_EQ(ApplyCombatDamage(doc->m_GameData, list, true, hooks), 0u);
    EXPECT_EQ(ship.nStrength, 5);
    EXPECT_EQ(inf.nStrength, 5);
    EXPECT_EQ(LowHalf(inf.dwTally1), 5);
    EXPECT_TRUE(other.dwFlag & kUnitInUse);
    // Both runs: the second carrier is sunk with its cargo.
    ship.nStrength = 10;
    EXPECT_EQ(ApplyCombatDamage(doc->m_GameData, std::span(list).subspan(2), false, hooks), 1u << 1);
    EXPECT_FALSE(other.dwFlag & kUnitInUse);
    EXPECT_FALSE(cargo.dwFlag & kUnitInUse);
    EXPECT_EQ(doc->m_dwHexUnit[MakeHex(40, 41)], kNoUnit);
    // Country 1 placed four units; the sunk carrier and its cargo leave two.
    EXPECT_EQ(doc->m_GameData.Country[1].nUnit, 2);
    bool toldList = false;
    for (const auto& c : view.calls) toldList |= c.rfind("AfterUnitLeftPlay", 0) == 0;
    EXPECT_TRUE(toldList);
}

}  // namespace

namespace {

using namespace zrv;

TEST_F(OrderBackendsTest, SupplyFromTheFunds)
{
    const HEXINDEX hex = MakeHex(40, 40);
    // The city cell is written before the tanks are placed so that their cell copies see the city
    // owned by country 0.
    doc->m_dwHexCell[hex] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];

    // Fuel bought at a supplied own city: the funds pay, the unit is marked supplied.
    UNITSTRUCT& tank = Place(0, 0, zrvtest::kFixtureTank, hex);
    tank.nFuel = 30;
    ScriptedDraws none{};
    OrderResult r = SupplyUnit(*doc, tank, false, none);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.value, 1);
    // Buying 20 fuel costs 20 in funds: 30 rises to 50, and 10000 falls to 9980.
    EXPECT_EQ(tank.nFuel, 50);
    EXPECT_EQ(c.nFund, 10000 - 20);
    EXPECT_TRUE(tank.dwFlag & kUnitSupplied);

    // The funds path already refused and less than 11 in the treasury: no purchase.
    UNITSTRUCT& other = Place(0, 1, zrvtest::kFixtureTank, hex);
    other.nFuel = 30;
    c.nFund = 10;
    // All three tanks stand on the same hex; each Place takes over the unit-map entry, so only the
    // last one placed is on the map.
    r = SupplyUnit(*doc, other, true, none);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(other.nFuel, 30);
    EXPECT_EQ(c.nFund, 10);

    // Nothing to buy but strength: replenished from the funds with one draw.
    c.nFund = 10000;
    UNITSTRUCT& worn = Place(0, 2, zrvtest::kFixtureTank, hex);
    worn.nStrength = 6;
    // One scripted draw of 1 gives 1 + 1 = 2 strength points, so 6 rises to 8; UsedUp confirms no
    // other draw was taken.
    ScriptedDraws one{1};  // 1 + 1 = 2 points
    r = SupplyUnit(*doc, worn, false, one);
    EXPECT_EQ(r.value, 1);
    EXPECT_TRUE(one.UsedUp());
    EXPECT_EQ(worn.nStrength, 8);
    EXPECT_LT(c.nFund, 10000);
}

}  // namespace


namespace {

using namespace zrv;

TEST_F(OrderBackendsTest, EquallyDearStepsGoByTheCoverageBitsOfTheSideCode)
{
    // Two rows straight up: two routes of the same cost. The side code is
    // twice the unit's side: 2 for side 1, 0 (no preference) for side 0.
    for (int country : {1, 0}) {
        SCOPED_TRACE(country);
        // Clears every search word so that only the word written below can change the route.
        std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0u);
        UNITSTRUCT& tank = Place(country, 3, zrvtest::kFixtureTank, MakeHex(40, 40));
        const HEXINDEX target = MakeHex(38, 40);
        HexWords grid(doc->m_dwHexWork1, kHexCount), reach(doc->m_dwHexMove, kHexCount);
        // Fills the move grid and the reach array, m_dwHexMove, that MoveUnitAlongRoute follows; 0
        // means success.
        ASSERT_EQ(ComputeMoveArea(tank, doc->m_GameData, doc->m_dwHexCell, grid, reach, {}, doc->m_MoveRules), 0);
        std::array<HEXINDEX, 64> route{};
        ASSERT_TRUE(MoveUnitAlongRoute(*doc, tank, target, route).Done());
        const HEXINDEX first = route[0];
        ASSERT_EQ(route[1], target);
        // Marking the first step with 2 makes that hex uncovered for side 1. A side-1 unit
        // re-plans through the other equal route, while side 0, with code 0, keeps the same first
        // step.
        doc->m_dwHexSearch[first] = 2u;  // side 1's sight does not reach it
        ASSERT_TRUE(MoveUnitAlongRoute(*doc, tank, target, route).Done());
        EXPECT_EQ(route[1], target);
        EXPECT_EQ(route[0] != first, country == 1);
        // Frees slot 3 and its unit-map entry so the next pass can place a fresh tank on the same
        // hex.
        tank.dwFlag = 0;
        doc->m_dwHexUnit[MakeHex(40, 40)] = kNoUnit;
    }
}

TEST_F(OrderBackendsTest, RouteWalkStopsAtAnOccupiedEndUnderFog)
{
    UNITSTRUCT& tank = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    const HEXINDEX target = MakeHex(40, 42);
    HexWords grid(doc->m_dwHexWork1, kHexCount), reach(doc->m_dwHexMove, kHexCount);
    ASSERT_EQ(ComputeMoveArea(tank, doc->m_GameData, doc->m_dwHexCell, grid, reach, {}, doc->m_MoveRules), 0);
    std::array<HEXINDEX, 64> route{};
    // The route array holds the steps in order and ends with -1: the intermediate hex, then the
    // target.
    OrderResult r = MoveUnitAlongRoute(*doc, tank, target, route);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.value, kWalkComplete);
    EXPECT_EQ(route[0], MakeHex(40, 41));
    EXPECT_EQ(route[1], target);
    EXPECT_EQ(route[2], -1);
    EXPECT_TRUE(dialogs.Boxes().empty());

    // Under fog of war a unit found on the last hex cuts the move short.
    Place(2, 0, zrvtest::kFixtureTank, target);
    doc->m_pCurCountry->dwFlag |= kCountryFog;
    r = MoveUnitAlongRoute(*doc, tank, target, route);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.value, kWalkShortened);
    EXPECT_EQ(route[1], -1);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "索敵外の敵ユニットのため移動を停止しました");
}

}  // namespace


namespace {

using namespace zrv;

TEST_F(OrderBackendsTest, CpuTurnSetUpAimsAtTheNearestEnemyCapital)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    g.Country[1].nCapital = MakeHex(40, 40);
    g.Country[0].nCapital = MakeHex(40, 60);  // side 0, farther
    g.Country[2].nCapital = MakeHex(40, 48);  // side 0, nearer
    // The objective is the capital of another side that is nearer to the own capital: country 2 at
    // 8 rows beats country 0 at 20 rows. Country 3, on its own side, is skipped even though it is
    // nearer still.
    g.Country[3].nCapital = MakeHex(40, 44);  // own side: never the objective
    g.rcMapArea = MapRect{0, 0, 127, 127};
    doc->SetCurrentCountry(1);
    (void)PrepareCpuTurn(*doc, MakeCpuTurnSetupRules(*doc));
    // The top bit is masked off; the remaining bits hold the target country in bits 16 and up and
    // the hex below them.
    EXPECT_EQ(g.Country[1].dwCpuTarget & 0x7FFFFFFFu, static_cast<uint32_t>(2 << 16 | MakeHex(40, 48)));
}

TEST_F(OrderBackendsTest, CpuTurnSetUpKeepsTheCaptureScoreAndCapitalGuard)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    // A fresh document knows no scores yet.
    EXPECT_EQ(doc->m_nCpuCaptureScore[1], 0);
    // kNoDistance marks a guard distance that is not yet known.
    EXPECT_EQ(doc->m_nCpuCapitalGuard[1], kNoDistance);
    g.Country[1].nCapital = MakeHex(40, 40);
    g.Country[1].nUnitMax = 64;  // the score is capped at 64 / 8 x 10 = 80
    g.Country[0].nCapital = MakeHex(40, 60);
    g.rcMapArea = MapRect{0, 0, 127, 127};
    const MAPCELL city = zrvtest::kFixtureCity;
    // Takeable: three unowned cities and one of side 0; not: its own and an ally's.
    for (HEXINDEX h : {MakeHex(50, 50), MakeHex(51, 50), MakeHex(52, 50)}) doc->m_dwHexCell[h] = city;
    doc->m_dwHexCell[MakeHex(53, 50)] = WithOwner(city, 2);
    doc->m_dwHexCell[MakeHex(54, 50)] = WithOwner(city, 1);
    doc->m_dwHexCell[MakeHex(55, 50)] = WithOwner(city, 3);
    // The nearest ground unit of its side is an ally's, 3 from the capital.
    Place(3, 0, zrvtest::kFixtureInfantry, MakeHex(40, 43));
    Place(1, 0, zrvtest::kFixtureInfantry, MakeHex(40, 45));
    doc->SetCurrentCountry(1);
    (void)PrepareCpuTurn(*doc, MakeCpuTurnSetupRules(*doc));
    EXPECT_EQ(doc->m_nCpuCaptureScore[1], 20);
    // The guard is the distance to the nearest ground unit of the side: the ally's at 3 rows from
    // the capital beats the own unit at 5 rows.
    EXPECT_EQ(doc->m_nCpuCapitalGuard[1], 3);
    EXPECT_EQ(doc->m_nCpuCaptureScore[0], 0) << "only the current country's values change";

    // Ten more cities: 14 x 5 = 70, still below the cap.
    for (int i = 0; i < 10; ++i) doc->m_dwHexCell[MakeHex(60 + i, 70)] = city;
    (void)PrepareCpuTurn(*doc, MakeCpuTurnSetupRules(*doc));
    EXPECT_EQ(doc->m_nCpuCaptureScore[1], 70);
    // A small unit limit gives 20 whatever the map holds.
    g.Country[1].nUnitMax = 8;
    (void)PrepareCpuTurn(*doc, MakeCpuTurnSetupRules(*doc));
    EXPECT_EQ(doc->m_nCpuCaptureScore[1], 20);

    // A game that is loaded or started anew begins without them.
    EXPECT_EQ(doc->FixUpAfterLoad(), 1);
    EXPECT_EQ(doc->m_nCpuCaptureScore[1], 0);
    EXPECT_EQ(doc->m_nCpuCapitalGuard[1], kNoDistance);
}

}  // namespace

namespace {

using namespace zrv;

TEST_F(OrderBackendsTest, ShipsOutOfFuelSinkAndSubmarinesSurface)
{
    BackendOrderExecutor executor(*doc);
    doc->SetOrderExecutor(&executor);
    const HEXINDEX a = MakeHex(40, 40), b = MakeHex(40, 42);
    doc->m_dwHexCell[a] = WithTerrain(0, zrvtest::kFixtureSea);
    doc->m_dwHexCell[b] = WithTerrain(0, zrvtest::kFixtureSea);
    UNITSTRUCT& ship = Place(0, 0, zrvtest::kFixtureDestroyer, a);
    // A destroyer out of fuel is removed, and the player is told in one box.
    ASSERT_TRUE(LoseShipOutOfFuel(*doc, ship).Done());
    EXPECT_FALSE(ship.dwFlag & kUnitInUse);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "燃料切れのため沈没します");

    UNITSTRUCT& sub = Place(0, 1, zrvtest::kFixtureSubmarine, b);
    sub.nFuel = 0;
    sub.dwFlag |= kUnitInWater;
    // On deep water the submarine's own action runs (here: it surfaces), unannounced.
    ASSERT_TRUE(LoseShipOutOfFuel(*doc, sub).Done());
    EXPECT_TRUE(sub.dwFlag & kUnitInUse);
    EXPECT_FALSE(sub.dwFlag & kUnitInWater);
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
}

TEST_F(OrderBackendsTest, ArmsChangeRefusesTheFittedSetAndRepairWritesItsLine)
{
    UNITSTRUCT& tank = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    ScriptedDraws none{};
    const Snapshot before(*doc);
    // Asking for set 0, the set already fitted, succeeds with value 0 and changes nothing; set 6
    // is refused.
    const OrderResult same = ChangeUnitArms(*doc, tank, 0, none);
    EXPECT_TRUE(same.Done());
    EXPECT_EQ(same.value, 0);
    EXPECT_TRUE(Snapshot(*doc) == before);
    EXPECT_EQ(ChangeUnitArms(*doc, tank, 6, none).code, kOrderBadRecord);

    doc->m_dwGameOption |= kOptTextRecord;
    // Coordinates: 40 - 35 + 1 = 6 for the column and 41 - 35 + 1 = 7 for the row.
    const HEXINDEX hex = MakeHex(41, 40);  // column 6, row 7 of the area
    UNITSTRUCT& truck = Place(0, 1, zrvtest::kRuleSupplyTruck, hex);
    ASSERT_TRUE(ExecuteConstruction(*doc, truck, kBuildRepair, 0, hex).Done());
    // The expected name comes from the terrain of the cell after the repair, read back through the
    // terrain-name table.
    const std::string terrain = TableText(Lib().TerrainName, CellTerrain(doc->m_dwHexCell[hex]));
    EXPECT_SJIS_EQ(Record(), "    [ノルデン                ] " + terrain + " Repair ( 6, 7)\n");
    // Other kinds write nothing.
    records->Clear();
    ASSERT_TRUE(ExecuteConstruction(*doc, truck, kBuildDurability, 1, hex).Done());
    EXPECT_EQ(Record(), "");
    // Construction kind 9 is refused as a bad record.
    EXPECT_EQ(ExecuteConstruction(*doc, truck, 9, 0, hex).code, kOrderBadRecord);
}

}  // namespace

namespace {

using namespace zrv;

TEST_F(OrderBackendsTest, SubmergedMovePaysFromTheBattery)
{
    const HEXINDEX from = MakeHex(40, 40), to = MakeHex(40, 41);
    doc->m_dwHexCell[from] = doc->m_dwHexCell[to] = WithTerrain(0, zrvtest::kFixtureSea);
    UNITSTRUCT& sub = Place(0, 0, zrvtest::kFixtureSubmarine, from);
    sub.dwFlag |= kUnitInWater;
    // A submerged move costing 3 is paid from the battery, and fuel stays unchanged.
    doc->m_dwHexMove[to] = 3;
    const int fuel = sub.nFuel, battery = sub.nBattery;
    ASSERT_TRUE(MoveUnitTo(*doc, sub, to, nullptr).Done());
    EXPECT_EQ(sub.nFuel, fuel);
    EXPECT_EQ(sub.nBattery, battery - 3);
}

}  // namespace

namespace {

using namespace zrv;

TEST_F(OrderBackendsTest, DeletingADetachedUnitLeavesItsCarrierOnTheMap)
{
    const HEXINDEX hex = MakeHex(40, 40);
    UNITSTRUCT& carrier = Place(0, 0, zrvtest::kRuleTransport, hex);
    UNITSTRUCT& u = Place(0, 1, zrvtest::kFixtureInfantry, -1);
    u.nHex = hex;
    u.dwFlag |= kUnitDetached;
    // A detached unit is deleted without a refund. The carrier's entry on the shared hex must
    // survive, because the detached unit never had one.
    ASSERT_TRUE(DeleteUnit(*doc, u, false).Done());
    EXPECT_EQ(doc->m_dwHexUnit[hex], carrier.refSelf);
}

}  // namespace
