/*
 * Carries out players' and the computer's orders on the document. Each order first checks that its
 * unit is live, meaning in use and held in the very slot its own reference names, and that any hex
 * lies on the map. It then calls the matching engine rule on the game data and keeps the
 * document's hex-unit map, live cells, text record and view in step. A refused order returns a
 * non-zero code and counts nothing; a done one counts toward the save. DocCombatHooks passes
 * combat events on to an optional next hook and adds the document's side effects, and
 * BackendOrderExecutor maps computer action codes onto these orders.
 */
#include "battle/engine/OrderBackends.h"

#include <algorithm>
#include <array>

#include "battle/engine/Construction.h"
#include "battle/engine/CountryOps.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/ShortSort.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitCommands.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "platform/core/Format.h"

namespace zrv {

namespace {

// Longest text-record line (longer ones are cut at a character boundary).
constexpr size_t kRecordLineMax = 511;

// Refusals change nothing and skip the done count, so their value is always 0; callers tell them
// apart by the code alone.
OrderResult Refused(int code = kOrderBadRecord)
{
    return OrderResult{code, 0};
}

// An order that went through changed the game, so a save is due again.
OrderResult Done(CZRKGameDoc& doc, int value)
{
    doc.CountOrderDone();
    // Code 0 marks success; value carries the order's own result, such as a unit slot, a walk
    // result or occupation flags.
    return OrderResult{0, value};
}

// The unit's own country record when the unit lies in one of its slots.
COUNTRYSTRUCT* OwnCountry(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    // Takes the country and slot from the unit's own reference and compares that slot's address
    // with this record. A copy, such as an undo save or a pool entry, gives null even when its
    // reference is valid.
    const UnitRef ref = unit.refSelf;
    if (!IsUnitRef(ref)) return nullptr;
    COUNTRYSTRUCT& c = doc.m_GameData.Country[RefCountry(ref)];
    return &c.Unit[RefSlot(ref)] == &unit ? &c : nullptr;
}

bool IsLiveUnit(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    // Both conditions are needed: a cleared slot still sits in its country, and an in-use pool
    // record has no country slot.
    return (unit.dwFlag & kUnitInUse) && OwnCountry(doc, unit);
}

bool RunsOnBatteryAlone(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    // The answer depends on the game's current weather effect; it is passed to each call that
    // charges move fuel.
    return IsOnBatteryOnly(unit, GetWeatherEffect(doc.m_GameData));
}

std::span<MAPCELL, kHexCount> LiveCells(CZRKGameDoc& doc)
{
    // A view over the document's live cell array, not a copy, so rules that write cells change the
    // map itself.
    return std::span<MAPCELL, kHexCount>(doc.m_dwHexCell, kHexCount);
}

void SetHexEntry(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex)
{
    // Puts the unit in the hex's entry, copies the hex's live cell into the unit, then tells the
    // view so the display follows the new entry.
    doc.m_dwHexUnit[hex] = unit.refSelf;
    SetUnitHexCell(unit, doc.m_dwHexCell[hex]);
    doc.NotifyView(kNotifyUnitShown, &unit);
}

void ClearHexEntry(CZRKGameDoc& doc, const UNITSTRUCT& unit, HEXINDEX hex)
{
    // Clears only an entry that still names this unit. A carrier sharing the hex keeps its own
    // entry.
    if (!IsMapHex(hex) || doc.m_dwHexUnit[hex] != unit.refSelf) return;
    doc.m_dwHexUnit[hex] = kNoUnit;
    doc.View().ClearHexUnitDisplay(hex);
}

// The move itself: hex and fuel; the hex entries follow.
void PlaceOnHex(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex)
{
    // The start hex is read first because MoveUnitToHex rewrites nHex; the fuel cost is the
    // reach-map cost of the target hex.
    const HEXINDEX from = unit.nHex;
    const int cost = ReachCost(doc.m_dwHexMove[hex]);
    MoveUnitToHex(unit, doc.m_GameData, hex, cost, RunsOnBatteryAlone(doc, unit));
    unit.dwOrder |= kOrderRecordChanged | kOrderListChanged;
    // A unit just taken off its carrier leaves the carrier's entry in place.
    if (!(unit.dwFlag & kUnitDetached)) ClearHexEntry(doc, unit, from);
    SetHexEntry(doc, unit, hex);
}

bool CanMove(CZRKGameDoc& doc, const UNITSTRUCT& unit, HEXINDEX hex)
{
    // A unit already flagged as moved cannot move again until that flag is cleared elsewhere.
    return IsLiveUnit(doc, unit) && IsMapHex(hex) && !(unit.dwFlag & kUnitMoved);
}

bool IsHumanCurrent(const CZRKGameDoc& doc)
{
    // Dialogs are shown only when a current country exists and a human runs it.
    return doc.m_pCurCountry && !IsCpuCountry(*doc.m_pCurCountry);
}

}  // namespace

// --- text record ------------------------------------------------------------------------------------

void WriteOrderRecordLine(CZRKGameDoc& doc, RecordVerb verb, HEXINDEX hex, MAPCELL placeCell)
{
    // Without the text-record option, or for an off-map hex, nothing is written.
    if (!(doc.m_dwGameOption & kOptTextRecord) || !IsMapHex(hex)) return;
    // The verb's value indexes this array, so the formats must stay in RecordVerb order: Repair,
    // Bombing, Occupy.
    static constexpr const char* kFormats[] = {
        "    [%-24s] %s Repair (%2d,%2d)\n",
        "    [%-24s] %s Bombing (%2d,%2d)\n",
        "    [%-24s] %s Occupy (%2d,%2d)\n",
    };
    // With no current country the name field is left empty.
    const std::string_view country = doc.m_pCurCountry ? FieldText(doc.m_pCurCountry->szName) : std::string_view();
    std::string place;
    // A named city gives its name; any other hex gives the terrain name of placeCell. For bombing
    // this is the cell as it was before the raid.
    if (const CITYNAMESTRUCT* city = doc.FindCityName(hex)) {
        place = FieldText(city->szName);
    } else {
        place = TableText(Lib().TerrainName, CellTerrain(placeCell));
    }
    // Column and row count from 1 at the map area's top-left. For example, hex column 12 with area
    // left 10 gives column 3.
    const int column = HexColumn(hex) - doc.m_rcMapArea.left + 1;
    const int row = HexRow(hex) - doc.m_rcMapArea.top + 1;
    const std::string line =
        platform::FormatText(kFormats[static_cast<int>(verb)], {country, place, column, row});
    doc.AppendGameRecord(CutSjisText(line, kRecordLineMax));
}

// --- moves ---------------------------------------------------------------------------------------------

OrderResult MoveUnitTo(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex, UNITSTRUCT* save)
{
    // The check comes before the copy, so save is written only for a move that happens.
    if (!CanMove(doc, unit, hex)) return Refused();
    // This copy, taken before the move, is what UndoUnitMove restores.
    if (save) *save = unit;
    PlaceOnHex(doc, unit, hex);
    unit.dwFlag |= kUnitMayUndo;
    return Done(doc, 1);
}

OrderResult UndoUnitMove(CZRKGameDoc& doc, UNITSTRUCT& unit, const UNITSTRUCT& saved)
{
    // The saved copy must be of this unit, so its own reference must match.
    if (!IsLiveUnit(doc, unit) || saved.refSelf != unit.refSelf) return Refused();
    // The current entry is cleared first because after the copy nHex names the old hex.
    ClearHexEntry(doc, unit, unit.nHex);
    // The move wrote only the unit's own record (its cargo rides at hex -1),
    // so the copy restores everything it changed.
    unit = saved;
    // A detached unit gets no entry back, since the carrier holds the hex's entry.
    if (!(unit.dwFlag & kUnitDetached) && IsMapHex(unit.nHex)) SetHexEntry(doc, unit, unit.nHex);
    unit.dwFlag &= ~kUnitMayUndo;
    return Done(doc, 1);
}

OrderResult MoveUnitAndEndAction(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex)
{
    // Unlike MoveUnitTo, no undo copy is kept: the action ends at once.
    if (!CanMove(doc, unit, hex)) return Refused();
    PlaceOnHex(doc, unit, hex);
    (void)EndUnitAction(doc, unit, true);
    return Done(doc, 1);
}

OrderResult EndUnitAction(CZRKGameDoc& doc, UNITSTRUCT& unit, bool acted)
{
    // Only the in-use flag is checked, so any in-use record can end its action, pool entries
    // included.
    if (!(unit.dwFlag & kUnitInUse)) return Refused();
    if (!(unit.dwFlag & kUnitActed)) {
        // A unit that has not yet acted pays what it still owes of its minimum fuel use. Minimum 3
        // after moving 1 charges 2; after moving 4, owed is negative and nothing is charged.
        const int owed = GetMinimumFuelUse(unit, doc.m_GameData, doc.m_MoveRules) - unit.nMoved;
        if (owed > 0) ConsumeMoveFuel(unit, owed, RunsOnBatteryAlone(doc, unit));
    }
    unit.nMoved = 0;
    unit.dwFlag &= ~kUnitMayUndo;
    // With acted false the unit stays unmarked, so a later call charges the full minimum again
    // from zero moved.
    if (acted) unit.dwFlag |= kUnitActed;
    return Done(doc, 1);
}

OrderResult MoveUnitAlongRoute(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX target, std::span<HEXINDEX> route)
{
    // The route span must have room for at least one hex.
    if (!IsLiveUnit(doc, unit) || !IsMapHex(target) || route.empty()) return Refused();
    GAMEDATASTRUCT& game = doc.m_GameData;
    const HEXINDEX from = GetUnitMapHex(game, unit);
    // A unit with no map hex to start from is refused before any route is built.
    if (!IsMapHex(from)) return Refused();
    // Of two equally dear steps the route takes the one whose coverage word
    // has fewer of the side code's bits (twice the unit's side).
    const COUNTRYSTRUCT* own = OwnCountry(doc, unit);
    // Example: side 1 gives code 2; a unit with no country record gives 0.
    const uint32_t sideCode = own ? static_cast<uint32_t>(own->nSide) * 2u : 0u;
    // The route is built from the work grid, the reach map and the coverage words; a failed build
    // refuses the order with no change.
    if (BuildRouteToHex(unit, from, target, std::span<const uint32_t>(doc.m_dwHexWork1, kHexCount),
                        std::span<const uint32_t>(doc.m_dwHexMove, kHexCount), route,
                        std::span<const uint32_t>(doc.m_dwHexSearch, kHexCount), sideCode) == kRouteFailed) {
        return Refused();
    }
    // The step-by-step walk runs only for a current country with the fog flag; otherwise the
    // result stays kWalkComplete.
    int result = kWalkComplete;
    if (doc.m_pCurCountry && (doc.m_pCurCountry->dwFlag & kCountryFog)) {
        result = WalkRoute(unit, route, game, LiveCells(doc), HexUnits(doc.m_dwHexUnit, kHexCount), doc.m_MoveRules);
    }
    const char* message = nullptr;
    // A carried unit that found no free hex gets the first message. A shortened walk, or no free
    // hex for any other unit, gets the second.
    if (result == kWalkNoFreeHex && (unit.dwFlag & kUnitCarried)) {
        message = "索敵外の敵ユニットのため発進できませんでした";
    } else if (result == kWalkShortened || result == kWalkNoFreeHex) {
        message = "索敵外の敵ユニットのため移動を停止しました";
    }
    if (message && IsHumanCurrent(doc)) Dialogs().MessageBox(message, kBoxOk | kBoxIconStop);
    // A shortened walk is still a done order; its walk result becomes the value.
    return Done(doc, result);
}

// --- units leaving ------------------------------------------------------------------------------------

OrderResult DeleteUnit(CZRKGameDoc& doc, UNITSTRUCT& unit, bool refund)
{
    COUNTRYSTRUCT* country = OwnCountry(doc, unit);
    if (!country || !(unit.dwFlag & kUnitInUse)) return Refused();
    if (refund) {
        const ARMSSTRUCT* a = UnitArms(unit);
        // The refund is price times strength, with negative strength counted as 0. Price 120 at
        // strength 5 returns 600.
        if (a) country->nFund += a->nPrice * std::max(0, unit.nStrength);
    }
    // Read before RemoveCountryUnit, which may rewrite the unit's flags.
    const bool staysOffMap = (unit.dwFlag & (kUnitCarried | kUnitInPool)) != 0;
    RemoveCountryUnit(*country, unit);
    // A unit just taken off its carrier shares the carrier's hex without
    // holding its entry: the carrier keeps it.
    if (!staysOffMap && IsMapHex(unit.nHex) && doc.m_dwHexUnit[unit.nHex] == unit.refSelf) doc.UnitLeftHex(unit);
    return Done(doc, 1);
}

OrderResult LoseUnit(CZRKGameDoc& doc, UNITSTRUCT& unit)
{
    const OrderResult r = DeleteUnit(doc, unit, false);
    // The view hears of the loss only when the delete went through.
    if (r.Done()) doc.NotifyView(kNotifyUnitLeftPlay, &unit);
    return r;
}

namespace {

// textSjis null: the loss is not announced.
OrderResult LoseOutOfFuel(CZRKGameDoc& doc, UNITSTRUCT& unit, const char* textSjis, int action, int argument)
{
    // Shared by ship and aircraft losses. The announcement, if any, comes before the loss itself
    // so the view can still show the unit's hex.
    if (!IsLiveUnit(doc, unit)) return Refused();
    const HEXINDEX hex = GetUnitMapHex(doc.m_GameData, unit);
    if (textSjis && IsHumanCurrent(doc)) {
        // A view that will not show the hex stops the order before anything changes, with
        // kOrderViewRefused.
        if (doc.NotifyView(kNotifyShowHex, hex) < 0) return Refused(kOrderViewRefused);
        Dialogs().MessageBox(textSjis, kBoxOk | kBoxIconStop);
    }
    // The loss goes through the document's action dispatcher. A negative answer becomes the result
    // code, with value -1 and no done count.
    const int r = doc.ExecuteCpuAction(action, unit, argument);
    if (r < 0) return OrderResult{r, -1};
    doc.NotifyView(kNotifyRedrawHex, hex);
    return Done(doc, 0);
}

}  // namespace

OrderResult LoseShipOutOfFuel(CZRKGameDoc& doc, UNITSTRUCT& unit)
{
    // A submarine on deep water is not sunk: it has its own action.
    if (CheckDive(doc.m_GameData, unit, true) == 0) {
        return LoseOutOfFuel(doc, unit, nullptr, kCpuActLoseSubmarineOutOfFuel, 0);
    }
    return LoseOutOfFuel(doc, unit, "燃料切れのため沈没します", kCpuActLoseShipOutOfFuel, 0);
}

OrderResult LoseAircraftOutOfFuel(CZRKGameDoc& doc, UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // A march-type aircraft bombs the hex it holds instead of being disposed of. The hex is read
    // here, before the unit is gone.
    const bool fixed = a && IsMarchType(*a);
    const HEXINDEX hex = GetUnitMapHex(doc.m_GameData, unit);
    return LoseOutOfFuel(doc, unit, "燃料切れのため墜落します",
                         fixed ? kCpuActBombKeptHex : kCpuActDisposeAircraftOutOfFuel, hex);
}

// --- map orders ------------------------------------------------------------------------------------------

OrderResult ExecuteBombing(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex, RuleDraws& draws)
{
    if (!IsLiveUnit(doc, unit) || !IsMapHex(hex)) return Refused();
    GAMEDATASTRUCT& game = doc.m_GameData;
    // The stored cell from before the raid is kept for the record line.
    const MAPCELL savedBefore = game.dwHexCell[hex];
    uint32_t result = BombHex(game, unit, doc.m_dwHexCell[hex], draws);
    // The decisive case below works on game.dwHexCell[hex], so the store must come first.
    doc.StoreHexCell(hex);
    if (result & kRaidDecisive) {
        // Keeps the low 15 bits, which drops the decisive bit from the value returned.
        result &= 0x7FFFu;
        MAPCELL& saved = game.dwHexCell[hex];
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(saved));
        // Without a terrain record the terrain stays as it is; in either case durability drops to
        // 0.
        const int ruined = t ? t->nRuinForm : CellTerrain(saved);
        saved = WithDurability(WithTerrain(saved, ruined), 0);
        WriteOrderRecordLine(doc, RecordVerb::Bombing, hex, savedBefore);
    }
    // The unit standing on the hex takes the changed cell, so its copy does not go stale.
    const UnitRef there = doc.m_dwHexUnit[hex];
    if (UNITSTRUCT* standing = doc.GetUnit(there); standing && (standing->dwFlag & kUnitInUse)) {
        SetUnitHexCell(*standing, game.dwHexCell[hex]);
    }
    (void)EndUnitAction(doc, unit, true);
    return Done(doc, static_cast<int>(result));
}

OrderResult OccupyHex(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex, RuleDraws& draws)
{
    if (!IsLiveUnit(doc, unit) || !IsMapHex(hex)) return Refused();
    // Occupying from another hex moves the unit there first, as an undoable move.
    if (unit.nHex != hex) {
        if (!CanMove(doc, unit, hex)) return Refused();
        PlaceOnHex(doc, unit, hex);
        unit.dwFlag |= kUnitMayUndo;
    }
    // This calls the engine rule of the same name on the game data, not this order.
    const uint32_t result = OccupyHex(doc.m_GameData, unit, doc.m_dwHexCell[hex], draws);
    doc.StoreHexCell(hex);
    (void)EndUnitAction(doc, unit, true);
    return Done(doc, static_cast<int>(result));
}

OrderResult CompleteOccupation(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex, MAPCELL oldCell, uint32_t flags)
{
    if (!IsLiveUnit(doc, unit) || !IsMapHex(hex)) return Refused();
    // Unlike bombing, the line names the cell as it stands after the occupation.
    WriteOrderRecordLine(doc, RecordVerb::Occupy, hex, doc.m_dwHexCell[hex]);
    // The owner bits of a damaged file may name no country: nothing follows.
    const int owner = CellOwner(oldCell);
    if (owner < 0 || owner >= kCountryCount) return Done(doc, static_cast<int>(flags));
    COUNTRYSTRUCT& loser = doc.m_GameData.Country[owner];
    const HEXINDEX oldCapital = loser.nCapital;
    // A relocation answer of 0 means the loser falls: its index goes into bits 16 and up. Owner 3,
    // for example, adds 0x30000.
    if (doc.RelocateCapital(loser, hex) == 0) {
        flags |= kOccupyCountryFalls | static_cast<uint32_t>(owner) << 16;
        // Only a non-zero answer from the surrender adds the game-end bit.
        if (doc.SurrenderCountry(owner) != 0) flags |= kOccupyGameEnds;
    } else if (oldCapital == hex) {
        doc.AnnounceCapitalMove(loser, hex);
        flags |= kOccupyCapitalMoved;
        if (doc.NotifyView(kNotifyShowHex, hex) >= 0) doc.NotifyView(kNotifyShowHex, loser.nCapital);
    }
    return Done(doc, static_cast<int>(flags));
}

OrderResult ExecuteConstruction(CZRKGameDoc& doc, UNITSTRUCT& unit, int kind, uint32_t value, HEXINDEX hex)
{
    // Kinds from kBuildLayRoute to kBuildRemoveAirfield are accepted; this relies on those
    // constants lying in that order.
    if (!IsLiveUnit(doc, unit) || kind < kBuildLayRoute || kind > kBuildRemoveAirfield) return Refused();
    // Route work acts on the given hex, which must be on the map; every other kind acts on the
    // unit's own hex.
    const bool routeWork = kind == kBuildLayRoute || kind == kBuildRemoveRoute;
    if (routeWork && !IsMapHex(hex)) return Refused();
    if (!routeWork && !IsMapHex(unit.nHex)) return Refused();
    ExecuteConstructionEffect(doc.m_GameData, LiveCells(doc), unit, kind, value, hex);
    // Only a repair writes a record line, for the unit's own hex.
    if (kind == kBuildRepair) WriteOrderRecordLine(doc, RecordVerb::Repair, unit.nHex, doc.m_dwHexCell[unit.nHex]);
    return Done(doc, 1);
}

// --- unit orders ------------------------------------------------------------------------------------------

OrderResult DiveUnit(CZRKGameDoc& doc, UNITSTRUCT& unit)
{
    if (!IsLiveUnit(doc, unit)) return Refused();
    // These thin orders each refuse a unit that is not live, then run the engine rule of the same
    // name.
    DiveUnit(doc.m_GameData, unit);
    return Done(doc, 1);
}

OrderResult SurfaceUnit(CZRKGameDoc& doc, UNITSTRUCT& unit, bool free)
{
    if (!IsLiveUnit(doc, unit)) return Refused();
    SurfaceUnit(doc.m_GameData, unit, free);
    return Done(doc, 1);
}

OrderResult JettisonUnitStores(CZRKGameDoc& doc, UNITSTRUCT& unit, bool settleFuel)
{
    if (!IsLiveUnit(doc, unit)) return Refused();
    // Without settlement the rule gets -1 in place of a fuel amount.
    JettisonStores(unit, settleFuel ? GetMinimumFuelUse(unit, doc.m_GameData, doc.m_MoveRules) : -1);
    return Done(doc, 1);
}

OrderResult ChangeUnitArms(CZRKGameDoc& doc, UNITSTRUCT& unit, int newSet, RuleDraws& draws)
{
    // Arms sets 0 to 5 are accepted. Choosing the current set is a done order with value 0 that
    // changes nothing.
    if (!IsLiveUnit(doc, unit) || newSet < 0 || newSet > 5) return Refused();
    if (unit.nMode == newSet) return Done(doc, 0);
    ChangeUnitArms(doc.m_GameData, unit, newSet, draws);
    return Done(doc, 1);
}

OrderResult EvolveUnit(CZRKGameDoc& doc, UNITSTRUCT& unit, int newType, RuleDraws& draws)
{
    // Evolve and Improve differ only in the flag passed to ChangeUnitType, true here and false
    // below.
    if (!IsLiveUnit(doc, unit) || !ArmsRecord(newType)) return Refused();
    ChangeUnitType(doc.m_GameData, unit, newType, true, draws);
    return Done(doc, 1);
}

OrderResult ImproveUnit(CZRKGameDoc& doc, UNITSTRUCT& unit, int newType, RuleDraws& draws)
{
    if (!IsLiveUnit(doc, unit) || !ArmsRecord(newType)) return Refused();
    ChangeUnitType(doc.m_GameData, unit, newType, false, draws);
    return Done(doc, 1);
}

namespace {

// The resupply-cost check as if the funds were `funds`: the supply units'
// loop asks whether anything is still missing, whatever the treasury holds.
int CheckSupplyWithFunds(GAMEDATASTRUCT& game, COUNTRYSTRUCT& country, UNITSTRUCT& unit, int funds)
{
    // The treasury is swapped in for the check only and restored, so the check itself spends
    // nothing.
    const int kept = country.nFund;
    country.nFund = funds;
    const int code = CheckSupplyFromOwner(game, unit);
    country.nFund = kept;
    return code;
}

}  // namespace

OrderResult SupplyUnit(CZRKGameDoc& doc, UNITSTRUCT& unit, bool fundsRefused, RuleDraws& draws)
{
    // The payer is the current country, which need not be the unit's own.
    COUNTRYSTRUCT* payer = doc.m_pCurCountry;
    COUNTRYSTRUCT* own = OwnCountry(doc, unit);
    if (!payer || !own || !(unit.dwFlag & kUnitInUse)) return Refused();
    GAMEDATASTRUCT& game = doc.m_GameData;
    const std::span<const UnitRef, kHexCount> hexUnit(doc.m_dwHexUnit, kHexCount);
    // A carrier is looked up, among the own country's slots, only for a carried unit.
    UNITSTRUCT* carrier = (unit.dwFlag & kUnitCarried) ? GetCarrier(std::span<UNITSTRUCT>(own->Unit), unit) : nullptr;
    // Kept for the low-funds test further down.
    const int fundsAtStart = payer->nFund;
    int result = 0;
    // Every purchase takes the funds as they stand and writes back what is left.
    auto buy = [&](bool replenish, UNITSTRUCT* carriedBy) {
        SupplyRequest request;
        request.budget = payer->nFund;
        request.replenish = replenish;
        request.carrier = carriedBy;
        // The rule's return is taken as the funds left.
        payer->nFund = zrv::SupplyUnit(game, unit, request, draws);
    };
    // When the owner check is non-zero, a replenish is bought where allowed. A non-zero
    // unit-supply check then ends the order; otherwise it goes on as if funds were refused.
    if (CheckSupplyFromOwner(game, unit) != 0) {
        if (CheckReplenish(game, unit) == 0) {
            buy(true, nullptr);
            result = 1;
        }
        if (CheckUnitSupply(game, hexUnit, unit) != 0) return Done(doc, result);
        fundsRefused = true;
    }
    // Cleared so that kUnitBought afterward shows only what this order bought.
    unit.dwFlag &= ~kUnitBought;
    const int hexCode = doc.CheckHexSupply(unit);
    // Codes 0 and 55 allow buying here, except when funds were refused and the payer began with
    // fewer than 11. A start of 10 with refusal skips this step.
    if ((hexCode == 0 || hexCode == 55) && !(fundsRefused && fundsAtStart < 11)) {
        buy(CheckReplenish(game, unit) == 0, carrier);
        // If something is still missing after this buy, the order stops, with 1 when anything was
        // bought.
        if (CheckSupplyFromOwner(game, unit) != 0) return Done(doc, (unit.dwFlag & kUnitBought) ? 1 : result);
    }
    if (CheckUnitSupply(game, hexUnit, unit) == 0) {
        // Suppliers with the least stock give first, so the fullest stays
        // ready for the next unit.
        struct Supplier {
            UNITSTRUCT* unit;
            int count;
        };
        std::array<Supplier, kHexDirections> suppliers{};
        int n = 0;
        const HEXINDEX at = GetUnitMapHex(game, unit);
        HEXINDEX around[kHexDirections + 1];
        const int m = IsMapHex(at) ? GetNeighbours(at, around) : 0;
        for (int i = 0; i < m; ++i) {
            UNITSTRUCT* s = doc.GetUnit(doc.m_dwHexUnit[around[i]]);
            if (!s || s == &unit || !(s->dwFlag & kUnitInUse) || RefCountry(s->refSelf) != RefCountry(unit.refSelf))
                continue;
            const int count = LowHalf(GetSupplyStock(*s));
            // Only neighbours of the same country with stock above 0 are kept, at most one per
            // direction.
            if (count > 0) suppliers[static_cast<size_t>(n++)] = {s, count};
        }
        // The sort is stable, so counts 5, 2, 5 come out 2, 5, 5 with the two 5s in direction
        // order.
        StableSortShort(suppliers.begin(), suppliers.begin() + n,
                        [](const Supplier& a, const Supplier& b) { return a.count < b.count; });
        for (int i = 0; i < n; ++i) {
            if (CheckSupplyWithFunds(game, *own, unit, 10000) != 0) break;
            SupplyRequest request;
            // Budget 0 keeps the treasury out of it; only the named supplier gives.
            request.budget = 0;
            request.supplier = suppliers[static_cast<size_t>(i)].unit;
            (void)zrv::SupplyUnit(game, unit, request, draws);
        }
    }
    // Any purchase along the way marks the unit supplied and makes the result 1.
    if (unit.dwFlag & kUnitBought) {
        unit.dwFlag |= kUnitSupplied;
        result = 1;
    }
    return Done(doc, result);
}

OrderResult LoadUnitOnCarrier(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX carrierHex)
{
    if (!IsLiveUnit(doc, unit) || !IsMapHex(carrierHex)) return Refused();
    // The carrier must be another in-use unit of the same country, standing on the target hex.
    UNITSTRUCT* carrier = doc.GetUnit(doc.m_dwHexUnit[carrierHex]);
    if (!carrier || carrier == &unit || !(carrier->dwFlag & kUnitInUse) ||
        RefCountry(carrier->refSelf) != RefCountry(unit.refSelf)) {
        return Refused();
    }
    // The unit's own entry is cleared; the carrier keeps the hex's entry.
    ClearHexEntry(doc, unit, unit.nHex);
    // A unit that has moved this turn boards where it stands: it pays nothing more.
    (void)MoveUnitToHex(unit, doc.m_GameData, carrierHex, ReachCost(doc.m_dwHexMove[carrierHex]),
                        RunsOnBatteryAlone(doc, unit));
    BoardCarrier(unit, *carrier);
    (void)EndUnitAction(doc, unit, true);
    (void)EndUnitAction(doc, *carrier, true);
    // Both units end their action, and the value is the carrier's slot.
    return Done(doc, RefSlot(carrier->refSelf));
}

OrderResult UnloadUnit(CZRKGameDoc& doc, UNITSTRUCT& carrier, UNITSTRUCT& cargo, HEXINDEX hex)
{
    if (!IsLiveUnit(doc, carrier) || !IsLiveUnit(doc, cargo) || !(cargo.dwFlag & kUnitCarried) || !IsMapHex(hex))
        return Refused();
    // The rule writes the hex-unit map itself; a true answer becomes value 1.
    const bool again = UnloadUnit(doc.m_GameData, LiveCells(doc), std::span<UnitRef, kHexCount>(doc.m_dwHexUnit, kHexCount),
                                  ConstHexWords(doc.m_dwHexSearch, kHexCount), carrier, cargo, hex);
    doc.NotifyView(kNotifyUnitShown, &cargo);
    return Done(doc, again ? 1 : 0);
}

OrderResult CommitMerge(CZRKGameDoc& doc, UNITSTRUCT& a, UNITSTRUCT& b, const MergeBuffer& bufferA,
                        const MergeBuffer& bufferB, int amount)
{
    if (!IsLiveUnit(doc, a) || !IsLiveUnit(doc, b) || &a == &b) return Refused();
    // Amount 0 is done with value 0: no buffer is written and neither unit ends its action.
    if (amount == 0) return Done(doc, 0);
    WriteMergeBuffer(bufferA, a);
    WriteMergeBuffer(bufferB, b);
    (void)EndUnitAction(doc, a, true);
    (void)EndUnitAction(doc, b, true);
    return Done(doc, 1);
}

OrderResult RecallUnitsToReserve(CZRKGameDoc& doc, UNITSTRUCT& unit)
{
    COUNTRYSTRUCT* country = OwnCountry(doc, unit);
    if (!country || !(unit.dwFlag & kUnitInUse)) return Refused();
    GAMEDATASTRUCT& game = doc.m_GameData;
    // The unit and everything aboard, each slot once (a looping carrier chain
    // from a damaged file ends).
    std::array<UNITSTRUCT*, kUnitSlots + 1> list{};
    // n counts the unit and its cargo, each slot at most once.
    const int n = ListUnitAndCargo(country->Unit, unit, list);
    int free = 0;
    for (const UNITSTRUCT& p : game.CarryUnit) free += (p.dwFlag & kUnitInUse) ? 0 : 1;
    // All or nothing: a pool too full for the whole load takes none of it.
    if (free < n) return Refused(kOrderPoolFull);
    int poolIndex = 0;
    for (int i = 0; i < n; ++i) {
        UNITSTRUCT& u = *list[static_cast<size_t>(i)];
        while (game.CarryUnit[poolIndex].dwFlag & kUnitInUse) ++poolIndex;
        UNITSTRUCT& p = game.CarryUnit[poolIndex];
        p = u;
        // Of the old flags only the side bit is kept, plus in-use, pool and off-map.
        p.dwFlag = (u.dwFlag & kUnitSide1) | kUnitInUse | kUnitInPool | kUnitOffMap;
        p.dwCargo = MakeCargo(kNoCarrier, 0);
        p.nHex = -1;
        u.dwFlag &= ~kUnitInUse;
        // The source slot keeps the pool index it went to.
        u.nCpuScore = poolIndex;
        country->nUnit = std::max(0, country->nUnit - 1);
    }
    // Only the top unit's hex is cleared, since its cargo holds no entry.
    doc.UnitLeftHex(unit);
    return Done(doc, n);
}

// --- new units ----------------------------------------------------------------------------------------------

OrderResult PlaceReserveUnit(CZRKGameDoc& doc, HEXINDEX hex, int poolIndex)
{
    COUNTRYSTRUCT* country = doc.m_pCurCountry;
    if (!country || !IsMapHex(hex) || poolIndex < 0 || poolIndex >= kCarryUnitCount) return Refused();
    UNITSTRUCT& pool = doc.m_GameData.CarryUnit[poolIndex];
    if (!(pool.dwFlag & kUnitInUse)) return Refused();
    // A negative slot is still a done order, with value -1.
    const int slot = PlacePoolUnit(*country, pool, hex);
    if (slot < 0) return Done(doc, -1);
    SetHexEntry(doc, country->Unit[slot], hex);
    return Done(doc, slot);
}

OrderResult ProduceUnitAtHex(CZRKGameDoc& doc, HEXINDEX hex, int type)
{
    COUNTRYSTRUCT* country = doc.m_pCurCountry;
    if (!country || !IsMapHex(hex) || !ArmsRecord(type)) return Refused();
    const int slot = FindFreeUnitSlot(*country);
    // With no free slot the order ends as done with -1, before any charge.
    if (slot < 0) return Done(doc, -1);
    GAMEDATASTRUCT& game = doc.m_GameData;
    // The price is taken before the unit is made, and it is not checked against the funds.
    country->nFund -= GetArmsUnitPrice(type);
    // Only the record at Country[0] passes the pool to CreateCountryUnit; every other country
    // passes an empty span.
    const bool keepsPool = country == &game.Country[0];
    CreateCountryUnit(*country, slot, hex, type, DateOnly(game.dwDateTime), &game,
                      keepsPool ? std::span<const UNITSTRUCT>(game.CarryUnit) : std::span<const UNITSTRUCT>());
    UNITSTRUCT& unit = country->Unit[slot];
    SetHexEntry(doc, unit, hex);
    const ConstHexWords coverage(doc.m_dwHexSearch, kHexCount);
    for (int side = 0; side < kSideSlots; ++side) {
        // The new unit's detection is updated for every side slot but its own.
        if (side != country->nSide) UpdateUnitDetection(unit, side, coverage);
    }
    return Done(doc, slot);
}

// --- exchange of fire ----------------------------------------------------------------------------------

int DocCombatHooks::AskReturnFire(UNITSTRUCT& defender, UNITSTRUCT& attacker)
{
    // With no next hook there is no return fire (0), animations count as shown and no battle scene
    // is asked for.
    return m_next ? m_next->AskReturnFire(defender, attacker) : 0;
}

bool DocCombatHooks::AnimateShots(const UNITSTRUCT& shooter, std::span<const COMBATHITSTRUCT> run)
{
    return m_next ? m_next->AnimateShots(shooter, run) : true;
}

bool DocCombatHooks::AnimateStep(const CombatStep& step)
{
    return m_next ? m_next->AnimateStep(step) : true;
}

void DocCombatHooks::AfterDamageStep(bool last)
{
    if (m_next) m_next->AfterDamageStep(last);
}

void DocCombatHooks::EndAttackerAction(UNITSTRUCT& attacker)
{
    // Only an attacker of the current country ends its action here; the next hook hears of every
    // attacker.
    if (m_doc.m_pCurCountry != nullptr && OwnCountry(m_doc, attacker) == m_doc.m_pCurCountry)
        (void)EndUnitAction(m_doc, attacker, true);
    if (m_next) m_next->EndAttackerAction(attacker);
}

bool DocCombatHooks::WantsBattleScene(const UNITSTRUCT& attacker, const UNITSTRUCT& defender)
{
    return m_next && m_next->WantsBattleScene(attacker, defender);
}

void DocCombatHooks::ShowBattleScene(const CombatScene& scene)
{
    if (m_next) m_next->ShowBattleScene(scene);
}

void DocCombatHooks::UnitDamaged(UNITSTRUCT& unit)
{
    // The next hook runs first, then the document refreshes the unit's windows.
    if (m_next) m_next->UnitDamaged(unit);
    m_doc.NotifyView(kNotifyUnitWindows, &unit);
}

void DocCombatHooks::UnitDestroyed(UNITSTRUCT& unit)
{
    // A record the document does not know still leaves play.
    if (!LoseUnit(m_doc, unit).Done()) unit.dwFlag &= ~kUnitInUse;
    if (m_next) m_next->UnitDestroyed(unit);
}

// --- the executor without a view -----------------------------------------------------------------------

int BackendOrderExecutor::ExecuteCpuAction(int action, UNITSTRUCT& unit, int argument)
{
    // Draws come from the document's random source, one set per action.
    GameDraws draws(m_doc.Random());
    switch (action) {
    case kCpuActBombKeptHex: {
        const OrderResult r = ExecuteBombing(m_doc, unit, argument, draws);
        // A failed order becomes -1, the same answer an unknown action gets.
        return r.Done() ? r.value : -1;
    }
    case kCpuActDisposeAircraftOutOfFuel:
    case kCpuActLoseShipOutOfFuel: {
        const OrderResult r = LoseUnit(m_doc, unit);
        return r.Done() ? r.value : -1;
    }
    case kCpuActLoseSubmarineOutOfFuel: {
        const OrderResult r = SurfaceUnit(m_doc, unit, false);
        return r.Done() ? r.value : -1;
    }
    default:
        return -1;
    }
}

}  // namespace zrv
