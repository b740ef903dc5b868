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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuUnitRoutines.h"
#include "battle/engine/GameStart.h"
#include "battle/engine/GameTime.h"
#include "battle/engine/Judgement.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/TurnMachine.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/ViewCpuOrders.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "foundation/GameRecordCheck.h"
#include "platform/core/Paths.h"
#include "engine/RecordFiles.h"
#include "engine/ScriptedSeam.h"
#include "view/WatchedCpuOrders.h"

namespace viewtest {
namespace {

using namespace zrv;
namespace fs = std::filesystem;

std::string StageFolder()
{
    return VELMORATH_STAGE_FOLDER;
}

// What a battle ended with.
struct Outcome {
    int passes = 0;
    int longestPhase = 0;
    int phases = 0;
    int produced = 0;
    // Orders given by the unit routines of the defensive sequence (steps
    // 51 to 87, production aside).
    int defensiveOrders = 0;
    uint64_t draws = 0;
    std::vector<std::string> records;
    std::vector<uint8_t> finalState;
    int flowState = -1;
    int handedBack = 0;
    int loads = 0;
    int positionChecks = 0;
    // The computer's orders that changed the game, by kind.
    std::map<std::string, int> done;
    // Every hex that changed owner by an occupation order: turn, new owner, hex.
    std::vector<WatchedCpuOrders::Capture> captures;
    // The hex of each named place of the map, by its (CP932) name.
    std::map<std::string, HEXINDEX> places;
    // What the battle ended with: the judgement's code (1 and 2 victories,
    // 3 a draw by the calendar, 4 and 5 a side's win, -1 the player's
    // surrender) and the mask of the countries that surrendered.
    int judgement = 0;
    uint32_t surrendered = 0;
};

// A battle decided by the judgement: a side won, or a country surrendered.
bool Decided(const Outcome& o)
{
    return o.judgement == -1 || o.judgement == 1 || o.judgement == 2 || o.judgement == 4 ||
           o.judgement == 5 || o.surrendered != 0;
}

// The first turn on which country took the named place, 0 when it never did.
int TakenOn(const Outcome& o, const char* place, int country)
{
    const auto at = o.places.find(place);
    if (at == o.places.end()) return 0;
    for (const WatchedCpuOrders::Capture& c : o.captures) {
        if (c.hex == at->second && c.country == country) return c.turn;
    }
    return 0;
}

class CpuWholeBattle : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module = new DataLibraryModule;
        module->Open(StageFolder() + "/" + kDataLibraryFile, nullptr);
        // A program folder of its own: the stage's files, a "Data" folder of ours.
        folder = fs::temp_directory_path() / ("zrv-cpubattle-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        for (const auto& e : fs::directory_iterator(StageFolder())) {
            if (e.path().filename() == "Data") continue;
            fs::create_symlink(e.path(), folder / e.path().filename());
        }
    }
    static void TearDownTestSuite()
    {
        delete module;
        module = nullptr;
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void SetUp() override
    {
        if (!module->IsOpen()) GTEST_SKIP() << "no staged data library";
        SetLib(&module->Tables());
        SetDialogs(&dialogs);
        SetProgramVariant(ProgramVariant::Battle);
        platform::SetProgramFolder(folder.string());
    }
    void TearDown() override
    {
        SetDialogs(nullptr);
        SetLib(nullptr);
    }

    // Every record in use stands where the unit map says and the other way
    // round; carriers and cargo agree; counts and stocks lie in their limits.
    static void ExpectSoundState(CZRKGameDoc& doc)
    {
        const GAMEDATASTRUCT& g = doc.m_GameData;
        std::string why;
        ASSERT_TRUE(CheckGameData(g, RecordLimits::FromLib(), &why)) << why;
        ASSERT_GE(doc.m_nCpuStep, 0);
        ASSERT_LE(doc.m_nCpuStep, kCpuLastStep);
        for (int ci = 0; ci < kCountryCount; ++ci) {
            const COUNTRYSTRUCT& c = g.Country[ci];
            if (!(c.dwFlag & kCountryPresent)) continue;
            int inUse = 0;
            for (int slot = 0; slot < kUnitSlots; ++slot) {
                const UNITSTRUCT& u = c.Unit[slot];
                if (!(u.dwFlag & kUnitInUse)) continue;
                ++inUse;
                const ARMSSTRUCT* a = UnitArms(u);
                ASSERT_NE(a, nullptr);
                ASSERT_GE(u.nStrength, 0) << ci << "/" << slot;
                ASSERT_LE(u.nStrength, a->nStrengthMax) << ci << "/" << slot;
                ASSERT_GE(u.nFuel, 0) << ci << "/" << slot;
                ASSERT_LE(u.nFuel, a->nFuelMax) << ci << "/" << slot;
                // Rounds within what the type's sets hold (an evolved unit
                // carries the first set's rounds whatever its set; the
                // samples' units start with the weapon's load).
                for (int s = 0; s < kAmmoSlots; ++s) {
                    int most = 0;
                    for (const ARMSET& set : a->Arm) most = std::max(most, set.nCount[s]);
                    if (const WEAPONSTRUCT* w = WeaponRecord(u.nArms, s)) most = std::max(most, w->nLoad);
                    ASSERT_GE(u.nAmmo[s], 0) << ci << "/" << slot;
                    ASSERT_LE(u.nAmmo[s], most) << ci << "/" << slot << " slot " << s << " set " << u.nMode;
                }
                if (u.dwFlag & kUnitCarried) {
                    const UNITSTRUCT* carrier =
                        GetCarrier(std::span<const UNITSTRUCT>(c.Unit, kUnitSlots), u);
                    ASSERT_NE(carrier, nullptr) << ci << "/" << slot;
                    ASSERT_TRUE(carrier->dwFlag & kUnitCarries) << ci << "/" << slot;
                    continue;
                }
                ASSERT_TRUE(IsMapHex(u.nHex)) << ci << "/" << slot;
                ASSERT_EQ(doc.m_dwHexUnit[u.nHex], u.refSelf) << ci << "/" << slot << " at " << u.nHex;
            }
            ASSERT_EQ(c.nUnit, inUse) << "country " << ci;
        }
        for (int h = 0; h < kHexCount; ++h) {
            const UnitRef ref = doc.m_dwHexUnit[h];
            if (ref == kNoUnit) continue;
            ASSERT_TRUE(IsUnitRef(ref)) << h;
            const UNITSTRUCT& u = g.Country[RefCountry(ref)].Unit[RefSlot(ref)];
            ASSERT_TRUE(u.dwFlag & kUnitInUse) << "hex " << h;
            ASSERT_FALSE(u.dwFlag & kUnitCarried) << "hex " << h;
            ASSERT_EQ(u.nHex, h);
        }
    }

    // One battle of name with every country computer-run, seeded.
    // With loads, at two passes chosen by the seed inside computer phases
    // the last automatic save is loaded back and play goes on.
    Outcome Play(const std::string& name, uint32_t seed, bool loads = true)
    {
        Outcome out;
        // The records start afresh with each battle.
        for (const auto& e : fs::directory_iterator(folder / "Data")) {
            if (e.path().extension() == ".TXT") fs::remove(e.path());
        }
        FixedClock clock{1700000000};
        auto doc = std::make_unique<CZRKGameDoc>(&clock);
        ScriptedSeam seam;
        doc->SetTestSeam(&seam);
        auto view = std::make_unique<CZRKGameView>();
        view->SetDocument(doc.get());
        doc->SetView(view.get());
        view->SetClientSize(320, 240);
        view->OnInitialUpdate();
        CpuPlayer cpu{CpuUnitRoutines()};
        std::vector<std::string> log;
        cpu.SetLog([&log](const std::string& line) { log.push_back(line); });
        doc->SetCpuTurnStep(&cpu);
        WatchedCpuOrders orders(*view, *doc);
        CpuActionExecutor executor(*doc, orders);
        ConnectCpuOrders(executor, *doc, cpu.State());
        doc->SetOrderExecutor(&executor);
        TurnMachine machine;

        EXPECT_EQ(doc->StartNewCampaign(platform::ScenarioPath(name)), 1)
            << (dialogs.Boxes().empty() ? "" : dialogs.Boxes().back().text);
        doc->Random().Seed(seed);
        doc->m_dwGameOption |= kOptTextRecord | kOptHistoryEvents | kOptNoCapitalOrSurrenderBoxes |
                               kOptCpuMayPlayAlone | kOptAutoSaveCpu;
        const std::string autosave = platform::DataPath("AutoSavC.DG2");
        const fs::path autosaveFile = platform::ToNativePath(autosave);
        std::error_code gone;
        fs::remove(autosaveFile, gone);
        // The passes at which a save is loaded, and what the save held.
        int loadAt[2] = {static_cast<int>(1000 + seed * 1237 % 3000), static_cast<int>(6000 + seed * 2713 % 5000)};
        int loadsDone = 0;
        struct Saved {
            int turn = -1, country = -1;
            std::vector<int32_t> units;
        } saved;
        // What the save must give back: every unit's type, place, strength,
        // fuel and rounds, and the funds (the computer's own marks and the
        // cells the load refreshes aside).
        auto unitBytes = [&doc] {
            std::vector<int32_t> b;
            for (const COUNTRYSTRUCT& c : doc->m_GameData.Country) {
                b.push_back(c.nFund);
                for (const UNITSTRUCT& u : c.Unit) {
                    if (!(u.dwFlag & kUnitInUse)) continue;
                    b.insert(b.end(), {u.nArms, u.nHex, u.nStrength, u.nFuel, u.nSerial});
                    b.insert(b.end(), std::begin(u.nAmmo), std::end(u.nAmmo));
                }
            }
            return b;
        };
        doc->m_GameData.dwStateFlag |= kStateFlagAtStart;
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country) {
            if (!(c.dwFlag & kCountryPresent)) continue;
            c.dwFlag |= kCountryCpu;
            c.nControl = 1;
        }
        doc->SetSearchLevel(doc->m_dwGameOption);
        int serials = 0;
        for (const COUNTRYSTRUCT& c : doc->m_GameData.Country) serials += c.nNextSerial;
        machine.SetDocument(doc.get());

        int phasePasses = 0;
        int before = doc->m_GameData.nFlowState;
        // The step a computer pass ran, and the orders done before it.
        int stepBefore = doc->m_nCpuStep;
        uint32_t ordersBefore = doc->OrdersDone();
        while (machine.RunIdlePass()) {
            ++out.passes;
            const int now = doc->m_GameData.nFlowState;
            if (before == PHASE_CPU && stepBefore > kCpuFirstDefensiveStep && stepBefore < kCpuLastStep &&
                CpuStep(stepBefore).work == CpuWork::Routine)
                out.defensiveOrders += static_cast<int>(doc->OrdersDone() - ordersBefore);
            // Between two phases the engine's own position check finds nothing.
            if (before == PHASE_CPU && now != PHASE_CPU) {
                ++out.positionChecks;
                EXPECT_EQ(doc->CheckUnitPositions(), 0) << (dialogs.Boxes().empty() ? "" : dialogs.Boxes().back().text);
            }
            // A computer phase begins with its automatic save.
            if (now == PHASE_CPU && before != PHASE_CPU && fs::exists(autosaveFile)) {
                saved.turn = doc->m_GameData.nTurn;
                saved.country = doc->m_GameData.nCurCountry;
                saved.units = unitBytes();
            }
            before = now;
            if (loads && loadsDone < 2 && out.passes >= loadAt[loadsDone] && now == PHASE_CPU &&
                doc->m_nCpuStep > 1 && saved.turn >= 0) {
                ++loadsDone;
                ++out.loads;
                EXPECT_EQ(doc->LoadGameFile(autosave), 1);
                EXPECT_EQ(doc->m_GameData.nTurn, saved.turn);
                EXPECT_EQ(doc->m_GameData.nCurCountry, saved.country);
                EXPECT_TRUE(unitBytes() == saved.units) << "the save holds what was saved";
                EXPECT_EQ(doc->m_nCpuStep, 0);
                EXPECT_TRUE(doc->m_dwCpuFlags & kCpuFlagRestartTurn);
                before = doc->m_GameData.nFlowState;
            }
            if (out.passes > 3000000) {
                ADD_FAILURE() << "the battle does not end";
                break;
            }
            ExpectSoundState(*doc);
            if (testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "after pass " << out.passes << ", turn " << doc->m_GameData.nTurn << ", step "
                              << doc->m_nCpuStep;
                break;
            }
            if (doc->m_GameData.nFlowState == PHASE_CPU) {
                if (phasePasses == 0) ++out.phases;
                out.longestPhase = std::max(out.longestPhase, ++phasePasses);
            } else {
                phasePasses = 0;
            }
            stepBefore = doc->m_nCpuStep;
            ordersBefore = doc->OrdersDone();
        }
        EXPECT_EQ(cpu.BudgetStops(), 0) << (log.empty() ? "" : log.front());
        // A load falls due once a few computer phases have passed its pass.
        // New units take the next serials of their country.
        for (const COUNTRYSTRUCT& c : doc->m_GameData.Country) out.produced += c.nNextSerial;
        out.produced -= serials;
        out.handedBack = seam.Calls(DocSeam::RunMenuProgram);
        out.draws = doc->Random().Draws();
        const RecordFiles records(*doc);
        out.records = records.GameLines();
        for (std::string& line : records.WeatherLines()) out.records.push_back(std::move(line));
        out.done = orders.done;
        out.captures = orders.captures;
        for (int i = 0; i < doc->m_nCityName && i < kCityNameCount; ++i) {
            const CITYNAMESTRUCT& c = doc->m_CityName[i];
            out.places[std::string(c.szName, strnlen(c.szName, sizeof c.szName))] = c.nHex;
        }
        out.judgement = doc->JudgeGame();
        out.surrendered = doc->m_GameData.Head.nEndState;
        out.flowState = doc->m_GameData.nFlowState;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&doc->m_GameData);
        out.finalState.assign(bytes, bytes + sizeof doc->m_GameData);
        machine.SetDocument(nullptr);
        doc->SetOrderExecutor(nullptr);
        doc->SetCpuTurnStep(nullptr);
        doc->SetView(nullptr);
        return out;
    }

    static int Seeds()
    {
        const char* s = std::getenv("VELMORATH_CPU_BATTLE_SEEDS");
        const int n = s ? std::atoi(s) : 0;
        return n > 0 ? n : 3;
    }

    static DataLibraryModule* module;
    static fs::path folder;
    ScriptedDialogService dialogs;
};

DataLibraryModule* CpuWholeBattle::module = nullptr;
fs::path CpuWholeBattle::folder;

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
    EXPECT_EQ(kept.records, fresh.records);
    EXPECT_EQ(kept.draws, fresh.draws);
    EXPECT_TRUE(kept.finalState == fresh.finalState);
    EXPECT_EQ(kept.passes, fresh.passes);
}

}  // namespace
}  // namespace viewtest
