#pragma once
// The title and menu program's command ids, one name each, in the game's
// numbering (its own from 0x8000, the framework's standard ones from 0xE000;
// platform/wx/CommandIds.h moves them below the toolkit's limit at the
// frame's binding). The menu bar, its keys, the title screen's buttons and
// the command tables of the document and the view all name them from here.
//
// The battle program numbers its commands on its own
// (battle/engine/BattleCommandIds.h): the same number means another command
// there, so no file includes both.

namespace zrv {

enum MenuCommand : int {
    kCmdMenuNewScenario = 57600,
    kCmdResume = 57601,
    kCmdAbout = 57664,  // its item went with the Help popup; nothing reaches it
    kCmdExit = 57665,
    kCmdNewCampaign = 32774,
    kCmdDifficultyAllowed = 32801,
    kCmdWeaponGuide = 32802,
    kCmdKeepWeaponRows = 32803,
    kCmdHelp = 32804,
    kCmdBattleMaximised = 32805,
    kCmdMenuSoundEffects = 32788,
    kCmdMenuMusic = 32789,
    kCmdMenuMovieSmall = 32790,
    kCmdMenuMovieLarge = 32791,
    kCmdColorFirst = 32792,  // 32792..32796: window colours 0..4
    kCmdColorLast = 32796,
    kCmdReceive = 32798,
    kCmdSend = 32799,
    kCmdNetwork = 32800,
    kCmdNetworkAllowed = 32807,
    kCmdNoMovie = 32812,
    kCmdDataConvert = 32808,
    kCmdCampaignStartTest = 32813,  // the Test popup's "キャンペーン開始テスト"
};

}  // namespace zrv
