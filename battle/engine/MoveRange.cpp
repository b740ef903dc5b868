#include "battle/engine/MoveRange.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "battle/engine/Construction.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MapPass.h"
#include "foundation/DataLibrary.h"

#if defined(__x86_64__) && !defined(__clang__)
#include <immintrin.h>
#define WIDE_SEARCH 1
#endif

namespace zrv {
namespace {

constexpr int kRouteColumn = kCostTerrainColumns;  // cost column of route kind 0

int MoveTypeOf(const UNITSTRUCT& unit, bool noSubmerge)
{
    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    if (!a) return -1;
    if (!noSubmerge && IsSubmergedSubmarine(unit)) return kMoveTypeSubmerged;
    return a->nMoveType;
}

// The unit's cost row; an all-impassable row for a move type the tables do
// not have.
CostRow CostRowOf(const UNITSTRUCT& unit, bool snow, bool noSubmerge)
{
    const auto& table = snow ? Lib().TerrainCostTableSnow : Lib().TerrainCostTable;
    const int type = MoveTypeOf(unit, noSubmerge);
    CostRow row{};
    if (type >= 0 && static_cast<size_t>(type) < table.size()) row = table[static_cast<size_t>(type)];
    // Negative costs from a damaged table count as impassable, large ones as
    // the dearest cost a search keeps.
    for (int32_t& v : row) v = v < 0 ? 0 : std::min(v, kCostSaturated);
    return row;
}

// Cost of a terrain from a row; terrains beyond the cost columns (a damaged
// map) are impassable rather than read from the route columns.
int TerrainCost(const CostRow& row, int terrain)
{
    return (terrain >= 0 && terrain <= kCostTerrainLimit) ? row[static_cast<size_t>(terrain)] : 0;
}

int GridCost(uint32_t w)
{
    return static_cast<int>(w & kGridCostMask);
}

int Saturate(int cost)
{
    return std::min(cost, kCostSaturated);
}

// Step cost of entering n from p along shared routes: each shared kind whose
// route cost is non-zero and lower than n's terrain cost (or n is impassable)
// replaces it; the last such kind counts even when an earlier one was lower.
int RouteStepCost(const CostRow& row, uint32_t shared, int terrainCost)
{
    int step = terrainCost;
    for (int k = 0; k < kRouteKinds; ++k) {
        if (!(shared & RouteBit(k))) continue;
        const int e = row[static_cast<size_t>(kRouteColumn + k)];
        if (e != 0 && (e < terrainCost || terrainCost == 0)) step = e;
    }
    return step;
}

int DropTankSlotsOf(const UNITSTRUCT& unit, std::array<bool, kAmmoSlots>& isTank)
{
    int n = 0;
    for (int s = 0; s < kAmmoSlots; ++s) {
        const WEAPONSTRUCT* w = WeaponRecord(unit.nArms, s);
        isTank[static_cast<size_t>(s)] = w && w->byType == kWeaponTypeDropTank;
        n += isTank[static_cast<size_t>(s)] ? 1 : 0;
    }
    return n;
}


// Where a hex stands in the search.
// Closed: taken, its cost final. Kept: reached and never listed (a zone of
// control, or the start once taken), its cost may still drop.
// The mark lives in reach bits 16-17, which no reach word uses, so the
// search reads one word per hex instead of two arrays; the search clears the
// bits before it returns.
constexpr uint32_t kOpenNew = 0, kOpenWaiting = 1u << 16, kOpenClosed = 2u << 16, kOpenKept = 3u << 16;
constexpr uint32_t kOpenMask = 3u << 16;
static_assert((kOpenMask & (kReachCostMask | kReachNotReached | kReachNoDestination | kReachStrongRoute |
                            kReachBlocked | kReachZoneOfControl | kReachEnemy)) == 0);

// The open list as a plain array scanned for the lowest cost (the first such
// in array order), the taken entry replaced by the last: the reference the
// buckets are tested against.
class LinearOpenList {
public:
    void Push(HEXINDEX h, int) { m_open.push_back(h); }
    void Lowered(HEXINDEX, int) {}  // the scan reads the cost when it looks
    // The hex with the lowest cost below the saturated cost, or kNoHex.
    HEXINDEX Pop(HexWords reach)
    {
        size_t best = m_open.size();
        int bestCost = kCostSaturated;
        for (size_t i = 0; i < m_open.size(); ++i) {
            const int c = ReachCost(reach[m_open[i]]);
            if (c < bestCost) {
                bestCost = c;
                best = i;
            }
        }
        if (best == m_open.size()) return kNoHex;
        const HEXINDEX h = m_open[best];
        m_open[best] = m_open.back();
        m_open.pop_back();
        return h;
    }

private:
    std::vector<HEXINDEX> m_open;
};

// Uniform-cost search from start over grid into reach (flags already set),
// as first written: the reference that the bucket search below is held to.
// Each hex enters the open list at most once.
template <class Open>
void SearchReach(HEXINDEX start, int startOwnCost, const CostRow& cut, HexWords grid, HexWords reach)
{
    Open open;
    open.Push(start, 0);
    reach[start] |= kOpenWaiting;

    for (HEXINDEX p; (p = open.Pop(reach)) != kNoHex;) {
        // The start stays "not reached" after it is taken, so a route back
        // into it still sets its cost.
        const uint32_t rp = (reach[p] & ~kOpenMask) | (p == start ? kOpenKept : kOpenClosed);
        reach[p] = rp;
        const uint32_t gp = grid[p];
        const int costP = ReachCost(rp);
        // The start's own terrain cost is the one it had before the search.
        const int ownCostP = p == start ? startOwnCost : GridCost(gp);
        auto visit = [&](HEXINDEX n) __attribute__((always_inline)) {
            // One branch decides whether n improves, since which neighbours
            // do is unpredictable and each mispredicted test costs more than
            // the arithmetic. A taken hex needs no test of its own: its cost
            // is at most costP (costs are taken in order) and every step is
            // positive, so next >= its cost rejects it.
            const uint32_t rn = reach[n];
            const uint32_t gn = grid[n];
            const uint32_t shared = gp & gn & kGridRouteMask;
            const int costN = GridCost(gn);
            int step;
            if (rn & kReachStrongRoute)
                step = shared ? RouteStepCost(cut, shared, costN) : costN;
            else
                step = (ownCostP == 0 && shared == 0) ? 0 : costN;
            const int next = Saturate(costP + step);
            const bool enemyOnly = (rn & (kReachEnemy | kReachBlocked)) == kReachEnemy;
            const bool lower = !Reached(rn) | (next < ReachCost(rn));
            if (!(static_cast<int>(lower) & static_cast<int>(!enemyOnly) & static_cast<int>(step != 0))) return;
            uint32_t w = (rn & ~(kReachNotReached | kReachCostMask)) | static_cast<uint32_t>(next);
            const uint32_t mark = rn & kOpenMask;
            if (mark == kOpenNew) {
                // A zone-of-control hex is reached but never left.
                if (rn & kReachZoneOfControl) {
                    w |= kOpenKept;
                } else {
                    open.Push(n, next);
                    w |= kOpenWaiting;
                }
            }
            reach[n] = w;
            if (mark == kOpenWaiting) {
                open.Lowered(n, next);
            }
        };
        ForEachNeighbourInline(p, visit);
    }
    for (uint32_t& w : reach) w &= ~kOpenMask;
}

// The bucket search below works on its own copy of what a visit reads: one
// word per hex with what decides the step into it, and a 16-bit cost per hex
// (32 KB for the whole map, half the reach map), so that one compare decides
// whether a neighbour improves.
//
// Search word: bits 0-15 the step into the hex when no strong route is
// shared (its terrain cost, kSearchImpassable for cost 0); bit 16 never
// taken (a zone of control is reached but never left, the start is left
// once); bits 17-22 the terrain cost for the step table, kSearchTableOff when
// it is too large for the table; bits 24-28 the routes; bit 29 a strong
// route; bit 30 always set. An enemy hex that is never entered is impassable
// from every side.
// A visit ands the neighbour's word with its own, where bit 29 is always set
// and bit 30 says that it has cost 0. Above kSearchPlainSteps the step comes
// from the table, whose row is bits 24-30: shared routes, strong, leaving a
// hex of cost 0.
constexpr uint32_t kSearchStepMask = 0x0000FFFFu;
constexpr uint32_t kSearchNeverTaken = 0x00010000u;
constexpr int kSearchTableShift = 17;
constexpr uint32_t kSearchTableOff = 63;
constexpr uint32_t kSearchRoutes = kGridRouteMask;
constexpr uint32_t kSearchStrong = 0x20000000u;
constexpr uint32_t kSearchLeaveZero = 0x40000000u;
constexpr uint32_t kSearchPlainSteps = kSearchStrong | 0x00FFFFFFu;
constexpr int kSearchRowShift = 24;  // routes, strong bit and leaving cost 0 as a row of the step table
constexpr uint32_t kSearchRows = 128;
static_assert(kReachStrongRoute == kSearchStrong);
// A step that never enters, and the cost of a hex not reached yet. Every
// cost the fast visit files lies below both, and a sum with an impassable
// step lies at or above the mark, so "lower than the hex's cost" is one
// compare.
constexpr int kSearchImpassable = 0x8000;
constexpr uint16_t kSearchNotReached = 0x8000;
static_assert(kSearchImpassable > kCostSaturated && kSearchNotReached > kCostSaturated);

// The step into a hex (0 when it is not entered) from the search word row
// (shared routes, the strong bit, leaving a hex of own cost 0) and the
// terrain cost.
int SearchStep(const CostRow& cut, uint32_t row, int costN)
{
    const uint32_t shared = row & (kSearchRoutes >> kSearchRowShift);
    const bool strong = (row & (kSearchStrong >> kSearchRowShift)) != 0;
    const bool ownZero = (row & (kSearchLeaveZero >> kSearchRowShift)) != 0;
    // Only a strong route carries its own cost; an impassable hex is left
    // only along a shared route.
    if (strong) return shared ? RouteStepCost(cut, shared << kSearchRowShift, costN) : costN;
    return (ownZero && shared == 0) ? 0 : costN;
}

int ImpassableAsMark(int step)
{
    return step == 0 ? kSearchImpassable : step;
}

// Steps by search word row and table cost, built for the route costs of one
// cost row.
struct StepTables {
    std::array<int32_t, kRouteKinds> routeCosts{};
    uint64_t lastUse = 0;  // 0: not built
    std::array<uint16_t, kSearchRows * kSearchTableOff> step{};

    void Build(const CostRow& cut, const std::array<int32_t, kRouteKinds>& costs)
    {
        for (uint32_t r = 0; r < kSearchRows; ++r)
            for (uint32_t c = 0; c < kSearchTableOff; ++c)
                step[r * kSearchTableOff + c] =
                    static_cast<uint16_t>(ImpassableAsMark(SearchStep(cut, r, static_cast<int>(c))));
        routeCosts = costs;
    }
};

// The tables of the last few sets of route costs: the kinds of unit of a
// country take turns with their questions.
struct StepTableStore {
    std::array<StepTables, 8> tables;
    uint64_t uses = 0;

    // The table for the cut's route costs, built when none is kept.
    const StepTables& For(const CostRow& cut)
    {
        std::array<int32_t, kRouteKinds> costs;
        for (int k = 0; k < kRouteKinds; ++k)
            costs[static_cast<size_t>(k)] = cut[static_cast<size_t>(kRouteColumn + k)];
        const uint64_t use = ++uses;
        StepTables* keep = &tables[0];
        for (StepTables& t : tables) {
            if (t.lastUse != 0 && t.routeCosts == costs) {
                t.lastUse = use;
                return t;
            }
            if (t.lastUse < keep->lastUse) keep = &t;
        }
        keep->Build(cut, costs);
        keep->lastUse = use;
        return *keep;
    }
};

// The search with its open list in buckets by cost. Every step is positive,
// so a hex's cost is final when its bucket comes up, and the equal-cost hexes
// of a bucket may go in any order without changing a result.
// A lowered hex is filed again at its new cost rather than moved; its older
// entry is skipped because its cost no longer matches. Entries are filed only
// on a strictly lower cost, so no two entries of one hex have the same cost
// and each hex is taken at most once: with six visits each, 6 x kHexCount
// entries (and the one written but not counted) always suffice.
// The visit has no branch on whether the neighbour improves (which ones do
// is unpredictable, and a wrong guess costs more than the arithmetic): the
// cost and an entry are written either way, the entry counted only when the
// cost dropped. The visit only appends; the entries of a bucket's visits go
// into their buckets once the bucket is done (they all cost more than it),
// in a short loop of their own.
// A search that mends an earlier answer (see MendAnswer) also visits from
// the hexes round the part it searches again, each once before they may be
// taken: twice the entries.
constexpr size_t kBucketEntries = 2 * static_cast<size_t>(kHexDirections) * kHexCount + 1;
// An entry is the hex in bits 0-13 and its cost above.
constexpr int kEntryCostShift = 14;
constexpr uint32_t kEntryHexMask = (1u << kEntryCostShift) - 1;
static_assert(kHexCount == 1 << kEntryCostShift && (kSearchImpassable << 1) <= (1 << (32 - kEntryCostShift)));

// What a visit reads and writes of each hex, in one block so that one
// register reaches both: the search word and the cost. A search whose answer
// is kept fills the kept block itself.
struct SearchArrays {
    std::array<uint32_t, kHexCount> word;  // search word of each hex
    std::array<uint16_t, kHexCount> cost;  // cost of each hex, kSearchNotReached
};

// The rest a search works with, kept between searches.
struct BucketStore {
    std::array<int32_t, kCostSaturated + 1> head;     // last entry filed at each cost; -1 between searches
    // in the order filed; the wide visit stores eight at a time, so eight
    // more than ever filed
    std::array<uint32_t, kBucketEntries + 8> entries;
    std::array<int32_t, kBucketEntries> filedBefore;  // the entry filed before it at the same cost, -1 none
    StepTableStore tables;
    const StepTables* steps = nullptr;  // the present search's
    // The part of an earlier answer searched again and the hexes round it:
    // marks (0 between searches), and the list of the hexes marked.
    std::array<uint8_t, kHexCount> again;
    std::array<HEXINDEX, kHexCount> list;
    SearchArrays own;  // for a search whose answer is not kept
};

// What the bucket search works on, for the parts of it kept out of line.
struct BucketSearch {
    SearchArrays* a;
    BucketStore* store;
    const CostRow* cut;
    int32_t count = 0;  // entries written
    int32_t filed = 0;  // entries filed into their buckets
    int32_t done = 0;   // entries taken or skipped
    int cur = 1;        // the bucket taken next
};

// Whether a hex is left as one of own cost 0: its own step is the
// impassable mark, as the start's is.
inline bool LeavesAtZero(uint32_t word)
{
    return (word & kSearchStepMask) == static_cast<uint32_t>(kSearchImpassable);
}

// The search word p is left with: the strong bit, and leaving cost 0 when p
// has it.
inline uint32_t LeavingSearchWord(uint32_t word, bool ownZero)
{
    return (word & ~kSearchLeaveZero) | kSearchStrong | (ownZero ? kSearchLeaveZero : 0u);
}

// Visits p's neighbours from p at costP. The visit has no branch on whether
// the neighbour improves (which ones do is unpredictable, and a wrong guess
// costs more than the arithmetic): the cost and an entry are written either
// way, the entry counted only when the cost dropped. Careful: saturating
// the sums, for costs near the top.
template <bool Careful>
[[gnu::always_inline]] inline void ExpandScalar(BucketSearch& s, int32_t& count, HEXINDEX p, int costP,
                                                bool ownZero)
{
    SearchArrays* const a = s.a;
    uint32_t* const entries = s.store->entries.data();
    const uint16_t* const steps = s.store->steps->step.data();
    const uint32_t sp = LeavingSearchWord(a->word[p], ownZero);
    auto visit = [&](HEXINDEX n) __attribute__((always_inline))
    {
        const uint32_t w = a->word[n];
        const uint32_t both = sp & w;
        int step = static_cast<int>(w & kSearchStepMask);
        // A shared strong route, or leaving a hex of cost 0.
        if (both > kSearchPlainSteps) {
            const uint32_t row = both >> kSearchRowShift;
            const uint32_t c = (w >> kSearchTableShift) & kSearchTableOff;
            step = c < kSearchTableOff
                       ? steps[row * kSearchTableOff + c]
                       : ImpassableAsMark(SearchStep(*s.cut, row, static_cast<int>(w & kSearchStepMask)));
        }
        int next = costP + step;
        if constexpr (Careful) {
            if (step != kSearchImpassable) next = Saturate(next);
        }
        // All ones when the neighbour improves. Masks rather than
        // conditions: the compiler turns a condition back into a branch.
        const int old = a->cost[n];
        const int lower = next - old;  // both below 0x10000
        const int enter = lower >> 31;
        a->cost[n] = static_cast<uint16_t>(old + (lower & enter));
        entries[count] = static_cast<uint32_t>(n) | (static_cast<uint32_t>(next) << kEntryCostShift);
        count -= enter;
    };
    ForEachNeighbourInline(p, visit);
}

// Files the entries written since the last time into their buckets. Every
// cost filed is below kSearchNotReached, so at most kCostSaturated.
[[gnu::always_inline]] inline void FileEntries(BucketSearch& s)
{
    BucketStore* const store = s.store;
    for (int32_t f = s.filed; f < s.count; ++f) {
        const uint32_t c = store->entries[f] >> kEntryCostShift;
        store->filedBefore[f] = store->head[c];
        store->head[c] = f;
    }
    s.filed = s.count;
}

// The step from p into n as the search takes it: sp is p's word with the
// strong bit and the bit of leaving a hex of cost 0 set as expand sets them.
int SearchStepInto(uint32_t sp, uint32_t s, const StepTables& steps, const CostRow& cut)
{
    const uint32_t both = sp & s;
    if (both <= kSearchPlainSteps) return static_cast<int>(s & kSearchStepMask);
    const uint32_t row = both >> kSearchRowShift;
    const uint32_t c = (s >> kSearchTableShift) & kSearchTableOff;
    return c < kSearchTableOff
               ? steps.step[row * kSearchTableOff + c]
               : ImpassableAsMark(SearchStep(cut, row, static_cast<int>(s & kSearchStepMask)));
}

namespace narrow {
#include "battle/engine/BucketDrain.inc"
}  // namespace narrow
#ifdef WIDE_SEARCH
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
#define BUCKET_DRAIN_WIDE 1
namespace wide {
#include "battle/engine/BucketDrain.inc"
}  // namespace wide
#undef BUCKET_DRAIN_WIDE
#pragma GCC pop_options
#else
namespace wide = narrow;
#endif

thread_local bool t_wideSearch = true;

// Whether the drain visits six neighbours at once: on a processor that has
// the instructions, unless a test turned it off.
bool WideSearch()
{
#ifdef WIDE_SEARCH
    static const bool has = __builtin_cpu_supports("x86-64-v4");
    return has && t_wideSearch;
#else
    return false;
#endif
}

// Every hex not reached, with the strong-route flag of its grid word; like
// the loops below, written so that it vectorizes in every build.
MAP_PASS void ClearReach(const uint32_t* __restrict grid, uint32_t* __restrict reach)
{
    static_assert(kGridStrongRoute << 13 == kReachStrongRoute);
    for (size_t h = 0; h < kHexCount; ++h) reach[h] = kReachNotReached | ((grid[h] & kGridStrongRoute) << 13);
}

// The flags the units set on hexes are the three reach bits of a unit, a
// zone of control and a unit the mover may not end on; a map of them keeps
// them in a byte per hex, a quarter of the reach map, which the marking of
// the units reaches here and there over the whole map for every question.
constexpr int kUnitFlagShift = 26;
static_assert((kReachEnemy | kReachZoneOfControl | kReachBlocked) == 7u << kUnitFlagShift);

inline uint32_t UnitFlagBits(uint8_t packed)
{
    return static_cast<uint32_t>(packed) << kUnitFlagShift;
}

// The search word of a hex from its grid word and the flags the units set
// on it, with masks rather than conditions so that the loops below vectorize
// in every build.
inline uint32_t SearchWord(uint32_t g, uint32_t f)
{
    static_assert(kReachZoneOfControl >> 11 == kSearchNeverTaken);
    static_assert(kGridStrongRoute << 13 == kReachStrongRoute);
    const uint32_t r = f | ((g & kGridStrongRoute) << 13);
    const uint32_t c = g & kGridCostMask;  // below 0x8000
    const uint32_t impassable = ((c - 1u) >> 31) * static_cast<uint32_t>(kSearchImpassable);
    const uint32_t w = c | impassable | (std::min(c, kSearchTableOff) << kSearchTableShift) | (g & kSearchRoutes) |
                       (r & kSearchStrong) | ((r & kReachZoneOfControl) >> 11);
    const uint32_t enemyOnly = 0u - static_cast<uint32_t>((r & (kReachEnemy | kReachBlocked)) == kReachEnemy);
    return (w & ~enemyOnly) | (static_cast<uint32_t>(kSearchImpassable) & enemyOnly) | kSearchLeaveZero;
}

// The search arrays from the grid and the units' flags. Parameters that do
// not alias, so that the loop vectorizes.
MAP_PASS void FillSearchArrays(const uint32_t* __restrict grid, const uint8_t* __restrict flags,
                               uint32_t* __restrict word, uint16_t* __restrict cost)
{
    for (size_t h = 0; h < kHexCount; ++h) {
        word[h] = SearchWord(grid[h], UnitFlagBits(flags[h]));
        cost[h] = kSearchNotReached;
    }
}

// Whether the search words differ from the kept ones (kept without the
// start's mark), without writing them: a question asked before is
// recognised in one pass that only reads. Over the whole map, so that the
// loop vectorizes.
MAP_PASS bool SearchWordsDiffer(const uint32_t* __restrict grid, const uint8_t* __restrict flags,
                                const uint32_t* __restrict kept)
{
    uint32_t diff = 0;
    for (size_t h = 0; h < kHexCount; ++h) diff |= SearchWord(grid[h], UnitFlagBits(flags[h])) ^ kept[h];
    return diff != 0;
}

// What the other side's units set in a search's question: the hexes closed
// by a unit that exerts a zone and the zones of control, as the units are
// marked, each with what its flags say to the search once all units are
// marked (a zone; closed: an enemy there that is not also marked as a place
// not to end). A unit whose zone covers all six hexes round it is one mark
// of its own kind, its zone taken as read. Every other hex's flags only say
// where a unit may not end, which the search does not read; so two questions
// on the same grid with the same list have the same words. The sum is a
// filter that equal lists share whatever the order of the units.
constexpr size_t kMaxUnitMarks = static_cast<size_t>(kCountryCount) * kUnitSlots * (kHexDirections + 1);

class UnitMarks {
public:
    // A hex a zone covers, or one a unit that exerts a zone stands on.
    void Add(HEXINDEX h) { Put(static_cast<uint32_t>(h) << 1); }
    // The hex of a unit whose zone covers all six round it.
    void AddWholeZone(HEXINDEX h) { Put(static_cast<uint32_t>(h) << 1 | 1u); }
    // Once every unit is marked, from the flags they set.
    template <class FlagsAt>
    void Finish(FlagsAt flagsAt)
    {
        for (size_t i = 0; i < m_count; ++i) {
            const uint32_t w = flagsAt(static_cast<HEXINDEX>(m_marks[i] >> 1));
            const uint32_t zone = (w & kReachZoneOfControl) != 0;
            const uint32_t closed = (w & (kReachEnemy | kReachBlocked)) == kReachEnemy;
            const uint32_t mark = m_marks[i] << 2 | closed << 1 | zone;
            m_marks[i] = mark;
            uint64_t x = (mark + 1u) * 0x9E3779B97F4A7C15ull;
            x ^= x >> 29;
            m_sum += x * 0xBF58476D1CE4E5B9ull;
        }
    }
    uint64_t Sum() const { return m_sum; }
    std::span<const uint32_t> Marks() const { return std::span(m_marks).first(m_count); }

private:
    void Put(uint32_t mark)
    {
        // Each unit marks its hex and six neighbours at most.
        if (m_count < m_marks.size()) m_marks[m_count++] = mark;
    }

    uint64_t m_sum = 0;
    size_t m_count = 0;
    std::array<uint32_t, kMaxUnitMarks> m_marks;
};

// The flags the units set on hexes, for the bucket search, which writes the
// reach map whole once it is done: all 0 between searches, the hexes set
// listed so that only they are cleared.
struct UnitFlagMap {
    std::array<uint8_t, kHexCount> flags{};  // the reach bits, packed (see UnitFlagBits)
    std::array<HEXINDEX, kMaxUnitMarks> set;
    size_t count = 0;
    bool overflow = false;

    void Or(HEXINDEX h, uint32_t f)
    {
        if (flags[static_cast<size_t>(h)] == 0) {
            if (count < set.size())
                set[count++] = h;
            else
                overflow = true;
        }
        flags[static_cast<size_t>(h)] |= static_cast<uint8_t>(f >> kUnitFlagShift);
    }
    uint32_t At(HEXINDEX h) const { return UnitFlagBits(flags[static_cast<size_t>(h)]); }
    // The hexes set, or every hex when the list ran over.
    template <class Each>
    void ForEachSet(Each each) const
    {
        if (overflow) {
            for (size_t h = 0; h < kHexCount; ++h)
                if (flags[h] != 0) each(static_cast<HEXINDEX>(h));
        } else {
            for (size_t i = 0; i < count; ++i) each(set[i]);
        }
    }
    void Clear()
    {
        // The count read once: a store of a byte may alias it.
        const size_t n = count;
        if (overflow)
            flags.fill(0);
        else
            for (size_t i = 0; i < n; ++i) flags[static_cast<size_t>(set[i])] = 0;
        count = 0;
        overflow = false;
    }
};

thread_local std::unique_ptr<UnitFlagMap> t_unitFlags;

// Whether a reach map's destinations are marked as the map is written: every
// reached hex that costs more than limit, or carries one of the refusing
// flags, is no destination.
struct DestinationMarks {
    bool on = false;
    int limit = 0;
    uint32_t refusing = 0;
    bool any = false;  // set by the write: some destination is left
};

// The reach word of a hex from its cost and its strong-route flag, and
// whether it is a destination (below top) when kMark.
template <bool kMark>
[[gnu::always_inline]] inline uint32_t ReachWord(uint32_t c, uint32_t strong, uint32_t top, uint32_t& count)
{
    static_assert(kSearchNotReached == 0x8000);
    static_assert(kReachNotReached >> 1 == kReachNoDestination);
    const uint32_t reached = ((c >> 15) & 1u) - 1u;  // all ones below kSearchNotReached
    uint32_t w = strong | (kReachNotReached & ~reached) | (c & reached);
    if constexpr (kMark) {
        const uint32_t taken = reached & kReachNotReached;
        const uint32_t dest = taken & (0u - static_cast<uint32_t>(c < top));
        count += dest >> 31;
        w |= (taken & ~dest) >> 1;
    }
    return w;
}

// The reach words in one pass: not reached (or the cost found) with the
// strong-route flag of the grid word, and the destinations when asked (the
// number of them); the same kind of loop as those above. Written whole
// rather than cleared first and filled in later, since a pass over the map
// costs as much as the search that most questions skip. The few hexes the
// units set flags on are put right after it.
template <bool kMark>
MAP_PASS uint32_t WriteReachWords(const uint32_t* __restrict grid, const uint16_t* __restrict cost,
                                  uint32_t* __restrict reach, uint32_t top)
{
    static_assert(kGridStrongRoute << 13 == kReachStrongRoute);
    uint32_t count = 0;
    for (size_t h = 0; h < kHexCount; ++h)
        reach[h] = ReachWord<kMark>(cost[h], (grid[h] & kGridStrongRoute) << 13, top, count);
    return count;
}

// The same from a grid's strong routes as a byte a hex (1: strong), which
// reads a quarter of what the grid would.
template <bool kMark>
MAP_PASS uint32_t WriteReachWordsFromStrong(const uint8_t* __restrict strong, const uint16_t* __restrict cost,
                                            uint32_t* __restrict reach, uint32_t top)
{
    static_assert(kReachStrongRoute == 1u << 29);
    uint32_t count = 0;
    for (size_t h = 0; h < kHexCount; ++h)
        reach[h] = ReachWord<kMark>(cost[h], static_cast<uint32_t>(strong[h] & 1u) << 29, top, count);
    return count;
}

// The top cost of a destination as MarkDestinations takes it.
uint32_t DestinationTop(int limit)
{
    // Costs are below 0x8000; a negative limit leaves no destination.
    return limit < 0 ? 0u : static_cast<uint32_t>(std::min(limit, 0xFFFF)) + 1u;
}

// What is known of the grid a search runs on when it is a kept one as it
// was copied (see KeptGrid): its number and the unit's own hex set apart in
// it, and its strong routes, a byte a hex (the start's included: the
// search's start has none). A key of 0: nothing is known.
struct KnownGrid {
    uint64_t key = 0;
    const uint8_t* strong = nullptr;
};

// The reach map from the costs found; start: the search's, whose strong-route
// flag the grid has cleared.
// The reach words from the grid, or from its strong routes when they are
// known; the number of destinations when kMark.
template <bool kMark>
uint32_t WriteReachWordsOf(const uint32_t* grid, const KnownGrid& known, HEXINDEX start, const uint16_t* cost,
                           uint32_t* reach, uint32_t top)
{
    if (known.strong == nullptr) return WriteReachWords<kMark>(grid, cost, reach, top);
    const uint32_t count = WriteReachWordsFromStrong<kMark>(known.strong, cost, reach, top);
    reach[start] &= ~kReachStrongRoute;
    return count;
}

void WriteReach(const uint32_t* grid, const KnownGrid& known, HEXINDEX start, const UnitFlagMap& unitFlags,
                const uint16_t* cost, uint32_t* reach, DestinationMarks& dest)
{
    if (!dest.on) {
        WriteReachWordsOf<false>(grid, known, start, cost, reach, 0);
        unitFlags.ForEachSet([&](HEXINDEX h) { reach[h] |= unitFlags.At(h); });
        return;
    }
    uint32_t count = WriteReachWordsOf<true>(grid, known, start, cost, reach, DestinationTop(dest.limit));
    // A destination the flags refuse is none.
    unitFlags.ForEachSet([&](HEXINDEX h) {
        const uint32_t f = unitFlags.At(h);
        uint32_t w = reach[h] | f;
        const bool wasDestination = (w & kReachNotDestination) == 0;
        if (wasDestination && (f & dest.refusing) != 0) {
            w |= kReachNoDestination;
            --count;
        }
        reach[h] = w;
    });
    dest.any = count != 0;
}

// Answers of earlier searches with their whole questions.
//
// A search's answer, the cost of every hex, follows from its question alone:
// the search words, the start, whether the start's own cost is 0, and the
// cost row cut to the movement points (the step table and every step come
// from it). The computer player asks the same question many times in a phase:
// a routine lists its units again after each order, and one unit's order
// seldom changes what another unit's search reads (a unit of the own side
// only marks a hex as no place to end, which the search does not read). So a
// question is kept with its answer and the answer given again only when a
// new question equals it: whatever a search reads that has changed since (a
// unit, an owner, the terrain, the weather, the unit's own state), the
// question differs and the search runs.
//
// The search words follow from the grid and the marks of the units. A grid
// just copied from a kept grid (see KeptGrid) is known by that grid's number
// and the unit's own hex set apart in it, so two questions on such grids are
// the same when those, the start, the cost row and the list of marks are;
// any other question is compared word for word.
//
// What tells questions apart at a glance lies in an array of its own, so
// that looking for an answer reads little beside the answers themselves.
struct AnswerKey {
    uint64_t lastUse = 0;  // 0: the slot holds nothing
    uint64_t markSum = 0;
    uint64_t gridKey = 0;  // 0: the grid was not a kept one
    uint64_t cutSum = 0;   // a digest of the cost row; equal rows have equal digests
    size_t markCount = 0;
    HEXINDEX start = kNoHex;
    bool startOwnZero = false;
};

struct KeptAnswer {
    CostRow cut{};
    std::array<uint32_t, kMaxUnitMarks> marks;  // the first AnswerKey::markCount
    SearchArrays arrays;                        // the words without the start's mark
};

// Enough for a country's 64 units asked two or three kinds of question each
// (about 14 MB): a routine that lists every unit again after an order finds
// most answers of its last round still kept.
constexpr size_t kKeptAnswers = 128;

struct AnswerStore {
    std::array<AnswerKey, kKeptAnswers> keys;
    std::array<KeptAnswer, kKeptAnswers> answers;
    uint64_t uses = 0;
};

thread_local bool t_reuseAnswers = true;
thread_local std::unique_ptr<AnswerStore> t_answers;

uint64_t CostRowSum(const CostRow& row)
{
    uint64_t sum = 0;
    for (const int32_t v : row) sum = (sum ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    return sum;
}

// The search words as FillSearchArrays writes them, without the costs (a
// mend takes the earlier ones), and the hexes whose words differ from the
// earlier ones, in hex order, into out; how many. Over the whole map, 32
// hexes at a time, so that the compare vectorizes.
MAP_PASS size_t FillWordsListingChanges(const uint32_t* __restrict grid, const uint8_t* __restrict flags,
                                        const uint32_t* __restrict earlier, uint32_t* __restrict word,
                                        HEXINDEX* __restrict out)
{
    size_t n = 0;
    for (size_t first = 0; first < kHexCount; first += 32) {
        uint32_t bits = 0;
        for (uint32_t i = 0; i < 32; ++i) {
            const uint32_t w = SearchWord(grid[first + i], UnitFlagBits(flags[first + i]));
            word[first + i] = w;
            bits |= static_cast<uint32_t>(w != earlier[first + i]) << i;
        }
        for (; bits != 0; bits &= bits - 1)
            out[n++] = static_cast<HEXINDEX>(first + static_cast<size_t>(std::countr_zero(bits)));
    }
    return n;
}

// Sets up now's costs for a search that mends an earlier answer from the
// same start with the same cost row, whose question differs in some words
// (an enemy seen or gone, a hex changed); now holds the new words and the
// first count hexes listed in store are those whose words changed (the
// start's mark is no part of the kept words). The search then runs as always
// from what expand filed.
//
// A hex keeps its earlier cost unless its word changed or some cheapest
// route to it ran through a hex whose word changed: those are found by
// walking from the changed hexes along the steps that gave a cheapest cost in
// the earlier answer. Any other hex's earlier cost is still what a route that
// reads no changed word costs, so it is the most it can cost now, and it can
// only drop through the hexes searched again. Those start unreached and are
// filed from every neighbour that keeps its cost (and from the start, left at
// cost 0 as always); a kept hex whose cost drops is filed and taken again as
// in any search. So the mended costs are those of a search from scratch.
template <class Expand>
void MendAnswer(const SearchArrays& before, SearchArrays& now, HEXINDEX start, bool startOwnZero,
                const CostRow& cut, BucketStore& store, size_t count, Expand expand)
{
    for (size_t i = 0; i < count; ++i) store.again[static_cast<size_t>(store.list[i])] = 1;
    // Along the cheapest steps from them.
    count = WideSearch() ? wide::WalkCheapestSteps(before, store, count, start, startOwnZero, cut)
                         : narrow::WalkCheapestSteps(before, store, count, start, startOwnZero, cut);
    now.cost = before.cost;
    for (size_t i = 0; i < count; ++i) now.cost[static_cast<size_t>(store.list[i])] = kSearchNotReached;
    // Filed from the start and from the kept hexes round the part searched
    // again, each once.
    expand(start, 0, startOwnZero);
    const size_t again = count;
    count = WideSearch() ? wide::ListAround(store, count, start) : narrow::ListAround(store, count, start);
    for (size_t i = again; i < count; ++i) {
        const size_t at = static_cast<size_t>(store.list[i]);
        const int costP = now.cost[at];
        if (costP >= kCostSaturated || (now.word[at] & kSearchNeverTaken)) continue;
        expand(store.list[i], costP, LeavesAtZero(now.word[at]));
    }
    for (size_t i = 0; i < count; ++i) store.again[static_cast<size_t>(store.list[i])] = 0;
}

// known: what is known of grid (see KnownGrid). flags: what the
// units set on each hex (the start's none, and the grid's start word without
// its cost and strong flag, as the search reads them); reach is written whole.
void SearchReachBuckets(HEXINDEX start, int startOwnCost, const CostRow& cut, HexWords grid,
                        const UnitFlagMap& unitFlags, HexWords reach, const UnitMarks& marks,
                        const KnownGrid& known, DestinationMarks& dest)
{
    const uint64_t gridKey = known.key;
    const uint8_t* const flags = unitFlags.flags.data();
    // Kept between searches so that a search allocates nothing (about a
    // megabyte, most of it entries that only a search over the whole map
    // touches).
    static thread_local std::unique_ptr<BucketStore> kept;
    if (!kept) {
        kept = std::make_unique<BucketStore>();
        kept->head.fill(-1);
        kept->again.fill(0);
    }
    BucketStore* const store = kept.get();
    const bool startOwnZero = startOwnCost == 0;

    // The same question asked before: its answer. Else the slot its answer
    // is kept in, the one used longest ago.
    size_t keep = kKeptAnswers;
    const uint64_t cutSum = CostRowSum(cut);
    if (t_reuseAnswers) {
        if (!t_answers) t_answers = std::make_unique<AnswerStore>();
        AnswerStore& kept = *t_answers;
        const uint64_t use = ++kept.uses;
        const std::span<const uint32_t> now = marks.Marks();
        for (size_t i = 0; i < kKeptAnswers; ++i) {
            AnswerKey& k = kept.keys[i];
            if (k.lastUse != 0 && k.markSum == marks.Sum() && k.start == start &&
                k.startOwnZero == startOwnZero && k.cutSum == cutSum && kept.answers[i].cut == cut) {
                const KeptAnswer& a = kept.answers[i];
                const bool sameGrid = gridKey != 0 && k.gridKey == gridKey && k.markCount == now.size() &&
                                      std::equal(now.begin(), now.end(), a.marks.begin());
                if (sameGrid || !SearchWordsDiffer(grid.data(), flags, a.arrays.word.data())) {
                    k.lastUse = use;
                    WriteReach(grid.data(), known, start, unitFlags, a.arrays.cost.data(), reach.data(),
                               dest);
                    return;
                }
            }
            if (keep == kKeptAnswers || k.lastUse < kept.keys[keep].lastUse) keep = i;
        }
        kept.keys[keep].lastUse = use;
    }
    SearchArrays& arrays = keep < kKeptAnswers ? t_answers->answers[keep].arrays : store->own;

    // Mending an earlier answer from this start with this cost row: the one
    // whose units marked about as many hexes (a question without the units
    // and one with them differ in every hex the other side marks), the
    // newest of those (most often the unit's own question before the last
    // order).
    size_t before = kKeptAnswers;
    if (t_reuseAnswers) {
        const AnswerStore& kept = *t_answers;
        const auto apart = [&](const AnswerKey& k) {
            const size_t n = marks.Marks().size();
            return k.markCount > n ? k.markCount - n : n - k.markCount;
        };
        for (size_t i = 0; i < kKeptAnswers; ++i) {
            const AnswerKey& k = kept.keys[i];
            if (i == keep || k.lastUse == 0 || k.start != start || k.startOwnZero != startOwnZero ||
                k.cutSum != cutSum || kept.answers[i].cut != cut)
                continue;
            if (before != kKeptAnswers) {
                const AnswerKey& b = kept.keys[before];
                if (apart(k) > apart(b) || (apart(k) == apart(b) && k.lastUse < b.lastUse)) continue;
            }
            before = i;
        }
    }
    size_t changed = 0;
    if (before != kKeptAnswers)
        changed = FillWordsListingChanges(grid.data(), flags, t_answers->answers[before].arrays.word.data(),
                                          arrays.word.data(), store->list.data());
    else
        FillSearchArrays(grid.data(), flags, arrays.word.data(), arrays.cost.data());
    arrays.word[start] |= kSearchNeverTaken;

    store->steps = &store->tables.For(cut);

    // Below this cost no sum of a cost and a step reaches kCostSaturated, so
    // the visit needs no saturation; from it on the careful visit runs.
    int largestStep = 1;
    for (int32_t v : cut) largestStep = std::max(largestStep, static_cast<int>(v));
    const int fastBelow = kCostSaturated - largestStep;

    BucketSearch search{&arrays, store, &cut};
    auto expand = [&](HEXINDEX p, int costP, bool ownZero, auto careful) __attribute__((always_inline))
    {
        ExpandScalar<decltype(careful)::value>(search, search.count, p, costP, ownZero);
    };
    using Fast = std::false_type;
    using Careful = std::true_type;

    if (before != kKeptAnswers) {
        MendAnswer(t_answers->answers[before].arrays, arrays, start, startOwnZero, cut, *store, changed,
                   [&](HEXINDEX p, int costP, bool ownZero) {
                       if (costP >= fastBelow)
                           expand(p, costP, ownZero, Careful{});
                       else if (WideSearch())
                           wide::ExpandFast(search, p, costP, ownZero);
                       else
                           narrow::ExpandFast(search, p, costP, ownZero);
                   });
    } else {
        // The start's own terrain cost is the one it had before the search.
        if (fastBelow > 0)
            expand(start, 0, startOwnZero, Fast{});
        else
            expand(start, 0, startOwnZero, Careful{});
    }
    FileEntries(search);
    // Every entry filed is taken or skipped once; a saturated cost is never
    // taken, so its bucket is only emptied. The buckets below fastBelow with
    // the fast visit (almost all the search), those above it with the
    // careful one.
    if (WideSearch())
        wide::Drain<false>(search, fastBelow);
    else
        narrow::Drain<false>(search, fastBelow);
    narrow::Drain<true>(search, kCostSaturated);
    // Only the careful visit files at the saturated cost.
    store->head[kCostSaturated] = -1;

    WriteReach(grid.data(), known, start, unitFlags, arrays.cost.data(), reach.data(), dest);
    if (keep != kKeptAnswers) {
        AnswerKey& k = t_answers->keys[keep];
        KeptAnswer& kept = t_answers->answers[keep];
        k.markSum = marks.Sum();
        k.gridKey = gridKey;
        k.cutSum = cutSum;
        k.start = start;
        k.startOwnZero = startOwnZero;
        k.markCount = marks.Marks().size();
        std::copy(marks.Marks().begin(), marks.Marks().end(), kept.marks.begin());
        kept.cut = cut;
        // The start's mark is part of the key already.
        arrays.word[static_cast<size_t>(start)] &= ~kSearchNeverTaken;
    }
}

// The grid words in one pass over the cells: the terrain's cost and the
// routes that count, then the route flags and the closed cells, with masks
// rather than conditions: whether a hex is closed, has a route or a strong
// one follows the map, not a pattern a predictor learns. A route is strong
// from a non-zero durability of at least the unit's weight; a unit not on the
// ground gets neither flag.
MAP_PASS void GridFromCells(const MAPCELL* __restrict cells, const uint32_t* __restrict terrainCost,
                            const uint32_t* __restrict routeMask, uint32_t blocked, bool ground, int weight,
                            uint32_t* __restrict grid)
{
    static_assert(kCellTerrainMask == kTerrainCount - 1);
    const int32_t strongFrom = ground ? std::max(weight, 1) : 0x100;  // durabilities are 0..255
    const uint32_t weakOnly = ground ? kGridWeakRoute : 0u;
    for (size_t h = 0; h < kHexCount; ++h) {
        const MAPCELL cell = cells[h];
        const size_t t = static_cast<size_t>(CellTerrain(cell));
        const uint32_t w = terrainCost[t] | (cell & routeMask[t]);
        const uint32_t routed = 0u - static_cast<uint32_t>((w & kGridRouteMask) != 0);
        const uint32_t strong =
            0u - static_cast<uint32_t>(static_cast<int32_t>(CellDurability(cell)) >= strongFrom);
        const uint32_t impassable = 0u - static_cast<uint32_t>((w & kGridCostMask) == 0);
        const uint32_t flags = routed & ((strong & kGridStrongRoute) | (~strong & impassable & weakOnly));
        grid[h] = (w | flags) & (static_cast<uint32_t>((cell & blocked) != 0) - 1u);
    }
}

// Grids built before, with what they were built from.
//
// A grid follows from the cells and the unit's part in it: the cost and the
// route mask of each terrain, the cells closed to its side, whether it moves
// on the ground and its weight. Units of one kind ask for the same grid many
// times while the cells stay as they are (a unit's own hex is set apart after
// the copy). A kept grid is given only when its cells and its part equal the
// new ones word for word, so whatever has changed (an owner, a durability, the
// fog, the rain), the grid is built afresh.
struct GridQuestion {
    std::array<uint32_t, kTerrainCount> terrainCost{};
    std::array<uint32_t, kTerrainCount> routeMask{};
    uint32_t blocked = 0;
    bool ground = false;
    int weight = 0;
    bool operator==(const GridQuestion&) const = default;
};

struct KeptGrid {
    uint64_t lastUse = 0;  // 0: the slot holds nothing
    uint64_t number = 0;   // given when it is built: no two grids share one
    GridQuestion question;
    std::array<MAPCELL, kHexCount> cells;
    std::array<uint32_t, kHexCount> grid;
    std::array<uint8_t, kHexCount> strong;  // 1 where a strong route is
};

// A country's kinds of unit, each with and without the fog's cells of the
// moment (about 2 MB).
constexpr size_t kKeptGrids = 16;

struct GridStore {
    std::array<KeptGrid, kKeptGrids> grids;
    uint64_t uses = 0;
};

thread_local std::unique_ptr<GridStore> t_grids;

// The bits of a cell that a grid reads: the fog, the owner and the marks
// change often and change no grid.
constexpr MAPCELL kGridCellBits =
    kCellTerrainMask | kCellDurabilityMask | kCellRouteMask | kCellClosedSide0 | kCellClosedSide1 | kCellClosedAll;

// Copies a kept grid; whether the cells it was built from differ from the
// present ones in what a grid reads (the copy then counts for nothing). One
// pass over the whole map, so that the loop vectorizes.
MAP_PASS bool CopyGridIfCellsSame(const MAPCELL* __restrict kept, const MAPCELL* __restrict cells,
                                  const uint32_t* __restrict keptGrid, uint32_t* __restrict grid)
{
    MAPCELL diff = 0;
    for (size_t h = 0; h < kHexCount; ++h) {
        diff |= (kept[h] ^ cells[h]) & kGridCellBits;
        grid[h] = keptGrid[h];
    }
    return diff == 0;
}

// The strong routes of a grid, a byte a hex.
MAP_PASS void StrongRoutes(const uint32_t* __restrict grid, uint8_t* __restrict strong)
{
    for (size_t h = 0; h < kHexCount; ++h)
        strong[h] = static_cast<uint8_t>((grid[h] & kGridStrongRoute) >> 16);
}

// The grid into grid; the kept grid it is, none when grids are not kept.
const KeptGrid* BuildGrid(const GridQuestion& q, std::span<const MAPCELL, kHexCount> cells, HexWords grid)
{
    static_assert(kGridStrongRoute == 1u << 16);
    if (!t_reuseAnswers) {
        GridFromCells(cells.data(), q.terrainCost.data(), q.routeMask.data(), q.blocked, q.ground, q.weight,
                      grid.data());
        return nullptr;
    }
    if (!t_grids) t_grids = std::make_unique<GridStore>();
    const uint64_t use = ++t_grids->uses;
    KeptGrid* keep = nullptr;
    for (KeptGrid& k : t_grids->grids) {
        if (k.lastUse != 0 && k.question == q &&
            CopyGridIfCellsSame(k.cells.data(), cells.data(), k.grid.data(), grid.data())) {
            k.lastUse = use;
            return &k;
        }
        if (keep == nullptr || k.lastUse < keep->lastUse) keep = &k;
    }
    GridFromCells(cells.data(), q.terrainCost.data(), q.routeMask.data(), q.blocked, q.ground, q.weight,
                  grid.data());
    // Cells that changed where this grid does not see it (a durability that
    // stays on the same side of the unit's weight) give the same grid: it
    // keeps its number, so that the answers kept for it still count.
    for (KeptGrid& k : t_grids->grids) {
        if (k.lastUse != 0 && k.question == q && std::equal(k.grid.begin(), k.grid.end(), grid.begin())) {
            k.lastUse = use;
            std::copy(cells.begin(), cells.end(), k.cells.begin());
            return &k;
        }
    }
    keep->lastUse = keep->number = use;
    keep->question = q;
    std::copy(cells.begin(), cells.end(), keep->cells.begin());
    std::copy(grid.begin(), grid.end(), keep->grid.begin());
    StrongRoutes(keep->grid.data(), keep->strong.data());
    return keep;
}

// The grid that the last cost grid went into, and what is known of it.
// Only the area search that follows at once reads it: the kept grid it
// points into stays as it is until the next grid is built.
struct BuiltGrid {
    const uint32_t* data = nullptr;
    KnownGrid known;
};
thread_local BuiltGrid t_builtGrid;

// Marks every reached hex that costs more than limit, or carries one of the
// refusing flags, as no destination; whether any destination is left. Masks
// rather than conditions, so that the loop vectorizes in every build.
MAP_PASS bool MarkDestinations(uint32_t* __restrict reach, int limit, uint32_t refusing)
{
    static_assert(kReachNotReached >> 1 == kReachNoDestination);
    const uint32_t top = DestinationTop(limit);
    uint32_t any = 0;
    for (size_t h = 0; h < kHexCount; ++h) {
        const uint32_t w = reach[h];
        const uint32_t reached = (w & kReachNotReached) ^ kReachNotReached;  // kReachNotReached when reached
        const uint32_t dest =
            reached & (0u - static_cast<uint32_t>(((w & kReachCostMask) < top) & ((w & refusing) == 0)));
        any |= dest;
        reach[h] = w | ((reached & ~dest) >> 1);
    }
    return any != 0;
}

}  // namespace

void SetWideSearch(bool on)
{
    t_wideSearch = on;
    ForgetReachAnswers();
}

void SetReachAnswerReuse(bool on)
{
    t_reuseAnswers = on;
    ForgetReachAnswers();
}

bool ReachAnswerReuse()
{
    return t_reuseAnswers;
}

void ForgetReachAnswers()
{
    if (t_answers)
        for (AnswerKey& k : t_answers->keys) k.lastUse = 0;
    if (t_grids)
        for (KeptGrid& g : t_grids->grids) g.lastUse = 0;
}

int GetFuelRange(UNITSTRUCT& unit, const GAMEDATASTRUCT& state)
{
    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    if (!a) return 0;
    const int capacity = std::max<int>(a->wBattery, 0);
    if (unit.nBattery > capacity) unit.nBattery = capacity;
    if (IsOnBatteryOnly(unit, GetWeatherEffect(state))) return unit.nBattery;
    int range = unit.nBattery + unit.nFuel;
    std::array<bool, kAmmoSlots> isTank{};
    DropTankSlotsOf(unit, isTank);
    for (int s = 0; s < kAmmoSlots; ++s) {
        if (isTank[static_cast<size_t>(s)] && unit.nAmmo[s] > 0) range += unit.nAmmo[s];
    }
    return range;
}

int BuildMoveCostGrid(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                      HexWords grid, const MoveAreaOptions& options)
{
    if (GetFuelRange(unit, state) <= 0) return kErrNoFuelRange;
    if (unit.dwFlag & kUnitMoved) return kErrAlreadyMoved;
    if ((unit.dwFlag & kUnitCarried) && !options.bCarriedOk) {
        const UNITSTRUCT* carrier = GetCarrier(UnitArrayOf(state, unit), unit);
        const ARMSSTRUCT* ca = carrier ? ArmsRecord(carrier->nArms) : nullptr;
        // Only a carrier's cargo moves on its own.
        if (!ca || ca->nClass != kClassCarrier) return kErrCarried;
    }
    const int country = UnitCountryIndex(unit);
    const int side = country >= 0 ? state.Country[country].nSide : 2;
    if (side != kSide0 && side != kSide1) return kErrOutsideSides;

    const ARMSSTRUCT& a = *ArmsRecord(unit.nArms);  // GetFuelRange refused unknown types
    const CostRow raw = CostRowOf(unit, IsSnowInForce(state), options.bNoSubmerge);
    CostRow row = raw;
    for (int32_t& v : row) {
        if (v > unit.nMove) v = 0;
    }

    // Route kinds that the rain has closed on terrain that is not all-weather.
    uint32_t muddy = 0;
    if (state.dwStateFlag & kStateWeather) {
        for (int k = 0; k < kRouteKinds; ++k) {
            const TRRNSTRUCT* r = RoadRecord(k);
            if (r && r->nRainLimit != 0 && r->nRainLimit <= state.nRainLevel) muddy |= RouteBit(k);
        }
    }
    GridQuestion q;
    static_assert(kCellTerrainMask == kTerrainCount - 1);
    // Terrains past the cost columns have no cost; their routes help nobody.
    for (int t = 0; t <= kCostTerrainLimit; ++t) {
        q.routeMask[static_cast<size_t>(t)] = kCellRouteMask;
        q.terrainCost[static_cast<size_t>(t)] = static_cast<uint32_t>(TerrainCost(row, t));
    }
    // Without rain no route is closed: the terrains are looked up only in it.
    if (muddy != 0) {
        for (int t = 0; t <= kCostTerrainLimit; ++t) {
            const TRRNSTRUCT* tr = TerrainRecord(t);
            if (tr && !IsMudImmune(*tr)) q.routeMask[static_cast<size_t>(t)] &= ~muddy;
        }
    }
    q.blocked = options.bIgnoreSideMask ? kCellClosedAll : GetSideCellMask(state.Country[country]);
    q.ground = IsGroundDomain(GetUnitDomain(unit));
    q.weight = a.nWeight;
    const KeptGrid* const kept = BuildGrid(q, cells, grid);

    // The unit may always leave the hex it stands on: its cost is that of its
    // stored cell as the table gives it, not cut to its movement points.
    const HEXINDEX own = GetUnitMapHex(state, unit);
    uint64_t ownCost = 0;
    if (IsMapHex(own) && GridCost(grid[own]) == 0) {
        ownCost = static_cast<uint64_t>(TerrainCost(raw, CellTerrain(unit.dwHexCell)));
        grid[own] |= static_cast<uint32_t>(ownCost);
    }
    // The number takes the high half; the hex set apart and its cost (below
    // 0x8000) the low one, 0 when the grid is the kept one as it stands.
    const uint64_t apart = ownCost == 0 ? 0 : static_cast<uint64_t>(own) << 16 | ownCost;
    t_builtGrid.data = grid.data();
    t_builtGrid.known =
        kept == nullptr ? KnownGrid{} : KnownGrid{kept->number << 32 | apart, kept->strong.data()};
    return 0;
}

namespace {

// The area search; known as SearchReachBuckets takes it. The bucket search
// marks the destinations as it writes the reach map when dest asks for them
// (dest.on stays set); the reference search leaves that to the caller
// (dest.on is cleared).
int ExpandMoveAreaOn(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                     HexWords grid, HexWords reach, const MoveAreaOptions& options, const MoveRules& rules,
                     const KnownGrid& known, DestinationMarks& dest)
{
    const HEXINDEX start = options.startHex >= 0 ? options.startHex : GetUnitMapHex(state, unit);
    const bool buckets = options.openList != OpenList::kLinearScan;
    if (!buckets || !IsMapHex(start)) {
        ClearReach(grid.data(), reach.data());
        dest.on = false;
    }
    if (!IsMapHex(start)) return kErrNoNeighbourOpen;
    // The units' flags go into the reach map for the reference search, into
    // a map of their own for the bucket search.
    if (buckets && !t_unitFlags) t_unitFlags = std::make_unique<UnitFlagMap>();
    UnitFlagMap* const unitFlags = buckets ? t_unitFlags.get() : nullptr;
    auto setFlag = [&](HEXINDEX h, uint32_t f) {
        if (unitFlags)
            unitFlags->Or(h, f);
        else
            reach[h] |= f;
    };

    const int moverCountry = UnitCountryIndex(unit);
    const int moverSide = moverCountry >= 0 ? state.Country[moverCountry].nSide : 2;
    const int moverSlot = SideSlot(moverSide);
    UnitMarks marks;
    if (!options.bNoUnits) {
        const bool groundMover = IsGroundDomain(GetUnitDomain(unit));
        for (int c = 0; c < kCountryCount; ++c) {
            const COUNTRYSTRUCT& country = state.Country[c];
            if (!(country.dwFlag & kCountryPresent)) continue;
            const bool friendly = country.nSide == moverSide || country.nSide >= kNeutralSide;
            for (const UNITSTRUCT& u : country.Unit) {
                if (&u == &unit) continue;
                if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitCarried) || !IsMapHex(u.nHex)) continue;
                if (u.dwFlag & HiddenFromSideBit(moverSlot)) continue;
                const HEXINDEX h = u.nHex;
                if (friendly) {
                    const bool boards = c == moverCountry && rules.canBoard && rules.canBoard(unit, u, state);
                    if (!boards) setFlag(h, kReachBlocked);
                    continue;
                }
                bool zone = false;
                if (rules.canCloseFire) {
                    if (!groundMover || !rules.closeFireReadsTargetCell) {
                        // Where the mover would stand changes no answer: the
                        // zone covers every hex round the unit or none.
                        if (rules.canCloseFire(u, unit, state)) {
                            for (HEXINDEX n : GetNeighbourSlotsInline(h)) {
                                if (n == kNoHex) continue;
                                setFlag(n, kReachZoneOfControl);
                                zone = true;
                            }
                            // An air mover's zone holds even with no hex round it.
                            zone = zone || !groundMover;
                        }
                        if (zone) {
                            setFlag(h, kReachEnemy);
                            marks.AddWholeZone(h);
                            continue;
                        }
                    } else {
                        // A ground mover is tested where it would stand.
                        const MAPCELL stored = unit.dwHexCell;
                        for (HEXINDEX n : GetNeighbourSlotsInline(h)) {
                            if (n == kNoHex) continue;
                            unit.dwHexCell = cells[n];
                            if (rules.canCloseFire(u, unit, state)) {
                                setFlag(n, kReachZoneOfControl);
                                marks.Add(n);
                                zone = true;
                            }
                        }
                        unit.dwHexCell = stored;
                    }
                }
                setFlag(h, zone ? kReachEnemy : (kReachEnemy | kReachBlocked));
                // A unit that exerts a zone closes its hex; one that does not
                // may be passed.
                if (zone) marks.Add(h);
            }
        }
    }
    marks.Finish([&](HEXINDEX h) { return unitFlags ? unitFlags->At(h) : reach[h]; });

    // Uniform-cost search. The start counts cost 0 while the search runs and
    // stays "not reached" unless a route leads back into it.
    const CostRow row = CostRowOf(unit, IsSnowInForce(state), options.bNoSubmerge);
    CostRow cut = row;
    for (int32_t& v : cut) {
        if (v > unit.nMove) v = 0;
    }
    const uint32_t startGrid = grid[start];
    const int startOwnCost = GridCost(startGrid);
    if (!buckets) {
        grid[start] = startGrid & ~kGridCostMask;
        reach[start] = kReachNotReached;
        SearchReach<LinearOpenList>(start, startOwnCost, cut, grid, reach);
    } else {
        // The start is "not reached" without a flag of its own while the
        // search runs, and ends so unless a route leads back into it.
        grid[start] = startGrid & ~(kGridCostMask | kGridStrongRoute);
        unitFlags->flags[static_cast<size_t>(start)] = 0;
        SearchReachBuckets(start, startOwnCost, cut, grid, *unitFlags, reach, marks, known, dest);
        unitFlags->Clear();
    }
    grid[start] = startGrid;
    return 0;
}

}  // namespace

namespace {

// The area with its destinations below limit and without the refusing flags;
// whether any is left.
int ComputeAreaWithDestinations(UNITSTRUCT& unit, const GAMEDATASTRUCT& state,
                                std::span<const MAPCELL, kHexCount> cells, HexWords grid, HexWords reach,
                                const MoveAreaOptions& options, const MoveRules& rules, bool withMove,
                                uint32_t refusing, bool& any)
{
    DestinationMarks dest;
    dest.on = true;
    dest.refusing = refusing;
    const int code = BuildMoveCostGrid(unit, state, cells, grid, options);
    if (code != 0) return code;
    // The grid has read the fuel range, which settles the battery: the limit
    // is the one the area would give afterwards.
    dest.limit = withMove ? std::min(unit.nMove, GetFuelRange(unit, state)) : GetFuelRange(unit, state);
    // Nothing has written to the grid since it was built.
    const KnownGrid known = grid.data() == t_builtGrid.data ? t_builtGrid.known : KnownGrid{};
    const int area = ExpandMoveAreaOn(unit, state, cells, grid, reach, options, rules, known, dest);
    if (area != 0) return area;
    any = dest.on ? dest.any : MarkDestinations(reach.data(), dest.limit, refusing);
    return 0;
}

}  // namespace

int ExpandMoveArea(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                   HexWords grid, HexWords reach, const MoveAreaOptions& options, const MoveRules& rules)
{
    // A grid given from outside may have been changed since it was built:
    // its words are compared.
    DestinationMarks none;
    return ExpandMoveAreaOn(unit, state, cells, grid, reach, options, rules, KnownGrid{}, none);
}

int ComputeMoveArea(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                    HexWords grid, HexWords reach, const MoveAreaOptions& options, const MoveRules& rules)
{
    const int code = BuildMoveCostGrid(unit, state, cells, grid, options);
    if (code != 0) return code;
    // Nothing has written to the grid since it was built.
    const KnownGrid known = grid.data() == t_builtGrid.data ? t_builtGrid.known : KnownGrid{};
    DestinationMarks none;
    return ExpandMoveAreaOn(unit, state, cells, grid, reach, options, rules, known, none);
}

int CheckUnitMove(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                  HexWords grid, HexWords reach, const MoveRules& rules, const MoveAreaOptions& options)
{
    bool any = false;
    const int code = ComputeAreaWithDestinations(unit, state, cells, grid, reach, options, rules, true,
                                                 kReachEnemy | kReachBlocked, any);
    if (code != 0) return code;
    if (any) return 0;
    const HEXINDEX own = options.startHex >= 0 ? options.startHex : GetUnitMapHex(state, unit);
    if (IsMapHex(own)) {
        for (HEXINDEX n : GetNeighbourSlots(own)) {
            if (n != kNoHex && Reached(reach[n])) return kErrNoDestination;
        }
    }
    return kErrNoNeighbourOpen;
}

int CheckMarchArea(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                   HexWords grid, HexWords reach, const MoveRules& rules)
{
    MoveAreaOptions options;
    options.bNoUnits = true;
    bool any = false;
    const int code = ComputeAreaWithDestinations(unit, state, cells, grid, reach, options, rules, false, 0u, any);
    if (code != 0) return code;
    return any ? 0 : kErrNoDestination;
}

int TurnsToReach(HEXINDEX hex, UNITSTRUCT& unit, const GAMEDATASTRUCT& state,
                 std::span<const MAPCELL, kHexCount> cells, HexWords grid, HexWords reach, bool bWithDistance,
                 const MoveRules& rules)
{
    const HEXINDEX own = GetUnitMapHex(state, unit);
    if (hex == own) return 0;
    const int code = CheckUnitMove(unit, state, cells, grid, reach, rules);
    if (code != 0 && code != kErrNoDestination) return -1;
    if (!IsMapHex(hex) || !Reached(reach[hex])) return -1;
    // The reach map may be left from a probe unit; without movement points
    // nothing is reachable in any number of turns.
    if (unit.nMove <= 0) return -1;
    const int cost = ReachCost(reach[hex]);
    int turns = (cost + unit.nMove - 1) / unit.nMove;
    if (bWithDistance) turns = (turns << 16) | (IsMapHex(own) ? GetHexDistance(own, hex) : 0);
    return turns;
}

int BuildRouteToHex(const UNITSTRUCT& unit, HEXINDEX fromHex, HEXINDEX toHex, std::span<const uint32_t> grid,
                    std::span<const uint32_t> reach, std::span<HEXINDEX> outRoute, std::span<const uint32_t> flags,
                    uint32_t mask)
{
    auto fail = [&]() {
        if (!outRoute.empty()) outRoute[0] = kNoHex;
        return kRouteFailed;
    };
    if (outRoute.empty() || grid.size() < kHexCount || reach.size() < kHexCount) return fail();
    if (!IsMapHex(fromHex) || !IsMapHex(toHex)) return fail();
    if (fromHex == toHex) {
        outRoute[0] = kNoHex;
        return 0;
    }

    // Back-tracking reads route costs from the snow row in every season.
    const auto& snowTable = Lib().TerrainCostTableSnow;
    const int type = MoveTypeOf(unit, false);
    CostRow snowRow{};
    if (type >= 0 && static_cast<size_t>(type) < snowTable.size()) snowRow = snowTable[static_cast<size_t>(type)];
    for (int32_t& v : snowRow) v = v < 0 ? 0 : std::min(v, kCostSaturated);

    auto flagOf = [&](HEXINDEX h) -> uint32_t {
        return static_cast<size_t>(h) < flags.size() ? flags[static_cast<size_t>(h)] & mask : 0u;
    };

    static thread_local std::vector<HEXINDEX> stack;
    stack.clear();
    const HexPos target = HexPos::FromIndex(fromHex);
    const HexPos startPos = HexPos::FromIndex(toHex);
    HEXINDEX cur = toHex;
    int prevCost = kCostSaturated;
    int prevStep = kCostSaturated;
    stack.push_back(cur);

    for (int steps = 0;; ++steps) {
        if (steps >= kMaxRouteSteps) return fail();
        const HexPos here = HexPos::FromIndex(cur);
        std::array<int, kHexDirections> pref{};
        if (target.row < here.row) {
            pref[kDirNorthWest] = pref[kDirNorthEast] = 2;
            pref[kDirWest] = pref[kDirEast] = 1;
        } else if (target.row > here.row) {
            pref[kDirSouthEast] = pref[kDirSouthWest] = 2;
            pref[kDirWest] = pref[kDirEast] = 1;
        }
        if (target.column > here.column || (target.column == here.column && here.column < startPos.column)) {
            ++pref[kDirEast];
            ++pref[kDirSouthEast];
            ++pref[kDirNorthEast];
        } else if (target.column < here.column || (target.column == here.column && here.column > startPos.column)) {
            ++pref[kDirSouthWest];
            ++pref[kDirWest];
            ++pref[kDirNorthWest];
        }

        const uint32_t gc = grid[static_cast<size_t>(cur)];
        const int curCost = ReachCost(reach[static_cast<size_t>(cur)]);
        const int curTerrain = GridCost(gc);
        HEXINDEX best = kNoHex;
        int bestCost = prevCost;
        uint32_t bestFlag = mask;
        int bestStep = prevStep;
        int bestPref = -1;
        bool complete = false;
        const HexNeighbours slots = GetNeighbourSlots(cur);
        for (int d = 0; d < kHexDirections && !complete; ++d) {
            const HEXINDEX n = slots[static_cast<size_t>(d)];
            if (n == kNoHex) continue;
            const uint32_t gn = grid[static_cast<size_t>(n)];
            const uint32_t shared = gc & gn & kGridRouteMask;
            if (n == fromHex) {
                if ((curTerrain != 0 && curCost <= curTerrain) || shared != 0) complete = true;
                continue;
            }
            const uint32_t rn = reach[static_cast<size_t>(n)];
            if (rn & (kReachNotReached | kReachZoneOfControl)) continue;
            const int costN = ReachCost(rn);
            const int terrainN = GridCost(gn);
            int step = terrainN;
            const int diff = curCost > costN ? curCost - costN : costN - curCost;
            if (terrainN == 0 || curTerrain == 0 || diff < curTerrain) {
                if (shared == 0) continue;
                step = RouteStepCost(snowRow, shared, terrainN);
            }
            const uint32_t flag = flagOf(n);
            bool better;
            if (costN != bestCost)
                better = costN < bestCost;
            else if (flag != bestFlag)
                better = flag < bestFlag;
            else if (step != bestStep)
                better = step < bestStep;
            else
                better = pref[static_cast<size_t>(d)] > bestPref;
            if (better) {
                best = n;
                bestCost = costN;
                bestFlag = flag;
                bestStep = step;
                bestPref = pref[static_cast<size_t>(d)];
            }
        }
        if (complete) break;
        if (best == kNoHex) return fail();
        stack.push_back(best);
        cur = best;
        prevCost = bestCost;
        prevStep = bestStep;
    }

    // Written out from the hex next to fromHex to toHex.
    const size_t n = stack.size();
    if (n + 1 > outRoute.size()) return fail();
    for (size_t i = 0; i < n; ++i) outRoute[i] = stack[n - 1 - i];
    outRoute[n] = kNoHex;
    return static_cast<int>(n);
}

namespace {

MAP_PASS uint32_t DestinationBitsOf(const uint32_t* __restrict reach)
{
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 32; ++i)
        bits |= static_cast<uint32_t>((reach[i] & kReachNotDestination) == 0) << i;
    return bits;
}

}  // namespace

uint32_t DestinationBits(std::span<const uint32_t, kHexCount> reach, size_t first)
{
    return DestinationBitsOf(reach.data() + first);
}

HEXINDEX GetRouteEndHex(const UNITSTRUCT& unit, std::span<const HEXINDEX> route)
{
    HEXINDEX end = unit.nHex;
    for (HEXINDEX h : route) {
        if (h == kNoHex) break;
        end = h;
    }
    return end;
}

int WalkRoute(UNITSTRUCT& unit, std::span<HEXINDEX> route, const GAMEDATASTRUCT& state,
              std::span<const MAPCELL, kHexCount> cells, HexUnits unitMap, const MoveRules& rules)
{
    size_t length = 0;
    while (length < route.size() && route[length] != kNoHex) ++length;
    if (length == 0) return kWalkComplete;

    const int side = UnitSideSlot(state, unit);
    const int country = UnitCountryIndex(unit);
    auto occupant = [&](HEXINDEX h) -> const UNITSTRUCT* {
        const UNITSTRUCT* u = IsMapHex(h) ? UnitAt(state, unitMap[h]) : nullptr;
        return u == &unit ? nullptr : u;
    };
    auto cutAfter = [&](size_t i) {
        if (i + 1 < route.size()) route[i + 1] = kNoHex;
        length = i + 1;
    };

    bool ambushed = false;
    const MAPCELL stored = unit.dwHexCell;
    for (size_t i = 0; i < length && !ambushed; ++i) {
        const HEXINDEX p = route[i];
        if (!IsMapHex(p)) {
            // A damaged route ends at its last hex on the map.
            if (i == 0) {
                route[0] = kNoHex;
                unit.dwHexCell = stored;
                return kWalkNoFreeHex;
            }
            cutAfter(i - 1);
            break;
        }
        unit.dwHexCell = cells[p];
        for (HEXINDEX n : GetNeighbourSlots(p)) {
            if (n == kNoHex) continue;
            const UNITSTRUCT* other = occupant(n);
            if (!other || !(other->dwFlag & HiddenFromSideBit(side))) continue;
            if (rules.canCloseFire && rules.canCloseFire(*other, unit, state)) {
                cutAfter(i);
                ambushed = true;
                break;
            }
        }
    }
    unit.dwHexCell = stored;

    // The walk stops next to a hidden enemy only on a free hex; on a hex of
    // its own country's unit it simply ends there.
    const UNITSTRUCT* atEnd = occupant(route[length - 1]);
    if (!atEnd) return ambushed ? kWalkAmbushed : kWalkComplete;
    if (UnitCountryIndex(*atEnd) == country) return kWalkComplete;
    for (size_t i = length - 1; i-- > 0;) {
        if (!occupant(route[i])) {
            cutAfter(i);
            return kWalkShortened;
        }
    }
    route[0] = kNoHex;
    return kWalkNoFreeHex;
}

void ConsumeMoveFuel(UNITSTRUCT& unit, int cost, bool bFromBattery)
{
    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    const int capacity = a ? std::max<int>(a->wBattery, 0) : 0;
    unit.nMoved += cost;
    if (!(unit.dwFlag & kUnitInWater) && unit.nBattery < capacity) {
        // nMoved mod 2 carries the odd half point of earlier moves.
        unit.nBattery = std::min(capacity, unit.nBattery + (unit.nMoved % 2 + cost) / 2);
    }
    if (bFromBattery) {
        unit.nBattery = std::max(0, unit.nBattery - cost);
        return;
    }
    int rest = cost;
    std::array<bool, kAmmoSlots> isTank{};
    DropTankSlotsOf(unit, isTank);
    for (int s = 0; s < kAmmoSlots && rest > 0; ++s) {
        if (!isTank[static_cast<size_t>(s)] || unit.nAmmo[s] <= 0) continue;
        const int take = std::min(unit.nAmmo[s], rest);
        unit.nAmmo[s] -= take;
        rest -= take;
    }
    unit.nFuel -= rest;
    if (unit.nFuel < 0) {
        const int shortfall = -unit.nFuel;
        unit.nFuel = 0;
        if (unit.nBattery >= 1) unit.nBattery = std::max(0, unit.nBattery - shortfall);
    }
}

bool MoveUnitToHex(UNITSTRUCT& unit, GAMEDATASTRUCT& /*state*/, HEXINDEX hex, int cost, bool bFromBattery)
{
    if (unit.dwFlag & kUnitMoved) return false;
    unit.nHex = hex;
    ConsumeMoveFuel(unit, cost, bFromBattery);
    unit.dwFlag |= kUnitMoved;
    // The cargo goes along without a write: a carried unit stands off the
    // map (hex -1) and takes its place from its outermost carrier.
    return true;
}

int GetMinimumFuelUse(const UNITSTRUCT& unit, const GAMEDATASTRUCT& state, const MoveRules& rules)
{
    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    if (!a) return 0;
    if (RefuelsAtBases(*a)) {
        const int code = rules.hexSupply ? rules.hexSupply(unit, state) : -1;
        if (code != 0 && code != 55) return (unit.nMove + 1) / 2;
    }
    if (IsSubmergedSubmarine(unit)) return (unit.nMove + 1) / 2;
    const int shortfall = a->wBattery - unit.nBattery;
    if (shortfall <= 0) return 0;
    int k = std::min(shortfall, 2);
    while (k > 0 && 2 * k > unit.nFuel) --k;
    return 2 * k;
}

int ListUnitWithCargo(UNITSTRUCT& unit, GAMEDATASTRUCT& state, std::span<UNITSTRUCT*> out)
{
    return ListUnitAndCargo(UnitArrayOf(state, unit), unit, out);
}

}  // namespace zrv

#undef MAP_PASS
