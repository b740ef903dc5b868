#pragma once
// The large sample scenario: eight countries on the whole map.

#include <vector>

#include "foundation/GameFiles.h"
#include "foundation/GameRecords.h"

namespace scenariogen {

// Units each country starts with, below the 64 it may field.
inline constexpr int kLargeSampleUnits = 48;

// The playable area: the whole map less the 4-hex margin.
zrv::MapRect LargeSampleArea();

// Fills the countries of game (the rest of the block is the caller's), the
// map's cells and its named cities.
void BuildLargeSample(zrv::GAMEDATASTRUCT& game, std::vector<zrv::MAPCELL>& cells,
                      std::vector<zrv::MapCityRecord>& cities);

}  // namespace scenariogen
