/*
 * Tests the computer player's occupation-target routines for side 0 against a small map fixture.
 * Each test edits the fixture's cells, reach table or units, calls one routine and checks its
 * return value; several also check the hex or key it leaves in the unit's nCpuScore. Packed
 * results carry turns in the high 16 bits and movement cost in the low bits. Destination keys rank
 * hexes so that the lower key wins. The fixture class adds a claims table, an enemy list and
 * scripted random draws so that tie-breaks are deterministic.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "battle/engine/HexGeometry.h"
#include "battle/engine/OccupyTargets.h"
#include "engine/MapFixture.h"

namespace zrv {
namespace {

using zrvtest::kFixtureAirfield;
using zrvtest::kFixtureCity;
using zrvtest::kFixtureInfantry;
using zrvtest::kFixturePlain;
using zrvtest::kFixtureTank;

// Adds a claims table, a -1-terminated enemy list and scripted draws on top of MapFixture, which
// supplies the state, cells, reach table and units.
class OccupyTargetsTest : public MapFixture {
protected:
    // Draws handed out in order; running out is a test fault.
    RandomDraw Scripted(std::deque<int>& draws)
    {
        // Captures the deque by reference, so it must outlive the returned draw. Tests refill it
        // between calls and the next call sees the new contents. Returning 0 on an empty deque
        // lets the test keep running after the failure is recorded.
        return [&draws]() {
            EXPECT_FALSE(draws.empty()) << "an unexpected draw";
            if (draws.empty()) return 0;
            int d = draws.front();
            draws.pop_front();
            return d;
        };
    }
    // Gives a read-only, fixed-length view of the reach table for the routines that take one
    // directly.
    std::span<const uint32_t, kHexCount> CReach() { return std::span<const uint32_t, kHexCount>(reach.data(), kHexCount); }
    // Marks every hex as not reached, so only the hexes a test sets afterwards count as reachable.
    void Unreached() { std::fill(reach.begin(), reach.end(), kReachNotReached); }
    // Builds a new context for each call so that it carries the current rules and draw source; the
    // draw is moved in and not shared.
    DestinationContext Context(const MoveRules& r, RandomDraw draw)
    {
        return DestinationContext{*state,
                                  CCells(),
                                  Grid(),
                                  Reach(),
                                  Units(),
                                  std::span<const uint32_t, kHexCount>(claims.data(), kHexCount),
                                  enemies,
                                  r,
                                  std::move(draw)};
    }
    // Holds one entry per hex, all starting at 0; tests mark a hex as taken by setting it to
    // kClaimTaken.
    std::vector<uint32_t> claims = std::vector<uint32_t>(kHexCount, 0);
    // Lists countries 1 and 3 as side 0's enemies and ends with -1; country 2 is treated as an
    // ally by these tests.
    std::vector<int32_t> enemies{1, 3, -1};
};

TEST_F(OccupyTargetsTest, OccupiableHexesForASide)
{
    struct Case {
        const char* what;
        int owner;
        MAPCELL extra;
        int unitCountry;  // -1 none
        // Whether the first pass should list this hex, in case order.
        bool listed;
    };
    const Case cases[] = {
        {"unowned", -1, 0, -1, true},
        {"owned by an enemy", 1, 0, -1, true},
        {"own", 0, 0, -1, false},
        {"owned by an ally", 2, 0, -1, false},
        {"computer mark", -1, kCellCpuMark, -1, false},
        {"closed to side 0", -1, kCellClosedSide0, -1, false},
        {"closed to side 1 only", -1, kCellClosedSide1, -1, true},
        {"an ally's unit on it", -1, 0, 2, false},
        {"an enemy unit on it", 1, 0, 1, true},
        {"an own unit on it", -1, 0, 0, true},
    };
    std::vector<HEXINDEX> expected;
    int slot = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        // Each case gets its own city hex along row 10, so the expected list follows the case
        // order.
        const HEXINDEX h = MakeHex(10 + static_cast<int>(i), 10);
        cells[h] = WithTerrain(cells[h], kFixtureCity) | k.extra;
        if (k.owner >= 0) cells[h] = WithOwner(cells[h], k.owner);
        // Pre-incrementing gives every placed unit a distinct slot starting at 1.
        if (k.unitCountry >= 0) Place(k.unitCountry, ++slot, kFixtureInfantry, h);
        if (k.listed) expected.push_back(h);
    }
    std::vector<HEXINDEX> out(32);
    const int n = ListOccupiableHexes(0, *state, CCells(), Units(), out);
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<HEXINDEX>(out.begin(), out.begin() + n), expected);
    // The entry after the last hex found is the kNoHex terminator.
    EXPECT_EQ(out[static_cast<size_t>(n)], kNoHex);
    // A short buffer holds what fits; the count is still the number found.
    std::vector<HEXINDEX> small(3);
    // Five hexes qualify, so a three-entry buffer keeps two of them and puts the terminator in the
    // last slot.
    EXPECT_EQ(ListOccupiableHexes(0, *state, CCells(), Units(), small), n);
    EXPECT_EQ(small[2], kNoHex);
    // An empty buffer stores nothing but still gets the full count back.
    EXPECT_EQ(ListOccupiableHexes(0, *state, CCells(), Units(), {}), n);

    // With only marked or ally-held hexes left, the second pass takes them.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Turning the listed cities into plain terrain leaves only cases that the first pass
        // refused.
        if (cases[i].listed) cells[MakeHex(10 + static_cast<int>(i), 10)] = kFixturePlain;
    }
    // Own and ally-owned cities and the hex closed to side 0 stay out even in the second pass.
    EXPECT_EQ(ListOccupiableHexes(0, *state, CCells(), Units(), out), 2);
    EXPECT_EQ(out[0], MakeHex(14, 10));
    EXPECT_EQ(out[1], MakeHex(17, 10));
}

// With 6 points per turn the costs give these turns: a = 7 gives 2, b = 10 gives 2 and far = 13
// gives 3. The tie at 2 turns goes to b, so the result is 2 << 16 | 10.
TEST_F(OccupyTargetsTest, FewestTurnsTiesGoToTheLargerCost)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);  // 6 points
    Unreached();
    const HEXINDEX a = MakeHex(10, 10), b = MakeHex(11, 10), c = MakeHex(12, 10), far = MakeHex(13, 10);
    reach[a] = 7;
    reach[b] = 10;
    reach[far] = 13;
    const HEXINDEX list[] = {a, b, far, c, kNoHex};
    EXPECT_EQ(PickFewestTurnsHex(u, *state, CReach(), Units(), list, false), 2 << 16 | 10);
    EXPECT_EQ(u.nCpuScore, b);
    reach[c] = 3;
    // c at cost 3 needs one turn and beats every two-turn hex.
    EXPECT_EQ(PickFewestTurnsHex(u, *state, CReach(), Units(), list, false), 1 << 16 | 3);
    EXPECT_EQ(u.nCpuScore, c);

    // Nothing reached: none, and -1 as the choice.
    Unreached();
    EXPECT_EQ(PickFewestTurnsHex(u, *state, CReach(), Units(), list, false), kNoTurnsHex);
    EXPECT_EQ(u.nCpuScore, -1);
    // Without movement points nothing is reachable (no division by zero).
    reach[a] = 7;
    u.nMove = 0;
    EXPECT_EQ(PickFewestTurnsHex(u, *state, CReach(), Units(), list, false), kNoTurnsHex);
    EXPECT_EQ(u.nCpuScore, -1);
}

// An own unit standing on the target can remove it from the list, depending on its type, strength
// and flags and on the mode argument.
TEST_F(OccupyTargetsTest, FewestTurnsSkipsHexesOfOwnUnitsByMode)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    const HEXINDEX h = MakeHex(10, 10);
    Unreached();
    reach[h] = 4;
    const HEXINDEX list[] = {h, kNoHex};
    struct Case {
        int type, strength;
        bool acted, mode, listed;
    };
    const Case cases[] = {
        {kFixtureInfantry, 10, false, false, false},  // a full occupier holds it
        {kFixtureInfantry, 9, false, false, true},    // not at full strength
        {kFixtureTank, 10, false, false, true},       // may not occupy
        {kFixtureInfantry, 10, false, true, true},    // mode 1: has not acted
        {kFixtureInfantry, 10, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << " " << k.strength << " " << k.acted << " " << k.mode);
        UNITSTRUCT& other = Place(0, 1, k.type, h);
        other.nStrength = k.strength;
        if (k.acted) other.dwFlag |= kUnitActed;
        const int r = PickFewestTurnsHex(u, *state, CReach(), Units(), list, k.mode);
        // Only whether the hex survives is checked here, not the packed value.
        EXPECT_EQ(r != kNoTurnsHex, k.listed);
    }
    // Another country's unit never excludes the hex.
    Place(2, 0, kFixtureInfantry, h);
    EXPECT_EQ(PickFewestTurnsHex(u, *state, CReach(), Units(), list, false), 1 << 16 | 4);
}

// From kCentre the city costs 8, which takes two turns at 6 points; the result packs that and the
// unit's nCpuScore names the city.
TEST_F(OccupyTargetsTest, ReachableOccupiableHex)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    const HEXINDEX city = MakeHex(64, 68);  // cost 8: two turns
    SetTerrain(city, kFixtureCity);
    EXPECT_EQ(FindReachableOccupiableHex(u, 0, *state, CCells(), Grid(), Reach(), Units(), true, false,
                                         NoMoveRules()),
              2 << 16 | 8);
    EXPECT_EQ(u.nCpuScore, city);
    // A type that may not occupy, a carried unit, or a refused area: nothing.
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, MakeHex(60, 60));
    EXPECT_EQ(FindReachableOccupiableHex(tank, 0, *state, CCells(), Grid(), Reach(), Units(), true, false,
                                         NoMoveRules()),
              0);
    u.dwFlag |= kUnitMoved;
    EXPECT_EQ(FindReachableOccupiableHex(u, 0, *state, CCells(), Grid(), Reach(), Units(), true, false,
                                         NoMoveRules()),
              0);
}

// Under fog the hex with a visible enemy unit sorts after every free reached hex, even the one at
// cost 10. The hex whose enemy is hidden from side 0 sorts as free, and unreached hexes go last.
// The own hex kCentre comes first.
TEST_F(OccupyTargetsTest, SortByTurnsAndDistance)
{
    state->Country[0].dwFlag |= kCountryFog;
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    Unreached();
    const HEXINDEX near = MakeHex(64, 65), mid = MakeHex(64, 67), held = MakeHex(64, 66), hidden = MakeHex(64, 69),
                   unreached = MakeHex(60, 60);
    reach[near] = 2;
    reach[mid] = 6;
    reach[held] = 4;
    reach[hidden] = 10;
    Place(1, 0, kFixtureInfantry, held);
    UNITSTRUCT& h = Place(1, 1, kFixtureInfantry, hidden);
    h.dwFlag |= HiddenFromSideBit(0);
    std::vector<HEXINDEX> list{unreached, held, hidden, mid, kCentre, near, kNoHex};
    // The count of 6 covers the real entries; the kNoHex terminator stays in place.
    SortHexesByTurnsAndDistance(u, *state, CReach(), Units(), 6, list, false);
    EXPECT_EQ(list, (std::vector<HEXINDEX>{kCentre, near, mid, hidden, held, unreached, kNoHex}));
    // With the distance added to the cost: 2+1, 6+3, 10+5, 16383+2.
    reach[mid] = 1;  // cost 1 + distance 3 = 4 > near's 3
    // Passing true adds the distance to the cost before sorting.
    SortHexesByTurnsAndDistance(u, *state, CReach(), Units(), 6, list, true);
    EXPECT_EQ(list[1], near);
    EXPECT_EQ(list[2], mid);
    // Fewer than two entries: untouched.
    std::vector<HEXINDEX> one{unreached, near};
    // A count of 1 leaves the list as it is.
    SortHexesByTurnsAndDistance(u, *state, CReach(), Units(), 1, one, false);
    EXPECT_EQ(one[0], unreached);
}

// Keys seen in the table: several terrains give fixed keys, and terrain 7 gives 0x20000000 plus
// the cost. Durability is shifted left by 12 bits. A cost above this turn's points gives
// 0x60000000 plus the cost and drops terrain and durability. 0x100000 is added when the hex is not
// the side's own target. The cost byte is capped at 0xFF.
TEST_F(OccupyTargetsTest, DestinationKeyTable)
{
    struct Case {
        int terrain, durability, cost, move;
        bool ownTarget;
        int key;
    };
    const Case cases[] = {
        {1, 0, 3, 6, true, 0x1000000},
        {80, 0, 3, 6, true, 0x1000000},
        {2, 0, 3, 6, false, 0x3000000},
        {81, 0, 0, 0, true, 0x3000000},
        {3, 0, 3, 6, true, 0x4000000},
        {5, 0, 3, 6, true, 0x4000000},
        {67, 0, 3, 6, true, 0x4000000},
        {82, 0, 3, 6, true, 0x4000000},
        {4, 0, 3, 6, true, 0x2000000},
        {83, 0, 3, 6, true, 0x2000000},
        {7, 0, 3, 6, true, 0x20000003},
        {7, 5, 3, 6, true, 0x20005003},
        {4, 0x80, 6, 6, true, 0x2080000},
        // Beyond this turn's points.
        {4, 9, 7, 6, true, 0x60000007},
        {4, 9, 7, 6, false, 0x60100007},
        {7, 0, 400, 300, true, 0x200000FF},  // the cost is capped at 255
        {7, 0, 400, 200, false, 0x601000FF},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.terrain << " " << k.cost << " " << k.move << " " << k.ownTarget);
        // The cell is built from terrain and durability only, so owner and other bits do not
        // affect the key.
        const MAPCELL cell = WithDurability(WithTerrain(0, k.terrain), k.durability);
        EXPECT_EQ(ScoreHexForDestination(cell, k.cost, k.move, k.ownTarget), k.key);
    }
}

TEST_F(OccupyTargetsTest, ObjectiveDistance)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    // The low 16 bits of dwCpuTarget hold the objective hex.
    state->Country[0].dwCpuTarget = 1u << 16 | static_cast<uint32_t>(MakeHex(64, 74));
    const int key = 0x60000005;
    EXPECT_EQ(AddObjectiveDistanceToScore(u, 0, kCentre, key, *state), key) << "order bit 26 clear";
    u.dwOrder |= kOrderObjectiveGroup;
    // The low byte grows from 5 to 15 by the hex distance from kCentre to the objective, which is
    // 10.
    EXPECT_EQ(AddObjectiveDistanceToScore(u, 0, kCentre, key, *state), 0x6000000F);
    EXPECT_EQ(AddObjectiveDistanceToScore(u, 0, kCentre, 0x20000005, *state), 0x20000005) << "no bit 30";
    // 0xFA plus 10 would overflow the byte, so it stops at 0xFF.
    EXPECT_EQ(AddObjectiveDistanceToScore(u, 0, kCentre, 0x600000FA, *state), 0x600000FF) << "capped at 255";
    // A low half of 0xFFFF gives no usable objective, and the key is returned unchanged.
    state->Country[0].dwCpuTarget = 0xFFFF;
    EXPECT_EQ(AddObjectiveDistanceToScore(u, 0, kCentre, key, *state), key) << "no valid objective";
}

TEST_F(OccupyTargetsTest, OwnCityThreatened)
{
    // The city terrain gets flag bit 13 and the centre becomes side 0's own city before the threat
    // checks.
    rules.terrain[kFixtureCity].dwTrrnFlag |= 1u << 13;
    SetTerrain(kCentre, kFixtureCity);
    cells[kCentre] = WithOwner(cells[kCentre], 0);
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    EXPECT_EQ(IsOwnCityThreatened(u, *state, CCells(), Units(), enemies), 0);
    Place(3, 0, zrvtest::kFixtureFighter, MakeHex(64, 65));
    EXPECT_EQ(IsOwnCityThreatened(u, *state, CCells(), Units(), enemies), 0) << "aircraft do not threaten";
    Place(1, 0, kFixtureTank, MakeHex(63, 64));
    // A ground unit of listed enemy country 1 next to the city counts as a threat.
    EXPECT_EQ(IsOwnCityThreatened(u, *state, CCells(), Units(), enemies), 1);
    const int32_t onlyThree[] = {3, -1};
    // The same tank is ignored once country 1 is missing from the enemy list.
    EXPECT_EQ(IsOwnCityThreatened(u, *state, CCells(), Units(), onlyThree), 0);
    cells[kCentre] = WithOwner(cells[kCentre], 2);
    EXPECT_EQ(IsOwnCityThreatened(u, *state, CCells(), Units(), enemies), 0) << "an ally's city";
}

// a and b tie at cost 2 with no enemy and no claim. The claimed hex and the enemy-flagged hex are
// left out of the first pass.
TEST_F(OccupyTargetsTest, BestCandidateTiesAreDrawn)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    Unreached();
    const HEXINDEX a = MakeHex(64, 65), b = MakeHex(64, 63), claimed = MakeHex(63, 64), enemy = MakeHex(65, 64);
    for (HEXINDEX h : {a, b, claimed, enemy}) reach[h] = 2;
    reach[enemy] |= kReachEnemy;
    claims[claimed] = kClaimTaken;
    const HEXINDEX list[] = {claimed, enemy, a, b, kNoHex};
    std::deque<int> draws{2};
    // The draw of 2 picks a, and the unit's nCpuScore holds a's destination key.
    EXPECT_EQ(PickBestCandidateHex(u, list, Context(NoMoveRules(), Scripted(draws)), CReach(), true), a);
    EXPECT_EQ(u.nCpuScore, 0x20000002 + (CellDurability(cells[a]) << 12));
    draws = {7};
    EXPECT_EQ(PickBestCandidateHex(u, list, Context(NoMoveRules(), Scripted(draws)), CReach(), true), b);
    // Exactly one draw was consumed for the two-way tie.
    EXPECT_TRUE(draws.empty());

    // Nothing in the first pass: the second takes any reached hex unless told
    // to keep the first pass.
    const HEXINDEX onlyBad[] = {claimed, enemy, kNoHex};
    draws = {};
    // The deque is empty, so any draw would fail the test; the -1 result therefore needs no draw.
    EXPECT_EQ(PickBestCandidateHex(u, onlyBad, Context(NoMoveRules(), Scripted(draws)), CReach(), true), -1);
    draws = {0};
    // In the second pass the draw of 0 picks the first reached entry, the claimed hex.
    EXPECT_EQ(PickBestCandidateHex(u, onlyBad, Context(NoMoveRules(), Scripted(draws)), CReach(), false), claimed);
}

TEST_F(OccupyTargetsTest, ChooseDestinationKeepsTheOwnHexUnlessStrictlyBetter)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    MoveRules accept;
    // An occupyTest result of 0 accepts the unit's own hex as a destination.
    accept.occupyTest = [](const UNITSTRUCT&, const GAMEDATASTRUCT&, std::span<const MAPCELL, kHexCount>) { return 0; };
    const HEXINDEX plain = MakeHex(64, 65), airfield = MakeHex(64, 63);
    SetTerrain(airfield, kFixtureAirfield);
    std::deque<int> draws;
    // Own hex: plain at cost 0 = 0x20000000; the plain candidate costs 2.
    const HEXINDEX plainOnly[] = {plain, kNoHex};
    // The own hex scores 0x20000000 and the plain candidate 0x20000002, so the unit stays put.
    EXPECT_EQ(ChooseUnitDestination(u, plainOnly, Context(accept, Scripted(draws)), false), kCentre);
    EXPECT_EQ(u.nCpuScore, 0x20000000);
    // An airfield's key (0x2000000) is lower.
    const HEXINDEX both[] = {plain, airfield, kNoHex};
    EXPECT_EQ(ChooseUnitDestination(u, both, Context(accept, Scripted(draws)), false), airfield);
    EXPECT_EQ(u.nCpuScore, 0x2000000);
    // An equal key keeps the own hex.
    SetTerrain(kCentre, kFixtureAirfield);
    // The unit keeps its own copy of its hex's cell, so that copy is refreshed after the terrain
    // changes.
    u.dwHexCell = cells[kCentre];
    const HEXINDEX airOnly[] = {airfield, kNoHex};
    EXPECT_EQ(ChooseUnitDestination(u, airOnly, Context(accept, Scripted(draws)), false), kCentre);

    // Refused without a hex: the unit cannot act.
    MoveRules refuse;
    refuse.occupyTest = [](const UNITSTRUCT&, const GAMEDATASTRUCT&, std::span<const MAPCELL, kHexCount>) { return -1; };
    // When occupyTest refuses and no candidate is reachable, the result is -1.
    EXPECT_EQ(ChooseUnitDestination(u, both, Context(refuse, Scripted(draws)), false), -1);
    // Own hex not acceptable and no move area: -1.
    u.dwFlag |= kUnitMoved;
    EXPECT_EQ(ChooseUnitDestination(u, both, Context(NoMoveRules(), Scripted(draws)), false), -1);
}

TEST_F(OccupyTargetsTest, ChooseDestinationAmongOwnUnits)
{
    UNITSTRUCT& u = Place(0, 0, kFixtureInfantry, kCentre);
    const HEXINDEX friendHex = MakeHex(64, 65), actedHex = MakeHex(64, 63);
    Place(0, 1, kFixtureInfantry, friendHex);
    UNITSTRUCT& acted = Place(0, 2, kFixtureInfantry, actedHex);
    acted.dwFlag |= kUnitActed;
    std::deque<int> draws;
    const HEXINDEX list[] = {actedHex, friendHex, kNoHex};
    // The hex of the own unit that has already acted is skipped; the other own unit's hex is
    // returned with kDestAmongOwnUnits added.
    EXPECT_EQ(ChooseUnitDestination(u, list, Context(NoMoveRules(), Scripted(draws)), true),
              friendHex | kDestAmongOwnUnits);
}

// Clears kUnitFiredAa on every in-use unit in every country and leaves other bits alone. Country 7
// slot 63 shows that the last country and the last slot are covered.
TEST_F(OccupyTargetsTest, ClearUnitFlag4)
{
    UNITSTRUCT& a = Place(0, 0, kFixtureInfantry, kCentre);
    UNITSTRUCT& b = Place(7, 63, kFixtureInfantry, MakeHex(1, 1));
    a.dwFlag |= kUnitFiredAa | 1u;
    b.dwFlag |= kUnitFiredAa;
    state->Country[5].Unit[3].dwFlag = kUnitFiredAa;  // not in use: left alone
    ClearUnitFlag4(*state);
    EXPECT_EQ(a.dwFlag, kUnitInUse | 1u);
    EXPECT_EQ(b.dwFlag, kUnitInUse);
    EXPECT_EQ(state->Country[5].Unit[3].dwFlag, kUnitFiredAa);
}

}  // namespace
}  // namespace zrv
