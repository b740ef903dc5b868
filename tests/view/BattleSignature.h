#pragma once
// A battle's signature: one 64-bit number over every order the computer
// gave (the unit, the order, its target and its answer, in the order given)
// and over what the battle ended with (every unit's place, strength and fuel,
// each city's owner, each country's funds). Two battles with the same
// signature played alike; a change of the computer's choices anywhere in the
// battle changes it.
#include <cstdint>
#include <initializer_list>

#include "battle/engine/CpuSeams.h"
#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/GameRecords.h"
#include "foundation/LibraryRecords.h"

namespace viewtest {

// FNV-1a over 32-bit words, each taken as four bytes, low byte first.
class Signature {
public:
    void Add(uint32_t word)
    {
        for (int i = 0; i < 4; ++i) {
            m_value ^= (word >> (8 * i)) & 0xFFu;
            m_value *= 0x100000001B3ull;
        }
    }
    void Add(std::initializer_list<int64_t> words)
    {
        for (int64_t w : words) Add(static_cast<uint32_t>(w));
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0xCBF29CE484222325ull;
};

// The program's order executor with every order signed on its way through.
class SigningExecutor final : public zrv::OrderExecutor {
public:
    explicit SigningExecutor(zrv::OrderExecutor& inner) : m_inner(inner) {}

    int ExecuteCpuAction(int action, zrv::UNITSTRUCT& unit, int argument) override
    {
        const int country = zrv::UnitCountryIndex(unit);
        const int serial = unit.nSerial;
        const int r = m_inner.ExecuteCpuAction(action, unit, argument);
        ++m_orders;
        m_sign.Add({1, action, country, serial, argument, r});
        return r;
    }
    int CpuMoveUnitToward(zrv::UNITSTRUCT& unit, zrv::HEXINDEX target, const zrv::CpuMoveFlags& f) override
    {
        const int country = zrv::UnitCountryIndex(unit);
        const int serial = unit.nSerial;
        const int r = m_inner.CpuMoveUnitToward(unit, target, f);
        ++m_orders;
        const int flags = f.bTargetList | f.bOverride << 1 | f.bAdjacent << 2 | f.bFuel << 3 |
                          f.bIncludeTarget << 4 | f.bNoStartLimit << 5 | f.bReach << 6 |
                          f.bSkipOwnAirfields << 7 | f.bUnarmedOnly << 8 | f.bLoadAtTarget << 9 |
                          (f.pAvoid != nullptr) << 10;
        m_sign.Add({2, country, serial, target, flags, f.nEnd, r, unit.nHex});
        return r;
    }

    int Orders() const { return m_orders; }
    uint64_t Value() const { return m_sign.Value(); }

private:
    zrv::OrderExecutor& m_inner;
    Signature m_sign;
    int m_orders = 0;
};

// The orders' signature followed by the battle's end: the turn and phase,
// each country's funds and units (slot, serial, type, hex, strength, fuel),
// and the owner of every city hex.
inline uint64_t SignBattle(const zrv::CZRKGameDoc& doc, uint64_t orders)
{
    Signature s;
    s.Add({static_cast<int64_t>(orders & 0xFFFFFFFFu), static_cast<int64_t>(orders >> 32)});
    const zrv::GAMEDATASTRUCT& g = doc.m_GameData;
    s.Add({g.nTurn, g.nFlowState});
    for (int ci = 0; ci < zrv::kCountryCount; ++ci) {
        const zrv::COUNTRYSTRUCT& c = g.Country[ci];
        if (!(c.dwFlag & zrv::kCountryPresent)) continue;
        s.Add({ci, c.nFund, c.nUnit});
        for (int slot = 0; slot < zrv::kUnitSlots; ++slot) {
            const zrv::UNITSTRUCT& u = c.Unit[slot];
            if (!(u.dwFlag & zrv::kUnitInUse)) continue;
            s.Add({slot, u.nSerial, u.nArms, u.nHex, u.nStrength, u.nFuel});
        }
    }
    for (int h = 0; h < zrv::kHexCount; ++h) {
        const zrv::MAPCELL cell = doc.m_dwHexCell[h];
        const zrv::TRRNSTRUCT* t = zrv::TerrainRecord(zrv::CellTerrain(cell));
        if (t != nullptr && zrv::IsCityHex(*t)) s.Add({h, zrv::CellOwner(cell)});
    }
    return s.Value();
}

}  // namespace viewtest
