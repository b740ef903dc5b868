// The conversion of older data files: the table file our writer makes, the
// renumbering of units, development lists, arms tables and the weapon guide,
// and a whole run over a program folder of files the programs' own writers
// made in the old version, another version and the current one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "menu/DataConvert.h"
#include "MenuFixture.h"

namespace menutest {
namespace {

using namespace zrv;
using zrvtest::kFixtureInfantry;
using zrvtest::kFixtureTank;
using zrvtest::kFixtureFighter;

// Old type -> new: infantry and tank trade numbers, the fighter is gone.
const std::vector<int32_t> kTable{0, kFixtureTank, kFixtureInfantry, -1, 4, 5, 6};

UNITSTRUCT Unit(int type, int strength = 5)
{
    // An in-use unit that is not carried and carries nobody.
    UNITSTRUCT u{};
    u.dwFlag = kUnitInUse;
    u.nArms = type;
    u.nStrength = strength;
    u.dwCargo = MakeCargo(kNoCarrier, 0);
    return u;
}

// Links a passenger to its carrier. The passenger keeps its own passenger count and takes the
// carrier's number; the carrier's count rises by one, and it gets bit 0x20000000, which the
// conversion clears once the carrier is empty.
void Carry(UNITSTRUCT* units, int carrier, int passenger)
{
    units[passenger].dwFlag |= kUnitCarried;
    units[passenger].dwCargo = MakeCargo(carrier, CargoCount(units[passenger].dwCargo));
    units[carrier].dwFlag |= 0x20000000u;
    units[carrier].dwCargo = MakeCargo(CargoCarrier(units[carrier].dwCargo), CargoCount(units[carrier].dwCargo) + 1);
}

TEST(ConversionTable, OurWritersTableIsReadBackAndEveryDamageIsRefused)
{
    zrvtest::ScopedFixtureLibrary fixture;
    // Built by the program's own writer from old version OLD1 to FIX1.
    const std::vector<uint8_t> good = BuildConversionTable("OLD1", "FIX1", kTable);
    ConversionTable t;
    // The type count bounds the new numbers the table may hold.
    ASSERT_EQ(ParseConversionTable(good, zrvtest::kFixtureTypeCount, t), kFileOk);
    EXPECT_TRUE(t.loaded);
    EXPECT_EQ(std::string(t.szOldVersion), "OLD1");
    EXPECT_EQ(std::string(t.szNewVersion), "FIX1");
    EXPECT_EQ(t.table, kTable);
    // The check value chains the parts: the first without the final inversion.
    const uint32_t count = static_cast<uint32_t>(kTable.size());
    char oldV[8] = "OLD1", newV[8] = "FIX1";
    // Parts in file order: old version (8 bytes), new version (8 bytes), entry count (4 bytes),
    // then 4 bytes per entry.
    uint32_t crc = UpdateCrc32(0xFFFFFFFFu, 0, 8, reinterpret_cast<const uint8_t*>(oldV));
    crc = UpdateCrc32(crc, 1, 8, reinterpret_cast<const uint8_t*>(newV));
    crc = UpdateCrc32(crc, 1, 4, reinterpret_cast<const uint8_t*>(&count));
    crc = UpdateCrc32(crc, 1, count * 4, reinterpret_cast<const uint8_t*>(kTable.data()));
    uint32_t stored;
    // The stored check value sits in bytes 4 to 7 of the file.
    std::memcpy(&stored, good.data() + 4, 4);
    EXPECT_EQ(stored, crc);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int result;
    };
    std::vector<uint8_t> flipped = good;
    flipped.back() ^= 0x10;
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    std::vector<int32_t> beyond = kTable;
    // A new number equal to the type count is one past the last valid type.
    beyond[4] = zrvtest::kFixtureTypeCount;
    const std::vector<uint8_t> longTable = BuildConversionTable(
        "OLD1", "FIX1", std::vector<int32_t>(3073, 0));
    const Case cases[] = {
        {"a table byte flipped", flipped, kFileBadCheck},
        {"another magic", magic, kFileBadMagic},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 4), kFileBadCheck},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20), kFileBadCheck},
        {"more entries than types", longTable, kFileBadCheck},
        {"a new number past the library", BuildConversionTable("OLD1", "FIX1", beyond), kFileBadCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionTable kept;
        // A preset table, to prove that a refused file writes nothing into it.
        kept.table = {9};
        EXPECT_EQ(ParseConversionTable(c.file, zrvtest::kFixtureTypeCount, kept), c.result);
        EXPECT_EQ(kept.table, std::vector<int32_t>{9}) << "a refused table changes nothing";
    }
}

TEST(ConversionTable, AGoneTypeTakesItsPassengersAlongAtAnyDepth)
{
    zrvtest::ScopedFixtureLibrary fixture;
    auto country = std::make_unique<COUNTRYSTRUCT>();
    std::memset(country.get(), 0, sizeof(COUNTRYSTRUCT));
    country->dwFlag = kCountryPresent;
    UNITSTRUCT* u = country->Unit;
    u[0] = Unit(kFixtureFighter);  // gone
    u[1] = Unit(kFixtureInfantry);
    u[2] = Unit(kFixtureTank);
    u[3] = Unit(kFixtureTank, 99);  // stays, its strength cut to the new type's
    u[4] = Unit(kFixtureInfantry);
    Carry(u, 0, 1);
    Carry(u, 1, 2);  // two levels deep
    Carry(u, 3, 4);
    u[5] = Unit(40);  // beyond the table
    country->nUnit = 6;
    // The gone fighter takes its passenger 1 and that unit's passenger 2 with it. Unit 5's type 40
    // lies past the table's 7 entries, so it goes too. Units 3 and 4 trade types, leaving 2 of the
    // 6 in use.
    ConvertUnitNumbers(country.get(), kTable, nullptr, 0);
    for (int i : {0, 1, 2, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u[i].dwFlag & kUnitInUse, 0u);
        EXPECT_EQ(u[i].nArms, 0);
    }
    EXPECT_EQ(u[3].nArms, kFixtureInfantry);
    EXPECT_EQ(u[3].nStrength, 10);
    EXPECT_EQ(u[4].nArms, kFixtureTank);
    EXPECT_EQ(country->nUnit, 2);
    EXPECT_EQ(CargoCount(u[3].dwCargo), 1);

    // Removing a passenger empties its carrier; a carrier slot out of the
    // array carries nobody.
    std::array<UNITSTRUCT, 3> pool{Unit(kFixtureTank), Unit(kFixtureFighter), Unit(kFixtureTank)};
    Carry(pool.data(), 0, 1);
    // The carrier number 0x7FFF lies beyond the three-unit array.
    pool[2].dwFlag |= kUnitCarried;
    pool[2].dwCargo = MakeCargo(0x7FFF, 0);
    ConvertUnitNumbers(nullptr, kTable, pool.data(), 3);
    // The fighter in slot 1 is gone, so its carrier in slot 0 holds nobody and loses the carrier
    // bit.
    EXPECT_EQ(CargoCount(pool[0].dwCargo), 0);
    EXPECT_EQ(pool[0].dwFlag & 0x20000000u, 0u);
    EXPECT_EQ(pool[2].nArms, kFixtureInfantry) << "no carrier went: no pass runs";
}

TEST(ConversionTable, ListsArmsTablesAndTheGuideFollowTheNewNumbers)
{
    zrvtest::ScopedFixtureLibrary fixture;
    auto country = std::make_unique<COUNTRYSTRUCT>();
    // All-ones entries are empty class-list places.
    std::memset(country->dwClassList, 0xFF, sizeof country->dwClassList);
    std::memset(country->dwArmsAvail, 0, sizeof country->dwArmsAvail);
    country->dwFlag = kCountryPresent;
    // The low half is the type number (1 becomes 2), and the upper half 0x0007 is kept.
    country->dwClassList[0][0] = 0x00070001u;
    country->dwClassList[0][1] = 0x00050003u;  // gone
    country->dwClassList[1][0] = 0x00000040u;  // beyond the table
    country->dwArmsAvail[1] = 0xA1;
    country->dwArmsAvail[2] = 0xA2;
    country->dwArmsAvail[3] = 0xA3;
    ConvertArmsNumbers(nullptr, 0, country.get(), kTable);
    EXPECT_EQ(country->dwClassList[0][0], 0x00070002u);
    EXPECT_EQ(country->dwClassList[0][1], 0xFFFFFFFFu);
    EXPECT_EQ(country->dwClassList[1][0], 0xFFFFFFFFu);
    EXPECT_EQ(country->dwClassList[2][0], 0xFFFFFFFFu);
    // Availability moves with the type numbers: the old places 1 and 2 swap, and the gone type's
    // place 3 is cleared.
    EXPECT_EQ(country->dwArmsAvail[1], 0xA2u);
    EXPECT_EQ(country->dwArmsAvail[2], 0xA1u);
    EXPECT_EQ(country->dwArmsAvail[3], 0u);

    std::array<uint32_t, kArmsCount> old{}, out{};
    for (uint32_t i = 0; i < kArmsCount; ++i) old[i] = 0xA000u | i;
    // Each old entry moves to its type's new place.
    ConvertWeaponGuideEntries(old, kTable, out);
    EXPECT_EQ(out[2], 0xA001u);
    EXPECT_EQ(out[1], 0xA002u);
    EXPECT_EQ(out[0], 0u) << "a new number of 0 carries nothing";
    EXPECT_EQ(out[3], (3u << 12) | 3u) << "the gone type's place keeps its default";
    // An entry past the table keeps the default form, type << 12 | type, limited to 24 bits. For
    // 2000 that is 0x7D07D0, which the mask leaves unchanged.
    EXPECT_EQ(out[2000], ((2000u << 12) | 2000u) & 0xFFFFFFu);
}

class Conversion : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        lib.g_szUnitVersion = "FIX1";
        // The document is made after the version is set, so it sees FIX1.
        Make();
    }
    void WriteTable(const char* newVersion)
    {
        WriteBytes(folder / kConversionTableName, BuildConversionTable("OLD1", newVersion, kTable));
    }
    std::unique_ptr<GAMEDATASTRUCT> Game(const char* version)
    {
        auto g = std::make_unique<GAMEDATASTRUCT>();
        std::memset(g.get(), 0, sizeof(GAMEDATASTRUCT));
        // Copies only the version's characters, so an 8-character version fills the field without
        // a terminator.
        std::memcpy(g->Head.szUnitVersion, version, std::strlen(version));
        g->dwGameOption = kOptionCampaign;  // a save that was completed
        g->Country[0].dwFlag = kCountryPresent;
        g->Country[0].nUnit = 1;
        // After conversion the unit must read as a tank, the availability must sit at the tank's
        // place, and the carried tank must read as infantry.
        g->Country[0].Unit[0] = Unit(kFixtureInfantry);
        g->Country[0].dwArmsAvail[kFixtureInfantry] = 0x5;
        g->CarryUnit[0] = Unit(kFixtureTank);
        return g;
    }
    std::vector<uint8_t> Bytes(const std::filesystem::path& p)
    {
        std::vector<uint8_t> b;
        EXPECT_TRUE(platform::ReadWholeFile(platform::FromNativePath(p.string()), b)) << p;
        return b;
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& s : boxes.Boxes()) texts.push_back(s.text);
        return texts;
    }
};

TEST_F(Conversion, ATableForAnotherLibraryStopsBeforeTheQuestion)
{
    WriteTable("NEW2");
    // The table's new version NEW2 does not match the library's FIX1, so one message is shown and
    // the conversion question never is.
    doc->OnDataConvert();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"TABLE NEW2 DATA FIX1"});
    std::filesystem::remove(folder / kConversionTableName);
    boxes.Clear();
    doc->OnDataConvert();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // With no table at all, the message names the table file.
    EXPECT_NE(boxes.Boxes()[0].text.find("UCNVZR99.BIN"), std::string::npos);
}

TEST_F(Conversion, TheOldFilesAreRewrittenOnceAndTheOthersLeftAlone)
{
    WriteTable("FIX1");
    auto campaign = std::make_unique<CAMPAIGNSTRUCT>();
    std::memset(campaign.get(), 0, sizeof(CAMPAIGNSTRUCT));
    // The campaign carries old version OLD1, so it is converted.
    std::memcpy(campaign->szUnitVersion, "OLD1", 4);
    campaign->CarryUnit[0] = Unit(kFixtureInfantry);
    campaign->Player.dwFlag = kCountryPresent;
    campaign->Player.dwArmsAvail[kFixtureTank] = 0x7;
    WriteBytes(folder / "Data" / "RUN.DC2", BuildCampaignFile(*campaign));
    std::array<uint32_t, kArmsCount> guide{};
    for (uint32_t i = 0; i < kArmsCount; ++i) guide[i] = 0xB000u | i;
    WriteBytes(folder / "Data" / kWeaponGuideName, BuildWeaponGuideFile(guide, "OLD1"));
    // A scenario of the old version (the writer stamps the current one).
    auto scenario = Game("OLD1");
    scenario->Country[0].Unit[0] = Unit(kFixtureTank);
    std::vector<uint8_t> sc = BuildScenarioFile(*scenario, false);
    // Patches the version stamped in the written bytes, padding with zeros to the eight-byte
    // field.
    std::memcpy(sc.data() + 10 + offsetof(SCNRHEADSTRUCT, szUnitVersion), "OLD1\0\0\0\0", 8);
    WriteBytes(folder / "Scenario" / "OLDSCN.SC2", sc);
    WriteBytes(folder / "Data" / "GAME.DG2", BuildGameFile(*Game("OLD1")));
    WriteBytes(folder / "Data" / "MULTI.DM2", BuildGameFile(*Game("OLD1")));
    WriteBytes(folder / "Data" / "OTHER.DG2", BuildGameFile(*Game("ZZZ9ZZZ9")));
    WriteBytes(folder / "Data" / "CUR.DG2", BuildGameFile(*Game("FIX1")));
    // Snapshots of the files that must not change, for the byte comparisons at the end.
    const std::vector<uint8_t> other = Bytes(folder / "Data" / "OTHER.DG2");
    const std::vector<uint8_t> current = Bytes(folder / "Data" / "CUR.DG2");

    doc->OnDataConvert();
    const std::vector<std::string> shown = Boxes();
    // At least the question, the report on OTHER.DG2, and the final message.
    ASSERT_GE(shown.size(), 3u) << testing::PrintToString(shown);
    EXPECT_EQ(shown.front(), "CONVERT?");
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [](const std::string& s) {
                               return s.find("OTHER.DG2 VERSION ZZZ9ZZZ9 FROM OLD1") != std::string::npos;
                           }),
              shown.end())
        << "the other version, printed at most 8 bytes";
    EXPECT_EQ(shown.back(), "CONVERTED");

    // Read back with the current version's check.
    ASSERT_EQ(ReadCampaignFile(platform::DataPath("RUN.DC2"), *campaign, nullptr, UnitVersionPolicy::Refuse), kFileOk);
    EXPECT_EQ(campaign->CarryUnit[0].nArms, kFixtureTank);
    EXPECT_EQ(campaign->Player.dwArmsAvail[kFixtureInfantry], 0x7u);
    char version[8] = {};
    ASSERT_EQ(ReadWeaponGuide(guide, version), kFileOk);
    // The version field may fill all 8 bytes without a terminator.
    EXPECT_EQ(std::string(version, strnlen(version, 8)), "FIX1");
    // The entry moves from the infantry place to the tank place with its value unchanged.
    EXPECT_EQ(guide[kFixtureTank], 0xB000u | kFixtureInfantry);
    auto g = std::make_unique<GAMEDATASTRUCT>();
    ASSERT_EQ(ReadScenarioFile(platform::ScenarioPath("OLDSCN.SC2"), *g, nullptr, false, UnitVersionPolicy::Refuse),
              kFileOk);
    EXPECT_EQ(g->Country[0].Unit[0].nArms, kFixtureInfantry);
    for (const char* name : {"GAME.DG2", "MULTI.DM2"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ReadGameFile(platform::DataPath(name), *g, nullptr, UnitVersionPolicy::Refuse), kFileOk);
        EXPECT_EQ(g->Country[0].Unit[0].nArms, kFixtureTank);
        EXPECT_EQ(g->Country[0].dwArmsAvail[kFixtureTank], 0x5u);
        EXPECT_EQ(g->CarryUnit[0].nArms, kFixtureInfantry);
    }
    // A file of another version, and one already current, stay byte for byte as they were.
    EXPECT_EQ(Bytes(folder / "Data" / "OTHER.DG2"), other);
    EXPECT_EQ(Bytes(folder / "Data" / "CUR.DG2"), current);

    // A second run finds nothing to do.
    const std::vector<uint8_t> converted = Bytes(folder / "Data" / "GAME.DG2");
    boxes.Clear();
    doc->OnDataConvert();
    EXPECT_EQ(Boxes().back(), "NOTHING CONVERTED");
    // Already converted files are not rewritten.
    EXPECT_EQ(Bytes(folder / "Data" / "GAME.DG2"), converted);
}

}  // namespace
}  // namespace menutest
