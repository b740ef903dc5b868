/*
 * Reads the unit-type conversion table, checks it, and renumbers the unit types in every kind of
 * data file found. OnDataConvert drives the process: LoadConversionTable parses the table into the
 * document's m_pConversion, which every later step reads. Each file kind is then read, tested with
 * NeedsConversion, renumbered through ConvertUnitNumbers, ConvertArmsNumbers or
 * ConvertWeaponGuideEntries, and written back. The table's new version must match the library in
 * use before any file is touched.
 */
#include "menu/DataConvert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "foundation/DataFile.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/GameFiles.h"
#include "menu/MenuDoc.h"
#include "menu/ScenarioSelect.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

namespace zrv {

namespace {

constexpr int kMaxTableEntries = kArmsCount;

std::string_view Version(const char (&field)[8])
{
    // Stored without a terminator when all eight bytes are used.
    return {field, strnlen(field, sizeof field)};
}

void SetVersion(char (&field)[8], std::string_view v)
{
    // The field is zero-filled first so that a short version leaves no old bytes behind. A longer
    // version is cut to 8 bytes, and one of exactly 8 bytes has no terminator.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, v.data(), std::min(v.size(), sizeof field));
}

std::string_view LibraryVersion()
{
    const char* v = Lib().g_szUnitVersion;
    // A null library version reads as an empty view, and the length is capped at 64 bytes.
    return v != nullptr ? std::string_view(v, strnlen(v, 64)) : std::string_view();
}

uint32_t ReadU32(const uint8_t* p)
{
    // The bytes are read little-endian whatever the host's order, since they come from the file.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Removes unit i: the country counts one unit less, and its carrier one
// passenger less (no longer carrying at none). True when it was a carrier.
bool RemoveUnit(COUNTRYSTRUCT* country, UNITSTRUCT* units, int count, int i)
{
    UNITSTRUCT& u = units[i];
    if (country != nullptr) --country->nUnit;
    u.dwFlag &= ~kUnitInUse;
    u.nArms = 0;
    if (u.dwFlag & kUnitCarried) {
        const int carrier = CargoCarrier(u.dwCargo);
        // The slot comes from the file: one outside the array carries nobody.
        if (carrier >= 0 && carrier < count && (units[carrier].dwFlag & kUnitInUse)) {
            UNITSTRUCT& c = units[carrier];
            // The carrier's count drops by one and never goes below 0, so a carrier of 2 keeps
            // carrying 1. At 0 it no longer counts as carrying.
            const int left = std::max(0, CargoCount(c.dwCargo) - 1);
            c.dwCargo = MakeCargo(CargoCarrier(c.dwCargo), left);
            if (left == 0) c.dwFlag &= ~kUnitCarries;
        }
    }
    // The removed unit's kUnitCarries flag is left untouched, so this tells the caller whether
    // passengers may now have no carrier.
    return (u.dwFlag & kUnitCarries) != 0 && CargoCount(u.dwCargo) > 0;
}

}  // namespace

uint32_t ConversionCheckValue(const char (&oldVersion)[8], const char (&newVersion)[8],
                              std::span<const int32_t> table)
{
    const uint32_t count = static_cast<uint32_t>(table.size());
    // Each part is hashed over its fixed size, so the versions' padding bytes count too. The count
    // is hashed as its 4 in-memory bytes.
    uint32_t crc = UpdateCrc32(0xFFFFFFFFu, 0, 8, reinterpret_cast<const uint8_t*>(oldVersion));
    crc = UpdateCrc32(crc, 1, 8, reinterpret_cast<const uint8_t*>(newVersion));
    crc = UpdateCrc32(crc, 1, 4, reinterpret_cast<const uint8_t*>(&count));
    return UpdateCrc32(crc, 1, static_cast<uint32_t>(table.size_bytes()),
                       reinterpret_cast<const uint8_t*>(table.data()));
}

std::vector<uint8_t> BuildConversionTable(std::string_view oldVersion, std::string_view newVersion,
                                          std::span<const int32_t> table)
{
    char oldField[8], newField[8];
    SetVersion(oldField, oldVersion);
    SetVersion(newField, newVersion);
    const uint32_t count = static_cast<uint32_t>(table.size());
    const uint32_t check = ConversionCheckValue(oldField, newField, table);
    // The layout is the magic at 0, the check value at 4, the old version at 8, the new one at 16,
    // the count at 24 and the numbers from 28. A table of 3 entries makes a 40-byte file.
    std::vector<uint8_t> file(kConversionHeader + table.size_bytes());
    std::memcpy(file.data(), kConversionMagic, 4);
    std::memcpy(file.data() + 4, &check, 4);
    std::memcpy(file.data() + 8, oldField, 8);
    std::memcpy(file.data() + 16, newField, 8);
    std::memcpy(file.data() + 24, &count, 4);
    if (!table.empty()) std::memcpy(file.data() + kConversionHeader, table.data(), table.size_bytes());
    // Everything after the magic and the check value is scrambled in one call. The reader undoes
    // this in two steps, passing on the key returned by the first.
    ScrambleDataBytes(MagicKey(kConversionMagic), std::span<uint8_t>(file).subspan(8), false);
    return file;
}

int ParseConversionTable(std::span<const uint8_t> file, int unitCount, ConversionTable& out)
{
    // Only a file that lacks the magic gets the bad-magic result; every later problem gives the
    // check error.
    if (file.size() < 4 || std::memcmp(file.data(), kConversionMagic, 4) != 0) return kFileBadMagic;
    if (file.size() < kConversionHeader) return kFileBadCheck;
    // plain holds the file from offset 8, so its offsets are 8 less than the file's: the versions
    // sit at 0 and 8, the count at 16 and the numbers from 20.
    std::vector<uint8_t> plain(file.begin() + 8, file.end());
    // The header part is unscrambled first so that the count can be read and checked before the
    // numbers, whose length depends on it.
    const uint32_t key = ScrambleDataBytes(MagicKey(kConversionMagic), std::span<uint8_t>(plain).first(20), true);
    const uint32_t count = ReadU32(plain.data() + 16);
    // The count comes from the file: it must fit the file and the arms table.
    if (count > static_cast<uint32_t>(kMaxTableEntries) || kConversionHeader + 4ull * count > file.size())
        return kFileBadCheck;
    // With a count of 100 the file must hold at least 28 + 400 = 428 bytes. The next 400 bytes of
    // plain are unscrambled, continuing from the key the header left.
    ScrambleDataBytes(key, std::span<uint8_t>(plain).subspan(20, 4ull * count), true);
    ConversionTable t;
    std::memcpy(t.szOldVersion, plain.data(), 8);
    std::memcpy(t.szNewVersion, plain.data() + 8, 8);
    t.table.resize(count);
    if (count > 0) std::memcpy(t.table.data(), plain.data() + 20, 4ull * count);
    // The check value is recomputed over the plain parts and compared with the one stored at file
    // offset 4.
    if (ConversionCheckValue(t.szOldVersion, t.szNewVersion, t.table) != ReadU32(file.data() + 4)) return kFileBadCheck;
    // A new number names a record of the library in use.
    const int limit = std::clamp(unitCount, 0, kArmsCount);
    // limit clamps unitCount to 0..kArmsCount, so with a unitCount of 0 or less any non-negative
    // entry fails. Negative entries, which mark gone types, always pass.
    if (std::any_of(t.table.begin(), t.table.end(), [&](int32_t n) { return n >= limit; })) return kFileBadCheck;
    t.loaded = true;
    // out is written only here, after every check has passed.
    out = std::move(t);
    return kFileOk;
}

void ConvertUnitNumbers(COUNTRYSTRUCT* country, std::span<const int32_t> table, UNITSTRUCT* units, int unitCount)
{
    if (country != nullptr) {
        // A country that is absent or has no units is left as it is. Otherwise its own slots
        // replace the units and count that were passed in.
        if ((country->dwFlag & kCountryPresent) == 0 || country->nUnit == 0) return;
        units = country->Unit;
        unitCount = kUnitSlots;
    }
    if (units == nullptr || unitCount <= 0) return;
    const int n = static_cast<int>(table.size());
    for (int i = 0; i < unitCount; ++i) {
        UNITSTRUCT& u = units[i];
        if ((u.dwFlag & kUnitInUse) == 0) continue;
        const int t = u.nArms;
        // A unit whose old number lies outside the table is marked -1 here. It is removed in the
        // next loop, like a unit whose new number is negative.
        if (t < 0 || t >= n) {
            u.nArms = -1;
            continue;
        }
        u.nArms = table[static_cast<size_t>(t)];
        // The limits are the new type's: the library in use numbers its
        // records anew, so record t would be another type.
        if (const ARMSSTRUCT* a = ArmsRecord(u.nArms)) {
            // Strength is only lowered, never raised, and a unit with no record for its new number
            // keeps its values.
            u.nStrength = std::min(u.nStrength, a->nStrengthMax);
            if (t > 0) u.nBattery = std::min<int32_t>(u.nBattery, a->wBattery);
        }
    }
    bool carrierGone = false;
    // Removal waits until every unit is renumbered. carrierGone records whether any removed unit
    // was carrying, which decides whether the passes below run at all.
    for (int i = 0; i < unitCount; ++i) {
        if ((units[i].dwFlag & kUnitInUse) && units[i].nArms < 0)
            carrierGone = RemoveUnit(country, units, unitCount, i) || carrierGone;
    }
    // Passengers of a removed carrier go with it, and theirs with them, at
    // any depth: passes go on until one removes nothing.
    for (bool removed = carrierGone; removed;) {
        removed = false;
        // Each pass removes every in-use passenger whose carrier slot is out of range or no longer
        // in use. Suppose C at slot 0 rides B at 1, and B rides A at 2, which was removed: the
        // first pass removes B, the second removes C and the third removes nothing.
        for (int i = 0; i < unitCount; ++i) {
            const UNITSTRUCT& u = units[i];
            if ((u.dwFlag & kUnitInUse) == 0 || (u.dwFlag & kUnitCarried) == 0) continue;
            const int carrier = CargoCarrier(u.dwCargo);
            if (carrier >= 0 && carrier < unitCount && (units[carrier].dwFlag & kUnitInUse)) continue;
            RemoveUnit(country, units, unitCount, i);
            removed = true;
        }
    }
}

void ConvertArmsNumbers(UNITSTRUCT* units, int unitCount, COUNTRYSTRUCT* country, std::span<const int32_t> table)
{
    // When a country is given, ConvertUnitNumbers uses that country's own slots rather than units.
    if (units != nullptr) ConvertUnitNumbers(country, table, units, unitCount);
    if (country == nullptr) return;
    const int n = static_cast<int>(table.size());
    for (auto& list : country->dwClassList) {
        for (uint32_t& word : list) {
            if (word == kNoListEntry) continue;
            // Each list word keeps its high half and gets the new number in its low half, so
            // 0x00030007 with table[7] = 12 becomes 0x0003000C. An entry past the table, or of a
            // gone type, becomes kNoListEntry.
            const int t = LowHalf(word);
            if (t >= n || table[static_cast<size_t>(t)] < 0) {
                word = kNoListEntry;
                continue;
            }
            word = (word & 0xFFFF0000u) | (static_cast<uint32_t>(table[static_cast<size_t>(t)]) & 0xFFFFu);
        }
    }
    // The arms table is rebuilt in a separate array so that moving entry i to table[i] cannot
    // overwrite an entry not yet moved. Slots that no old entry maps to end up 0.
    std::array<uint32_t, kArmsCount> arms{};
    for (int i = 0; i < n && i < kArmsCount; ++i) {
        const int32_t k = table[static_cast<size_t>(i)];
        if (k >= 0 && k < kArmsCount) arms[static_cast<size_t>(k)] = country->dwArmsAvail[i];
    }
    std::copy(arms.begin(), arms.end(), country->dwArmsAvail);
}

void ConvertWeaponGuideEntries(std::span<const uint32_t, kArmsCount> old, std::span<const int32_t> table,
                               std::span<uint32_t, kArmsCount> out)
{
    std::array<uint32_t, kArmsCount> entries;
    // Each entry starts at its default; for i = 5 this is (5 << 12) | 5 = 0x5005.
    for (uint32_t i = 0; i < kArmsCount; ++i) entries[i] = ((i << 12) | i) & 0xFFFFFFu;
    const size_t n = std::min<size_t>(table.size(), kArmsCount);
    for (size_t j = 0; j < n; ++j) {
        const int32_t k = table[j];
        // New number 0 never takes an old entry, so it keeps its default. When two old entries map
        // to the same number, the later one wins.
        if (k > 0 && k < kArmsCount) entries[static_cast<size_t>(k)] = old[j];
    }
    std::copy(entries.begin(), entries.end(), out.begin());
}

// --- the document's driver ------------------------------------------------------------------------

bool CZRKMenuDoc::LoadConversionTable()
{
    const std::string path = platform::ProgramFolder() + kConversionTableName;
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        Dialogs().MessageBox(platform::FormatText("<%s>\n%s", {platform::ShownPath(path), "このファイルがありません"}),
                             kBoxOk | kBoxIconStop);
        return false;
    }
    ConversionTable table;
    const int r = ParseConversionTable(bytes, Lib().g_nMaxUnit, table);
    if (r != kFileOk) {
        // A bad magic shows error text 0; every other parse failure shows the text of
        // kFileBadCheck.
        Dialogs().MessageBox(ErrorText(r == kFileBadMagic ? 0 : kFileBadCheck), kBoxOk | kBoxIconStop);
        return false;
    }
    *m_pConversion = std::move(table);
    return true;
}

// The per-file test: true when the file is to be converted. A file already
// current is left alone, one of another version is reported.
bool CZRKMenuDoc::NeedsConversion(std::string_view shownPath, std::string_view version)
{
    // A file already at the library's version is skipped silently. A version that matches neither
    // the library's nor the table's old one is reported with the path, that version and the old
    // one, and then skipped.
    if (version == LibraryVersion()) return false;
    const std::string_view old = Version(m_pConversion->szOldVersion);
    if (version == old) return true;
    Dialogs().MessageBox(platform::FormatText(Lib().MsgNoMatchData2Conv, {platform::ShownPath(shownPath), version, old}),
                         kBoxOk | kBoxIconExclamation);
    return false;
}

bool CZRKMenuDoc::ConvertCampaignFiles()
{
    std::vector<std::string> names;
    FindFiles(platform::DataPath("*.DC2"), names, -1);
    // One heap record is reused for every campaign file, and files that fail to read are skipped
    // without a message.
    auto record = std::make_unique<CAMPAIGNSTRUCT>();
    bool any = false;
    for (const std::string& name : names) {
        const std::string path = platform::DataPath(name);
        if (zrv::ReadCampaignFile(path, *record, nullptr, UnitVersionPolicy::Ignore) != kFileOk) continue;
        if (!NeedsConversion(path, Version(record->szUnitVersion))) continue;
        // The new version is stamped before writing, so a later run finds the file current.
        SetVersion(record->szUnitVersion, Version(m_pConversion->szNewVersion));
        // Campaign files hold carried units and a player country rather than a country block, so
        // each is converted on its own. The player's development lists and arms table go through
        // ConvertArmsNumbers with no units.
        ConvertUnitNumbers(nullptr, m_pConversion->table, record->CarryUnit, kCarryUnitCount);
        ConvertArmsNumbers(nullptr, 0, &record->Player, m_pConversion->table);
        if (WriteCampaignFile(path, *record)) any = true;
    }
    return any;
}

bool CZRKMenuDoc::ConvertWeaponGuide()
{
    std::array<uint32_t, kArmsCount> entries{};
    char version[8] = {};
    if (ReadWeaponGuide(entries, version) != kFileOk) return false;
    // The guide's version is tested like a data file's, with the guide's name shown as its path.
    if (!NeedsConversion(Lib().WeaponGuild, Version(version))) return false;
    std::array<uint32_t, kArmsCount> converted{};
    ConvertWeaponGuideEntries(entries, m_pConversion->table, converted);
    // The writer stamps the library's version, which is the table's new one.
    return WriteWeaponGuide(converted);
}

bool CZRKMenuDoc::ConvertScenarioFiles()
{
    std::vector<std::string> names;
    FindFiles(platform::ScenarioPath("*.SC2"), names, -1);
    auto block = std::make_unique<GAMEDATASTRUCT>();
    bool any = false;
    for (const std::string& name : names) {
        const std::string path = platform::ScenarioPath(name);
        // The block is cleared before each read, since one block serves every scenario file.
        std::memset(block.get(), 0, sizeof(GAMEDATASTRUCT));
        if (zrv::ReadScenarioFile(path, *block, nullptr, false, UnitVersionPolicy::Ignore) != kFileOk) continue;
        if (!NeedsConversion(path, Version(block->Head.szUnitVersion))) continue;
        // Only the units of scenario files are renumbered, and each country's presence and unit
        // count decide whether it is touched.
        for (COUNTRYSTRUCT& c : block->Country) ConvertUnitNumbers(&c, m_pConversion->table, nullptr, 0);
        if (WriteScenarioFile(path, *block)) any = true;
    }
    return any;
}

bool CZRKMenuDoc::ConvertGameFiles(std::string_view extension)
{
    std::vector<std::string> names;
    FindFiles(platform::DataPath("*" + std::string(extension)), names, -1);
    auto block = std::make_unique<GAMEDATASTRUCT>();
    bool any = false;
    for (const std::string& name : names) {
        const std::string path = platform::DataPath(name);
        if (zrv::ReadGameFile(path, *block, nullptr, UnitVersionPolicy::Ignore) != kFileOk) continue;
        if (!NeedsConversion(path, Version(block->Head.szUnitVersion))) continue;
        SetVersion(block->Head.szUnitVersion, Version(m_pConversion->szNewVersion));
        for (COUNTRYSTRUCT& c : block->Country) {
            if ((c.dwFlag & kCountryPresent) == 0) continue;
            // For each present country, the units, development lists and arms table are
            // renumbered; the shared carried units follow after the loop.
            ConvertArmsNumbers(c.Unit, kUnitSlots, &c, m_pConversion->table);
        }
        ConvertUnitNumbers(nullptr, m_pConversion->table, block->CarryUnit, kCarryUnitCount);
        if (WriteGameFile(path, *block)) any = true;
    }
    return any;
}

void CZRKMenuDoc::OnDataConvert()
{
    if (!LoadConversionTable()) return;
    const std::string_view newVersion = Version(m_pConversion->szNewVersion);
    // The table must lead to the library in use, or the files would get numbers that name other
    // records.
    if (newVersion != LibraryVersion()) {
        Dialogs().MessageBox(platform::FormatText(Lib().MsgNoMatchDLL2Conv, {newVersion, LibraryVersion()}),
                             kBoxOk | kBoxIconStop);
        return;
    }
    // The user confirms before any file changes, and cancelling stops here.
    if (Dialogs().MessageBox(Lib().MsgVerUpStart, kBoxOkCancel | kBoxIconQuestion) != kAnswerOk) return;
    m_pDialogs->WaitCursor(true);
    // Each conversion is called to the left of ||, so it runs even when an earlier one already
    // wrote a file. any ends true when at least one file was written.
    bool any = ConvertCampaignFiles();
    any = ConvertWeaponGuide() || any;
    any = ConvertScenarioFiles() || any;
    any = ConvertGameFiles(".DG2") || any;
    any = ConvertGameFiles(".DM2") || any;
    m_pDialogs->WaitCursor(false);
    Dialogs().MessageBox(any ? Lib().MsgVerUpEnd1 : Lib().MsgVerUpEnd0, kBoxOk | kBoxIconInformation);
}

}  // namespace zrv
