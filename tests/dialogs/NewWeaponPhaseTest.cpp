// The phase steps of new and retired types with the new-weapon entry played
// by its own model: the buttons pressed, the stamp and the animation ticked to
// their end, and the step applying what the dialog answered to the country.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/ModelDialogService.h"
#include "engine/BattleFixture.h"

namespace zrv {
namespace {

using Act = ModelDialogService::Act;

// The dialog's sounds, in order.
struct SoundView : DialogView {
    // Each call is logged as text, so a test can compare the whole order at once.
    void PlayDialogSound(int effect) override { calls.push_back("sound " + std::to_string(effect)); }
    void FreeDialogSounds() override { calls.push_back("free"); }
    std::vector<std::string> calls;
};

class NewWeaponPhase : public BattleFixture {
protected:
    // The tank gets a price of 30 and a maximum strength of 10, so adopting it costs 300; this is
    // the difference between 1000 and 700 below.
    void SetUp() override
    {
        BattleFixture::SetUp();
        lib = zrvtest::FixtureLibrary();
        arms.assign(lib.ArmsData.begin(), lib.ArmsData.end());
        ARMSSTRUCT& tank = arms[zrvtest::kFixtureTank];
        tank.nEvolution = 2;
        tank.nStrengthMax = 10;
        tank.nPrice = 30;
        lib.ArmsData = arms;
        SetLib(&lib);
        model = std::make_unique<ModelDialogService>(*doc, &sounds);
        SetDialogs(model.get());
        doc->SetCurrentCountry(0);
        // Every tank-class entry is emptied, then steps 0 and 1 get the fixture infantry, so the
        // tank's offer falls at step 2.
        for (uint32_t& e : Country(0).dwClassList[kTankClass]) e = 0xFFFFFFFFu;
        Country(0).dwClassList[kTankClass][1] = static_cast<uint32_t>(zrvtest::kFixtureInfantry);
        Country(0).dwClassList[kTankClass][0] = static_cast<uint32_t>(zrvtest::kFixtureInfantry);
    }
    void TearDown() override
    {
        // Detaches the service from the document before the fixture tears the document down.
        SetDialogs(nullptr);
        BattleFixture::TearDown();
    }
    uint32_t Entry(int e) { return Country(0).dwClassList[kTankClass][e]; }

    static constexpr int kTankClass = 4;
    DataLibrary lib;
    std::vector<ARMSSTRUCT> arms;
    SoundView sounds;
    std::unique_ptr<ModelDialogService> model;
};

TEST_F(NewWeaponPhase, TheOfferAsThePlayerAnswersIt)
{
    const auto tank = static_cast<uint32_t>(zrvtest::kFixtureTank);
    constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        int mode;
        int funds;
        std::vector<ModelDialogService::Action> actions;
        int result, ticks;
        int fundsAfter;
        uint32_t step2;  // the class list's entry at the type's step afterwards
    };
    // An adoption takes 53 ticks and a stamp 15. Funds of 299 fall one short of the 300. In mode
    // 1, Esc is ignored and runs no timer (0 ticks), yet the type is adopted and paid.
    const Case cases[] = {
        {"制式化 adopts and pays the full unit", 0, 1000, {{Act::Adopt}}, 0, 53, 700, tank},
        {"制式化 with funds short leaves the type undeveloped", 0, 299, {{Act::Adopt}}, 0, 53, 299, kEmpty},
        {"棄　却 marks the type rejected", 0, 1000, {{Act::Reject}}, 2, 15, 1000, tank | 0x80000000u},
        {"審議中 leaves the offer", 0, 1000, {{Act::Deliberate}}, 1, 15, 1000, kEmpty},
        {"Enter leaves it at once", 0, 1000, {{Act::Enter}}, 1, 0, 1000, kEmpty},
        {"Enter during the stamp is ignored", 0, 1000, {{Act::Reject}, {Act::Enter}}, 2, 15, 1000, tank | 0x80000000u},
        {"Esc of a choice leaves it, through the stamp", 0, 1000, {{Act::Escape}}, 1, 15, 1000, kEmpty},
        // An announcement: Esc does nothing, 制式化 alone ends it; the type
        // is adopted whatever the answer.
        {"an announcement ignores Esc", 1, 1000, {{Act::Escape}, {Act::Adopt}}, 0, 53, 700, tank},
        {"an announcement adopts also when cut off", 1, 1000, {{Act::Escape}}, 1, 0, 700, tank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arms[zrvtest::kFixtureTank].nEntryMode = c.mode;
        Country(0).nFund = c.funds;
        Country(0).dwArmsAvail[zrvtest::kFixtureTank] = 0;
        // Resets step 2 and the country's offer state, so each case starts from the same country.
        Country(0).dwClassList[kTankClass][2] = kEmpty;
        Country(0).dwNewWeaponSet[0] = 0;
        model->Clear();
        // Scripts the tank as the next new weapon the phase step offers.
        seam.Script(DocSeam::NextNewWeapon, zrvtest::kFixtureTank);
        model->QueuePlay(ScriptedDialogService::DialogKind::NewWeaponEntry, c.actions);
        EXPECT_EQ(doc->StepNewWeapons(), PHASE_NEWWEAPON);
        ASSERT_EQ(model->AskedDialogs().size(), 1u);
        EXPECT_EQ(model->AskedDialogs()[0].mode, c.mode);
        EXPECT_EQ(model->AskedDialogs()[0].result, c.result);
        EXPECT_EQ(model->Ticks(), c.ticks);
        EXPECT_EQ(Country(0).nFund, c.fundsAfter);
        EXPECT_EQ(Entry(2), c.step2);
    }
}

TEST_F(NewWeaponPhase, TheStampAndTheAdoptionAreHeard)
{
    seam.Script(DocSeam::NextNewWeapon, zrvtest::kFixtureTank);
    model->QueuePlay(ScriptedDialogService::DialogKind::NewWeaponEntry, {{Act::Adopt}});
    EXPECT_EQ(doc->StepNewWeapons(), PHASE_NEWWEAPON);
    // The card-shown sound (25) plays, then the choice (26), then the adoption (27); the sounds
    // are freed last.
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"sound 25", "sound 26", "sound 27", "free"}));
}

TEST_F(NewWeaponPhase, ARetirementNoticeIsConfirmedAndTheTypeRetires)
{
    const auto tank = static_cast<uint32_t>(zrvtest::kFixtureTank);
    // Puts the tank at steps 2 and 0 before it retires.
    Country(0).dwClassList[kTankClass][2] = tank;
    Country(0).dwClassList[kTankClass][0] = tank;
    seam.Script(DocSeam::NextRetiredWeapon, zrvtest::kFixtureTank);
    // 制式化 is hidden in this mode and does nothing. Esc picks 2 and runs the stamp to the end, so
    // the model finishes and the Reject is never applied.
    model->QueuePlay(ScriptedDialogService::DialogKind::NewWeaponEntry, {{Act::Adopt}, {Act::Escape}, {Act::Reject}});
    EXPECT_EQ(doc->StepWeaponListUpdate(), PHASE_RETIREWEAPON);
    ASSERT_EQ(model->AskedDialogs().size(), 1u);
    EXPECT_EQ(model->AskedDialogs()[0].mode, kNewWeaponRetire);
    // 制式化 is hidden; Esc gives 2 through the stamp, and the notice ends.
    EXPECT_EQ(model->AskedDialogs()[0].result, 2);
    EXPECT_EQ(model->Ticks(), 15);
    // The retired type keeps its step-2 entry with the top bit set, and step 0 is emptied.
    EXPECT_EQ(Entry(2), tank | 0x80000000u);
    EXPECT_EQ(Entry(0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace zrv
