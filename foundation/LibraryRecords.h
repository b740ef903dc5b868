#pragma once
// Records of the data library. The pointer-free ones cross the boundary
// between the library and the programs byte for byte, so each keeps its exact
// layout (checked below). Records that hold addresses are native structs: a
// pointer is 8 bytes here, so they are always reached as typed arrays, never
// by a byte stride.
//
// Flag words are read only through the named accessors at the end; the bit
// numbers live in one place.

#include <array>
#include <cstddef>
#include <cstdint>

// Packed dates (PackDate: year << 16 | month << 8 | day, two-digit year, with
// the hour << 24 where a record says so) are the game-state records' own.
#include "foundation/GameRecords.h"

namespace zrv {

// The kinds of armament set (ARMSET::nSetId): what a set is meant against.
// Kinds 10 to 18 are kinds 1 to 9 for a target beyond a third of the unit's
// fuel. A type whose second set has kind none has that one set only.
enum ArmSetKind : int {
    kSetKindNone = 0,
    kSetAntiAir = 1,
    kSetGroundAttack = 2,
    kSetAntiShip = 3,
    kSetAntiSubmarine = 4,
    kSetBombing = 5,
    kSetLightArms = 6,  // the light weapons, against domain-2 targets
    kSetSupply = 7,
    kSetConstruction = 8,
    kSetTransport = 9,  // carries troops (the transport aircraft's)
    kSetLongRangeAntiAir = 10,
    kSetLongRangeGroundAttack = 11,
    kSetLongRangeAntiShip = 12,
    kSetLongRangeAntiSubmarine = 13,
    kSetLongRangeBombing = 14,
    kSetLongRangeLightArms = 15,
    kSetLongRangeSupply = 16,
    kSetLongRangeConstruction = 17,
    kSetLongRangeTransport = 18,
};

// One armament set: its identifier and the rounds of weapon slots 0..7 when full.
struct ARMSET {
    int32_t nSetId;
    int32_t nCount[8];
};
static_assert(sizeof(ARMSET) == 36);

// The domains a type moves and is hit in (ARMSSTRUCT::nDomain; a unit's as it
// stands is GetUnitDomain's): the weapons' attack values run in this order.
enum UnitDomain : int {
    kDomainAir = 0,
    kDomainGround1 = 1,
    kDomainGround2 = 2,
    kDomainShip = 3,
    kDomainSubmarine = 4,
    kDomainCount = 5,
};
constexpr bool IsGroundDomain(int domain)
{
    return domain == kDomainGround1 || domain == kDomainGround2;
}
constexpr bool IsNavalDomain(int domain)
{
    return domain == kDomainShip || domain == kDomainSubmarine;
}

// A unit type.
struct ARMSSTRUCT {
    int32_t nArmsNo;
    int32_t nPicture;
    int32_t nClass;
    int32_t nNation;
    uint32_t dwArmsFlag;
    int32_t nStrengthMax;
    int32_t nPrice;
    int32_t nReplenish;
    int32_t nMoveType;
    int32_t nMovePoint;
    int32_t nSight;
    int16_t wRadar;
    int16_t wSonar;
    int32_t nHeight;
    int32_t nDomain;
    int32_t nDefenceAir;
    int32_t nDefenceSurface;
    int32_t nWeight;
    int32_t nBaseKind;
    int32_t nFuelMax;
    int32_t nFuelPrice;
    int32_t nCarryClass;
    int32_t nCarry[7];
    int32_t nEvolution;
    int16_t wBattery;
    int16_t wImprove[5];
    uint32_t dwReserved80;
    uint32_t dwDateFrom;
    int32_t nEntryMode;
    uint32_t dwDateNewEnd;
    int32_t nDevelopKind;
    uint32_t dwDateRetire;
    uint32_t dwScenarioFlag;
    ARMSET Arm[6];
};
static_assert(sizeof(ARMSSTRUCT) == 372);
static_assert(offsetof(ARMSSTRUCT, wRadar) == 0x2C);
static_assert(offsetof(ARMSSTRUCT, wSonar) == 0x2E);
static_assert(offsetof(ARMSSTRUCT, nHeight) == 0x30);
static_assert(offsetof(ARMSSTRUCT, nWeight) == 0x40);
static_assert(offsetof(ARMSSTRUCT, nCarryClass) == 0x50);
static_assert(offsetof(ARMSSTRUCT, nCarry) == 0x54);
static_assert(offsetof(ARMSSTRUCT, nEvolution) == 0x70);
static_assert(offsetof(ARMSSTRUCT, wBattery) == 0x74);
static_assert(offsetof(ARMSSTRUCT, wImprove) == 0x76);
static_assert(offsetof(ARMSSTRUCT, dwDateFrom) == 0x84);
static_assert(offsetof(ARMSSTRUCT, dwDateNewEnd) == 0x8C);
static_assert(offsetof(ARMSSTRUCT, dwDateRetire) == 0x94);
static_assert(offsetof(ARMSSTRUCT, dwScenarioFlag) == 0x98);
static_assert(offsetof(ARMSSTRUCT, Arm) == 0x9C);

// One weapon slot; unit type t owns entries 8·t .. 8·t + 7.
struct WEAPONSTRUCT {
    int32_t nWeaponNo;
    int32_t nPosition;
    uint32_t dwWeaponFlag;
    int32_t nPieces;
    uint8_t byType;
    uint8_t byGroup;
    uint8_t byReserved[2];
    int32_t nAttack[kDomainCount];
    int32_t nRange[4];
    int32_t nAccuracy;
    int32_t nInitiative[4];
    int32_t nRoundPrice;
    int32_t nLoad;
};
static_assert(sizeof(WEAPONSTRUCT) == 84);
static_assert(offsetof(WEAPONSTRUCT, byType) == 0x10);
static_assert(offsetof(WEAPONSTRUCT, byGroup) == 0x11);
static_assert(offsetof(WEAPONSTRUCT, nAttack) == 0x14);
static_assert(offsetof(WEAPONSTRUCT, nRange) == 0x28);
static_assert(offsetof(WEAPONSTRUCT, nAccuracy) == 0x38);
static_assert(offsetof(WEAPONSTRUCT, nInitiative) == 0x3C);
static_assert(offsetof(WEAPONSTRUCT, nRoundPrice) == 0x4C);
static_assert(offsetof(WEAPONSTRUCT, nLoad) == 0x50);

// A terrain or a route kind (a route uses dwTrrnFlag, dwBaseField, nCover and nRainLimit).
struct TRRNSTRUCT {
    uint32_t dwTrrnFlag;
    uint32_t dwBaseField;
    int32_t nDurableMax;
    int32_t nDurableRate;
    int32_t nCover;
    int32_t nBuiltForm;
    int32_t nRuinForm;
    int32_t nRainLimit;
    int32_t nFloodForm;
    int32_t nIceLimit;
    int32_t nFrozenForm;
    int32_t nHeight;
    int32_t nPicture;
    int32_t nConnectMode;
};
static_assert(sizeof(TRRNSTRUCT) == 56);
static_assert(offsetof(TRRNSTRUCT, nHeight) == 0x2C);
static_assert(offsetof(TRRNSTRUCT, nConnectMode) == 0x34);

// A climate area; temperatures in tenths of a degree, months 1..12 at [0..11].
struct TEMPERATURESTRUCT {
    uint32_t dwFlag;
    int32_t nMax[12];
    int32_t nMin[12];
};
static_assert(sizeof(TEMPERATURESTRUCT) == 100);
static_assert(offsetof(TEMPERATURESTRUCT, nMin) == 0x34);

// A city of the world-situation map: map pixel position, kind, its starting
// owner value (the campaign record's city word) and its name.
struct IWCITYSTRUCT {
    int32_t x;
    int32_t y;
    int32_t nKind;
    int32_t nValue;
    char szName[32];
};
static_assert(sizeof(IWCITYSTRUCT) == 48);
static_assert(offsetof(IWCITYSTRUCT, nValue) == 12);

// ---- Native records (they hold addresses) ----

// A historical event. Dates are compared whole and signed, hour included.
struct HISTORYSTRUCT {
    uint32_t dwDateTime;
    char szTitle[16];
    char szText[48];
    // null, or three caption lines (an empty line ends them); non-null also
    // makes the event a movie event.
    const char* const* pCaption;
};

// A country's start entry on the campaign map: a flag value (negative: none) and its position.
struct SCNRSTARTENTRY {
    int32_t nValue;
    int32_t x;
    int32_t y;
};

// What follows one outcome (0 great victory, 1 victory, 2 draw).
struct SCNRBRANCH {
    // Next scenario index; negative: the campaign ends with ending −(n + 1).
    int32_t nNext;
    // Per country: bit 30 lower the flag, bit 29 raise one, bit 28 only when the
    // country is in the campaign mask, low 16 bits the flag to raise.
    uint32_t dwCountryResult[8];
    // Groups of (country id, then (city, value) pairs, ended by a negative
    // word); a negative word where a group would start ends the list.
    const int32_t* pCityChange;
    // (index, value) pairs ended by a negative word.
    const int32_t* pCountryChange;
    const char* pszOutcome;
};

struct SCNRBASESTRUCT {
    // The scenario file's name (key of the scenario and file "Scenario\" + name),
    // at most 15 characters; the area name shares the record's first 48 bytes.
    char szName[16];
    char szArea[32];
    int32_t rcMap[4];  // left, top, right, bottom on the campaign map
    SCNRSTARTENTRY Start[8];
    // The text the menu's briefing writes under the scenario's title.
    const char* pszDescription;
    // (turn, packed unit) pairs ended by a negative turn. Packed unit: bits
    // 16-31 the unit type, 8-15 the strength (0 = full), 0-7 the experience.
    const int32_t* pReinforce;
    SCNRBRANCH Branch[3];
};

// A picture of an ending: titles and body text around a picture and its palette.
struct ENDINGPICTURE {
    const char* pszTitle;
    const char* pszSubtitle;
    char szPicture[16];
    char szPalette[16];
    const char* pszBody;
};

struct ENDINGSTRUCT {
    int32_t nTrack;
    const int32_t* pScript;  // script words, ended by opcode 0
    const ENDINGPICTURE* pPicture;
    // Number of records at pPicture, so that a script asking for more pictures
    // than exist can be stopped instead of reading past the array.
    int32_t nPictureCount;
};

// ---- Flag words ----

// Unit type flags (ARMSSTRUCT::dwArmsFlag).
constexpr bool RefuelsAtBases(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 0)) != 0;
}
constexpr bool CountedInPieces(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 1)) != 0;
}
constexpr bool ImprovesAwayFromSupply(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 2)) != 0;
}
constexpr bool CanOccupy(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 3)) != 0;
}
constexpr bool IsMarchType(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 4)) != 0;
}
constexpr bool IsNightCapable(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 8)) != 0;
}
constexpr bool BatteryDrainsInStorm(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 9)) != 0;
}
constexpr bool NeverOnBatteryAlone(const ARMSSTRUCT& a)
{
    return (a.dwArmsFlag & (1u << 10)) != 0;
}

// ---- Unit classes ----

// The unit classes the rules single out (ARMSSTRUCT::nClass, 0 up to
// kClassCount), named for the part they play there. A class the rules test
// only as one of a run is not named; the runs that matter are the kinds
// below and the tests beside them. Classes 0-32 are ground, 33-54 air and
// 55-62 naval; 49-53 are naval too on base kind 4, the carriers'.
enum UnitClass : int {
    // Tanks, 0-14.
    kClassFirstLightTank = 0,       // 0 and 1: supplied on a fixed fuel reserve
    kClassLastLightTank = 1,
    kClassMainTank = 2,             // the medium tank: first choice against ground units and ships
    kClassHeavyTank = 3,            // its list is the main tank's second track
    kClassFirstTankDestroyer = 11,  // 11 and 12, counted with the towed anti-tank gun
    kClassLastTankDestroyer = 12,
    kClassAmphibiousTank = 14,  // leaves a carrier for any hex its move type enters
    // Self-propelled guns, 15-17.
    kClassSelfPropelledGun = 15,
    kClassSelfPropelledArtillery = 16,
    kClassSelfPropelledHeavyArtillery = 17,  // with 24, kept to half the artillery of 16 and 23
    // Anti-aircraft guns, 18 and 19.
    kClassFirstAntiAircraftGun = 18,
    kClassLastAntiAircraftGun = 19,
    // Transport vehicles, 20, 21, 26 and 27.
    kClassTransportTruck = 20,
    kClassAmphibiousVehicle = 21,  // leaves a carrier as the amphibious tank does
    // Towed guns, 22-25.
    kClassTowedAntiTankGun = 22,  // stands in for the main tank
    kClassTowedArtillery = 23,    // stands in for either self-propelled gun class
    kClassTowedHeavyArtillery = 24,
    kClassTowedAntiAircraftGun = 25,  // answers aircraft with the anti-aircraft guns
    kClassSupplyTruck = 26,
    kClassEngineer = 27,  // builds the works
    // Trains, 28 and 29.
    kClassTransportTrain = 28,
    kClassArmouredTrain = 29,  // the train that carries nothing
    kClassInfantry = 30,      // holds what is taken: the computer's garrison
    kClassGroundBomber = 31,  // a bomber among the ground classes
    kClassFortress = 32,      // the last ground class
    // Aircraft, 33-54.
    kClassFirstAircraft = 33,     // a fighter
    kClassAntiShipAircraft = 38,  // 38, 46 and 50 go for ships
    kClassTransportAircraft = 39,
    kClassBomber = 40,
    kClassAirborneTransport = 41,  // flies its troops to the objective
    kClassPatrolAircraft = 42,     // 42 and 53 hunt submarines
    kClassCarrierFighter = 43,     // 43-46: as many as the carriers allow
    kClassCarrierAntiShipAircraft = 46,
    kClassNightFighter = 47,  // 47 and 48: bought more freely at night
    kClassNightAttackAircraft = 48,
    kClassNavalFighter = 49,  // 49-53: naval on the carriers' base kind
    kClassNavalAntiShipAircraft = 50,
    kClassNavalBomber = 51,
    kClassNavalTransportAircraft = 52,
    kClassNavalPatrolAircraft = 53,
    kClassLastAircraft = 54,  // a bomber (IsUnorderableBomberClass)
    // Ships, 55-62.
    kClassDestroyer = 55,   // with the patrol aircraft against submarines
    kClassCruiser = 56,     // fewer than the destroyers
    kClassBattleship = 57,  // one at a time
    kClassCarrier = 58,     // its cargo may move off it
    kClassSubmarine = 59,
    kClassFirstTransportShip = 60,
    kClassLastTransportShip = 61,
    kClassSupplyShip = 62,  // the last class
};
static_assert(kClassSupplyShip == kClassCount - 1, "the supply ship is the last class");

// The kinds the force table files the classes under, in its column order.
enum class ClassKind : int8_t {
    None = -1,  // a number outside the classes
    Fighter,
    AttackAircraft,
    TransportAircraft,
    Bomber,
    PatrolAircraft,
    Tank,
    SelfPropelledGun,
    AntiAircraftGun,
    TransportVehicle,
    TowedGun,
    Fortress,
    Infantry,
    Train,
    Ship,
    Submarine,
};

// The kind of each class, in class order.
inline constexpr std::array<ClassKind, kClassCount> kClassKinds = [] {
    using enum ClassKind;
    return std::array<ClassKind, kClassCount>{
        Tank,              Tank,              Tank,              Tank,                // 0-3
        Tank,              Tank,              Tank,              Tank,                // 4-7
        Tank,              Tank,              Tank,              Tank,                // 8-11
        Tank,              Tank,              Tank,              SelfPropelledGun,    // 12-15
        SelfPropelledGun,  SelfPropelledGun,  AntiAircraftGun,   AntiAircraftGun,     // 16-19
        TransportVehicle,  TransportVehicle,  TowedGun,          TowedGun,            // 20-23
        TowedGun,          TowedGun,          TransportVehicle,  TransportVehicle,    // 24-27
        Train,             Train,             Infantry,          Bomber,              // 28-31
        Fortress,          Fighter,           Fighter,           Fighter,             // 32-35
        AttackAircraft,    AttackAircraft,    AttackAircraft,    TransportAircraft,   // 36-39
        Bomber,            TransportAircraft, PatrolAircraft,    Fighter,             // 40-43
        Fighter,           AttackAircraft,    AttackAircraft,    Fighter,             // 44-47
        AttackAircraft,    Fighter,           AttackAircraft,    Bomber,              // 48-51
        TransportAircraft, PatrolAircraft,    Bomber,            Ship,                // 52-55
        Ship,              Ship,              Ship,              Submarine,           // 56-59
        Ship,              Ship,              Ship,                                   // 60-62
    };
}();
static_assert(kClassKinds[kClassCarrier] == ClassKind::Ship && kClassKinds[kClassSubmarine] == ClassKind::Submarine);

constexpr ClassKind KindOfClass(int cls)
{
    return cls >= 0 && cls < kClassCount ? kClassKinds[static_cast<size_t>(cls)] : ClassKind::None;
}
constexpr bool IsTankClass(int cls)
{
    return KindOfClass(cls) == ClassKind::Tank;
}
// The light tanks: supplied on a fixed fuel reserve, and first in the
// strength supply's row of the lightly held classes.
constexpr bool IsLightTankClass(int cls)
{
    return cls == kClassFirstLightTank || cls == kClassLastLightTank;
}
constexpr bool IsTankDestroyerClass(int cls)
{
    return cls >= kClassFirstTankDestroyer && cls <= kClassLastTankDestroyer;
}
constexpr bool IsTowedGunClass(int cls)
{
    return KindOfClass(cls) == ClassKind::TowedGun;
}
constexpr bool IsFighterClass(int cls)
{
    return KindOfClass(cls) == ClassKind::Fighter;
}
constexpr bool IsAttackAircraftClass(int cls)
{
    return KindOfClass(cls) == ClassKind::AttackAircraft;
}
constexpr bool IsTransportAircraftClass(int cls)
{
    return KindOfClass(cls) == ClassKind::TransportAircraft;
}
constexpr bool IsPatrolAircraftClass(int cls)
{
    return KindOfClass(cls) == ClassKind::PatrolAircraft;
}
// The aircraft the carriers limit (the production rules allow three and
// three more per carrier), fighters and attack aircraft both.
constexpr bool IsCarrierAircraftClass(int cls)
{
    return cls >= kClassCarrierFighter && cls <= kClassCarrierAntiShipAircraft;
}
// A bomber the bombing order is never given to: the order refuses it, its
// bombs lose nothing to weather or darkness, and its bombing shows only the
// fire that met it, never a volley of its own.
constexpr bool IsUnorderableBomberClass(int cls)
{
    return cls == kClassLastAircraft;
}
// The aircraft that count as naval on the carriers' base kind.
constexpr bool IsNavalAircraftClass(int cls)
{
    return cls >= kClassNavalFighter && cls <= kClassNavalPatrolAircraft;
}

constexpr bool IsNavalClass(const ARMSSTRUCT& a)
{
    return (a.nClass >= kClassDestroyer && a.nClass <= kClassSupplyShip) ||
           (IsNavalAircraftClass(a.nClass) && a.nBaseKind == 4);
}
constexpr bool IsAirClass(const ARMSSTRUCT& a)
{
    return (a.nClass >= kClassFirstAircraft && a.nClass < kClassNavalFighter) || a.nClass == kClassLastAircraft ||
           (IsNavalAircraftClass(a.nClass) && a.nBaseKind != 4);
}
constexpr bool IsGroundClass(const ARMSSTRUCT& a)
{
    return a.nClass >= 0 && a.nClass <= kClassFortress;
}

// Move types (ARMSSTRUCT::nMoveType) the rules single out: the row of the
// cost tables a type moves with, up to kMoveTypes.
enum MoveType : int {
    kMoveTypeFirstWading = 13,  // 13-15: a ground unit on deep water counts as under water
    kMoveTypeLastWading = 15,
    kMoveTypeSubmarine = 31,  // may dive
    kMoveTypeSubmerged = 32,  // the row a submerged submarine moves with
    kMoveTypes = 34,
};
constexpr bool IsWadingMoveType(int moveType)
{
    return moveType >= kMoveTypeFirstWading && moveType <= kMoveTypeLastWading;
}

// Weapon flags (WEAPONSTRUCT::dwWeaponFlag).
constexpr bool IsDoubleWeapon(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 0)) != 0;
}
// Bits 1 and 2 pick the display colour of the weapon's line; bit 2 is also
// tested by the fortress-hex rating.
constexpr bool WeaponColourBit1(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 1)) != 0;
}
constexpr bool WeaponColourBit2(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 2)) != 0;
}
constexpr bool LoadCountsAgainstSurface(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 3)) != 0;
}
constexpr bool IsDroppable(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 4)) != 0;
}
constexpr bool IsBombingWeapon(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 5)) != 0;
}
constexpr bool IsOccupationWeapon(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 6)) != 0;
}
constexpr int UsagePattern(const WEAPONSTRUCT& w)
{
    return static_cast<int>((w.dwWeaponFlag >> 8) & 7u);
}
constexpr bool UsagePatternApplies(const WEAPONSTRUCT& w)
{
    return (w.dwWeaponFlag & (1u << 11)) != 0;
}

// Weapon types (WEAPONSTRUCT::byType) singled out by the rules; the icon
// sheet has a cell for each type up to the count. The rules read the other
// types only through the table below.
enum WeaponType : int {
    kWeaponTypeIgnoresCover = 23,
    kWeaponTypeTorpedo = 31,      // fires from a submerged unit, only from some terrains
    kWeaponTypeDepthCharge = 32,
    kWeaponTypeDropTank = 33,     // its rounds add to the fuel
    kWeaponTypeConstruction = 34,
    kWeaponTypeSupplyStock = 35,
    kWeaponTypeCarrySpace = 36,   // each piece adds room for carry classes 1, 2 and 4
    kWeaponTypeCount = 37,
};
// The weapons that fire under water, both silent in a storm.
constexpr bool IsUnderwaterWeaponType(int type)
{
    return type == kWeaponTypeTorpedo || type == kWeaponTypeDepthCharge;
}

// What the rules read of a weapon type besides its number: the armament-set
// kinds it serves (a set meant against one kind of target needs rounds only
// for its weapons that serve it) and whether its hits show no impact picture.
enum WeaponTypeUse : uint16_t {
    kServesGroundAttack = 1u << 0,
    kServesAntiShip = 1u << 1,
    kServesAntiSubmarine = 1u << 2,
    kServesBombing = 1u << 3,
    kServesLightArms = 1u << 4,
    kServesSupply = 1u << 5,
    kServesConstruction = 1u << 6,
    kNoImpactPicture = 1u << 7,
};
// The uses of each weapon type, in type order.
inline constexpr std::array<uint16_t, kWeaponTypeCount> kWeaponTypeUses = {
        kServesLightArms | kNoImpactPicture,    // 0
        kServesLightArms | kNoImpactPicture,    // 1
        kServesLightArms | kNoImpactPicture,    // 2
        kServesLightArms | kNoImpactPicture,    // 3
        kServesLightArms | kNoImpactPicture,    // 4
        kServesLightArms | kNoImpactPicture,    // 5
        kServesLightArms | kNoImpactPicture,    // 6
        kServesLightArms | kNoImpactPicture,    // 7
        kServesLightArms | kNoImpactPicture,    // 8
        kNoImpactPicture,                       // 9
        0,                                      // 10
        0,                                      // 11
        0,                                      // 12
        kServesAntiShip,                        // 13
        kServesAntiShip,                        // 14
        kServesGroundAttack,                    // 15
        kServesGroundAttack | kServesAntiShip,  // 16
        kServesGroundAttack | kServesAntiShip,  // 17
        kServesGroundAttack | kServesAntiShip,  // 18
        kServesGroundAttack | kServesAntiShip,  // 19
        kServesGroundAttack,                    // 20
        kServesGroundAttack,                    // 21
        0,                                      // 22
        kServesGroundAttack,                    // 23 kWeaponTypeIgnoresCover
        0,                                      // 24
        0,                                      // 25
        0,                                      // 26
        0,                                      // 27
        kServesGroundAttack | kServesAntiShip,  // 28
        kServesBombing,                         // 29
        0,                                      // 30
        kServesAntiShip,                        // 31 kWeaponTypeTorpedo
        kServesAntiSubmarine,                   // 32 kWeaponTypeDepthCharge
        0,                                      // 33 kWeaponTypeDropTank
        kServesConstruction,                    // 34 kWeaponTypeConstruction
        kServesSupply,                          // 35 kWeaponTypeSupplyStock
        0,                                      // 36 kWeaponTypeCarrySpace
};
constexpr uint16_t WeaponTypeUses(int type)
{
    return type >= 0 && type < kWeaponTypeCount ? kWeaponTypeUses[static_cast<size_t>(type)] : 0;
}
// The weapon uses a set of the kind is meant for; 0 for a kind that takes
// every weapon (the kinds against aircraft, the transport sets, none).
constexpr uint16_t WeaponsMeantForSet(int kind)
{
    switch (kind) {
        case kSetGroundAttack:
        case kSetLongRangeGroundAttack:
            return kServesGroundAttack;
        case kSetAntiShip:
        case kSetLongRangeAntiShip:
            return kServesAntiShip;
        case kSetAntiSubmarine:
        case kSetLongRangeAntiSubmarine:
            return kServesAntiSubmarine;
        case kSetBombing:
        case kSetLongRangeBombing:
            return kServesBombing;
        case kSetLightArms:
        case kSetLongRangeLightArms:
            return kServesLightArms;
        case kSetSupply:
        case kSetLongRangeSupply:
            return kServesSupply;
        case kSetConstruction:
        case kSetLongRangeConstruction:
            return kServesConstruction;
        default:
            return 0;
    }
}

// Terrain flags (TRRNSTRUCT::dwTrrnFlag).
constexpr uint32_t ShapeGroupBits(const TRRNSTRUCT& t)
{
    return t.dwTrrnFlag & 0x1FFu;
}
constexpr bool IsIncomeHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 10)) != 0;
}
constexpr bool IsCityHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 11)) != 0;
}
constexpr bool IsOwnCityThreatHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 13)) != 0;
}
constexpr bool AllowsTorpedoFire(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 14)) != 0;
}
// Read by the terrain table only: the terrain is left out of it.
constexpr bool IsLeftOutOfTerrainTable(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 15)) != 0;
}
constexpr bool CarrierTakesLightAsClass0(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 16)) != 0;
}
constexpr bool IsDeepWater(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 17)) != 0;
}
constexpr bool IsNoAirBase(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 18)) != 0;
}
constexpr bool RouteServesAirBase(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 19)) != 0;
}
constexpr bool RouteFlagsCountForLanding(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 20)) != 0;
}
constexpr bool IsLandingHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 21)) != 0;
}
constexpr bool IsMudImmune(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 22)) != 0;
}
constexpr bool HasDurabilityFloor(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 24)) != 0;
}
constexpr bool RoutesBelongToTerrain(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 25)) != 0;
}
constexpr bool RoutesMayBeLaid(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 26)) != 0;
}
constexpr bool IsExcludedFromCapitalRing(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 27)) != 0;
}
constexpr bool IsAirDeploymentHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 28)) != 0;
}
constexpr bool IsGroundDeploymentHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 29)) != 0;
}
constexpr bool IsNavalDeploymentHex(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 30)) != 0;
}
constexpr bool IsOccupiable(const TRRNSTRUCT& t)
{
    return (t.dwTrrnFlag & (1u << 31)) != 0;
}

// The 4-bit field of a base word for base kind k (0..7): bit 0 a base that snow
// closes, bits 1 and 2 a base, bit 2 also resupply. A kind outside 0..7 has none.
constexpr uint32_t BaseNibble(uint32_t baseField, int kind)
{
    return (kind < 0 || kind > 7) ? 0u : (baseField >> (4 * kind)) & 0xFu;
}

// Climate flags (TEMPERATURESTRUCT::dwFlag).
inline constexpr uint32_t kClimateFog = 0x00000001u;
inline constexpr uint32_t kClimateSandstorm = 0x00000002u;
constexpr bool FogPossible(const TEMPERATURESTRUCT& t)
{
    return (t.dwFlag & kClimateFog) != 0;
}
constexpr bool SandstormPossible(const TEMPERATURESTRUCT& t)
{
    return (t.dwFlag & kClimateSandstorm) != 0;
}

// Table shapes that the programs rely on.
inline constexpr int kMaxUnitTypes = 3072;
inline constexpr int kWeaponSlots = 8;
inline constexpr int kTerrainCount = 128;
inline constexpr int kCostTerrainColumns = 91;  // terrain indexes 0..90 have a cost column
inline constexpr int kCostColumns = 96;         // 91..95 are route kinds 0..4
inline constexpr int kRouteKinds = 5;
inline constexpr int kCountryIds = 34;
inline constexpr int kTerrainColorSets = 8;
inline constexpr int kTerrainColorBytes = 328;  // 82 RGBQUADs for palette entries 98..179
inline constexpr int kMaxWorldCities = 240;
inline constexpr int kMaxWorldNations = 64;

}  // namespace zrv
