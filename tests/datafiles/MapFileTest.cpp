// Scenario map files: rectangle, cells, city list and the reader's messages.

#include "datafiles/DataFilesFixture.h"
#include "support/Sjis.h"

namespace {

using namespace zrv;
using namespace datafiles_test;

// Each test edits map, builds a file from it with Build, reads it back through ReadNamed into
// cells and out, and checks them together with the dialog boxes the reader raised.
class MapFile : public DataFilesTest {
protected:
    void SetUp() override
    {
        DataFilesTest::SetUp();
        map = MakeSampleMap();
        cells.assign(kHexCount, 0);
        // Every cell gets a distinct value, so the test can see whether the reader left a cell
        // alone or overwrote it.
        for (int hex = 0; hex < kHexCount; ++hex) cells[hex] = 0xFFFFFFFFu - static_cast<MAPCELL>(hex);
    }
    // The fixed-extent span needs cells to hold kHexCount entries, which SetUp ensures before any
    // read.
    std::span<MAPCELL, kHexCount> Cells() { return std::span<MAPCELL, kHexCount>(cells.data(), kHexCount); }
    std::vector<uint8_t> Build(bool campaignMap = true, bool scrambled = true)
    {
        return BuildMapFile(map.rect, CellSpan(map.cells), map.cities, campaignMap, scrambled);
    }
    bool ReadNamed(const std::vector<uint8_t>& file, bool withCells, uint32_t option)
    {
        // The reader is given only the bare name and finds it under root/Scenario, so the file
        // must be written there first.
        WriteRaw(root / "Scenario" / "TEST.MB2", file);
        return ReadMapFile("TEST.MB2", withCells, option, Cells(), out);
    }
    // The map file as the reader's messages name it: as the file system does.
    std::string Path() const { return (root / "Scenario" / "TEST.MB2").string(); }

    SampleMap map;
    std::vector<MAPCELL> cells;
    MapFileData out;
};

TEST_F(MapFile, ReadsRectangleCellsAndNamedCities)
{
    // The scrambled and plain encodings of the same map must read back identically.
    for (bool scrambled : {true, false}) {
        SCOPED_TRACE(scrambled);
        const auto file = Build(true, scrambled);
        // Count word right after header, rectangle and cells: 3 records, campaign mark.
        ASSERT_GT(file.size(), 65563u);
        EXPECT_EQ(file[65562] | file[65563] << 8, 0x8003);

        ASSERT_TRUE(ReadNamed(file, true, 0));
        EXPECT_TRUE(dialogs.Boxes().empty());
        EXPECT_EQ(out.rect.left, 1);
        EXPECT_EQ(out.rect.bottom, 110);
        EXPECT_TRUE(out.campaignMap);
        // The record with no name takes no slot.
        ASSERT_EQ(out.cities.size(), 2u);
        EXPECT_EQ(out.cities[0].nHex, MakeHex(10, 10));
        EXPECT_SJIS_EQ(out.cities[0].szName, "札幌");
        EXPECT_EQ(out.cities[1].nHex, MakeHex(40, 50));
        EXPECT_SJIS_EQ(out.cities[1].szName, "旭川");
        for (int hex = 0; hex < kHexCount; ++hex) {
            const bool named = hex == MakeHex(10, 10) || hex == MakeHex(40, 50);
            // With cells read, each cell takes the file's value, and only the two named hexes also
            // gain the city-name mark.
            ASSERT_EQ(cells[hex], WithCityName(map.cells[hex], named)) << hex;
        }
    }
}

TEST_F(MapFile, ExtendedMapOverridesASoundRectangle)
{
    // The option replaces the stored rectangle even though it was valid; only the fixed 4..123
    // bounds survive.
    ASSERT_TRUE(ReadNamed(Build(), true, kOptionExtendedMap));
    EXPECT_EQ(out.rect.left, 4);
    EXPECT_EQ(out.rect.top, 4);
    EXPECT_EQ(out.rect.right, 123);
    EXPECT_EQ(out.rect.bottom, 123);
}

TEST_F(MapFile, WithoutCellsTheStoredCellsAreSkippedUnchecked)
{
    auto file = Build();
    file[26 + 500] ^= 0xFF;  // a cell byte: the check value no longer fits
    const auto before = cells;
    // Without cells, the stored cells are skipped and their check value is not tested. The
    // fixture's own values stay in place, and only the named hexes are marked.
    ASSERT_TRUE(ReadNamed(file, false, 0));
    for (int hex = 0; hex < kHexCount; ++hex) {
        const bool named = hex == MakeHex(10, 10) || hex == MakeHex(40, 50);
        ASSERT_EQ(cells[hex], WithCityName(before[hex], named)) << hex;
    }
    // With cells the same file is refused.
    dialogs.Clear();
    EXPECT_FALSE(ReadNamed(file, true, 0));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "ファイルが壊れています");
}

TEST_F(MapFile, CityListLimitsAndOddRecords)
{
    map.cities.clear();
    // The 513 cities sit on hexes 0, 3, …, 1536. The 513th, on hex 1536, is past the 512-entry
    // limit, so its cell stays unmarked, while the 512th, on hex 1533, is marked.
    for (int i = 0; i < 513; ++i) map.cities.push_back({static_cast<int16_t>(i * 3), "町", "x"});
    ASSERT_TRUE(ReadNamed(Build(), true, 0));
    EXPECT_EQ(out.cities.size(), 512u);
    EXPECT_FALSE(CellHasCityName(cells[512 * 3]));
    EXPECT_TRUE(CellHasCityName(cells[511 * 3]));

    // Off-map hexes are dropped (their bytes still consumed); a long name is
    // cut to 35 bytes without splitting a character.
    std::string longName = "ab";
    for (int i = 0; i < 19; ++i) longName += "あ";
    // 2 + 19 × 2 = 40 bytes, so each "あ" takes two bytes here.
    ASSERT_EQ(longName.size(), 40u);
    map.cities = {{-1, "負", "t1"}, {20000, "遠", "t2"}, {7, longName, "t3"}, {8, "末", ""}};
    ASSERT_TRUE(ReadNamed(Build(), true, 0));
    ASSERT_EQ(out.cities.size(), 2u);
    EXPECT_EQ(out.cities[0].nHex, 7);
    // Keeping 35 bytes would end on byte 34, the first half of the 17th "あ". That character is
    // dropped whole, which leaves 34 bytes.
    EXPECT_SJIS_EQ(out.cities[0].szName, longName.substr(0, 34));
    EXPECT_EQ(out.cities[1].nHex, 8);
    EXPECT_TRUE(CellHasCityName(cells[7]) && CellHasCityName(cells[8]));
}

TEST_F(MapFile, RefusalsShowTheirMessageAndChangeNothing)
{
    auto badMagic = Build();
    badMagic[3] = 'G';
    auto truncated = Build();
    truncated.resize(truncated.size() - 1);
    auto cutInCells = Build();
    cutInCells.resize(1000);
    auto badCheck = Build();
    badCheck[30] ^= 1;
    map.cells[300] = WithTerrain(map.cells[300], 95);
    const auto badTerrain = Build();
    // The bad files are built before this reset; the reset keeps the terrain edit out of every
    // later build.
    map = MakeSampleMap();
    struct Case {
        const char* name;
        // The file is built lazily because the rectangle cases edit map and then call Build inside
        // the lambda.
        std::function<std::vector<uint8_t>()> file;
        bool withCells;
        uint32_t option;
        std::string message;
    };
    const std::string path = Path();
    const Case cases[] = {
        {"wrong magic", [&] { return badMagic; }, true, 0, "ファイルの種類が違います"},
        {"check value", [&] { return badCheck; }, true, 0, "ファイルが壊れています"},
        {"terrain 95", [&] { return badTerrain; }, true, 0, "ファイルが壊れています"},
        {"not for campaigns", [&] { return Build(false); }, true, kOptionCampaign, path + "は開けません"},
        {"city list cut short", [&] { return truncated; }, true, 0, "<" + path + ">\n正常に読めませんでした"},
        {"cells cut short", [&] { return cutInCells; }, false, 0, "<" + path + ">\n正常に読めませんでした"},
        {"right edge 128",
         [&] {
             // The edit lasts only for this case; the loop resets map before each call.
             map.rect = {0, 0, 128, 10};
             return Build();
         },
         false, 0, "ファイルが壊れています"},
        {"left edge -1",
         [&] {
             map.rect = {-1, 0, 10, 10};
             return Build();
         },
         true, kOptionExtendedMap, "ファイルが壊れています"},
        {"upside down",
         [&] {
             map.rect = {0, 50, 10, 40};
             return Build();
         },
         false, 0, "ファイルが壊れています"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        map = MakeSampleMap();
        const auto before = cells;
        out = {};
        // A sentinel entry shows whether a refused read touched the city list: it must still be
        // the only entry afterwards.
        out.cities.push_back({99, "前"});
        EXPECT_FALSE(ReadNamed(c.file(), c.withCells, c.option));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, c.message);
        // A refusal leaves the cells untouched, even when it comes after part of the file has been
        // read.
        EXPECT_EQ(cells, before);
        EXPECT_EQ(out.cities.size(), 1u);
    }
    // A campaign game takes a map marked for campaigns.
    map = MakeSampleMap();
    // The reset undoes the last case's rectangle, so only the campaign mark decides this read.
    EXPECT_TRUE(ReadNamed(Build(true), true, kOptionCampaign));
}

TEST_F(MapFile, MissingFileNamesThePath)
{
    // Nothing is written first, so the reader finds no file under root/Scenario and names that
    // full path in its message.
    EXPECT_FALSE(ReadMapFile("NONE.MB2", true, 0, Cells(), out));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text,
                   "<" + (root / "Scenario" / "NONE.MB2").string() + ">\nこのファイルがありません");
}

}  // namespace
