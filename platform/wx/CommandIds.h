#pragma once
// The game's command ids: its own commands 0x8000-0x8FFF and the standard
// ones (new, open, save, recent files, about, exit, the bars) 0xE000-0xEFFE.
// Those numbers stay the game's everywhere, in the engine, the view, the
// dialogs and the play scripts.
// The toolkit takes menu, tool and key ids only below 0x7FFF, so the frames
// hand it each command moved into a block of its own below that limit, and
// take the game's number back from every event the toolkit sends; nothing
// else sees the toolkit's numbers.

#include <wx/defs.h>

namespace platform {

// A block of command ids: count game ids from game lie at toolkit onwards.
struct CommandIdBlock {
    int game;
    int toolkit;
    int count;
};

// Clear of the ids our dialogs give their controls (below 0x2000) and of
// the toolkit's own stock ids (wxID_LOWEST .. wxID_HIGHEST); the last block
// stops one short of 0x7FFF, the first id the toolkit refuses.
inline constexpr CommandIdBlock kCommandIdBlocks[] = {
    {0x8000, 0x6000, 0x1000},
    {0xE000, 0x7000, 0x0FFF},
};

// Every toolkit id a command may have: the frames bind this range.
inline constexpr int kFirstToolkitCommandId = 0x6000;
inline constexpr int kLastToolkitCommandId = 0x7FFE;

// The toolkit's id of a game command; wxID_NONE when the id is no command
// (it then matches nothing the frames bind).
constexpr int ToolkitCommandId(int gameId)
{
    for (const CommandIdBlock& b : kCommandIdBlocks)
        if (gameId >= b.game && gameId < b.game + b.count) return gameId - b.game + b.toolkit;
    return wxID_NONE;
}

// The game's command of a toolkit id; 0 (no command) for an id outside the
// blocks, such as a control's.
constexpr int GameCommandId(int toolkitId)
{
    for (const CommandIdBlock& b : kCommandIdBlocks)
        if (toolkitId >= b.toolkit && toolkitId < b.toolkit + b.count) return toolkitId - b.toolkit + b.game;
    return 0;
}

}  // namespace platform
