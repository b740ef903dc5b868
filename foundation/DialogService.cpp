/*
 * Sends every dialog the programs ask for through one replaceable service. By default, message
 * boxes are printed to standard error and get their style's default answer. The scripted service
 * records each dialog it is asked and answers from queues that are filled beforehand. Dialogs()
 * reads the installed service atomically, and SetDialogs swaps it. Message boxes and file,
 * password and country dialogs pop their own queues. Order dialogs go through Take, which pops the
 * next reply for their kind, runs its effect and logs the request with the result it gave.
 */
#include "foundation/DialogService.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/core/Text.h"

namespace zrv {
namespace {

// The service in use when none is installed; it answers message boxes without waiting for anyone.
class StderrDialogService : public DialogService {
public:
    int MessageBox(std::string_view text, unsigned style) override
    {
        std::fprintf(stderr, "[%s] %s\n", kGameTitle, platform::SjisToUtf8(text).c_str());
        return DefaultAnswer(style);
    }
};

StderrDialogService g_stderrService;
std::atomic<DialogService*> g_service{&g_stderrService};

// A record of a dialog asked, every member but its kind as it starts.
ScriptedDialogService::Asked AskedOf(ScriptedDialogService::DialogKind kind)
{
    ScriptedDialogService::Asked a{};
    a.kind = kind;
    return a;
}

}  // namespace

// The low four bits of style pick the button set, and kBoxDefButton2 makes the second button the
// default. For example, kBoxYesNoCancel with kBoxDefButton2 gives kAnswerNo. Retry/Cancel always
// gives Cancel whichever button is default, and any unknown set gives Ok.
int DefaultAnswer(unsigned style)
{
    bool second = (style & kBoxDefButton2) != 0;
    switch (style & 0xF) {
    case kBoxOkCancel: return second ? kAnswerCancel : kAnswerOk;
    case kBoxYesNo: return second ? kAnswerNo : kAnswerYes;
    case kBoxYesNoCancel: return second ? kAnswerNo : kAnswerYes;
    case kBoxRetryCancel: return kAnswerCancel;
    default: return kAnswerOk;
    }
}

DialogService& Dialogs()
{
    return *g_service.load(std::memory_order_acquire);
}

void SetDialogs(DialogService* service)
{
    // A null service brings back the stderr one, so Dialogs() never dereferences null; the release
    // store pairs with the acquire load in Dialogs().
    g_service.store(service ? service : &g_stderrService, std::memory_order_release);
}

int ScriptedDialogService::MessageBox(std::string_view text, unsigned style)
{
    // Every message is recorded before it is answered, so the log holds all messages even once the
    // scripted answers run out; an empty queue falls back to the style's default answer.
    m_shown.push_back({std::string(text), style});
    if (m_answers.empty()) return DefaultAnswer(style);
    int a = m_answers.front();
    m_answers.pop_front();
    return a;
}

int ScriptedDialogService::CountryControlDialog(CountryControlRows& rows)
{
    // The rows are recorded as they were before the answer. They are only overwritten when the
    // scripted answer is Ok, and an empty queue means Cancel.
    Asked asked = AskedOf(DialogKind::CountryControl);
    asked.rows = rows;
    m_asked.push_back(std::move(asked));
    if (m_controls.empty()) return kAnswerCancel;
    CountryControlAnswer a = m_controls.front();
    m_controls.pop_front();
    if (a.answer == kAnswerOk) rows = a.rows;
    return a.answer;
}

int ScriptedDialogService::PasswordDialog(std::string& text, std::string_view countryName)
{
    Asked asked = AskedOf(DialogKind::Password);
    asked.text = text;
    asked.countryName = std::string(countryName);
    m_asked.push_back(std::move(asked));
    // With no scripted password the result is kAnswerNotAsked, not Cancel, and text is left as it
    // was.
    if (m_passwords.empty()) return kAnswerNotAsked;
    PasswordAnswer a = std::move(m_passwords.front());
    m_passwords.pop_front();
    if (a.answer == kAnswerOk) text = std::move(a.text);
    return a.answer;
}

int ScriptedDialogService::NewWeaponEntryDialog(const COUNTRYSTRUCT& country, int armsType, int mode)
{
    // The name ends at the first NUL, or at the end of the array when there is none, so the copy
    // never reads past szName.
    const size_t n = std::find(std::begin(country.szName), std::end(country.szName), '\0') - std::begin(country.szName);
    Asked asked = AskedOf(DialogKind::NewWeaponEntry);
    asked.countryName = std::string(country.szName, n);
    asked.armsType = armsType;
    asked.mode = mode;
    m_asked.push_back(std::move(asked));
    // An empty queue answers kNewWeaponDeliberate.
    if (m_newWeapon.empty()) return kNewWeaponDeliberate;
    int a = m_newWeapon.front();
    m_newWeapon.pop_front();
    return a;
}

// Nothing is queued for this dialog: it is only recorded, with the country's nIndex kept in mode,
// and always answers Ok.
int ScriptedDialogService::NewDeploymentDialog(const COUNTRYSTRUCT& country, const UNITSTRUCT& unit)
{
    Asked asked = AskedOf(DialogKind::NewDeployment);
    asked.armsType = unit.nArms;
    asked.mode = country.nIndex;
    m_asked.push_back(std::move(asked));
    return kAnswerOk;
}

int ScriptedDialogService::SaveFileDialog(std::string& path, std::string_view)
{
    Asked asked = AskedOf(DialogKind::SaveFile);
    asked.text = path;
    m_asked.push_back(std::move(asked));
    if (m_saveFiles.empty()) return kAnswerCancel;
    // Save and open replies reuse PasswordAnswer, whose text is the chosen path.
    PasswordAnswer a = std::move(m_saveFiles.front());
    m_saveFiles.pop_front();
    if (a.answer == kAnswerOk) path = std::move(a.text);
    return a.answer;
}

int ScriptedDialogService::OpenFileDialog(std::string& path, std::string_view extension)
{
    Asked asked = AskedOf(DialogKind::OpenFile);
    // Only the extension is recorded here; the incoming path is not.
    asked.text = std::string(extension);
    m_asked.push_back(std::move(asked));
    if (m_openFiles.empty()) return kAnswerCancel;
    PasswordAnswer a = std::move(m_openFiles.front());
    m_openFiles.pop_front();
    if (a.answer == kAnswerOk) path = std::move(a.text);
    return a.answer;
}

// The reply starts as cancelDefault with no mask or value, and it is used when no reply is queued
// for this kind. The effect runs before this request is logged, so any dialog that the effect
// itself asks is logged ahead of this one.
ScriptedDialogService::Reply ScriptedDialogService::Take(Asked asked, int cancelDefault)
{
    Reply reply;
    reply.result = cancelDefault;
    auto it = m_replies.find(asked.kind);
    if (it != m_replies.end() && !it->second.empty()) {
        reply = std::move(it->second.front());
        it->second.pop_front();
    }
    if (reply.effect) reply.effect();
    asked.result = reply.result;
    m_asked.push_back(std::move(asked));
    return reply;
}

namespace {

// The fields not given keep neutral values: no other unit, flags 0, value 0 and hex -1.
ScriptedDialogService::Asked OrderAsked(ScriptedDialogService::DialogKind kind, UNITSTRUCT* unit,
                                        UNITSTRUCT* other = nullptr, unsigned flags = 0, int value = 0,
                                        HEXINDEX hex = -1)
{
    ScriptedDialogService::Asked a = AskedOf(kind);
    a.unit = unit;
    a.other = other;
    a.flags = flags;
    a.value = value;
    a.hex = hex;
    return a;
}

}  // namespace

int ScriptedDialogService::AttackDecisionDialog(UNITSTRUCT& unit, UNITSTRUCT& target, unsigned flags,
                                                uint32_t& weaponMask)
{
    Reply r = Take(OrderAsked(DialogKind::AttackDecision, &unit, &target, flags), kAnswerCancel);
    // weaponMask is only written when the reply is Ok.
    if (r.result == kAnswerOk) weaponMask = r.mask;
    return r.result;
}

int ScriptedDialogService::MergeDialog(UNITSTRUCT& left, UNITSTRUCT& right)
{
    return Take(OrderAsked(DialogKind::Merge, &left, &right), kAnswerCancel).result;
}

int ScriptedDialogService::UnloadDialog(UNITSTRUCT& carrier, std::span<UNITSTRUCT* const> cargo)
{
    Asked a = OrderAsked(DialogKind::Unload, &carrier);
    a.cargo.assign(cargo.begin(), cargo.end());
    // An unscripted unload answers kUnloadCancel, and an unscripted launch answers kLaunchCarrier.
    return Take(std::move(a), kUnloadCancel).result;
}

int ScriptedDialogService::LaunchDialog(UNITSTRUCT& carrier, std::span<UNITSTRUCT* const> cargo)
{
    Asked a = OrderAsked(DialogKind::Launch, &carrier);
    a.cargo.assign(cargo.begin(), cargo.end());
    return Take(std::move(a), kLaunchCarrier).result;
}

int ScriptedDialogService::MarchDialog(UNITSTRUCT& unit, bool march)
{
    // The march flag is recorded in flags as 1 or 0; an unscripted reply is kMarchClosed.
    return Take(OrderAsked(DialogKind::March, &unit, nullptr, march ? 1u : 0u), kMarchClosed).result;
}

int ScriptedDialogService::RouteBuildDialog(UNITSTRUCT& unit, HEXINDEX hex, int choice, int mode)
{
    // mode is recorded in flags and choice in value; an unscripted reply is 0.
    return Take(OrderAsked(DialogKind::RouteBuild, &unit, nullptr, static_cast<unsigned>(mode), choice, hex), 0)
        .result;
}

int ScriptedDialogService::DurabilityDialog(UNITSTRUCT& unit, int maxSteps)
{
    return Take(OrderAsked(DialogKind::Durability, &unit, nullptr, 0, maxSteps), 0).result;
}

int ScriptedDialogService::EvolutionTableDialog(int armsType, UNITSTRUCT* unit, int country, bool choose,
                                                int& chosenType)
{
    // country is recorded in value and choose in flags; chosenType is only set on Ok.
    Asked a = OrderAsked(DialogKind::EvolutionTable, unit, nullptr, choose ? 1u : 0u, country);
    a.armsType = armsType;
    Reply r = Take(std::move(a), kAnswerCancel);
    if (r.result == kAnswerOk) chosenType = r.value;
    return r.result;
}

int ScriptedDialogService::ArmsDialog(UNITSTRUCT& unit, int funds, int& armsSet)
{
    Reply r = Take(OrderAsked(DialogKind::Arms, &unit, nullptr, 0, funds), kAnswerCancel);
    if (r.result == kAnswerOk) armsSet = r.value;
    return r.result;
}

int ScriptedDialogService::ImproveSheet(std::span<const int> candidates, UNITSTRUCT& unit, int display,
                                        int& chosenPage)
{
    Asked a = OrderAsked(DialogKind::Improve, &unit, nullptr, 0, display);
    // The candidate list is copied into the record, and chosenPage comes from the reply's value
    // only on Ok.
    a.list.assign(candidates.begin(), candidates.end());
    Reply r = Take(std::move(a), kAnswerCancel);
    if (r.result == kAnswerOk) chosenPage = r.value;
    return r.result;
}

int ScriptedDialogService::ForceTableDialog()
{
    return Take(OrderAsked(DialogKind::ForceTable, nullptr), kAnswerCancel).result;
}

int ScriptedDialogService::WeaponTableDialog()
{
    return Take(OrderAsked(DialogKind::WeaponTable, nullptr), kAnswerCancel).result;
}

int ScriptedDialogService::BgmSettingsDialog()
{
    return Take(OrderAsked(DialogKind::BgmSettings, nullptr), kAnswerCancel).result;
}

int ScriptedDialogService::UnitDataEditDialog(UNITSTRUCT& unit, COUNTRYSTRUCT& country, const COUNTRYSTRUCT* current)
{
    Asked asked = OrderAsked(DialogKind::UnitDataEdit, &unit);
    asked.value = country.nIndex;
    // flags is 1 only when current is the same object as country, since they are compared by
    // address.
    asked.flags = current == &country ? 1u : 0u;
    return Take(std::move(asked), kAnswerCancel).result;
}

}  // namespace zrv
