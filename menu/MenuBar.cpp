/*
 * Builds the menu bar rows and the frame's two keys once, as function-local statics, and hands out
 * references to them.
 */
#include "menu/MenuBar.h"

#include "menu/MenuCommandIds.h"

namespace zrv::menu {

const std::vector<MenuSpec>& MenuBarTable()
{
    // An item with id 0 and empty text is a separator; the third field marks the check items, here
    // the view and settings toggles.
    static const std::vector<MenuSpec> table = {
        {"ﾌｧｲﾙ(&F)",
         {{kCmdResume, "ゲーム再開(&O)...\tCtrl+O", false},
          {kCmdNewCampaign, "新規キャンペーン", false},
          {0, "", false},
          {kCmdExit, "ゲーム終了(&X)", false}}},
        {"表(&L)", {{kCmdWeaponGuide, "兵器図鑑", false}}},
        {"表示(&V)",
         {{kCmdKeepWeaponRows, "性能表の武装欄をつめない", true},
          {kCmdBattleMaximised, "ゲーム画面を最大化で表示", true},
          {0, "", false},
          {kCmdNoMovie, "ムービーを表示しない", true}}},
        {"設定(&S)",
         {{kCmdDifficultyAllowed, "難易度調整許可", true},
          {0, "", false},
          {kCmdMenuSoundEffects, "効果音", true},
          {kCmdMenuMusic, "ＢＧＭ", true}}},
    };
    return table;
}

std::span<const MenuKey> MenuKeys()
{
    // Ctrl+O resumes a game, F1 asks for the help.
    static constexpr MenuKey keys[] = {{'O', 0, kCmdResume}, {0, 1, kCmdHelp}};
    return keys;
}

}  // namespace zrv::menu
