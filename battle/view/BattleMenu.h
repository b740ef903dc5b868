#pragma once
// The battle program's menus and keys as tables: the menu bar, its
// accelerators and the map's context menu. Texts are CP932; the wx frame
// builds its menus from these rows and routes every id through one router.

#include <span>
#include <string>
#include <vector>

namespace zrv {

// One row of a menu table. A popup row opens a popup that runs to its End
// row (popups may nest); a separator row draws a bar.
enum class MenuRow { Popup, Item, Check, Separator, End };

struct MenuLine {
    MenuRow row;
    int id;            // Item and Check rows
    const char* text;  // Popup, Item and Check rows
};

// The menu bar, popup by popup.
std::span<const MenuLine> BattleMenuBar();

// A key of the accelerator table: Ctrl + key.
struct MenuAccelerator {
    char key;  // 'A'..'Z'
    int id;
};
std::span<const MenuAccelerator> BattleAccelerators();
// Keys of debugging aids that no menu carries (Ctrl + key); each command
// does nothing unless its setting turns it on.
std::span<const MenuAccelerator> BattleDebugKeys();
// The key text shown beside a menu item ("Ctrl+O"), empty when it has none.
std::string AcceleratorText(int id);

// The map's context menu (menu 133): one popup.
std::span<const MenuLine> MapContextMenu();

// Every command id of a table's items, in order.
std::vector<int> MenuCommandIds(std::span<const MenuLine> table);

}  // namespace zrv
