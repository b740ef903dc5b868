// The document's menu commands as a table: for each id, when it is enabled,
// when it shows a check mark, and what it does. The wx side binds the menus
// to it; tests run the ids directly.

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/BattleSounds.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/Weather.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/HandOver.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

// Passwords: 3 characters at least; the record holds 7 bytes and a zero.
constexpr int kPasswordMinChars = 3;
// Derived from the record's field, so the cut in AskPassword and the copy in RegisterPassword both
// stop one byte short and leave room for the closing zero.
constexpr size_t kPasswordMaxBytes = sizeof(COUNTRYSTRUCT::szPassword) - 1;

// Effect played when a country surrenders.

// Turn states from which the game may still go back to the title.
constexpr int kLastStateForTitle = 9;

// Forecast texts (the library's MsgWeatherNext).
constexpr int kForecastSame = 0;
// Each value indexes the library's MsgWeatherNext table, so their order must match that table's
// entries.
constexpr int kForecastHigher = 1;
constexpr int kForecastLower = 2;
// Chosen whenever the present weather is sandstorm, whatever the next weather is.
constexpr int kForecastSandstorm = 3;

}  // namespace

// One row of the command table. enabled and action are set in every row; checked may be null. arg
// is passed to both checked and action, so one lambda serves many rows.
struct CZRKGameDoc::CommandEntry {
    int id;
    bool (*enabled)(const CZRKGameDoc&);
    bool (*checked)(const CZRKGameDoc&, uint32_t arg);  // null: no check mark
    bool radio;
    void (*action)(CZRKGameDoc&, uint32_t arg);
    uint32_t arg;  // the bit, level or mode the row is about
};

// The lambdas capture nothing, so each converts to the plain function pointer a row holds. The
// array is built once, and its order is the order CommandIds reports.
std::span<const CZRKGameDoc::CommandEntry> CZRKGameDoc::CommandTable()
{
    using D = CZRKGameDoc;
    // When a command is enabled.
    static constexpr auto always = [](const D&) { return true; };
    static constexpr auto hasCur = [](const D& d) { return d.m_pCurCountry != nullptr; };
    static constexpr auto humanCur = [](const D& d) { return d.IsHumanCur(); };
    // Reads the view's state on every query, so the enabled flag follows the view's phase-command
    // switch and is not stored in the document.
    static constexpr auto phaseCommands = [](const D& d) { return d.m_pView->GetViewState().phaseCommands; };
    // Search levels need a human current country, a view that is neither busy nor without phase
    // commands, and no full-automatic run in progress.
    static constexpr auto searchEnabled = [](const D& d) {
        ViewState v = d.m_pView->GetViewState();
        return d.IsHumanCur() && !v.busy && !(d.m_dwGameOption & kOptFullAutoRunning) && v.phaseCommands;
    };
    static constexpr auto humanCampaign = [](const D& d) {
        return d.IsHumanCur() && (d.m_dwGameOption & kOptionCampaign) != 0;
    };
    static constexpr auto multiPlay = [](const D& d) { return (d.m_dwGameOption & kOptMultiPlay) != 0; };
    // Multi-play alone enables the no-return option; changing the password also needs a current
    // country.
    static constexpr auto multiPlayCur = [](const D& d) {
        return multiPlay(d) && d.m_pCurCountry != nullptr;
    };
    // Disabled while the view reports a child window open.
    static constexpr auto specArmsEnabled = [](const D& d) {
        return d.m_pCurCountry && !d.m_pView->GetViewState().childWindowOpen;
    };
    // Surrender is offered only during a human phase, so the computer phases can never reach
    // RunSurrender.
    static constexpr auto surrenderEnabled = [](const D& d) {
        return d.IsHumanCur() && d.m_GameData.nFlowState == PHASE_HUMAN;
    };
    // States up to kLastStateForTitle allow the return; a busy view blocks it in any state.
    static constexpr auto titleEnabled = [](const D& d) {
        return d.m_GameData.nFlowState <= kLastStateForTitle && !d.m_pView->GetViewState().busy;
    };

    // When it shows a mark.
    static constexpr auto stateBit = [](const D& d, uint32_t bit) {
        return (d.m_GameData.dwStateFlag & bit) != 0;
    };
    static constexpr auto optionBit = [](const D& d, uint32_t bit) { return (d.m_dwGameOption & bit) != 0; };
    static constexpr auto countryBit = [](const D& d, uint32_t bit) {
        return d.m_pCurCountry && (d.m_pCurCountry->dwFlag & bit) != 0;
    };
    // For the options whose mark shows the bit cleared.
    static constexpr auto countryBitClear = [](const D& d, uint32_t bit) {
        // Used where the menu names the opposite of the bit. For example, "show reserve units" is
        // checked while kCountryHideReserve is clear.
        return d.m_pCurCountry && (d.m_pCurCountry->dwFlag & bit) == 0;
    };
    static constexpr auto searchLevel = [](const D& d, uint32_t level) {
        // An exact compare of the masked option bits, so exactly one of the three search rows
        // shows its radio mark.
        return d.m_pCurCountry && (d.m_dwGameOption & kOptSearchLevelMask) == level;
    };
    static constexpr auto counterMode = [](const D& d, uint32_t mode) {
        // The low bits under kCountryCounterModeMask hold a mode from 0 to 4, matching the five
        // counter rows' args.
        return d.m_pCurCountry && (d.m_pCurCountry->dwFlag & kCountryCounterModeMask) == mode;
    };

    // What it does.
    static constexpr auto toggleWeather = [](D& d, uint32_t bit) { d.ToggleWeatherFlag(bit, true); };
    static constexpr auto toggleDayNight = [](D& d, uint32_t bit) { d.ToggleWeatherFlag(bit, false); };
    static constexpr auto setSearch = [](D& d, uint32_t level) { d.SetSearchLevel(level); };
    static constexpr auto toggleCountry = [](D& d, uint32_t bit) { d.ToggleCountryFlag(bit); };
    // Only the AA-fire choice is refused in multi-play; the other country toggles run there too.
    static constexpr auto toggleCountryUnlessMulti = [](D& d, uint32_t bit) {
        if (!d.RefuseInMultiPlay()) d.ToggleCountryFlag(bit);
    };
    static constexpr auto setCounter = [](D& d, uint32_t mode) { d.SetCounterMode(static_cast<int>(mode)); };
    // Flips the option bit alone. No redraw or recomputation follows, because these options only
    // steer later decisions.
    static constexpr auto toggleOption = [](D& d, uint32_t bit) { d.m_dwGameOption ^= bit; };
    static constexpr auto reserveUnits = [](D& d, uint32_t) { d.ToggleReserveUnits(); };
    static constexpr auto countryControl = [](D& d, uint32_t) { d.RunCountryControl(); };
    static constexpr auto surrender = [](D& d, uint32_t) { d.RunSurrender(); };
    static constexpr auto returnToTitle = [](D& d, uint32_t) { d.RunReturnToTitle(); };
    static constexpr auto changePassword = [](D& d, uint32_t) { d.RunChangePassword(); };
    static constexpr auto bigVictoryTurns = [](D& d, uint32_t) { d.ShowBigVictoryTurns(); };
    static constexpr auto weatherForecast = [](D& d, uint32_t) { d.ShowWeatherForecast(); };
    static constexpr auto saveGame = [](D& d, uint32_t) { d.RunSaveCommand(); };
    static constexpr auto newScenario = [](D& d, uint32_t) { d.RunNewScenarioCommand(); };
    static constexpr auto loadGame = [](D& d, uint32_t) { d.RunLoadCommand(); };
    static constexpr auto campaignResume = [](D& d, uint32_t) { d.RunCampaignResumeCommand(); };
    static constexpr auto loadEnabled = [](const D& d) { return !(d.m_dwGameOption & kOptFullAutoRunning); };
    // Saving: a current country outside multi-play, not while the computer
    // plays it unless the computer turn allows it (flag bit 11).
    static constexpr auto saveEnabled = [](const D& d) {
        // No current country, or multi-play, disables saving outright, whatever the computer flags
        // say.
        if (!d.m_pCurCountry || (d.m_dwGameOption & kOptMultiPlay)) return false;
        // A human country may always save. A computer-run one may save only while the computer
        // turn has set kCpuFlagSaveAllowed.
        return !IsCpuCountry(*d.m_pCurCountry) || (d.m_dwCpuFlags & kCpuFlagSaveAllowed) != 0;
    };

    // clang-format off
    static const CommandEntry kCommands[] = {
        // id                     enabled           checked          radio  action                    arg
        {kCmdWeather,             phaseCommands,    stateBit,        false, toggleWeather,            kStateWeather},
        {kCmdDayNight,            phaseCommands,    stateBit,        false, toggleDayNight,           kStateDayNight},
        {kCmdSearchEasy,          searchEnabled,    searchLevel,     true,  setSearch,                kSearchLevelEasy},
        {kCmdSearchNormal,        searchEnabled,    searchLevel,     true,  setSearch,                kSearchLevelNormal},
        {kCmdSearchHard,          searchEnabled,    searchLevel,     true,  setSearch,                kSearchLevelHard},
        {kCmdConfirmWindow,       hasCur,           countryBit,      false, toggleCountry,            kCountryConfirmWindow},
        {kCmdErrorMessages,       hasCur,           countryBit,      false, toggleCountry,            kCountryErrorMessages},
        {kCmdSpecArmsFull,        specArmsEnabled,  countryBit,      false, toggleCountry,            kCountrySpecArmsFull},
        {kCmdEvolutionOwnUnits,   hasCur,           countryBit,      false, toggleCountry,            kCountryEvolutionOwn},
        {kCmdAaFireChoice,        hasCur,           countryBit,      false, toggleCountryUnlessMulti, kCountryAAFireChoice},
        {kCmdNextUnitPointer,     hasCur,           countryBitClear, false, toggleCountry,            kCountryNoNextUnitPointer},
        {kCmdCounterAuto,         humanCur,         counterMode,     true,  setCounter,               0},
        {kCmdCounterStrength,     humanCur,         counterMode,     true,  setCounter,               1},
        {kCmdCounterPriority,     humanCur,         counterMode,     true,  setCounter,               2},
        {kCmdCounterManual,       humanCur,         counterMode,     true,  setCounter,               3},
        {kCmdCounterNone,         humanCur,         counterMode,     true,  setCounter,               4},
        {kCmdShowReserveUnits,    humanCampaign,    countryBitClear, false, reserveUnits,             kCountryHideReserve},
        {kCmdCountryControl,      hasCur,           nullptr,         false, countryControl,           0},
        {kCmdSurrender,           surrenderEnabled, nullptr,         false, surrender,                0},
        {kCmdReturnToTitle,       titleEnabled,     nullptr,         false, returnToTitle,            0},
        {kCmdNoReturnToTitle,     multiPlay,        optionBit,       false, toggleOption,             kOptNoReturnToTitle},
        {kCmdChangePassword,      multiPlayCur,     nullptr,         false, changePassword,           0},
        {kCmdHistoryEvents,       always,           optionBit,       false, toggleOption,             kOptHistoryEvents},
        {kCmdBigVictoryTurns,     humanCampaign,    nullptr,         false, bigVictoryTurns,          0},
        {kCmdWeatherForecast,     humanCur,         nullptr,         false, weatherForecast,          0},
        {kCmdGameSave,            saveEnabled,      nullptr,         false, saveGame,                 0},
        {kCmdNewScenario,         always,           nullptr,         false, newScenario,              0},
        {kCmdGameResume,          loadEnabled,      nullptr,         false, loadGame,                 0},
        {kCmdCampaignResume,      always,           nullptr,         false, campaignResume,           0},
    };
    // clang-format on
    return kCommands;
}

const CZRKGameDoc::CommandEntry* CZRKGameDoc::FindCommand(int id)
{
    // A linear search that returns the first row with the id; an unknown id gives null.
    for (const CommandEntry& e : CommandTable()) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

std::span<const int> CZRKGameDoc::CommandIds()
{
    // Filled on the first call and kept for the program's life; the table is static, so the list
    // never changes.
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const CommandEntry& e : CommandTable()) v.push_back(e.id);
        return v;
    }();
    return ids;
}

bool CZRKGameDoc::HasCommand(int id)
{
    return FindCommand(id) != nullptr;
}

CommandState CZRKGameDoc::GetCommandState(int id) const
{
    const CommandEntry* e = FindCommand(id);
    // An unknown id reports disabled and unchecked.
    if (!e) return {};
    // checked is called only when the row has one, so rows with a null pointer show no mark.
    return {e->enabled(*this), e->checked && e->checked(*this, e->arg), e->radio};
}

// Whether running the command counts as a change of the game. The file
// commands keep the flag themselves (a save or a load clears it, a start sets
// it); the two announcements and the hand-back to the menu change nothing.
static bool ChangesGameState(int id)
{
    switch (id) {
        case kCmdNewScenario:
        case kCmdGameResume:
        case kCmdGameSave:
        case kCmdCampaignResume:
        case kCmdBigVictoryTurns:
        case kCmdWeatherForecast:
        case kCmdReturnToTitle:
            return false;
        default:
            return true;
    }
}

bool CZRKGameDoc::RunCommand(int id)
{
    const CommandEntry* e = FindCommand(id);
    // The enabled test runs again here, so a menu drawn before the state changed cannot run a
    // command that is now disabled.
    if (!e || !e->enabled(*this)) return false;
    e->action(*this, e->arg);
    if (ChangesGameState(id)) SetModifiedFlag();
    return true;
}

// --- actions --------------------------------------------------------------------

void CZRKGameDoc::ToggleWeatherFlag(uint32_t bit, bool rebuildUnits)
{
    // Refused outright in multi-play. Otherwise the order matters: the bit flips first, so that
    // ApplyWeather and RefreshGameFlow see the new state before sight and the view are rebuilt
    // from it.
    if (RefuseInMultiPlay()) return;
    m_GameData.dwStateFlag ^= bit;
    ApplyWeather();
    RefreshGameFlow();
    // Sight needs a viewing side, so it is skipped without a current country. No hex centre and no
    // redraw are given, because the notices below redraw the map.
    if (m_pCurCountry) RecomputeSight(kNoHex, false);
    NotifyView(kNotifySituation);
    if (rebuildUnits) NotifyView(kNotifyUnitsChanged);
    NotifyView(kNotifyTerrainColours);
    RefreshStatusStrip();
}

void CZRKGameDoc::ToggleCountryFlag(uint32_t bit)
{
    // No multi-play check here; callers that need one, like toggleCountryUnlessMulti, test it
    // first.
    if (m_pCurCountry) m_pCurCountry->dwFlag ^= bit;
}

void CZRKGameDoc::SetCounterMode(int mode)
{
    if (!m_pCurCountry || RefuseInMultiPlay()) return;
    // Clears only the mode bits and keeps the other country flags. For example, mode 2 replaces
    // whatever mode was set and leaves the confirm and error-message bits as they were.
    m_pCurCountry->dwFlag = (m_pCurCountry->dwFlag & ~kCountryCounterModeMask) | static_cast<uint32_t>(mode);
}

void CZRKGameDoc::ToggleReserveUnits()
{
    if (!m_pCurCountry) return;
    // The bit is flipped before the test, so the branch acts on the new setting. When set, the
    // carry-over pool is added to the view's unit list; when clear, its entries there are updated.
    m_pCurCountry->dwFlag ^= kCountryHideReserve;
    std::span<UNITSTRUCT> pool(m_GameData.CarryUnit);
    if (m_pCurCountry->dwFlag & kCountryHideReserve) {
        m_pView->AddUnitsToUnitList(pool);
    } else {
        m_pView->UpdateUnitsInUnitList(pool);
    }
}

void CZRKGameDoc::RunCountryControl()
{
    if (!m_pCurCountry || RefuseInMultiPlay()) return;
    CountryControlRows rows;
    for (int i = 0; i < kCountryCount; ++i) {
        const COUNTRYSTRUCT& c = m_GameData.Country[i];
        if (!(c.dwFlag & kCountryPresent)) continue;
        // One row per present country, marked 1 when the computer runs it and 0 for a human.
        rows.rows[rows.nRows++] = {i, IsCpuCountry(c) ? 1 : 0};
    }
    // Anything but OK leaves every country's control unchanged.
    if (Dialogs().CountryControlDialog(rows) != kAnswerOk) return;

    // Taken before the rows are applied, so a switch of the current country from computer to human
    // can be told afterwards.
    bool curWasCpu = IsCpuCountry(*m_pCurCountry);
    // The rows come back from a dialog: only whole rows naming a country are
    // applied.
    int count = std::clamp(rows.nRows, 0, kCountryCount);
    for (int r = 0; r < count; ++r) {
        int index = rows.rows[r].nCountry;
        if (index < 0 || index >= kCountryCount) continue;
        COUNTRYSTRUCT& c = m_GameData.Country[index];
        c.nControl = rows.rows[r].nControl;
        // Any nonzero control means the computer plays the country; kCountryCpu is kept in step
        // with nControl.
        if (c.nControl != 0) {
            c.dwFlag |= kCountryCpu;
        } else {
            c.dwFlag &= ~kCountryCpu;
        }
    }
    // Closes the progress display the computer phase had open, since a human now plays the current
    // phase.
    if (curWasCpu && !IsCpuCountry(*m_pCurCountry)) NotifyView(kNotifyProgressClosed);
}

void CZRKGameDoc::RunSurrender()
{
    if (!m_pCurCountry) return;
    std::string text =
        platform::FormatText("「%s」は降伏します。\nよろしいですか？", {FieldText(m_pCurCountry->szName)});
    if (Dialogs().MessageBox(text, kBoxOkCancel | kBoxIconQuestion | kBoxDefButton2) != kAnswerOk) return;
    // The sound plays before SurrenderCountry, so it is heard even when the surrender ends the
    // game.
    NotifyView(kNotifySound, kSoundOwnSide);
    int ended = SurrenderCountry(m_GameData.nCurCountry);
    NotifyView(kNotifyUnitsChanged);
    // When the surrender ends the game, the flow goes to judgement; otherwise the country's phase
    // simply ends.
    SetFlowState(ended != 0 ? PHASE_JUDGE : PHASE_ENDPHASE);
}

void CZRKGameDoc::RunReturnToTitle()
{
    // The question is asked only when the country keeps the confirm-window option. With no current
    // country, the return happens without one.
    if (m_pCurCountry && (m_pCurCountry->dwFlag & kCountryConfirmWindow)) {
        if (Dialogs().MessageBox("本当にメニュー画面に戻りますか？", kBoxOkCancel | kBoxIconQuestion) !=
            kAnswerOk) {
            return;
        }
    }
    RunMenuProgram(GMC_RETURNTOTITLE, 0);
}

void CZRKGameDoc::RunChangePassword()
{
    if (!m_pCurCountry) return;
    // cancelEnds is true here, so Cancel keeps the old password; only a new entry of at least 3
    // characters is registered.
    if (auto text = AskPassword(FieldText(m_pCurCountry->szPassword), FieldText(m_pCurCountry->szName), true))
        RegisterPassword(*m_pCurCountry, *text);
}

std::optional<std::string> AskPassword(std::string_view preset, std::string_view countryName, bool cancelEnds,
                                       const std::function<bool()>& mayAsk)
{
    // The dialog opens with the preset, and each later round shows the last entry again.
    std::string text(preset);
    for (;;) {
        // Consulted before each dialog, so a caller can stop the loop between rounds.
        if (mayAsk && !mayAsk()) return std::nullopt;
        const int answer = Dialogs().PasswordDialog(text, countryName);
        if (answer == kAnswerNotAsked || (answer != kAnswerOk && cancelEnds)) return std::nullopt;
        // Cancel without cancelEnds counts as an empty entry, which fails the length test below.
        // The question then repeats, so only mayAsk or a service that cannot ask ends the loop.
        if (answer != kAnswerOk) text.clear();
        // The field holds 7 bytes of CP932: full-width text is cut to the
        // characters that fit whole, never to half a character.
        text = CutSjisText(text, kPasswordMaxBytes);
        // Counts characters, not bytes. Three full-width characters take 6 bytes and pass; a
        // 9-byte entry is first cut to 7 bytes and whole characters.
        if (CountSjisChars(text) >= kPasswordMinChars) return text;
        Dialogs().MessageBox("パスワードは最低３文字入力してください", kBoxOk | kBoxIconExclamation);
    }
}

void RegisterPassword(COUNTRYSTRUCT& country, std::string_view password)
{
    Dialogs().MessageBox(
        platform::FormatText(
            "パスワードは %s で登録されました。今後、ゲーム開始時にこのパスワードを入力してください。\n"
            "パスワードが一致しないとゲームができなくなるので忘れないようにしてください",
            {password}),
        kBoxOk | kBoxIconInformation);
    // The copy is capped again, and the field is zeroed first, so a shorter password leaves zeros
    // and no old bytes behind it.
    const std::string_view kept = password.substr(0, kPasswordMaxBytes);
    std::memset(country.szPassword, 0, sizeof country.szPassword);
    std::memcpy(country.szPassword, kept.data(), kept.size());
}

void CZRKGameDoc::ShowBigVictoryTurns()
{
    int deadline = GetBigVictoryDeadline(m_GameData);
    int turn = m_GameData.nTurn;
    // With a deadline of 20, turn 23 says 3 turns are past; turns up to 20 count down, with turn
    // 20 showing 0 turns left.
    std::string text = turn > deadline
                           ? platform::FormatText("大勝利はもう無理です (%dターン経過)", {turn - deadline})
                           : platform::FormatText("大勝利期限まであと %dターン", {deadline - turn});
    Dialogs().MessageBox(text, kBoxOk | kBoxIconInformation);
}

void CZRKGameDoc::ShowWeatherForecast()
{
    // The heavier forms fold first, so weather 4 compares as 2: a next weather of 2 reads as
    // unchanged, and 3 as higher.
    int now = FoldWeather(m_GameData.nWeather);
    int next = m_GameData.nWeatherNext;
    // Sandstorm is tested first and wins over any change. Otherwise the numeric compare of next
    // against now picks same, higher or lower.
    int message = now == kWeatherSandstorm ? kForecastSandstorm
                  : next == now            ? kForecastSame
                  : next > now             ? kForecastHigher
                                           : kForecastLower;
    // The chosen index picks its text from the library's forecast table.
    Dialogs().MessageBox(TableText(Lib().MsgWeatherNext, message), kBoxOk | kBoxIconInformation);
}

}  // namespace zrv
