// The application's deferred actions and the campaign settings dialog's word.

#include "menu/CampaignSettings.h"
#include "menu/MenuApp.h"
#include "menu/MenuFixture.h"

namespace menutest {
namespace {

// Drives the menu application over the fixture's shared block, settings and fake scenes, checking
// that each deferred action is carried out by successive OnIdle passes. It also checks the main
// frame's screen position and that the campaign settings dialog's option word follows its check
// boxes. Each test calls CreateDocument before View() and attaches the scenes before any pass
// plays them.
class MenuApp : public MenuFixture {};

TEST_F(MenuApp, CodeSevenRunsTheResultSceneThenTheNextCampaignStep)
{
    block.WriteU32(0, GMC_CAMPAIGNNEXT);
    CAMPAIGNSTRUCT c{};
    c.nNextScenario = 1;
    // The record's view option reaches the view's flags unchanged once InitialUpdate has read the
    // block.
    c.dwViewOption = 0x00440000;
    c.nLastScenario = 0;
    block.Write(offsetof(GAMEMENUSTRUCT, Campaign), &c, sizeof c);
    CZRKMenuApp app(&settings);
    app.CreateDocument(&block);
    app.View()->SetScenes(&scenes);
    app.View()->SetChildDialogs(&child);
    app.InitialUpdate();
    EXPECT_EQ(app.View()->ViewFlags(), 0x00440000u);
    EXPECT_EQ(app.DeferredAction(), CZRKMenuApp::kActionResultScene);
    // The first pass plays the result scene and returns true, leaving the next campaign step
    // queued for a second pass that returns false.
    EXPECT_TRUE(app.OnIdle());
    EXPECT_EQ(scenes.results, 1);
    EXPECT_EQ(app.DeferredAction(), CZRKMenuApp::kActionNextStep);
    EXPECT_FALSE(app.OnIdle());
    EXPECT_EQ(child.situations, 1);
    EXPECT_EQ(app.DeferredAction(), CZRKMenuApp::kActionNone);

    // An aborted result scene ends there.
    scenes.resultAnswer = 1;
    // With the result scene answering 1, the pass stops without queuing the next step, so the
    // situation count stays at the earlier 1.
    app.SetDeferredAction(CZRKMenuApp::kActionResultScene);
    EXPECT_FALSE(app.OnIdle());
    EXPECT_EQ(app.DeferredAction(), CZRKMenuApp::kActionNone);
    EXPECT_EQ(child.situations, 1);
}

TEST_F(MenuApp, QuitIsAskedOnEveryPassAndContinueBriefsThenLaunches)
{
    CZRKMenuApp app(&settings);
    app.CreateDocument(&block);
    app.View()->SetScenes(&scenes);
    int closes = 0;
    // The callback refuses by returning false, so the quit action stays queued and is asked again
    // on the next pass.
    app.SetCloseMainWindow([&] {
        ++closes;
        return false;
    });
    app.SetDeferredAction(CZRKMenuApp::kActionQuit);
    app.OnIdle();
    app.OnIdle();
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(app.DeferredAction(), CZRKMenuApp::kActionQuit);

    app.SetDeferredAction(CZRKMenuApp::kActionContinue);
    scenes.briefingAnswer = 1;  // aborted: nothing launched
    app.OnIdle();
    // The briefing is still played once before the abort clears the action.
    EXPECT_EQ(scenes.briefings, std::vector<int>{1});
    EXPECT_EQ(app.DeferredAction(), CZRKMenuApp::kActionNone);
}

TEST(MenuFrame, CentredOnTheScreenAndNeverAboveOrLeftOfIt)
{
    struct Case {
        int w, h;
        PointI at;
    };
    // The points match centring a 640 by 480 frame and clamping at zero: 1024x768 gives
    // (1024-640)/2=192 and (768-480)/2=144, 1920x400 gives 640 across with its negative height
    // offset clamped to 0, and 641x481 halves its one spare pixel down to 0.
    const Case cases[] = {{1024, 768, {192, 144}}, {641, 481, {0, 0}}, {640, 480, {0, 0}},
                          {600, 400, {0, 0}},      {1920, 400, {640, 0}}, {0, 0, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(MainFramePosition(c.w, c.h), c.at);
    }
}

TEST(CampaignSettings, TheWordMirrorsTheBoxes)
{
    CCampaignSettingsDlg all;
    // Checking every listed box sets twelve bits, 0xFFF.
    for (const CampaignSettingsBox& b : kCampaignSettingsBoxes) all.OnBoxClicked(b.id, true);
    EXPECT_EQ(all.OptionWord(), 0xFFFu);

    CCampaignSettingsDlg dlg;
    dlg.OnBoxClicked(1114, true);
    // Unchecking clears the bit again, and an id missing from the box table changes nothing.
    dlg.OnBoxClicked(1114, false);
    EXPECT_EQ(dlg.OptionWord(), 0u);
    dlg.OnBoxClicked(999, true);
    EXPECT_EQ(dlg.OptionWord(), 0u);

    // Each box id sets exactly one bit, but the bits do not follow the order of the ids 1105 to
    // 1116.
    const std::pair<int, uint32_t> bits[] = {{1105, 0x002}, {1106, 0x001}, {1107, 0x100}, {1108, 0x080},
                                             {1109, 0x040}, {1110, 0x020}, {1111, 0x010}, {1112, 0x008},
                                             {1113, 0x004}, {1114, 0x400}, {1115, 0x200}, {1116, 0x800}};
    for (auto [id, bit] : bits) {
        SCOPED_TRACE(id);
        CCampaignSettingsDlg one;
        one.OnBoxClicked(id, true);
        EXPECT_EQ(one.OptionWord(), bit);
    }
}

}  // namespace
}  // namespace menutest
