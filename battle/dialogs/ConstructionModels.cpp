/*
 * Models for the construction dialogs. DurabilityModel gives the texts for raising a hex's
 * durability step by step, with the step range cut where the hex would pass 249. RouteBuildModel
 * builds the choice list for removing or laying roads and railways; each choice pairs a text with
 * the code the selection returns.
 */
#include "battle/dialogs/ConstructionModels.h"

#include <algorithm>

#include "battle/engine/Construction.h"
#include "platform/core/Format.h"

namespace zrv {

DurabilityModel::DurabilityModel(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, int maxSteps)
    : m_game(game), m_unit(unit), m_nMaxSteps(std::max(0, maxSteps)), m_nDurability(CellDurability(unit.dwHexCell))
{
    // The first step that lifts the hex above 249 ends the range; none when
    // the hex is above 249 already (step 0 does it).
    for (int s = 0; s < m_nMaxSteps; ++s) {
        // If Gain(s) were 20·s from a durability of 200, step 3 gives 260, which is above 249, so
        // m_nMaxSteps becomes 3.
        if (m_nDurability + Gain(s) > kMaxDurability - 1) {
            if (s != 0) m_nMaxSteps = s;
            break;
        }
    }
}

int DurabilityModel::Gain(int p) const
{
    return CalcDurabilityGain(m_game, m_unit, CellTerrain(m_unit.dwHexCell), p);
}

std::string DurabilityModel::LowText() const
{
    return platform::FormatText("%3d", {m_nDurability});
}

std::string DurabilityModel::HighText() const
{
    return platform::FormatText("%3d", {m_nDurability + Gain(m_nMaxSteps)});
}

std::string DurabilityModel::CostText(int p) const
{
    // The cost grows linearly: step p costs p times the per-step cost.
    return platform::FormatText("消費軍事費  $%3d", {p * kCostDurabilityStep});
}

std::string DurabilityModel::DurabilityText(int p) const
{
    return platform::FormatText("耐久力  %3d", {m_nDurability + Gain(p)});
}

namespace {

struct NamedRoute {
    const char* name;
    int cost;
};

// Removal of the route kinds 0-4.
constexpr NamedRoute kRemoval[] = {
    {"通常道路撤去       ", 200}, {"舗装道路撤去       ", 300}, {"アウトバーン撤去   ", 500},
    {"標準軌鉄道撤去     ", 100}, {"広軌鉄道撤去       ", 100},
};

std::string ChoiceText(const NamedRoute& r)
{
    return platform::FormatText("%s$%3d", {r.name, r.cost});
}

}  // namespace

RouteBuildModel::RouteBuildModel(uint32_t choices, bool laying) : m_bLaying(laying)
{
    auto add = [&](const NamedRoute& r, uint32_t code) {
        // Choices beyond kMaxChoices are dropped without notice.
        if (m_choices.size() < kMaxChoices) m_choices.push_back({ChoiceText(r), code});
    };
    if (!laying) {
        for (int k = 0; k < static_cast<int>(std::size(kRemoval)); ++k) {
            // Each removable route kind k is tested by its own bit, and that bit is also the
            // returned code.
            const uint32_t bit = RouteBit(k);
            if (choices & bit) add(kRemoval[k], bit);
        }
        return;
    }
    // The upper half of the choices word is carried into every laying code.
    const uint32_t high = choices & 0xFFFF0000u;
    if (choices & kLayRoad) add({"通常道路設置       ", kCostRoad}, high | kLayRoad);
    if (choices & kLayRailway) {
        // The railway's name follows the broad-gauge flag in the choices.
        const char* name = (choices & kCellBroadGaugeRailway) ? "広軌鉄道設置       " : "標準軌鉄道設置     ";
        add({name, kCostRailway}, high | kLayRailway);
    }
    if (choices & kLayConversion) add({"設置済み鉄道変更   ", kCostConversion}, high | kLayConversion);
}

}  // namespace zrv
