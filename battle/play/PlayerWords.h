#pragma once
// The words every set of the test player's operations reads the same way:
// numbers in C notation, a unit named by country and slot, flag words
// logged in hex.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "battle/engine/GameDoc.h"

namespace zrv::play {

inline int Num(const std::string& s)
{
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 0));
}

inline std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// The unit in use at country and slot, or nullptr for a slot out of range
// or not in use.
inline UNITSTRUCT* UnitOf(CZRKGameDoc& doc, const std::string& country, const std::string& slot)
{
    const int c = Num(country), s = Num(slot);
    if (c < 0 || c >= kCountryCount || s < 0 || s >= kUnitSlots) return nullptr;
    UNITSTRUCT& u = doc.m_GameData.Country[c].Unit[s];
    return (u.dwFlag & kUnitInUse) != 0 ? &u : nullptr;
}

}  // namespace zrv::play
