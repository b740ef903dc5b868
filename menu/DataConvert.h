#pragma once
// Renumbering the unit types that files store, when the data library was
// replaced by one whose unit-type table is numbered anew. A conversion table
// "UCNVZR99.BIN" beside the program names the old and the new unit-data
// version and, for each old unit-type number, its new number (negative: the
// type is gone). Campaign files, the weapon guide, scenarios, saved games
// and multi-play saves of the old version are rewritten with the new numbers.
//
// The table file: "UBAS", a check value, then as one scrambled stream the
// old version (8 bytes), the new version (8), the count n (u32) and n i32
// new numbers. The check value chains CRC-32 over the plain parts: the old
// version from 0xFFFFFFFF without the final inversion, then each later part
// continued from the previous result with the final inversion.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GameRecords.h"

namespace zrv {

inline constexpr char kConversionTableName[] = "UCNVZR99.BIN";
inline constexpr char kConversionMagic[] = "UBAS";
inline constexpr size_t kConversionHeader = 28;

struct ConversionTable {
    bool loaded = false;
    char szOldVersion[8] = {};
    char szNewVersion[8] = {};
    std::vector<int32_t> table;  // by old unit-type number
};

// The check value of a table's plain parts.
uint32_t ConversionCheckValue(const char (&oldVersion)[8], const char (&newVersion)[8],
                              std::span<const int32_t> table);
// A table file as our writer makes it (tests and tools).
std::vector<uint8_t> BuildConversionTable(std::string_view oldVersion, std::string_view newVersion,
                                          std::span<const int32_t> table);
// Reads a table file's bytes: 0; 10 without the magic; 13 when the file is
// short, the check value differs, the count passes 3,072 or a new number is
// not below unitCount. out changes only on 0.
int ParseConversionTable(std::span<const uint8_t> file, int unitCount, ConversionTable& out);

// Renumbers units (those of country when given: its 64 slots, nothing when
// the country is absent or has no units) by table. A unit's strength and its
// battery are cut to the limits of its new type's record; a unit whose type
// is gone or beyond the table is removed, and units it carried with it, at
// any depth.
void ConvertUnitNumbers(COUNTRYSTRUCT* country, std::span<const int32_t> table, UNITSTRUCT* units, int unitCount);
// ConvertUnitNumbers on units (when given), then the country's development
// lists and arms table (when a country is given).
void ConvertArmsNumbers(UNITSTRUCT* units, int unitCount, COUNTRYSTRUCT* country, std::span<const int32_t> table);
// The weapon guide renumbered: every entry starts as its default
// ((i << 12 | i) in 24 bits); old entry j goes to its new number k when k > 0.
void ConvertWeaponGuideEntries(std::span<const uint32_t, kArmsCount> old, std::span<const int32_t> table,
                               std::span<uint32_t, kArmsCount> out);

}  // namespace zrv
