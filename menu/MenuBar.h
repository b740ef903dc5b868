#pragma once
// The menu program's menu bar as it stands once the items of removed
// functions are gone, and its two keys. Texts are CP932; the wx frame
// builds its menus and keys from these rows.

#include <span>
#include <vector>

namespace zrv::menu {

struct MenuItemSpec {
    int id;  // 0: separator
    const char* text;
    bool check;
};
struct MenuSpec {
    const char* title;
    std::vector<MenuItemSpec> items;
};
const std::vector<MenuSpec>& MenuBarTable();

// A key of the frame: Ctrl + letter, or the function key Fn when letter is 0.
struct MenuKey {
    char letter;
    int function;
    int id;
};
std::span<const MenuKey> MenuKeys();

}  // namespace zrv::menu
