// The world situation between campaign scenarios, the flag display settings
// and the city name popup, on the menu fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <deque>
#include <vector>

#include "menu/MenuFixture.h"
#include "foundation/Utility.h"
#include "menu/WorldSituation.h"

namespace menutest {
namespace {

class WorldSituationTest : public MenuFixture {
protected:
    std::string Lead() const { return "ヴェルナ勝利まで、あと"; }
    std::string Filler() const { return TableText(lib.MsgCommon, 11); }

    // A colour table with a grey ramp and the card colour at 250.
    static std::vector<RgbQuad> Colours()
    {
        std::vector<RgbQuad> t(256);
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = {static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i / 2),
                                         static_cast<uint8_t>(i / 2), 0};
        t[250] = {192, 255, 255, 0};
        return t;
    }
    // Pixels of a card that are not the card colour.
    static int Marked(CDib& card)
    {
        const platform::Surface8 s = card.Surface();
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) n += s.GetPixel(x, y) != 250;
        return n;
    }
};

TEST_F(WorldSituationTest, BannerFillsCountsBelowTenAndDrawsNothingForNoneOrLess)
{
    struct Case {
        int missing;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {7, Lead() + Filler() + "７都市"},
        {12, Lead() + "１２都市"},
        {1, Lead() + Filler() + "１都市"},
        {0, ""},
        {-2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SituationBanner("ヴェルナ", c.missing), c.expected) << c.missing;
    // No country of the library's is named in its place.
    EXPECT_EQ(SituationBanner("", 12), "勝利まで、あと１２都市");
}

// Each button's label in its bold face (6 pixels a byte at 12) leaves room
// on both sides inside its button.
TEST(WorldSituationButtons, LabelsFitInsideTheirButtons)
{
    for (const SituationButton& b : kSituationButtons) {
        SCOPED_TRACE(b.id);
        const int label = static_cast<int>(std::string_view(b.label).size()) * kSituationButtonFontHeight / 2;
        EXPECT_LE(label + 2 * 8, kSituationButtonWidth);
    }
}

TEST_F(WorldSituationTest, MissingCountFromTheRecordAndItsCard)
{
    Make();
    // The fixture's starting cities: 2 of the 5 needed are held.
    {
        CWorldSituationDlg dlg(*doc);
        EXPECT_EQ(dlg.Missing(), 3);
        const std::vector<RgbQuad> colours = Colours();
        ASSERT_TRUE(dlg.MakeCard(colours.data()));
        EXPECT_EQ(dlg.Card()->GetWidth(), kSituationWidth);
        EXPECT_EQ(dlg.Card()->GetHeight(), kSituationHeight);
        EXPECT_GT(Marked(*dlg.Card()), 50) << "the banner text";
    }
    // The extra scenario reached: nothing is missing any more.
    doc->m_pCampaign->dwGameOption |= 0x00200000;
    EXPECT_EQ(CWorldSituationDlg(*doc).Missing(), 0);
    // A loaded record holding more than the sum: no banner either.
    doc->m_pCampaign->dwGameOption = 0;
    lib.g_nCampaignWinSum = 0;
    CWorldSituationDlg over(*doc);
    EXPECT_EQ(over.Missing(), -2);
    const std::vector<RgbQuad> colours = Colours();
    ASSERT_TRUE(over.MakeCard(colours.data()));
    EXPECT_EQ(Marked(*over.Card()), 0);
    // No colours yet: no card, and nothing breaks.
    EXPECT_FALSE(over.MakeCard(nullptr));
    EXPECT_EQ(over.Card(), nullptr);
}

// The banner keeps the same margin on the right as on the left whatever the
// length of the player's country's name: a name the card was not laid out
// for widens the card instead of running off it.
TEST_F(WorldSituationTest, BannerEndsAsFarFromTheRightEdgeAsItStartsFromTheLeft)
{
    Make();
    const std::vector<RgbQuad> colours = Colours();
    const char* const names[] = {"ア", "ヴェルナ", "北ヴェルナ民主共和国", "アルヴェリア連合共和国民"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const std::string name = n;
        auto& field = doc->m_pCampaign->Player.szName;
        ASSERT_LT(name.size(), sizeof field);
        std::memset(field, 0, sizeof field);
        std::memcpy(field, name.data(), name.size());
        CWorldSituationDlg dlg(*doc);
        ASSERT_TRUE(dlg.MakeCard(colours.data()));
        const platform::Surface8 s = dlg.Card()->Surface();
        EXPECT_EQ(s.Width(), dlg.CardWidth());
        EXPECT_GE(s.Width(), kSituationWidth);
        int left = s.Width(), right = -1;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (s.GetPixel(x, y) != 250) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "a banner is drawn";
        const int rightMargin = s.Width() - 1 - right;
        // The ink stands a glyph's side bearing inside its advance on each side.
        if (s.Width() > kSituationWidth)
            EXPECT_NEAR(rightMargin, left, 3);
        else
            EXPECT_GE(rightMargin, left);
    }
}

TEST_F(WorldSituationTest, CaptionIsTheRecordsDate)
{
    Make();
    doc->m_pCampaign->dwDate = 0x0629290Au;
    std::string date;
    FormatDateText(0x0629290Au, date, false, false);
    EXPECT_EQ(CWorldSituationDlg(*doc).Caption(), date + "の世界情勢");
}

TEST_F(WorldSituationTest, DefaultSaveNameIsTheNextScenarios)
{
    CAMPAIGNSTRUCT record{};
    record.nNextScenario = 1;
    EXPECT_EQ(DefaultCampaignSavePath(record), platform::DataPath("SECOND.DC2"));
    for (int bad : {3, 7, -1}) {
        record.nNextScenario = bad;
        EXPECT_EQ(DefaultCampaignSavePath(record), "") << bad;
    }
}

TEST_F(WorldSituationTest, SaveProposesTheNextScenarioAndLeavingAsksUnlessSaved)
{
    Make();
    doc->m_pCampaign->nNextScenario = 1;
    const unsigned question = kBoxOkCancel | kBoxIconQuestion | kBoxDefButton2;

    // Not saved: Cancel keeps the dialog, OK leaves with the action.
    CWorldSituationDlg dlg(*doc);
    boxes.QueueAnswer(kAnswerCancel);
    EXPECT_EQ(dlg.OnContinue(), CWorldSituationDlg::kStay);
    boxes.QueueAnswer(kAnswerOk);
    EXPECT_EQ(dlg.OnEnd(), CWorldSituationDlg::kQuit);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    for (const auto& b : boxes.Boxes()) {
        EXPECT_EQ(b.text, ErrorText(5));
        EXPECT_EQ(b.style, question);
    }

    // A cancelled save dialog saves nothing.
    dlg.OnSave();
    EXPECT_EQ(menuDialogs.proposed, platform::DataPath("SECOND.DC2"));
    EXPECT_FALSE(dlg.Saved());

    // A save: the file is written, the dialog stays, and leaving asks nothing.
    menuDialogs.savePath = platform::DataPath("MINE");
    dlg.OnSave();
    EXPECT_TRUE(dlg.Saved());
    auto back = std::make_unique<CAMPAIGNSTRUCT>();
    EXPECT_EQ(ReadCampaignFile(platform::DataPath("MINE.DC2"), *back, nullptr, UnitVersionPolicy::Ignore), kFileOk);
    EXPECT_EQ(back->nNextScenario, 1);
    boxes.Clear();
    EXPECT_EQ(dlg.OnContinue(), CWorldSituationDlg::kContinue);
    EXPECT_TRUE(boxes.Boxes().empty());
}

class FlagSettingsTest : public WorldSituationTest {
protected:
    void Nations(int count)
    {
        names.clear();
        for (int i = 0; i < count; ++i) names.push_back(owned.emplace_back("N" + std::to_string(i)).c_str());
        lib.NationNameJ = names;
        lib.g_nMaxIWNation = count;
    }
    std::vector<int> ShownNations(const CFlagSettingsDlg& dlg) const
    {
        std::vector<int> out;
        for (int i = 0; i < kFlagBoxCount; ++i) {
            const auto b = dlg.BoxAt(i);
            out.push_back(b.shown ? b.nation : -1);
        }
        return out;
    }
    static uint32_t Word(const CAMPAIGNSTRUCT& r, int i)
    {
        uint32_t w = 0;
        std::memcpy(&w, r.byReserved4C + 4 * i, 4);
        return w;
    }
    std::vector<const char*> names;
    std::deque<std::string> owned;
    CAMPAIGNSTRUCT record{};
    int redraws = 0;
};

TEST_F(FlagSettingsTest, PagesWrapAndOfferNationsUpToTheLastButOne)
{
    Nations(64);
    CFlagSettingsDlg dlg(record, [this] { ++redraws; });
    EXPECT_EQ(dlg.LastPage(), 5);
    dlg.OnPrevious();
    EXPECT_EQ(dlg.Page(), 5);
    EXPECT_EQ(ShownNations(dlg), (std::vector<int>{60, 61, 62, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    dlg.OnNext();
    EXPECT_EQ(dlg.Page(), 0);
    dlg.OnNext();
    dlg.OnNext();
    EXPECT_EQ(dlg.Page(), 2);
    EXPECT_EQ(ShownNations(dlg), (std::vector<int>{-1, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(dlg.BoxAt(1).name, "N25");
    EXPECT_EQ(redraws, 0) << "turning pages changes no flag";

    // The stand-in's eight nations: one page of nations 0-6.
    Nations(8);
    CFlagSettingsDlg small(record, {});
    EXPECT_EQ(small.LastPage(), 0);
    small.OnNext();
    EXPECT_EQ(small.Page(), 0);
    EXPECT_EQ(ShownNations(small), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1}));
}

TEST_F(FlagSettingsTest, BoxesAndBothAllButtonsChangeTheMaskAndRedraw)
{
    Nations(64);
    CFlagSettingsDlg dlg(record, [this] { ++redraws; });
    dlg.OnNext();
    dlg.OnNext();
    ASSERT_EQ(dlg.BoxAt(8).nation, 32);
    EXPECT_TRUE(dlg.BoxAt(8).checked);
    dlg.OnBox(8);
    EXPECT_EQ(Word(record, 0), 0u);
    EXPECT_EQ(Word(record, 1), 1u);
    EXPECT_FALSE(dlg.BoxAt(8).checked);
    EXPECT_TRUE(dlg.Hidden(32));
    dlg.OnBox(0);  // nation 24's box is not there
    EXPECT_EQ(Word(record, 1), 1u);
    dlg.OnClearAll();
    EXPECT_EQ(Word(record, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Word(record, 1), 0xFFFFFFFFu);
    EXPECT_FALSE(dlg.BoxAt(3).checked);
    dlg.OnSelectAll();
    EXPECT_EQ(Word(record, 0), 0u);
    EXPECT_EQ(Word(record, 1), 0u);
    EXPECT_EQ(redraws, 3);
}

TEST_F(WorldSituationTest, CityPopupPlacementAndWidth)
{
    std::strcpy(cities[1].szName, "東京都市部");  // 10 bytes
    std::strcpy(cities[2].szName, "Oslo");
    lib.IWCityData = cities;
    EXPECT_EQ(CCityInfoDlg::Width(-1), 166);
    EXPECT_EQ(CCityInfoDlg::Width(1), 72) << "CP932 bytes, not UTF-8";
    EXPECT_EQ(CCityInfoDlg::Width(2), 36);
    struct Case {
        int city, x, y;
        platform::Rect expected;
    };
    const std::vector<Case> cases = {
        {-1, 5, 100, {0, 76, 166, 94}},
        {1, 1020, 300, {952, 276, 1024, 294}},
        {1, 500, 10, {464, -14, 536, 4}},  // never pushed down
        {2, 100, 50, {82, 26, 118, 44}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCityInfoDlg::Placement(c.city, c.x, c.y, 1024), c.expected) << c.city << " " << c.x;
}

TEST_F(WorldSituationTest, CityPopupCardShowsTheNameOnly)
{
    std::strcpy(cities[1].szName, "Oslo");
    lib.IWCityData = cities;
    const std::vector<RgbQuad> colours = Colours();
    CCityInfoDlg popup;
    ASSERT_TRUE(popup.Paint(colours.data(), -1));
    EXPECT_EQ(popup.Card()->GetWidth(), 166);
    EXPECT_EQ(popup.Card()->GetHeight(), 18);
    EXPECT_EQ(Marked(*popup.Card()), 0);
    ASSERT_TRUE(popup.Paint(colours.data(), 1));
    EXPECT_EQ(popup.City(), 1);
    EXPECT_GT(Marked(*popup.Card()), 10);
    // Cities outside the table have no name.
    ASSERT_TRUE(popup.Paint(colours.data(), 99));
    EXPECT_EQ(Marked(*popup.Card()), 0);
}

// The whole name shows inside the popup's width, its last character too.
TEST_F(WorldSituationTest, CityPopupNameFitsItsWidth)
{
    const char* names[] = {"ガルツ門", "東京都市部", "ﾊﾝﾌﾞﾙｸﾞ門"};
    for (size_t i = 0; i < std::size(names); ++i) std::strcpy(cities[i + 1].szName, names[i]);
    lib.IWCityData = cities;
    const std::vector<RgbQuad> colours = Colours();
    CCityInfoDlg popup;
    for (int city = 1; city <= static_cast<int>(std::size(names)); ++city) {
        SCOPED_TRACE(city);
        ASSERT_TRUE(popup.Paint(colours.data(), city));
        const platform::Surface8 s = popup.Card()->Surface();
        int right = -1;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (s.GetPixel(x, y) != 250) right = std::max(right, x);
        ASSERT_GE(right, 0);
        EXPECT_LT(right, CCityInfoDlg::Width(city) - 2) << "ink at " << right;
    }
}

}  // namespace
}  // namespace menutest
