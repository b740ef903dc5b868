#pragma once
// The menu program's small entry dialogs without their windows: the item
// change (139) and title and turn (138) dialogs of the scenario settings
// card, the rename dialog (149), the three network dialogs (147, 148, 150),
// the scenario jump (153) and the special permission (152) dialogs. Each
// keeps the members its opener sets and reads, the rules its fields pass at
// OK, and its layout: in pixels where the dialog lays itself out, in dialog
// units where its template stands as it is. Take() checks the typed texts in
// the order the data exchange runs and fills the members only when all pass.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/EntryRules.h"

namespace zrv {

// A control of a dialog: id, label (CP932, may be empty), rectangle.
struct EntryControl {
    int id;
    const char* text;
    int x, y, w, h;
};

// What Take() answers: -1 when every field passed, else the position (in
// exchange order) of the first field refused, with its message.
struct EntryRefusal {
    int field = -1;
    std::string message;
    bool Passed() const { return field < 0; }
};

enum EntryButtons : int { kEntryOk = 1, kEntryCancel = 2 };

class CItemChangeDlg {
public:
    enum Control : int { kName = 1070, kFunds = 1071, kMaximum = 1072, kUser = 1073, kCpu = 1074, kNone = 1075 };
    static constexpr const char* kCaption = "項目変更";
    static constexpr int kClientW = 233, kClientH = 131;
    static const std::array<EntryControl, 12> kLayout;
    // In exchange order: funds, name, production maximum.
    static constexpr std::array<EntryRule, 3> kRules{IntegerEntry(0, 9999999), TextEntry(20), IntegerEntry(1, 64)};

    EntryRefusal Take(const std::string& funds, const std::string& name, const std::string& maximum, int controller);

    int m_nFund = 0;
    std::string m_strName;
    int m_nUnitMax = 0;
    int m_nControl = -1;  // 0 USER, 1 CPU, 2 NONE; -1 no button
    int m_bHumanAllowed = 0;
};

class CTitleTurnDlg {
public:
    enum Control : int { kTitle = 1065, kTurns = 1066 };
    static constexpr const char* kCaption = "タイトル名・ターン数変更";
    static constexpr int kClientW = 277, kClientH = 75;
    static const std::array<EntryControl, 7> kLayout;
    static constexpr std::array<EntryRule, 2> kRules{TextEntry(28), IntegerEntry(1, 9999)};

    EntryRefusal Take(const std::string& title, const std::string& turns);

    std::string m_strTitle;
    int m_nTurns = 0;
};

// The templates below are in dialog units of the gothic 9-point face.
class CRenameDlg {
public:
    enum Control : int { kName = 1149 };
    static constexpr const char* kCaption = "名前変更";
    static constexpr int kUnitsW = 134, kUnitsH = 42;
    static const std::array<EntryControl, 3> kTemplate;
    static constexpr std::array<EntryRule, 1> kRules{TextEntry(32)};

    EntryRefusal Take(const std::string& name);

    std::string m_strName;
};

class CSessionTitleDlg {
public:
    enum Control : int { kTitle = 1133, kUsePassword = 1135, kPassword = 1136 };
    static constexpr const char* kCaption = "タイトル設定";
    static constexpr int kUnitsW = 187, kUnitsH = 64;
    static const std::array<EntryControl, 5> kTemplate;
    static constexpr std::array<EntryRule, 2> kRules{TextEntry(64), TextEntry(32)};

    EntryRefusal Take(const std::string& title, const std::string& password);
    // The check box was clicked: the flag flips; true when the password field
    // is to be enabled.
    bool OnUsePasswordClicked();

    std::string m_strTitle;
    std::string m_strPassword;
    int m_bUsePassword = 0;
};

class CJoinPasswordDlg {
public:
    enum Control : int { kNote = 1138, kPassword = 1137 };
    static constexpr const char* kCaption = "パスワード入力";
    static constexpr int kUnitsW = 165, kUnitsH = 68;
    static const std::array<EntryControl, 4> kTemplate;
    static constexpr std::array<EntryRule, 1> kRules{TextEntry(32)};

    EntryRefusal Take(const std::string& password);

    std::string m_strPassword;
};

class CSendPartnerDlg {
public:
    enum Control : int { kList = 1150 };
    static constexpr const char* kCaption = "送信相手選択";
    static constexpr int kUnitsW = 140, kUnitsH = 65;
    static const std::array<EntryControl, 3> kTemplate;

    // A partner the opener lists: the text of its row and the record its
    // row's data points to (the first 32-bit word names the partner).
    struct Partner {
        std::string text;
        const uint32_t* record = nullptr;
    };
    std::vector<Partner> m_partners;

    // OK with row selected (-1: none): the partner becomes the chosen one;
    // without a selection it stays as it was.
    void OnOk(int row);

    uint32_t m_dwPartner = 0;
};

class CScenarioJumpDlg {
public:
    enum Control : int { kNumber = 1160 };
    static constexpr const char* kCaption = "シナリオ飛び先指定";
    static constexpr int kUnitsW = 116, kUnitsH = 41;
    static const std::array<EntryControl, 3> kTemplate;
    // 0 to 100, and never past the library's last scenario: a number that
    // names no scenario would later index the scenario table.
    static EntryRule Rule();

    EntryRefusal Take(const std::string& number);

    int m_nScenario = 0;
};

class CSpecialPermitDlg {
public:
    enum Control : int { kPassword = 1159 };
    static constexpr const char* kCaption = "特殊機能許可判定";
    static constexpr int kUnitsW = 162, kUnitsH = 63;
    static const std::array<EntryControl, 5> kTemplate;
    static constexpr std::array<EntryRule, 1> kRules{TextEntry(32)};

    EntryRefusal Take(const std::string& password);

    std::string m_strPassword;
};

}  // namespace zrv
