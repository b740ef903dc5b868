/*
 * Holds the unit order rules. Each Check function returns 0 when an order is allowed, or else a
 * numeric refusal code. The effect functions then change the unit, the cell and the country's
 * funds. Supply checks decide whether SupplyUnit may run, and it prices rounds, fuel, battery and
 * strength against a budget. A merge copies both units into MergeBuffers, mixes them with
 * TransferMergeStrength and writes them back. Evolution and improvement costs feed ChangeUnitType.
 * All randomness comes through RuleDraws.
 */
#include "battle/engine/UnitCommands.h"

#include <algorithm>

#include "battle/engine/Calendar.h"
#include "battle/engine/Combat.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/HexRoutes.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

// A recall is allowed only within this many hexes of the capital.
constexpr int kRecallRings = 5;

// The game itself is not const, so the country that UnitCountry finds may be written, for example
// its funds.
COUNTRYSTRUCT* MutableCountry(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    return const_cast<COUNTRYSTRUCT*>(UnitCountry(game, unit));
}

// Pointer difference: c must be an element of game.Country.
int CountryIndexOf(const GAMEDATASTRUCT& game, const COUNTRYSTRUCT& c)
{
    return static_cast<int>(&c - game.Country);
}

const TRRNSTRUCT* CellTerrainRecord(MAPCELL cell)
{
    return TerrainRecord(CellTerrain(cell));
}

// The base nibble of a cell for a base kind, merged with the usable routes
// where routes may serve (non-air types, or terrain that lets routes serve air bases).
uint32_t MergedBaseField(const GAMEDATASTRUCT& game, const ARMSSTRUCT& a, MAPCELL cell)
{
    // With no terrain record the field is 0, which base checks read as no base.
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    if (!t) return 0;
    uint32_t field = BaseNibble(t->dwBaseField, a.nBaseKind);
    if (!IsAirDomainArms(a) || RouteServesAirBase(*t)) {
        TRRNSTRUCT routes{};
        if (HasUsableRoute(cell, game, &routes)) {
            uint32_t r = BaseNibble(routes.dwBaseField, a.nBaseKind);
            // Route bits 1 or 2 replace the terrain's bit 0 and are added to its other bits.
            // Example: terrain 1, route 4 gives (1 & ~1) | 4 = 4.
            if (r & 6u) field = (field & ~1u) | r;
        }
    }
    return field;
}

// Free records of the carry-over pool.
int FreePoolRecords(const GAMEDATASTRUCT& game)
{
    // Counts the carry-over pool records not in use; a recall needs one for the unit and one for
    // each cargo.
    int n = 0;
    for (const UNITSTRUCT& u : game.CarryUnit) n += InUse(u) ? 0 : 1;
    return n;
}

// Deployment hexes of a kind round the capital (kinds 1 naval, 2 ground, 3 air).
bool IsDeploymentHex(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                     const COUNTRYSTRUCT& country, int kind, HEXINDEX hex)
{
    if (!IsMapHex(hex) || !IsMapHex(country.nCapital)) return false;
    int d = GetHexDistance(country.nCapital, hex);
    // Ring distance from the capital, at most kRecallRings.
    if (d > kRecallRings) return false;
    MAPCELL cell = cells[static_cast<size_t>(hex)];
    // A cell closed to all, or closed to the country's own side, can never deploy.
    const uint32_t blocked = kCellClosedAll | (country.nSide == kSide1 ? kCellClosedSide1 : kCellClosedSide0);
    if (cell & blocked) return false;
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    if (!t) return false;
    // Ground units in the capital and its first ring need only terrain that is not excluded;
    // neither owner nor kind bit matters there.
    if (kind == 2 && d <= 1) return !IsExcludedFromCapitalRing(*t);
    bool kindBit = kind == 1   ? IsNavalDeploymentHex(*t)
                   : kind == 3 ? IsAirDeploymentHex(*t)
                               : IsGroundDeploymentHex(*t);
    // Further out, the hex must carry the kind's deployment bit and belong to this country.
    return kindBit && CellOwner(cell) == CountryIndexOf(game, country);
}

// Fires the weapons of a raid (flag bit `flagBit`) once and rolls the damage.
int RaidDamage(UNITSTRUCT& unit, uint32_t flagBit, RuleDraws& draws)
{
    // Fires every slot whose weapon has the raid bit and rounds left. Each such slot spends one
    // round and is recorded as a bit in nCpuScore.
    int power = 0;
    unit.nCpuScore = 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || !(w->dwWeaponFlag & flagBit) || unit.nAmmo[s] == 0) continue;
        unit.nCpuScore |= 1 << s;
        --unit.nAmmo[s];
        power += w->nAttack[kDomainGround2] * w->nPieces * (IsDoubleWeapon(*w) ? 2 : 1);
    }
    // Example: strength 10, power 12, experience 30 gives raw (120 + 30) / 10 = 15. A draw of 20
    // adds 15 * 20 / 100 = 3, so damage is 18 and the unit gains 18 / 10 = 1 experience. A raw of
    // 0 or less still does 1 and draws nothing.
    int raw = (unit.nStrength * power + unit.nExp) / 10;
    int damage = raw > 0 ? raw + raw * (draws.Rand() % 50 + 1) / 100 : 1;
    if (unit.nStrength > 0) AddUnitExperience(unit, damage / unit.nStrength);
    return damage;
}

// Whose owner a raid may hit: 0 allowed, else the code of the refusal.
int OwnerRaidCode(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, MAPCELL cell, bool anyOwner,
                  int ownCode, int allyCode, int friendlyCode)
{
    // An unowned cell may always be raided. The unit's own country gives ownCode and an ally gives
    // allyCode. With anyOwner, any other owner is allowed; otherwise only an owner on a hostile
    // side is, and the rest give friendlyCode.
    const COUNTRYSTRUCT* owner = CellOwnerCountry(game, cell);
    if (!owner) return 0;
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    if (own == owner) return ownCode;
    if (own && AreAllies(*own, *owner)) return allyCode;
    if (anyOwner) return 0;
    return (own && IsHostileSide(own->nSide, owner->nSide)) ? 0 : friendlyCode;
}

void TakeFuelOrBattery(UNITSTRUCT& unit, int amount)
{
    // A fuel shortfall comes out of the battery, which stops at 0. Example: fuel 1, battery 5,
    // amount 3 leaves fuel 0 and battery 3.
    unit.nFuel -= amount;
    if (unit.nFuel < 0) {
        unit.nBattery = std::max(0, unit.nBattery + unit.nFuel);
        unit.nFuel = 0;
    }
}

// Marks a type seen for every present country of the same side, or where
// either side is neutral.
void PassTypeOn(GAMEDATASTRUCT& game, const COUNTRYSTRUCT& from, int type)
{
    // Type 0 and out-of-range types are ignored.
    if (type <= 0 || type >= kArmsCount) return;
    const uint32_t date = DateOnly(game.dwDateTime);
    for (COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent)) continue;
        // Neutral countries receive the type, and a neutral giver passes it to every present
        // country.
        if (c.nSide != from.nSide && c.nSide != kNeutralSide && from.nSide != kNeutralSide) continue;
        c.dwArmsAvail[type] = AvailSeenOn(c.dwArmsAvail[type], date);
    }
}

// The heavy tank's list is the second track of the main tank's.
int ClassListFor(int cls)
{
    // A heavy tank reads the main tank's list; GetEvolutionTargets also looks at the heavy tank's
    // own list when it starts from the main tank's.
    return cls == kClassHeavyTank ? kClassMainTank : cls;
}

}  // namespace

// --- relations --------------------------------------------------------------------------------

const COUNTRYSTRUCT* CellOwnerCountry(const GAMEDATASTRUCT& game, MAPCELL cell)
{
    int owner = CellOwner(cell);
    // Out-of-range owners, including negative ones for unowned cells, give null.
    return (owner < 0 || owner >= kCountryCount) ? nullptr : &game.Country[owner];
}

bool AreAllies(const COUNTRYSTRUCT& a, const COUNTRYSTRUCT& b)
{
    // Allies share a country id and are not on hostile sides.
    return a.nCountryId == b.nCountryId && !IsHostileSide(a.nSide, b.nSide);
}

int SupplyTableEntry(int unitCountryId, int ownerCountryId)
{
    if (unitCountryId < 0 || unitCountryId >= kCountryIds || ownerCountryId < 0 ||
        ownerCountryId >= kCountryIds)
        return 0;
    const auto& table = Lib().SupplyTable;
    // The table is row-major, by unit country id then owner country id. Ids out of range, or an
    // index past the table, give 0.
    size_t i = static_cast<size_t>(unitCountryId * kCountryIds + ownerCountryId);
    return i < table.size() ? table[i] : 0;
}

// --- shared supply rules -----------------------------------------------------------------------

int CheckOwnerSupply(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, MAPCELL cell)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // 64: no base kind, or the type cannot be replenished.
    if (!a || a->nBaseKind < 0 || a->nReplenish == 0) return 64;
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    // 65: the terrain's nibble for the unit's base kind lacks bit 4.
    if (!t || !(BaseNibble(t->dwBaseField, a->nBaseKind) & 4u)) return 65;
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    const COUNTRYSTRUCT* owner = CellOwnerCountry(game, cell);
    if (!own || !owner) return 67;
    // A hex of the unit's own country supplies at once.
    if (owner == own) return 0;
    if (owner->nSide != own->nSide && owner->nSide != kNeutralSide) return 67;
    // An owner on another, non-neutral side gives 67, as does a table entry of 127 or less.
    return SupplyTableEntry(own->nCountryId, owner->nCountryId) <= 127 ? 67 : 0;
}

int CheckHexOwnerResupply(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, MAPCELL cell)
{
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    const COUNTRYSTRUCT* owner = CellOwnerCountry(game, cell);
    // 0 on the unit's own hex; 53 with no owner, or an owner on an enemy non-neutral side.
    if (own && owner == own) return 0;
    if (!own || !owner || (owner->nSide != own->nSide && owner->nSide != kNeutralSide)) return 53;
    int entry = SupplyTableEntry(own->nCountryId, owner->nCountryId);
    // Entry bit 0x01 alone gives 55 only while fuel is short; SupplyUnit reads 55 as fuel-only
    // service and leaves the rounds alone.
    if (entry & 0x82) return 0;
    if (entry & 0x01) {
        const ARMSSTRUCT* a = UnitArms(unit);
        return (a && unit.nFuel < a->nFuelMax) ? 55 : 53;
    }
    return 53;
}

int CheckSupplyAtHex(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, MAPCELL cell, SupplyMode mode,
                     bool testHexWhenCarried)
{
    // A carried unit is served through its carrier. The carrier must exist, must not have acted
    // and must be of the carrier class, else 52. The hex is then tested only when
    // testHexWhenCarried asks for it.
    if (unit.dwFlag & kUnitCarried) {
        const UNITSTRUCT* carrier = GetCarrier(UnitArrayOf(game, unit), unit);
        const ARMSSTRUCT* ca = carrier ? UnitArms(*carrier) : nullptr;
        if (!carrier || (carrier->dwFlag & kUnitActed) || !ca || ca->nClass != kClassCarrier) return 52;
        if (!testHexWhenCarried) return 0;
    }
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || a->nBaseKind < 0) return 50;
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    // Resupply needs bit 4 of the terrain nibble, then the owner rule of CheckHexOwnerResupply.
    if (mode == SupplyMode::Resupply) {
        if (!t || !(BaseNibble(t->dwBaseField, a->nBaseKind) & 4u)) return 51;
        return CheckHexOwnerResupply(game, unit, cell);
    }
    // 59: a supply-stock unit whose fuel is already full. Otherwise the merged base field needs
    // bit 1 or 2; bit 0 alone gives 57 in snow, and 56 otherwise.
    if (HasSupplyStock(unit.nArms) && unit.nFuel >= a->nFuelMax) return 59;
    uint32_t field = MergedBaseField(game, *a, cell);
    if (!(field & 6u)) return ((field & 1u) && IsSnowInForce(game)) ? 57 : 56;
    return 0;
}

CellSupplyRules::CellSupplyRules(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
    : m_game(game), m_unit(unit)
{
    m_ownerSupplies.fill(-1);
    m_resupplies.fill(-1);
}

// One bit per terrain index: word t / 32, bit t % 32. Example: terrain 35 sets bit 3 of word 1. A
// bit is set where the unit's base kind has bit 4 in the terrain's nibble.
std::array<uint32_t, kTerrainCount / 32> CellSupplyRules::TerrainsThatMaySupply() const
{
    std::array<uint32_t, kTerrainCount / 32> bits{};
    const ARMSSTRUCT* a = UnitArms(m_unit);
    if (!a || a->nBaseKind < 0) return bits;
    for (int t = 0; t < kTerrainCount; ++t) {
        const TRRNSTRUCT* r = TerrainRecord(t);
        if (r && (BaseNibble(r->dwBaseField, a->nBaseKind) & 4u))
            bits[static_cast<size_t>(t / 32)] |= 1u << (t % 32);
    }
    return bits;
}

// A unit passes when its hex passes the base rule and an adjacent unit of its own country holds
// enough stock. The stock's low 16 bits times 10 must reach the cheapest missing fuel or round.
// Example: cheapest round 25, stock 3 gives 30 >= 25, so 0.
int CheckUnitSupply(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                    const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const ARMSET* set = UnitArmSet(unit);
    if (!a || !set) return 52;
    if (HasSupplyStock(unit.nArms) && unit.nFuel >= a->nFuelMax) return 59;
    if ((unit.dwFlag & kUnitCarried) || !IsMapHex(unit.nHex)) return 52;
    // Any base refusal code is passed on as it stands.
    if (int code = CheckSupplyAtHex(game, unit, unit.dwHexCell, SupplyMode::Base)) return code;
    // The cheapest missing item at its unscaled price.
    int cheapest = -1;
    if (unit.nFuel < a->nFuelMax) cheapest = a->nFuelPrice;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (w && unit.nAmmo[s] < set->nCount[s] && (cheapest < 0 || w->nRoundPrice < cheapest))
            cheapest = w->nRoundPrice;
    }
    // Ships and submarines cannot hand over stock in a storm.
    const bool shipsServe = WeatherClass(GetWeatherEffect(game)) != kWeatherClassStorm;
    const int country = RefCountry(unit.refSelf);
    for (HEXINDEX nb : GetNeighbourSlots(unit.nHex)) {
        if (nb == kNoHex) continue;
        UnitRef ref = hexUnit[static_cast<size_t>(nb)];
        if (!IsUnitRef(ref) || RefCountry(ref) != country) continue;
        const UNITSTRUCT& s = game.Country[country].Unit[RefSlot(ref)];
        if (!InUse(s) || (IsNavalDomainUnit(s) && !shipsServe)) continue;
        int stock = static_cast<int>(GetSupplyStock(s) & 0xFFFFu);
        // With nothing missing, cheapest stays -1, no neighbour qualifies and the result is 60.
        if (cheapest >= 0 && stock * 10 >= cheapest) return 0;
    }
    return 60;
}

// Clears both want flags, then sets them again for what is missing. A round slot whose
// single-round price fits the funds sets kUnitWantsRounds and allows the order, whether or not the
// fuel is affordable.
int CheckSupplyFromOwner(const GAMEDATASTRUCT& game, UNITSTRUCT& unit)
{
    unit.dwFlag &= ~(kUnitWantsFuel | kUnitWantsRounds);
    const ARMSSTRUCT* a = UnitArms(unit);
    const ARMSET* set = UnitArmSet(unit);
    // 63 while submerged; 62 for march types or missing records.
    if (unit.dwFlag & kUnitInWater) return 63;
    if (!a || !set || IsMarchType(*a)) return 62;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    const int funds = c ? c->nFund : 0;
    const bool fuelMissing = unit.nFuel < a->nFuelMax;
    if (fuelMissing) unit.dwFlag |= kUnitWantsFuel;
    bool roundMissing = false;
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (!UnitWeapon(unit, s) || unit.nAmmo[s] >= set->nCount[s]) continue;
        roundMissing = true;
        if (GetRoundPrice(unit, s, 1) <= funds) {
            unit.dwFlag |= kUnitWantsRounds;
            return 0;
        }
    }
    // 61: nothing is missing at all.
    if (!fuelMissing && !roundMissing) return 61;
    // Affordable fuel beside rounds that cannot be paid is still refused.
    if (!fuelMissing || GetFuelPrice(unit, 1) > funds || roundMissing) return 54;
    return 0;
}

int CheckReplenish(const GAMEDATASTRUCT& game, UNITSTRUCT& unit)
{
    // The checked flag is set only once the already-supplied test (58) has passed.
    unit.dwFlag &= ~kUnitReplenishChecked;
    if (unit.dwFlag & kUnitSupplied) return 58;
    unit.dwFlag |= kUnitReplenishChecked;
    const ARMSSTRUCT* a = UnitArms(unit);
    // 70: full strength; 66: carried; then any owner-supply code; 68: funds below one strength
    // point's price.
    if (!a || unit.nStrength >= a->nStrengthMax) return 70;
    if (unit.dwFlag & kUnitCarried) return 66;
    if (int code = CheckOwnerSupply(game, unit, unit.dwHexCell)) return code;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (!c || c->nFund < a->nPrice) return 68;
    return 0;
}

// --- checks ------------------------------------------------------------------------------------------

int CheckRecall(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit)
{
    // 152: not a campaign; 153: the pool cannot take the unit and its cargo; 154: another unit
    // holds the hex entry; 155: a computer country; 156: not a deployment hex of the unit's kind.
    if (!(game.dwGameOption & kOptionCampaign)) return 152;
    GAMEDATASTRUCT& g = const_cast<GAMEDATASTRUCT&>(game);  // only listed, never changed
    std::array<UNITSTRUCT*, kUnitSlots + 1> list{};
    int count = ListUnitAndCargo(UnitArrayOf(g, unit), const_cast<UNITSTRUCT&>(unit), list);
    if (FreePoolRecords(game) < count) return 153;
    if (IsMapHex(unit.nHex)) {
        UnitRef ref = hexUnit[static_cast<size_t>(unit.nHex)];
        if (ref != kNoUnit && ref != unit.refSelf) return 154;
    }
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (!c || IsCpuCountry(*c)) return 155;
    const ARMSSTRUCT* a = UnitArms(unit);
    // Naval classes deploy as kind 1, air as kind 3, and everything else as ground kind 2.
    int kind = (a && IsNavalClass(*a)) ? 1 : (a && IsAirClass(*a)) ? 3 : 2;
    if (!IsDeploymentHex(game, cells, *c, kind, unit.nHex)) return 156;
    return 0;
}

int CheckDive(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, bool siteOnly)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // 144: not a submarine move type; 146: not deep water. With siteOnly, only the site is judged.
    if (!a || a->nMoveType != kMoveTypeSubmarine) return 144;
    const TRRNSTRUCT* t = CellTerrainRecord(unit.dwHexCell);
    if (!t || !IsDeepWater(*t)) return 146;
    if (siteOnly) return 0;
    if (unit.dwFlag & kUnitInWater) return 145;
    const int cls = WeatherClass(GetWeatherEffect(game));
    // Types whose battery drains in storm need 2 battery in a storm. Otherwise 2 of battery,
    // counting fuel for those types and for types never on battery alone, must remain, else 148.
    if (BatteryDrainsInStorm(*a) && cls == kWeatherClassStorm && unit.nBattery < 2) return 147;
    int reserve = unit.nBattery + ((BatteryDrainsInStorm(*a) || NeverOnBatteryAlone(*a)) ? unit.nFuel : 0);
    if (reserve < 2) return 148;
    return 0;
}

int CheckSurface(const UNITSTRUCT& unit)
{
    // 149: not submerged; 150: not a submarine type; 151: no battery or fuel left to surface with.
    if (!(unit.dwFlag & kUnitInWater)) return 149;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || a->nMoveType != kMoveTypeSubmarine) return 150;
    if (unit.nBattery + unit.nFuel < 1) return 151;
    return 0;
}

int CheckUnitDisband(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // March types cannot be disbanded (29).
    return (a && IsMarchType(*a)) ? 29 : 0;
}

int CheckUnloadTargetHex(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                         std::span<const UnitRef, kHexCount> hexUnit,
                         std::span<const uint32_t, kHexCount> sensor, const UNITSTRUCT& carrier,
                         bool askWeather)
{
    // 121: no cargo; 125: the carrier is itself carried; 122: carrier class or no record; 123: no
    // terrain, or the carrier has no carry slot and no usable base, unless it is an air type on
    // no-air-base terrain.
    if (!(carrier.dwFlag & kUnitCarries) || CargoCount(carrier.dwCargo) == 0) return 121;
    if (carrier.dwFlag & kUnitCarried) return 125;
    const ARMSSTRUCT* a = UnitArms(carrier);
    if (!a || a->nClass == kClassCarrier) return 122;
    const TRRNSTRUCT* t = CellTerrainRecord(carrier.dwHexCell);
    if (!t) return 123;
    if (!HasUsableCarrySlot(carrier, &game) && !CanUseHexAsBase(carrier, game, carrier.dwHexCell, false) &&
        (!IsAirDomainArms(*a) || !IsNoAirBase(*t)))
        return 123;
    // 126: a storm over deep water, tested only when askWeather is set.
    if (askWeather && WeatherClass(GetWeatherEffect(game)) == kWeatherClassStorm && IsDeepWater(*t))
        return 126;
    std::span<const UNITSTRUCT> units = UnitArrayOf(game, carrier);
    NeighbourSearch how;
    how.byClass = true;
    how.byLanding = true;
    for (const UNITSTRUCT& u : units) {
        if (!InUse(u) || !(u.dwFlag & kUnitCarried) || GetCarrier(units, u) != &carrier) continue;
        std::array<HEXINDEX, kHexDirections + 1> out{};
        // Allowed as soon as one carried unit of this carrier has an enterable neighbour hex; 124
        // when none has.
        if (ListEnterableNeighbourHexes(carrier.nHex, u, game, cells, hexUnit, sensor, how, out)) return 0;
    }
    return 124;
}

int CheckUnitBombing(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                     const UNITSTRUCT& unit, HEXINDEX hex, bool anyOwner)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // 110: no arms or a negative load state; 111: nothing loaded; 116: a bomber class that takes
    // no orders; 115: a non-march air type in rain or storm; 117: carried.
    if (!a) return 110;
    int state = GetBombLoadState(unit);
    if (state < 0) return 110;
    if (state == 0) return 111;
    const int cls = WeatherClass(GetWeatherEffect(game));
    if (IsUnorderableBomberClass(a->nClass)) return 116;
    if (IsAirDomainArms(*a) && !IsMarchType(*a) && (cls == kWeatherClassRain || cls == kWeatherClassStorm))
        return 115;
    if (unit.dwFlag & kUnitCarried) return 117;
    // An off-map hex asks only about the unit; CheckBombingQuery relies on this by passing -1.
    if (!IsMapHex(hex)) return 0;
    MAPCELL cell = cells[static_cast<size_t>(hex)];
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    int floor = (t && HasDurabilityFloor(*t)) ? 1 : 0;
    // Terrain with a durability floor cannot be bombed below 1, so a hex already at its floor has
    // nothing to bomb.
    if (CellDurability(cell) <= floor) return kErrNothingToBomb;
    // Owner codes: 113 own, 118 ally, kErrBombAlly friendly.
    return OwnerRaidCode(game, unit, cell, anyOwner, 113, 118, kErrBombAlly);
}

int CheckUnitAttack(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // 109: carried; 108: naval in storm or ground in sandstorm; 106: no slot with a weapon, a set
    // count and some positive attack; 107: none of those slots has rounds; 105: nothing in reach.
    if (unit.dwFlag & kUnitCarried) return 109;
    const ARMSSTRUCT* a = UnitArms(unit);
    const ARMSET* set = UnitArmSet(unit);
    if (!a || !set) return 106;
    const int cls = WeatherClass(GetWeatherEffect(game));
    if ((cls == kWeatherClassStorm && IsNavalDomainArms(*a)) ||
        (cls == kWeatherClassSandstorm && IsGroundDomainArms(*a)))
        return 108;
    const bool submerged = (unit.dwFlag & kUnitInWater) != 0;
    bool any = false;
    bool loaded = false;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || set->nCount[s] == 0) continue;
        // Submerged units may use only torpedoes, and storms rule out underwater weapons.
        if (submerged && w->byType != kWeaponTypeTorpedo) continue;
        if (cls == kWeatherClassStorm && IsUnderwaterWeaponType(w->byType)) continue;
        if (std::none_of(std::begin(w->nAttack), std::end(w->nAttack), [](int v) { return v > 0; })) continue;
        any = true;
        if (unit.nAmmo[s] > 0) loaded = true;
    }
    if (!any) return 106;
    if (!loaded) return 107;
    // A unit that has just unloaded with no attack left reaches nothing.
    if (unit.dwFlag & kUnitNoAttackAfterUnload) return 105;
    std::array<UNITSTRUCT*, 2> one{};
    // A unit that has moved searches as moved; the list is only asked whether any target exists.
    if (ListTargetsInRange(unit, game, (unit.dwFlag & kUnitMoved) != 0, false, one) == 0) return 105;
    return 0;
}

int CheckOccupy(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells, const UNITSTRUCT& unit,
                HEXINDEX hex, bool anyOwner)
{
    // 103: carried; 99: a type that cannot occupy; an off-map hex then allows; 100: terrain that
    // cannot be occupied.
    if (unit.dwFlag & kUnitCarried) return 103;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || !CanOccupy(*a)) return 99;
    if (!IsMapHex(hex)) return 0;
    MAPCELL cell = cells[static_cast<size_t>(hex)];
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    if (!t || !IsOccupiable(*t)) return 100;
    // Owner codes: 101 own, 104 ally, kErrOccupyAlly friendly.
    return OwnerRaidCode(game, unit, cell, anyOwner, 101, 104, kErrOccupyAlly);
}

int CheckBoardCarrier(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, const UNITSTRUCT& carrier)
{
    if (unit.dwFlag & kUnitCarried) return 90;
    const ARMSSTRUCT* a = UnitArms(unit);
    const ARMSSTRUCT* ca = UnitArms(carrier);
    if (!a || !ca) return 85;
    // A unit without a carry class counts as class 0 when it is light (base kind 0, weight below
    // 15) and the carrier's terrain allows it.
    int cls = a->nCarryClass;
    if (cls < 0) {
        const TRRNSTRUCT* t = CellTerrainRecord(carrier.dwHexCell);
        if (a->nBaseKind == 0 && a->nWeight < 15 && t && CarrierTakesLightAsClass0(*t)) cls = 0;
    }
    if (cls < 0 || cls >= kCarryClasses) return 85;
    // Most units carry nothing: the room for the class is asked first.
    if (GetCarrierRoomOfClass(carrier.nArms, carrier, cls) == 0) return 88;
    // Example: capacities {4, 2, 1} and one carried class-1 unit give need 2. Classes 0 and 1 drop
    // to 3 and 1, and class 2 stays 1.
    std::array<int, kCarryClasses> cap = GetCarrierCapacity(carrier.nArms, &carrier);
    std::span<const UNITSTRUCT> units = UnitArrayOf(game, carrier);
    for (const UNITSTRUCT& u : units) {
        if (!InUse(u) || !(u.dwFlag & kUnitCarried) || GetCarrier(units, u) != &carrier) continue;
        const ARMSSTRUCT* ua = UnitArms(u);
        int c = ua ? ua->nCarryClass : 0;
        // Carried air units without a class count as class 0; other classless cargo takes no room.
        if (c < 0 && ua && IsAirDomainArms(*ua)) c = 0;
        if (c < 0 || c >= kCarryClasses) continue;
        // A carried unit takes room from every class at least as roomy as its own.
        int need = std::max(1, cap[static_cast<size_t>(c)]);
        for (int& room : cap) {
            if (room >= need) --room;
        }
    }
    if (cap[static_cast<size_t>(cls)] <= 0) return 89;
    // 89: no room left in the class; 86: stronger than 10 for piece-counted carriers, or than the
    // carrier's strength otherwise; 87: a non-carrier not on a usable base.
    int limit = CountedInPieces(*ca) ? 10 : carrier.nStrength;
    if (unit.nStrength > limit) return 86;
    if (ca->nClass != kClassCarrier && !CanUseHexAsBase(carrier, game, carrier.dwHexCell, true)) return 87;
    return 0;
}

// Lists adjacent hexes holding a unit of the same country and type, neither carrying nor carried,
// whose strength stays below twice the maximum less this unit's. Example: maximum 10, strength 7
// takes partners below 13. The list ends with -1, so one slot is always kept for it; out must not
// be empty.
int ListMergePartners(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                      const UNITSTRUCT& unit, std::span<HEXINDEX> out)
{
    if (out.empty()) return 0;
    size_t n = 0;
    const ARMSSTRUCT* a = UnitArms(unit);
    const int country = RefCountry(unit.refSelf);
    // Refs whose country is kCountryCount or more are not countries, and yield no partners.
    if (a && country < kCountryCount && IsMapHex(unit.nHex)) {
        for (HEXINDEX nb : GetNeighbourSlots(unit.nHex)) {
            if (nb == kNoHex || n + 1 >= out.size()) continue;
            UnitRef ref = hexUnit[static_cast<size_t>(nb)];
            if (!IsUnitRef(ref) || RefCountry(ref) != country) continue;
            const UNITSTRUCT& p = game.Country[country].Unit[RefSlot(ref)];
            if (!InUse(p) || &p == &unit || p.nArms != unit.nArms) continue;
            if (p.dwFlag & (kUnitCarries | kUnitCarried)) continue;
            if (p.nStrength >= 2 * a->nStrengthMax - unit.nStrength) continue;
            out[n++] = nb;
        }
    }
    out[n] = -1;
    return static_cast<int>(n);
}

int CheckMergeUnitState(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                        const UNITSTRUCT& unit)
{
    // 94: carrying; 97: carried; 95: piece-counted types; 98: march types; 96: no partner.
    if (unit.dwFlag & kUnitCarries) return 94;
    if (unit.dwFlag & kUnitCarried) return 97;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || CountedInPieces(*a)) return 95;
    if (IsMarchType(*a)) return 98;
    std::array<HEXINDEX, kHexDirections + 1> out{};
    return ListMergePartners(game, hexUnit, unit, out) > 0 ? 0 : 96;
}

int CheckUnitJettison(const UNITSTRUCT& unit)
{
    // 93: carried; 91: a jettison already pending, no set, or no droppable slot with a set count;
    // 92: droppable slots that are all empty.
    if (unit.dwFlag & kUnitCarried) return 93;
    const ARMSET* set = UnitArmSet(unit);
    if ((unit.dwOrder & kOrderJettisonPending) || !set) return 91;
    bool any = false;
    bool loaded = false;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || !IsDroppable(*w) || set->nCount[s] == 0) continue;
        any = true;
        loaded = loaded || unit.nAmmo[s] > 0;
    }
    if (!any) return 91;
    return loaded ? 0 : 92;
}

int CheckUnitArmsChange(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // 75: no second arms set; 76: not at a resupply hex; 77: carrying cargo.
    if (!a || a->Arm[1].nSetId == kSetKindNone) return 75;
    if (CheckSupplyAtHex(game, unit, unit.dwHexCell, SupplyMode::Resupply) != 0) return 76;
    if (unit.dwFlag & kUnitCarries) return 77;
    return 0;
}

int CheckEvolution(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, bool full, HEXINDEX hex)
{
    // 38: carrying, carried or off the map; 32: already at evolution step 9 or beyond.
    if ((unit.dwFlag & (kUnitCarries | kUnitCarried)) || !IsMapHex(unit.nHex)) return 38;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || a->nEvolution >= 9) return 32;
    // The full check also needs maximum experience (33), supply at the given hex (34) and funds
    // for the first target (37). 36, no target, holds either way.
    if (full && unit.nExp < kMaxExperience) return 33;
    if (full && IsMapHex(hex) && CheckOwnerSupply(game, unit, game.dwHexCell[hex]) != 0) return 34;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    uint32_t targets = c ? GetEvolutionTargets(*c, unit) : 0;
    if (targets == 0) return 36;
    // c cannot be null here: targets is 0 without a country.
    if (full && c->nFund < GetEvolutionCost(unit.nArms, LowHalf(targets))) return 37;
    return 0;
}

int CheckImprovement(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    if (unit.dwFlag & (kUnitCarries | kUnitCarried)) return 74;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    const ARMSSTRUCT* a = UnitArms(unit);
    std::array<int, 6> list{};
    // 71: no country, arms or candidates; 72: no owner supply, unless the type improves away from
    // supply; 73: any candidate, not just the cheapest, costing more than the funds.
    if (!c || !a || GetImprovementCandidates(*c, unit, list) == 0) return 71;
    if (CheckOwnerSupply(game, unit, unit.dwHexCell) != 0 && !ImprovesAwayFromSupply(*a)) return 72;
    for (int k = 0; list[static_cast<size_t>(k)] >= 0; ++k) {
        if (GetImprovementCost(unit.nArms, list[static_cast<size_t>(k)]) > c->nFund) return 73;
    }
    return 0;
}

// --- costs and candidates -----------------------------------------------------------------------------

int GetEvolutionCost(int oldType, int newType)
{
    const ARMSSTRUCT* o = ArmsRecord(oldType);
    const ARMSSTRUCT* n = ArmsRecord(newType);
    if (!o || !n) return 100;
    // Example: new price 800, old 600 gives 800 - 300 = 500. The result is never below 100.
    return std::max(100, n->nPrice - o->nPrice / 2);
}

int GetImprovementCost(int oldType, int newType)
{
    const ARMSSTRUCT* o = ArmsRecord(oldType);
    const ARMSSTRUCT* n = ArmsRecord(newType);
    if (!o || !n) return 100;
    // Example: 800 - 600 = 200, while 700 - 600 = 100 and cheaper steps still cost 100.
    return std::max(100, n->nPrice - o->nPrice);
}

uint32_t GetEvolutionTargets(const COUNTRYSTRUCT& country, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || a->nClass < 0 || a->nClass >= kClassCount) return 0;
    // The next step's word in the class list. Non-positive entries, and entries naming no arms
    // record, are skipped; only their low 16 bits name the type.
    const int step = a->nEvolution + 1;
    if (step < 1 || step >= kClassListWords) return 0;
    int found[2] = {0, 0};
    int n = 0;
    const int first = ClassListFor(a->nClass);
    const int lists[2] = {first, first == kClassMainTank ? kClassHeavyTank : -1};
    for (int cls : lists) {
        if (cls < 0 || n >= 2) continue;
        int32_t entry = static_cast<int32_t>(country.dwClassList[cls][step]);
        if (entry > 0 && ArmsRecord(entry & 0xFFFF)) found[n++] = entry & 0xFFFF;
    }
    // Low half: the first target; high half: the heavy tank target, when the main tank's list also
    // gave one.
    return static_cast<uint32_t>(found[0]) | static_cast<uint32_t>(found[1]) << 16;
}

int GetImprovementCandidates(const COUNTRYSTRUCT& country, const UNITSTRUCT& unit, std::span<int> out)
{
    if (out.empty()) return 0;
    size_t n = 0;
    const ARMSSTRUCT* a = UnitArms(unit);
    for (int k = 0; a && k < 5 && n + 1 < out.size(); ++k) {
        int t = a->wImprove[k];
        if (t <= 0 || t >= kArmsCount || !ArmsRecord(t)) continue;
        uint32_t w = country.dwArmsAvail[t];
        // Types the country has developed but not yet listed; at most 5, ending with -1.
        if ((w & kAvailDeveloped) && !(w & kAvailDevListed)) out[n++] = t;
    }
    out[n] = -1;
    return static_cast<int>(n);
}

int GetArmsChangeCost(const UNITSTRUCT& unit, int newSet)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || newSet < 0 || newSet > 5) return 0;
    int cost = 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w) continue;
        // Rounds in hand are refunded at the prices of the weapons now in the unit's slots, and
        // the new set's full counts are charged. The missing fuel is added, so the cost can be
        // negative.
        cost -= std::max(0, unit.nAmmo[s]) * w->nRoundPrice;
        cost += a->Arm[newSet].nCount[s] * w->nRoundPrice;
    }
    int missingFuel = a->nFuelMax - unit.nFuel;
    if (missingFuel > 0) cost += GetFuelPrice(unit, missingFuel);
    return cost;
}

// --- effects ---------------------------------------------------------------------------------------------

void DiveUnit(const GAMEDATASTRUCT& game, UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return;
    const bool storm = WeatherClass(GetWeatherEffect(game)) == kWeatherClassStorm;
    // The battery pays, except for types never on battery alone, and for types draining in storm
    // when there is no storm; those use fuel first.
    if (!NeverOnBatteryAlone(*a) && (!BatteryDrainsInStorm(*a) || storm))
        unit.nBattery = std::max(0, unit.nBattery - 1);
    else
        TakeFuelOrBattery(unit, 1);
    unit.dwFlag |= kUnitActed | kUnitInWater | kUnitMoved;
    // Move points are recalculated after the flags change.
    CalcUnitMovePoints(unit, &game);
}

// With free set, surfacing costs nothing.
void SurfaceUnit(const GAMEDATASTRUCT& game, UNITSTRUCT& unit, bool free)
{
    if (!free) TakeFuelOrBattery(unit, 1);
    unit.dwFlag &= ~kUnitInWater;
    unit.dwFlag |= kUnitActed | kUnitMoved;
    CalcUnitMovePoints(unit, &game);
}

bool CanUnloadToAnyHex(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                       std::span<const UnitRef, kHexCount> hexUnit,
                       std::span<const uint32_t, kHexCount> sensor, const UNITSTRUCT& carrier, HEXINDEX hex,
                       std::span<const UNITSTRUCT* const> cargo)
{
    const ARMSSTRUCT* a = UnitArms(carrier);
    if (!a || !IsMapHex(hex)) return false;
    // A copy of the carrier set on hex runs the same base test as CheckUnloadTargetHex, without
    // moving the real unit.
    UNITSTRUCT trial = carrier;  // the carrier as if it stood at hex
    trial.nHex = hex;
    trial.dwHexCell = cells[static_cast<size_t>(hex)];
    const TRRNSTRUCT* t = CellTerrainRecord(trial.dwHexCell);
    if (!t) return false;
    if (!HasUsableCarrySlot(trial, &game) && !CanUseHexAsBase(trial, game, trial.dwHexCell, false) &&
        (!IsAirDomainArms(*a) || !IsNoAirBase(*t)))
        return false;
    NeighbourSearch how;
    how.byClass = true;
    how.byLanding = true;
    for (const UNITSTRUCT* u : cargo) {
        if (!u) continue;
        std::array<HEXINDEX, kHexDirections + 1> out{};
        if (ListEnterableNeighbourHexes(hex, *u, game, cells, hexUnit, sensor, how, out)) return true;
    }
    // Null cargo entries are skipped; true as soon as any cargo has an enterable neighbour of hex.
    return false;
}

bool IsFuelStarvedFixedUnit(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    return a && RefuelsAtBases(*a) && unit.nFuel <= 0 &&
           CheckSupplyAtHex(game, unit, unit.dwHexCell, SupplyMode::Resupply) != 0;
}

bool UnloadUnit(GAMEDATASTRUCT& game, std::span<MAPCELL, kHexCount> cells,
                std::span<UnitRef, kHexCount> hexUnit, std::span<const uint32_t, kHexCount> sensor,
                UNITSTRUCT& carrier, UNITSTRUCT& cargo, HEXINDEX hex)
{
    // Carriers using carry slots give one carry-space round back.
    if (HasUsableCarrySlot(carrier, &game)) {
        for (int s = 0; s < kWeaponSlots; ++s) {
            const WEAPONSTRUCT* w = UnitWeapon(carrier, s);
            if (w && w->byType == kWeaponTypeCarrySpace && carrier.nAmmo[s] > 0) {
                --carrier.nAmmo[s];
                break;
            }
        }
    }
    int count = std::max(0, CargoCount(carrier.dwCargo) - 1);
    carrier.dwCargo = MakeCargo(CargoCarrier(carrier.dwCargo), count);
    // The last cargo out clears kUnitCarries; the cargo keeps its own count field.
    if (count == 0) carrier.dwFlag &= ~kUnitCarries;
    cargo.dwCargo = MakeCargo(kNoCarrier, CargoCount(cargo.dwCargo));
    cargo.dwFlag &= ~kUnitCarried;
    cargo.nHex = hex;
    if (IsMapHex(hex)) {
        SetUnitHexCell(cargo, cells[static_cast<size_t>(hex)]);
        hexUnit[static_cast<size_t>(hex)] = cargo.refSelf;
    }
    cargo.dwFlag |= kUnitActed;
    // True unless the carrier has the no-attack-after-unload flag; then true only while another
    // cargo can still unload.
    if (!(carrier.dwFlag & kUnitNoAttackAfterUnload)) return true;
    return CheckUnloadTargetHex(game, cells, hexUnit, sensor, carrier, false) == 0;
}

uint32_t BombHex(const GAMEDATASTRUCT& game, UNITSTRUCT& unit, MAPCELL& cell, RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // Bomb weapons are flag bit 5.
    int damage = RaidDamage(unit, 1u << 5, draws);
    const int effect = GetWeatherEffect(game);
    if (a && effect != 0) {
        const int cls = WeatherClass(effect);
        const int light = WeatherLight(effect);
        int d = 1;
        if (IsAirDomainArms(*a) && !IsUnorderableBomberClass(a->nClass)) {
            // Divisors never stack; the last rule that applies wins. Damage is rounded up: 7 at
            // divisor 4 gives 10 / 4 = 2. An effect of 0 leaves damage undivided.
            if (cls == kWeatherClassCloud || cls == kWeatherClassSandstorm || cls == kWeatherClassFog) d = 2;
            // Darkness replaces the weather divisor; it does not multiply it.
            // A type that fights at night loses nothing at dawn or dusk.
            if (IsNightCapable(*a)) {
                if (light == kNight) d = 2;
            } else if (light == kTwilight) {
                d = 2;
            } else if (light == kNight) {
                d = 4;
            }
        } else if (light == kNight && a->nClass == kClassGroundBomber) {
            d = 2;
        }
        damage = (damage + d - 1) / d;
    }
    const TRRNSTRUCT* t = CellTerrainRecord(cell);
    const int floor = (t && HasDurabilityFloor(*t)) ? 1 : 0;
    const int durability = CellDurability(cell);
    // Damage reaching the durability stops at the floor and reports only what was removed.
    // Example: durability 5, floor 1, damage 9 reports 4.
    if (durability <= damage) {
        damage = durability - floor;
        cell = WithDurability(cell, floor);
    } else {
        cell = WithDurability(cell, durability - damage);
    }
    bool ruined = false;
    // A cell worn to 0 with a ruin form changes terrain, loses its owner and marks the raid
    // decisive.
    if (CellDurability(cell) == 0 && t && t->nRuinForm != 0) {
        cell = WithOwner(WithTerrain(cell, t->nRuinForm), -1);
        ruined = true;
    }
    // Only air units keep the cell in their cached hex cell.
    if (IsAirDomainUnit(unit)) unit.dwHexCell = cell;
    return static_cast<uint32_t>(std::max(0, damage)) | (ruined ? kRaidDecisive : 0u);
}

uint32_t OccupyHex(const GAMEDATASTRUCT& game, UNITSTRUCT& unit, MAPCELL& cell, RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // Occupation weapons are flag bit 6. Without night capability, damage is halved, rounding up,
    // at night when day and night are in force.
    int damage = RaidDamage(unit, 1u << 6, draws);
    if (a && (game.dwStateFlag & kStateDayNight) && game.nLight == kNight && !IsNightCapable(*a))
        damage = (damage + 1) / 2;
    const int durability = CellDurability(cell);
    uint32_t result = 0;
    // A decisive occupation hands the cell to the unit's country with durability 20 and reports
    // the durability that was overcome.
    if (durability <= damage) {
        result = static_cast<uint32_t>(durability) | kRaidDecisive;
        int country = RefCountry(unit.refSelf);
        cell = WithDurability(WithOwner(cell, country < kCountryCount ? country : -1), 20);
    } else {
        cell = WithDurability(cell, durability - damage);
        result = static_cast<uint32_t>(damage);
    }
    unit.dwHexCell = cell;
    return result;
}

HEXINDEX FindBestBombTargetHex(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                               const UNITSTRUCT& unit, const MapRect& area, bool anyOwner, bool terrainScore,
                               const HexRating& rating)
{
    // The low half holds the maximum range and the high half the minimum.
    uint32_t range = GetBombingRange(unit);
    int maxRange = LowHalf(range);
    int minRange = HighHalf(range);
    HEXINDEX from = GetUnitMapHex(game, unit);
    if (range == 0 || !IsMapHex(from)) return -1;
    HEXINDEX best = -1;
    int bestScore = 0;
    for (int row = std::max(0, area.top); row <= std::min(kMapSize - 1, area.bottom); ++row) {
        for (int col = std::max(0, area.left); col <= std::min(kMapSize - 1, area.right); ++col) {
            HEXINDEX hex = MakeHex(row, col);
            int d = GetHexDistance(from, hex);
            if (d < minRange || d > maxRange) continue;
            if (CheckUnitBombing(game, cells, unit, hex, anyOwner) != 0) continue;
            MAPCELL cell = cells[static_cast<size_t>(hex)];
            int score = terrainScore
                            ? ((kCostTerrainColumns - CellTerrain(cell)) << 16 | CellDurability(cell))
                            : (rating ? rating(hex) : 0);
            // Only scores above 0 can win, and ties keep the first hex in row order; -1 means
            // none.
            if (score > bestScore) {
                bestScore = score;
                best = hex;
            }
        }
    }
    return best;
}

int CheckBombingQuery(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                      const UNITSTRUCT& unit, HEXINDEX hex, bool airRequired, const MapRect& area,
                      HexRating rating)
{
    const bool air = IsAirDomainUnit(unit);
    // 119: not air when air is required. Air units are judged at the hex; others are judged as a
    // unit and then need some target in the area (120). Terrain scoring is used when no rating is
    // given.
    if (airRequired && !air) return 119;
    if (air) return CheckUnitBombing(game, cells, unit, hex);
    if (int code = CheckUnitBombing(game, cells, unit, -1)) return code;
    return FindBestBombTargetHex(game, cells, unit, area, false, !rating, rating) < 0 ? 120 : 0;
}

void BoardCarrier(UNITSTRUCT& unit, UNITSTRUCT& carrier)
{
    // Only the two units change: the cargo leaves the map and records the carrier's slot, and the
    // carrier's count grows by one.
    unit.dwFlag |= kUnitCarried;
    unit.nHex = -1;
    unit.dwCargo = MakeCargo(RefSlot(carrier.refSelf), CargoCount(unit.dwCargo));
    carrier.dwFlag |= kUnitCarries;
    carrier.dwCargo = MakeCargo(CargoCarrier(carrier.dwCargo), CargoCount(carrier.dwCargo) + 1);
}

MergeBuffer CopyUnitToMergeBuffer(const UNITSTRUCT& unit)
{
    MergeBuffer b;
    b.strength = unit.nStrength;
    b.fuel = unit.nFuel;
    b.exp = unit.nExp;
    for (int s = 0; s < kAmmoSlots; ++s) b.ammo[static_cast<size_t>(s)] = unit.nAmmo[s];
    return b;
}

void TransferMergeStrength(MergeBuffer& first, MergeBuffer& second, int amount)
{
    // A positive amount moves strength from second to first, a negative one the other way, at most
    // the giver's strength.
    MergeBuffer& receiver = amount >= 0 ? first : second;
    MergeBuffer& giver = amount >= 0 ? second : first;
    const int n = std::min(std::abs(amount), std::max(0, giver.strength));
    if (n == 0) return;
    const int s = receiver.strength;
    const int total = s + n;
    // Strength-weighted means. Example: receiver strength 6 with fuel 40, given 2 with fuel 100,
    // gives (240 + 200) / 8 = 55.
    auto mix = [&](int own, int given) { return total > 0 ? (own * s + given * n) / total : 0; };
    receiver.fuel = mix(receiver.fuel, giver.fuel);
    receiver.exp = mix(receiver.exp, giver.exp);
    for (size_t k = 0; k < receiver.ammo.size(); ++k) receiver.ammo[k] = mix(receiver.ammo[k], giver.ammo[k]);
    receiver.strength = total;
    giver.strength -= n;
    // An emptied giver keeps nothing.
    if (giver.strength == 0) {
        giver.fuel = 0;
        giver.exp = 0;
        giver.ammo.fill(0);
    }
}

void WriteMergeBuffer(const MergeBuffer& buffer, UNITSTRUCT& unit)
{
    unit.nStrength = buffer.strength;
    unit.nFuel = buffer.fuel;
    unit.nExp = buffer.exp;
    for (int s = 0; s < kAmmoSlots; ++s) unit.nAmmo[s] = buffer.ammo[static_cast<size_t>(s)];
}

void JettisonStores(UNITSTRUCT& unit, int minimumFuelUse)
{
    // A negative minimumFuelUse skips this. Otherwise the movement still owed below the minimum is
    // paid from drop-tank rounds, counted as moved. Example: minimum 5, moved 2, tank 2 leaves
    // moved 4.
    if (minimumFuelUse >= 0) {
        int owed = std::max(0, minimumFuelUse - unit.nMoved);
        for (int s = 0; s < kWeaponSlots && owed > 0; ++s) {
            const WEAPONSTRUCT* w = UnitWeapon(unit, s);
            if (!w || w->byType != kWeaponTypeDropTank || unit.nAmmo[s] <= 0) continue;
            int take = std::min(owed, unit.nAmmo[s]);
            unit.nAmmo[s] -= take;
            unit.nMoved += take;
            owed -= take;
        }
    }
    // Every droppable slot is then emptied.
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (w && IsDroppable(*w)) unit.nAmmo[s] = 0;
    }
}

int ReplenishStrength(UNITSTRUCT& unit, int& budget, bool maxRate, RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    const int missing = a->nStrengthMax - unit.nStrength;
    int r = a->nReplenish;
    if (missing <= 0 || r <= 0) return 0;
    // Without maxRate, the rate is drawn from 1 to the type's rate.
    if (!maxRate) r = draws.Rand() % r + 1;
    int k = 0;
    const int price = std::max(0, a->nPrice);
    // One point per price while the budget lasts, up to the rate and the missing points. A price
    // of 0 is bounded by that count.
    while (k < std::min(r, missing) && price <= budget) {
        budget -= price;
        ++k;
    }
    if (k == 0) return 0;
    const int exp = unit.nExp;
    unit.nStrength += k;
    if (!CountedInPieces(*a)) {
        // The new points are green: they count with half the experience.
        const int s = unit.nStrength;
        // Example: experience 60, strength 6 plus 2 gives (60 + 360) / 8 = 52.
        unit.nExp = (k * exp / 2 + (s - k) * exp) / std::max(1, s);
    }
    return k;
}

int SupplyUnit(GAMEDATASTRUCT& game, UNITSTRUCT& unit, const SupplyRequest& request, RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const ARMSET* set = UnitArmSet(unit);
    if (!a || !set) return request.budget;
    int budget = request.budget;
    uint32_t stock = request.supplier ? GetSupplyStock(*request.supplier) : 0;
    // With a supplier, the budget is its stock's low half times 10, and the request's budget is
    // ignored.
    if (request.supplier) budget = LowHalf(stock) * 10;
    bool skipAmmo = false;
    // Supplier service leaves a stock-carrying unit's rounds alone, and so does a hex owner that
    // gives fuel only (code 55).
    if (request.supplier)
        skipAmmo = HasSupplyStock(unit.nArms) != 0;
    else if (request.withState && IsMapHex(unit.nHex) && !(unit.dwFlag & kUnitCarried))
        skipAmmo = CheckHexOwnerResupply(game, unit, unit.dwHexCell) == 55;
    bool traded = false;
    if (!skipAmmo) {
        for (int s = 0; s < kWeaponSlots; ++s) {
            const WEAPONSTRUCT* w = UnitWeapon(unit, s);
            if (!w || unit.nAmmo[s] <= 0) continue;
            if (w->byType == kWeaponTypeCarrySpace && (unit.dwFlag & kUnitCarries)) continue;
            // Every round in hand is refunded into the budget and bought again below, so the set's
            // counts are refilled at current prices. Carry-space rounds stay while cargo is
            // aboard.
            budget += unit.nAmmo[s] * w->nRoundPrice;
            unit.nAmmo[s] = 0;
            traded = true;
        }
    }
    if (unit.dwFlag & kUnitWantsFuel) {
        // Buys the largest affordable amount of fuel, trying from the whole shortfall down.
        // Battery costs twice the fuel price.
        for (int amount = a->nFuelMax - unit.nFuel; amount > 0; --amount) {
            int price = GetFuelPrice(unit, amount);
            if (price <= budget) {
                budget -= price;
                unit.nFuel += amount;
                traded = true;
                break;
            }
        }
        for (int amount = a->wBattery - unit.nBattery; amount > 0; --amount) {
            int price = 2 * GetFuelPrice(unit, amount);
            if (price <= budget) {
                budget -= price;
                unit.nBattery += amount;
                traded = true;
                break;
            }
        }
        if (unit.nFuel >= a->nFuelMax || (a->wBattery > 0 && unit.nBattery >= a->wBattery))
            unit.dwSupplyFlag &= ~kSupplyNeedsStock;
    }
    if (!skipAmmo) {
        for (int s = 0; s < kWeaponSlots; ++s) {
            const WEAPONSTRUCT* w = UnitWeapon(unit, s);
            if (!w) continue;
            while (unit.nAmmo[s] < set->nCount[s] && w->nRoundPrice <= budget) {
                budget -= std::max(0, w->nRoundPrice);
                ++unit.nAmmo[s];
                traded = true;
                if (w->nRoundPrice <= 0) {
                    unit.nAmmo[s] = set->nCount[s];  // free rounds: fill at once
                    break;
                }
            }
        }
    }
    unit.dwFlag &= ~(kUnitWantsFuel | kUnitWantsRounds);
    // The maximum rate applies only to country 0, and only when withState is set.
    if (request.replenish) {
        const bool maxRate =
            request.withState && (game.dwStateFlag & kStateMaxReplenish) && RefCountry(unit.refSelf) == 0;
        if (ReplenishStrength(unit, budget, maxRate, draws) > 0) {
            unit.dwSupplyFlag &= ~kSupplyNeedsStrength;
            traded = true;
        }
    }
    if (request.supplier) {
        const ARMSET* supplierSet = UnitArmSet(*request.supplier);
        // The leftover budget returns to the supplier's stock slot in units of 10, capped at the
        // stock's high half. That value is also returned.
        int left = std::min(budget / 10, HighHalf(stock));
        for (int s = 0; s < kWeaponSlots && supplierSet; ++s) {
            const WEAPONSTRUCT* w = UnitWeapon(*request.supplier, s);
            if (w && w->byType == kWeaponTypeSupplyStock) {
                request.supplier->nAmmo[s] = left;
                break;
            }
        }
        AddUnitExperience(*request.supplier, 3);
        if (request.carrier) AddUnitExperience(*request.carrier, 3);
        budget = left;
    }
    // Supplied is set even when nothing was traded; bought is set only when something was.
    unit.dwFlag |= kUnitSupplied;
    if (traded) unit.dwFlag |= kUnitBought;
    return budget;
}

void ChangeUnitArms(GAMEDATASTRUCT& game, UNITSTRUCT& unit, int newSet, RuleDraws& draws)
{
    COUNTRYSTRUCT* c = MutableCountry(game, unit);
    if (!c || newSet < 0 || newSet > 5) return;
    const uint32_t flags = unit.dwFlag;
    // Both wants are forced so that SupplyUnit refunds the old rounds and buys the new set from
    // the country's funds.
    unit.nMode = newSet;
    unit.dwFlag |= kUnitWantsFuel | kUnitWantsRounds;
    SupplyRequest request;
    request.budget = std::max(0, c->nFund);
    request.withState = false;
    c->nFund = SupplyUnit(game, unit, request, draws);
    // The unit's flags are restored, so the supplied and bought marks from SupplyUnit do not stay.
    unit.dwFlag = flags;
}

void FreeFullResupply(GAMEDATASTRUCT& game, UNITSTRUCT& unit, int passes, RuleDraws& draws)
{
    constexpr int kFreeBudget = 32767;
    for (int k = 0; k < passes; ++k) {
        unit.dwFlag |= kUnitWantsFuel;
        SupplyRequest request;
        request.budget = kFreeBudget;
        request.withState = false;
        request.replenish = true;
        // Stops early once a pass ends with the whole budget, meaning its purchases cost nothing
        // net.
        if (SupplyUnit(game, unit, request, draws) == kFreeBudget) break;
    }
    unit.dwFlag &= ~kUnitWantsFuel;
}

void ChangeUnitType(GAMEDATASTRUCT& game, UNITSTRUCT& unit, int newType, bool evolution, RuleDraws& draws)
{
    COUNTRYSTRUCT* c = MutableCountry(game, unit);
    const ARMSSTRUCT* n = ArmsRecord(newType);
    if (!c || !n) return;
    int cost = evolution ? GetEvolutionCost(unit.nArms, newType) : GetImprovementCost(unit.nArms, newType);
    // The cost is charged before anything else, and funds stop at 0.
    c->nFund = std::max(0, c->nFund - cost);
    unit.nArms = newType;
    PassTypeOn(game, *c, newType);
    if (evolution) unit.nExp = 0;
    unit.nStrength = std::min(unit.nStrength, n->nStrengthMax);
    unit.nFuel = n->nFuelMax;
    unit.nMode = 0;
    for (int s = 0; s < kAmmoSlots; ++s) unit.nAmmo[s] = n->Arm[0].nCount[s];
    CalcUnitMovePoints(unit, &game);
    // CheckReplenish runs before kUnitSupplied is set below, so a type change does not block its
    // own replenishment.
    if (CheckReplenish(game, unit) == 0) {
        const bool maxRate = (game.dwStateFlag & kStateMaxReplenish) && CountryIndexOf(game, *c) == 0;
        int budget = c->nFund;
        ReplenishStrength(unit, budget, maxRate, draws);
        c->nFund = budget;
    }
    unit.dwFlag |= kUnitActed | kUnitSupplied;
}

int RemoveTypeListEntry(GAMEDATASTRUCT& game, int country, int cls, int index)
{
    if (country < 0 || country >= kCountryCount || cls < 0 || cls >= kClassCount || index < 0 ||
        index > kClassListWords)
        return -1;
    COUNTRYSTRUCT& c = game.Country[country];
    uint32_t* list = c.dwClassList[ClassListFor(cls)];
    // A produced type outside the chain (the entry past the list): only
    // its production ends.
    if (index == kClassListWords) {
        list[0] = kNoListEntry;
        return -1;
    }
    int removed = static_cast<int32_t>(list[index]) > 0 ? static_cast<int>(list[index] & 0xFFFF) : -1;
    list[index] = kNoListEntry;
    // Removing a main tank step also removes the heavy tank's next step.
    if (ClassListFor(cls) == kClassMainTank && index + 1 < kClassListWords)
        c.dwClassList[kClassHeavyTank][index + 1] = kNoListEntry;
    list[0] = kNoListEntry;
    // list[0] takes the next step's entry when there is one, and that type is passed on as seen.
    if (index + 1 < kClassListWords && static_cast<int32_t>(list[index + 1]) > 0) {
        list[0] = list[index + 1];
        PassTypeOn(game, c, static_cast<int>(list[0] & 0xFFFF));
    }
    return removed;
}

}  // namespace zrv
