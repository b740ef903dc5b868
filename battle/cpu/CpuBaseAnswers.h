#pragma once
// The bases of a country's units, kept between the lists of its units that
// a routine builds again after each order.
//
// A unit's base follows from its move area and the cells; the area from the
// unit's own record, the cells, the weather and the countries' sides, and the
// units of the other side (the zones of control they exert and the hexes
// they close). The units of the unit's own side only mark where it may not
// end, which the base does not read, and the fog and the computer's marks on
// the cells are read by neither. So an answer is given again while the
// unit's record and all of that are as they were, short of the other side's
// units, which one order changes now and then (one seen, one out of rounds).
//
// Those change an answer only near the unit: every step of an area costs at
// least 1, so a route of cost c stays within c hexes of the unit, and the
// area's costs up to c are the same whatever a unit farther than c + 1 hexes
// does (it closes its hex and marks its neighbours). A base at distance d
// and cost c then stays the answer while every other-side unit that changed
// stood and stands farther than c + 1 hexes, unless a nearer hex would have
// served but for the area (a route to it may open anywhere).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "battle/engine/UnitSearch.h"
#include "foundation/GameRecords.h"

namespace zrv {

class CpuBaseAnswers final : public BaseAnswerKeeper {
public:
    CpuBaseAnswers();
    ~CpuBaseAnswers();
    CpuBaseAnswers(const CpuBaseAnswers&) = delete;
    CpuBaseAnswers& operator=(const CpuBaseAnswers&) = delete;

    // Before the answers for units of side: the game and cells are compared
    // with those of the kept answers; the answers are forgotten when anything
    // they read differs, and the hexes of the other side's units that changed
    // are noted.
    void Begin(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells, int side);
    // The kept answer for the unit (with or without the reach check) while
    // it stands.
    bool Find(const UNITSTRUCT& unit, bool bCheckReach, int32_t& answer) const override;
    // The answer found for the unit, with its record as the search left it,
    // and the distance of the nearest hex that would have served but for the
    // area.
    void Keep(const UNITSTRUCT& unit, bool bCheckReach, int32_t answer, int nearestUnreached) override;

private:
    struct Kept {
        uint64_t world = 0;  // 0: nothing kept
        uint64_t step = 0;
        int near = 0;  // another side's unit changed nearer than this: the answer may differ
        UNITSTRUCT unit{};
        int32_t answer = 0;
    };
    struct Changed {
        uint64_t step;
        HEXINDEX hex;
    };
    static constexpr size_t kChangedMax = 4096;

    static size_t SlotOf(const UNITSTRUCT& unit, bool bCheckReach);
    bool SameWorld(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells, int side) const;
    bool NoteChangedUnits(const GAMEDATASTRUCT& game);

    std::unique_ptr<GAMEDATASTRUCT> m_game;
    std::unique_ptr<std::array<MAPCELL, kHexCount>> m_cells;
    int m_side = -1;
    uint64_t m_world = 0;  // 0: no game compared yet
    uint64_t m_step = 0;   // changes of the other side's units within the world
    std::unique_ptr<std::array<Changed, kChangedMax>> m_changed;
    size_t m_changedCount = 0;
    static constexpr size_t kKeptSlots = 2 * static_cast<size_t>(kCountryCount) * kUnitSlots;
    std::unique_ptr<std::array<Kept, kKeptSlots>> m_kept;
};

}  // namespace zrv
