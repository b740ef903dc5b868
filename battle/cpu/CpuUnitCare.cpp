/*
 * Computer-turn routines that look after single units of the current country, each walking the
 * country's unit slots in slot order. The ordering routines stop at the first unit that qualifies
 * and send one action through the document's executor via Order, so a later call reaches the next
 * unit. The marking routines (supply marks, air arms, objective group) touch every qualifying unit
 * and return 0. The dive routine reads the supply-need mark that CpuMarkSupplyNeeds sets.
 */
#include "battle/cpu/CpuUnitCare.h"

#include <algorithm>
#include <array>
#include <utility>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// The supply marks' bits, cleared before they are made again.
constexpr uint32_t kSupplyMarkBits = kCpuUnitStay | kSupplyOwnerServes | kSupplyAtBase | kSupplyNeeds;

// Type 0, and anything from the library's unit count up, is rejected, so the -1 fill of an empty
// candidate slot is never ordered.
bool ValidType(int type)
{
    return type > 0 && type < Lib().g_nMaxUnit;
}

// Any non-negative executor answer counts as 1, so callers see only 1 (ordered) or -1 (refused).
int Order(CZRKGameDoc& doc, int action, UNITSTRUCT& u, int argument = 0)
{
    return doc.ExecuteCpuAction(action, u, argument) < 0 ? -1 : 1;
}

// The country's units of one group by distance to the capital: those not
// yet in the objective group join until half of the group (rounded up) is.
template <typename InGroup>
void FillObjectiveGroup(COUNTRYSTRUCT& c, InGroup inGroup)
{
    // The non-members, each with its distance to the capital; a unit or capital off the map gets
    // distance 0 and so sorts first.
    std::array<std::pair<int, UNITSTRUCT*>, kUnitSlots> others;
    size_t n = 0;
    int members = 0;
    for (UNITSTRUCT& u : c.Unit) {
        if (!(u.dwFlag & kUnitInUse) || !inGroup(u)) continue;
        if (u.dwOrder & kOrderObjectiveGroup) {
            ++members;
            continue;
        }
        const int d = IsMapHex(c.nCapital) && IsMapHex(u.nHex) ? GetHexDistance(c.nCapital, u.nHex) : 0;
        others[n++] = {d, &u};
    }
    // With members >= n the target below is already met: 3 members and 2 others give (3 + 2 + 1) /
    // 2 - 3 = 0.
    if (members >= static_cast<int>(n)) return;
    StableSortShort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(n),
                    [](const auto& x, const auto& y) { return x.first < y.first; });
    // Half the group rounded up, less those already in it: 1 member and 4 others give (1 + 4 + 1)
    // / 2 - 1 = 2, so the two nearest join.
    const int join = (members + static_cast<int>(n) + 1) / 2 - members;
    for (int i = 0; i < join && i < static_cast<int>(n); ++i) others[static_cast<size_t>(i)].second->dwOrder |= kOrderObjectiveGroup;
}

}  // namespace

// Without clearFirst the earlier marks and the flag bit stay, so this call can set the flag but
// never clear it.
int CpuMarkSupplyNeeds(CZRKGameDoc& doc, bool clearFirst)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    if (clearFirst) {
        for (UNITSTRUCT& u : c->Unit) u.dwSupplyFlag &= ~kSupplyMarkBits;
        doc.m_dwCpuFlags &= ~kCpuFlagSupplyNeeded;
    }
    GameDraws draws(doc.Random());
    if (MarkUnitsNeedingSupply(doc.m_GameData, c->nIndex, doc.m_dwHexCell, draws))
        doc.m_dwCpuFlags |= kCpuFlagSupplyNeeded;
    return 0;
}

int CpuDiveUnits(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    for (UNITSTRUCT& u : c->Unit) {
        // Units that CpuMarkSupplyNeeds marked as needing supply never dive.
        if (!CanStillAct(u) || CheckDive(doc.m_GameData, u) != 0 || (u.dwSupplyFlag & kSupplyNeeds)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        // A unit without an arms record never counts as fully charged, so it dives only when an
        // enemy weapon reaches it.
        const bool full = a != nullptr && u.nBattery == a->wBattery;
        if (!full && !CheckEnemyWeaponReach(doc.m_GameData, u)) continue;
        return Order(doc, kCpuActDive, u);
    }
    return 0;
}

int CpuImproveUnits(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u)) continue;
        const int cls = ClassOf(u);
        if (cls != kClassAmphibiousTank && cls != kClassAmphibiousVehicle) continue;
        // A unit off the map gets no terrain record and is not stopped by the deep-water test.
        const TRRNSTRUCT* t = IsMapHex(u.nHex) ? TerrainRecord(CellTerrain(doc.m_dwHexCell[u.nHex])) : nullptr;
        if (t != nullptr && IsDeepWater(*t)) continue;
        if (CheckImprovement(doc.m_GameData, u) != 0) continue;
        std::array<int, 8> types;
        types.fill(-1);
        // Slots the candidate call leaves unfilled stay -1 and fail ValidType; only the first
        // candidate is ever ordered.
        if (GetImprovementCandidates(*c, u, types) == 0 || !ValidType(types[0])) continue;
        return Order(doc, kCpuActImprove, u, types[0]);
    }
    return 0;
}

int CpuEvolveUnits(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || CheckEvolution(doc.m_GameData, u, true, u.nHex) != 0) continue;
        const uint32_t targets = GetEvolutionTargets(*c, u);
        // The answer packs two types: the low half is tried first, the high half when the low is
        // not valid. Example: 0x00050000 has low half 0, so type 5 is ordered.
        int type = static_cast<int>(targets & 0xFFFF);
        if (!ValidType(type)) type = static_cast<int>(targets >> 16);
        if (!ValidType(type)) continue;
        return Order(doc, kCpuActEvolve, u, type);
    }
    return 0;
}

int CpuChooseAirArms(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GameDraws draws(doc.Random());
    for (UNITSTRUCT& u : c->Unit) {
        if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitActed)) continue;
        if (u.dwSupplyFlag & (kCpuUnitStay | kCpuUnitPassedOver)) continue;
        if (!IsAirDomainUnit(u) || CheckUnitArmsChange(doc.m_GameData, u) != 0) continue;
        const int set = ChooseModeByClass(doc.m_GameData, u);
        // A negative set means the class calls for none; the unit is left as it is and the walk
        // goes on, so every fit air unit is handled in one call.
        if (set >= 0) ChangeUnitArms(doc.m_GameData, u, set, draws);
    }
    return 0;
}

int CpuAssignObjectiveGroup(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    // Two separate passes: an engineer that can occupy belongs to both groups, and one joined in
    // the first pass counts as a member in the second.
    FillObjectiveGroup(*c, [](const UNITSTRUCT& u) {
        const ARMSSTRUCT* a = UnitArms(u);
        return a != nullptr && CanOccupy(*a);
    });
    FillObjectiveGroup(*c, [](const UNITSTRUCT& u) { return ClassOf(u) == kClassEngineer; });
    return 0;
}

int CpuDisbandWeakUnits(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || (u.dwFlag & kUnitCarries) || u.nStrength >= 6) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        if (a == nullptr || CountedInPieces(*a)) continue;
        if (CheckUnitDisband(u) != 0 || !IsUnitDisposable(u, *c)) continue;
        // A builder that can still raise an own hex's defences or repair stays.
        if (a->nClass == kClassEngineer && CheckUnitConstruction(u) == 0 &&
            (CheckDurabilityIncrease(game, doc.m_dwHexCell, doc.m_dwHexUnit, u, false) == 0 ||
             CheckTerrainRepair(game, doc.m_dwHexCell, doc.m_dwHexUnit, u, false) == 0))
            continue;
        // Base chance is 20 for each point below 6: strength 3 gives 60.
        int chance = (6 - u.nStrength) * 20;
        const int d = GetNearestEnemyDistance(game, u);
        // While the country has room for more units, only a unit whose nearest enemy is less than
        // 2 away can go.
        if (c->nUnit < c->nUnitMax && d >= 2) continue;
        // Example: strength 4 with the enemy 2 away gives 40 + (5 - 2) * 10 = 70. A chance of 0
        // never passes the draw; 100 or more always does, as strength 1 with the enemy 1 away
        // gives 100 + 40 = 140. A distance of 0 or less keeps the base chance.
        if (d >= 6) chance = 0;
        else if (d > 0) chance += (5 - d) * 10;
        if (doc.Random().Rand() % 100 >= chance) continue;
        return Order(doc, kCpuActDispose, u);
    }
    return 0;
}

}  // namespace zrv
