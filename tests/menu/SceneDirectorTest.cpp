// The logos and the staff credits of the menu view on the shipped pictures,
// with the window's timers recorded and ticked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "foundation/DibPal.h"
#include "foundation/HandOver.h"
#include "menu/MenuFixture.h"
#include "menu/MenuSceneDirector.h"

namespace menutest {
namespace {

using namespace zrv;

class SceneDirector : public MenuFixture {
protected:
    void Start(bool timersWork = true)
    {
        platform::SetProgramFolder(STAGE_DIR);
        Make(GMC_GAMERUNNING);
        view->OnInitialUpdate();
        director = std::make_unique<MenuSceneDirector>(*view);
        view->SetScenes(director.get());
        MenuSceneDirector::WindowLink link;
        link.startTimer = [this, timersWork](int id, int) {
            if (timersWork) running[id] = true;
            return timersWork;
        };
        link.killTimer = [this](int id) { running.erase(id); };
        link.lockMenus = [this](bool locked) { locks.push_back(locked); };
        director->SetWindow(std::move(link));
    }
    // Ticks timer id while it runs; the ticks.
    int TicksOf(int id, int limit = 100000)
    {
        int n = 0;
        while (running.count(id) != 0 && n < limit) {
            view->OnTimer(id);
            ++n;
        }
        return n;
    }
    std::unique_ptr<MenuSceneDirector> director;
    std::map<int, bool> running;
    std::vector<bool> locks;
};

TEST_F(SceneDirector, LogosFadeInHoldAndFadeOutOneAfterAnotherAndIgnoreClicks)
{
    Start();
    effects.clear();
    ASSERT_TRUE(director->StartLogos());
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kLogos);
    EXPECT_EQ(locks, std::vector<bool>{true});
    for (int logo = 0; logo < 3; ++logo) {
        SCOPED_TRACE(logo);
        EXPECT_EQ(director->LogoIndex(), logo);
        EXPECT_EQ(TicksOf(kTimerLogoIn), 32);
        EXPECT_TRUE(running.count(kTimerLogoHold));
        view->OnLButtonDown(320, 240);
        EXPECT_EQ(view->ScreenState(), CZRKMenuView::kLogos);
        EXPECT_EQ(TicksOf(kTimerLogoHold), 10);
        EXPECT_EQ(TicksOf(kTimerLogoOut), 32);
    }
    EXPECT_EQ(director->LogoIndex(), -1);
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kTitle);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(effects, (std::vector<int>{1, 10}));
}

TEST_F(SceneDirector, WithStartFlagBit3TheLogosComeAndGoThroughWhite)
{
    Start();
    block.WriteU32(offsetof(GAMEMENUSTRUCT, dwStartFlag), 8);
    ASSERT_TRUE(director->StartLogos());
    EXPECT_TRUE(director->WhiteLogos());
    const RgbQuad* colours = view->GetPalette()->GetColorTable();
    const RgbQuad staticBefore = colours[5];
    // Level 255: every scene colour next to white.
    for (int i : {10, 100, 245}) EXPECT_GE(colours[i].rgbRed, 254) << i;
    EXPECT_EQ(TicksOf(kTimerLogoIn), 32);
    // Level 0 at the hold: the logo's own colours.
    CDibPal own;
    ASSERT_TRUE(own.Create(std::string(STAGE_DIR) + "/TIRNLOGO.PLB"));
    for (int i : {10, 100, 245}) {
        EXPECT_EQ(colours[i].rgbRed, own.GetColorTable()[i].rgbRed) << i;
        EXPECT_EQ(colours[i].rgbBlue, own.GetColorTable()[i].rgbBlue) << i;
    }
    EXPECT_EQ(TicksOf(kTimerLogoHold), 10);
    EXPECT_EQ(TicksOf(kTimerLogoOut), 32);
    EXPECT_EQ(colours[5].rgbRed, staticBefore.rgbRed);
    EXPECT_EQ(director->LogoIndex(), 1);
}

TEST(CreditLayout, TheFirstLineAndItsHeightFollowTheScrollOffset)
{
    // Area from y 100, 200 high, gap 6, font 16: pitch 22.
    struct Case {
        int offset, index, y;
    };
    const Case cases[] = {
        {0, 0, 300},   // rises from the bottom of the area
        {50, 0, 250},
        {200, 0, 100}, // s = 0
        {215, 0, 85},  // s mod p = 15 < 16: drawn partly above the area
        {216, 1, 106}, // s mod p = 16: the next line is first
        {227, 1, 95},
        {244, 2, 100},
    };
    for (const Case& c : cases) {
        const CreditLine l = FirstCreditLine(c.offset, 100, 200, 6, 16);
        EXPECT_EQ(l.index, c.index) << c.offset;
        EXPECT_EQ(l.y, c.y) << c.offset;
    }
}

TEST_F(SceneDirector, CreditsEndWithTheFirstTickOfOnlyEmptyLinesAndLinesPastTheTableAreEmpty)
{
    // Three lines and no empty ones after them.
    static const char* const credit[] = {"A", "", "B"};
    lib.MsgCredit = credit;
    lib.g_nCreditX = 40;
    lib.g_nCreditY = 100;
    lib.g_nCreditVSize = 200;
    lib.g_nCreditHSize = 300;
    lib.g_nCreditGap = 6;
    lib.g_nCreditFontSz = 16;
    Start();
    ASSERT_TRUE(director->StartCredits());
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kCredits);
    // Line 2 stays until s = 2 * 22 + 15; the tick at s = 60 (offset 260)
    // draws nothing and ends the credits.
    EXPECT_EQ(TicksOf(kTimerCredits), 261);
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kTitle);
}

TEST_F(SceneDirector, AClickEndsTheCreditsAndAFailedTimerSaysSo)
{
    Start();
    ASSERT_TRUE(director->StartCredits());
    TicksOf(kTimerCredits, 5);
    view->OnLButtonDown(10, 10);
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kTitle);
    EXPECT_TRUE(running.empty());

    Start(false);
    ASSERT_TRUE(director->StartCredits());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, TableText(lib.ErrorMessage, 4));
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kCredits);
    view->OnLButtonDown(10, 10);
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kTitle);
}

TEST_F(SceneDirector, ThePointerOverACityOfTheWorldMapShowsItsPopup)
{
    cities[1].x = 700, cities[1].y = 500;
    Start();
    director->ShowWorldMap(-1);
    ASSERT_EQ(view->ScreenState(), CZRKMenuView::kWorldMap);
    const PointI s = view->GetScrollPosition();
    child.popups.clear();
    view->OnMouseMove(700 - s.x + 1, 500 - s.y - 2);
    view->OnMouseMove(5, 5);
    EXPECT_EQ(child.popups, (std::vector<std::string>{
                                "show 1 " + std::to_string(700 - s.x) + " " + std::to_string(500 - s.y), "hide"}));
}

// The campaign scenes through the director, with a window loop that ticks
// the pending timer, clicks at every click wait and may ask to close.
class CampaignScenes : public SceneDirector {
protected:
    void SetUp() override
    {
        SceneDirector::SetUp();
        SCNRBASESTRUCT& s = scenarios[0];
        s.rcMap[0] = 300, s.rcMap[1] = 200, s.rcMap[2] = 500, s.rcMap[3] = 360;
        for (auto& e : s.Start) e = {-1, 0, 0};
        s.Start[0] = {3, 340, 250};
        s.Start[1] = {4, 420, 300};
        s.Branch[0].dwCountryResult[1] = (1u << 30) | (1u << 29) | 5u;
        s.Branch[0].pszOutcome = outcome.c_str();
        s.pszDescription = description.c_str();
        std::memset(&record, 0, sizeof record);
        record.nLastScenario = 0;
        record.nNextScenario = 0;
    }
    // The menu taking back a finished campaign scenario (code 7, outcome 0).
    void StartScenes(int closeAfter = -1)
    {
        platform::SetProgramFolder(STAGE_DIR);
        block.Write(offsetof(GAMEMENUSTRUCT, Campaign), &record, sizeof record);
        block.WriteU32(offsetof(GAMEMENUSTRUCT, nParam), 0);
        Make(GMC_CAMPAIGNNEXT);
        director = std::make_unique<MenuSceneDirector>(*view);
        view->SetScenes(director.get());
        director->SetCampaignSource([this] { return &record; });
        director->Seed(7);
        MenuSceneDirector::WindowLink link;
        link.startTimer = [this](int id, int) {
            running[id] = true;
            return true;
        };
        link.killTimer = [this](int id) { running.erase(id); };
        link.lockMenus = [this](bool locked) { locks.push_back(locked); };
        link.runLoop = [this, closeAfter](const std::function<bool()>& done) {
            // The scene's first frame: what the map shows and the scroll lock.
            firstCityFlags.push_back((director->Painter().Flags() & kSceneCityFlags) != 0);
            locksDuring.push_back(view->ScrollLock());
            popupsAtStart = child.popups;
            for (int n = 0; !done() && n < 100000; ++n) {
                if (n == closeAfter) return true;
                const WorldMapPainter::Slot& slot = director->Painter().SlotAt(1);
                const std::string seen = std::to_string(slot.kind) + ":" + std::to_string(slot.flag);
                if (slotOne.empty() || slotOne.back() != seen) slotOne.push_back(seen);
                if (director->Engine().ClickWait()) {
                    ++clickWaits;
                    view->OnLButtonDown(320, 240);
                } else if (!running.empty()) {
                    view->OnTimer(running.begin()->first);
                }
            }
            return false;
        };
        director->SetWindow(std::move(link));
        view->OnInitialUpdate();
        effects.clear();
    }
    int Count(int effect) const { return static_cast<int>(std::count(effects.begin(), effects.end(), effect)); }

    CAMPAIGNSTRUCT record{};
    std::string outcome = "\x8F\x9F\x97\x98\n\x90\xED";  // 勝利 / 戦
    std::string description = "\x90\xE6\x93\xB1";       // 先導
    int clickWaits = 0;
    // Per script run: the city flags shown at its first frame, the scroll
    // lock while it runs; the popup calls made before it ran.
    std::vector<bool> firstCityFlags;
    std::vector<int> locksDuring;
    std::vector<std::string> popupsAtStart;
    // Slot 1 (country 1) as the loop saw it: "kind:flag" at each change.
    std::vector<std::string> slotOne;
};

TEST_F(CampaignScenes, TheResultSceneSinksAndRaisesFlagsAndWritesTheOutcome)
{
    StartScenes();
    ASSERT_EQ(view->ScreenState(), CZRKMenuView::kWorldMap);
    ASSERT_EQ(view->FinishedScenario(), 0);
    EXPECT_EQ(director->Painter().SlotAt(1).flag, 4) << "the start flags stand";
    std::vector<std::string> shown;
    director->SetShownHook([&](const std::string& what) { shown.push_back(what); });
    EXPECT_EQ(director->RunResultScene(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"flag sinking 1", "flag rising 1", "result page 1"}));
    // Country 1's flag 4 sank and flag 5 rose at its start position; the
    // live map at the end empties every slot.
    EXPECT_EQ(slotOne, (std::vector<std::string>{"1:4", "3:4", "0:0", "2:5", "1:5", "0:0"}));
    // Three characters and a line break, each with its sound.
    EXPECT_EQ(Count(4), 3);
    EXPECT_EQ(Count(5), 1);
    EXPECT_EQ(clickWaits, 1);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kWorldMap);
    EXPECT_EQ(child.situations, 0) << "the campaign flow asks for it, not the scene";
}

TEST_F(CampaignScenes, NoCityNameShowsWhileAScriptRuns)
{
    cities[1].x = 340, cities[1].y = 250;  // at country 0's start flag
    StartScenes();
    // The loop moves the pointer over the city at each click wait before it
    // clicks, and once more after the scene.
    int waits = 0;
    director->SetShownHook([&](const std::string&) {
        const PointI s = view->GetScrollPosition();
        view->OnMouseMove(340 - s.x, 250 - s.y);
        ++waits;
    });
    child.popups.clear();
    ASSERT_EQ(director->RunResultScene(), 0);
    ASSERT_GT(waits, 0);
    EXPECT_TRUE(child.popups.empty()) << "a popup during the scene";
    const PointI s = view->GetScrollPosition();
    view->OnMouseMove(340 - s.x, 250 - s.y);
    EXPECT_EQ(child.popups.size(), 1u) << "the map takes the pointer again once the scene has ended";
}

TEST_F(CampaignScenes, ACloseDuringTheResultSceneEndsItWithOneOnTheMap)
{
    StartScenes(40);
    EXPECT_EQ(director->RunResultScene(), 1);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_TRUE(running.empty()) << "the pending timer is killed";
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kWorldMap);
}

TEST_F(CampaignScenes, TheBriefingFramesTheScenarioRaisesItsFlagsAndWritesItsTexts)
{
    StartScenes();
    std::strcpy(record.szTitle, "AB");
    EXPECT_EQ(director->StartBriefing(0), 0);
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kWorldMap);
    const WorldMapPainter& p = director->Painter();
    ASSERT_TRUE(p.FrameShown());
    EXPECT_EQ(p.Frame(), (std::array<int32_t, 4>{300, 200, 500, 360}));
    EXPECT_EQ(p.SlotAt(0).kind, WorldMapPainter::kStanding);
    EXPECT_EQ(p.SlotAt(0).x, 340);
    EXPECT_EQ(p.SlotAt(0).flag, 3);
    EXPECT_EQ(p.SlotAt(1).kind, WorldMapPainter::kStanding);
    EXPECT_EQ(p.SlotAt(1).y, 300);
    EXPECT_EQ(p.SlotAt(2).kind, WorldMapPainter::kEmpty);
    EXPECT_EQ(clickWaits, 1) << "the last click starts the battle";
    // The title's two letters and the description's two characters at least.
    EXPECT_GE(Count(4), 4);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
}

// The city flags show only once the result script turns them on, and only
// the result scene (and the briefing, below) free the scroll lock.
TEST_F(CampaignScenes, ScenesStartWithoutCityFlagsAndOnlyResultAndBriefingFreeTheScroll)
{
    StartScenes();
    EXPECT_EQ(director->Painter().Flags() & kSceneCityFlags, 0u) << "the map as the menu takes it back";
    ASSERT_EQ(director->RunResultScene(), 0);
    EXPECT_NE(director->Painter().Flags() & kSceneCityFlags, 0u) << "the script turned the flags on";
    director->ShowWorldMap(-1);
    ASSERT_EQ(director->RunSummaryScript(), 0);
    EXPECT_EQ(firstCityFlags, (std::vector<bool>{false, true}));
    EXPECT_EQ(locksDuring, (std::vector<int>{0, 1}));
    EXPECT_EQ(view->ScrollLock(), 1);
}

TEST_F(CampaignScenes, TheFirstBriefingShowsTheCityDotsAloneAndPlaysTrackTwo)
{
    StartScenes();
    view->Sound().PlayCDTrack(1, false);
    ASSERT_EQ(director->StartBriefing(0), 0);
    EXPECT_EQ(view->Sound().CDTrack(), 2);
    ASSERT_EQ(director->StartBriefing(1), 0);
    EXPECT_EQ(firstCityFlags, (std::vector<bool>{false, false}));
    EXPECT_EQ(locksDuring, (std::vector<int>{0, 0}));
    EXPECT_EQ(view->ScrollLock(), 1);
}

// A city's name the pointer left standing goes when a script starts.
TEST_F(CampaignScenes, ACityPopupLeftStandingGoesWhenAScriptStarts)
{
    cities[1].x = 700, cities[1].y = 500;
    StartScenes();
    director->ShowWorldMap(-1);
    const PointI s = view->GetScrollPosition();
    child.popups.clear();
    view->OnMouseMove(700 - s.x, 500 - s.y);
    ASSERT_EQ(child.popups.size(), 1u);
    ASSERT_EQ(director->RunResultScene(), 0);
    EXPECT_EQ(popupsAtStart, (std::vector<std::string>{child.popups[0], "hide"}));
}

TEST_F(CampaignScenes, RestoringTheLiveMapLeavesThePrerenderedOne)
{
    StartScenes();
    director->ShowWorldMap(0);
    WorldMapPainter& p = director->Painter();
    ASSERT_NE(p.Flags() & kScenePrerendered, 0u);
    // A marker goes into the prerendered map only, and shows while it is used.
    const int x = 420, y = 230;
    p.MarkScenario(x, y, 0);
    p.Redraw(false);
    CDib& shown = *view->GetDib();
    CDib& map = *view->WorldMapPicture();
    ASSERT_NE(*shown.GetPixelPtr(x, y), *map.GetPixelPtr(x, y)) << "no marker to tell the maps apart";
    director->RestoreLiveMap();
    EXPECT_EQ(p.Flags() & kScenePrerendered, 0u);
    EXPECT_EQ(*shown.GetPixelPtr(x, y), *map.GetPixelPtr(x, y)) << "the live map has no marker";
}

}  // namespace
}  // namespace menutest
