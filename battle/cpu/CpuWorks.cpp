/*
 * Finds and carries out building work for the current country's units. CpuBuildWorks looks at each
 * unit once per pass, marking it kCpuUnitPassedOver. It builds or repairs on the unit's own hex,
 * or picks a site with CpuFindWorkSite from doc.m_dwHexMove and sends the unit there. An own unit
 * already on the site is first moved aside by CpuSwapOut, which aims with CpuFindRelocationHex.
 * Hexes are claimed with kClaimWorkSite in m_dwHexCpu, both when they are unsuitable and when a
 * unit heads there, so later searches skip them.
 */
#include "battle/cpu/CpuWorks.h"

#include <algorithm>
#include <climits>

#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/engine/Construction.h"
#include "battle/engine/ConstructionFunds.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// The check result that CpuBuildWorks treats as a shortage of funds. kTestFunds is the amount
// handed to the repeat check that answers it.
constexpr int kNoFundsCode = 134;
constexpr int kTestFunds = 10000;
// kRichFunds and kLargeIncome decide when deep-water building on the unit's own hex is deferred.
constexpr int kRichFunds = 12500;
constexpr int kLargeIncome = 4000;

// Null for an off-map hex; callers test the result before using it.
const TRRNSTRUCT* TerrainAt(const CZRKGameDoc& doc, HEXINDEX h)
{
    return IsMapHex(h) ? TerrainRecord(CellTerrain(doc.m_dwHexCell[h])) : nullptr;
}

}  // namespace

// A hex qualifies when its terrain flags pass for the country at limit, or when it is repairable:
// built form present and durability 0. A hex that fails both tests is claimed, so later searches
// skip it. Value is the reach cost plus the road and fortress additions. The lowest value wins;
// ties go to the lowest hex because the comparison is strict. With take, a site held by an own
// unit that has not acted and is not staying comes back with kSiteHeldByOwnUnit set.
int32_t CpuFindWorkSite(CZRKGameDoc& doc, const UNITSTRUCT& unit, bool take, int limit, bool road, bool noFortress)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (c == nullptr) return -1;
    const MAPCELL blocked = GetSideCellMask(*c);
    const HEXINDEX objective = CpuObjective(*c);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    const bool toObjective = (unit.dwOrder & kOrderObjectiveGroup) != 0 && IsMapHex(objective);
    const int toCapital = IsMapHex(c->nCapital) && IsMapHex(at) ? GetHexDistance(at, c->nCapital) : 0;
    int32_t best = -1;
    uint32_t bestValue = UINT32_MAX;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const uint32_t w = doc.m_dwHexMove[h];
        if (!Routed(w)) continue;
        const MAPCELL cell = doc.m_dwHexCell[h];
        if ((cell & blocked) || (doc.m_dwHexCpu[h] & kClaimWorkSite)) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        const bool own = TestHexTerrainFlags(c->nIndex, cell, limit) != 0;
        const bool repair = !own && t != nullptr && t->nBuiltForm != 0 && CellDurability(cell) == 0;
        if (!own && !repair) {
            doc.m_dwHexCpu[h] |= kClaimWorkSite;
            continue;
        }
        if (const UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[h])) {
            // A unit on the hex blocks it unless it belongs to this country, has not acted, and
            // has no construction slot.
            if (UnitCountryIndex(*holder) != c->nIndex || (holder->dwFlag & kUnitActed) ||
                FindConstructionSlot(*holder) >= 0)
                continue;
        }
        if (GetNearestEnemyDistanceFromHex(game, c->nIndex, h) <= 1) continue;
        uint32_t value = w & kReachCostMask;
        if (road && !repair) value += kSiteRoad;
        if (own && !noFortress && t != nullptr && IsDeepWater(*t)) value += kSiteFortress;
        // Out of reach this turn. Example: cost 10 with nMove 8 and the capital 3 hexes away gives
        // 2051 plus any far flags. Because the capital distance is measured from the unit, every
        // such site ties except repair sites for objective-group units.
        if (static_cast<uint32_t>(unit.nMove) < (value & 0xFFFu)) {
            const uint32_t flags = ((value & kSiteRoad) ? kSiteFarRoad : 0u) | ((value & kSiteFortress) ? kSiteFarFortress : 0u);
            if (repair && toObjective)
                value = 2048u + static_cast<uint32_t>(GetHexDistance(h, objective)) + (value & 0xFFFu);
            else
                value = 2048u + static_cast<uint32_t>(toCapital);
            value |= flags;
        }
        if (value < bestValue) {
            bestValue = value;
            best = h;
        }
    }
    if (take) {
        if (best >= 0) {
            const UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[best]);
            if (holder != nullptr && UnitCountryIndex(*holder) == c->nIndex &&
                !(holder->dwFlag & kUnitActed) && !(holder->dwSupplyFlag & kCpuUnitStay))
                best |= kSiteHeldByOwnUnit;
        }
        return best;
    }
    if (best >= 0) return best;
    const HEXINDEX capital = c->nCapital;
    // Without take, the capital becomes the fallback when it is routed and at least 4 hexes away.
    if (IsMapHex(capital) && Routed(doc.m_dwHexMove[capital]) && GetHexDistance(at, capital) >= 4)
        return capital;
    return -1;
}

// Aims at the low 16 bits of the nearest enemy capital search result, or at the unit's own hex
// when none is found. It picks the hex closest to that aim, with ties going to the lower reach
// cost. The unit's own hex, hexes marked not-destination, hexes holding a unit, and objective-area
// hexes are excluded.
HEXINDEX CpuFindRelocationHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    if (!CpuReach(doc, state, unit)) return kNoHex;
    CapitalSearch how{doc.m_dwHexMove};
    how.any = true;
    how.blocked = [&](int country) { return IsCapitalBlocked(game, doc.m_dwHexUnit, country) != 0; };
    const int32_t capital = FindNearestEnemyCapital(game, unit, how);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    const HEXINDEX toward = capital >= 0 ? static_cast<HEXINDEX>(capital & 0xFFFF) : at;
    HEXINDEX best = kNoHex;
    int bestDistance = INT_MAX, bestCost = INT_MAX;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const uint32_t w = doc.m_dwHexMove[h];
        if (h == at || (w & kReachNotDestination) || IsUnitRef(doc.m_dwHexUnit[h])) continue;
        if (OnList(state.objectiveArea, h)) continue;
        const int d = GetHexDistance(h, toward);
        const int cost = ReachCost(w);
        if (d < bestDistance || (d == bestDistance && cost < bestCost)) {
            best = h;
            bestDistance = d;
            bestCost = cost;
        }
    }
    return best;
}

// When the move to the relocation hex fails or never starts, a ground unit on an air or naval
// deployment hex is disposed of instead. Otherwise the result is 0.
int CpuSwapOut(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    const UnitRef ref = unit.refSelf;
    const HEXINDEX hex = CpuFindRelocationHex(doc, state, unit);
    if (IsMapHex(hex)) {
        CpuMoveFlags flags;
        flags.nEnd = 1;
        flags.bIncludeTarget = true;
        const int r = CpuMoveUnitToward(doc, state, unit, hex, flags);
        if (r < 0) return -1;
        if (r == kCpuMoveDone) return 1;
        if (r == kCpuMoveMoved) {
            UNITSTRUCT* u = doc.GetUnit(ref);
            if (u == nullptr || !CanStillAct(*u)) return 1;
            // After moving, the unit attacks if it can and ends its move only when no attack was
            // made.
            const int attack = CpuAttackTarget(doc, state, *u, CpuAdvancePolicy(doc, *u), kNoHex);
            if (attack != 0) return attack;
            return doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0 ? -1 : 1;
        }
    }
    const TRRNSTRUCT* t = TerrainAt(doc, unit.nHex);
    if (IsGroundDomainUnit(unit) && t != nullptr && (IsAirDeploymentHex(*t) || IsNavalDeploymentHex(*t)))
        return doc.ExecuteCpuAction(kCpuActDispose, unit, 0) < 0 ? -1 : 1;
    return 0;
}

int CpuBuildWorks(CZRKGameDoc& doc, CpuTurnState& state, int pass)
{
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // Rich means funds of at least 12500 with the capital on the map and no enemy within 6 hexes
    // of it.
    const bool rich = c->nFund >= kRichFunds && IsMapHex(c->nCapital) &&
                      GetNearestEnemyDistanceFromHex(game, c->nIndex, c->nCapital) > 6;
    const bool largeIncome = doc.GetCountryIncome(*c) >= kLargeIncome;
    int result = 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || (u.dwSupplyFlag & (kCpuUnitStay | kCpuUnitPassedOver))) continue;
        if (CheckUnitConstruction(u) != 0) continue;
        // Looked at once a pass.
        u.dwSupplyFlag |= kCpuUnitPassedOver;
        const TRRNSTRUCT* here = TerrainAt(doc, u.nHex);
        if (here == nullptr) continue;
        const MAPCELL cell = doc.m_dwHexCell[u.nHex];
        const int durability =
            CheckDurabilityIncrease(game, doc.m_dwHexCell, doc.m_dwHexUnit, u, false);
        int amount = 0;
        if (durability == 0 && TestHexTerrainFlags(c->nIndex, cell, kMaxDurability)) {
            amount = GetDurabilityIncreaseLimit(game, doc.m_dwHexCell, u);
            // Only a rich country with a small income defers building on deep water that is not a
            // city.
            if (!rich || largeIncome || !IsDeepWater(*here) || IsCityHex(*here)) {
                result = doc.ExecuteCpuAction(kCpuActConstruct, u, amount) < 0 ? -1 : 1;
                break;
            }
        }
        const int repair = CheckTerrainRepair(game, doc.m_dwHexCell, doc.m_dwHexUnit, u, false);
        if (repair == 0) {
            result = doc.ExecuteCpuAction(kCpuActConstructOther, u, 0) < 0 ? -1 : 1;
            break;
        }
        // The unit is marked to stay and wait for funds when either build would go ahead with
        // 10000 funds.
        if (durability == kNoFundsCode || repair == kNoFundsCode) {
            // Would a richer country build? The check is told the funds; the
            // country's own are never touched.
            const bool wouldBuild =
                CheckConstructionKindWithFunds(game, doc.m_dwHexCell, doc.m_dwHexUnit, u, kBuildDurability, false,
                                               kTestFunds) == 0 ||
                CheckConstructionKindWithFunds(game, doc.m_dwHexCell, doc.m_dwHexUnit, u, kBuildRepair, false,
                                               kTestFunds) == 0;
            if (wouldBuild) {
                u.dwSupplyFlag |= kCpuUnitStay;
                continue;
            }
        }
        if (!CpuReach(doc, state, u)) continue;
        const int32_t found = CpuFindWorkSite(doc, u, true, kMaxDurability, false, false);
        // A result below -1 carries kSiteHeldByOwnUnit, and its hex sits in the low 16 bits.
        const HEXINDEX site = found >= 0 || found == -1 ? found : static_cast<HEXINDEX>(found & 0xFFFF);
        const bool buildHere =
            pass == 0
                ? amount > 0 && !IsDeepWater(*here)
                : amount > 0 && (!IsMapHex(site) ||
                                 (TestHexTerrainFlags(c->nIndex, doc.m_dwHexCell[site], kMaxDurability) &&
                                  TerrainAt(doc, site) != nullptr && IsDeepWater(*TerrainAt(doc, site))));
        // In pass 0 a unit whose site has zero durability is skipped before it can build on its
        // own hex.
        if (pass == 0 && IsMapHex(site) && CellDurability(doc.m_dwHexCell[site]) == 0) continue;
        if (buildHere) {
            result = doc.ExecuteCpuAction(kCpuActConstruct, u, amount) < 0 ? -1 : 1;
            break;
        }
        if (!IsMapHex(site)) continue;
        UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[site]);
        CpuMarkEnemyReach(u, game, doc.m_dwHexMove);
        const uint32_t w = doc.m_dwHexMove[site];
        // The swap is tried only when the site is within the unit's move and outside the enemy
        // fire marked just above.
        if (holder != nullptr && holder != &u && UnitCountryIndex(*holder) == c->nIndex &&
            ReachCost(w) <= u.nMove && !(w & kReachEnemyFire)) {
            if (holder->dwFlag & kUnitActed) {
                holder->dwSupplyFlag |= kCpuUnitKeepsSite;
                continue;
            }
            const int r = CpuSwapOut(doc, state, *holder);
            if (r < 0) return -1;
            if (r > 0) {
                result = 1;
                break;
            }
            continue;
        }
        const int r = CpuMoveUnitToward(doc, state, u, site, CpuMoveFlags{.bIncludeTarget = true});
        if (r < 0) return -1;
        // Claimed only once the unit has acted, so a failed move leaves the site open to others.
        if (u.dwFlag & kUnitActed) doc.m_dwHexCpu[site] |= kClaimWorkSite;
        if (r == kCpuMoveMoved || r == kCpuMoveDone) {
            result = 1;
            break;
        }
    }
    // Runs only after an action. kCpuFlagBaseLeft was cleared on entry, as in CpuReturnToBase.
    if (result > 0 && CpuFollowBaseLeft(doc, state) < 0) return -1;
    return result;
}

}  // namespace zrv
