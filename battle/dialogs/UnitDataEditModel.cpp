/*
 * Edits one unit's record and its country's funds in place for a dialog. The constructor builds
 * the sliders from the unit's arms record, with a battery slider only when it has a battery, and
 * prepares hex dumps of raw unit fields. Position and Label read the current value for a slider
 * id. Move clamps a new position to the slider's range and writes it back, keeping four counters
 * in the high and low halves of two tally words. AddFunds, ZeroFunds, ActAgain and EmptyAmmunition
 * change the records directly; the last two run at most once while their flag stays false.
 */
#include "battle/dialogs/UnitDataEditModel.h"

#include <algorithm>
#include <limits>

#include "foundation/DataLibrary.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

using platform::FormatText;


// High and Low read the top and bottom 16 bits of a tally word.
int High(uint32_t w)
{
    return static_cast<int>(w >> 16);
}
int Low(uint32_t w)
{
    return static_cast<int>(w & 0xFFFFu);
}
// Replaces only the top half and keeps the bottom half. v is cut to 16 bits, so
// SetHigh(0x00120034, 5) gives 0x00050034.
void SetHigh(uint32_t& w, int v)
{
    w = (w & 0x0000FFFFu) | (static_cast<uint32_t>(v & 0xFFFF) << 16);
}
// Replaces only the bottom half and keeps the top half.
void SetLow(uint32_t& w, int v)
{
    w = (w & 0xFFFF0000u) | static_cast<uint32_t>(v & 0xFFFF);
}

// Eight lowercase hex digits, zero-padded.
std::string Hex8(uint32_t v)
{
    return FormatText("%08x", {v});
}

}  // namespace

UnitDataEditModel::UnitDataEditModel(UNITSTRUCT& unit, COUNTRYSTRUCT& country, const COUNTRYSTRUCT* current)
    : m_unit(unit), m_country(country), m_pArms(ArmsRecord(unit.nArms))
{
    // With no arms record the maxima are 0, so those sliders can only be at 0. A negative maximum
    // is also raised to 0.
    const int strengthMax = m_pArms != nullptr ? std::max(0, m_pArms->nStrengthMax) : 0;
    const int fuelMax = m_pArms != nullptr ? std::max(0, m_pArms->nFuelMax) : 0;
    const int battery = m_pArms != nullptr ? m_pArms->wBattery : 0;
    m_bBattery = battery != 0;
    m_sliders.push_back({kEditStrength, kEditStrengthLabel, strengthMax, 1, 1});
    m_sliders.push_back({kEditExperience, kEditExperienceLabel, 250, 10, 10});
    m_sliders.push_back({kEditFuel, kEditFuelLabel, fuelMax, 5, 5});
    // A negative capacity read as a signed half gives the slider no room.
    if (m_bBattery) m_sliders.push_back({kEditBattery, kEditBatteryLabel, std::max(0, battery), 1, 1});
    m_sliders.push_back({kEditAirKills, kEditAirLabel, 9999, 1, 1000});
    m_sliders.push_back({kEditGroundKills, kEditGroundLabel, 9999, 1, 1000});
    m_sliders.push_back({kEditShipKills, kEditShipLabel, 999, 1, 100});
    m_sliders.push_back({kEditLosses, kEditLossesLabel, 999, 1, 100});

    // Each entry pairs an id with a hex dump of one raw field. nMarchHex appears under two ids.
    m_panel = {
        {kEditMarchTop, Hex8(static_cast<uint32_t>(unit.nMarchHex))},
        {1125, Hex8(static_cast<uint32_t>(unit.nArms))},
        {1126, Hex8(unit.refSelf)},
        {1127, Hex8(static_cast<uint32_t>(unit.nHex))},
        {1128, Hex8(unit.dwFlag)},
        {1129, Hex8(unit.dwOrder)},
        {1130, Hex8(static_cast<uint32_t>(unit.nMarchHex))},
        {1131, Hex8(unit.dwHexCell)},
        {1139, Hex8(unit.refTarget)},
    };
    // Acting again is offered only when the unit's country is the current one, compared by
    // address.
    m_bActAgain = current == &country;
}

std::string UnitDataEditModel::UnitName() const
{
    return TableText(Lib().UnitNameJ, m_unit.nArms);
}

const EditSlider* UnitDataEditModel::Slider(int id) const
{
    // Returns the first slider with the id. It gives null for an unknown id, or for the battery
    // slider when the unit has no battery.
    auto it = std::find_if(m_sliders.begin(), m_sliders.end(), [id](const EditSlider& s) { return s.id == id; });
    return it == m_sliders.end() ? nullptr : &*it;
}

int UnitDataEditModel::Position(int id) const
{
    switch (id) {
    case kEditStrength:
        return m_unit.nStrength;
    case kEditExperience:
        return m_unit.nExp;
    case kEditFuel:
        return m_unit.nFuel;
    case kEditBattery:
        return m_unit.nBattery;
    case kEditAirKills:
        // Air and ship kills are the high halves of the tally words; ground kills and losses are
        // the low halves.
        return High(m_unit.dwTally0);
    case kEditGroundKills:
        return Low(m_unit.dwTally0);
    case kEditShipKills:
        return High(m_unit.dwTally1);
    case kEditLosses:
        return Low(m_unit.dwTally1);
    default:
        return 0;
    }
}

std::string UnitDataEditModel::Label(int id) const
{
    const char* format = "";
    switch (id) {
    case kEditStrength:
        // Strength is labelled as endurance when the arms record counts in pieces.
        format = (m_pArms != nullptr && CountedInPieces(*m_pArms)) ? "Endur.    %4d" : "Remain    %4d";
        break;
    case kEditExperience:
        format = "Exp.      %4d";
        break;
    case kEditFuel:
        format = "Fuel      %4d";
        break;
    case kEditBattery:
        format = "Battery   %4d";
        break;
    case kEditAirKills:
        format = "X AirF    %4d";
        break;
    case kEditGroundKills:
        format = "X Army    %4d";
        break;
    case kEditShipKills:
        format = "X Navy    %4d";
        break;
    case kEditLosses:
        format = "Damage    %4d";
        break;
    default:
        return {};
    }
    // The label prints the stored value, so after Move it shows the clamped position.
    return FormatText(format, {Position(id)});
}

std::string UnitDataEditModel::Move(int id, int pos)
{
    const EditSlider* s = Slider(id);
    if (s == nullptr) return {};
    // Positions are clamped to 0..max. Moving air kills to 12000 stores 9999 in the high half of
    // dwTally0.
    pos = std::clamp(pos, 0, s->max);
    switch (id) {
    case kEditStrength:
        m_unit.nStrength = pos;
        break;
    case kEditExperience:
        m_unit.nExp = pos;
        break;
    case kEditFuel:
        m_unit.nFuel = pos;
        break;
    case kEditBattery:
        m_unit.nBattery = pos;
        break;
    case kEditAirKills:
        SetHigh(m_unit.dwTally0, pos);
        break;
    case kEditGroundKills:
        SetLow(m_unit.dwTally0, pos);
        break;
    case kEditShipKills:
        SetHigh(m_unit.dwTally1, pos);
        break;
    case kEditLosses:
        SetLow(m_unit.dwTally1, pos);
        break;
    default:
        break;
    }
    return Label(id);
}

void UnitDataEditModel::AddFunds()
{
    // The funds word stops at its largest value instead of wrapping round
    // to a debt.
    const int64_t funds = static_cast<int64_t>(m_country.nFund) + kEditFundsStep;
    m_country.nFund = static_cast<int32_t>(std::min<int64_t>(funds, std::numeric_limits<int32_t>::max()));
}

void UnitDataEditModel::ZeroFunds()
{
    m_country.nFund = 0;
}

void UnitDataEditModel::ActAgain()
{
    if (!m_bActAgain) return;
    // Clears the flag bits outside kEditActAgainMask. Clearing m_bActAgain makes a second call do
    // nothing.
    m_unit.dwFlag &= kEditActAgainMask;
    m_bActAgain = false;
}

void UnitDataEditModel::EmptyAmmunition()
{
    if (!m_bEmptyAmmo) return;
    // Zeroes every ammunition slot. A later call does nothing until m_bEmptyAmmo is set again.
    for (int32_t& a : m_unit.nAmmo) a = 0;
    m_bEmptyAmmo = false;
}

}  // namespace zrv
