/*
 * Describes the battle program's menu bar, its Ctrl accelerators, a debug key and the map's
 * context menu as flat constant arrays of rows. Nesting is carried only by order: each Popup row
 * opens a level that the next unmatched End row closes, so a reader of a table must walk it from
 * the start and keep a depth count. The accessors return spans over arrays with static storage,
 * which stay valid for the whole run. AcceleratorText and MenuCommandIds only scan these tables,
 * so adding a row or key is enough for both to see it.
 */
#include "battle/view/BattleMenu.h"

#include <vector>

#include "battle/engine/BattleCommandIds.h"

namespace zrv {
namespace {

// A Popup row carries id 0 and only its text. Every Popup needs a matching End() later in the same
// table, or the rows after it are read as belonging to it.
constexpr MenuLine Popup(const char* text)
{
    return {MenuRow::Popup, 0, text};
}
// Item and Check rows are built the same way; only the row kind differs, and that kind is what
// lets MenuCommandIds and the frame tell them apart.
constexpr MenuLine Item(int id, const char* text)
{
    return {MenuRow::Item, id, text};
}
constexpr MenuLine Check(int id, const char* text)
{
    return {MenuRow::Check, id, text};
}
// Separator and End rows carry id 0 and a null text, so code reading a table must check the row
// kind before using text.
constexpr MenuLine Bar()
{
    return {MenuRow::Separator, 0, nullptr};
}
constexpr MenuLine End()
{
    return {MenuRow::End, 0, nullptr};
}

// clang-format off
const MenuLine kMenuBar[] = {
    Popup("ファイル(&F)"),
        Item(kCmdNewScenario, "シナリオ選択..."),
        Item(kCmdGameResume, "ゲーム再開 (&O)..."),
        Item(kCmdGameSave, "ゲーム保存 (&S)..."),
        Bar(),
        Item(kCmdCampaignResume, "再開"),
    End(),
    Popup("ゲーム(&G)"),
        Item(kCmdEndPhase, "フェイズ終了"),
        Bar(),
        Check(kCmdWeather, "天候"),
        Check(kCmdDayNight, "昼夜"),
        Popup("索敵"),
            Check(kCmdSearchEasy, "初級"),
            Check(kCmdSearchNormal, "中級"),
            Check(kCmdSearchHard, "上級"),
        End(),
        Bar(),
        Item(kCmdCountryControl, "国操作..."),
        Item(kCmdSurrender, "降伏"),
        Bar(),
        Item(kCmdBigVictoryTurns, "大勝利残ターン表示"),
        Item(kCmdWeatherForecast, "次ターン天候予測"),
        Check(kCmdHistoryEvents, "史実の出来事表示"),
        Bar(),
        Item(kCmdChangePassword, "パスワード変更"),
    End(),
    Popup("部隊(&U)"),
        Item(kCmdNextUnitKey, "次部隊(&N)"),
        Item(kCmdNextUnit, "次部隊"),
        Item(kCmdCapital, "首都(&C)"),
        Bar(),
        Item(kCmdMove, "移動"),
        Item(kCmdMoveEnd, "移動終了"),
        Item(kCmdAttack, "攻撃"),
        Item(kCmdOccupy, "占領"),
        Item(kCmdBomb, "爆撃"),
        Item(kCmdSupply, "補給"),
        Item(kCmdArms, "武装"),
        Item(kCmdPerformance, "性能"),
        Item(kCmdUnload, "降車"),
        Item(kCmdLoad, "搭載"),
        Item(kCmdMerge, "合流"),
        Item(kCmdJettison, "投棄"),
        Item(kCmdMarch, "行軍"),
        Item(kCmdDive, "潜航"),
        Item(kCmdSurface, "浮上"),
        Item(kCmdEvolve, "進化"),
        Item(kCmdImprove, "改良"),
        Item(kCmdDispose, "処分"),
        Item(kCmdRecall, "召還"),
        Item(kCmdEndAction, "行動終了"),
        Popup("工事"),
            Item(kCmdBuild, "工事"),
            Bar(),
            Item(kCmdLayRoute, "路線設置"),
            Item(kCmdRemoveRoute, "路線撤去"),
            Item(kCmdRepairTerrain, "地形修復"),
            Item(kCmdRaiseDurability, "耐久増加"),
            Item(kCmdBuildFortress, "要塞設置"),
            Item(kCmdRemoveFortress, "要塞撤去"),
            Item(kCmdBuildAirfield, "空港設置"),
            Item(kCmdRemoveAirfield, "空港撤去"),
        End(),
        Bar(),
        Item(kCmdProduce, "生産(&P)..."),
        Item(kCmdDeploy, "配置(&A)..."),
        Bar(),
        Item(kCmdFullAuto, "全自動開始(&G)"),
        Check(kCmdAutoMove, "全移動"),
        Check(kCmdAutoBuild, "全工事"),
        Check(kCmdAutoOccupy, "全占領"),
        Check(kCmdAutoSupply, "全補給"),
        Bar(),
        Item(kCmdViewCmdBarMain, "CmdWnd1表示"),
        Item(kCmdViewCmdBarMove, "CmdWnd2表示"),
        Item(kCmdCatchCmdBarMain, "CmdWnd1受取"),
    End(),
    Popup("表示(&V)"),
        Check(kCmdHexLines, "ヘックスライン"),
        Check(kCmdShowUnits, "ユニット表示"),
        Check(kCmdSmallMap, "縮小マップ"),
        Bar(),
        Check(kCmdViewMap, "ビューマップ"),
        Check(kCmdHqMap, "ＨＱマップ"),
        Popup("ＣＰＵ手番"),
            Check(kCmdCpuHqMap, "ＨＱマップ (ＣＰＵ手番)"),
            Check(kCmdCpuHqMapFast, "ＨＱマップ(高速)"),
            Check(kCmdCpuViewMap, "ビューマップ (ＣＰＵ手番)"),
        End(),
        Bar(),
        Check(kCmdFlagMarks, "旗"),
        Check(kCmdColourMarks, "色"),
        Check(kCmdRoadsAlways, "道路を常に表示"),
        Check(kCmdNoEntryMarks, "進入不可表示"),
        Popup("ウィンドウ色"),
            Check(kCmdWindowColourYellow, "黄"),
            Check(kCmdWindowColourBlue, "青"),
            Check(kCmdWindowColourGrey, "灰"),
            Check(kCmdWindowColourGreen, "緑"),
            Check(kCmdWindowColourRed, "赤"),
        End(),
        Bar(),
        Check(kCmdUnitList, "部隊表"),
        Check(kCmdDevelopmentTable, "開発表"),
        Check(kCmdTerrainTable, "地形表..."),
        Check(kCmdSituationTable, "状況表"),
        Item(kCmdForceTable, "戦力表..."),
        Item(kCmdWeaponTable, "兵器表..."),
        Bar(),
        Item(kCmdClickRestore, "クリック復活"),
    End(),
    Popup("オプション(&O)"),
        Check(kCmdConfirmWindow, "確認ウィンドウ"),
        Check(kCmdErrorMessages, "エラーメッセージ"),
        Check(kCmdSpecArmsFull, "性能表の武装欄をつめない"),
        Check(kCmdEvolutionOwnUnits, "進化表に自ユニット表示"),
        Check(kCmdAaFireChoice, "対空防御射撃選択"),
        Check(kCmdNextUnitPointer, "次部隊時にポインタも移動"),
        Check(kCmdShowReserveUnits, "部隊表に未配置ユニット表示"),
        Popup("反撃"),
            Check(kCmdCounterAuto, "自動選択"),
            Check(kCmdCounterStrength, "攻撃力重視"),
            Check(kCmdCounterPriority, "優先順位重視"),
            Check(kCmdCounterManual, "手動"),
            Check(kCmdCounterNone, "反撃しない"),
        End(),
        Bar(),
        Check(kCmdSoundEffects, "効果音"),
        Check(kCmdMusic, "ＢＧＭ"),
        Item(kCmdMusicSettings, "ＢＧＭ設定..."),
        Item(kCmdSoundTest, "サウンドテスト"),
        Popup("ムービー"),
            Check(kCmdMovieStandard, "標準(320x240)"),
            Check(kCmdMovieLarge, "拡大"),
        End(),
        Popup("戦闘シーン"),
            Check(kCmdBattleSceneAlways, "常に表示"),
            Check(kCmdBattleSceneOwn, "自国のみ"),
            Check(kCmdBattleSceneNone, "表示なし"),
        End(),
    End(),
    Popup("終了(&E)"),
        Item(kCmdGameExit, "ゲーム終了(&X)"),
        Bar(),
        Item(kCmdReturnToTitle, "タイトル画面に戻る(&M)"),
        Check(kCmdNoReturnToTitle, "タイトル画面に戻らない"),
    End(),
    Popup("ヘルプ(&H)"),
        Item(kCmdHelpFinder, "トピックの検索(&H)"),
        Bar(),
        Item(kCmdAppAbout, "バージョン情報(&A)"),
    End(),
};

// The keys that AcceleratorText reports. A linear scan takes the first entry with a matching id,
// so giving one id two keys would show only the first key.
const MenuAccelerator kAccelerators[] = {
    {'O', kCmdGameResume}, {'S', kCmdGameSave}, {'H', kCmdHexLines}, {'F', kCmdOwnerFlags},
    {'V', kCmdOldHqView}, {'U', kCmdShowUnits}, {'M', kCmdSmallMap}, {'N', kCmdNextUnitKey},
    {'G', kCmdFullAuto}, {'C', kCmdCapital}, {'L', kCmdUnitList}, {'P', kCmdProduce}, {'A', kCmdDeploy},
};

// One popup whose text is empty; the popup row itself is the first row and its End the last, so
// the shown rows are the seven in between.
const MenuLine kContextMenu[] = {
    Popup(""),
        Item(kCmdNextUnitKey, "次部隊(&N)"),
        Item(kCmdCapital, "首都(&C)"),
        Bar(),
        Item(kCmdProduce, "生産(&D)..."),
        Item(kCmdDeploy, "配置(&P)..."),
        Bar(),
        Item(kCmdEndPhase, "フェイズ終了(&E)"),
    End(),
};
// clang-format on

}  // namespace

// The span refers to the file-scope array, so it outlives the call and needs no copy.
std::span<const MenuLine> BattleMenuBar()
{
    return kMenuBar;
}

std::span<const MenuAccelerator> BattleAccelerators()
{
    return kAccelerators;
}

// A function-local static array keeps the returned span valid after the call. This key is not in
// kAccelerators, so AcceleratorText(kCmdUnitDataEdit) returns an empty string.
std::span<const MenuAccelerator> BattleDebugKeys()
{
    static const MenuAccelerator keys[] = {{'E', kCmdUnitDataEdit}};
    return keys;
}

// Searches kAccelerators only and appends the key character. For example, kCmdGameSave matches
// {'S', ...} and yields "Ctrl+S", while an id with no entry yields "".
std::string AcceleratorText(int id)
{
    for (const MenuAccelerator& a : kAccelerators)
        if (a.id == id) return std::string("Ctrl+") + a.key;
    return {};
}

std::span<const MenuLine> MapContextMenu()
{
    return kContextMenu;
}

// Popup, Separator and End rows are skipped, and order and duplicates are kept. For
// MapContextMenu() this gives five ids: kCmdNextUnitKey, kCmdCapital, kCmdProduce, kCmdDeploy,
// kCmdEndPhase.
std::vector<int> MenuCommandIds(std::span<const MenuLine> table)
{
    std::vector<int> ids;
    for (const MenuLine& l : table)
        if (l.row == MenuRow::Item || l.row == MenuRow::Check) ids.push_back(l.id);
    return ids;
}

}  // namespace zrv
