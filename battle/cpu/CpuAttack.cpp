/*
 * Chooses the computer player's attacks. CpuBuildThreatMap sums the anti-air power of visible
 * enemies into the low 16 bits of each hex word. CpuEvaluateAttackFromHex lists the targets in
 * range, works out the damage dealt and the loss taken for each, packs them through
 * CpuComposeAttackScore, filters with IsAttackAcceptable and keeps the best through IsBetterAttack
 * in the unit's refTarget, nCpuScore, nCpuTarget and dwWeaponMask. CpuSearchFiringPositions
 * repeats the evaluation from reachable empty hexes, with TrialPlacement putting the unit there
 * and back. Per-turn marks in dwSupplyFlag (scored, toss used, threat source, list preference) are
 * shared across these calls, so CpuResetAttackChoice runs before each unit's evaluation. Separate
 * functions mark the hexes enemy weapons reach.
 */
#include "battle/cpu/CpuAttack.h"

#include <algorithm>
#include <array>

#include "battle/cpu/CpuTurnState.h"
#include "battle/engine/ClassTraits.h"
#include "battle/engine/Combat.h"
#include "battle/engine/CpuSeams.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRules.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

uint32_t TraitsOf(const UNITSTRUCT& u)
{
    return GetClassTraits(ClassOf(u));
}

int SetKindOf(const UNITSTRUCT& u)
{
    const ARMSET* set = UnitArmSet(u);
    return set ? set->nSetId : kSetKindNone;
}

bool IsKeyKind(const UNITSTRUCT& u)
{
    const ARMSSTRUCT* a = UnitArms(u);
    return a && CanOccupy(*a);
}

int SideOfUnit(const GAMEDATASTRUCT& game, const UNITSTRUCT& u)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, u);
    return c ? c->nSide : -1;
}

// A terrain index past the end of the terrain table counts as no city.
bool IsCityCell(MAPCELL cell)
{
    const auto terrain = Lib().TerrainBase;
    const auto t = static_cast<size_t>(CellTerrain(cell));
    return t < terrain.size() && IsOccupiable(terrain[t]);
}

int TerrainCover(MAPCELL cell)
{
    const auto terrain = Lib().TerrainBase;
    const auto t = static_cast<size_t>(CellTerrain(cell));
    // Unknown terrain gives no cover.
    return t < terrain.size() ? terrain[t].nCover : 0;
}

int OwnerSide(const GAMEDATASTRUCT& game, MAPCELL cell)
{
    const int owner = CellOwner(cell);
    // A cell whose owner is outside 0..kCountryCount-1 belongs to no side and gives -1.
    return owner >= 0 && owner < kCountryCount ? game.Country[owner].nSide : -1;
}

// Whether a weapon set kind suits a target domain.
bool SetSuitsDomain(int kind, int domain)
{
    // Decides the domain-fit bit of the score; a set that does not fit also loses the destroys
    // bit.
    switch (kind) {
    case kSetAntiAir: case kSetLongRangeAntiAir: return domain == kDomainAir;
    case kSetGroundAttack: case kSetBombing: case kSetLongRangeGroundAttack: case kSetLongRangeBombing:
        return IsGroundDomain(domain);
    case kSetAntiShip: case kSetLongRangeAntiShip: return domain == kDomainShip;
    case kSetAntiSubmarine: case kSetLongRangeAntiSubmarine: return domain == kDomainSubmarine;
    case kSetLightArms: case kSetLongRangeLightArms: return domain == kDomainGround2;
    default: return false;
    }
}

bool IsShipSet(int kind)
{
    return kind == kSetAntiShip || kind == kSetAntiSubmarine || kind == kSetLongRangeAntiShip ||
           kind == kSetLongRangeAntiSubmarine;
}

// The sets that carry no weapons to fight with: supply, construction and
// transport.
bool IsNonCombatSet(int kind)
{
    return kind == kSetSupply || kind == kSetConstruction || kind == kSetTransport ||
           kind == kSetLongRangeSupply || kind == kSetLongRangeConstruction || kind == kSetLongRangeTransport;
}

int BlindNeighbours(HEXINDEX hex, int side, std::span<const uint32_t, kHexCount> coverage)
{
    // Counts the neighbours whose coverage word has the bit numbered by side set; a side outside
    // 0..kNeutralSide counts 0. The firing-position search passes this count as positionCount.
    int n = 0;
    if (side < 0 || side > kNeutralSide) return 0;
    ForEachNeighbourInline(hex, [&](HEXINDEX h) { n += (coverage[static_cast<size_t>(h)] >> side) & 1u; });
    return n;
}

}  // namespace

CpuAttackWorld MakeAttackWorld(CZRKGameDoc& doc, const CpuTurnState& state)
{
    return CpuAttackWorld{doc.m_GameData, doc.m_dwHexCell, doc.m_dwHexUnit, doc.m_dwHexCpu, doc.m_dwHexMove,
                          doc.m_dwHexSearch, state.objectiveArea, state.TargetList(), doc.Random()};
}

// --- choice and threat ------------------------------------------------------------------------

void CpuResetAttackChoice(UNITSTRUCT& unit, GAMEDATASTRUCT& game)
{
    // Clears the choice bits on every unit of the opposing side and marks every other unit as own
    // side, then clears the unit's target. A unit with no country (side -1) marks every unit as
    // own side.
    const int side = SideOfUnit(game, unit);
    for (COUNTRYSTRUCT& c : game.Country) {
        const bool enemy = side >= 0 && c.nSide == (side ^ 1);
        for (UNITSTRUCT& u : c.Unit) {
            if (enemy) u.dwSupplyFlag &= ~kCpuChoiceBits;
            else u.dwSupplyFlag |= kCpuOwnSide;
        }
    }
    unit.refTarget = kNoUnit;
}

void CpuAddUnitThreat(UNITSTRUCT& unit, uint32_t kindMask, const GAMEDATASTRUCT& game,
                      std::span<uint32_t, kHexCount> map)
{
    // A submerged submarine or a unit off the map adds nothing. Power sums the air attack of each
    // slot that matches kindMask and still has ammunition, the range spans all those slots, and
    // the most accurate slot gives the hit chance.
    if (IsSubmergedSubmarine(unit) || !IsMapHex(unit.nHex)) return;
    int power = 0, minRange = 0x7FFFFFFF, maxRange = -1, bestSlot = -1, bestAccuracy = -1;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || !(w->dwWeaponFlag & kindMask) || unit.nAmmo[s] <= 0) continue;
        power += w->nAttack[kDomainAir];
        minRange = std::min(minRange, w->nRange[0]);
        maxRange = std::max(maxRange, w->nRange[1]);
        if (w->nAccuracy > bestAccuracy) bestAccuracy = w->nAccuracy, bestSlot = s;
    }
    if (bestSlot < 0 || power <= 0) return;
    // A reach beyond 1 hex gains the unit's terrain height; the hexes covered are capped at radius
    // 12, and the ring array holds that radius plus one.
    if (maxRange > 1) maxRange += GetUnitTerrainHeight(unit);
    minRange = std::max(minRange, 0);
    HEXINDEX ring[GetHexCountInRadius(12) + 1];
    const int n = GetHexesInRange(unit.nHex, std::min(maxRange, 12), ring);
    for (int i = 0; i < n; ++i) {
        const HEXINDEX h = ring[i];
        const int d = GetHexDistance(unit.nHex, h);
        if (d < minRange) continue;
        // Each hex at least minRange away adds power × chance / 100, with adjacent hexes at 100%.
        // For example, power 40 at 50% adds 20. The low 16 bits are capped at kThreatMax and the
        // high 16 are kept.
        const int chance = d <= 1 ? 100 : GetHitChance(game, unit, h, 0, bestSlot, true);
        uint32_t& word = map[static_cast<size_t>(h)];
        const uint32_t sum = std::min<uint32_t>((word & 0xFFFFu) + static_cast<uint32_t>(power * chance / 100),
                                                kThreatMax);
        word = (word & ~0xFFFFu) | sum;
    }
    // Evaluation reads this mark to drop the return fire of such a unit against an air attacker,
    // since its fire is already in the threat.
    unit.dwSupplyFlag |= kCpuThreatSource;
}

void CpuBuildThreatMap(int country, int kind, GAMEDATASTRUCT& game, std::span<uint32_t, kHexCount> map,
                       CpuTurnState& state)
{
    // Only the low 16 bits and the threat-source marks are cleared. Country and kind are recorded
    // even on the early returns, so ThreatBuiltFor sees an empty map as built. Kind 0, an invalid
    // country, or weather other than clear leaves the map empty.
    for (uint32_t& w : map) w &= 0xFFFF0000u;
    for (COUNTRYSTRUCT& c : game.Country)
        for (UNITSTRUCT& u : c.Unit) u.dwSupplyFlag &= ~kCpuThreatSource;
    state.threatCountry = country;
    state.threatKind = kind;
    if (kind == 0 || country < 0 || country >= kCountryCount) return;
    if (WeatherClass(GetWeatherEffect(game)) != kWeatherClassClear) return;
    const int side = game.Country[country].nSide;
    for (COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent) || c.nSide != (side ^ 1)) continue;
        for (UNITSTRUCT& u : c.Unit) {
            // Only uncarried map units hidden neither way from this side add threat, and only
            // through their anti-air weapons.
            if (!OnMapUncarried(u) || (u.dwFlag & HiddenFromSideBit(side))) continue;
            CpuAddUnitThreat(u, kThreatAntiAir, game, map);
        }
    }
}

// --- the score ----------------------------------------------------------------------------------

int CpuTargetCaptureValue(const UNITSTRUCT& attacker, const UNITSTRUCT& target, const CpuAttackWorld& world)
{
    // The result is -1 off the map and 1 on the objective area. A city owned by the enemy side
    // gives 1 only when a neighbour holds a ground unit of the attacker's country that has acted
    // or is at least as strong as the attacker, else -1. Any other city gives 0.
    if (!IsMapHex(target.nHex)) return -1;
    if (OnList(world.objectiveArea, target.nHex)) return 1;
    const MAPCELL cell = world.cells[static_cast<size_t>(target.nHex)];
    if (!IsCityCell(cell)) return -1;
    const int side = SideOfUnit(world.game, attacker);
    if (OwnerSide(world.game, cell) == (side ^ 1)) {
        const int country = RefCountry(attacker.refSelf);
        bool next = false;
        ForEachNeighbourInline(target.nHex, [&](HEXINDEX h) {
            const UnitRef ref = world.hexUnit[static_cast<size_t>(h)];
            if (!IsUnitRef(ref) || RefCountry(ref) != country) return;
            const UNITSTRUCT& u = world.game.Country[country].Unit[RefSlot(ref)];
            if (InUse(u) && IsGroundDomain(GetUnitDomain(u)) &&
                ((u.dwFlag & kUnitActed) || u.nStrength >= attacker.nStrength))
                next = true;
        });
        return next ? 1 : -1;
    }
    return 0;
}

bool HasOwnGroundNeighbour(const UNITSTRUCT& attacker, const UNITSTRUCT& target, const CpuAttackWorld& world)
{
    // Only an air attacker striking a non-air target on the map can count a ground unit of its own
    // country next to the target.
    if (GetUnitDomain(attacker) != kDomainAir || GetUnitDomain(target) == kDomainAir ||
        !IsMapHex(target.nHex))
        return false;
    const int country = RefCountry(attacker.refSelf);
    bool found = false;
    ForEachNeighbourInline(target.nHex, [&](HEXINDEX h) {
        const UnitRef ref = world.hexUnit[static_cast<size_t>(h)];
        if (!IsUnitRef(ref) || RefCountry(ref) != country) return;
        const UNITSTRUCT& u = world.game.Country[country].Unit[RefSlot(ref)];
        found = found || (InUse(u) && IsGroundDomain(GetUnitDomain(u)));
    });
    return found;
}

bool TargetHasRangedWeapons(const UNITSTRUCT& attacker, const UNITSTRUCT& target)
{
    // A ground attacker next to the target ignores its ranged weapons. Otherwise any slot with
    // ammunition whose longer of range[1] and range[3] exceeds 1 counts.
    if (IsGroundDomain(GetUnitDomain(attacker)) && IsMapHex(attacker.nHex) && IsMapHex(target.nHex) &&
        GetHexDistance(attacker.nHex, target.nHex) <= 1)
        return false;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(target, s);
        if (w && target.nAmmo[s] > 0 && std::max(w->nRange[1], w->nRange[3]) > 1) return true;
    }
    return false;
}

uint32_t CpuComposeAttackScore(const UNITSTRUCT& attacker, UNITSTRUCT& target, HEXINDEX capitalHex, int damage,
                               int loss, int initiative, const CpuAttackWorld& world, int threat,
                               bool unidentified)
{
    // A unit without strength has nothing to weigh: no attack.
    if (attacker.nStrength <= 0 || target.nStrength <= 0) return 0;
    const int attackerDomain = GetUnitDomain(attacker), targetDomain = GetUnitDomain(target);
    // With the initiative, the loss shrinks by the share of target strength the damage leaves. For
    // example, strength 5 gives full 50, and damage 20 turns loss 30 into 30×30/50 = 18. Without
    // it, the damage shrinks by the attacker's share left after the loss, where an air attack on a
    // naval target counts half the loss plus 1.
    if (initiative > 0) {
        const int full = target.nStrength * 10;
        loss = std::max(0, loss * (full - damage) / full);
    } else if (initiative < 0) {
        const int c = attackerDomain == kDomainAir && IsNavalDomain(targetDomain) ? loss / 2 + 1 : loss;
        const int full = attacker.nStrength * 10;
        damage = std::max(0, damage * (full - c) / full);
    }
    const uint32_t traits = TraitsOf(attacker);
    // The no-answer bit is set when the loss is zero after that scaling.
    uint32_t bits = loss == 0 ? kScoreNoAnswer : 0;
    // For a type that avoids air losses, any loss against an air target becomes 32767, which the
    // loss field clamps to 255.
    if ((traits & kTraitAvoidsAirLoss) && targetDomain == kDomainAir && loss != 0) loss = 32767;
    const uint32_t lossField = static_cast<uint32_t>(std::clamp(loss, 0, 255)) << 12;

    if (target.dwSupplyFlag & kCpuScoredThisTurn) {
        // Scored this turn: the stored damage and priority stay; only the
        // loss is this attacker's.
        const uint32_t kept = static_cast<uint32_t>(target.nCpuScore) & ~(kScoreLossMask | kScoreNoAnswer);
        const uint32_t score = kept | lossField | bits;
        target.nCpuScore = static_cast<int32_t>(score);
        return score;
    }

    // Priority sits in bits 24 and up, the loss in the 8 bits from bit 12, and the biased damage
    // in the low 12 bits, with the flag bits beside them.
    const int setKind = SetKindOf(attacker);
    // An unidentified target is never scored as destroyed.
    if (!unidentified && damage >= target.nStrength * 10) bits |= kScoreDestroys;
    if (SetSuitsDomain(setKind, targetDomain)) bits |= kScoreDomainFit;
    else bits &= ~kScoreDestroys;

    const int capture = CpuTargetCaptureValue(attacker, target, world);
    const bool key = IsKeyKind(target);
    const COUNTRYSTRUCT* own = UnitCountry(world.game, attacker);
    // Objective holds when the target is not of country 0 and the attacker's country has bits of
    // the objective-country mask.
    const bool objective = RefCountry(target.refSelf) != 0 && own && (own->dwCpuTarget & kObjectiveCountryMask) != 0;
    int priority = 0;
    // The first matching case gives the priority, from 15 on the attacker's capital down through
    // capture, cargo, bomb load and supply to 8.
    if (key && target.nHex == capitalHex) {
        priority = 15;
        bits |= kScoreOnCapital;
    } else if (key && capture == 1) {
        priority = 14;
    } else if (key && capture == 0) {
        priority = 13;
    } else if (!unidentified && CargoCount(target.dwCargo) > 0 &&
               (targetDomain != kDomainAir || (traits & (kTraitHuntsLadenAircraft | kTraitFighter)))) {
        priority = 12;
    } else if (!unidentified && (traits & (kTraitHuntsLadenAircraft | kTraitFighter)) &&
               GetBombLoadState(target) > 0) {
        priority = 11;
    } else if (!unidentified && GetSupplyStock(target) != 0 &&
               (!IsGroundDomain(targetDomain) || IsGroundDomain(attackerDomain))) {
        priority = 10;
    } else if (capture == 1) {
        priority = 9;
    } else if (capture == 0) {
        priority = 8;
    } else {
        // An attacker without the fortress trait gets fort 2, which skips priorities 7, 6 and 5.
        const int fort = (traits & kTraitAttacksFortresses) ? TestUnitWeaponsOnTerrain35or84(target) : 2;
        if (fort == 1) priority = 7;
        else if (fort == -1) priority = 6;
        else if (fort == 0 && ClassOf(target) == kClassFortress && objective) priority = 5;
        else if (objective && key && own) {
            // A key-kind target within 4 hexes of a hex the attacker's country owns.
            HEXINDEX ring[GetHexCountInRadius(4) + 1];
            const int n = GetHexesInRange(target.nHex, 4, ring);
            const int country = RefCountry(attacker.refSelf);
            for (int i = 0; i < n && priority == 0; ++i)
                if (CellOwner(world.cells[static_cast<size_t>(ring[i])]) == country) priority = 4;
        }
        // Any target left at 0 gets 3 when the country has an objective and the target's class
        // lacks the minor-target trait.
        if (priority == 0 && objective && !(GetClassTraits(ClassOf(target)) & kTraitMinorTarget)) priority = 3;
    }

    if (HasOwnGroundNeighbour(attacker, target, world)) bits |= kScoreOwnGroundNext;
    else if (!unidentified && TargetHasRangedWeapons(attacker, target)) bits |= kScoreRanged;
    if (attackerDomain == kDomainAir && threat == 0 && targetDomain != kDomainAir) bits |= kScoreClearSky;
    // Damage from attackers outside the ground domain is capped at twice the target's full
    // strength value (strength × 20).
    if (!IsGroundDomain(attackerDomain)) damage = std::min(damage, target.nStrength * 20);
    // Damage + 2048 keeps to its 12 bits.
    const uint32_t damageField = static_cast<uint32_t>(std::clamp(damage + kScoreBias, 0, 0xFFF));
    const uint32_t score = static_cast<uint32_t>(priority) << 24 | bits | damageField | lossField;
    target.nCpuScore = static_cast<int32_t>(score);
    // Marking the target keeps its priority and damage for every later attacker this turn.
    target.dwSupplyFlag |= kCpuScoredThisTurn;
    return score;
}

int IsAttackAcceptable(const UNITSTRUCT& attacker, const UNITSTRUCT& target, uint32_t score, int maxLoss,
                       GameRandom& random)
{
    const int loss = ScoreLoss(score);
    // An attack on the capital, or one within the loss limit, is accepted at once. Otherwise a
    // ship-fighting type facing a non-carrier naval target is refused at a loss above 254 or at
    // 5×strength or more, and accepted at up to 5× full strength. An air anti-ship set is accepted
    // against any such target.
    if ((score & kScoreOnCapital) || loss <= maxLoss) return 1;
    const ARMSSTRUCT* a = UnitArms(attacker);
    const int full = a ? a->nStrengthMax : attacker.nStrength;
    const uint32_t traits = TraitsOf(attacker);
    const int targetDomain = GetUnitDomain(target);
    if (IsNavalDomain(targetDomain) && ClassOf(target) != kClassCarrier) {
        if (traits & kTraitFightsShips) {
            if (loss > 254 || loss >= 5 * attacker.nStrength) return 0;
            if (loss <= 5 * full) return 1;
        }
        const int kind = SetKindOf(attacker);
        if (GetUnitDomain(attacker) == kDomainAir && (kind == kSetAntiShip || kind == kSetLongRangeAntiShip))
            return 1;
    }
    // Refused when a roll of 0..2 plus half the full strength reaches the current strength. For
    // example, full 10 and strength 6 give 5 + roll, which is refused on rolls 1 and 2.
    if (random.Rand() % 3 + full / 2 >= attacker.nStrength) return 0;
    if (!((traits & kTraitHitsAir) && targetDomain == kDomainAir)) {
        // Past this point, only an attacker whose traits hit the target's domain (air or ground)
        // can still be accepted.
        if (!(traits & kTraitHitsGround) || !IsGroundDomain(targetDomain)) return 0;
    }
    // The damage byte saturates rather than wrapping.
    const int damageByte = std::clamp(ScoreDamage(score), 0, 255);
    return loss - damageByte <= maxLoss ? 1 : 0;
}

int IsBetterAttack(UNITSTRUCT& unit, UNITSTRUCT& target, uint32_t bestScore, HEXINDEX bestHex,
                   const UNITSTRUCT* other, uint32_t score, HEXINDEX hex, const CpuAttackWorld& world, int mode,
                   int positionCount, int bestPositionCount)
{
    const uint32_t value = ScoreValue(score), best = ScoreValue(bestScore);
    const bool onList = OnList(world.targetList, target.nHex);
    const int damageValue = ScoreDamage(score);
    // In attackers mode, two ground units compare first on the no-answer bit: the one that takes
    // no return fire wins.
    if (mode & kAttackModeAttackers) {
        if (other && IsGroundDomain(GetUnitDomain(unit)) && IsGroundDomain(GetUnitDomain(*other))) {
            const bool mine = (score & kScoreNoAnswer) != 0, theirs = (bestScore & kScoreNoAnswer) != 0;
            if (mine != theirs) return mine ? 1 : 0;
        }
    } else {
        // A unit that prefers the target list leaves it only for an off-list target with damage of
        // 30 or more and over twice the best value. A unit not yet preferring takes a listed
        // target worth over half the best, and from then on prefers the list.
        if (unit.dwSupplyFlag & kCpuPrefersTargetList) {
            if (!onList && damageValue >= 30 && value > 2 * best) return 1;
        } else if (onList && value > best / 2) {
            unit.dwSupplyFlag |= kCpuPrefersTargetList;
            return 1;
        }
    }
    int better = 0;
    if (value > best) {
        better = 1;
    } else if (value == best) {
        // On equal value, the hex with the lower cost-map entry wins. Outside attackers mode, air
        // units then prefer the lower position count, then the lower threat claim; other units
        // prefer more terrain cover.
        if (!world.costMap.empty() && hex != bestHex && IsMapHex(hex) && IsMapHex(bestHex) &&
            world.costMap[static_cast<size_t>(hex)] < world.costMap[static_cast<size_t>(bestHex)]) {
            better = 1;
        } else if (!(mode & kAttackModeAttackers) && IsMapHex(hex) && IsMapHex(bestHex)) {
            int mine = 0, kept = 0;
            if (GetUnitDomain(unit) == kDomainAir) {
                mine = -positionCount, kept = -bestPositionCount;
                if (mine == kept) {
                    mine = -static_cast<int>(world.claim[static_cast<size_t>(hex)] & 0xFFFFu);
                    kept = -static_cast<int>(world.claim[static_cast<size_t>(bestHex)] & 0xFFFFu);
                }
            } else {
                mine = TerrainCover(world.cells[static_cast<size_t>(hex)]);
                kept = TerrainCover(world.cells[static_cast<size_t>(bestHex)]);
            }
            if (mine != kept) better = mine > kept ? 1 : 0;
            else if (!(target.dwSupplyFlag & kCpuTossUsed)) {
                target.dwSupplyFlag |= kCpuTossUsed;
                better = world.random.Rand() & 1;
            }
        }
    }
    if (better && onList) unit.dwSupplyFlag |= kCpuPrefersTargetList;
    return better;
}

// --- evaluation -----------------------------------------------------------------------------------

int CpuEvaluateAttackFromHex(UNITSTRUCT& unit, const CpuAttackWorld& world, bool moved, uint32_t policy,
                             bool stopAtFirst, HEXINDEX onlyHex, int positionCount, int mode)
{
    const int setKind = SetKindOf(unit);
    // A unit with cargo, one that carries, a non-combat set or a unit with no strength chooses
    // nothing. The target array ends at the first null.
    if (CargoCount(unit.dwCargo) > 0 || (unit.dwFlag & kUnitCarries)) return 0;
    if (IsNonCombatSet(setKind)) return 0;
    if (unit.nStrength <= 0) return 0;
    std::array<UNITSTRUCT*, kCountryCount * kUnitSlots + 1> targets;
    if (ListTargetsInRange(unit, world.game, moved, false, targets, world.enemies) == 0) return 0;

    const int minDamage = PolicyMinDamage(policy), maxLoss = PolicyMaxLoss(policy);
    int result = 0;
    // A new target must beat the minimum damage plus bias. A choice already held seeds best, its
    // hex and its count from the high 16 bits of nCpuTarget, and the result starts at 1.
    uint32_t best = static_cast<uint32_t>(minDamage + kScoreBias);
    HEXINDEX bestHex = unit.nHex;
    int bestCount = 0;
    if (IsUnitRef(unit.refTarget)) {
        best = static_cast<uint32_t>(unit.nCpuScore);
        bestHex = CpuTargetHex(unit.nCpuTarget);
        bestCount = static_cast<int>(static_cast<uint32_t>(unit.nCpuTarget) >> 16);
        result = 1;
    }
    const int attackerDomain = GetUnitDomain(unit);
    const int side = SideOfUnit(world.game, unit);
    int threat = 0;
    if (attackerDomain == kDomainAir && IsMapHex(unit.nHex)) {
        const ARMSSTRUCT* a = UnitArms(unit);
        // Flak fires from the surface, so the type's defence against
        // surface fire is what thins it.
        const int protection = a ? a->nDefenceSurface : 0;
        // The threat on the attacker's own hex is thinned by its surface defence percent; for
        // example, threat 60 with defence 25 gives 45.
        threat = static_cast<int>(world.claim[static_cast<size_t>(unit.nHex)] & 0xFFFFu) * (100 - protection) / 100;
        threat = std::max(threat, 0);
    }
    const COUNTRYSTRUCT* own = UnitCountry(world.game, unit);
    const HEXINDEX capital = own ? own->nCapital : kNoHex;
    const uint32_t traits = TraitsOf(unit);

    for (UNITSTRUCT* const* p = targets.data(); *p; ++p) {
        UNITSTRUCT& target = **p;
        if (target.dwSupplyFlag & kCpuNotATarget) continue;
        if (onlyHex >= 0 && target.nHex != onlyHex) continue;
        const int targetDomain = GetUnitDomain(target);
        // In domain-filter mode, anti-ship sets on non-naval units only take ship targets, and
        // anti-submarine sets only take submarines.
        if (mode & kAttackModeDomainFilter) {
            if ((setKind == kSetAntiShip || setKind == kSetLongRangeAntiShip) &&
                !IsNavalDomain(attackerDomain) && targetDomain != kDomainShip)
                continue;
            if ((setKind == kSetAntiSubmarine || setKind == kSetLongRangeAntiSubmarine) &&
                targetDomain != kDomainSubmarine)
                continue;
        }
        const bool unidentified = (target.dwFlag & SensedBySideBit(side)) != 0;
        // For an unidentified target, the minimum damage and half the loss limit stand in for the
        // unknown values, and the unit's current weapon mask is used.
        int damage = minDamage, loss = maxLoss / 2, initiative = 0;
        uint32_t mask = 0;
        if (!unidentified) {
            std::array<int, 8> values{};
            FindUsableWeapons(unit, target, world.game, moved, 0, values, false);
            WeaponChoice how;
            how.afterMoving = moved;
            how.isCpu = true;
            const int group = ChooseWeaponGroup(unit, target, values, world.game, how);
            if (group <= 0) continue;
            mask = static_cast<uint32_t>(group);
            damage = CalcCombatDamage(unit, target, mask, values, nullptr, false);
            std::array<int, 8> answer{};
            FindUsableWeapons(target, unit, world.game, false, 1, answer, false);
            WeaponChoice back;
            back.isCpu = true;
            const int answerGroup = ChooseWeaponGroup(target, unit, answer, world.game, back);
            loss = 0;
            // An air attacker takes no return-fire loss from a threat source, since that source's
            // fire is already in the threat.
            if (answerGroup > 0 &&
                !(attackerDomain == kDomainAir && (target.dwSupplyFlag & kCpuThreatSource)))
                loss = CalcCombatDamage(target, unit, static_cast<uint32_t>(answerGroup), answer, nullptr, false);
            initiative = GetInitiativeValue(unit, mask, targetDomain == kDomainAir, moved) -
                         (answerGroup > 0 ? GetInitiativeValue(target, static_cast<uint32_t>(answerGroup),
                                                               attackerDomain == kDomainAir, false)
                                          : 0) +
                         GetHeightPenalty(unit, target, true, world.game);
        } else {
            mask = unit.dwWeaponMask;
        }
        if (damage < minDamage) continue;
        const int threatHere = targetDomain != kDomainAir ? threat : 0;
        uint32_t score = CpuComposeAttackScore(unit, target, capital, damage, loss, initiative, world, threatHere,
                                               unidentified);
        if (score == 0 || !IsAttackAcceptable(unit, target, score, maxLoss, world.random)) continue;

        int value = ScoreDamage(score);
        if (threatHere > 0) score &= ~kScoreNoAnswer;
        // Against naval targets, the value loses both the loss and the threat. A negative value is
        // kept as 0 only for ship sets, and a value that was 30 or more is raised back to at least
        // 30; for example, 40 − 25 = 15 becomes 30.
        if (IsNavalDomain(targetDomain)) {
            const bool wasStrong = value >= 30;
            value -= ScoreLoss(score) + threatHere;
            if (value < 0) {
                value = 0;
                if (!IsShipSet(setKind)) continue;
            }
            if (wasStrong && value < 30) value = 30;
        } else {
            value = std::max(0, value - threatHere);
            // A fighter drops targets where the threat is 20 or more or the value is below 10.
            if ((traits & kTraitFighter) && (threatHere >= 20 || value < 10)) continue;
            if (IsShipSet(setKind) && threatHere > 0 && value < 10) continue;
        }
        // The adjusted value replaces the damage field, so later comparisons use it.
        score = (score & ~kScoreDamageMask) | static_cast<uint32_t>(std::min(value + kScoreBias, 0xFFF));
        if (ClassOf(unit) == kClassSubmarine && targetDomain != kDomainShip && value < 20) continue;

        if (IsBetterAttack(unit, target, best, bestHex, nullptr, score, unit.nHex, world, mode, positionCount,
                           bestCount)) {
            unit.refTarget = target.refSelf;
            unit.dwWeaponMask = mask;
            unit.nCpuScore = static_cast<int32_t>(score);
            // nCpuTarget packs the firing hex in the low 16 bits and the position count in the
            // high 16.
            unit.nCpuTarget = static_cast<HEXINDEX>((unit.nHex & 0xFFFF) | positionCount << 16);
            best = score;
            bestHex = unit.nHex;
            bestCount = positionCount;
            result = 1;
            if (stopAtFirst) break;
        }
    }
    return result;
}

// --- firing positions ---------------------------------------------------------------------------------

TrialPlacement::TrialPlacement(UNITSTRUCT& unit, HEXINDEX hex, std::span<UnitRef, kHexCount> hexUnit)
    : m_unit(unit), m_hexUnit(hexUnit), m_saved(unit), m_hex(hex), m_savedAtHex(hexUnit[static_cast<size_t>(hex)])
{
    // Saves a full copy of the unit and the occupant of the trial hex, and clears the home hex
    // only when it holds this unit's reference. It then places the unit there, uncarried and
    // marked as on trial.
    if (IsMapHex(unit.nHex) && hexUnit[static_cast<size_t>(unit.nHex)] == unit.refSelf) {
        m_savedAtHome = unit.refSelf;
        hexUnit[static_cast<size_t>(unit.nHex)] = kNoUnit;
    }
    unit.dwFlag &= ~kUnitCarried;
    unit.nHex = hex;
    unit.dwSupplyFlag |= kCpuOnTrialHex;
    hexUnit[static_cast<size_t>(hex)] = unit.refSelf;
}

TrialPlacement::~TrialPlacement()
{
    m_hexUnit[static_cast<size_t>(m_hex)] = m_savedAtHex;
    // What the evaluation chose stays; where the unit stands goes back.
    const HEXINDEX target = m_unit.nCpuTarget;
    const UnitRef ref = m_unit.refTarget;
    const int32_t score = m_unit.nCpuScore;
    const uint32_t mask = m_unit.dwWeaponMask;
    const uint32_t prefers = m_unit.dwSupplyFlag & kCpuPrefersTargetList;
    m_unit = m_saved;
    m_unit.nCpuTarget = target, m_unit.refTarget = ref, m_unit.nCpuScore = score, m_unit.dwWeaponMask = mask;
    m_unit.dwSupplyFlag |= prefers;
    if (m_savedAtHome != kNoUnit) m_hexUnit[static_cast<size_t>(m_unit.nHex)] = m_savedAtHome;
}

namespace {

// The world with the enemies the unit may fire at: those it lists already
// when they are the unit's country's, else listed into scratch.
CpuAttackWorld WithEnemiesOf(const CpuAttackWorld& world, const UNITSTRUCT& unit, VisibleEnemies& scratch)
{
    // A copy of the world; when the enemies listed are not the unit's country's, they are listed
    // into scratch and the copy points there.
    CpuAttackWorld listed = world;
    const int country = UnitCountryIndex(unit);
    if (world.enemies == nullptr || world.enemies->country != country) {
        ListVisibleEnemies(country, world.game, scratch);
        listed.enemies = &scratch;
    }
    return listed;
}

}  // namespace

int ListReachableHexes(const CpuAttackWorld& world, std::span<HEXINDEX> out)
{
    size_t n = 0;
    ForEachDestinationHex(world.moveMap, [&](HEXINDEX h) {
        // Stops while one slot remains, so the kNoHex terminator always fits; only hexes without a
        // unit are kept.
        if (n + 1 >= out.size()) return false;
        if (world.hexUnit[static_cast<size_t>(h)] == kNoUnit) out[n++] = h;
        return true;
    });
    if (!out.empty()) out[n] = kNoHex;
    return static_cast<int>(n);
}

int CpuSearchFiringPositions(UNITSTRUCT& unit, const CpuAttackWorld& world, uint32_t policy, int mode)
{
    const HEXINDEX present = GetUnitMapHex(world.game, unit);
    // Thread-local buffers are sized for every hex plus the terminator and are reused between
    // calls.
    static thread_local std::array<HEXINDEX, kHexCount + 1> hexes;
    const int n = ListReachableHexes(world, hexes);
    // Only the evaluated unit moves from hex to hex here: the enemies it may
    // fire at are listed once.
    static thread_local VisibleEnemies scratch;
    const CpuAttackWorld here = WithEnemiesOf(world, unit, scratch);
    const VisibleEnemies& enemies = *here.enemies;
    // A ground unit standing on the target list only tries hexes on that list.
    const bool listOnly = IsGroundDomain(GetUnitDomain(unit)) && OnList(world.targetList, present);
    const int side = SideOfUnit(world.game, unit);
    // Placed on a hex the unit keeps its type, ammunition, flags and stored
    // cell, all its weapons' reach reads: a hex from which no enemy is in
    // reach gives no target, and is passed without placing the unit there.
    TargetReach reach = GetTargetReach(unit, world.game, true, false);
    for (int i = 0; i < n; ++i) {
        const HEXINDEX h = hexes[static_cast<size_t>(i)];
        if (listOnly && !OnList(world.targetList, h)) continue;
        if (!AnyTargetFrom(unit, world.game, h, reach, enemies)) continue;
        const int blind = BlindNeighbours(h, side, world.coverage);
        TrialPlacement trial(unit, h, world.hexUnit);
        CpuEvaluateAttackFromHex(unit, here, true, policy, false, -1, blind, mode);
    }
    // Returns 1 only when the chosen firing hex differs from where the unit stands now.
    if (!IsUnitRef(unit.refTarget)) return 0;
    return CpuTargetHex(unit.nCpuTarget) != present ? 1 : 0;
}

int IsUnitHoldingCapital(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    // Only an uncarried unit on its own capital, without the never-holds trait, can hold. It holds
    // when its country's unit count is at its maximum, or when a visible enemy stands within 10
    // hexes of the capital.
    if (!c || !IsMapHex(c->nCapital) || unit.nHex != c->nCapital || (unit.dwFlag & kUnitCarried)) return 0;
    if (TraitsOf(unit) & kTraitNeverHoldsCapital) return 0;
    if (c->nUnit == c->nUnitMax) return 1;
    for (const COUNTRYSTRUCT& e : game.Country) {
        if (!(e.dwFlag & kCountryPresent) || e.nSide != (c->nSide ^ 1)) continue;
        for (const UNITSTRUCT& u : e.Unit) {
            if (OnMapUncarried(u) && !(u.dwFlag & HiddenFromSideBit(c->nSide)) &&
                GetHexDistance(u.nHex, c->nCapital) <= 10)
                return 1;
        }
    }
    return 0;
}

int IsUnitBusyForAttack(const UNITSTRUCT& unit)
{
    if (CargoCount(unit.dwCargo) > 0 || (unit.dwSupplyFlag & kSupplyNeeds)) return 1;
    return (TraitsOf(unit) & (kTraitBusyAirOrRailTransport | kTraitBusyVehicleOrBomber)) ? 1 : 0;
}

int CpuEvaluateUnitAttack(UNITSTRUCT& unit, const CpuAttackWorld& world, uint32_t policy, bool noSearch, int mode)
{
    CpuResetAttackChoice(unit, world.game);
    // The enemies the unit may fire at are the same from every hex it is
    // tried on: listed once here, unless the caller has listed them.
    static thread_local VisibleEnemies scratch;
    const CpuAttackWorld listed = WithEnemiesOf(world, unit, scratch);
    // A carried unit is not evaluated from where it stands, and a unit holding its capital does
    // not search other hexes.
    if (!(unit.dwFlag & kUnitCarried))
        CpuEvaluateAttackFromHex(unit, listed, false, policy, false, -1, 0, mode);
    if (!IsUnitHoldingCapital(unit, world.game) && !noSearch)
        CpuSearchFiringPositions(unit, listed, policy, mode);
    return IsUnitRef(unit.refTarget) ? 1 : 0;
}

uint32_t CpuAdvancePolicy(const CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    uint32_t policy = kPolicyAdvance;
    const int country = RefCountry(unit.refSelf);
    if (IsKeyKind(unit) && country < kCountryCount) {
        // The infantry allowance: half the turn's capture score.
        int strength = 0;
        // A key-kind unit gets the key advance policy when its country's total infantry strength
        // is at most half the turn's capture score plus 10; for example, a score of 40 gives a
        // limit of 30.
        for (const UNITSTRUCT& u : doc.m_GameData.Country[country].Unit)
            if (InUse(u) && ClassOf(u) == kClassInfantry) strength += u.nStrength;
        if (strength <= doc.m_nCpuCaptureScore[country] / 2 + 10) policy = kPolicyKeyAdvance;
    }
    // The loss limit becomes the policy's limit capped at 3 × strength; for example, strength 4
    // gives 12.
    const int loss = std::min(PolicyMaxLoss(policy), std::max(0, 3 * unit.nStrength));
    return (policy & ~kScoreLossMask) | static_cast<uint32_t>(loss) << 12;
}

int CpuAttackTarget(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, uint32_t policy, HEXINDEX hex)
{
    // A given hex must hold a unit in use and lie next to the attacker.
    if (hex >= 0) {
        const UNITSTRUCT* there = IsMapHex(hex) ? doc.GetUnit(doc.m_dwHexUnit[hex]) : nullptr;
        if (!there || !InUse(*there) || !IsMapHex(unit.nHex) || GetHexDistance(unit.nHex, hex) > 1) return 0;
    }
    CpuResetAttackChoice(unit, doc.m_GameData);
    const int country = RefCountry(unit.refSelf);
    const int kind = GetUnitDomain(unit) == kDomainAir ? 1 : 0;
    // Ground units always rebuild, which with kind 0 clears the threat map; air units rebuild only
    // when the map was built for another country or kind.
    if (!state.ThreatBuiltFor(country, kind) || kind == 0)
        CpuBuildThreatMap(country, kind, doc.m_GameData, doc.m_dwHexCpu, state);
    const CpuAttackWorld world = MakeAttackWorld(doc, state);
    if (!CpuEvaluateAttackFromHex(unit, world, (unit.dwFlag & kUnitMoved) != 0, policy, false, hex, 0, 0)) return 0;
    // Returns 0 when nothing was chosen, -1 when the order was refused, and 1 when the attack was
    // carried out.
    return doc.ExecuteCpuAction(kCpuActAttack, unit, 0) < 0 ? -1 : 1;
}

// --- enemy reach marks ------------------------------------------------------------------------------

int CpuMarkUnitReach(const UNITSTRUCT& enemy, int domain, const GAMEDATASTRUCT& game,
                     std::span<uint32_t, kHexCount> map)
{
    if (!OnMapUncarried(enemy)) return 0;
    int found = 0;
    // Every neighbour of the enemy is marked next-to-enemy, even when its weapons reach nowhere.
    ForEachNeighbourInline(enemy.nHex, [&](HEXINDEX h) { map[static_cast<size_t>(h)] |= kReachNextToEnemy; });
    int range = 0;
    const bool air = domain == kDomainAir;
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (enemy.nAmmo[s] <= 0) continue;
        const ReachVector r = GetSlotReach(enemy, s, game, false, 1, false);
        const int k = std::clamp<int>(domain, kDomainAir, kDomainSubmarine);
        // A slot gives range 1 when it can hit the domain at close range, and its air or surface
        // range when it can hit it at long range; the total is capped at 12.
        if (r.value[static_cast<size_t>(k)] > 0) range = std::max(range, 1);
        if (r.value[static_cast<size_t>(kDomainCount + k)] > 0) range = std::max(range, r.range[air ? 0 : 1]);
    }
    range = std::min(range, 12);
    HEXINDEX ring[GetHexCountInRadius(12) + 1];
    const int n = GetHexesInRange(enemy.nHex, range, ring);
    for (int i = 0; i < n; ++i) {
        uint32_t& w = map[static_cast<size_t>(ring[i])];
        // At range 0, no hex is marked as under fire.
        if (range == 0) break;
        w |= kReachEnemyFire;
        // Found is set when any hex under fire lacks the no-destination mark.
        if (!(w & kReachNoDestination)) found = 1;
    }
    return found;
}

int CpuMarkEnemyReach(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, std::span<uint32_t, kHexCount> map)
{
    const int side = SideOfUnit(game, unit);
    if (side < 0) return 0;
    const int domain = GetUnitDomain(unit);
    const int cls = WeatherClass(GetWeatherEffect(game));
    int found = 0;
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent) || c.nSide != (side ^ 1)) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            // Only uncarried map units of the opposing side that are not hidden from the unit's
            // side are counted.
            if (!OnMapUncarried(u) || (u.dwFlag & HiddenFromSideBit(side))) continue;
            // Weather that keeps the enemy from acting keeps it out.
            const int d = GetUnitDomain(u);
            const ARMSSTRUCT* a = UnitArms(u);
            // Non-march air units are left out in rain or storm, naval units in storm unless they
            // carry an underwater weapon, and ground units in sandstorm.
            if (d == kDomainAir && a && !IsMarchType(*a) &&
                (cls == kWeatherClassRain || cls == kWeatherClassStorm))
                continue;
            if (IsNavalDomain(d) && cls == kWeatherClassStorm) {
                bool heavy = false;
                for (int s = 0; s < kWeaponSlots; ++s) {
                    const WEAPONSTRUCT* w = UnitWeapon(u, s);
                    heavy = heavy || (w && IsUnderwaterWeaponType(w->byType));
                }
                if (!heavy) continue;
            }
            if (IsGroundDomain(d) && cls == kWeatherClassSandstorm) continue;
            found |= CpuMarkUnitReach(u, domain, game, map);
        }
    }
    return found;
}

}  // namespace zrv
