#pragma once
// Readers that load a saved game and a scenario with its map exactly as
// stored: no unscrambling and no test of the check value. Each is a function
// over the file's bytes with a thin wrapper that reads the file. Results are
// indexes of the library's ErrorMessage table; on failure the destination
// may be partly filled.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/GameRecords.h"

namespace zrv {

enum RawFileResult : int {
    kRawOk = 0,
    kRawBadMagic = 26,   // a saved game's magic is not "ZRVG" (or the file is short)
    kRawCannotOpen = 27, // no path, or the file cannot be read (for a scenario: its map file)
    kRawBadScenario = 28, // a scenario's or map's magic is wrong, a file is short or the map too long
    kRawNoScenario = 29, // no path, or the scenario file cannot be read
};

// A saved game as stored: 0x4CF14 bytes.
struct GAMEFILERAW {
    char magic[4];
    uint16_t version;
    uint16_t pad;
    uint32_t check;
    GAMEDATASTRUCT body;
};
static_assert(sizeof(GAMEFILERAW) == 0x4CF14);
static_assert(offsetof(GAMEFILERAW, body) == 0x0C);

// The largest map file our writer makes: header, rectangle, every cell, the
// count and 4095 city records with two texts of 255 bytes each.
inline constexpr size_t kRawMapFileMax = 10 + sizeof(MapRect) + kHexCount * sizeof(MAPCELL) + 2 + 4095 * (2 + 2 * 256);
// The map bytes kept: the file less its magic and version.
inline constexpr size_t kRawMapBytesMax = kRawMapFileMax - 6;

// A scenario and its map as stored.
struct SCENARIOFILERAW {
    char szName[260];       // the file name without its folder
    uint32_t nMapBytes;     // map bytes read
    char magic[4];
    uint16_t version;
    uint16_t pad;
    uint32_t check;
    SCNRHEADSTRUCT head;
    uint8_t countryParts[kCountryCount][kScenarioCountryBytes];
    char mapMagic[4];
    uint16_t mapVersion;
    uint16_t pad2;
    uint8_t map[kRawMapBytesMax];
};
static_assert(offsetof(SCENARIOFILERAW, nMapBytes) == 0x104);
static_assert(offsetof(SCENARIOFILERAW, magic) == 0x108);
static_assert(offsetof(SCENARIOFILERAW, version) == 0x10C);
static_assert(offsetof(SCENARIOFILERAW, check) == 0x110);
static_assert(offsetof(SCENARIOFILERAW, head) == 0x114);
static_assert(offsetof(SCENARIOFILERAW, countryParts) == 0x170);
static_assert(offsetof(SCENARIOFILERAW, mapMagic) == 0x146D0);
static_assert(offsetof(SCENARIOFILERAW, mapVersion) == 0x146D4);
static_assert(offsetof(SCENARIOFILERAW, map) == 0x146D8);

// Over bytes: file is null when there is no file. The scenario reader takes
// the scenario's file name (its folder is dropped) and its map file's bytes.
int ReadGameFileRawBytes(std::optional<std::span<const uint8_t>> file, GAMEFILERAW& out);
int ReadScenarioFileRawBytes(std::string_view path, std::optional<std::span<const uint8_t>> scenario,
                             std::optional<std::span<const uint8_t>> map, SCENARIOFILERAW& out);

// Path wrappers (CP932 paths; null: no path). The map file is the scenario's
// path with the extension ".MB2".
int ReadGameFileRaw(const char* path, GAMEFILERAW& out);
int ReadScenarioFileRaw(const char* path, SCENARIOFILERAW& out);

}  // namespace zrv
