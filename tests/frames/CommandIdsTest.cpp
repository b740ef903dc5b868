// Every command the frames of the two programs bind (menu items, keys, the
// toolbar, the command bars) reaches the toolkit with an id it takes, and
// comes back from the toolkit's events as the game's own id.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/engine/BattleCommandIds.h"
#include "battle/view/BattleMenu.h"
#include "battle/view/MainFrameLogic.h"
#include "foundation/RecentFiles.h"
#include "menu/MenuBar.h"
#include "platform/wx/CommandIds.h"

namespace {

using platform::GameCommandId;
using platform::ToolkitCommandId;

// The toolkit refuses menu ids from this one up.
constexpr int kToolkitLimit = 0x7FFF;

struct BoundIds {
    std::string frame;
    std::vector<int> ids;
};

void AddMenuRows(std::vector<int>& ids, std::span<const zrv::MenuLine> rows)
{
    for (const zrv::MenuLine& l : rows)
        if (l.row == zrv::MenuRow::Item || l.row == zrv::MenuRow::Check) ids.push_back(l.id);
}

std::vector<BoundIds> FrameIds()
{
    BoundIds menus{"battle menus", {}}, keys{"battle keys", {}}, bars{"battle bars", {}};
    AddMenuRows(menus.ids, zrv::BattleMenuBar());
    AddMenuRows(menus.ids, zrv::MapContextMenu());
    for (int i = 0; i < zrv::kRecentFileCount; ++i) menus.ids.push_back(zrv::kCmdFirstRecentFile + i);
    for (const zrv::MenuAccelerator& a : zrv::BattleAccelerators()) keys.ids.push_back(a.id);
    for (const zrv::MenuAccelerator& a : zrv::BattleDebugKeys()) keys.ids.push_back(a.id);
    for (const zrv::BarButton& b : zrv::ToolbarButtons())
        if (b.id != 0) bars.ids.push_back(b.id);
    for (const zrv::CommandBarSpec& bar : zrv::CommandBars()) {
        bars.ids.push_back(bar.controlId);
        for (const zrv::BarButton& b : bar.buttons) bars.ids.push_back(b.id);
    }
    BoundIds title{"menu program", {}};
    for (const zrv::menu::MenuSpec& spec : zrv::menu::MenuBarTable())
        for (const zrv::menu::MenuItemSpec& item : spec.items)
            if (item.id != 0) title.ids.push_back(item.id);
    for (const zrv::menu::MenuKey& k : zrv::menu::MenuKeys()) title.ids.push_back(k.id);
    return {menus, keys, bars, title};
}

TEST(FrameCommandIds, EveryBoundIdGoesToTheToolkitInItsRangeAndComesBack)
{
    for (const BoundIds& group : FrameIds()) {
        ASSERT_FALSE(group.ids.empty()) << group.frame;
        for (int id : group.ids) {
            SCOPED_TRACE(group.frame + ": command " + std::to_string(id));
            const int toolkit = ToolkitCommandId(id);
            EXPECT_GE(toolkit, 0);
            EXPECT_LT(toolkit, kToolkitLimit);
            // The toolkit's stock ids bring labels and pictures of their own.
            EXPECT_FALSE(toolkit >= wxID_LOWEST && toolkit <= wxID_HIGHEST);
            EXPECT_GE(toolkit, platform::kFirstToolkitCommandId);
            EXPECT_LE(toolkit, platform::kLastToolkitCommandId);
            EXPECT_EQ(GameCommandId(toolkit), id);
        }
    }
}

// Every id of the blocks, bound today or not, so a command added later
// needs no change here.
TEST(FrameCommandIds, TheBlocksAreOneToOneAndStayBelowTheLimit)
{
    std::vector<bool> taken(kToolkitLimit, false);
    for (const platform::CommandIdBlock& b : platform::kCommandIdBlocks) {
        for (int id = b.game; id < b.game + b.count; ++id) {
            const int toolkit = ToolkitCommandId(id);
            ASSERT_GE(toolkit, platform::kFirstToolkitCommandId) << id;
            ASSERT_LE(toolkit, platform::kLastToolkitCommandId) << id;
            ASSERT_LT(toolkit, kToolkitLimit) << id;
            ASSERT_FALSE(taken[static_cast<size_t>(toolkit)]) << id;
            taken[static_cast<size_t>(toolkit)] = true;
            ASSERT_EQ(GameCommandId(toolkit), id);
        }
    }
}

TEST(FrameCommandIds, IdsOutsideTheBlocksAreNoCommands)
{
    const struct {
        int game;
        int toolkit;
    } cases[] = {{0, 0}, {1001, 1001}, {0x7FFF, 0x5FFF}, {0x9000, 0x7FFF}, {0xF000, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(ToolkitCommandId(c.game), wxID_NONE);
        EXPECT_EQ(GameCommandId(c.toolkit), 0);
    }
}

}  // namespace
