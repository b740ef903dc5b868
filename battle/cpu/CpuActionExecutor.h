#pragma once
// The computer player's orders: each action code selects the unit in the map
// view, shows where the order happens and runs the view's own order
// operation for it, the one a player's command runs. The engine's own codes
// (the fuel-out losses and the kept-hex bombing) come here too once the
// program hands the executor to the document.

#include <cstdint>
#include <functional>

#include "battle/cpu/CpuOrderView.h"
#include "battle/engine/CpuSeams.h"

namespace zrv {

class CZRKGameDoc;

class CpuActionExecutor final : public OrderExecutor {
public:
    CpuActionExecutor(CZRKGameDoc& doc, CpuOrderView& view) : m_doc(doc), m_view(view) {}

    int ExecuteCpuAction(int action, UNITSTRUCT& unit, int argument) override;
    int CpuMoveUnitToward(UNITSTRUCT& unit, HEXINDEX target, const CpuMoveFlags& flags) override;

    // The next cargo to unload: (cargo slot << 16) | hex, negative for none;
    // until set, an unload order unloads one cargo.
    using UnloadFinder = std::function<int32_t(UNITSTRUCT& carrier, bool search)>;
    void SetUnloadFinder(UnloadFinder finder) { m_unloadFinder = std::move(finder); }
    // The route move of the units' routines; until set, refused.
    using MoveToward = std::function<int(UNITSTRUCT&, HEXINDEX, const CpuMoveFlags&)>;
    void SetMoveToward(MoveToward move) { m_moveToward = std::move(move); }

private:
    int Run(int action, UNITSTRUCT& unit, int argument, HEXINDEX hex);
    // Flashes hex; true when a close request is pending.
    bool Flash(HEXINDEX hex);
    UNITSTRUCT* CurrentCountryUnit(int slot);
    void ShowMoveToOwnSide(UNITSTRUCT& unit);

    CZRKGameDoc& m_doc;
    CpuOrderView& m_view;
    UnloadFinder m_unloadFinder;
    MoveToward m_moveToward;
};

}  // namespace zrv
