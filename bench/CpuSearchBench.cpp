// The computer player's hex searches on a full 128 x 128 map with 64 units a
// country (the terrain and units as the move range benchmark builds them):
// the route step, the withdrawal hex, a carrier's destination, an air
// unit's bombing target, a builder's work site, and the walk of 64 units
// toward what they should take. Heap allocations per call are counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "battle/cpu/CpuBombing.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuTransport.h"
#include "battle/cpu/CpuTurnState.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/MoveRange.h"
#include "foundation/DataLibrary.h"

namespace {
// Each replaced operator new bumps this counter. Measure reads it before and after every timed
// call, and the difference is that call's heap allocations. Frees are never subtracted.
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements are kept out of line: inlined into a caller, new reads to
// the compiler as malloc and delete as free, and their pairing as a mismatch.
[[gnu::noinline]] void* operator new(size_t n)
{
    ++g_allocations;
    // std::malloc(0) may return null, so a zero-byte request asks for one byte and does not throw.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    // Memory from the replaced new comes from std::malloc, so both forms of delete hand it back to
    // std::free.
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace zrv;

// Terrain kinds index the terrain records and the cost rows. The cost rows below give kSea a cost
// of 0.
constexpr int kPlain = 7, kForest = 11, kHill = 10, kCity = 9, kSea = 2;
// Arms numbers index the arms table directly, so entry 0 of that table is left default.
constexpr int kInfantry = 1, kTransport = 2, kBomber = 3;

// Orders go nowhere: every one is carried out as nothing.
class NoOrders : public OrderExecutor {
public:
    // Both hooks return 0 and change nothing, so a search that issues orders leaves the map and
    // units as they were.
    int ExecuteCpuAction(int, UNITSTRUCT&, int) override { return 0; }
    int CpuMoveUnitToward(UNITSTRUCT&, HEXINDEX, const CpuMoveFlags&) override { return 0; }
};

// Installs its own data library, then builds a map, two countries and a transport holding one
// infantry unit. The destructor detaches the executor and the library before the members holding
// them are destroyed.
struct BenchBattle {
    std::vector<ARMSSTRUCT> arms = std::vector<ARMSSTRUCT>(4);
    // The weapon of arm t is entry t * kWeaponSlots. That needs room for arms 0 to 3.
    std::vector<WEAPONSTRUCT> weapons = std::vector<WEAPONSTRUCT>(4 * kWeaponSlots);
    std::vector<TRRNSTRUCT> terrain = std::vector<TRRNSTRUCT>(kTerrainCount);
    std::vector<TRRNSTRUCT> roads = std::vector<TRRNSTRUCT>(kRouteKinds);
    std::vector<CostRow> cost = std::vector<CostRow>(kMoveTypes);
    DataLibrary lib;
    std::unique_ptr<CZRKGameDoc> doc;
    std::unique_ptr<CpuTurnState> state = std::make_unique<CpuTurnState>();
    NoOrders orders;

    BenchBattle()
    {
        for (int t = 1; t <= 3; ++t) {
            ARMSSTRUCT& a = arms[static_cast<size_t>(t)];
            a.nArmsNo = t;
            // The bomber uses move type 33, whose cost row is all 1 (set below). The other arms
            // use row 0.
            a.nMoveType = t == kBomber ? 33 : 0;
            a.nMovePoint = t == kBomber ? 20 : 8;
            a.nSight = 3;
            a.nDomain = t == kBomber ? 0 : 1;
            a.nWeight = 10;
            a.nFuelMax = 100;
            a.nStrengthMax = 10;
            a.nBaseKind = 2;
            a.nReplenish = 2;
            a.nClass = t == kInfantry ? 0 : t == kTransport ? 20 : 40;
            // The infantry's carry class is 1, and the transport gets 2 in nCarry[1] just after
            // the loop.
            a.nCarryClass = t == kInfantry ? 1 : -1;
            a.dwArmsFlag = t == kInfantry ? 1u << 3 : 0u;
            a.Arm[0].nSetId = 1;
            a.Arm[0].nCount[0] = 10;
            WEAPONSTRUCT& w = weapons[static_cast<size_t>(t * kWeaponSlots)];
            w.nWeaponNo = t;
            w.nPieces = 1;
            w.nAttack[1] = 6;
            w.nRange[0] = w.nRange[1] = w.nRange[2] = w.nRange[3] = 1;
        }
        arms[kTransport].nCarry[1] = 2;
        for (int t = 0; t < kTerrainCount; ++t) terrain[static_cast<size_t>(t)].nCover = 5;
        terrain[kCity].dwTrrnFlag = 1u << 10 | 1u << 11 | 1u << 28 | 1u << 29 | 1u << 31;
        terrain[kCity].dwBaseField = 0x4606;
        terrain[kCity].nDurableMax = 100;
        terrain[kCity].nDurableRate = 10;
        terrain[kPlain].nBuiltForm = 35;
        // Every move type gets the same costs: 2 by default, 0 for sea, 3 for forest, 5 for hill
        // and 1 in every route column.
        for (CostRow& row : cost) {
            row.fill(2);
            row[kSea] = 0;
            row[kForest] = 3;
            row[kHill] = 5;
            for (int k = 0; k < kRouteKinds; ++k) row[static_cast<size_t>(kCostTerrainColumns + k)] = 1;
        }
        // This overrides the loop's costs for the bomber's move type. It needs kMoveTypes to be
        // above 33.
        cost[33].fill(1);
        lib.ArmsData = arms;
        lib.WeaponData = weapons;
        lib.TerrainBase = terrain;
        lib.RoadBase = roads;
        lib.TerrainCostTable = cost;
        lib.TerrainCostTableSnow = cost;
        lib.g_nMaxUnit = 4;
        lib.g_nLandUnit = kInfantry;
        // The library must outlive every search below; the destructor detaches it again.
        SetLib(&lib);

        doc = std::make_unique<CZRKGameDoc>();
        GAMEDATASTRUCT& game = doc->m_GameData;
        // A fixed seed gives every run the same map and unit placement.
        std::mt19937 rng(12345);
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            const int r = static_cast<int>(rng() % 100);
            // The split is 60% plain, 15% forest, 10% hill, 10% city and 5% sea. For example, r =
            // 72 falls in 60..74 and gives forest.
            const int t = r < 60 ? kPlain : r < 75 ? kForest : r < 85 ? kHill : r < 95 ? kCity : kSea;
            MAPCELL c = WithTerrain(0, t);
            if (t == kCity) c = WithOwner(c, static_cast<int>(rng() % 2));
            // Roads lie on every eighth row and column, at durability 100.
            if (HexRow(h) % 8 == 0 || HexColumn(h) % 8 == 0) c = WithDurability(WithRoutes(c, 1), 100);
            doc->m_dwHexCell[h] = c;
        }
        for (int ci = 0; ci < 2; ++ci) {
            COUNTRYSTRUCT& country = game.Country[ci];
            country.dwFlag = kCountryPresent;
            country.nIndex = ci;
            country.nSide = ci;
            country.nFund = 5000;
            country.nUnitMax = 64;
            country.nUnit = kUnitSlots;
            // Country 0's capital is MakeHex(20, 20) and country 1's is MakeHex(100, 100). Each
            // capital cell is overwritten as a city owned by its country.
            country.nCapital = MakeHex(20 + 80 * ci, 20 + 80 * ci);
            doc->m_dwHexCell[country.nCapital] = WithOwner(WithTerrain(0, kCity), ci);
            for (int s = 0; s < kUnitSlots; ++s) {
                UNITSTRUCT& u = country.Unit[s];
                HEXINDEX h;
                // Draws hexes until one has no unit and is not sea.
                do {
                    h = static_cast<HEXINDEX>(rng() % kHexCount);
                } while (doc->m_dwHexUnit[h] != kNoUnit || CellTerrain(doc->m_dwHexCell[h]) == kSea);
                u.dwFlag = kUnitInUse;
                // Slot 0 is the transport, slot 1 the bomber, and every other slot infantry.
                u.nArms = s == 0 ? kTransport : s == 1 ? kBomber : kInfantry;
                u.nHex = h;
                u.nStrength = 8;
                u.nAmmo[0] = 10;
                u.refSelf = MakeUnitRef(ci, s);
                u.dwCargo = MakeCargo(kNoCarrier, 0);
                u.nFuel = 100;
                u.nMove = 8;
                u.dwHexCell = doc->m_dwHexCell[h];
                doc->m_dwHexUnit[h] = u.refSelf;
            }
        }
        // The transport carries one infantry unit.
        UNITSTRUCT& carrier = game.Country[1].Unit[0];
        UNITSTRUCT& cargo = game.Country[1].Unit[2];
        // The cargo leaves the unit map and holds no hex, so the searches see it only through its
        // carrier.
        doc->m_dwHexUnit[cargo.nHex] = kNoUnit;
        cargo.dwFlag |= kUnitCarried;
        cargo.nHex = kNoHex;
        // The cargo names slot 0, the transport of the same country, where free units name
        // kNoCarrier. The transport records 1 where free units record 0.
        cargo.dwCargo = MakeCargo(0, 0);
        carrier.dwFlag |= kUnitCarries;
        carrier.dwCargo = MakeCargo(kNoCarrier, 1);
        // The searches act for country 1, the country Own reads from.
        doc->SetCurrentCountry(1);
        doc->SetOrderExecutor(&orders);
    }
    ~BenchBattle()
    {
        // orders is destroyed before doc, so the document must drop its pointer first.
        doc->SetOrderExecutor(nullptr);
        SetLib(nullptr);
    }
    UNITSTRUCT& Own(int slot) { return doc->m_GameData.Country[1].Unit[slot]; }
    // Fills state->grid and the document's m_dwHexMove for u and returns whether CheckUnitMove
    // returned 0. Every caller here ignores the result and uses the filled maps.
    bool Reach(UNITSTRUCT& u)
    {
        return CheckUnitMove(u, doc->m_GameData, doc->m_dwHexCell, HexWords(state->grid.data(), kHexCount),
                             HexWords(doc->m_dwHexMove), doc->m_MoveRules) == 0;
    }
};

template <typename Fn>
void Measure(benchmark::State& st, Fn fn)
{
    // Counts only allocations made inside fn, summed over all iterations. The counter is their
    // mean: three calls allocating 2, 2 and 5 give 3.0.
    long allocations = 0;
    for (auto _ : st) {
        const long before = g_allocations;
        fn();
        allocations += g_allocations - before;
    }
    st.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(st.iterations());
}

void BM_RouteStep(benchmark::State& st)
{
    BenchBattle b;
    // Slot 5 is an infantry unit of country 1, routed toward the enemy capital.
    UNITSTRUCT& u = b.Own(5);
    const HEXINDEX target = b.doc->m_GameData.Country[0].nCapital;
    Measure(st, [&] { benchmark::DoNotOptimize(CpuRouteStep(*b.doc, *b.state, u, target, {}).step); });
}
BENCHMARK(BM_RouteStep)->Unit(benchmark::kMicrosecond);

void BM_FindWithdrawalHex(benchmark::State& st)
{
    BenchBattle b;
    UNITSTRUCT& u = b.Own(5);
    u.dwSupplyFlag |= kSupplyNeedsStock;
    // The reach map is built once, outside the timing. The search reads it through
    // doc->m_dwHexMove.
    b.Reach(u);
    Measure(st, [&] {
        benchmark::DoNotOptimize(CpuFindWithdrawalHex(*b.doc, *b.state, u, b.doc->m_dwHexMove, {}, 0));
    });
}
BENCHMARK(BM_FindWithdrawalHex)->Unit(benchmark::kMicrosecond);

void BM_FindTransportDestination(benchmark::State& st)
{
    BenchBattle b;
    UNITSTRUCT& carrier = b.Own(0);
    Measure(st, [&] {
        // Here the reach map is rebuilt inside every timed call, so time and allocations include
        // CheckUnitMove.
        b.Reach(carrier);
        benchmark::DoNotOptimize(CpuFindTransportDestination(*b.doc, *b.state, carrier, false));
    });
}
BENCHMARK(BM_FindTransportDestination)->Unit(benchmark::kMicrosecond);

void BM_FindBombingTargetHex(benchmark::State& st)
{
    BenchBattle b;
    UNITSTRUCT& bomber = b.Own(1);
    Measure(st, [&] { benchmark::DoNotOptimize(CpuFindBombingTargetHex(*b.doc, *b.state, bomber)); });
}
BENCHMARK(BM_FindBombingTargetHex)->Unit(benchmark::kMicrosecond);

void BM_FindWorkSite(benchmark::State& st)
{
    BenchBattle b;
    UNITSTRUCT& u = b.Own(5);
    b.Reach(u);
    Measure(st, [&] {
        // The hex marks are cleared on each call, so every search starts from the same state. The
        // memset is timed with it.
        std::memset(b.doc->m_dwHexCpu, 0, sizeof b.doc->m_dwHexCpu);
        benchmark::DoNotOptimize(CpuFindWorkSite(*b.doc, u, true, kMaxDurability, false, false));
    });
}
BENCHMARK(BM_FindWorkSite)->Unit(benchmark::kMicrosecond);

void BM_ActUnits64(benchmark::State& st)
{
    BenchBattle b;
    // Runs the whole country's units, with every order carried out as nothing by NoOrders.
    Measure(st,
            [&] { benchmark::DoNotOptimize(CpuActUnits(*b.doc, *b.state, kActionByBase, false, false)); });
}
BENCHMARK(BM_ActUnits64)->Unit(benchmark::kMillisecond);

}  // namespace
