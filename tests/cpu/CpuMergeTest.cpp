// How the computer's units gather strength: the partner search of each
// kind, the unit that receives the strength, and the join walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuMerge.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/CpuOrderFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kHome = MakeHex(40, 40);

class CpuMergeTest : public CpuOrderFixture {
protected:
    void SetUp() override
    {
        CpuOrderFixture::SetUp();
        view.results["ExecuteMerge"] = 1;
    }
    static int32_t Packed(int slot, HEXINDEX h) { return slot << 16 | h; }
};

TEST_F(CpuMergeTest, EachKindTakesItsOwnPartner)
{
    // The unit (4 of 10: it needs 6) and three partners round its hex.
    UNITSTRUCT& u = Own(0, kHome, 4);
    const HEXINDEX h1 = GetNeighbour(kHome, 0), h2 = GetNeighbour(kHome, 1), h3 = GetNeighbour(kHome, 2);
    Own(1, h1, 5);
    Own(2, h2, 3);
    Own(3, h3, 8);
    OwnCity(h1);  // partner 1's owner serves it where it stands
    const HEXINDEX own[] = {kHome, kNoHex};
    struct Row {
        int kind;
        HEXINDEX listed[3];
        int32_t want;
        const char* why;
    } rows[] = {
        {0, {kNoHex}, Packed(2, kHome), "partner 1 is served where it stands; 8 is more than the need"},
        {1, {kNoHex}, Packed(1, kHome), "the strongest within the need"},
        {2, {kNoHex}, Packed(1, kHome), "as kind 1"},
        {3, {kNoHex}, Packed(3, kHome), "the strongest of all"},
        {4, {kNoHex}, Packed(3, kHome), "the strongest round its own hex"},
        {4, {h3, kNoHex}, Packed(1, kHome), "not one that would overfill on the list"},
        {5, {h2, kNoHex}, Packed(2, kHome), "only a partner on the list"},
        {5, {h2, h3, kNoHex}, Packed(3, kHome), "the stronger on the list"},
        {6, {kNoHex}, -1, "no such kind"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CpuSearchPartner(*doc, r.kind, own, u, r.listed, false), r.want) << "kind " << r.kind << ": "
                                                                                   << r.why;
    }
    // Kind 4 takes none while the country cannot produce.
    doc->m_GameData.Country[1].nUnitMax = 4;
    EXPECT_EQ(CpuSearchPartner(*doc, 4, own, u, {}, false), -1);
    // Kind 5: a partner on the capital counts strength 100.
    doc->m_GameData.Country[1].nCapital = h2;
    const HEXINDEX both[] = {h2, h3, kNoHex};
    EXPECT_EQ(CpuSearchPartner(*doc, 5, own, u, both, false), Packed(2, kHome));
    // Only partners that acted (or stay), when asked.
    EXPECT_EQ(CpuSearchPartner(*doc, 1, own, u, {}, true), -1);
    doc->m_GameData.Country[1].Unit[2].dwFlag |= kUnitActed;
    EXPECT_EQ(CpuSearchPartner(*doc, 1, own, u, {}, true), Packed(2, kHome));
    // A unit that carries others has no partner.
    u.dwFlag |= kUnitCarries;
    EXPECT_EQ(CpuSearchPartner(*doc, 3, own, u, {}, false), -1);
}

TEST_F(CpuMergeTest, OrdinaryPartnersAreMarkedAndTheLastTakenWins)
{
    // Partners of 3 and 5 next to the unit's hex; the second hex of the
    // search touches partner 1 again with terrain as good.
    UNITSTRUCT& u = Own(0, kHome, 4);
    const HEXINDEX h1 = GetNeighbour(kHome, 0), h2 = GetNeighbour(kHome, 3);
    Own(1, h2, 3);
    Own(2, h1, 5);
    const HEXINDEX other = GetNeighbour(h1, 0);
    const HEXINDEX hexes[] = {kHome, other, kNoHex};
    EXPECT_EQ(CpuSearchPartner(*doc, 1, hexes, u, {}, false), Packed(2, other));
    // Partner 2 (5) came first and took the mark; partner 1 (3) was no
    // stronger than the best, so it qualified for nothing.
    EXPECT_TRUE(doc->m_GameData.Country[1].Unit[2].dwSupplyFlag & kCpuUnitPartnerFit);
    EXPECT_FALSE(doc->m_GameData.Country[1].Unit[1].dwSupplyFlag & kCpuUnitPartnerFit);
    // Every partner that qualifies on its way up is marked, and a marked
    // one is taken again at a later hex.
    Own(2, h1, 2);
    EXPECT_EQ(CpuSearchPartner(*doc, 1, hexes, u, {}, false), Packed(2, other));
    EXPECT_TRUE(doc->m_GameData.Country[1].Unit[2].dwSupplyFlag & kCpuUnitPartnerFit);
    EXPECT_TRUE(doc->m_GameData.Country[1].Unit[1].dwSupplyFlag & kCpuUnitPartnerFit);
    // A later hex on worse ground than the best so far takes it no more:
    // the unit's own city keeps the partner beside it.
    doc->m_dwHexUnit[h2] = kNoUnit;
    doc->m_GameData.Country[1].Unit[1] = UNITSTRUCT{};
    OwnCity(kHome);
    EXPECT_EQ(CpuSearchPartner(*doc, 1, hexes, u, {}, false), Packed(2, kHome));
}

TEST_F(CpuMergeTest, StrengthGathersInTheBetterPlacedUnit)
{
    struct Row {
        bool unitOnCity, partnerOnCity;
        int amount;
    } rows[] = {
        {false, true, -4},   // into the partner: the unit's 4
        {true, false, 3},    // into the unit: the partner's 3
        {false, false, -4},  // a tie goes to the partner
    };
    const HEXINDEX next = GetNeighbour(kHome, 0);
    const std::string merge = "ExecuteMerge(" + std::to_string(next) + ",";
    for (const Row& r : rows) {
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixturePlain));
        view.calls.clear();
        UNITSTRUCT& u = Own(0, kHome, 4);
        Own(1, next, 3);
        if (r.unitOnCity) OwnCity(kHome);
        if (r.partnerOnCity) OwnCity(next);
        EXPECT_EQ(CpuMoveAndJoin(*doc, cpu.State(), u, Packed(1, kHome)), 1);
        const std::string calls = view.Joined();
        EXPECT_NE(calls.find(merge + std::to_string(r.amount) + ")"), std::string::npos) << calls;
    }
}

TEST_F(CpuMergeTest, WithNoRoomInTheReceiverOnlyAMoveIsEnded)
{
    // The partner beside the join hex is full, and a tie gives it the
    // strength: nothing passes. A unit that moved there ends its move; one
    // that stood there already does nothing.
    const HEXINDEX next = GetNeighbour(kHome, 0);
    struct Row {
        const char* name;
        HEXINDEX from;
        int result;
        std::string orders;
    } rows[] = {
        {"it moved next to the partner", GetNeighbour(kHome, 3), 1, "ExecuteCpuMove CompleteUnitMove"},
        {"it stood next to the partner", kHome, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& x : doc->m_GameData.Country[1].Unit) x = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        UNITSTRUCT& u = Own(0, row.from, 4);
        Own(1, next, 10);
        EXPECT_EQ(CpuMoveAndJoin(*doc, cpu.State(), u, Packed(1, kHome)), row.result);
        std::string ops;
        for (const std::string& c : view.calls)
            if (c.rfind("Execute", 0) == 0 || c == "CompleteUnitMove()")
                ops += (ops.empty() ? "" : " ") + c.substr(0, c.find('('));
        EXPECT_EQ(ops, row.orders);
    }
}

TEST_F(CpuMergeTest, APartnerInTheFirstSlotBesideTheMapsFirstHexIsJoined)
{
    // The join answer packs slot 0 and hex 0 into 0: still a partner.
    const HEXINDEX corner = MakeHex(0, 0);
    UNITSTRUCT& u = Own(1, corner, 4);
    u.dwSupplyFlag |= kSupplyNeedsStrength;
    u.nMove = 0;  // it joins where it stands
    HEXINDEX beside = kNoHex;
    for (int dir = 0; dir < kHexDirections && beside == kNoHex; ++dir) beside = GetNeighbour(corner, dir);
    ASSERT_TRUE(IsMapHex(beside));
    Own(0, beside, 5);
    EXPECT_EQ(CpuJoinUnits(*doc, cpu.State(), 1), 1);
    EXPECT_NE(view.Joined().find("ExecuteMerge(" + std::to_string(beside) + ","), std::string::npos)
        << view.Joined();
}

TEST_F(CpuMergeTest, AUnitShortOfStrengthJoinsAPartnerAfterAMove)
{
    // The partner stands four hexes off: the unit goes next to it and merges.
    UNITSTRUCT& u = Own(0, kHome, 4);
    u.dwSupplyFlag |= kSupplyNeedsStrength;
    const HEXINDEX partnerHex = MakeHex(40, 44);
    Own(1, partnerHex, 5);
    EXPECT_EQ(CpuJoinUnits(*doc, cpu.State(), 1), 1);
    EXPECT_EQ(GetHexDistance(u.nHex, partnerHex), 1);
    const std::string calls = view.Joined();
    EXPECT_NE(calls.find("ExecuteCpuMove"), std::string::npos) << calls;
    EXPECT_NE(calls.find("ExecuteMerge"), std::string::npos) << calls;
    // Nobody else is short of strength: nothing more to join.
    u.dwFlag |= kUnitActed;
    EXPECT_EQ(CpuJoinUnits(*doc, cpu.State(), 1), 0);
}

TEST_F(CpuMergeTest, AUnitThatEndsShortOfItsPartnerLeavesTheWalkToTheNext)
{
    // The unit's partner stands 10 hexes off: it goes 3, ends its move
    // there and answers 0, so that the walk goes on to the next unit.
    UNITSTRUCT& far = Own(0, kHome, 4);
    far.dwSupplyFlag |= kSupplyNeedsStrength;
    const HEXINDEX farPartner = MakeHex(40, 50);
    Own(1, farPartner, 5);
    EXPECT_EQ(CpuMoveAndJoin(*doc, cpu.State(), far, Packed(1, GetNeighbour(farPartner, 3))), 0);
    EXPECT_NE(far.nHex, kHome);
    EXPECT_GT(GetHexDistance(far.nHex, farPartner), 1);
    EXPECT_TRUE(far.dwFlag & kUnitActed) << "its move is ended";
    EXPECT_EQ(view.Joined().find("ExecuteMerge"), std::string::npos);
}

TEST_F(CpuMergeTest, JoinsRepeatWhileARoundOrdersOneButNotForEver)
{
    // The view's merge goes through but passes no strength, so the unit
    // stays short and each round joins it again: the rounds stop at 64.
    view.onMerge = [this](UNITSTRUCT&) { doc->CountOrderDone(); };
    UNITSTRUCT& u = Own(0, kHome, 4);
    u.dwSupplyFlag |= kSupplyNeedsStrength;
    Own(1, MakeHex(40, 44), 5);
    const auto merges = [this] {
        return std::count_if(view.calls.begin(), view.calls.end(),
                             [](const std::string& c) { return c.rfind("ExecuteMerge", 0) == 0; });
    };
    EXPECT_EQ(CpuJoinUntilDone(*doc, cpu.State()), 1);
    EXPECT_EQ(merges(), 64);
    // A round that orders nothing ends the joins at once.
    u.dwFlag |= kUnitActed;
    view.calls.clear();
    EXPECT_EQ(CpuJoinUntilDone(*doc, cpu.State()), 0);
    EXPECT_EQ(merges(), 0);
}

TEST_F(CpuMergeTest, TheMergeHexIsOnTheProductionHexesTheJoinHexAnywhereInReach)
{
    // A weak partner (5) on hex list 2, the unit (4) three hexes off it.
    const HEXINDEX listed = MakeHex(40, 44);
    cpu.State().hexList[2] = {listed};
    UNITSTRUCT& u = Own(0, kHome, 4);
    Own(1, listed, 5);
    const std::span<const HEXINDEX> list = cpu.State().hexList[2];
    const int32_t merge = CpuFindMergeHex(*doc, cpu.State(), u, list);
    ASSERT_GE(merge, 0);
    EXPECT_EQ(merge >> 16, 1);
    EXPECT_EQ(GetHexDistance(merge & 0xFFFF, listed), 1) << "a hex next to the partner that the unit reaches";
    // A partner off the list is no merge partner, but a join partner.
    cpu.State().hexList[2] = {MakeHex(60, 60)};
    EXPECT_EQ(CpuFindMergeHex(*doc, cpu.State(), u, cpu.State().hexList[2]), -1);
    const int32_t join = CpuFindJoinHex(*doc, cpu.State(), kPartnerOrdinary, u, {}, false);
    ASSERT_GE(join, 0);
    EXPECT_EQ(join >> 16, 1);
    // Standing on the list itself (here on the capital) the unit looks
    // round its own hex only, and not at all at full strength.
    doc->m_GameData.Country[1].nCapital = kHome;
    cpu.State().hexList[2] = {kHome};
    EXPECT_EQ(CpuFindMergeHex(*doc, cpu.State(), u, cpu.State().hexList[2]), -1)
        << "the partner is not next to it";
    u.nStrength = 10;
    Own(2, GetNeighbour(kHome, 0), 3);
    EXPECT_EQ(CpuFindMergeHex(*doc, cpu.State(), u, cpu.State().hexList[2]), -1);
    u.nStrength = 4;
    EXPECT_EQ(CpuFindMergeHex(*doc, cpu.State(), u, cpu.State().hexList[2]), Packed(2, kHome));
    // A partner on the list that would overfill the unit: taken on the
    // capital (by strength alone), not on another hex of the list.
    Own(2, GetNeighbour(kHome, 0), 8);
    cpu.State().hexList[2] = {kHome, GetNeighbour(kHome, 0)};
    EXPECT_EQ(CpuFindMergeHex(*doc, cpu.State(), u, cpu.State().hexList[2]), Packed(2, kHome));
    doc->m_GameData.Country[1].nCapital = MakeHex(20, 20);
    EXPECT_EQ(CpuFindMergeHex(*doc, cpu.State(), u, cpu.State().hexList[2]), -1);
    doc->m_GameData.Country[1].nCapital = kHome;
    // A unit that carries others is refused by the merge rule.
    u.dwFlag |= kUnitCarries;
    EXPECT_EQ(CpuFindJoinHex(*doc, cpu.State(), kPartnerOrdinary, u, {}, false), -1);
}

TEST_F(CpuMergeTest, TheUnitNearestTheCapitalMovesToItsMergePartnerAndMerges)
{
    const HEXINDEX listed = MakeHex(40, 44);
    cpu.State().hexList[2] = {listed};
    UNITSTRUCT& u = Own(0, kHome, 4);
    Own(1, listed, 5);
    EXPECT_EQ(CpuMergeUnits(*doc, cpu.State()), 1);
    EXPECT_EQ(GetHexDistance(u.nHex, listed), 1);
    const std::string calls = view.Joined();
    EXPECT_NE(calls.find("ExecuteCpuMove"), std::string::npos) << calls;
    EXPECT_NE(calls.find("ExecuteMerge(" + std::to_string(listed) + ","), std::string::npos) << calls;
    // No partner on the list: nothing.
    view.calls.clear();
    u.dwFlag = kUnitInUse;
    cpu.State().hexList[2].clear();
    EXPECT_EQ(CpuMergeUnits(*doc, cpu.State()), 0);
    EXPECT_EQ(view.Joined(), "");
}

TEST_F(CpuMergeTest, AUnitThatEndsItsMoveAwayFromItsPartnerEndsItThere)
{
    // The move toward the partner may end short of it, or end the unit's
    // action: a unit left short ends its move, one whose action ended is
    // done; either way the routine has given its order.
    const HEXINDEX listed = MakeHex(40, 44);
    cpu.State().hexList[2] = {listed};
    struct Row {
        const char* name;
        bool acted;
        std::string orders;
    } rows[] = {
        {"it stops short of its partner", false, "ExecuteCpuMove CompleteUnitMove"},
        {"its action ends in the move", true, "ExecuteCpuMove"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& x : doc->m_GameData.Country[1].Unit) x = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        Own(0, kHome, 4);
        Own(1, listed, 5);
        const bool acted = row.acted;
        view.onCpuMove = [this, acted](UNITSTRUCT& u) {
            MoveTo(u, GetNeighbour(u.nHex, 3));  // one hex on, still 3 from the partner
            if (acted) u.dwFlag |= kUnitActed;
        };
        EXPECT_EQ(CpuMergeUnits(*doc, cpu.State()), 1);
        std::string ops;
        for (const std::string& c : view.calls)
            if (c.rfind("Execute", 0) == 0 || c == "CompleteUnitMove()")
                ops += (ops.empty() ? "" : " ") + c.substr(0, c.find('('));
        EXPECT_EQ(ops, row.orders);
    }
}

TEST_F(CpuMergeTest, TheUnitNearerTheCapitalMergesFirstUnlessToldToStay)
{
    // Two weak units, each beside a partner on the list farther from the
    // capital (the partners stay where they are).
    const HEXINDEX nearAt = MakeHex(20, 23), farAt = MakeHex(26, 26);
    const HEXINDEX nearPartner = MakeHex(20, 24), farPartner = MakeHex(26, 27);
    ASSERT_LT(GetHexDistance(nearAt, MakeHex(20, 20)), GetHexDistance(farAt, MakeHex(20, 20)));
    cpu.State().hexList[2] = {nearPartner, farPartner};
    for (const bool stay : {false, true}) {
        SCOPED_TRACE(stay ? "the nearer told to stay" : "both free");
        for (UNITSTRUCT& x : doc->m_GameData.Country[1].Unit) x = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        UNITSTRUCT& nearer = Own(0, nearAt, 4);
        if (stay) nearer.dwSupplyFlag |= kCpuUnitStay;
        Own(1, nearPartner, 5).dwSupplyFlag |= kCpuUnitStay;
        Own(2, farAt, 4);
        Own(3, farPartner, 5).dwSupplyFlag |= kCpuUnitStay;
        EXPECT_EQ(CpuMergeUnits(*doc, cpu.State()), 1);
        const std::string first = "ExecuteMerge(" + std::to_string(stay ? farPartner : nearPartner) + ",";
        EXPECT_EQ(view.Joined().find("ExecuteMerge"), view.Joined().find(first)) << view.Joined();
    }
}

}  // namespace
}  // namespace zrv
