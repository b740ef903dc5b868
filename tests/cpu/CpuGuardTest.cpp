// The capital's guard: where the units that stay put go (a carrier to wait
// for a unit to take back, the hex lists of their class), the redeployment
// beside a unit marked to withdraw, a unit making room, and the capitals
// the enemy has blocked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/cpu/CpuGuard.h"
#include "battle/cpu/CpuProduction.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitSearch.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

class CpuGuardTest : public CpuRoutineFixture {
protected:
    UNITSTRUCT& Transport(int slot, HEXINDEX h)
    {
        UNITSTRUCT& t = Own(slot, h, 10, zrvtest::kRoutineAirTransport);
        t.nMove = 20;
        return t;
    }
};

TEST_F(CpuGuardTest, UnitsThatStayPutTakeTheirPlaces)
{
    const HEXINDEX far = MakeHex(30, 40);
    const HEXINDEX listed = MakeHex(30, 50);
    const HEXINDEX airfield = MakeHex(30, 44);
    UNITSTRUCT* holder = nullptr;  // an own unit on the hex the mover wants
    struct Row {
        const char* name;
        std::function<UNITSTRUCT&()> setup;
        HEXINDEX goal;        // kNoHex: no move of its own
        bool guards = false;  // it stays with order-word bit 23
    } rows[] = {
        {"a carrier waits at the airfield for a unit to take back",
         [&]() -> UNITSTRUCT& {
             doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
             Own(1, MakeHex(30, 46)).dwSupplyFlag |= kCpuUnitWithdraws;
             return Transport(0, far);
         },
         airfield},
        {"an own unit on that airfield makes room",
         [&]() -> UNITSTRUCT& {
             doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
             Own(1, MakeHex(30, 46)).dwSupplyFlag |= kCpuUnitWithdraws;
             holder = &Own(2, airfield);
             return Transport(0, far);
         },
         kNoHex},
        {"a class-39 unit heads for hex list 1",
         [&]() -> UNITSTRUCT& {
             cpu.State().hexList[1] = {listed};
             return Transport(0, far);
         },
         listed},
        {"standing on hex list 1 it guards its hex",
         [&]() -> UNITSTRUCT& {
             cpu.State().hexList[1] = {listed};
             return Transport(0, listed);
         },
         kNoHex, true},
        {"the only listed hex held, within its points: it guards where it stands",
         [&]() -> UNITSTRUCT& {
             cpu.State().hexList[1] = {listed};
             Own(1, listed);
             return Transport(0, MakeHex(30, 35));
         },
         kNoHex, true},
        {"the only listed hex held, beyond its points: it heads there",
         [&]() -> UNITSTRUCT& {
             cpu.State().hexList[1] = {listed};
             Own(1, listed);
             UNITSTRUCT& t = Transport(0, MakeHex(30, 43));
             t.nMove = 6;
             return t;
         },
         listed},
        {"within 3 hexes of the capital it is left alone",
         [&]() -> UNITSTRUCT& {
             cpu.State().hexList[1] = {listed};
             return Transport(0, MakeHex(20, 23));
         },
         kNoHex},
        {"a unit to take back that is told to stay calls no carrier",
         [&]() -> UNITSTRUCT& {
             doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
             Own(1, MakeHex(30, 46)).dwSupplyFlag |= kCpuUnitWithdraws | kCpuUnitStay;
             return Transport(0, far);
         },
         kNoHex},
        {"an aircraft on that airfield that cannot move makes no room: the carrier waits",
         [&]() -> UNITSTRUCT& {
             doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
             Own(1, MakeHex(30, 46)).dwSupplyFlag |= kCpuUnitWithdraws;
             Own(2, airfield, 10, zrvtest::kFixtureFighter).nMove = 0;
             return Transport(0, far);
         },
         kNoHex},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        cpu.State().Clear();
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixturePlain));
        holder = nullptr;
        UNITSTRUCT& u = row.setup();
        const HEXINDEX from = u.nHex;
        const HEXINDEX held = holder != nullptr ? holder->nHex : kNoHex;
        const int r = CpuGuardCapital(*doc, cpu.State());
        EXPECT_EQ((u.dwOrder & kOrderRedeployed) != 0, row.guards);
        if (holder != nullptr) {
            // This pass's order is the holder's: it leaves the hex, and
            // the unit that wants it waits for the next pass.
            EXPECT_EQ(r, 1);
            EXPECT_NE(holder->nHex, held);
            EXPECT_TRUE(IsMapHex(holder->nHex));
            EXPECT_EQ(u.nHex, from);
            continue;
        }
        if (row.goal == kNoHex) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(u.nHex, from);
            continue;
        }
        EXPECT_EQ(r, 1);
        EXPECT_LE(GetHexDistance(u.nHex, row.goal), 1) << "from " << from << " to " << u.nHex;
    }
    // A unit of a class without a place stays too.
    ClearUnits();
    cpu.State().hexList[1] = {listed};
    Own(0, far);
    EXPECT_EQ(CpuGuardCapital(*doc, cpu.State()), 0);
    EXPECT_EQ(Orders(), "");
    // Of two, the one nearer the capital goes first.
    ClearUnits();
    cpu.State().hexList[1] = {listed};
    UNITSTRUCT& nearer = Transport(0, MakeHex(30, 36));
    UNITSTRUCT& farther = Transport(1, MakeHex(30, 40));
    EXPECT_EQ(CpuGuardCapital(*doc, cpu.State()), 1);
    EXPECT_NE(nearer.nHex, MakeHex(30, 36));
    EXPECT_EQ(farther.nHex, MakeHex(30, 40));
    // A unit whose move is refused is disbanded when it may be.
    ClearUnits();
    cpu.State().hexList[1] = {listed};
    doc->m_GameData.Country[1].dwClassList[39][1] = zrvtest::kRoutineAirTransport;  // disposable
    Transport(0, far);
    view.results["ExecuteCpuMove"] = -1;
    EXPECT_EQ(CpuGuardCapital(*doc, cpu.State()), 1);
    EXPECT_TRUE(Ordered("ExecuteDispose")) << view.Joined();
}

// The routine library with a builder of class 21 and a supply truck of
// class 52.
class CpuGuardClassTest : public CpuGuardTest {
protected:
    void SetUp() override
    {
        CpuGuardTest::SetUp();
        lib = library.Library();
        arms.assign(lib.ArmsData.begin(), lib.ArmsData.end());
        arms[zrvtest::kRoutineBuilder].nClass = 21;
        arms[zrvtest::kRoutineSupplyTruck].nClass = 52;
        lib.ArmsData = arms;
        SetLib(&lib);
    }
    std::vector<ARMSSTRUCT> arms;
    DataLibrary lib;
};

TEST_F(CpuGuardClassTest, EachClassThatStaysPutHasItsPlaces)
{
    // Away from home: class 21 goes round the capital, classes 39 and 41 to
    // hex list 1, classes 52, 60 and 61 to hex list 3; others have no place.
    const HEXINDEX far = MakeHex(30, 40), listed = MakeHex(30, 50), listed1 = MakeHex(40, 40);
    cpu.State().hexList[1] = {listed1};
    cpu.State().hexList[3] = {listed};
    struct Row {
        const char* name;
        int type;
        int cls;          // the type's class for the row
        HEXINDEX toward;  // kNoHex: it stays
    } rows[] = {
        {"class 21: round the capital", zrvtest::kRoutineBuilder, 21, kCapital},
        {"class 52: hex list 3", zrvtest::kRoutineSupplyTruck, 52, listed},
        {"class 60: hex list 3", zrvtest::kRoutineSupplyTruck, 60, listed},
        {"class 61: hex list 3", zrvtest::kRoutineSupplyTruck, 61, listed},
        {"class 41: hex list 1", zrvtest::kRoutineSupplyTruck, 41, listed1},
        {"class 26: no place", zrvtest::kRoutineSupplyTruck, 26, kNoHex},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        arms[static_cast<size_t>(row.type)].nClass = row.cls;
        lib.ArmsData = arms;
        UNITSTRUCT& u = Own(0, far, 10, row.type);
        if (row.toward == kNoHex) {
            EXPECT_EQ(CpuGuardCapital(*doc, cpu.State()), 0);
            EXPECT_EQ(u.nHex, far);
            continue;
        }
        EXPECT_EQ(CpuGuardCapital(*doc, cpu.State()), 1);
        EXPECT_LT(GetHexDistance(u.nHex, row.toward), GetHexDistance(far, row.toward));
    }
}

TEST_F(CpuGuardClassTest, ACarrierMarkedToWithdrawDoesNotRedeployBesideItself)
{
    // The air transport fits in its own kind's hold; marked to withdraw
    // itself, it still redeploys beside the other unit to take back.
    arms[zrvtest::kRoutineAirTransport].nCarryClass = 1;
    lib.ArmsData = arms;
    const HEXINDEX withdrawing = MakeHex(20, 34);
    UNITSTRUCT& t = Transport(0, MakeHex(20, 22));
    t.dwSupplyFlag |= kCpuUnitWithdraws;
    Own(1, withdrawing).dwSupplyFlag |= kCpuUnitWithdraws;
    EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), 1);
    EXPECT_EQ(GetHexDistance(t.nHex, withdrawing), 1);
}

TEST_F(CpuGuardClassTest, AShipComesForALandUnitOnlyWhenNoEnemyCapitalIsInItsReach)
{
    // A destroyer that carries infantry, at sea east of column 44; the
    // infantry marked to withdraw stands on the shore. Of the destroyer's
    // bases only a sea hex holding a unit counts for the infantry, which
    // may not end at sea: an own ship that has not acted lies at the
    // water's edge beside it.
    arms[zrvtest::kFixtureDestroyer].nCarry[1] = 2;
    lib.ArmsData = arms;
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (HexColumn(h) > 44) doc->m_dwHexCell[h] = WithOwner(WithTerrain(0, zrvtest::kFixtureSea), 1);
    const HEXINDEX shore = MakeHex(40, 44), edge = MakeHex(40, 45);
    struct Row {
        const char* name;
        HEXINDEX enemyCapital;
        HEXINDEX want;
    } rows[] = {
        {"the enemy's capital lies over land", MakeHex(100, 20), kNoHex},
        {"no enemy capital", kNoHex, edge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        doc->m_GameData.Country[0].nCapital = row.enemyCapital;
        UNITSTRUCT& ship = Own(0, MakeHex(40, 48), 10, zrvtest::kFixtureDestroyer);
        ship.nMove = 12;
        UNITSTRUCT& infantry = Own(1, shore);
        infantry.dwSupplyFlag |= kCpuUnitWithdraws;
        Own(2, edge, 10, zrvtest::kFixtureDestroyer);
        const std::array<UnitRef, 2> list{infantry.refSelf, kNoUnit};
        EXPECT_EQ(CpuFindGarrisonHex(*doc, cpu.State(), ship, list, kCapital), row.want);
    }
}

TEST_F(CpuGuardTest, ACarrierByTheCapitalRedeploysBesideAUnitToTakeBack)
{
    const HEXINDEX start = MakeHex(20, 22);
    const HEXINDEX withdrawing = MakeHex(20, 34);
    UNITSTRUCT& t = Transport(0, start);
    Own(1, withdrawing).dwSupplyFlag |= kCpuUnitWithdraws;
    EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), 1);
    EXPECT_EQ(GetHexDistance(t.nHex, withdrawing), 1);
    EXPECT_TRUE(t.dwOrder & kOrderRedeployed);

    // Far from the capital, not redeployed before and off the objective
    // area, a carrier is not sent.
    ClearUnits();
    const HEXINDEX awayStart = MakeHex(26, 26);
    UNITSTRUCT& away = Transport(0, awayStart);
    Own(1, withdrawing).dwSupplyFlag |= kCpuUnitWithdraws;
    EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), 0);
    EXPECT_EQ(away.nHex, awayStart);
    // Of two carriers by the capital, the nearer goes first.
    ClearUnits();
    UNITSTRUCT& first = Transport(0, MakeHex(20, 21));
    UNITSTRUCT& second = Transport(1, start);
    Own(2, withdrawing).dwSupplyFlag |= kCpuUnitWithdraws;
    EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), 1);
    EXPECT_EQ(GetHexDistance(first.nHex, withdrawing), 1);
    EXPECT_EQ(second.nHex, start);
    ClearUnits();
    Transport(0, awayStart);
    Own(1, withdrawing).dwSupplyFlag |= kCpuUnitWithdraws;
    // Redeployed before, it is; and with nothing left to take back it
    // loses the mark.
    away.dwOrder |= kOrderRedeployed;
    EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), 1);
    EXPECT_EQ(GetHexDistance(away.nHex, withdrawing), 1);
    ClearUnits();
    UNITSTRUCT& idle = Transport(0, start);
    idle.dwOrder |= kOrderRedeployed;
    EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), 0);
    EXPECT_FALSE(idle.dwOrder & kOrderRedeployed);

    // A move that ends the carrier's action counts as made; one that
    // leaves it where it was does not, and the walk goes on.
    struct Row {
        const char* name;
        std::function<void(UNITSTRUCT&)> move;
        int result;
    } rows[] = {
        {"its action ends in the move",
         [this](UNITSTRUCT& u) {
             MoveTo(u, u.nCpuTarget);
             u.dwFlag |= kUnitActed;
         },
         1},
        {"the move leaves it where it was", [](UNITSTRUCT&) {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        UNITSTRUCT& carrier = Transport(0, start);
        Own(1, withdrawing).dwSupplyFlag |= kCpuUnitWithdraws;
        view.onCpuMove = row.move;
        EXPECT_EQ(CpuRedeployNearCapital(*doc, cpu.State()), row.result);
        EXPECT_EQ((carrier.dwOrder & kOrderRedeployed) != 0, row.result == 1);
    }
}

TEST_F(CpuGuardTest, AUnitMakingRoomMovesOnOrIsDisbandedOnACity)
{
    doc->m_GameData.Country[0].nCapital = MakeHex(40, 55);
    const HEXINDEX start = MakeHex(40, 40);
    UNITSTRUCT& u = Own(0, start);
    EXPECT_EQ(CpuSwapOut(*doc, cpu.State(), u), 1);
    EXPECT_EQ(GetHexDistance(u.nHex, MakeHex(40, 55)), 12) << "three hexes toward the enemy's capital";

    // Unable to move on a city, it goes.
    ClearUnits();
    OwnCity(start);
    UNITSTRUCT& held = Own(0, start);
    held.nMove = 0;
    EXPECT_EQ(CpuSwapOut(*doc, cpu.State(), held), 1);
    EXPECT_EQ(Orders(), "ExecuteDispose");
    // On the plain it stays.
    ClearUnits();
    doc->m_dwHexCell[start] = static_cast<MAPCELL>(zrvtest::kFixturePlain);
    UNITSTRUCT& plain = Own(0, start);
    plain.nMove = 0;
    EXPECT_EQ(CpuSwapOut(*doc, cpu.State(), plain), 0);
    EXPECT_EQ(Orders(), "");
}

TEST_F(CpuGuardTest, AUnitOnAProductionHexMakesRoomOncePerPlan)
{
    // The country produces infantry and can pay for it; its unit stands on
    // the hex production wants, an enemy unit 12 hexes off.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    c.dwClassList[0][0] = zrvtest::kFixtureInfantry;
    c.nFund = 1000;
    c.dwCpuTarget = static_cast<uint32_t>(MakeHex(60, 60));
    const HEXINDEX production = MakeHex(20, 21);
    cpu.State().hexList[2] = {production};
    UNITSTRUCT& u = Own(0, production);
    const HEXINDEX enemyAt = MakeHex(20, 33);
    Enemy(0, enemyAt);
    EXPECT_EQ(CpuClearProductionHex(*doc, cpu.State()), 1);
    EXPECT_EQ(GetHexDistance(u.nHex, enemyAt), 9) << "three hexes toward the enemy";
    // Once a plan: the next unit on the hex stays until production plans again.
    Own(1, production);
    EXPECT_EQ(CpuClearProductionHex(*doc, cpu.State()), 0);
    EXPECT_EQ(doc->m_GameData.Country[1].Unit[1].nHex, production);
    // With no enemy unit in sight it makes for the enemy's capital.
    ClearUnits();
    doc->m_nCpuCounter[kCpuProducedSincePlan] = 0;
    doc->m_GameData.Country[0].nCapital = MakeHex(20, 40);
    UNITSTRUCT& alone = Own(0, production);
    EXPECT_EQ(CpuClearProductionHex(*doc, cpu.State()), 1);
    EXPECT_LT(GetHexDistance(alone.nHex, MakeHex(20, 40)), GetHexDistance(production, MakeHex(20, 40)));
    // A unit that cannot move, or whose move leaves it where it was, is
    // passed over; the next unit on a production hex makes room. When none
    // does, they stay marked as passed over until production plans again.
    const HEXINDEX other = MakeHex(22, 21);
    cpu.State().hexList[2] = {production, other};
    for (const bool stuck : {true, false}) {
        SCOPED_TRACE(stuck ? "it cannot move" : "its move leaves it where it was");
        ClearUnits();
        doc->m_nCpuCounter[kCpuProducedSincePlan] = 0;
        UNITSTRUCT& first = Own(0, production);
        UNITSTRUCT& next = Own(1, other);
        if (stuck) first.nMove = 0;
        view.onCpuMove = [this, &first](UNITSTRUCT& u) {
            if (&u != &first) MoveTo(u, u.nCpuTarget);
        };
        EXPECT_EQ(CpuClearProductionHex(*doc, cpu.State()), 1);
        EXPECT_EQ(first.nHex, production);
        EXPECT_NE(next.nHex, other);
    }
    ClearUnits();
    doc->m_nCpuCounter[kCpuProducedSincePlan] = 0;
    UNITSTRUCT& first = Own(0, production);
    first.nMove = 0;
    view.onCpuMove = nullptr;
    UNITSTRUCT& next = Own(1, other);
    EXPECT_EQ(CpuClearProductionHex(*doc, cpu.State()), 0);
    EXPECT_TRUE(first.dwSupplyFlag & kCpuUnitPassedOver);
    EXPECT_TRUE(next.dwSupplyFlag & kCpuUnitPassedOver);
}

TEST_F(CpuGuardTest, ACapitalIsBlockedWhenTheOtherSideHoldsEveryHexRoundIt)
{
    const HEXINDEX capital = MakeHex(60, 60);
    doc->m_GameData.Country[0].nCapital = capital;
    HEXINDEX ring[GetHexCountInRadius(5) + 1];
    const int n = GetHexesInRange(capital, 5, ring);
    // Country 1's side holds them all (the records need not exist for the
    // unit map's test).
    for (int i = 0; i < n; ++i) doc->m_dwHexUnit[ring[i]] = MakeUnitRef(1 + 2 * (i % 2), i % kUnitSlots);
    EXPECT_EQ(IsCapitalBlocked(doc->m_GameData, doc->m_dwHexUnit, 0), 1);
    // One hex free, or held by the capital's own side: not blocked.
    doc->m_dwHexUnit[ring[n - 1]] = kNoUnit;
    EXPECT_EQ(IsCapitalBlocked(doc->m_GameData, doc->m_dwHexUnit, 0), 0);
    doc->m_dwHexUnit[ring[n - 1]] = MakeUnitRef(2, 0);
    EXPECT_EQ(IsCapitalBlocked(doc->m_GameData, doc->m_dwHexUnit, 0), 0);
    // A country without a capital is never blocked.
    EXPECT_EQ(IsCapitalBlocked(doc->m_GameData, doc->m_dwHexUnit, 2), 0);
}

}  // namespace
}  // namespace zrv
