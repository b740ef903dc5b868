// The weapon encyclopedia's rows, order and close rule, and the choice of a
// performance popup, on a library of six unit types of its own.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "foundation/GameFiles.h"
#include "menu/MenuFixture.h"
#include "menu/MenuSpecContext.h"
#include "menu/WeaponGuide.h"

namespace menutest {
namespace {

class WeaponGuideTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Types 0-5: name, class, nation, price x full strength.
        struct Type {
            const char* name;
            const char* nameJ;
            int cls, nation, price, strength;
        };
        const std::array<Type, 6> types = {{
            {"abc", "甲", 2, 1, 30, 4},
            {"ABD", "乙", 1, 0, 11, 11},
            {"zeta", "丙", 0, 3, 1, 1},
            {"Beta", "丁", 1, 2, 1000, 10},
            {"alpha", "戊", 0, 0, 5, 2},
            {"omega", "己", 3, 1, 7, 3},
        }};
        arms.assign(types.size(), ARMSSTRUCT{});
        for (size_t i = 0; i < types.size(); ++i) {
            arms[i].nClass = types[i].cls;
            arms[i].nNation = types[i].nation;
            arms[i].nPrice = types[i].price;
            arms[i].nStrengthMax = types[i].strength;
            names.push_back(types[i].name);
            namesJ.push_back(types[i].nameJ);
        }
        lib.ArmsData = arms;
        lib.UnitName = names;
        lib.UnitNameJ = namesJ;
        lib.g_nMaxUnit = 6;
        entries.fill(0);
    }

    // Registered on a date (year, month, day); new when said.
    void Register(int type, int y, int m, int d, bool isNew = false)
    {
        entries[static_cast<size_t>(type)] =
            kAvailSeen | (isNew ? kAvailFirstSeen : 0) | static_cast<uint32_t>(y << 16 | m << 8 | d);
    }

    std::vector<ARMSSTRUCT> arms;
    std::vector<const char*> names, namesJ;
    std::array<uint32_t, kArmsCount> entries{};
};

TEST_F(WeaponGuideTest, RowsAreTheRegisteredTypesWithTheirCells)
{
    Register(0, 40, 6, 1, true);
    Register(1, 39, 12, 24);
    Register(3, 41, 1, 2);
    entries[2] = kAvailFirstSeen;        // new but not registered: not listed
    entries[10] = kAvailSeen; // beyond the library's types: never listed
    CWeaponGuideDlg dlg(entries);
    // New first, then by index.
    EXPECT_EQ(dlg.Rows(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(dlg.Caption(), "兵器図鑑 (3)");
    EXPECT_EQ(dlg.CellText(3, 0), "   3");
    EXPECT_EQ(dlg.CellText(3, 1), "丁");
    EXPECT_EQ(dlg.CellText(3, 2), std::string(TableText(lib.MsgUnitTypeJ, 1)));
    EXPECT_EQ(dlg.CellText(3, 3), std::string(TableText(lib.NationNameJ, 2)));
    EXPECT_EQ(dlg.CellText(3, 4), "10,000");
    EXPECT_EQ(dlg.CellText(1, 5), "39.12.24");
    EXPECT_EQ(dlg.CellText(0, 5), "40. 6. 1");
    EXPECT_TRUE(dlg.IsNew(0));
    EXPECT_FALSE(dlg.IsNew(1));
    // A class or nation outside its table shows nothing.
    arms[5].nClass = 9999;
    arms[5].nNation = -3;
    EXPECT_EQ(dlg.CellText(5, 2), "");
    EXPECT_EQ(dlg.CellText(5, 3), "");

    std::array<uint32_t, kArmsCount> none{};
    EXPECT_EQ(CWeaponGuideDlg(none).Caption(), "兵器図鑑 (0)");
}

TEST_F(WeaponGuideTest, ComparatorPutsNewFirstThenTheKeyThenTheIndex)
{
    Register(0, 40, 6, 1);
    Register(1, 39, 12, 24);
    Register(2, 40, 6, 1, true);
    Register(3, 41, 1, 2);
    Register(4, 38, 1, 1);
    Register(5, 40, 6, 1);
    CWeaponGuideDlg dlg(entries);
    struct Case {
        int a, b, column;
        bool descending, before;
    };
    const std::vector<Case> cases = {
        {2, 0, 0, false, true},   // new before old, ascending
        {2, 0, 0, true, true},    // and descending
        {0, 2, 1, true, false},
        {0, 1, 1, false, true},   // "abc" before "ABD" without case
        {1, 0, 1, true, true},
        {0, 1, 4, false, true},   // 30 x 4 = 120 before 11 x 11 = 121
        {1, 0, 4, false, false},
        {4, 1, 5, false, true},   // dates by their 24-bit value
        {3, 1, 5, true, true},
        {0, 5, 5, false, true},   // equal dates: by index in both directions
        {0, 5, 5, true, true},
        {1, 3, 2, true, true},    // equal classes, descending: still by index
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.Before(c.a, c.b, c.column, c.descending), c.before)
            << c.a << " " << c.b << " column " << c.column << (c.descending ? " descending" : "");
}

TEST_F(WeaponGuideTest, HeaderClicksChooseTheDirection)
{
    for (int t = 0; t < 6; ++t) Register(t, 40, 1, 1 + t);
    entries[5] |= kAvailFirstSeen;
    CWeaponGuideDlg dlg(entries);
    EXPECT_EQ(dlg.Rows(), (std::vector<int>{5, 0, 1, 2, 3, 4}));
    dlg.OnColumnClick(0);
    EXPECT_TRUE(dlg.Descending());
    EXPECT_EQ(dlg.Rows(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    dlg.OnColumnClick(1);
    EXPECT_FALSE(dlg.Descending());
    // The new omega first, then abc ABD alpha Beta zeta.
    EXPECT_EQ(dlg.Rows(), (std::vector<int>{5, 0, 1, 4, 3, 2}));
    dlg.OnColumnClick(1);
    EXPECT_TRUE(dlg.Descending());
    EXPECT_EQ(dlg.Rows(), (std::vector<int>{5, 2, 3, 4, 1, 0}));
    dlg.OnColumnClick(3);
    EXPECT_EQ(dlg.SortColumn(), 3);
    EXPECT_FALSE(dlg.Descending());
    EXPECT_EQ(dlg.Rows(), (std::vector<int>{5, 1, 4, 0, 3, 2}));
}

TEST_F(WeaponGuideTest, ClosingClearsTheNewMarksAndWritesOnlyWhenOneWasCleared)
{
    Register(0, 40, 6, 1, true);
    Register(3, 41, 1, 2, true);
    Register(1, 39, 12, 24);
    const std::filesystem::path file = folder / "Data" / kWeaponGuideName;
    {
        CWeaponGuideDlg dlg(entries);
        EXPECT_TRUE(dlg.Close());
    }
    for (uint32_t e : entries) EXPECT_EQ(e & kAvailFirstSeen, 0u);
    std::array<uint32_t, kArmsCount> back{};
    ASSERT_EQ(ReadWeaponGuide(back), kFileOk);
    EXPECT_EQ(back[0], kAvailSeen | 40u << 16 | 6u << 8 | 1u);
    EXPECT_EQ(back[3] & kAvailFirstSeen, 0u);

    // Nothing new any more: the file is left alone.
    std::filesystem::remove(file);
    CWeaponGuideDlg again(entries);
    EXPECT_FALSE(again.Close());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WeaponGuideTest, ThePopupsReadTheMenusOwnContext)
{
    Make();
    MenuSpecContext context(*doc, *view);
    EXPECT_TRUE(context.MenuMode());
    EXPECT_EQ(context.CurrentCountry(), nullptr);
    EXPECT_EQ(context.Game(), doc->m_pGameData.get());
    // "性能表の武装欄をつめない" keeps the empty weapon rows.
    doc->m_dwMenuFlags = kMenuKeepWeaponRows;
    EXPECT_TRUE(context.KeepEmptyWeaponRows());
    doc->m_dwMenuFlags = 0;
    EXPECT_FALSE(context.KeepEmptyWeaponRows());
    // A bare type's army mark is its nation's flag; its picture has no digits.
    EXPECT_TRUE(context.View()->FlagPictureSet().flagMarking);
    EXPECT_EQ(context.View()->UnitPictureSet().digits, nullptr);
}

TEST(PerformancePopups, AFreeSlotTheShownTypesSlotOrNone)
{
    struct Case {
        std::array<int, 4> shown;
        int type, expected;
    };
    const std::vector<Case> cases = {
        {{-1, -1, -1, -1}, 7, 0},
        {{-1, 3, 7, -1}, 7, -4},  // slot 2 shows it: focus
        {{3, -1, 5, -1}, 7, 1},
        {{1, 2, 3, 4}, 7, -1},    // all busy: ErrorMessage[26]
        {{1, 2, 3, 4}, 4, -5},
    };
    for (const Case& c : cases) EXPECT_EQ(ChoosePerformancePopup(c.shown, c.type), c.expected) << c.type;
}

}  // namespace
}  // namespace menutest
