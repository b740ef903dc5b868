#include "battle/cpu/CpuBaseAnswers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"

namespace zrv {

namespace {

// The bits of a cell that no base reads: they change as units see and as
// the computer marks its plans.
constexpr MAPCELL kUnreadCellBits = kCellFog | kCellCpuMark;

bool SameBytes(const void* a, const void* b, size_t from, size_t to)
{
    return std::memcmp(static_cast<const char*>(a) + from, static_cast<const char*>(b) + from, to - from) == 0;
}

bool SameCells(const MAPCELL* a, const MAPCELL* b)
{
    MAPCELL diff = 0;
    for (size_t h = 0; h < kHexCount; ++h) diff |= (a[h] ^ b[h]) & ~kUnreadCellBits;
    return diff == 0;
}

// The side's own units, whom an area passes as its own.
bool OwnSide(const COUNTRYSTRUCT& c, int side)
{
    return c.nSide == side || c.nSide >= kNeutralSide;
}

// What an area reads of a unit of the other side: where it stands, whether
// it is in use, carried or hidden, and whether it can fire at close range
// (its type, armament, whether it has rounds, in the water or not). Its
// strength and the rest change no area.
bool SameOtherSideUnit(const UNITSTRUCT& a, const UNITSTRUCT& b)
{
    return a.dwFlag == b.dwFlag && a.nArms == b.nArms && a.nHex == b.nHex && a.dwCargo == b.dwCargo &&
           a.nMode == b.nMode && a.dwWeaponMask == b.dwWeaponMask &&
           std::equal(std::begin(a.nAmmo), std::end(a.nAmmo), std::begin(b.nAmmo),
                      [](int32_t x, int32_t y) { return (x > 0) == (y > 0); });
}

// The unit's own record but for the computer's notes on it and its orders
// (the march hex, the order word, target, score, weapon choice and the
// computer-player word), which no area reads and the computer writes as it
// plans for other units.
bool SameOwnUnit(const UNITSTRUCT& a, const UNITSTRUCT& b)
{
    return SameBytes(&a, &b, 0, offsetof(UNITSTRUCT, nMarchHex)) &&
           SameBytes(&a, &b, offsetof(UNITSTRUCT, byRuleData74), offsetof(UNITSTRUCT, dwSupplyFlag)) &&
           SameBytes(&a, &b, offsetof(UNITSTRUCT, nBattery), sizeof(UNITSTRUCT));
}

}  // namespace

CpuBaseAnswers::CpuBaseAnswers()
    : m_game(std::make_unique<GAMEDATASTRUCT>()),
      m_cells(std::make_unique<std::array<MAPCELL, kHexCount>>()),
      m_changed(std::make_unique<std::array<Changed, kChangedMax>>()),
      m_kept(std::make_unique<std::array<Kept, kKeptSlots>>())
{
}

CpuBaseAnswers::~CpuBaseAnswers() = default;

size_t CpuBaseAnswers::SlotOf(const UNITSTRUCT& unit, bool bCheckReach)
{
    if (!IsUnitRef(unit.refSelf)) return SIZE_MAX;
    const size_t slot =
        static_cast<size_t>(RefCountry(unit.refSelf)) * kUnitSlots + static_cast<size_t>(RefSlot(unit.refSelf));
    return 2 * slot + (bCheckReach ? 1 : 0);
}

bool CpuBaseAnswers::SameWorld(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells, int side) const
{
    if (m_world == 0 || side != m_side) return false;
    const GAMEDATASTRUCT& kept = *m_game;
    if (!SameBytes(&game, &kept, 0, offsetof(GAMEDATASTRUCT, Country))) return false;
    for (int c = 0; c < kCountryCount; ++c) {
        const COUNTRYSTRUCT& now = game.Country[c];
        const COUNTRYSTRUCT& then = kept.Country[c];
        // Of a country an area reads whether it takes part and its side.
        if (now.dwFlag != then.dwFlag || now.nIndex != then.nIndex || now.nSide != then.nSide) return false;
    }
    return SameBytes(&game, &kept, offsetof(GAMEDATASTRUCT, CarryUnit), offsetof(GAMEDATASTRUCT, dwHexCell)) &&
           SameCells(game.dwHexCell, kept.dwHexCell) &&
           SameBytes(&game, &kept, offsetof(GAMEDATASTRUCT, rcMapArea), sizeof(GAMEDATASTRUCT)) &&
           SameCells(cells.data(), m_cells->data());
}

bool CpuBaseAnswers::NoteChangedUnits(const GAMEDATASTRUCT& game)
{
    const uint64_t step = m_step + 1;
    bool any = false;
    for (int c = 0; c < kCountryCount; ++c) {
        // The sides are as they were, so the own side's units were left out
        // then too.
        if (OwnSide(game.Country[c], m_side)) continue;
        for (int s = 0; s < kUnitSlots; ++s) {
            const UNITSTRUCT& now = game.Country[c].Unit[s];
            UNITSTRUCT& then = m_game->Country[c].Unit[s];
            if (SameOtherSideUnit(now, then)) continue;
            for (const HEXINDEX h : {then.nHex, now.nHex}) {
                if (!IsMapHex(h)) continue;
                if (m_changedCount == kChangedMax) return false;
                (*m_changed)[m_changedCount++] = {step, h};
            }
            std::memcpy(static_cast<void*>(&then), &now, sizeof now);
            any = true;
        }
    }
    if (any) m_step = step;
    return true;
}

void CpuBaseAnswers::Begin(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells, int side)
{
    if (SameWorld(game, cells, side) && NoteChangedUnits(game)) return;
    std::memcpy(static_cast<void*>(m_game.get()), &game, sizeof game);
    std::copy(cells.begin(), cells.end(), m_cells->begin());
    m_side = side;
    ++m_world;
    m_step = 0;
    m_changedCount = 0;
}

bool CpuBaseAnswers::Find(const UNITSTRUCT& unit, bool bCheckReach, int32_t& answer) const
{
    const size_t slot = SlotOf(unit, bCheckReach);
    if (!ReachAnswerReuse() || m_world == 0 || slot >= m_kept->size()) return false;
    const Kept& k = (*m_kept)[slot];
    if (k.world != m_world || !SameOwnUnit(k.unit, unit) || !IsMapHex(unit.nHex)) return false;
    // The changes are noted in order of their steps.
    for (size_t i = m_changedCount; i > 0 && (*m_changed)[i - 1].step > k.step; --i)
        if (GetHexDistance(unit.nHex, (*m_changed)[i - 1].hex) < k.near) return false;
    answer = k.answer;
    return true;
}

void CpuBaseAnswers::Keep(const UNITSTRUCT& unit, bool bCheckReach, int32_t answer, int nearestUnreached)
{
    const size_t slot = SlotOf(unit, bCheckReach);
    if (m_world == 0 || slot >= m_kept->size()) return;
    Kept& k = (*m_kept)[slot];
    k.world = m_world;
    k.step = m_step;
    // No base, or one a route might yet open to nearer: any change counts.
    const bool local = answer >= 0 && nearestUnreached >= (answer >> 16);
    k.near = local ? (answer & 0xFFFF) + 2 : kHexCount;
    std::memcpy(static_cast<void*>(&k.unit), &unit, sizeof unit);
    k.answer = answer;
}

}  // namespace zrv
