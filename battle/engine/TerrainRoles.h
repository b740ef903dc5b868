#pragma once
// Terrain indexes that the rules name. What each terrain looks like and costs
// lies in the data library's tables; the rules only rely on these indexes
// holding terrains of these kinds (the shipped library is checked for it).

namespace zrv {

inline constexpr int kTerrainPlain = 7;           // what an airfield's removal leaves
inline constexpr int kTerrainDesert = 79;         // desert: takes the desert airfield
inline constexpr int kTerrainAirfield = 4;        // airfield built on any other terrain
inline constexpr int kTerrainDesertAirfield = 83; // airfield built on the desert
inline constexpr int kTerrainFortress = 35;       // fortress; a towed gun on it is stranded
inline constexpr int kTerrainDesertFortress = 84; // the desert's fortress; likewise

// Either fortress: what a towed gun cannot leave, and where its guns count
// for more in the computer's rating.
constexpr bool IsFortressTerrain(int terrain)
{
    return terrain == kTerrainFortress || terrain == kTerrainDesertFortress;
}

}  // namespace zrv
