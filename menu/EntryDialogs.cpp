/*
 * Holds the layouts and the OK-time checks of the menu's small entry dialogs, apart from any
 * window. Each Take() hands the typed texts, in exchange order, to Check, which runs them against
 * the dialog's rules and reports the first refusal. The texts are stored or parsed into the
 * members the opener reads back only when every field passes. CSessionTitleDlg's check box and
 * CSendPartnerDlg's list are answered by their own handlers instead.
 */
#include "menu/EntryDialogs.h"

#include <algorithm>

#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// Pairs texts[i] with rules[i]; whatever index FirstRefusedEntry answers becomes field, and it
// writes its message straight into the result, so Passed() holds only when that index is negative.
template <size_t N>
EntryRefusal Check(std::span<const EntryRule, N> rules, std::array<std::string, N> texts)
{
    EntryRefusal r;
    r.field = FirstRefusedEntry(rules, texts, &r.message);
    return r;
}

}  // namespace

// --- item change (pixels) ------------------------------------------------------------------------

const std::array<EntryControl, 12> CItemChangeDlg::kLayout{{
    {1076, "国名", 6, 8, 62, 14},
    {kName, "", 74, 6, 154, 18},
    {1077, "初期軍資金", 6, 36, 62, 14},
    {kFunds, "", 74, 34, 70, 18},
    {1078, "最大生産数", 6, 59, 62, 14},
    {kMaximum, "", 74, 57, 70, 18},
    {1079, "操作", 150, 28, 78, 71},
    {kUser, "USER", 161, 43, 60, 14},
    {kCpu, "CPU", 161, 61, 60, 14},
    {kNone, "NONE", 161, 79, 60, 14},
    {kEntryOk, "設定", 122, 105, 50, 22},
    {kEntryCancel, "中止", 178, 105, 50, 22},
}};

EntryRefusal CItemChangeDlg::Take(const std::string& funds, const std::string& name, const std::string& maximum,
                                  int controller)
{
    // The text order must match kRules: funds against 0..9999999, then the name against its text
    // rule, then the maximum against 1..64, so a refused field 1 means the name.
    EntryRefusal r = Check<3>(kRules, {funds, name, maximum});
    if (!r.Passed()) return r;
    // Parsing follows the check, so ParseEntryInteger sees only texts the integer rules let
    // through; the controller is stored as given, with no rule of its own.
    ParseEntryInteger(funds, m_nFund);
    m_strName = name;
    ParseEntryInteger(maximum, m_nUnitMax);
    m_nControl = controller;
    return r;
}

// --- title and turn (pixels) ---------------------------------------------------------------------

const std::array<EntryControl, 7> CTitleTurnDlg::kLayout{{
    {1067, "タイトル名", 6, 8, 62, 14},
    {kTitle, "", 74, 6, 200, 17},
    {1068, "規定ターン", 6, 30, 62, 14},
    {kTurns, "", 74, 28, 36, 17},
    {1069, "ターンで終了", 111, 30, 100, 14},
    {kEntryOk, "設定", 168, 49, 50, 22},
    {kEntryCancel, "中止", 224, 49, 50, 22},
}};

EntryRefusal CTitleTurnDlg::Take(const std::string& title, const std::string& turns)
{
    // Title first, then turns (1..9999); nothing is stored unless both pass, so a refused turn
    // count also leaves the old title in place.
    EntryRefusal r = Check<2>(kRules, {title, turns});
    if (!r.Passed()) return r;
    m_strTitle = title;
    ParseEntryInteger(turns, m_nTurns);
    return r;
}

// --- the templates in dialog units ---------------------------------------------------------------

const std::array<EntryControl, 3> CRenameDlg::kTemplate{{
    {kName, "", 4, 4, 126, 14},
    {kEntryOk, "決定", 75, 24, 26, 14},
    {kEntryCancel, "中止", 104, 24, 26, 14},
}};

EntryRefusal CRenameDlg::Take(const std::string& name)
{
    EntryRefusal r = Check<1>(kRules, {name});
    // A refused name leaves m_strName as it was.
    if (r.Passed()) m_strName = name;
    return r;
}

const std::array<EntryControl, 5> CSessionTitleDlg::kTemplate{{
    {kTitle, "", 4, 4, 179, 14},
    {kUsePassword, "パスワードを使用", 4, 30, 76, 10},
    {kPassword, "", 86, 27, 97, 14},
    {kEntryOk, "決定", 109, 46, 35, 14},
    {kEntryCancel, "中止", 148, 46, 35, 14},
}};

EntryRefusal CSessionTitleDlg::Take(const std::string& title, const std::string& password)
{
    // The password is checked whatever m_bUsePassword holds, so a password its rule refuses stops
    // the whole dialog even with the box unticked.
    EntryRefusal r = Check<2>(kRules, {title, password});
    if (!r.Passed()) return r;
    m_strTitle = title;
    m_strPassword = password;
    return r;
}

bool CSessionTitleDlg::OnUsePasswordClicked()
{
    // 0 becomes 1 and any other value becomes 0, so the answer is true only on a turn from off to
    // on.
    m_bUsePassword = m_bUsePassword != 0 ? 0 : 1;
    return m_bUsePassword == 1;
}

const std::array<EntryControl, 4> CJoinPasswordDlg::kTemplate{{
    {kNote, "ここへの参加はパスワードが必要です。\nパスワードを入力してください。", 4, 4, 157, 20},
    {kPassword, "", 16, 30, 132, 14},
    {kEntryOk, "送信", 81, 50, 38, 14},
    {kEntryCancel, "中止", 123, 50, 38, 14},
}};

EntryRefusal CJoinPasswordDlg::Take(const std::string& password)
{
    EntryRefusal r = Check<1>(kRules, {password});
    if (r.Passed()) m_strPassword = password;
    return r;
}

const std::array<EntryControl, 3> CSendPartnerDlg::kTemplate{{
    {kList, "", 4, 4, 132, 40},
    {kEntryOk, "決定", 74, 49, 28, 12},
    {kEntryCancel, "中止", 106, 49, 28, 12},
}};

void CSendPartnerDlg::OnOk(int row)
{
    // A row of -1, a row past the list or a row whose record pointer is null leaves m_dwPartner
    // unchanged; otherwise only the record's first word is copied.
    if (row < 0 || row >= static_cast<int>(m_partners.size())) return;
    const uint32_t* record = m_partners[static_cast<size_t>(row)].record;
    if (record != nullptr) m_dwPartner = *record;
}

const std::array<EntryControl, 3> CScenarioJumpDlg::kTemplate{{
    {-1, "飛び先指定", 4, 4, 41, 10},
    {kNumber, "", 72, 4, 40, 12},
    {kEntryOk, "OK", 33, 23, 50, 14},
}};

EntryRule CScenarioJumpDlg::Rule()
{
    // The upper bound is the smaller of 100 and the last scenario index: g_nMaxScnr of 40 gives
    // 0..39, and 150 gives 0..100.
    return IntegerEntry(0, std::min(100, Lib().g_nMaxScnr - 1));
}

EntryRefusal CScenarioJumpDlg::Take(const std::string& number)
{
    // Built on each call rather than held as a constant, because the bound follows the library's
    // scenario count.
    const std::array<EntryRule, 1> rules{Rule()};
    EntryRefusal r = Check<1>(rules, {number});
    if (r.Passed()) ParseEntryInteger(number, m_nScenario);
    return r;
}

const std::array<EntryControl, 5> CSpecialPermitDlg::kTemplate{{
    {-1, "失敗したらウイルス注入予定だったが、\n時間がないので保留。", 4, 4, 154, 18},
    {-1, "PASSWORD:", 4, 28, 35, 9},
    {kPassword, "", 47, 28, 111, 12},
    {kEntryOk, "どかんか！ボケ", 28, 45, 67, 14},
    {kEntryCancel, "お許しを...", 99, 45, 59, 14},
}};

EntryRefusal CSpecialPermitDlg::Take(const std::string& password)
{
    EntryRefusal r = Check<1>(kRules, {password});
    if (r.Passed()) m_strPassword = password;
    return r;
}

}  // namespace zrv
