#pragma once
// The map view as the computer's order view, with every order that changed
// the game counted by what it did: an attack that cost the target strength,
// an occupation order and apart from it a hex taken, strength merged, units
// supplied, a unit loaded or unloaded, a hex's durability raised, a hex
// bombed. Each hex taken is kept with its turn. Each call goes on to the
// real view's own operation.
#include <map>
#include <string>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "battle/view/ViewCpuOrders.h"

namespace viewtest {

class WatchedCpuOrders : public zrv::CpuOrderView {
public:
    WatchedCpuOrders(zrv::CZRKGameView& view, zrv::CZRKGameDoc& doc) : m_view(view), m_doc(doc) {}

    // What happened, by kind, over the battle.
    std::map<std::string, int> done;
    // A hex that changed owner by an occupation order.
    struct Capture {
        int turn;
        int country;
        zrv::HEXINDEX hex;
    };
    std::vector<Capture> captures;

    void SetSelectedUnit(zrv::UNITSTRUCT* unit) override
    {
        m_selected = unit;
        m_view.SetSelectedUnit(unit);
    }
    void EndSelection(bool bFinish) override { m_view.EndSelection(bFinish); }
    void SetCommandMode(int mode) override { m_view.SetCommandMode(mode); }
    int GetViewingSide() const override { return m_view.GetViewingSide(); }
    int FlashHexMark(zrv::HEXINDEX hex, bool seenOnly, bool mark4) override
    {
        return m_view.FlashHexMark(hex, seenOnly, mark4);
    }
    int RedrawHexIfVisible(zrv::HEXINDEX hex, bool bUnit) override { return m_view.RedrawHexIfVisible(hex, bUnit); }
    int RunAutoSupply() override
    {
        const long before = Stocks();
        const int r = m_view.RunAutoSupply();
        if (Stocks() > before) ++done["supply"];
        return r;
    }
    int ExecuteAttack(zrv::UNITSTRUCT& attacker, zrv::UNITSTRUCT& target, uint32_t mask) override
    {
        const int strength = target.nStrength;
        const int r = m_view.ExecuteAttack(attacker, target, mask);
        if (!(target.dwFlag & zrv::kUnitInUse) || target.nStrength < strength) ++done["attack"];
        return r;
    }
    int ExecuteOccupation(zrv::UNITSTRUCT& unit, zrv::HEXINDEX hex) override
    {
        const int country = zrv::UnitCountryIndex(unit);
        const bool held = zrv::IsMapHex(hex) && zrv::CellOwner(m_doc.m_dwHexCell[hex]) == country;
        const int r = m_view.ExecuteOccupation(unit, hex);
        ++done["occupy"];
        if (!held && zrv::IsMapHex(hex) && zrv::CellOwner(m_doc.m_dwHexCell[hex]) == country) {
            ++done["capture"];
            captures.push_back({m_doc.m_GameData.nTurn, country, hex});
        }
        return r;
    }
    int ExecuteBombing(zrv::UNITSTRUCT& unit, zrv::HEXINDEX hex) override
    {
        const zrv::MAPCELL before = zrv::IsMapHex(hex) ? m_doc.m_dwHexCell[hex] : 0;
        const int r = m_view.ExecuteBombing(unit, hex);
        if (zrv::IsMapHex(hex) && m_doc.m_dwHexCell[hex] != before) ++done["bombing"];
        return r;
    }
    // A move may end by boarding a carrier.
    int ExecuteCpuMove() override
    {
        zrv::UNITSTRUCT* unit = m_selected;
        const bool carried = unit && (unit->dwFlag & zrv::kUnitCarried);
        const int r = m_view.ExecuteCpuMove();
        if (unit && !carried && (unit->dwFlag & zrv::kUnitCarried)) ++done["load"];
        return r;
    }
    void CompleteUnitMove() override { m_view.CompleteUnitMove(); }
    zrv::UNITSTRUCT* ExecutePlaceUnit(int type, zrv::HEXINDEX hex) override
    {
        return m_view.ExecutePlaceUnit(type, hex);
    }
    int ExecuteConstruction(zrv::UNITSTRUCT& unit, int kind, uint32_t amount, zrv::HEXINDEX hex) override
    {
        const zrv::HEXINDEX at = zrv::IsMapHex(hex) ? hex : unit.nHex;
        const int before = zrv::IsMapHex(at) ? zrv::CellDurability(m_doc.m_dwHexCell[at]) : 0;
        const int r = m_view.ExecuteConstruction(unit, kind, amount, hex);
        if (kind == 4 && zrv::IsMapHex(at) && zrv::CellDurability(m_doc.m_dwHexCell[at]) > before) ++done["build"];
        return r;
    }
    int ExecuteDispose(int kind) override { return m_view.ExecuteDispose(kind); }
    int ExecuteMerge(zrv::UNITSTRUCT& partner, int amount) override
    {
        const int r = m_view.ExecuteMerge(partner, amount);
        if (r > 0) ++done["merge"];
        return r;
    }
    int ExecuteLoad(zrv::UNITSTRUCT& unit, zrv::HEXINDEX carrierHex) override
    {
        const int r = m_view.ExecuteLoad(unit, carrierHex);
        if (unit.dwFlag & zrv::kUnitCarried) ++done["load"];
        return r;
    }
    int ExecuteUnload(zrv::UNITSTRUCT& carrier, zrv::UNITSTRUCT& cargo, zrv::HEXINDEX hex) override
    {
        const int r = m_view.ExecuteUnload(carrier, cargo, hex);
        if (r != 0 && !(cargo.dwFlag & zrv::kUnitCarried)) ++done["unload"];
        return r;
    }
    int ExecuteEvolve(int type) override { return m_view.ExecuteEvolve(type); }
    int ExecuteImprove(int type) override { return m_view.ExecuteImprove(type); }
    int ExecuteDive(zrv::UNITSTRUCT& unit) override { return m_view.ExecuteDive(unit); }
    int ExecuteSurface(zrv::UNITSTRUCT& unit, int kind) override { return m_view.ExecuteSurface(unit, kind); }
    int ExecuteEndAction(zrv::UNITSTRUCT& unit) override { return m_view.ExecuteEndAction(unit); }

private:
    // The current country's fuel, rounds and strength, summed.
    long Stocks() const
    {
        const zrv::COUNTRYSTRUCT* c = m_doc.m_pCurCountry;
        if (c == nullptr) return 0;
        long sum = 0;
        for (const zrv::UNITSTRUCT& u : c->Unit) {
            if (!(u.dwFlag & zrv::kUnitInUse)) continue;
            sum += u.nFuel + u.nStrength;
            for (int a : u.nAmmo) sum += a;
        }
        return sum;
    }

    zrv::ViewCpuOrders m_view;
    zrv::CZRKGameDoc& m_doc;
    zrv::UNITSTRUCT* m_selected = nullptr;
};

}  // namespace viewtest
