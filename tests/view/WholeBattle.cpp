/*
 * Plays whole battles for the CpuWholeBattle fixture. The suite shares one opened data library and
 * a temporary program folder that links to the stage's files but has its own empty "Data" folder.
 * Each Play builds a fresh document and view and wires the computer player's orders through
 * WatchedCpuOrders and a signing executor. It then drives the turn machine pass by pass, checks
 * the records after every pass, and copies what the battle ended with into an Outcome. The free
 * functions read an Outcome once a battle is over.
 */
#include "view/WholeBattle.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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
#include "foundation/GameRecordCheck.h"
#include "platform/core/Paths.h"
#include "engine/RecordFiles.h"
#include "engine/ScriptedSeam.h"
#include "view/BattleSignature.h"

namespace viewtest {

using namespace zrv;
namespace fs = std::filesystem;

namespace {

std::string StageFolder()
{
    // The path is fixed at build time by the VELMORATH_STAGE_FOLDER definition; nothing here
    // checks that it exists, and SetUp skips when the library did not open.
    return VELMORATH_STAGE_FOLDER;
}

}  // namespace

// A battle decided by the judgement: a side won, or a country surrendered.
bool Decided(const Outcome& o)
{
    // Judgement codes 0 and 3 count as undecided unless some country's surrender bit is set.
    return o.judgement == -1 || o.judgement == 1 || o.judgement == 2 || o.judgement == 4 ||
           o.judgement == 5 || o.surrendered != 0;
}

// The first turn on which country took the named place, 0 when it never did.
int TakenOn(const Outcome& o, const char* place, int country)
{
    const auto at = o.places.find(place);
    if (at == o.places.end()) return 0;
    // Captures are kept in the order they happened, so the first match is the one returned; a name
    // missing from places, or a hex never taken by that country, gives 0.
    for (const WatchedCpuOrders::Capture& c : o.captures) {
        if (c.hex == at->second && c.country == country) return c.turn;
    }
    return 0;
}


void ExpectSignature(const std::vector<SignatureRow>& rows, const std::string& scenario, uint32_t seed,
                     const Outcome& o)
{
    for (const SignatureRow& row : rows) {
        // Only the first row matching both scenario and seed is checked.
        if (scenario != row.scenario || seed != row.seed) continue;
        EXPECT_EQ(o.signature, row.signature)
            << "the battle played otherwise (" << o.orders << " orders): a change meant to alter play writes the "
            << "new row, {\"" << scenario << "\", " << seed << ", 0x" << std::hex << o.signature << "},";
        return;
    }
    std::printf("%s seed %u: signature 0x%016" PRIx64 " over %d orders (no row to check it against)\n",
                scenario.c_str(), seed, o.signature, o.orders);
}

DataLibraryModule* CpuWholeBattle::module = nullptr;
fs::path CpuWholeBattle::folder;

void CpuWholeBattle::SetUpTestSuite()
{
    module = new DataLibraryModule;
    // Open's result is not checked here; SetUp skips each test when IsOpen is false.
    module->Open(StageFolder() + "/" + kDataLibraryFile, nullptr);
    // A program folder of its own: the stage's files, a "Data" folder of ours.
    folder = fs::temp_directory_path() / ("zrv-cpubattle-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Data");
    for (const auto& e : fs::directory_iterator(StageFolder())) {
        // Data is left out of the links so that saves and record files are written into the new
        // folder and not into the stage.
        if (e.path().filename() == "Data") continue;
        fs::create_symlink(e.path(), folder / e.path().filename());
    }
}

void CpuWholeBattle::TearDownTestSuite()
{
    delete module;
    module = nullptr;
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void CpuWholeBattle::SetUp()
{
    if (!module->IsOpen()) GTEST_SKIP() << "no staged data library";
    SetLib(&module->Tables());
    SetDialogs(&dialogs);
    SetProgramVariant(ProgramVariant::Battle);
    // Points the program's data paths, such as the autosave used by Play, into the temporary
    // folder.
    platform::SetProgramFolder(folder.string());
}

void CpuWholeBattle::TearDown()
{
    SetDialogs(nullptr);
    SetLib(nullptr);
}

// Each ASSERT returns only from this function, so the caller must test HasFatalFailure after
// calling it.
void CpuWholeBattle::ExpectSoundState(CZRKGameDoc& doc)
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
                // The limit is the largest count any arm set gives that slot, raised to the
                // weapon's load when a weapon record exists.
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
            // A unit on the map must be the one the hex-to-unit map names at its hex; the loop
            // over hexes below checks the reverse direction.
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

Outcome CpuWholeBattle::Play(const std::string& name, uint32_t seed, bool loads, int phaseLimit)
{
    Outcome out;
    // The records start afresh with each battle.
    for (const auto& e : fs::directory_iterator(folder / "Data")) {
        if (e.path().extension() == ".TXT") fs::remove(e.path());
    }
    FixedClock clock{1700000000};
    // The fixed clock makes time-based values the same on every run, which keeps the signature
    // repeatable.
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
    // Orders flow from the document through signing, then executor, then orders, and finally to
    // the view, so every order is both signed and counted by kind.
    WatchedCpuOrders orders(*view, *doc);
    CpuActionExecutor executor(*doc, orders);
    ConnectCpuOrders(executor, *doc, cpu.State());
    SigningExecutor signing(executor);
    doc->SetOrderExecutor(&signing);
    TurnMachine machine;

    EXPECT_EQ(doc->StartNewCampaign(platform::ScenarioPath(name)), 1)
        << (dialogs.Boxes().empty() ? "" : dialogs.Boxes().back().text);
    // Seeding after the campaign has started means every random draw of the battle follows from
    // the seed.
    doc->Random().Seed(seed);
    doc->m_dwGameOption |= kOptTextRecord | kOptHistoryEvents | kOptNoCapitalOrSurrenderBoxes |
                           kOptCpuMayPlayAlone | kOptAutoSaveCpu;
    const std::string autosave = platform::DataPath("AutoSavC.DG2");
    const fs::path autosaveFile = platform::ToNativePath(autosave);
    std::error_code gone;
    // A save left by an earlier battle would otherwise count as this one's; saved.turn stays -1
    // until a new save appears.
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
    // The serial counts at the start, subtracted at the end to give out.produced.
    for (const COUNTRYSTRUCT& c : doc->m_GameData.Country) serials += c.nNextSerial;
    machine.SetDocument(doc.get());

    int phasePasses = 0;
    int phasesEnded = 0;
    int before = doc->m_GameData.nFlowState;
    // The step a computer pass ran, and the orders done before it.
    int stepBefore = doc->m_nCpuStep;
    uint32_t ordersBefore = doc->OrdersDone();
    while (machine.RunIdlePass()) {
        ++out.passes;
        const int now = doc->m_GameData.nFlowState;
        // stepBefore and ordersBefore belong to the pass that just ran, so its orders are counted
        // when the step it ran lies strictly between the first defensive step and the last step
        // and is a routine step.
        if (before == PHASE_CPU && stepBefore > kCpuFirstDefensiveStep && stepBefore < kCpuLastStep &&
            CpuStep(stepBefore).work == CpuWork::Routine)
            out.defensiveOrders += static_cast<int>(doc->OrdersDone() - ordersBefore);
        // Between two phases the engine's own position check finds nothing.
        if (before == PHASE_CPU && now != PHASE_CPU) {
            ++phasesEnded;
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
        // A load happens only inside a computer phase past its first step, and only once a save
        // has been seen, so it can fire well after its pass number.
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
            // The load changes the flow state, so before is reset to keep the load from counting
            // as a phase change.
            before = doc->m_GameData.nFlowState;
        }
        // Stops a battle that never ends after a fixed number of passes.
        if (out.passes > 3000000) {
            ADD_FAILURE() << "the battle does not end";
            break;
        }
        ExpectSoundState(*doc);
        // Catches a failed ASSERT inside ExpectSoundState; the message adds the pass, turn and
        // step.
        if (testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "after pass " << out.passes << ", turn " << doc->m_GameData.nTurn << ", step "
                          << doc->m_nCpuStep;
            break;
        }
        if (doc->m_GameData.nFlowState == PHASE_CPU) {
            if (phasePasses == 0) ++out.phases;
            // phasePasses counts the passes of the current computer phase, and the first pass of
            // each phase adds one to out.phases.
            out.longestPhase = std::max(out.longestPhase, ++phasePasses);
        } else {
            phasePasses = 0;
        }
        stepBefore = doc->m_nCpuStep;
        ordersBefore = doc->OrdersDone();
        // With a limit, the battle stops once that many computer phases have ended; a limit of 0
        // plays to the end.
        if (phaseLimit > 0 && phasesEnded >= phaseLimit) break;
    }
    out.orders = signing.Orders();
    out.signature = SignBattle(*doc, signing.Value());
    // On failure, the message shows the player's first log line.
    EXPECT_EQ(cpu.BudgetStops(), 0) << (log.empty() ? "" : log.front());
    // A load falls due once a few computer phases have passed its pass.
    // New units take the next serials of their country.
    for (const COUNTRYSTRUCT& c : doc->m_GameData.Country) out.produced += c.nNextSerial;
    // The growth of all next-serial counters over the battle.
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
        // strnlen bounds the name by its array, so a name that fills the array with no terminator
        // is still read safely.
        out.places[std::string(c.szName, strnlen(c.szName, sizeof c.szName))] = c.nHex;
    }
    out.judgement = doc->JudgeGame();
    out.surrendered = doc->m_GameData.Head.nEndState;
    out.flowState = doc->m_GameData.nFlowState;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&doc->m_GameData);
    // A raw byte copy of the whole game record as it ended.
    out.finalState.assign(bytes, bytes + sizeof doc->m_GameData);
    // The document is destroyed after the player, the executors and orders, so its pointers to
    // them are cleared first.
    machine.SetDocument(nullptr);
    doc->SetOrderExecutor(nullptr);
    doc->SetCpuTurnStep(nullptr);
    doc->SetView(nullptr);
    return out;
}

int CpuWholeBattle::Seeds()
{
    const char* s = std::getenv("VELMORATH_CPU_BATTLE_SEEDS");
    // An unset, zero, negative or non-numeric value falls back to 3.
    const int n = s ? std::atoi(s) : 0;
    return n > 0 ? n : 3;
}

}  // namespace viewtest
