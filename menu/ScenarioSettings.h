#pragma once
// The scenario settings card "シナリオ設定" (137) without its window: the
// painted 345 x 371 card of the scenario selected in its owner (the
// selection dialog) with the scenario's name, its date range, four battle
// options and a row per country; the click areas that change them (the
// name and turn count and each country's items through the small entry
// dialogs, the options by cycling), "初期値に戻す" and the layout cut to the
// countries there are. Every change goes straight into the owner's state
// block. In the owner's send-map form the card is read-only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "battle/dialogs/DialogCard.h"
#include "battle/engine/DialogView.h"
#include "foundation/GameRecords.h"
#include "menu/EntryDialogs.h"

namespace zrv {

class CScenarioSelectDlg;

// The date one turn later: two hours on, and past midnight hour 0 of the next
// day (with February's 29th in years divisible by 4).
uint32_t NextTurnDate(uint32_t date);
// The date of the last turn of a scenario of turns turns.
uint32_t ScenarioEndDate(uint32_t start, int turns);

// 0 when each side has a named country that takes part (controller other
// than 2), 6 when side 0 has none, 7 when side 1 has none.
int CheckScenarioSides(std::span<const COUNTRYSTRUCT, kCountryCount> countries);

// 1 + the index of the last country with a name, 0 when none has one.
int CountCountrySlots(std::span<const COUNTRYSTRUCT, kCountryCount> countries);

// The option cycles of the card: the battle-scene display 0 -> 1 -> 3 -> 0
// and the search level 0 -> 3 -> 1 -> 0 ("初級" -> "中級" -> "上級"); the
// value 2 of either stays.
constexpr int NextSceneDisplay(int v)
{
    return v == 0 ? 1 : v == 1 ? 3 : v == 3 ? 0 : v;
}
constexpr int NextSearchLevel(int v)
{
    return v == 0 ? 3 : v == 3 ? 1 : v == 1 ? 0 : v;
}

// How the card asks its two entry dialogs (kAnswerOk or kAnswerCancel).
class ScenarioEntryDialogs {
public:
    virtual ~ScenarioEntryDialogs() = default;
    virtual int ItemChange(CItemChangeDlg& /*dlg*/) { return 2; }
    virtual int TitleTurn(CTitleTurnDlg& /*dlg*/) { return 2; }
};

class CScenarioSettingsDlg {
public:
    static constexpr const char* kCaption = "シナリオ設定";
    static constexpr int kCardW = 345, kCardH = 371;
    static constexpr int kResetButton = 1064;
    static constexpr int kEffectChange = 4;
    // The header strip and the rows of the card.
    static constexpr platform::Rect kHeaderRect{16, 8, 16 + 311, 8 + 93};
    static platform::Rect RowRect(int row) { return {8, 118 + 27 * row, 8 + 324, 118 + 27 * row + 25}; }

    // view: the menu view's flags and sounds (may be null).
    CScenarioSettingsDlg(CScenarioSelectDlg& owner, ScenarioEntryDialogs& entries, DialogView* view);
    ~CScenarioSettingsDlg();

    bool ReadOnly() const;
    int RowCount() const { return m_nRows; }
    // The layout cut to the rows: the client height and the buttons' top.
    int Cut() const { return 27 * (8 - m_nRows); }
    int ClientHeight() const { return kCardH - Cut(); }
    int ButtonY() const { return 339 - Cut(); }
    // Whether row i is shown (its country is present).
    bool RowShown(int row) const;

    // The area under a client point (-1: none), among the first row count + 6.
    int AreaAt(int x, int y) const;
    // A click on the card; true when the card changed (it is then drawn
    // again with the change's sound).
    bool OnClick(int x, int y);
    // "初期値に戻す": the scenario read again with the defaults; true when
    // the card changed (drawn again without sound).
    bool OnReset();

    // The card picture in the owner's colours (null without colours).
    CDib* Card() const { return m_card ? m_card->Picture() : nullptr; }
    // Composes the card; with an effect other than 0 it is played.
    void DrawSheet(int effect);
    // The texts of the options as the card shows them (CP932).
    std::string SearchLevelText() const;
    std::string SceneDisplayText() const;

private:
    class CardView;
    GAMEDATASTRUCT& State();
    const GAMEDATASTRUCT& State() const;
    bool ClickTitle();
    bool ClickCountry(int country);

    CScenarioSelectDlg& m_owner;
    ScenarioEntryDialogs& m_entries;
    DialogView* m_pView;
    int m_nRows = 0;
    std::unique_ptr<CardView> m_cardView;
    std::unique_ptr<DialogCard> m_card;
    std::unique_ptr<CDib> m_background;
};

}  // namespace zrv
