#pragma once
// The menu program's commands as tables, one row per command id: when the
// command is enabled, when its item shows a mark, and what it does. The
// document and the view each keep one; the frame asks them by id.

#include <cstdint>
#include <span>
#include <type_traits>

#include "battle/engine/GameDoc.h"

namespace zrv {

// Owner is the object the update side sees (const when updating changes
// nothing); the action always gets it writable.
template <class Owner>
struct CommandRow {
    using Writable = std::remove_const_t<Owner>;
    int id;
    bool (*enabled)(Owner&, uint32_t arg);    // null: always enabled
    bool (*checked)(Owner&, uint32_t arg);    // null: never marked
    void (*action)(Writable&, uint32_t arg);  // null: does nothing
    uint32_t arg;                             // the bit or number the row is about
};

template <class Owner>
const CommandRow<Owner>* FindCommandRow(std::span<const CommandRow<Owner>> table, int id)
{
    for (const CommandRow<Owner>& row : table)
        if (row.id == id) return &row;
    return nullptr;
}

// The state of command id; false when the table does not have it.
template <class Owner>
bool QueryCommandRow(std::span<const CommandRow<Owner>> table, Owner& owner, int id, CommandState& state)
{
    const CommandRow<Owner>* row = FindCommandRow(table, id);
    if (row == nullptr) return false;
    state = {};
    state.enabled = row->enabled == nullptr || row->enabled(owner, row->arg);
    state.checked = row->checked != nullptr && row->checked(owner, row->arg);
    return true;
}

// Runs command id when it is enabled (a disabled one is taken and does
// nothing, as a greyed item would); false when the table does not have it.
template <class Owner>
bool RunCommandRow(std::span<const CommandRow<Owner>> table, std::remove_const_t<Owner>& owner, int id)
{
    const CommandRow<Owner>* row = FindCommandRow(table, id);
    if (row == nullptr) return false;
    if (row->enabled != nullptr && !row->enabled(owner, row->arg)) return true;
    if (row->action != nullptr) row->action(owner, row->arg);
    return true;
}

}  // namespace zrv
