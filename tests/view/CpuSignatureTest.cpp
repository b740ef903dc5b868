// The first phases of each sample scenario with every country computer-run,
// signed order by order (BattleSignature.h): a few seconds each, so that a
// change of the computer's choices is caught by a short run, not only by the
// whole battles. The rows are what the game does today. A change that means
// to alter what the computer does writes the new rows, printed by the failing
// check, and says why in its commit; a change that means to alter nothing
// leaves them as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "view/WholeBattle.h"

namespace viewtest {
namespace {

// Computer phases played of each sample: with seed 11 twenty rounds of the
// two small ones and three of the large one's eight countries, with seeds 12
// and 13 twice as many (the lopsided sample is won before).
struct SignedRun {
    const char* scenario;
    uint32_t seed;
    int phases;
};
constexpr SignedRun kRuns[] = {
    {"SAMPLE01.SC2", 11, 40},
    {"SAMPLE02.SC2", 11, 40},
    {"SAMPLE03.SC2", 11, 24},
    {"SAMPLE01.SC2", 12, 80},
    {"SAMPLE02.SC2", 12, 80},
    {"SAMPLE01.SC2", 13, 80},
    {"SAMPLE02.SC2", 13, 80},
    {"SAMPLE03.SC2", 12, 48},
};

void PrintTo(const SignedRun& run, std::ostream* os)
{
    *os << run.scenario << " seed " << run.seed << ", " << run.phases << " phases";
}

const std::vector<SignatureRow> kSignatures = {
    {"SAMPLE01.SC2", 11, 0x2e96d21f0542ee75},
    {"SAMPLE02.SC2", 11, 0x5a51e15aea321e6f},
    {"SAMPLE03.SC2", 11, 0x5454153472d16742},
    {"SAMPLE01.SC2", 12, 0x1d6a4c2d3d477750},
    {"SAMPLE02.SC2", 12, 0xd7f50eecf10ef481},
    {"SAMPLE01.SC2", 13, 0x2f7a5a2de9ebd08c},
    {"SAMPLE02.SC2", 13, 0x106352c3c4232db1},
    {"SAMPLE03.SC2", 12, 0xfbc7212eedd88241},
};

// Each run is a case of its own, named by its sample and seed, so that a
// run of the tests spreads them over its processes and each has its own
// time limit.
class CpuBattleSignature : public CpuWholeBattle, public testing::WithParamInterface<SignedRun> {};

TEST_P(CpuBattleSignature, PlaysAsBefore)
{
    const SignedRun& run = GetParam();
    const Outcome o = Play(run.scenario, run.seed, false, run.phases);
    if (HasFatalFailure()) return;
    std::printf("%s seed %u: %d computer phases, judgement %d\n", run.scenario, run.seed, o.positionChecks,
                o.judgement);
    // The lopsided sample is won before its phases are up.
    EXPECT_TRUE(o.positionChecks == run.phases || o.flowState == zrv::PHASE_GAMEOVER) << o.positionChecks;
    EXPECT_GT(o.orders, 0);
    ExpectSignature(kSignatures, run.scenario, run.seed, o);
}

// "SAMPLE01_seed11": the scenario's file name without its extension.
std::string RunName(const testing::TestParamInfo<SignedRun>& info)
{
    const std::string file = info.param.scenario;
    return file.substr(0, file.find('.')) + "_seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(FirstPhases, CpuBattleSignature, testing::ValuesIn(kRuns), RunName);

}  // namespace
}  // namespace viewtest
