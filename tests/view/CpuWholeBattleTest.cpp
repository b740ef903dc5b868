// Whole battles of the sample scenarios with every country computer-run: the
// shipped data library, the real map view without a window, the computer
// player with the program's routines and its executor, and the turn machine
// driven pass by pass until the game is over. After every pass the records
// must agree with the maps and lie within their types' limits. Seeds 1 to 3
// of the two small samples and 1 to 2 of the large one run always;
// VELMORATH_CPU_BATTLE_SEEDS=n sweeps seeds 1 to n of each by hand. The
// battles can be won: the second sample's federation takes the empire's
// border town early, and some battle of the samples ends in a victory or a
// surrender rather than by the calendar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "battle/cpu/CpuPlayer.h"
#include "battle/engine/MoveRange.h"
#include "view/WholeBattle.h"

namespace viewtest {
namespace {

using namespace zrv;

// What each battle these tests play comes to, order by order (see
// BattleSignature.h). A change that means to alter what the computer does
// writes the new rows, printed by the failing check, and says why in its
// commit; a change that means to alter nothing leaves them as they are.
const std::vector<SignatureRow> kSignatures = {
    {"SAMPLE01.SC2", 1, 0xb3c857da865d251d},
    {"SAMPLE01.SC2", 2, 0x7533a5252020e783},
    {"SAMPLE01.SC2", 3, 0xa575f62ec4b3594e},
    {"SAMPLE02.SC2", 1, 0xffee234d9c5599be},
    {"SAMPLE02.SC2", 2, 0xda98cd4af1c87803},
    {"SAMPLE02.SC2", 3, 0x900709b6b5f57576},
    {"SAMPLE02.SC2", 7, 0xa3eec13b2166a6d3},
    {"SAMPLE03.SC2", 1, 0x70e52518a04c1626},
    {"SAMPLE03.SC2", 2, 0x1ffc3ae68493852d},
    {"SAMPLE03.SC2", 3, 0x30dc184f35a26b62},
};

TEST_F(CpuWholeBattle, SamplesPlayToTheirEnd)
{
    // The battles that a judgement decided.
    int decided = 0;
    for (const char* name : {"SAMPLE01.SC2", "SAMPLE02.SC2"}) {
        SCOPED_TRACE(name);
        const bool lopsided = std::string(name) == "SAMPLE02.SC2";
        // What the computer's orders did over the sample's battles.
        std::map<std::string, int> done;
        for (int seed = 1; seed <= Seeds(); ++seed) {
            SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
            const Outcome o = Play(name, static_cast<uint32_t>(seed));
            if (HasFatalFailure()) return;
            ExpectSignature(kSignatures, name, static_cast<uint32_t>(seed), o);
            EXPECT_EQ(o.flowState, PHASE_GAMEOVER);
            EXPECT_GT(o.phases, 0);
            // Both countries have types ready and the funds to produce them.
            EXPECT_GT(o.produced, 0);
            // A battle the campaign's player lost ends in the game-over
            // display; every other goes back to the menu.
            EXPECT_EQ(o.handedBack, o.judgement == -1 ? 0 : 1);
            // A battle won early may end before its loads are due.
            if (!Decided(o)) {
                EXPECT_EQ(o.loads, 2);
            }
            EXPECT_TRUE(Decided(o) || o.judgement == 3) << "judgement " << o.judgement;
            decided += Decided(o);
            // The second sample is the federation's: its infantry across the
            // ford take the empire's weakly held town within their first
            // day's march.
            if (lopsided) {
                const int taken = TakenOn(o, "ケスラー", 0);
                EXPECT_GT(taken, 0) << "the federation never took the town";
                EXPECT_LE(taken, 8);
            }
            EXPECT_GE(o.positionChecks, o.phases - 2);
            EXPECT_LT(o.longestPhase, CpuPlayer::kPassBudget);
            std::printf("%s seed %d: %d passes, %d phases, longest phase %d passes, %d produced, %llu draws, "
                        "hand-back %d, %d loads, last record %s\n",
                        name, seed, o.passes, o.phases, o.longestPhase, o.produced,
                        static_cast<unsigned long long>(o.draws), o.handedBack, o.loads,
                        o.records.empty() ? "-" : o.records.back().c_str());
            // Every hex taken has its line in the text record; a bombing
            // has one when it ruined the hex.
            int occupyLines = 0, bombingLines = 0;
            for (const std::string& line : o.records) {
                occupyLines += line.find(" Occupy (") != std::string::npos;
                bombingLines += line.find(" Bombing (") != std::string::npos;
            }
            const auto count = [&o](const char* what) {
                const auto it = o.done.find(what);
                return it == o.done.end() ? 0 : it->second;
            };
            // Occupation orders are many more than the hexes they take.
            EXPECT_EQ(occupyLines, count("capture"));
            EXPECT_GE(count("occupy"), count("capture"));
            std::printf("  judgement %d, surrendered %#x, hexes taken:", o.judgement, o.surrendered);
            for (const auto& c : o.captures)
                std::printf(" %d:%d@%d,%d", c.turn, c.country, HexRow(c.hex), HexColumn(c.hex));
            std::printf("\n");
            EXPECT_LE(bombingLines, count("bombing"));
            for (const auto& [what, n] : o.done) {
                done[what] += n;
                std::printf("  %s %d\n", what.c_str(), n);
            }
        }
        // The computer's units fought, merged, were supplied, raised their
        // hexes' durability and bombed.
        for (const char* what : {"attack", "merge", "supply", "build", "bombing", "capture"})
            EXPECT_GT(done[what], 0) << what;
    }
    // Some battle of the samples was won or given up, not drawn by the calendar.
    EXPECT_GT(decided, 0);
}

// The large sample: eight countries of 48 units on the whole map, two seeds
// unless a sweep is asked for (a battle takes about a minute and a half).
TEST_F(CpuWholeBattle, TheLargeSamplePlaysToItsEnd)
{
    const int seeds = std::getenv("VELMORATH_CPU_BATTLE_SEEDS") ? Seeds() : 2;
    std::map<std::string, int> done;
    int defensiveOrders = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("SAMPLE03.SC2 seed " + std::to_string(seed));
        const Outcome o = Play("SAMPLE03.SC2", static_cast<uint32_t>(seed));
        if (HasFatalFailure()) return;
        ExpectSignature(kSignatures, "SAMPLE03.SC2", static_cast<uint32_t>(seed), o);
        EXPECT_EQ(o.flowState, PHASE_GAMEOVER);
        EXPECT_EQ(o.handedBack, 1);
        EXPECT_EQ(o.loads, 2);
        EXPECT_GE(o.positionChecks, o.phases - 2);
        EXPECT_LT(o.longestPhase, CpuPlayer::kPassBudget);
        // Every country starts with room below its unit limit and produces.
        EXPECT_GT(o.produced, 0);
        defensiveOrders += o.defensiveOrders;
        std::printf("SAMPLE03.SC2 seed %d: %d passes, %d phases, longest phase %d passes, %d produced, %llu draws, "
                    "hand-back %d, %d loads, %d orders of defensive turns, last record %s\n",
                    seed, o.passes, o.phases, o.longestPhase, o.produced, static_cast<unsigned long long>(o.draws),
                    o.handedBack, o.loads, o.defensiveOrders,
                    o.records.empty() ? "-" : o.records.back().c_str());
        for (const auto& [what, n] : o.done) {
            done[what] += n;
            std::printf("  %s %d\n", what.c_str(), n);
        }
    }
    for (const char* what : {"attack", "merge", "supply", "build", "unload"}) EXPECT_GT(done[what], 0) << what;
    // The infantry landed beside a capital put its country on the
    // defensive, and the routines of its defensive turns gave orders.
    EXPECT_GT(defensiveOrders, 0);
}

TEST_F(CpuWholeBattle, TheSameSeedPlaysTheSameBattle)
{
    const Outcome a = Play("SAMPLE02.SC2", 7);
    const Outcome b = Play("SAMPLE02.SC2", 7);
    ExpectSignature(kSignatures, "SAMPLE02.SC2", 7, a);
    EXPECT_EQ(a.signature, b.signature);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_TRUE(a.finalState == b.finalState);
    EXPECT_EQ(a.passes, b.passes);
}

// A reach search gives a kept answer only to the same question word for
// word: a battle of the large sample played with every search run afresh
// ends the same.
TEST_F(CpuWholeBattle, KeptSearchAnswersChangeNothing)
{
    const Outcome kept = Play("SAMPLE03.SC2", 3);
    SetReachAnswerReuse(false);
    const Outcome fresh = Play("SAMPLE03.SC2", 3);
    SetReachAnswerReuse(true);
    EXPECT_EQ(kept.flowState, PHASE_GAMEOVER);
    ExpectSignature(kSignatures, "SAMPLE03.SC2", 3, kept);
    EXPECT_EQ(kept.signature, fresh.signature);
    EXPECT_EQ(kept.records, fresh.records);
    EXPECT_EQ(kept.draws, fresh.draws);
    EXPECT_TRUE(kept.finalState == fresh.finalState);
    EXPECT_EQ(kept.passes, fresh.passes);
}

}  // namespace
}  // namespace viewtest
