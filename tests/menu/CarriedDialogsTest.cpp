// The menu program's carried dialogs without windows: the entry rules, the
// scenario table and its map reader, the selection's sort, preview and start
// rule, the settings card, the entry and network dialogs, the scenario jump
// and the campaign list, on a program folder the tests fill with the
// programs' own writers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "menu/CampaignList.h"
#include "menu/EntryDialogs.h"
#include "menu/MenuCommandIds.h"
#include "menu/ScenarioSelect.h"
#include "menu/ScenarioSettings.h"
#include "MenuFixture.h"

namespace menutest {
namespace {

using namespace zrv;
using zrvtest::kFixtureCity;
using zrvtest::kFixturePlain;

// --- entry rules ------------------------------------------------------------------------------------

TEST(EntryRules, NumbersAndTextsPassOrGiveTheFrameworksMessage)
{
    const std::string twenty = "ああああああああああ";  // ten full-width characters, 20 bytes
    // Each case pairs a rule and a text with the exact message CheckEntry returns, and an empty
    // message means the text passes. For example, 10000000 is one past 9999999 and gets the range
    // message naming both bounds, but 99999999999 does not fit in an int and gets the plain
    // integer message instead.
    struct Case {
        const char* name;
        EntryRule rule;
        std::string text;
        std::string message;
    } cases[] = {
        {"largest funds", IntegerEntry(0, 9999999), "9999999", ""},
        {"funds past", IntegerEntry(0, 9999999), "10000000", "0 から 9999999 迄の整数を入力してください。"},
        {"blanks and sign", IntegerEntry(1, 64), " +12 ", ""},
        {"maximum 0", IntegerEntry(1, 64), "0", "1 から 64 迄の整数を入力してください。"},
        {"maximum 65", IntegerEntry(1, 64), "65", "1 から 64 迄の整数を入力してください。"},
        {"negative", IntegerEntry(0, 100), "-1", "0 から 100 迄の整数を入力してください。"},
        {"letters", IntegerEntry(0, 100), "1a", "整数を入力してください。"},
        {"empty number", IntegerEntry(0, 100), "", "整数を入力してください。"},
        {"beyond int", IntegerEntry(0, 100), "99999999999", "整数を入力してください。"},
        {"20 bytes", TextEntry(20), twenty, ""},
        {"21 bytes", TextEntry(20), twenty + "a", "20 文字以内で入力してください。"},
        {"empty text", TextEntry(20), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blank-padded " +12 " passing under IntegerEntry(1, 64) shows that surrounding blanks
        // and a leading plus sign are accepted before the range check.
        EXPECT_EQ(CheckEntry(c.rule, c.text), c.message);
    }
}

TEST(EntryRules, TheItemChangeDialogTakesItsFieldsInExchangeOrder)
{
    CItemChangeDlg dlg;
    // A preset fund value, so the first, refused exchange can show that no field was written.
    dlg.m_nFund = 5;
    // Funds are checked first, then the name, then the maximum.
    EntryRefusal r = dlg.Take("10000000", std::string(21, 'a'), "0", 1);
    // Field 0 is reported although the 21-byte name and the maximum of 0 are also bad: the refusal
    // names only the first failing field in exchange order.
    EXPECT_EQ(r.field, 0);
    EXPECT_EQ(dlg.m_nFund, 5) << "nothing is taken from a refused exchange";
    // With the funds now valid, the 21-byte name is the first failure, and its message is the
    // TextEntry(20) one.
    r = dlg.Take("100", std::string(21, 'a'), "0", 1);
    EXPECT_EQ(r.field, 1);
    EXPECT_EQ(r.message, "20 文字以内で入力してください。");
    // 65 is one past the maximum of 64, so the third field is refused.
    r = dlg.Take("100", "NAME", "65", 1);
    EXPECT_EQ(r.field, 2);
    // The last argument lands in m_nControl; the three text fields are at their limits (9999999,
    // empty name, 64) and still pass.
    r = dlg.Take("9999999", "", "64", 2);
    ASSERT_TRUE(r.Passed());
    EXPECT_EQ(dlg.m_nFund, 9999999);
    EXPECT_EQ(dlg.m_strName, "") << "an empty name passes the dialog; the card refuses it";
    EXPECT_EQ(dlg.m_nUnitMax, 64);
    EXPECT_EQ(dlg.m_nControl, 2);

    CTitleTurnDlg title;
    // A 29-character title is refused in field 0, and 10000 turns in field 1, while 9999 passes;
    // so the turn count tops out at 9999.
    EXPECT_EQ(title.Take(std::string(29, 'x'), "10").field, 0);
    EXPECT_EQ(title.Take("T", "10000").field, 1);
    EXPECT_TRUE(title.Take("T", "9999").Passed());
    EXPECT_EQ(title.m_nTurns, 9999);
    CRenameDlg rename;
    // The rename limit is 32 bytes: 33 is refused and 32 passes.
    EXPECT_EQ(rename.Take(std::string(33, 'x')).field, 0);
    EXPECT_TRUE(rename.Take(std::string(32, 'x')).Passed());
}

TEST(EntryRules, TheNetworkDialogsKeepTheirFlagAndPartner)
{
    CSessionTitleDlg session;
    // The session title is refused at 65 characters, and the password at 33 in field 1.
    EXPECT_EQ(session.Take(std::string(65, 't'), "").field, 0);
    EXPECT_EQ(session.Take("GAME", std::string(33, 'p')).field, 1);
    EXPECT_TRUE(session.OnUsePasswordClicked()) << "the first click enables the password";
    ASSERT_TRUE(session.Take("GAME", "SECRET").Passed());
    // The second click turns the flag back off; Take has already stored the password, and turning
    // the flag off does not erase it.
    EXPECT_FALSE(session.OnUsePasswordClicked());
    EXPECT_EQ(session.m_bUsePassword, 0);
    EXPECT_EQ(session.m_strPassword, "SECRET") << "the typed password is still returned";

    CJoinPasswordDlg join;
    // The join password shares the 33-byte refusal of the session password.
    EXPECT_EQ(join.Take(std::string(33, 'p')).field, 0);

    // Each partner points at a two-word record, and the first word is what OK copies into
    // m_dwPartner.
    const uint32_t records[2][2] = {{0x1111, 9}, {0x2222, 9}};
    CSendPartnerDlg partner;
    partner.m_partners = {{"A", records[0]}, {"B", records[1]}};
    // Index -1 stands for no list selection.
    partner.OnOk(-1);
    EXPECT_EQ(partner.m_dwPartner, 0u) << "OK without a selection keeps the partner";
    // Index 1 picks "B", whose record starts with 0x2222.
    partner.OnOk(1);
    EXPECT_EQ(partner.m_dwPartner, 0x2222u);
    // A later OK without a selection leaves the earlier pick in place.
    partner.OnOk(-1);
    EXPECT_EQ(partner.m_dwPartner, 0x2222u);
}

// --- the program folder -------------------------------------------------------------------------------

class CarriedDialogs : public MenuFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the version set next replaces whatever it left for these
        // tests.
        MenuFixture::SetUp();
        lib.g_szUnitVersion = "FIX1";
    }

    // A scenario whose countries 0..n-1 have names, sides and capitals.
    struct Nation {
        const char* name;
        int side;
        HEXINDEX capital;
        // Control 0 marks a human and 2 takes a country out, as the play and side tests show; the
        // default of 1 is neither, so every country is played by the program unless a case says
        // otherwise.
        int control = 1;
    };
    // Builds a zeroed game block whose country slots are filled from 0 in list order. Each country
    // is present with funds 1000 and unit maximum 10, which later tests read back.
    static std::unique_ptr<GAMEDATASTRUCT> Block(const char* title, std::initializer_list<Nation> nations)
    {
        auto g = std::make_unique<GAMEDATASTRUCT>();
        // Zeroing matters: unnamed slots must have empty names, and strncpy with size minus one
        // relies on the last byte already being zero for termination.
        std::memset(g.get(), 0, sizeof(GAMEDATASTRUCT));
        std::strncpy(g->Head.szName, title, sizeof g->Head.szName - 1);
        g->Head.dwStartDate = PackDate(41, 6, 22, 4);
        // The low half, 0x10 = 16, is the turn count the title dialog shows; the upper half 0x0005
        // is the part a title change keeps, as the card test expects 0x00050003 after 3 turns.
        g->Head.dwTurnLimit = 0x00050010u;
        int i = 0;
        for (const Nation& n : nations) {
            COUNTRYSTRUCT& c = g->Country[i++];
            c.dwFlag = kCountryPresent;
            std::strncpy(c.szName, n.name, sizeof c.szName - 1);
            c.nSide = n.side;
            c.nCapital = n.capital;
            c.nControl = n.control;
            c.nFund = 1000;
            c.nUnitMax = 10;
        }
        return g;
    }
    void WriteScenarioFile(const std::string& name, const GAMEDATASTRUCT& g)
    {
        // Uses the program's own scenario writer, so the reader under test sees the real file
        // layout.
        WriteBytes(folder / "Scenario" / name, BuildScenarioFile(g, true));
    }
    // Every cell is plain except, optionally, one city at cityHex. The scrambled flag chooses
    // between the two file forms the reader must accept.
    void WriteMap(const std::string& name, const MapRect& rect, bool scrambled = true, int cityHex = -1)
    {
        std::vector<MAPCELL> cells(kHexCount, kFixturePlain);
        if (cityHex >= 0) cells[static_cast<size_t>(cityHex)] = kFixtureCity;
        WriteBytes(folder / "Scenario" / name,
                   BuildMapFile(rect, std::span<const MAPCELL, kHexCount>(cells.data(), kHexCount), {}, false,
                                scrambled));
    }
    // Returns "file players" for each listed entry, sorted so the expectations do not depend on
    // directory order. It also checks that each entry's nIndex equals its position in the table.
    std::vector<std::string> Listed(bool skipCampaign)
    {
        std::vector<SCNRLISTSTRUCT> entries(kScenarioListMax);
        // BuildScenarioList fills the buffer and returns how many entries it used.
        const int n = CZRKMenuDoc::BuildScenarioList(entries, skipCampaign);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(entries[static_cast<size_t>(i)].nIndex, i);
            names.push_back(std::string(entries[static_cast<size_t>(i)].szFile) + " " +
                            std::to_string(entries[static_cast<size_t>(i)].nPlayers));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CarriedDialogs, TheScenarioTableTakesTheFilesThatCanBePlayed)
{
    // Removes the fixture's own scenarios, so the table holds only the files this test writes.
    std::filesystem::remove(folder / "Scenario" / "FIXTURE.SC2");
    std::filesystem::remove(folder / "Scenario" / "EXTRA.SC2");
    const MapRect rect{10, 10, 40, 40};
    // Capitals on the rectangle's corner count; one outside and one on side 2 do not.
    auto g = Block("A", {{"A", 0, MakeHex(10, 10)}, {"B", 1, MakeHex(40, 40)}, {"C", 1, MakeHex(41, 40)},
                         {"D", 2, MakeHex(20, 20)}});
    // The scenario name is lower case and its map upper case; the entry is still listed, with 2
    // players from capitals A and B.
    WriteScenarioFile("sample01.sc2", *g);
    WriteMap("SAMPLE01.MB2", rect);
    auto hidden = Block("H", {{"A", 0, MakeHex(10, 10)}});
    // This flag byte alone keeps the scenario out of both listings, although its map is valid.
    hidden->Head.byScenarioData50[4] = 1;
    WriteScenarioFile("HIDDEN.SC2", *hidden);
    WriteMap("HIDDEN.MB2", rect);
    auto campaign = Block("C", {{"A", 0, MakeHex(10, 10)}});
    // Listed with one player when campaigns are included, and dropped when skipCampaign is true.
    campaign->Head.byCampaign = 1;
    WriteScenarioFile("CAMP.SC2", *campaign);
    WriteMap("CAMP.MB2", rect);
    // No map file is written for this one, so it is left out and the player is told.
    WriteScenarioFile("NOMAP.SC2", *g);
    WriteScenarioFile("BADRECT.SC2", *g);
    // A right edge of 128 lies past the map, so the file is left out.
    WriteMap("BADRECT.MB2", MapRect{10, 10, 128, 40});
    WriteScenarioFile(std::string(61, 'L') + ".SC2", *g);  // 65 bytes: would be cut
    // Forty bytes cannot hold a scenario block. Even with a valid map beside it, the file is left
    // out with a message.
    WriteBytes(folder / "Scenario" / "DAMAGED.SC2", std::vector<uint8_t>(40, 1));
    WriteMap("DAMAGED.MB2", rect);

    EXPECT_EQ(Listed(false), (std::vector<std::string>{"CAMP.SC2 1", "sample01.sc2 2"}));
    EXPECT_EQ(Listed(true), (std::vector<std::string>{"sample01.sc2 2"}));
    // The missing and the damaged map each told the player.
    EXPECT_GE(boxes.Boxes().size(), 2u);
}

// Sixteen double-byte characters, 32 bytes: one byte more than a 32-byte field
// holds with its terminator, so a byte cut would keep half of the last one.
const std::string kSixteenWide = "初陣初陣初陣初陣初陣初陣初陣初陣";

TEST_F(CarriedDialogs, LongScenarioNamesAreCutAtACharacterInTheTable)
{
    std::filesystem::remove(folder / "Scenario" / "FIXTURE.SC2");
    std::filesystem::remove(folder / "Scenario" / "EXTRA.SC2");
    // listed is what the table's name field shows. The 32-byte title cannot fit 31 bytes plus
    // terminator and is cut to 30 bytes, a whole character. "A" plus the title fits exactly in 31
    // bytes.
    const struct Case {
        const char* file;
        std::string title;
        std::string listed;
    } cases[] = {
        {"WIDE.SC2", kSixteenWide, kSixteenWide.substr(0, 30)},
        {"ODD.SC2", "A" + kSixteenWide, "A" + kSixteenWide.substr(0, 30)},
        {"FITS.SC2", "初陣", "初陣"},
    };
    for (const Case& c : cases) {
        WriteScenarioFile(c.file, *Block(c.title.c_str(), {{"A", 0, MakeHex(10, 10)}}));
        // MapFileNameOf gives the map name the list looks for beside each scenario file.
        WriteMap(MapFileNameOf(c.file), MapRect{10, 10, 40, 40});
    }
    std::vector<SCNRLISTSTRUCT> entries(kScenarioListMax);
    const int n = CZRKMenuDoc::BuildScenarioList(entries, false);
    // Exactly three, because the fixture's own scenarios were removed above.
    ASSERT_EQ(n, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Entries are found by file name, since the table's order is not part of the rule being
        // tested.
        const auto e = std::find_if(entries.begin(), entries.begin() + n,
                                    [&](const SCNRLISTSTRUCT& s) { return std::string(s.szFile) == c.file; });
        ASSERT_NE(e, entries.begin() + n);
        EXPECT_EQ(std::string(e->szName), c.listed);
    }
}

TEST_F(CarriedDialogs, TheMapReaderReadsPlainAndScrambledAlikeAndRefusesADamagedCell)
{
    const MapRect rect{3, 4, 60, 70};
    // The same rectangle and the same city in the scrambled and the plain form, so the two reads
    // must come out identical.
    WriteMap("S.MB2", rect, true, MakeHex(5, 6));
    WriteMap("P.MB2", rect, false, MakeHex(5, 6));
    std::vector<MAPCELL> a(kHexCount), b(kHexCount);
    MapRect ra{}, rb{};
    // The second argument false asks for the cells as well as the rectangle, and the return value
    // 1 means success.
    ASSERT_EQ(CZRKMenuDoc::ReadMapFile("S.MB2", false, ra, a), 1);
    ASSERT_EQ(CZRKMenuDoc::ReadMapFile("P.MB2", false, rb, b), 1);
    EXPECT_EQ(std::memcmp(&ra, &rect, sizeof rect), 0);
    EXPECT_EQ(std::memcmp(&rb, &rect, sizeof rect), 0);
    // Both forms decode to the same cells, so the scramble changes only the bytes on disk.
    EXPECT_EQ(a, b);
    EXPECT_EQ(CellTerrain(a[static_cast<size_t>(MakeHex(5, 6))]), kFixtureCity);

    // One cell byte flipped in the scrambled file: the check value catches it.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(platform::ScenarioPath("S.MB2"), bytes));
    bytes[10 + 16 + 400] ^= 0x01;
    WriteBytes(folder / "Scenario" / "S.MB2", bytes);
    // Earlier boxes are cleared, so the count below covers only this read.
    boxes.Clear();
    MapRect rc{};
    // The damaged cell makes the read return 0 with exactly one message, carrying error 13.
    EXPECT_EQ(CZRKMenuDoc::ReadMapFile("S.MB2", false, rc, a), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("ERROR 13"), std::string::npos) << boxes.Boxes()[0].text;
    // The rectangle alone is still read.
    EXPECT_EQ(CZRKMenuDoc::ReadMapFile("S.MB2", true, rc, {}), 1);
    // With true and no cell buffer, only the rectangle is read, and its right edge of 60 comes
    // back.
    EXPECT_EQ(rc.right, 60);

    boxes.Clear();
    // A missing file also returns 0 with one message, the one for a file that is not there.
    EXPECT_EQ(CZRKMenuDoc::ReadMapFile("NONE.MB2", true, rc, {}), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("このファイルがありません"), std::string::npos);
}

// --- the selection dialog ----------------------------------------------------------------------------

SCNRLISTSTRUCT Entry(const char* name, uint32_t date, int players = 2, uint32_t time = 0)
{
    // Builds one table row. The name is cut to the field size minus one, and the players and file
    // time default to 2 and 0.
    SCNRLISTSTRUCT e{};
    std::strncpy(e.szName, name, sizeof e.szName - 1);
    e.dwStartDate = date;
    e.nPlayers = players;
    e.dwFileTime = time;
    return e;
}

TEST(ScenarioSort, ColumnsCompareByTheirKeyAndTiesByTheStoredDate)
{
    const uint32_t early = PackDate(40, 12, 31, 22), late = PackDate(41, 1, 1, 0);
    struct Case {
        const char* name;
        SCNRLISTSTRUCT a, b;
        // The sort word's low part names the column (0 name, 1 start date, 2 players, 3 file
        // time), and its top bit 0x80000000 reverses the order, as the cases pair them.
        uint32_t word;
        // The expected sign of CompareEntries(a, b, word).
        int sign;
    } cases[] = {
        {"year before month", Entry("A", early), Entry("A", late), 1, -1},
        {"hour counts last", Entry("A", PackDate(41, 1, 1, 4)), Entry("A", PackDate(41, 1, 1, 2)), 1, 1},
        {"descending dates", Entry("A", early), Entry("A", late), 0x80000001u, 1},
        {"names fold case", Entry("abc", late), Entry("ABD", early), 0, -1},
        {"equal names: stored date word", Entry("SAME", PackDate(41, 1, 1, 4)), Entry("same", PackDate(41, 1, 2, 0)), 0, 1},
        {"descending keeps the fallback", Entry("SAME", PackDate(41, 1, 1, 4)), Entry("SAME", PackDate(41, 1, 2, 0)),
         0x80000000u, 1},
        {"players", Entry("A", late, 2), Entry("A", late, 5), 2, -1},
        {"file time", Entry("A", late, 2, 9), Entry("A", late, 2, 3), 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Column 1 compares year, then month, day and hour, so 40.12.31 22:00 sorts before 41.1.1
        // 0:00. Ties fall back to the raw stored date word, where 41.1.1 4:00 compares above
        // 41.1.2 0:00. That fallback is not reversed by the descending bit.
        const int r = CScenarioSelectDlg::CompareEntries(&c.a, &c.b, c.word);
        // Only the sign matters, so the result is folded to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    // A null entry compares equal to anything.
    EXPECT_EQ(CScenarioSelectDlg::CompareEntries(nullptr, &cases[0].b, 0), 0);
}

TEST(ScenarioSort, FirstClicksSortAscendingButOnTheStartDate)
{
    std::array<SCNRLISTSTRUCT, 3> table{Entry("B", PackDate(41, 1, 1), 3, 2), Entry("A", PackDate(42, 1, 1), 1, 3),
                                        Entry("C", PackDate(40, 1, 1), 2, 1)};
    CScenarioSelectDlg dlg;
    dlg.SetTable(table);
    // The first click on the start date sorts descending: 42 (row 1), 41 (row 0), 40 (row 2).
    dlg.OnColumnClick(1);
    EXPECT_TRUE(dlg.SortDescending());
    EXPECT_EQ(dlg.Order(), (std::vector<int>{1, 0, 2}));
    for (int column : {0, 2, 3}) {
        SCOPED_TRACE(column);
        CScenarioSelectDlg fresh;
        fresh.SetTable(table);
        // Every other column sorts ascending on its first click.
        fresh.OnColumnClick(column);
        EXPECT_FALSE(fresh.SortDescending());
    }
    // Names A, B and C are in rows 1, 0 and 2, so the ascending name order happens to match the
    // date order above.
    dlg.OnColumnClick(0);
    EXPECT_EQ(dlg.Order(), (std::vector<int>{1, 0, 2}));
    // Column 1 shows the packed date with its time, and column 2 shows the player count.
    EXPECT_EQ(CScenarioSelectDlg::CellText(table[0], 1), "41. 1. 1  0:00");
    EXPECT_EQ(CScenarioSelectDlg::CellText(table[0], 2), "3");
}

TEST(ScenarioPreview, TheAreaIsPlacedCutAndShiftedAsTheMapLies)
{
    // Each pattern is a 2x2 pixel block stored upper left, upper right, lower left, lower right,
    // as the city's 11 at (4,4) and 14 at (5,5) show. The distinct plain values 1 to 4 let each
    // corner be told apart.
    std::vector<std::array<uint8_t, 4>> patterns(128, {1, 2, 3, 4});
    patterns[kFixtureCity] = {11, 12, 13, 14};
    std::vector<MAPCELL> cells(kHexCount, kFixturePlain);
    // A 128 by 128 picture, read row by row through at(x, y).
    std::array<uint8_t, 128 * 128> out{};
    auto at = [&](int x, int y) { return out[static_cast<size_t>(y) * 128 + static_cast<size_t>(x)]; };

    // 60 columns wide: 4 pixels in from the left and the top.
    MapRect narrow{0, 0, 59, 9};
    cells[static_cast<size_t>(MakeHex(0, 0))] = kFixtureCity;
    cells[static_cast<size_t>(MakeHex(1, 1))] = kFixtureCity;  // odd row: the cell left of it is (1, 0)
    // 60 columns take 120 of the 128 pixels, and the picture starts 4 pixels in; pixel (3,3) keeps
    // the background value 99.
    DrawMapPreview(&narrow, cells, patterns, 99, out);
    EXPECT_EQ(at(3, 3), 99);
    EXPECT_EQ(at(4, 4), 11);
    EXPECT_EQ(at(5, 5), 14);
    // Row 1: one pixel of cell (1, 0) (lower right over upper right), then
    // cell (1, 1) shifted one pixel right... cell (1, 0) is plain here.
    EXPECT_EQ(at(4, 6), 4);
    EXPECT_EQ(at(4, 7), 2);
    EXPECT_EQ(at(5, 6), 1);  // cell (1, 0)'s pattern starts one pixel in
    EXPECT_EQ(at(7, 6), 11); // cell (1, 1)
    // The last column of an odd row: lower left over upper left of its last cell.
    EXPECT_EQ(at(4 + 1 + 2 * 59, 6), 3);
    EXPECT_EQ(at(4 + 1 + 2 * 59, 7), 1);

    // 80 columns wide: columns and rows 32..95 fill the picture.
    MapRect wide{0, 0, 79, 100};
    std::fill(cells.begin(), cells.end(), kFixturePlain);
    cells[static_cast<size_t>(MakeHex(32, 32))] = kFixtureCity;
    // 80 columns take 160 pixels, more than the 128 available, so the 64 columns 32 to 95 are
    // shown; the city at (32,32) lands on pixel (0,0).
    DrawMapPreview(&wide, cells, patterns, 99, out);
    EXPECT_EQ(at(0, 0), 11);
    EXPECT_EQ(at(127, 126), 3) << "the last row is odd: lower left over upper left";
    EXPECT_EQ(at(127, 127), 1);

    // A tall narrow map: rows below the picture are left out, nothing else is written.
    MapRect tall{0, 0, 9, 127};
    DrawMapPreview(&tall, cells, patterns, 99, out);
    // 10 columns are 20 pixels, so the picture starts at (128 - 20) / 2 = 54, and pixel 53 keeps
    // the background.
    EXPECT_EQ(at(53, 53), 99) << "left of the 10 columns";
    EXPECT_EQ(at(54, 127), 3);

    // With no rectangle, every pixel is the background value.
    DrawMapPreview(nullptr, cells, patterns, 99, out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t v) { return v == 99; }));

    // A palette without the button face gives index 7.
    std::array<RgbQuad, 256> table{};
    // No entry matches the button face color set below, so the search finds nothing.
    for (auto& q : table) q = {1, 2, 3, 0};
    CDibPal palette;
    ASSERT_TRUE(palette.Create(table.data()));
    // The face color is shared state, so it is saved here and put back at the end for other tests.
    const COLORREF face = GetButtonFaceColor();
    SetButtonFaceColor(RGB(200, 200, 200));
    EXPECT_EQ(PreviewBackground(&palette), 7);
    table[42] = {200, 200, 200, 0};
    ASSERT_TRUE(palette.Create(table.data()));
    // An exact match at index 42 is returned in place of the default 7.
    EXPECT_EQ(PreviewBackground(&palette), 42);
    SetButtonFaceColor(face);
}

// Answers the card's two entry dialogs from scripts. Each call records the values the dialog
// opened with in asked. With no script set it answers Cancel; otherwise the script edits the
// dialog and the answer is OK.
class ScriptedEntries : public ScenarioEntryDialogs {
public:
    int ItemChange(CItemChangeDlg& dlg) override
    {
        // Recorded before the script runs, so asked shows what the card passed in, including
        // whether a human is allowed.
        asked.push_back("item " + dlg.m_strName + " human " + std::to_string(dlg.m_bHumanAllowed));
        if (!item) return kAnswerCancel;
        item(dlg);
        return kAnswerOk;
    }
    int TitleTurn(CTitleTurnDlg& dlg) override
    {
        asked.push_back("title " + dlg.m_strTitle + " " + std::to_string(dlg.m_nTurns));
        if (!title) return kAnswerCancel;
        title(dlg);
        return kAnswerOk;
    }
    std::function<void(CItemChangeDlg&)> item;
    std::function<void(CTitleTurnDlg&)> title;
    std::vector<std::string> asked;
};

class ScenarioPlay : public CarriedDialogs {
protected:
    void SetUp() override
    {
        CarriedDialogs::SetUp();
        // Three named countries; only the first two stand on city hexes.
        auto g = Block("PLAY", {{"RED", 0, MakeHex(12, 12), 0}, {"BLUE", 1, MakeHex(20, 20)},
                                {"GREEN", 1, MakeHex(30, 30)}});
        WriteScenarioFile("PLAY.SC2", *g);
        std::vector<MAPCELL> cells(kHexCount, kFixturePlain);
        cells[static_cast<size_t>(MakeHex(12, 12))] = kFixtureCity;
        cells[static_cast<size_t>(MakeHex(20, 20))] = kFixtureCity;
        // Cities sit under RED's and BLUE's capitals only; GREEN's capital at (30,30) stays plain.
        WriteBytes(folder / "Scenario" / "PLAY.MB2",
                   BuildMapFile(MapRect{10, 10, 40, 40}, std::span<const MAPCELL, kHexCount>(cells.data(), kHexCount),
                                {}, false, true));
        table[0] = Entry("PLAY", PackDate(41, 6, 22, 4));
        // The file name Select reads the scenario from.
        std::strcpy(table[0].szFile, "PLAY.SC2");
        dlg.SetTable(table);
    }
    std::array<SCNRLISTSTRUCT, 1> table{};
    CScenarioSelectDlg dlg;
    ScriptedEntries entries;
};

TEST_F(ScenarioPlay, ASelectionReadsTheScenarioAndTheStartFollowsThePlayers)
{
    // With nothing selected, both buttons stay disabled.
    EXPECT_FALSE(dlg.SettingsEnabled());
    EXPECT_FALSE(dlg.StartEnabled());
    ASSERT_TRUE(dlg.Select(0));
    EXPECT_TRUE(dlg.SettingsEnabled());
    // Bits 0 and 1 are RED and BLUE; GREEN, without a city capital, is not selectable.
    EXPECT_EQ(dlg.SelectableMask(), 0x3u) << "GREEN's capital is no city";
    // A fresh selection sets every search-level bit and marks the game as at its start.
    EXPECT_EQ(dlg.State().dwGameOption & kOptSearchLevelMask, kOptSearchLevelMask);
    EXPECT_EQ(dlg.State().dwStateFlag & kStateFlagAtStart, kStateFlagAtStart);
    EXPECT_TRUE(dlg.StartEnabled()) << "single play";
    // Play form 1 sets the multi-play option.
    dlg.SetPlayForm(1);
    EXPECT_NE(dlg.State().dwGameOption & kOptMultiPlay, 0u);
    // Only RED has control 0, and multi play needs a second human.
    EXPECT_FALSE(dlg.StartEnabled()) << "multi play with one human";
    dlg.State().Country[1].nControl = 0;
    EXPECT_TRUE(dlg.StartEnabled()) << "two named humans";
    dlg.SetPlayForm(0);
    EXPECT_EQ(dlg.State().dwGameOption & kOptMultiPlay, 0u);

    // A file gone since the table was made: nothing selected, the block kept.
    std::filesystem::remove(folder / "Scenario" / "PLAY.MB2");
    // Both rows name PLAY.SC2, whose map was just removed, so selecting either must fail.
    std::array<SCNRLISTSTRUCT, 2> two{table[0], table[0]};
    CScenarioSelectDlg other;
    other.SetTable(two);
    // A marker value, to show that a failed selection leaves the block alone.
    other.State().nTurn = 77;
    EXPECT_FALSE(other.Select(1));
    EXPECT_EQ(other.Selected(), -1);
    EXPECT_FALSE(other.SettingsEnabled());
    EXPECT_FALSE(other.StartEnabled());
    EXPECT_EQ(other.State().nTurn, 77);
    // This dialog never loaded a scenario, so its title is still empty.
    EXPECT_EQ(other.State().Head.szName[0], '\0');
}

TEST_F(ScenarioPlay, TheCardLaysOutItsRowsAndCyclesItsOptions)
{
    ASSERT_TRUE(dlg.Select(0));
    // The card edits the selection dialog's state in place, and opens its entry dialogs through
    // the scripted answers.
    CScenarioSettingsDlg card(dlg, entries, nullptr);
    // One row per named country: RED, BLUE and GREEN.
    EXPECT_EQ(card.RowCount(), 3);
    EXPECT_EQ(card.ClientHeight(), 236);
    EXPECT_EQ(card.ButtonY(), 204);
    // Rows are 27 pixels tall from y = 118; a point one pixel below the third row's end hits no
    // area and gives -1.
    EXPECT_EQ(card.AreaAt(8 + 6 * 27, 118 + 3 * 27 + 1), -1) << "no fourth row";
    EXPECT_EQ(card.AreaAt(8, 118 + 2 * 27), 8);

    // Search level from 初級: 中級, 上級, 初級, 中級.
    dlg.State().dwGameOption &= ~kOptSearchLevelMask;
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        // Each click at (230,60) steps the search level to the next of three, wrapping around.
        ASSERT_TRUE(card.OnClick(230, 60));
        shown.push_back(card.SearchLevelText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"中級", "上級", "初級", "中級"}));
    // Cleared, so the scene-display cycle starts from a known value.
    dlg.State().dwReserved18 = 0;
    std::vector<std::string> display;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(card.OnClick(230, 85));
        display.push_back(card.SceneDisplayText());
    }
    EXPECT_EQ(display, (std::vector<std::string>{"自軍のみ", "常に表示", "表示なし"}));
    const uint32_t state = dlg.State().dwStateFlag;
    // (130,60) toggles the weather bit and leaves every other state bit as it was.
    ASSERT_TRUE(card.OnClick(130, 60));
    EXPECT_EQ(dlg.State().dwStateFlag, state ^ kStateWeather);

    // The reset reads the file again and shows every battle scene.
    ASSERT_TRUE(card.OnReset());
    // The reset returns to the values a fresh selection gives, undoing both cycles above.
    EXPECT_EQ(card.SceneDisplayText(), "常に表示");
    EXPECT_EQ(card.SearchLevelText(), "中級");
}

TEST_F(ScenarioPlay, TheCardRefusesEmptyNamesAndASideWithoutCountries)
{
    ASSERT_TRUE(dlg.Select(0));
    CScenarioSettingsDlg card(dlg, entries, nullptr);
    // y = 118 + 27 * row + 5 lands inside row 1 (BLUE) and row 2 (GREEN).
    const int row1 = 118 + 27 * 1 + 5, row2 = 118 + 27 * 2 + 5;
    // GREEN stands on no city: it cannot be made human.
    entries.item = [](CItemChangeDlg& d) { d.m_nControl = 2; };
    EXPECT_TRUE(card.OnClick(100, row2));
    // GREEN was offered without the human choice, because its capital is not a city.
    EXPECT_EQ(entries.asked.back(), "item GREEN human 0");
    // Control 2 is accepted for GREEN, since side 1 still has BLUE.
    EXPECT_EQ(dlg.State().Country[2].nControl, 2);
    // BLUE is now side 1's only country: NONE is refused with message 7.
    boxes.Clear();
    entries.item = [](CItemChangeDlg& d) {
        d.m_nControl = 2;
        d.m_strName = "NEWBLUE";
        d.m_nFund = 5;
    };
    // The whole exchange is refused: BLUE's control, name and funds all keep their earlier values.
    EXPECT_FALSE(card.OnClick(100, row1));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "ERROR 7");
    EXPECT_EQ(dlg.State().Country[1].nControl, 1);
    EXPECT_STREQ(dlg.State().Country[1].szName, "BLUE");
    EXPECT_EQ(dlg.State().Country[1].nFund, 1000);
    // An empty name: message 9, nothing changes.
    entries.item = [](CItemChangeDlg& d) { d.m_strName.clear(); };
    EXPECT_FALSE(card.OnClick(100, row1));
    EXPECT_EQ(boxes.Boxes().back().text, "ERROR 9");
    // The title: an empty one is message 8; otherwise name and turns, the
    // deadline kept.
    entries.title = [](CTitleTurnDlg& d) { d.m_strTitle.clear(); };
    // A click at y = 20 opens the title dialog; the empty title is refused with error 8.
    EXPECT_FALSE(card.OnClick(100, 20));
    EXPECT_EQ(boxes.Boxes().back().text, "ERROR 8");
    entries.title = [](CTitleTurnDlg& d) {
        d.m_strTitle = "NEW";
        d.m_nTurns = 3;
    };
    EXPECT_TRUE(card.OnClick(100, 40));
    // The dialog opened with the current title and the 16 turns from the low half of the turn
    // limit.
    EXPECT_EQ(entries.asked.back(), "title PLAY 16");
    EXPECT_STREQ(dlg.State().Head.szName, "NEW");
    // The low half becomes 3 and the upper 0x0005 is kept: 0x00050003.
    EXPECT_EQ(dlg.State().Head.dwTurnLimit, 0x00050003u);

    // The send-map form: clicks change nothing.
    dlg.SetForm(0);
    // Cleared, so any dialog opened in the send-map form would show up here.
    entries.asked.clear();
    EXPECT_FALSE(card.OnClick(230, 60));
    EXPECT_FALSE(card.OnClick(100, row1));
    EXPECT_TRUE(entries.asked.empty());
}

TEST_F(ScenarioPlay, WithNothingSelectedTheResetDoesNothing)
{
    CScenarioSettingsDlg card(dlg, entries, nullptr);
    // Without a selection the card has no rows, and the reset reports failure without showing a
    // message.
    EXPECT_EQ(card.RowCount(), 0);
    EXPECT_FALSE(card.OnReset());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(ScenarioDates, TheNextTurnAndTheEndDate)
{
    struct Case {
        const char* name;
        uint32_t from, to;
    } cases[] = {
        {"two hours", PackDate(41, 6, 22, 4), PackDate(41, 6, 22, 6)},
        {"23:00 to the next day", PackDate(41, 6, 22, 23), PackDate(41, 6, 23, 0)},
        {"31 January", PackDate(41, 1, 31, 22), PackDate(41, 2, 1, 0)},
        {"28 February 41", PackDate(41, 2, 28, 22), PackDate(41, 3, 1, 0)},
        {"28 February 40", PackDate(40, 2, 28, 22), PackDate(40, 2, 29, 0)},
        {"31 December", PackDate(41, 12, 31, 22), PackDate(42, 1, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns step two hours: from 22:00 the next turn is 0:00 the next day, rolling over month
        // and year. From 23:00 the next turn is 0:00, only one hour later. Year 40 gets 29
        // February and year 41 does not.
        EXPECT_EQ(NextTurnDate(c.from), c.to);
    }
    // One turn ends on the start date itself. Twelve turns are 11 steps of two hours from 4:00, 22
    // hours later, which is 2:00 the next day.
    EXPECT_EQ(ScenarioEndDate(PackDate(41, 6, 22, 4), 1), PackDate(41, 6, 22, 4));
    EXPECT_EQ(ScenarioEndDate(PackDate(41, 6, 22, 4), 12), PackDate(41, 6, 23, 2));
}

TEST(ScenarioSides, EachSideNeedsANamedCountryThatTakesPart)
{
    std::array<COUNTRYSTRUCT, kCountryCount> c{};
    // With no named country the result is 6; with a named country on side 0 only, side 1 is
    // missing and the result is 7.
    EXPECT_EQ(CheckScenarioSides(c), 6);
    std::strcpy(c[0].szName, "A");
    EXPECT_EQ(CheckScenarioSides(c), 7);
    std::strcpy(c[3].szName, "B");
    c[3].nSide = 1;
    EXPECT_EQ(CheckScenarioSides(c), 0);
    c[3].nControl = 2;
    // A control of 2 takes B out, so side 1 has no country again.
    EXPECT_EQ(CheckScenarioSides(c), 7);
    // Four, though only slots 0 and 3 are named.
    EXPECT_EQ(CountCountrySlots(c), 4);
}

// --- jump and campaign list ------------------------------------------------------------------------

class JumpAndList : public CarriedDialogs {
protected:
    // Scripted jump and campaign-list dialogs. jumps counts how often the jump dialog opens, and
    // the jump number is written only on an OK answer.
    class Dialogs : public ScriptedMenuDialogs {
    public:
        int ScenarioJumpDialog(int& number) override
        {
            ++jumps;
            if (jumpAnswer == kAnswerOk) number = jumpNumber;
            return jumpAnswer;
        }
        int CampaignListDialog(int& chosen) override
        {
            // Always answers Cancel but still hands back listChoice; the campaign test below
            // starts a campaign from the pick alone.
            chosen = listChoice;
            return kAnswerCancel;
        }
        int jumpAnswer = kAnswerCancel, jumpNumber = 0, jumps = 0, listChoice = -1;
    } jump;
};

TEST_F(JumpAndList, TheJumpTakesOnlyScenariosThereAre)
{
    // Field -1 means no field was refused: 2 is within range while the library's maximum is 3.
    EXPECT_EQ(CScenarioJumpDlg().Take("2").field, -1);
    CScenarioJumpDlg dlg;
    // With a maximum of 3 the range is 0 to 2. With 200 the message below shows the top limited to
    // 100.
    EXPECT_EQ(dlg.Take("3").message, "0 から 2 迄の整数を入力してください。") << "past the last scenario";
    lib.g_nMaxScnr = 200;
    EXPECT_TRUE(dlg.Take("100").Passed());
    EXPECT_EQ(dlg.m_nScenario, 100);
    EXPECT_EQ(dlg.Take("101").message, "0 から 100 迄の整数を入力してください。");
    // Put back before the document is made, so it sees the fixture's value.
    lib.g_nMaxScnr = 3;

    Make();
    doc->SetMenuDialogs(&jump);
    std::strcpy(doc->m_pCampaign->szNextFile, "EXTRA.SC2");
    doc->m_pCampaign->nNextScenario = 2;
    // Without the test flag the start goes ahead without opening the jump dialog.
    EXPECT_TRUE(doc->CheckCampaignStart());
    EXPECT_EQ(jump.jumps, 0) << "only under the test flag";
    doc->m_dwTestFlags = CZRKMenuDoc::kTestScenarioJump;
    // A Cancel answer runs the usual checks and keeps scenario 2.
    EXPECT_TRUE(doc->CheckCampaignStart()) << "the close box: the usual checks";
    EXPECT_EQ(doc->m_pCampaign->nNextScenario, 2);
    jump.jumpAnswer = kAnswerOk;
    // On OK the typed 0 replaces the next scenario, and the dialog has now opened twice.
    EXPECT_TRUE(doc->CheckCampaignStart());
    EXPECT_EQ(doc->m_pCampaign->nNextScenario, 0);
    EXPECT_EQ(jump.jumps, 2);
}

TEST_F(JumpAndList, TheCampaignListShowsEveryScenarioAndStartsThePickedOne)
{
    // Negative next numbers show as E plus their size, and 3 has no scenario row, so it shows "?".
    // Row 1 branches back to scenario 0, whose title it shows.
    scenarios[0].Branch[0].nNext = -3;
    scenarios[0].Branch[1].nNext = 2;
    scenarios[0].Branch[2].nNext = 3;
    scenarios[1].Branch[0].nNext = 0;
    std::strcpy(scenarios[1].szArea, "AREA");
    CCampaignListDlg list;
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(list.CellText(0, 0), "  0");
    EXPECT_EQ(list.CellText(0, 2), "初陣");
    EXPECT_EQ(list.CellText(0, 4), "41.41.10  6:00");
    EXPECT_EQ(list.CellText(0, 6), "E3.(Ending)");
    EXPECT_EQ(list.CellText(0, 7), " 2.追加戦");
    EXPECT_EQ(list.CellText(0, 8), " 3.?");
    // SECOND.SC2 is missing: its row stands with no title, date or limits.
    EXPECT_EQ(list.CellText(1, 1), "SECOND.SC2");
    EXPECT_EQ(list.CellText(1, 2), "");
    EXPECT_EQ(list.CellText(1, 3), "AREA");
    EXPECT_EQ(list.CellText(1, 4), " 0. 0. 0  0:00");
    EXPECT_EQ(list.CellText(1, 5), "  0/  0");
    EXPECT_EQ(list.CellText(1, 6), " 0.初陣");
    EXPECT_EQ(list.Chosen(), -1);
    list.OnDoubleClick(2);
    EXPECT_EQ(list.Chosen(), 2);
    // One width per column 0 to 8, the three branch columns 168 each, plus 4 and 4.
    const ClientSize size = list.OpeningSize(18, 14, ListMetrics{});
    EXPECT_EQ(size.width, 24 + 84 + 156 + 96 + 96 + 60 + 168 * 3 + 4 + 4);

    Make();
    doc->SetMenuDialogs(&jump);
    // The list hands back -1, so nothing is launched.
    doc->RunCommand(kCmdCampaignStartTest);
    EXPECT_TRUE(starter.launches.empty()) << "closed without a pick";
    jump.listChoice = 2;
    // Row 2 is EXTRA.SC2: the pick launches a new campaign on that file and makes 2 the next
    // scenario.
    doc->RunCommand(kCmdCampaignStartTest);
    ASSERT_EQ(starter.launches.size(), 1u);
    EXPECT_EQ(starter.launches[0].command, GMC_NEWCAMPAIGN);
    EXPECT_NE(starter.launches[0].path.find("EXTRA.SC2"), std::string::npos);
    EXPECT_EQ(doc->m_pCampaign->nNextScenario, 2);
}

TEST_F(JumpAndList, TheCampaignListCutsLongTitlesAndAreasAtACharacter)
{
    // Rows 0 and 2 get titles of 32 and 33 bytes, the same lengths the scenario table cuts to 30
    // and 31 bytes.
    WriteScenario("FIXTURE.SC2", kSixteenWide.c_str(), "FIX1");
    WriteScenario("EXTRA.SC2", ("A" + kSixteenWide).c_str(), "FIX1");
    // The library's area fills its 32 bytes with no terminator.
    std::memcpy(scenarios[1].szArea, kSixteenWide.data(), sizeof scenarios[1].szArea);
    std::strcpy(scenarios[2].szArea, "初陣");
    CCampaignListDlg list;
    ASSERT_EQ(list.Rows().size(), 3u);
    const struct Case {
        int row, column;
        std::string shown;
    } cases[] = {
        {0, 2, kSixteenWide.substr(0, 30)},
        {2, 2, "A" + kSixteenWide.substr(0, 30)},
        {1, 3, kSixteenWide.substr(0, 30)},
        {2, 3, "初陣"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
        // Titles and areas are cut at a whole character: 32 bytes become 30, while "A" plus 30
        // bytes fits as 31.
        EXPECT_EQ(list.CellText(c.row, c.column), c.shown);
    }
    EXPECT_EQ(list.CellText(1, 6), " 0." + kSixteenWide.substr(0, 30)) << "a follow-up names the cut title";
}

}  // namespace
}  // namespace menutest
