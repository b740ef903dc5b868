#pragma once
// The battle program's command ids, one name each, in the game's own
// numbering: its commands from 0x8000, the framework's standard ones from
// 0xE000 (platform/wx/CommandIds.h moves both below the toolkit's limit at
// the frames' binding; nothing else sees the toolkit's numbers). The menu
// tables, the toolbar, the command bars, the keys, the handlers of the
// document, the view and the frame all name them from here; it sits in the
// engine so that the document and the dialogs may include it too.
//
// The title and menu program numbers its commands on its own
// (menu/MenuCommandIds.h): the same number means another command there.

namespace zrv {

// clang-format off
enum BattleCommand : int {
    // ファイル
    kCmdNewScenario          = 57600,  // シナリオ選択...
    kCmdGameResume           = 57601,  // ゲーム再開: loads a saved game
    kCmdGameSave             = 57604,
    kCmdFirstRecentFile      = 57616,  // the recent files follow, newest first
    kCmdCampaignResume       = 32862,  // 再開: the next scenario of a campaign file

    // ゲーム
    kCmdEndPhase             = 32788,
    kCmdWeather              = 32789,
    kCmdDayNight             = 32922,
    kCmdSearchEasy           = 32843,  // 索敵: 初級 中級 上級
    kCmdSearchNormal         = 32844,
    kCmdSearchHard           = 32845,
    kCmdCountryControl       = 32892,
    kCmdSurrender            = 32895,
    kCmdBigVictoryTurns      = 32935,  // taken off unless the start asks to keep it
    kCmdWeatherForecast      = 32937,
    kCmdHistoryEvents        = 32938,
    kCmdChangePassword       = 32909,

    // 部隊: the unit orders, also on the toolbar and the command bars
    kCmdNextUnitKey          = 32795,  // 次部隊(&N): the menu's, the toolbar's and the key's
    kCmdNextUnit             = 32934,  // 次部隊: the main bar's
    kCmdCapital              = 32794,
    kCmdMove                 = 32802,
    kCmdMoveEnd              = 32833,
    kCmdAttack               = 32803,
    kCmdOccupy               = 32805,
    kCmdBomb                 = 32807,
    kCmdSupply               = 32810,
    kCmdArms                 = 32829,
    kCmdPerformance          = 32812,
    kCmdUnload               = 32808,
    kCmdLoad                 = 32818,
    kCmdMerge                = 32809,
    kCmdJettison             = 32804,
    kCmdMarch                = 32813,
    kCmdDive                 = 32928,
    kCmdSurface              = 32927,
    kCmdEvolve               = 32814,
    kCmdImprove              = 32815,
    kCmdDispose              = 32816,
    kCmdRecall               = 32933,
    kCmdEndAction            = 32819,
    // 工事 and the build bar
    kCmdBuild                = 32806,
    kCmdLayRoute             = 32836,
    kCmdRemoveRoute          = 32837,
    kCmdRepairTerrain        = 32838,
    kCmdRaiseDurability      = 32839,
    kCmdBuildFortress        = 32840,
    kCmdRemoveFortress       = 32841,
    kCmdBuildAirfield        = 32931,
    kCmdRemoveAirfield       = 32932,
    kCmdProduce              = 32825,
    kCmdDeploy               = 32826,
    kCmdFullAuto             = 32868,  // 全自動開始 and its four lists
    kCmdAutoMove             = 32866,
    kCmdAutoBuild            = 32851,
    kCmdAutoOccupy           = 32852,
    kCmdAutoSupply           = 32830,

    // The frame's command bars: the view opens, closes and catches them
    // through these; only the main bar's have menu items (CmdWnd1, CmdWnd2).
    kCmdViewCmdBarMain       = 32820,
    kCmdViewCmdBarDispose    = 32821,
    kCmdViewCmdBarMove       = 32822,
    kCmdViewCmdBarLoad       = 32835,
    kCmdViewCmdBarBuild      = 32842,
    kCmdCatchCmdBarMain      = 32823,
    kCmdCatchCmdBarDispose   = 32950,  // above every command of the menus
    // The bars' own window ids, in the framework's range of bars.
    kCtrlCmdBarMain          = 59394,
    kCtrlCmdBarMove          = 59395,
    kCtrlCmdBarDispose       = 59396,
    kCtrlCmdBarLoad          = 59397,
    kCtrlCmdBarBuild         = 59398,

    // 表示
    kCmdHexLines             = 32771,
    kCmdOwnerFlags           = 32772,  // 旧国旗表示: the toolbar's and the key's
    kCmdOldHqView            = 32775,  // 旧ＨＱ表示: the toolbar's and the key's
    kCmdShowUnits            = 32776,
    kCmdSmallMap             = 32777,  // 縮小マップ: the overview map window
    kCmdViewMap              = 32778,
    kCmdHqMap                = 32779,
    kCmdCpuHqMap             = 32915,  // ＣＰＵ手番: the map of the computer's turns
    kCmdCpuHqMapFast         = 32916,
    kCmdCpuViewMap           = 32917,
    kCmdFlagMarks            = 32780,  // 旗
    kCmdColourMarks          = 32781,  // 色
    kCmdRoadsAlways          = 32855,
    kCmdNoEntryMarks         = 32867,
    kCmdWindowColourYellow   = 32783,  // ウィンドウ色: 黄 青 灰 緑 赤, colours 0 to 4
    kCmdWindowColourBlue     = 32784,
    kCmdWindowColourGrey     = 32785,
    kCmdWindowColourGreen    = 32786,
    kCmdWindowColourRed      = 32787,
    kCmdUnitList             = 32800,
    kCmdDevelopmentTable     = 32864,
    kCmdTerrainTable         = 32885,
    kCmdSituationTable       = 32827,
    kCmdForceTable           = 32879,
    kCmdWeaponTable          = 32883,
    kCmdClickRestore         = 32880,

    // オプション
    kCmdConfirmWindow        = 32799,
    kCmdErrorMessages        = 32824,
    kCmdSpecArmsFull         = 32831,  // 性能表の武装欄をつめない
    kCmdEvolutionOwnUnits    = 32832,
    kCmdAaFireChoice         = 32834,
    kCmdNextUnitPointer      = 32856,
    kCmdShowReserveUnits     = 32878,  // 部隊表に未配置ユニット表示
    kCmdCounterAuto          = 32873,  // 反撃: the five counter-attack modes
    kCmdCounterStrength      = 32874,
    kCmdCounterPriority      = 32875,
    kCmdCounterManual        = 32876,
    kCmdCounterNone          = 32877,
    kCmdSoundEffects         = 32889,
    kCmdMusic                = 32890,
    kCmdMusicSettings        = 32891,
    kCmdSoundTest            = 32886,
    kCmdMovieStandard        = 32887,  // ムービー: 標準(320x240) and 拡大
    kCmdMovieLarge           = 32888,
    kCmdBattleSceneAlways    = 32898,  // 戦闘シーン: 常に表示 自国のみ 表示なし
    kCmdBattleSceneOwn       = 32899,
    kCmdBattleSceneNone      = 32900,

    // 終了
    kCmdGameExit             = 57665,
    kCmdReturnToTitle        = 32901,
    kCmdNoReturnToTitle      = 32908,

    // ヘルプ
    kCmdHelpFinder           = 32919,
    kCmdAppAbout             = 57664,

    // A debugging aid on a key of its own (Ctrl+E, setting "UnitDataEdit").
    kCmdUnitDataEdit         = 32990,
};
// clang-format on
static_assert(kCmdWindowColourRed == kCmdWindowColourYellow + 4);

}  // namespace zrv
