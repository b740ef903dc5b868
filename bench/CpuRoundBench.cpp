// A whole round of computer phases: the large sample (eight countries of 48
// units, of the 64 each may field, on the whole map) and the second sample,
// every country computer-run, from the first country's phase start to the
// next new turn, on the shipped data library and the real map view at a zero
// client area (nothing to draw).
// Each iteration loads a copy of the automatic save of the first phase back
// outside the timing. The round is timed as the computer plays it, and again
// with the automatic save of each computer phase that a player may ask for
// (the game written and flushed to disk eight times a round). Reports the
// time per round and per country phase, and the heap allocations per round
// and those made while the computer's routines ran (its searches and orders,
// the executor's view operations included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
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
#include "battle/view/ViewCpuOrders.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "platform/core/Paths.h"

namespace {
std::atomic<long> g_allocations{0};
// Allocations while the computer's step ran but outside its orders: its
// searches, lists and choices.
std::atomic<long> g_searchAllocations{0};
thread_local int t_inStep = 0;
thread_local int t_inOrder = 0;
}  // namespace

// The replacements are kept out of line: inlined into a caller, new reads to
// the compiler as malloc and delete as free, and their pairing as a mismatch.
[[gnu::noinline]] void* operator new(size_t n)
{
    ++g_allocations;
    if (t_inStep > 0 && t_inOrder == 0) ++g_searchAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace zrv;
namespace fs = std::filesystem;

// The computer's step and its orders, counted apart.
class CountedStep : public CpuTurnStep {
public:
    explicit CountedStep(CpuTurnStep& inner) : m_inner(inner) {}
    void RunCpuTurnStep(CZRKGameDoc& doc) override
    {
        ++t_inStep;
        m_inner.RunCpuTurnStep(doc);
        --t_inStep;
    }

private:
    CpuTurnStep& m_inner;
};

class CountedOrders : public OrderExecutor {
public:
    explicit CountedOrders(OrderExecutor& inner) : m_inner(inner) {}
    int ExecuteCpuAction(int action, UNITSTRUCT& unit, int argument) override
    {
        ++t_inOrder;
        const int r = m_inner.ExecuteCpuAction(action, unit, argument);
        --t_inOrder;
        return r;
    }
    int CpuMoveUnitToward(UNITSTRUCT& unit, HEXINDEX target, const CpuMoveFlags& flags) override
    {
        ++t_inOrder;
        const int r = m_inner.CpuMoveUnitToward(unit, target, flags);
        --t_inOrder;
        return r;
    }

private:
    OrderExecutor& m_inner;
};

struct Round {
    DataLibraryModule module;
    ScriptedDialogService dialogs;
    fs::path folder;
    FixedClock clock{1700000000};
    std::unique_ptr<CZRKGameDoc> doc;
    std::unique_ptr<CZRKGameView> view;
    std::unique_ptr<CpuPlayer> cpu;
    std::unique_ptr<ViewCpuOrders> orders;
    std::unique_ptr<CpuActionExecutor> executor;
    std::unique_ptr<CountedStep> step;
    std::unique_ptr<CountedOrders> counted;
    TurnMachine machine;
    std::string savePath;
    bool ready = false;

    explicit Round(const char* scenario)
    {
        const std::string stage = VELMORATH_BENCH_STAGE_DIR;
        module.Open(stage + "/" + kDataLibraryFile, nullptr);
        if (!module.IsOpen()) return;
        SetLib(&module.Tables());
        SetDialogs(&dialogs);
        SetProgramVariant(ProgramVariant::Battle);
        folder = fs::temp_directory_path() / ("zrv-cpuround-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Data");
        for (const auto& e : fs::directory_iterator(stage)) {
            if (e.path().filename() != "Data") fs::create_symlink(e.path(), folder / e.path().filename());
        }
        platform::SetProgramFolder(folder.string());

        doc = std::make_unique<CZRKGameDoc>(&clock);
        view = std::make_unique<CZRKGameView>();
        view->SetDocument(doc.get());
        doc->SetView(view.get());
        view->SetClientSize(0, 0);
        view->OnInitialUpdate();
        cpu = std::make_unique<CpuPlayer>(CpuUnitRoutines());
        cpu->SetLog([](const std::string&) {});
        step = std::make_unique<CountedStep>(*cpu);
        doc->SetCpuTurnStep(step.get());
        orders = std::make_unique<ViewCpuOrders>(*view);
        executor = std::make_unique<CpuActionExecutor>(*doc, *orders);
        ConnectCpuOrders(*executor, *doc, cpu->State());
        counted = std::make_unique<CountedOrders>(*executor);
        doc->SetOrderExecutor(counted.get());
        if (doc->StartNewCampaign(platform::ScenarioPath(scenario)) != 1) return;
        doc->Random().Seed(1);
        doc->m_dwGameOption |= kOptNoCapitalOrSurrenderBoxes | kOptCpuMayPlayAlone | kOptAutoSaveCpu;
        doc->m_GameData.dwStateFlag |= kStateFlagAtStart;
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country) {
            if (!(c.dwFlag & kCountryPresent)) continue;
            c.dwFlag |= kCountryCpu;
            c.nControl = 1;
        }
        machine.SetDocument(doc.get());
        // Play into the third turn, then keep the save of its first phase.
        while (machine.RunIdlePass()) {
            if (doc->m_GameData.nTurn >= 3 && doc->m_GameData.nFlowState == PHASE_CPU &&
                doc->m_GameData.nCurCountry == 0)
                break;
        }
        // The automatic save is written again at every computer phase: the
        // round starts from a copy of its own.
        const fs::path autoSave = platform::ToNativePath(platform::DataPath("AutoSavC.DG2"));
        savePath = platform::DataPath("RoundStart.DG2");
        std::error_code ec;
        fs::copy_file(autoSave, platform::ToNativePath(savePath), fs::copy_options::overwrite_existing, ec);
        ready = !ec && doc->LoadGameFile(savePath) == 1;
    }
    ~Round()
    {
        machine.SetDocument(nullptr);
        if (doc) {
            doc->SetOrderExecutor(nullptr);
            doc->SetCpuTurnStep(nullptr);
            doc->SetView(nullptr);
        }
        view.reset();
        doc.reset();
        SetDialogs(nullptr);
        SetLib(nullptr);
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

Round& TheRound(const char* scenario)
{
    // One round set-up at a time: each owns the library and the program folder.
    static std::unique_ptr<Round> round;
    static std::string current;
    if (!round || current != scenario) {
        round.reset();
        round = std::make_unique<Round>(scenario);
        current = scenario;
    }
    return *round;
}

void BM_CpuRound(benchmark::State& state, const char* scenario, bool withSaves)
{
    Round& r = TheRound(scenario);
    if (!r.ready) {
        state.SkipWithError("no staged data library or sample");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double perCountry[kCountryCount] = {};
    long allocations = 0, searchAllocations = 0;
    int phases = 0, passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (r.doc->LoadGameFile(r.savePath) != 1) {
            state.SkipWithError("the round's save does not load");
            break;
        }
        if (withSaves)
            r.doc->m_dwGameOption |= kOptAutoSaveCpu;
        else
            r.doc->m_dwGameOption &= ~kOptAutoSaveCpu;
        // Every round asks its questions afresh, as the first one did.
        ForgetReachAnswers();
        const int turn = r.doc->m_GameData.nTurn;
        state.ResumeTiming();
        const long before = g_allocations.load(), searchBefore = g_searchAllocations.load();
        int country = r.doc->m_GameData.nCurCountry;
        Clock::time_point start = Clock::now();
        while (r.machine.RunIdlePass()) {
            ++passes;
            const int now = r.doc->m_GameData.nCurCountry;
            if (now != country) {
                const Clock::time_point t = Clock::now();
                if (country >= 0 && country < kCountryCount)
                    perCountry[country] += std::chrono::duration<double>(t - start).count();
                ++phases;
                country = now;
                start = t;
            }
            if (r.doc->m_GameData.nTurn != turn || r.doc->m_GameData.nFlowState == PHASE_GAMEOVER) break;
        }
        allocations += g_allocations.load() - before;
        searchAllocations += g_searchAllocations.load() - searchBefore;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/round"] = static_cast<double>(allocations) / n;
    state.counters["search allocs/round"] = static_cast<double>(searchAllocations) / n;
    state.counters["passes/round"] = passes / n;
    for (int c = 0; c < kCountryCount; ++c) {
        if (perCountry[c] > 0) state.counters["ms country " + std::to_string(c)] = perCountry[c] * 1000.0 / n;
    }
}
BENCHMARK_CAPTURE(BM_CpuRound, large, "SAMPLE03.SC2", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CpuRound, large_with_saves, "SAMPLE03.SC2", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CpuRound, second_sample, "SAMPLE02.SC2", false)->Unit(benchmark::kMillisecond);

}  // namespace
