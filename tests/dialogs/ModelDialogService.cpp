/*
 * Plays the order dialogs' models headlessly, driven by action lists queued per dialog kind. Each
 * override first takes the next queued list for its kind through TakePlay. With nothing queued, it
 * returns the scripted answer of ScriptedDialogService. Otherwise it builds the model on the given
 * units, applies the actions in order until one confirms or closes, and records an Asked entry
 * through Record. It then returns the same result, so a list must be queued before the dialog is
 * asked. The new-weapon entry also ticks its model's timer and counts the ticks in m_nTicks.
 */
#include "dialogs/ModelDialogService.h"

#include <algorithm>

#include "battle/dialogs/AttackDecisionModel.h"
#include "battle/dialogs/CargoModels.h"
#include "battle/dialogs/MergeModel.h"
#include "battle/dialogs/NewWeaponEntryModel.h"

namespace zrv {

// Lists of one kind are used first in, first out. A kind whose deque has been drained stays in the
// map with an empty deque, so it is treated like a kind never queued.
bool ModelDialogService::TakePlay(DialogKind kind, std::vector<Action>& actions)
{
    auto it = m_plays.find(kind);
    if (it == m_plays.end() || it->second.empty()) return false;
    actions = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

int ModelDialogService::AttackDecisionDialog(UNITSTRUCT& unit, UNITSTRUCT& target, unsigned flags,
                                             uint32_t& weaponMask)
{
    std::vector<Action> actions;
    if (!TakePlay(DialogKind::AttackDecision, actions))
        return ScriptedDialogService::AttackDecisionDialog(unit, target, flags, weaponMask);
    AttackDecisionModel model(m_doc, unit, target, flags);
    // The result starts as cancel, so a list that ends without an enabled Fire leaves the dialog
    // cancelled, as its close box would.
    int result = kAnswerCancel;
    for (const Action& a : actions) {
        if (a.act == Act::Row) {
            // The y coordinate lands one pixel below the top of the slot's row, e.g. slot 2 clicks
            // at kFirstRowY + 2 * kRowH + 1.
            model.ClickAt(AttackDecisionModel::kFirstRowY / 2,
                          AttackDecisionModel::kFirstRowY + AttackDecisionModel::kRowH * a.value + 1);
        } else if (a.act == Act::Jettison) {
            model.Jettison();
        } else if (a.act == Act::Fire && model.FireEnabled()) {
            result = kAnswerOk;
            break;
        } else if (a.act == Act::Close) {
            break;
        }
    }
    // Without Fire, the model's Cancel runs, so whatever the dialog restores on 中止 reaches the
    // records before the run is logged.
    if (result == kAnswerOk)
        weaponMask = model.Mask();
    else
        model.Cancel();
    Asked asked{};
    asked.kind = DialogKind::AttackDecision;
    asked.unit = &unit;
    asked.other = &target;
    asked.flags = flags;
    // The mask is logged only for an OK; a cancelled run logs 0.
    asked.value = static_cast<int>(result == kAnswerOk ? model.Mask() : 0);
    asked.result = result;
    Record(std::move(asked));
    return result;
}

int ModelDialogService::MergeDialog(UNITSTRUCT& left, UNITSTRUCT& right)
{
    std::vector<Action> actions;
    if (!TakePlay(DialogKind::Merge, actions)) return ScriptedDialogService::MergeDialog(left, right);
    MergeModel model(m_doc, left, right, m_pView);
    int result = kAnswerCancel;
    for (const Action& a : actions) {
        if (a.act == Act::Left) {
            model.MoveLeft();
        } else if (a.act == Act::Right) {
            model.MoveRight();
        } else if (a.act == Act::Execute && model.ExecuteEnabled()) {
            model.Execute();
            result = kAnswerOk;
            break;
        } else if (a.act == Act::Close) {
            break;
        }
    }
    Asked asked{};
    asked.kind = DialogKind::Merge;
    asked.unit = &left;
    asked.other = &right;
    // The amount is logged whether or not the merge was executed.
    asked.value = model.Amount();
    asked.result = result;
    Record(std::move(asked));
    return result;
}

int ModelDialogService::UnloadDialog(UNITSTRUCT& carrier, std::span<UNITSTRUCT* const> cargo)
{
    std::vector<Action> actions;
    if (!TakePlay(DialogKind::Unload, actions)) return ScriptedDialogService::UnloadDialog(carrier, cargo);
    UnloadModel model(m_doc, carrier, cargo, m_pView);
    int result = kUnloadCancel;
    for (const Action& a : actions) {
        if (a.act == Act::Select) {
            model.Select(a.value);
        } else if (a.act == Act::Unload && model.UnloadEnabled()) {
            // 0: the unit would leave no room (the message was shown); the
            // dialog stays open.
            if (const int r = model.Unload(); r > 0) {
                result = r;
                break;
            }
        } else if (a.act == Act::CoveringFire && model.CoveringFireEnabled()) {
            result = model.CoveringFire();
            break;
        } else if (a.act == Act::Close) {
            break;
        }
    }
    Asked asked{};
    asked.kind = DialogKind::Unload;
    asked.unit = &carrier;
    asked.cargo.assign(cargo.begin(), cargo.end());
    asked.list = model.LineCargo();
    asked.result = result;
    Record(std::move(asked));
    return result;
}

int ModelDialogService::LaunchDialog(UNITSTRUCT& carrier, std::span<UNITSTRUCT* const> cargo)
{
    std::vector<Action> actions;
    if (!TakePlay(DialogKind::Launch, actions)) return ScriptedDialogService::LaunchDialog(carrier, cargo);
    LaunchModel model(m_doc, carrier, cargo, m_pView);
    // A close or an exhausted list answers kLaunchCarrier rather than a cancel code.
    int result = kLaunchCarrier;
    for (const Action& a : actions) {
        if (a.act == Act::Select) {
            model.Select(a.value);
        } else if (a.act == Act::Launch && model.LaunchEnabled()) {
            result = model.Launch();
            break;
        } else if (a.act == Act::Close) {
            break;
        }
    }
    Asked asked{};
    asked.kind = DialogKind::Launch;
    asked.unit = &carrier;
    asked.cargo.assign(cargo.begin(), cargo.end());
    asked.list = model.LineCargo();
    asked.result = result;
    Record(std::move(asked));
    return result;
}

int ModelDialogService::NewWeaponEntryDialog(const COUNTRYSTRUCT& country, int armsType, int mode)
{
    std::vector<Action> actions;
    if (!TakePlay(DialogKind::NewWeaponEntry, actions))
        return ScriptedDialogService::NewWeaponEntryDialog(country, armsType, mode);
    NewWeaponEntryModel model(country, armsType, mode);
    // The tick count is reset for each played entry, so Ticks() reports only the last one.
    m_nTicks = 0;
    auto sound = [this](const NewWeaponEntryModel::Step& s) {
        for (int effect : s.sounds)
            if (m_pView != nullptr) m_pView->PlayDialogSound(effect);
    };
    // The card-shown sound plays before any action, even when the first action ends the dialog.
    if (m_pView != nullptr) m_pView->PlayDialogSound(kSoundCardShown);
    // The timer runs the stamp and the animation to their end; a run that
    // never finishes is cut off as the close box would.
    auto run = [&](const NewWeaponEntryModel::Step& s) {
        sound(s);
        if (!s.startTimer) return;
        // The guard caps a run at 1000 ticks; a model still unfinished then is ended by
        // TimerFailed after the loop.
        for (int guard = 0; guard < 1000 && !model.Finished(); ++guard) {
            ++m_nTicks;
            sound(model.Tick());
        }
    };
    for (const Action& a : actions) {
        // Once the model has finished, the remaining actions are ignored.
        if (model.Finished()) break;
        switch (a.act) {
            case Act::Adopt:
                run(model.Choose(0));
                break;
            case Act::Deliberate:
                run(model.Choose(1));
                break;
            case Act::Reject:
                run(model.Choose(2));
                break;
            case Act::Enter:
                (void)model.Enter();
                break;
            case Act::Escape:
            case Act::Close:
                run(model.Cancel());
                break;
            default:
                break;
        }
    }
    // Ends a dialog left open, e.g. an announcement whose Esc was ignored, so Result() is defined.
    if (!model.Finished()) model.TimerFailed();
    if (m_pView != nullptr) m_pView->FreeDialogSounds();
    // The name is cut at its first NUL, or at the array's end if it has none, so the copy never
    // reads past szName.
    const size_t n = std::find(std::begin(country.szName), std::end(country.szName), '\0') - std::begin(country.szName);
    Asked asked{};
    asked.kind = DialogKind::NewWeaponEntry;
    asked.countryName = std::string(country.szName, n);
    asked.armsType = armsType;
    asked.mode = mode;
    asked.result = model.Result();
    Record(std::move(asked));
    return model.Result();
}

}  // namespace zrv
