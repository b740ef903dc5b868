/*
 * Builds the sorted unit lists the computer turn walks, and runs the walk that sends units to
 * their destinations. Every list is gathered from the current country's unit slots as (key, unit
 * reference) pairs, stably sorted by key and written to the caller's span ended by kNoUnit, so
 * units with equal keys keep slot order. BuildActionListFor adds base searches whose answers are
 * shared through the turn state's baseAnswers, begun at most once per list. CpuActUnits builds
 * such a list with a filter that leaves out the units its walk would pass over, then orders each
 * unit in turn to attack, make room, occupy or move, re-reading it after each order and joining up
 * the units that acted at the end.
 */
#include "battle/cpu/CpuUnitOrders.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMerge.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OccupyTargets.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// Action lists hold up to one entry per unit slot, candidate lists up to 64; candidates beyond 64
// are dropped before sorting, whatever their key.
constexpr int kListSlots = kUnitSlots;
constexpr int kCandidateSlots = 64;
// The withdrawal rating's bit for an engineer.
constexpr int32_t kWithdrawBuilder = 0x20000000;

bool NeedsSupply(const UNITSTRUCT& u)
{
    return (u.dwSupplyFlag & kSupplyNeeds) != 0;
}

// 0 when the capital or the hex is off the map, which puts such units first in ascending lists.
int DistanceToCapital(const COUNTRYSTRUCT& c, HEXINDEX hex)
{
    return IsMapHex(c.nCapital) && IsMapHex(hex) ? GetHexDistance(c.nCapital, hex) : 0;
}

using Enemies = std::array<int32_t, kCountryCount + 1>;

// Unused entries stay -1; callers compare only non-negative owners against the array, so the
// padding never matches.
Enemies EnemiesOf(const CZRKGameDoc& doc, int country)
{
    Enemies e;
    e.fill(-1);
    ListEnemyCountries(doc.m_GameData, country, e);
    return e;
}

// Claim bit 30 for a unit strong enough to hold what it takes.
void ClaimIfStrong(CZRKGameDoc& doc, const UNITSTRUCT& u, HEXINDEX hex)
{
    // Only strength 7 or more claims; a weaker unit occupies without marking the hex.
    if (IsMapHex(hex) && u.nStrength >= 7) doc.m_dwHexCpu[hex] |= kClaimTaken;
}

// Sorts the first n keyed units by key (stable, so equal keys keep the
// country's order) and writes them to out, ended by kNoUnit; returns how
// many were written.
size_t WriteSortedList(std::span<std::pair<int32_t, UnitRef>> keyed, size_t n, bool ascending,
                       std::span<UnitRef> out)
{
    // At most out.size() - 1 references fit before the terminator, so the tail of the sorted units
    // is cut off (the highest keys when ascending); an empty out gets nothing.
    StableSortShort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(n),
                    [ascending](const auto& a, const auto& b) {
                        return ascending ? a.first < b.first : a.first > b.first;
                    });
    size_t written = 0;
    for (size_t i = 0; i < n && written + 1 < out.size(); ++i) out[written++] = keyed[i].second;
    if (!out.empty()) out[written] = kNoUnit;
    return written;
}

}  // namespace

// Returns how many references were written, not how many units qualified.
int BuildCandidateList(CZRKGameDoc& doc, UnitListKind kind, bool ascending, bool allowCarried,
                       bool includeMarked, std::span<UnitRef> out)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (!out.empty()) out[0] = kNoUnit;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const bool carriersLaunch = IsFlyingWeather(game);
    // Only the scout list needs the farthest unit's distance, so the other kinds skip that walk.
    const int farthest = kind == kCandidateScouts ? GetFarthestUnitDistanceFromCapital(*c) : 0;
    std::array<std::pair<int32_t, UnitRef>, kCandidateSlots> keyed;
    size_t n = 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitActed)) continue;
        if (!includeMarked && (u.dwSupplyFlag & (kCpuUnitStay | kCpuUnitPassedOver))) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        if (a == nullptr) continue;
        // A carried unit enters only with allowCarried, in flying weather, and when its outermost
        // carrier is a carrier-class unit that has not yet acted.
        if (u.dwFlag & kUnitCarried) {
            if (!allowCarried || !carriersLaunch) continue;
            const UNITSTRUCT* carrier = GetOutermostCarrier(game, u);
            const ARMSSTRUCT* ca = carrier ? UnitArms(*carrier) : nullptr;
            if (ca == nullptr || ca->nClass != kClassCarrier || (carrier->dwFlag & kUnitActed)) continue;
        }
        const HEXINDEX at = GetUnitMapHex(game, u);
        const int toCapital = DistanceToCapital(*c, at);
        const bool needs = NeedsSupply(u);
        int32_t key = 0;
        switch (kind) {
        case kCandidateKeyKind:
            if (!CanOccupy(*a)) continue;
            // Strength ranks above experience: strength 8 with 30 experience keys 0x8001E.
            key = (u.nStrength << 16) + u.nExp;
            break;
        case kCandidateByCapital:
            // Units off supply take bit 30 and sort after every supplied unit: a supplied unit 3
            // hexes out keys 3, an unsupplied one 0x40000003. A unit needing supply adds its
            // strength shortfall below 63 and its fuel in higher bits.
            key = toCapital + ((u.dwFlag & kUnitSupplied) ? 0 : 0x40000000);
            if (needs) key += (std::max(63 - u.nStrength, 0) << 24) + (u.nFuel << 8);
            break;
        case kCandidateStock: {
            const uint32_t stock = GetSupplyStock(u);
            if (stock == 0 || needs) continue;
            key = static_cast<int32_t>(stock & 0xFFFF);
            break;
        }
        case kCandidateRefit:
            // Units already full of fuel, or carried, take bit 30 and come after those that can
            // refit; needing supply adds strength (capped at 63) and the fuel missing below 255.
            key = toCapital + ((u.nFuel >= a->nFuelMax || (u.dwFlag & kUnitCarried)) ? 0x40000000 : 0);
            if (needs) key += (std::min(u.nStrength, 63) << 24) + (std::max(255 - u.nFuel, 0) << 8);
            break;
        case kCandidateBombers: {
            const int32_t value = GetFlag20WeaponDistanceToCapital(game, u);
            // A negative distance answer leaves the unit out of the bomber list.
            if (value < 0) continue;
            key = value & 0x00FFFFFF;
            break;
        }
        case kCandidateCarriers: {
            if (u.dwSupplyFlag & kCpuUnitSearchMark) continue;
            const int32_t load = GetCarriedLoadSummary(game, u);
            if (load < 0) continue;
            key = load & ~0x40000000;
            break;
        }
        case kCandidateScouts: {
            if (u.dwSupplyFlag & (kCpuUnitStay | kSupplyNeeds)) continue;
            // A scout needs 4 or more moves, sight 3 or more and no enemy within its sight, and
            // must get past the farthest unit: with the farthest 10 away, move 4 from 5 hexes out
            // reaches 9 and is left out.
            if (u.nMove < 4 || a->nSight < 3 || GetNearestEnemyDistance(game, u) <= a->nSight) continue;
            if (u.nMove + toCapital < farthest) continue;
            // Ground units first; the others take bit 30.
            key = toCapital + (IsGroundDomainUnit(u) ? 0 : 0x40000000);
            break;
        }
        case kCandidateUnmoved:
            if (!TestUnmovedClassFlag4(u)) continue;
            // Naval units come first; the others are pushed back by 0x10000.
            key = toCapital + (IsNavalDomainUnit(u) ? 0 : 0x10000);
            break;
        default:
            // Strength ranks above price, price above experience.
            key = (u.nStrength << 24) + (a->nPrice << 8) + u.nExp;
            break;
        }
        if (n < keyed.size()) keyed[n++] = {key, u.refSelf};
    }
    return static_cast<int>(WriteSortedList(keyed, n, ascending, out));
}

namespace {

int ListUnitsNeeding(CZRKGameDoc& doc, uint32_t need, uint32_t without, std::span<UnitRef> out)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (!out.empty()) out[0] = kNoUnit;
    if (c == nullptr) return 0;
    std::array<std::pair<int32_t, UnitRef>, kListSlots> keyed;
    size_t n = 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || !(u.dwSupplyFlag & need) || (u.dwSupplyFlag & without)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        if (a == nullptr) continue;
        const int32_t dry = a->nFuelMax > 0 ? std::max(255 - u.nFuel, 0) : 0;
        const int32_t worth = std::clamp(a->nPrice * u.nStrength / 100, 0, 127);
        // The fields do not overlap: missing fuel (0 for units that use none) in bits 23 up, worth
        // capped at 127 in bits 16-22, strength in bits 8-14, experience below. Sorted descending,
        // the driest unit comes first. Example: fuel 200 gives 55; price 300 at strength 50 gives
        // worth 150, capped to 127.
        const int32_t key = (std::min(dry, 255) << 23) + (worth << 16) + (std::clamp(u.nStrength, 0, 127) << 8) +
                            std::clamp(u.nExp, 0, 255);
        keyed[n++] = {key, u.refSelf};
    }
    return static_cast<int>(WriteSortedList(keyed, n, false, out));
}

}  // namespace

int ListUnitsNeedingStrength(CZRKGameDoc& doc, bool strengthOnly, std::span<UnitRef> out)
{
    // With strengthOnly every unit with the strength need qualifies; otherwise units also carrying
    // supply-flag bit 14 are left out.
    return ListUnitsNeeding(doc, kSupplyNeedsStrength, strengthOnly ? 0u : 0x00004000u, out);
}

int ListUnitsNeedingFuel(CZRKGameDoc& doc, std::span<UnitRef> out)
{
    return ListUnitsNeeding(doc, kSupplyNeedsStock, 0u, out);
}

namespace {

// Units that CpuActUnits's walk passes over wherever they stand in its list:
// not defending a threatened city of their own, and either left where they
// are (kept, or short of supply off an enemy hex) while only reachable
// destinations are taken, or holding the capital. The walk gives them no
// order and changes nothing on its way past them, and the list is sorted
// stably, so leaving them out of it spares their base searches and changes
// no order given.
struct PassedOver {
    const Enemies& enemies;
    bool reachableOnly;

    // The tests run in the same order as those of CpuActUnits's walk, so a unit it drops is one
    // the walk would have skipped there.
    bool operator()(const CZRKGameDoc& doc, const UNITSTRUCT& u) const
    {
        const GAMEDATASTRUCT& game = doc.m_GameData;
        if (IsOwnCityThreatened(u, game, doc.m_dwHexCell, doc.m_dwHexUnit, enemies)) return false;
        const int owner = IsMapHex(u.nHex) ? CellOwner(doc.m_dwHexCell[u.nHex]) : -1;
        const bool enemyHex = owner >= 0 && std::find(enemies.begin(), enemies.end(), owner) != enemies.end();
        if ((u.dwSupplyFlag & kCpuUnitStay) || (NeedsSupply(u) && !enemyHex)) return reachableOnly;
        return IsUnitHoldingCapital(u, game) != 0;
    }
};

// Returns how many units were kept, which can exceed what fits in out, unlike BuildCandidateList.
int BuildActionListFor(CZRKGameDoc& doc, CpuTurnState& state, UnitListKind kind, bool ascending,
                       std::span<UnitRef> out, const PassedOver* passedOver)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (!out.empty()) out[0] = kNoUnit;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const BaseSearchMaps maps{doc.m_dwHexCell, HexWords(state.approachGrid.data(), kHexCount),
                              HexWords(state.approach.data(), kHexCount), doc.m_MoveRules};
    std::array<std::pair<int32_t, UnitRef>, kListSlots> keyed;
    size_t n = 0;
    // The base answers are begun at most once per call and only when some unit reaches a rating or
    // base search, so a list with no such unit skips that set-up.
    bool searched = false;
    // Units marked to make way for the transports by the capital were rated
    // without the reach test, and builders are not sent back then.
    const bool noReach = (c->nLevel & kLevelWithdrawNoReach) != 0;
    // Only the make-way list asks whether the objective lies on a city.
    const bool onCity = kind == kActionMakeWay && CpuObjectiveOnCity(doc, *c);
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || (u.dwSupplyFlag & kCpuUnitStay)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        if (a == nullptr) continue;
        int32_t key = 0;
        if (kind == kActionMakeWay) {
            if (!(u.dwSupplyFlag & kCpuUnitMakesWay)) continue;
            const bool home = IsMapHex(u.nHex) && (doc.m_dwHexCpu[u.nHex] & kClaimHomeArea) != 0;
            if (!searched) {
                state.baseAnswers.Begin(game, doc.m_dwHexCell, c->nSide);
                searched = true;
            }
            // The reach test is made only when allowed and the unit is in the home area or the
            // objective is on a city; a negative rating leaves the unit out, as does the builder
            // bit when the reach test is switched off.
            key = RateUnitForWithdrawal(game, u, maps, !noReach && (onCity || home), &state.baseAnswers);
            if (key < 0 || (noReach && (key & kWithdrawBuilder))) continue;
        } else if (kind == kActionByBase || kind == kActionKeyKindNearBase) {
            if (kind == kActionKeyKindNearBase && !CanOccupy(*a)) continue;
            if (passedOver != nullptr && (*passedOver)(doc, u)) continue;
            if (!searched) {
                state.baseAnswers.Begin(game, doc.m_dwHexCell, c->nSide);
                searched = true;
            }
            const int32_t base = FindReachableBaseHex(u, game, maps, true, state.baseAnswers);
            // 0 means no base; a negative answer still keeps the unit, keyed by distance to the
            // capital plus 0x10000000 so it sorts after units with a base.
            if (base == 0) continue;
            if (kind == kActionKeyKindNearBase) {
                const TRRNSTRUCT* t = IsMapHex(u.nHex) ? TerrainRecord(CellTerrain(doc.m_dwHexCell[u.nHex])) : nullptr;
                const bool marked = t != nullptr && IsNavalDeploymentHex(*t);
                // A key-kind unit needs a base answer whose high half is 1, unless it stands on a
                // naval deployment hex.
                if (!marked && (base < 0 || (base >> 16) != 1)) continue;
            }
            key = base >= 0 ? base : DistanceToCapital(*c, u.nHex) + 0x10000000;
            // Stronger units get smaller keys: strength 200 adds 50 << 8, strength 100 adds 150 <<
            // 8.
            key += (250 - u.nStrength) << 8;
        } else {
            // Other list kinds gather nothing.
            continue;
        }
        if (n < keyed.size()) keyed[n++] = {key, u.refSelf};
    }
    WriteSortedList(keyed, n, ascending, out);
    return static_cast<int>(n);
}

}  // namespace

int BuildActionList(CZRKGameDoc& doc, CpuTurnState& state, UnitListKind kind, bool ascending,
                    std::span<UnitRef> out)
{
    return BuildActionListFor(doc, state, kind, ascending, out, nullptr);
}

// Returns the executor's raw answer, or 0 with no order when nothing would move; the argument
// packs the partner's slot in the high half and the amount in the low half.
int CpuMergeInto(CZRKGameDoc& doc, UNITSTRUCT& unit, UNITSTRUCT& partner)
{
    const int amount = GetMergeTransferAmount(unit, partner);
    if (amount == 0) return 0;
    return doc.ExecuteCpuAction(kCpuActMerge, unit, (RefSlot(partner.refSelf) << 16) | amount);
}

int CpuActUnits(CZRKGameDoc& doc, CpuTurnState& state, UnitListKind kind, bool reachableOnly, bool allowSwaps)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UnitRef, kListSlots + 1> list;
    const Enemies enemies = EnemiesOf(doc, c->nIndex);
    const PassedOver passedOver{enemies, reachableOnly};
    // Sorted ascending, so the lowest keys act first; an empty list ends the call with 0.
    if (BuildActionListFor(doc, state, kind, true, list, &passedOver) == 0) return 0;
    std::vector<HEXINDEX>& bases = state.baseHexes;
    // Room for every hex plus one, then cut to the count reported, capped at the hex count; with
    // no base hex no unit is ordered.
    bases.resize(kHexCount + 1);
    const int baseCount = ListBaseHexes(c->nIndex, game, doc.m_dwHexCell, doc.m_dwHexUnit, bases);
    if (baseCount == 0) return 0;
    bases.resize(static_cast<size_t>(std::min(baseCount, kHexCount)));

    const HexWords reach(doc.m_dwHexMove);
    const DestinationContext ctx{game,
                                 doc.m_dwHexCell,
                                 HexWords(state.grid.data(), kHexCount),
                                 reach,
                                 doc.m_dwHexUnit,
                                 doc.m_dwHexCpu,
                                 enemies,
                                 doc.m_MoveRules,
                                 [&doc] { return doc.Random().Rand(); },
                                 state.approachGrid,
                                 state.approach};
    // The unit attacks from where it stands. A refused order or an attack ends
    // the walk (after an attack the units that acted join up) with the result
    // returned; nothing is returned when the walk goes on.
    const auto attackInPlace = [&](UNITSTRUCT& unit, uint32_t policy) -> std::optional<int> {
        const int r = CpuAttackTarget(doc, state, unit, policy, kNoHex);
        if (r < 0) return -1;
        if (r == 0) return std::nullopt;
        return CpuJoinUntilDone(doc, state) < 0 ? -1 : 1;
    };
    int result = 0;
    // The walk can end early: a refused order returns -1, an attack or a swap returns at once, and
    // an occupation where the unit stands ends it before the join below.
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        // Each unit is read again: an earlier order may have ended it.
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr) continue;
        if (IsOwnCityThreatened(*u, game, doc.m_dwHexCell, doc.m_dwHexUnit, enemies)) {
            if (const std::optional<int> end = attackInPlace(*u, kPolicyEngaged)) return *end;
            continue;
        }
        const int owner = IsMapHex(u->nHex) ? CellOwner(doc.m_dwHexCell[u->nHex]) : -1;
        const bool enemyHex = owner >= 0 && std::find(enemies.begin(), enemies.end(), owner) != enemies.end();
        if ((u->dwSupplyFlag & kCpuUnitStay) || (NeedsSupply(*u) && !enemyHex)) {
            if (reachableOnly) continue;
            if (const std::optional<int> end = attackInPlace(*u, kPolicyHoldBeforeMove)) return *end;
            continue;
        }
        // A unit holding the capital stays and gets no order.
        if (IsUnitHoldingCapital(*u, game)) continue;

        int dest = ChooseUnitDestination(*u, bases, ctx, allowSwaps);
        // Without a destination the unit is handled like one that stays: skipped with
        // reachableOnly, else it attacks in place.
        if (dest < 0) {
            if (reachableOnly) continue;
            if (const std::optional<int> end = attackInPlace(*u, kPolicyHoldBeforeMove)) return *end;
            continue;
        }
        // An own unit stands on the destination: it makes room when swaps
        // are allowed.
        if (dest & kDestAmongOwnUnits) {
            if (!allowSwaps || reachableOnly) continue;
            // The low 16 bits are the destination hex; its holder is swapped out only if it is
            // another unit of this country that neither keeps its site nor carries others, and the
            // swap's result ends the walk.
            UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[dest & 0xFFFF]);
            if (holder == nullptr || holder == u || UnitCountryIndex(*holder) != c->nIndex ||
                (holder->dwSupplyFlag & kCpuUnitKeepsSite) || (holder->dwFlag & kUnitCarries))
                continue;
            return CpuSwapOut(doc, state, *holder);
        }
        // A wider-area destination is only moved toward; occupying on arrival is kept for the
        // others.
        const bool occupyAtEnd = !(dest & kDestWiderArea);
        const HEXINDEX hex = static_cast<HEXINDEX>(dest & 0xFFFF);
        // The weapon mask holds the chosen hex; after a move that ends in occupying it is reset to
        // the hex reached.
        u->dwWeaponMask = static_cast<uint32_t>(hex);
        // Already there: a failed occupy check passes to the next unit, a success ends the walk
        // after this one occupation.
        if (hex == u->nHex) {
            if (CheckOccupy(game, doc.m_dwHexCell, *u, hex) != 0) continue;
            if (doc.ExecuteCpuAction(kCpuActOccupy, *u, 0) < 0) return -1;
            ClaimIfStrong(doc, *u, hex);
            result = 1;
            break;
        }
        // With reachableOnly the hex must be reached in the reach map, within this turn's moves,
        // and free of any unit.
        if (reachableOnly && (ReachCost(reach[static_cast<size_t>(hex)]) > u->nMove ||
                              !Reached(reach[static_cast<size_t>(hex)]) || IsUnitRef(doc.m_dwHexUnit[hex])))
            continue;

        CpuMoveFlags toward;
        toward.bIncludeTarget = true;
        const CpuRouteStepResult step = CpuRouteStep(doc, state, *u, hex, toward);
        if (u->nMove > 0) {
            // Turns still needed after this one: move 4 and cost 10 give (10 - 3) / 4 = 1, so the
            // near flag is set; cost 15 gives 3 and no flag.
            const int turns = std::max(0, (step.cost - (u->nMove - 1)) / u->nMove);
            if (turns < 3) u->dwOrder |= kOrderDestinationNear;
        }
        // The march hex is recorded even when no step follows.
        u->nMarchHex = hex;
        if (!IsMapHex(step.step)) continue;
        // A unit next to its destination does not take a step that leaves it more than one hex
        // from it.
        if (GetHexDistance(u->nHex, hex) == 1 && GetHexDistance(step.step, hex) > 1) continue;

        u->nCpuTarget = step.step;
        if (doc.ExecuteCpuAction(kCpuActMove, *u, 0) < 0) return -1;
        // The move may have ended the unit; a lost unit still counts as having acted.
        u = CpuStillFit(doc, ref);
        if (u == nullptr) {
            result = 1;
            continue;
        }
        // When occupying is wanted but not allowed here, an attack is tried and any non-zero
        // answer is returned as it is, without the join at the end. Otherwise, and for wider-area
        // destinations, the move is closed and the unit merges into a partner on its hex when one
        // is found.
        if (CheckOccupy(game, doc.m_dwHexCell, *u, u->nHex) != 0 || !occupyAtEnd) {
            if (occupyAtEnd) {
                const int r = CpuAttackTarget(doc, state, *u, kPolicyHoldBeforeMove, kNoHex);
                if (r != 0) return r;
            }
            if (doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0) return -1;
            if (UNITSTRUCT* partner = FindMergePartner(game, doc.m_dwHexUnit, *u, u->nHex, enemies, false))
                if (CpuMergeInto(doc, *u, *partner) < 0) return -1;
        } else {
            // Occupying on arrival: the weapon mask moves to the hex actually reached.
            u->dwWeaponMask = static_cast<uint32_t>(u->nHex);
            if (doc.ExecuteCpuAction(kCpuActOccupy, *u, 0) < 0) return -1;
            ClaimIfStrong(doc, *u, u->nHex);
        }
        result = 1;
    }
    // Units that acted join up once the walk is over; a refused join turns the result into -1.
    if (result > 0 && CpuJoinUntilDone(doc, state) < 0) return -1;
    return result;
}

}  // namespace zrv
