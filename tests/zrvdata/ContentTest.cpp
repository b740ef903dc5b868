// The shipped content, checked as the programs will read it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ShippedContent.h"
#include "platform/core/Text.h"
#include "support/Sjis.h"

namespace zrvtest {
namespace {

const zrv::DataLibrary& Shipped()
{
    EXPECT_TRUE(ShippedLibrary().IsOpen());
    return ShippedLibrary().Tables();
}

TEST(ShippedContent, BuildsWithoutFaults)
{
    ASSERT_TRUE(ShippedLibrary().IsOpen());
    EXPECT_EQ(ShippedContentFaults(), 0) << "see the ZRVData lines on stderr";
}

TEST(ShippedContent, PassesEveryConsistencyCheck)
{
    ASSERT_TRUE(ShippedLibrary().IsOpen());
    for (const auto& fault : CheckLibrary(Shipped(), DeclaredFormats())) ADD_FAILURE() << fault;
}

// The rules name cities, ports, airfields, industrial sites, fortresses, the
// plain and the desert by terrain index.
TEST(ShippedContent, TerrainsTheRulesNameCarryTheirKind)
{
    ASSERT_TRUE(ShippedLibrary().IsOpen());
    for (const auto& fault : CheckTerrainRoles(Shipped())) ADD_FAILURE() << fault;
}

// The world must be playable: two countries, each with the land, air and naval
// types the rules and the computer player look for.
TEST(ShippedContent, EachNationHasEveryRole)
{
    const auto& l = Shipped();
    ASSERT_GE(l.ArmsData.size(), 2u);
    struct Role {
        const char* name;
        bool (*fits)(const zrv::DataLibrary&, size_t);
    };
    const Role roles[] = {
        {"occupying infantry",
         [](const zrv::DataLibrary& lib, size_t t) {
             return zrv::IsGroundClass(lib.ArmsData[t]) && zrv::CanOccupy(lib.ArmsData[t]);
         }},
        {"engineer",
         [](const zrv::DataLibrary& lib, size_t t) {
             for (int s = 0; s < zrv::kWeaponSlots; ++s) {
                 if (lib.WeaponData[t * 8 + static_cast<size_t>(s)].byType == zrv::kWeaponTypeConstruction)
                     return true;
             }
             return false;
         }},
        {"armour", [](const zrv::DataLibrary& lib, size_t t) { return lib.ArmsData[t].nDomain == 2; }},
        {"artillery",
         [](const zrv::DataLibrary& lib, size_t t) {
             // Fires over a hex: a minimum surface range of 2 or more.
             for (int s = 0; s < zrv::kWeaponSlots; ++s) {
                 if (lib.WeaponData[t * 8 + static_cast<size_t>(s)].nRange[2] >= 2 &&
                     lib.ArmsData[t].nDomain == 1) {
                     return true;
                 }
             }
             return false;
         }},
        {"warship",
         [](const zrv::DataLibrary& lib, size_t t) {
             for (int s = 0; s < zrv::kWeaponSlots; ++s) {
                 if (lib.ArmsData[t].nDomain == 3 &&
                     lib.WeaponData[t * 8 + static_cast<size_t>(s)].nAttack[3] > 0) {
                     return true;
                 }
             }
             return false;
         }},
        {"fighter",
         [](const zrv::DataLibrary& lib, size_t t) {
             return zrv::IsAirClass(lib.ArmsData[t]) && zrv::RefuelsAtBases(lib.ArmsData[t]);
         }},
        {"bomber",
         [](const zrv::DataLibrary& lib, size_t t) {
             for (int s = 0; s < zrv::kWeaponSlots; ++s) {
                 if (zrv::IsBombingWeapon(lib.WeaponData[t * 8 + static_cast<size_t>(s)])) return true;
             }
             return false;
         }},
        {"transport ship",
         [](const zrv::DataLibrary& lib, size_t t) {
             const auto& a = lib.ArmsData[t];
             return a.nDomain == 3 &&
                    a.nCarry[lib.ArmsData[static_cast<size_t>(lib.g_nLandUnit)].nCarryClass] > 0;
         }},
        {"submarine",
         [](const zrv::DataLibrary& lib, size_t t) {
             return lib.ArmsData[t].nMoveType == zrv::kMoveTypeSubmarine && lib.ArmsData[t].wBattery > 0;
         }},
        {"transport aircraft",
         [](const zrv::DataLibrary& lib, size_t t) {
             const auto& a = lib.ArmsData[t];
             return a.nDomain == 0 && (a.nCarry[0] | a.nCarry[1] | a.nCarry[2] | a.nCarry[3]) != 0;
         }},
        {"type developed during the campaign",
         [](const zrv::DataLibrary& lib, size_t t) {
             return lib.ArmsData[t].dwDateFrom > lib.ArmsData[1].dwDateFrom;
         }},
    };
    for (int nation : {1, 2}) {
        for (const auto& role : roles) {
            SCOPED_TRACE(std::string(role.name) + " of nation " + std::to_string(nation));
            bool found = false;
            for (size_t t = 1; t < l.ArmsData.size(); ++t) {
                if (l.ArmsData[t].nNation == nation && role.fits(l, t)) found = true;
            }
            EXPECT_TRUE(found);
        }
    }
}

// Words the windows give little room: each fits its narrowest place at 6
// pixels a byte (the gothic font's half width) with the list's 12 pixels of
// margin: the unit list's ﾀｲﾌﾟ, 状態 and Lv columns (36, 36 and 24 pixels),
// the development table's 略名 (36) and the status strip's 4-byte class
// field; the controller's word fits the scenario sheet's 34 pixels; weapon
// names fit the 150 pixels of the cards' name columns.
TEST(ShippedContent, ShortWordsFitTheirColumns)
{
    const auto& l = Shipped();
    const struct {
        const char* name;
        const zrv::TextTable& table;
        size_t bytes;
    } fits[] = {
        {"MsgUnitType", l.MsgUnitType, 4}, {"MsgStatus", l.MsgStatus, 4},    {"MsgLevel", l.MsgLevel, 2},
        {"MsgCtrlUser", l.MsgCtrlUser, 5}, {"WeaponName", l.WeaponName, 24},
    };
    for (const auto& f : fits) {
        ASSERT_FALSE(f.table.empty()) << f.name;
        for (size_t i = 0; i < f.table.size(); ++i) {
            SCOPED_TRACE(std::string(f.name) + "[" + std::to_string(i) + "] \"" +
                         platform::SjisToUtf8(zrv::TableText(f.table, static_cast<int>(i))) + "\"");
            EXPECT_LE(std::strlen(zrv::TableText(f.table, static_cast<int>(i))), f.bytes);
        }
    }
}

// The names the game shows are Japanese: the long class names, the type
// names and the weapon names hold no word of Latin letters (a unit or a
// measure such as "mm" aside); the type designations the status strip's
// bitmap font writes are printable ASCII.
TEST(ShippedContent, NamesAreJapaneseAndDesignationsAscii)
{
    const auto& l = Shipped();
    auto latinWord = [](const char* text) {
        int run = 0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            if (platform::IsSjisLead(*p) && p[1] != 0) {
                ++p;
                run = 0;
                continue;
            }
            run = std::isalpha(*p) ? run + 1 : 0;
            if (run >= 3) return true;
        }
        return false;
    };
    const struct {
        const char* name;
        const zrv::TextTable& table;
    } japanese[] = {{"MsgUnitTypeJ", l.MsgUnitTypeJ}, {"MsgUnitType", l.MsgUnitType},
                    {"UnitNameJ", l.UnitNameJ},       {"WeaponName", l.WeaponName},
                    {"MsgCtrlUser", l.MsgCtrlUser},   {"MsgLevel", l.MsgLevel},
                    {"MsgStatus", l.MsgStatus}};
    for (const auto& j : japanese) {
        for (size_t i = 0; i < j.table.size(); ++i) {
            const char* text = zrv::TableText(j.table, static_cast<int>(i));
            EXPECT_FALSE(latinWord(text))
                << j.name << "[" << i << "] \"" << platform::SjisToUtf8(text) << "\"";
        }
    }
    for (size_t t = 0; t < l.UnitName.size(); ++t) {
        for (const unsigned char* p =
                 reinterpret_cast<const unsigned char*>(zrv::TableText(l.UnitName, static_cast<int>(t)));
             *p; ++p)
            EXPECT_TRUE(*p >= 0x20 && *p < 0x7F) << "UnitName[" << t << "]";
    }
}

TEST(ShippedContent, CampaignRunsFromScenarioZeroToAnEnding)
{
    const auto& l = Shipped();
    ASSERT_EQ(l.g_nMaxScnr, 3);  // the campaign's two and the large sample
    for (int b = 0; b < 3; ++b) EXPECT_EQ(l.ScenarioData[0].Branch[b].nNext, 1);
    // Each outcome of the last scenario closes the campaign with an ending of
    // its own: a draw must not be told as a victory.
    struct Outcome {
        int branch;
        const char* subtitle;  // of the ending's first picture
    } outcomes[] = {{0, "連邦の勝利"}, {1, "講和成る"}, {2, "痛み分け"}};
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.subtitle);
        const int next = l.ScenarioData[1].Branch[o.branch].nNext;
        ASSERT_LT(next, 0) << "the last scenario leads to an ending";
        const int ending = -(next + 1);
        EXPECT_EQ(ending, o.branch);
        ASSERT_LT(static_cast<size_t>(ending), l.EndingDirectTable.size());
        const zrv::ENDINGSTRUCT& e = l.EndingDirectTable[static_cast<size_t>(ending)];
        ASSERT_GT(e.nPictureCount, 0);
        ASSERT_NE(e.pPicture, nullptr);
        EXPECT_SJIS_EQ(e.pPicture[0].pszSubtitle, o.subtitle);
    }
    EXPECT_EQ(zrv::TableText(l.MsgCommon, 10), std::string("\x82\x4F"));
    EXPECT_SJIS_EQ(zrv::TableText(l.ErrorMessage, 16), "データ(ZRVData.DLL)がロードできないので終了します");
}

// The terrain colours are the same table the battle palette is made from, as
// RGBQUADs (blue, green, red, 0) for palette entries 98..179.
TEST(ShippedContent, TerrainColoursAreTheSharedTableInRgbQuadOrder)
{
    std::ifstream in(std::string(ZRV_SOURCE_DIR) + "/standins/zrvdata/content/terrain_colors.csv");
    ASSERT_TRUE(in);
    const auto& sets = Shipped().TerrainColorData;
    ASSERT_EQ(sets.size(), 8u);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        int k = 0, entry = 0, r = 0, g = 0, b = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%d,%d,%d", &k, &entry, &r, &g, &b) != 5) continue;
        SCOPED_TRACE(line);
        const uint8_t* q = &sets[static_cast<size_t>(k)][static_cast<size_t>((entry - 98) * 4)];
        EXPECT_EQ(q[0], b);
        EXPECT_EQ(q[1], g);
        EXPECT_EQ(q[2], r);
        EXPECT_EQ(q[3], 0);
        ++rows;
    }
    EXPECT_EQ(rows, 8 * 82);
}

// The scenario files come from the data-file writers; once they are staged
// every scenario of the table must name one of them.
TEST(ShippedContent, ScenarioNamesAreStagedFiles)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(StageDir()) / "Scenario";
    bool any = false;
    if (fs::is_directory(folder)) {
        for (const auto& e : fs::directory_iterator(folder)) any |= e.path().extension() == ".SC2";
    }
    if (!any) GTEST_SKIP() << "no .SC2 files staged yet";
    for (const auto& s : Shipped().ScenarioData) {
        SCOPED_TRACE(s.szName);
        EXPECT_TRUE(fs::exists(folder / s.szName));
    }
}

}  // namespace
}  // namespace zrvtest
