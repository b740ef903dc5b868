// The order dialogs' calls on the scripted service: with nothing queued each
// answers as its cancel does; a queued reply gives its result and its value,
// runs its effect first, and every run is recorded with what it was given.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/DialogService.h"

namespace {

using zrv::ScriptedDialogService;
using Kind = ScriptedDialogService::DialogKind;

// A reply without an effect, filled member by member.
ScriptedDialogService::Reply Answer(int result, uint32_t mask = 0, int value = 0)
{
    ScriptedDialogService::Reply r;
    r.result = result;
    r.mask = mask;
    r.value = value;
    return r;
}

// One order dialog call: name labels the trace, kind and cancel are what the scripted service must
// record and return when no reply is queued, and run makes the call on whichever service it is
// handed.
struct Call {
    const char* name;
    Kind kind;
    int cancel;
    // Takes the base DialogService, so the same call can run on the plain subclass and on the
    // scripted service alike.
    std::function<int(zrv::DialogService&)> run;
};

// Every call uses these units, so the recorded unit and other pointers can be compared against
// &g_a and &g_b.
zrv::UNITSTRUCT g_a{}, g_b{};
zrv::UNITSTRUCT* g_cargo[2] = {&g_a, &g_b};
// The candidate list passed to ImproveSheet, ending in -1.
const int g_candidates[] = {12, 13, -1};

std::vector<Call> Calls()
{
    // Captured by copy into mutable lambdas below: each lambda passes its own copy as the
    // out-parameter, so a write by one Call's run does not reach another Call.
    int out = 0;
    uint32_t mask = 0;
    return {
        {"attack", Kind::AttackDecision, zrv::kAnswerCancel,
         [mask](zrv::DialogService& s) mutable {
             return s.AttackDecisionDialog(g_a, g_b, zrv::kAttackOwn, mask);
         }},
        {"merge", Kind::Merge, zrv::kAnswerCancel, [](zrv::DialogService& s) { return s.MergeDialog(g_a, g_b); }},
        {"unload", Kind::Unload, zrv::kUnloadCancel,
         [](zrv::DialogService& s) { return s.UnloadDialog(g_a, g_cargo); }},
        {"launch", Kind::Launch, zrv::kLaunchCarrier,
         [](zrv::DialogService& s) { return s.LaunchDialog(g_a, g_cargo); }},
        {"march", Kind::March, zrv::kMarchClosed, [](zrv::DialogService& s) { return s.MarchDialog(g_a, true); }},
        {"route", Kind::RouteBuild, 0, [](zrv::DialogService& s) { return s.RouteBuildDialog(g_a, 300, 5, 1); }},
        {"durability", Kind::Durability, 0, [](zrv::DialogService& s) { return s.DurabilityDialog(g_a, 4); }},
        {"evolution", Kind::EvolutionTable, zrv::kAnswerCancel,
         [out](zrv::DialogService& s) mutable { return s.EvolutionTableDialog(3, &g_a, -1, true, out); }},
        {"arms", Kind::Arms, zrv::kAnswerCancel,
         [out](zrv::DialogService& s) mutable { return s.ArmsDialog(g_a, 500, out); }},
        {"improve", Kind::Improve, zrv::kAnswerCancel,
         [out](zrv::DialogService& s) mutable { return s.ImproveSheet(g_candidates, g_a, 2, out); }},
        {"force table", Kind::ForceTable, zrv::kAnswerCancel, [](zrv::DialogService& s) { return s.ForceTableDialog(); }},
        {"weapon table", Kind::WeaponTable, zrv::kAnswerCancel,
         [](zrv::DialogService& s) { return s.WeaponTableDialog(); }},
        {"bgm", Kind::BgmSettings, zrv::kAnswerCancel, [](zrv::DialogService& s) { return s.BgmSettingsDialog(); }},
    };
}

TEST(OrderDialogCalls, NobodyToAnswerMeansEachDialogsCancel)
{
    // Only MessageBox is overridden, so every order dialog call here runs DialogService's own
    // version, which the loop expects to give the cancel value.
    struct Plain : zrv::DialogService {
        int MessageBox(std::string_view, unsigned) override { return zrv::kAnswerOk; }
    } plain;
    ScriptedDialogService scripted;
    for (const Call& c : Calls()) {
        SCOPED_TRACE(c.name);
        // The same Call runs on both services, holding the base behaviour and the scripted one to
        // the same cancel value.
        EXPECT_EQ(c.run(plain), c.cancel);
        EXPECT_EQ(c.run(scripted), c.cancel);
        // Checked before back(), which would be undefined on an empty vector.
        ASSERT_FALSE(scripted.AskedDialogs().empty());
        EXPECT_EQ(scripted.AskedDialogs().back().kind, c.kind);
        // With nothing queued, the record keeps the cancel value as its result too.
        EXPECT_EQ(scripted.AskedDialogs().back().result, c.cancel);
    }
}

TEST(OrderDialogCalls, QueuedRepliesAnswerInOrderWithTheirValues)
{
    ScriptedDialogService s;
    int effects = 0;
    // Brace order is result, mask, value, effect; the effect bumps the counter, which is checked
    // right after the first call returns.
    s.QueueReply(Kind::AttackDecision, {zrv::kAnswerOk, 0x6u, 0, [&] { ++effects; }});
    // A cancel carrying mask 0xFF: the second call shows the mask is not written back on a cancel.
    s.QueueReply(Kind::AttackDecision, Answer(zrv::kAnswerCancel, 0xFFu));
    // Result 3 is neither OK nor cancel, and the call and its record both keep it unchanged.
    s.QueueReply(Kind::Unload, Answer(3));
    s.QueueReply(Kind::EvolutionTable, Answer(zrv::kAnswerOk, 0, 42));

    uint32_t mask = 0;
    EXPECT_EQ(s.AttackDecisionDialog(g_a, g_b, zrv::kAttackOwn | zrv::kAttackMovedFirst, mask), zrv::kAnswerOk);
    EXPECT_EQ(mask, 0x6u);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(s.AttackDecisionDialog(g_a, g_b, zrv::kAttackCounterFire, mask), zrv::kAnswerCancel);
    EXPECT_EQ(mask, 0x6u) << "a cancelled decision leaves the caller's mask alone";
    EXPECT_EQ(s.UnloadDialog(g_a, g_cargo), 3);
    int chosen = -1;
    // The first argument, 7, is what the record keeps as armsType; the queued value 42 lands in
    // chosen.
    EXPECT_EQ(s.EvolutionTableDialog(7, nullptr, 1, true, chosen), zrv::kAnswerOk);
    EXPECT_EQ(chosen, 42);

    const auto& asked = s.AskedDialogs();
    // One record per call, in call order, the cancelled decision included.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].unit, &g_a);
    EXPECT_EQ(asked[0].other, &g_b);
    EXPECT_EQ(asked[0].flags, zrv::kAttackOwn | zrv::kAttackMovedFirst);
    EXPECT_EQ(asked[1].flags, zrv::kAttackCounterFire);
    // The cargo span is recorded as a vector holding the same two pointers.
    EXPECT_EQ(asked[2].cargo, (std::vector<zrv::UNITSTRUCT*>{&g_a, &g_b}));
    EXPECT_EQ(asked[2].result, 3);
    EXPECT_EQ(asked[3].armsType, 7);
}

}  // namespace
