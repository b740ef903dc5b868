// The runs of the battle program under a virtual display choose every item
// of the menu bar, every toolbar button, every button of the five command
// bars and every accelerator with real events (tests/play/commands_*.play;
// each step fails there when its item is greyed). This keeps a command added
// to a table from going unplayed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "battle/engine/BattleCommandIds.h"
#include "battle/view/BattleMenu.h"
#include "battle/view/MainFrameLogic.h"

namespace viewtest {
namespace {

using namespace zrv;

struct Played {
    std::set<int> menu, tool, bar;
    std::set<char> keys;
};

Played ReadScripts()
{
    Played p;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORATH_PLAY_SCRIPTS_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("commands_", 0) != 0 || entry.path().extension() != ".play") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string op, arg;
            if (!(words >> op >> arg)) continue;
            if (op == "menu") p.menu.insert(std::stoi(arg));
            if (op == "tool") p.tool.insert(std::stoi(arg));
            if (op == "barbutton") p.bar.insert(std::stoi(arg));
            if (op == "ctrl" && arg.size() == 1) p.keys.insert(static_cast<char>(std::toupper(arg[0])));
        }
    }
    return p;
}

TEST(CommandScriptsTest, EveryMenuItemToolBarButtonAndKeyIsPlayed)
{
    const Played p = ReadScripts();
    // Items no state enables: ＢＧＭ and the battle-scene choices, and the
    // big-victory count the start takes off the menu.
    const std::set<int> neverEnabled = {kCmdMusic, kCmdBattleSceneAlways, kCmdBattleSceneOwn,
                                        kCmdBattleSceneNone, kCmdBigVictoryTurns};
    for (int id : MenuCommandIds(BattleMenuBar())) {
        if (neverEnabled.count(id) != 0) continue;
        EXPECT_EQ(p.menu.count(id), 1u) << "menu item " << id << " is never chosen";
    }
    for (const BarButton& b : ToolbarButtons()) {
        if (b.id != 0) {
            EXPECT_EQ(p.tool.count(b.id), 1u) << "tool " << b.id << " is never pressed";
        }
    }
    for (const MenuAccelerator& a : BattleAccelerators())
        EXPECT_EQ(p.keys.count(a.key), 1u) << "Ctrl+" << a.key << " is never pressed";
    for (const CommandBarSpec& bar : CommandBars())
        for (const BarButton& b : bar.buttons)
            EXPECT_EQ(p.bar.count(b.id), 1u) << "button " << b.id << " of bar " << bar.controlId << " is never pressed";
}

}  // namespace
}  // namespace viewtest
