// The readers that load a saved game and a scenario with its map as stored,
// on files made by the programs' own writers.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "foundation/DataLibrary.h"
#include "foundation/GameFiles.h"
#include "menu/RawFiles.h"
#include "platform/core/Paths.h"
#include "support/FixtureLibrary.h"

namespace menutest {
namespace {

using namespace zrv;

// Gives each test its own directory under the test name and process id, registers it as a native
// folder, and zeroes the game record and both raw records.
class RawFiles : public testing::Test {
protected:
    void SetUp() override
    {
        lib = zrvtest::FixtureLibrary();
        SetLib(&lib);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("velmorath-raw-" + std::string(info->name()) + "-" +
                                                         std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // The returned prefix is joined to file names with plain +, as in folder + "A.DG2".
        folder = platform::RegisterNativeFolder(dir.string());
        game = std::make_unique<GAMEDATASTRUCT>();
        std::memset(game.get(), 0, sizeof *game);
        std::strcpy(game->Head.szName, "RAW");
        // A non-zero value in one country, so the copied country part can be told apart from
        // zeros.
        game->Country[3].nIndex = 0x1234;
        raw = std::make_unique<SCENARIOFILERAW>();
        // Zeroed so that a test can see which fields a reader filled.
        std::memset(raw.get(), 0, sizeof *raw);
        gameRaw = std::make_unique<GAMEFILERAW>();
        std::memset(gameRaw.get(), 0, sizeof *gameRaw);
    }
    void TearDown() override
    {
        SetLib(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Map()
    {
        // Every cell is 7, there is one city and the rectangle is 4,4,20,20, so the file is a
        // small but complete map from the program's own writer.
        std::vector<MAPCELL> cells(kHexCount, 7);
        const MapCityRecord city{100, "CITY", ""};
        return BuildMapFile(MapRect{4, 4, 20, 20}, std::span<const MAPCELL, kHexCount>(cells.data(), kHexCount),
                            std::span(&city, 1), false, true);
    }

    DataLibrary lib;
    std::filesystem::path dir;
    std::string folder;
    std::unique_ptr<GAMEDATASTRUCT> game;
    std::unique_ptr<SCENARIOFILERAW> raw;
    std::unique_ptr<GAMEFILERAW> gameRaw;
};

TEST_F(RawFiles, ASavedGameIsReadAsStoredAndAnotherMagicStopsAtOnce)
{
    const std::vector<uint8_t> bytes = BuildGameFile(*game, true);
    Write("A.DG2", bytes);
    ASSERT_EQ(ReadGameFileRaw((folder + "A.DG2").c_str(), *gameRaw), kRawOk);
    EXPECT_EQ(std::memcmp(gameRaw->magic, "ZRVG", 4), 0);
    // The version is little-endian in bytes 4 and 5, so bytes 0x02, 0x01 read as 0x0102; the check
    // follows at bytes 6 to 9.
    EXPECT_EQ(gameRaw->version, bytes[4] | (bytes[5] << 8));
    uint32_t check;
    std::memcpy(&check, bytes.data() + 6, 4);
    EXPECT_EQ(gameRaw->check, check);
    // Still scrambled: the body is the file's bytes.
    EXPECT_EQ(std::memcmp(&gameRaw->body, bytes.data() + 10, sizeof gameRaw->body), 0);

    std::vector<uint8_t> other = bytes;
    std::memcpy(other.data(), "ZRVS", 4);
    Write("B.DG2", other);
    // Filling with 0xAB shows which fields get written: the version staying 0xABAB proves reading
    // stopped at the magic.
    std::memset(gameRaw.get(), 0xAB, sizeof *gameRaw);
    EXPECT_EQ(ReadGameFileRaw((folder + "B.DG2").c_str(), *gameRaw), kRawBadMagic);
    EXPECT_EQ(gameRaw->version, 0xABAB);  // nothing more read

    // A null path and a missing file both give kRawCannotOpen.
    EXPECT_EQ(ReadGameFileRaw(nullptr, *gameRaw), kRawCannotOpen);
    EXPECT_EQ(ReadGameFileRaw((folder + "NONE.DG2").c_str(), *gameRaw), kRawCannotOpen);
    Write("C.DG2", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    // A 100-byte file starts with the right magic, yet the reader reports it as bad magic, not as
    // a separate short-read result.
    EXPECT_EQ(ReadGameFileRaw((folder + "C.DG2").c_str(), *gameRaw), kRawBadMagic);
}

TEST_F(RawFiles, AScenarioWithItsMapFillsTheRecordAndAMissingMapLeavesTheScenarioPart)
{
    // Scenario and map are paired by name: S.SC2 is read together with S.MB2 beside it.
    const std::vector<uint8_t> sc2 = BuildScenarioFile(*game, false);
    const std::vector<uint8_t> mb2 = Map();
    Write("S.SC2", sc2);
    Write("S.MB2", mb2);
    ASSERT_EQ(ReadScenarioFileRaw((folder + "S.SC2").c_str(), *raw), kRawOk);
    // szName keeps only the file name, not the folder.
    EXPECT_STREQ(raw->szName, "S.SC2");
    EXPECT_EQ(std::memcmp(raw->magic, "ZRVS", 4), 0);
    EXPECT_STREQ(raw->head.szName, "RAW");
    EXPECT_EQ(std::memcmp(raw->countryParts[3], &game->Country[3], kScenarioCountryBytes), 0);
    EXPECT_EQ(std::memcmp(raw->mapMagic, "ZRVM", 4), 0);
    // The map record leaves out the map file's first 6 bytes, so nMapBytes is the file size less
    // 6.
    EXPECT_EQ(raw->nMapBytes, mb2.size() - 6);
    EXPECT_EQ(std::memcmp(raw->map, mb2.data() + 6, mb2.size() - 6), 0);

    std::memset(raw.get(), 0, sizeof *raw);
    Write("T.SC2", sc2);
    // T.SC2 has no T.MB2, so the result is kRawCannotOpen, yet the name and the scenario header
    // are already filled in.
    EXPECT_EQ(ReadScenarioFileRaw((folder + "T.SC2").c_str(), *raw), kRawCannotOpen);
    EXPECT_STREQ(raw->szName, "T.SC2");
    EXPECT_STREQ(raw->head.szName, "RAW");
}

TEST_F(RawFiles, WrongMagicsNoPathAndAnOversizedMapAreRefused)
{
    // Without any scenario file, whether the path is null or missing, the answer is
    // kRawNoScenario; a missing map gives a different code.
    EXPECT_EQ(ReadScenarioFileRaw(nullptr, *raw), kRawNoScenario);
    EXPECT_EQ(ReadScenarioFileRaw((folder + "NONE.SC2").c_str(), *raw), kRawNoScenario);

    std::vector<uint8_t> sc2 = BuildScenarioFile(*game, false);
    Write("M.SC2", sc2);
    std::vector<uint8_t> mb2 = Map();
    // The map file carries the saved-game magic, so the pair is refused.
    std::memcpy(mb2.data(), "ZRVG", 4);
    Write("M.MB2", mb2);
    EXPECT_EQ(ReadScenarioFileRaw((folder + "M.SC2").c_str(), *raw), kRawBadScenario);

    // A map longer than our writer can make: nothing past the map area.
    std::vector<uint8_t> big = Map();
    // One byte past kRawMapFileMax is refused, and nMapBytes stays 0, so nothing was copied into
    // the map area.
    big.resize(kRawMapFileMax + 1, 0x5A);
    Write("M.MB2", big);
    std::memset(raw.get(), 0, sizeof *raw);
    EXPECT_EQ(ReadScenarioFileRaw((folder + "M.SC2").c_str(), *raw), kRawBadScenario);
    EXPECT_EQ(raw->nMapBytes, 0u);
    // At exactly kRawMapFileMax the file loads, and the record holds kRawMapBytesMax bytes of map.
    big.resize(kRawMapFileMax);
    Write("M.MB2", big);
    EXPECT_EQ(ReadScenarioFileRaw((folder + "M.SC2").c_str(), *raw), kRawOk);
    EXPECT_EQ(raw->nMapBytes, kRawMapBytesMax);

    // A scenario file that carries the map magic is refused as well.
    std::memcpy(sc2.data(), "ZRVM", 4);
    Write("N.SC2", sc2);
    EXPECT_EQ(ReadScenarioFileRaw((folder + "N.SC2").c_str(), *raw), kRawBadScenario);
}

}  // namespace
}  // namespace menutest
