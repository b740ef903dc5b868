#!/usr/bin/env bash
# Plants one forbidden include at a time in a scratch tree and expects the
# layer check to fail on each, and to pass on the clean tree. An include is
# forbidden by the file it reaches, so each way of spelling a path to a
# forbidden header that the compiler takes is planted too, and each way of
# hiding a directive from a reader that looks only at plain lines.
set -u
check=$1
. "$(dirname "$0")/../support/scratch_tree.sh"

tmp=$work/clean
mk battle/engine/Doc.cpp '#include <vector>'
mk battle/view/wx/Canvas.cpp '#include <wx/panel.h>'
mk menu/play/Player.cpp '#include <wx/timer.h>'
mk battle/main.cpp '#include "battle/PlayHooks.h"'
mk battle/play/PlayHooks.cpp '#include "battle/play/Script.h"'
mk battle/play/Script.cpp '#include "platform/wx/play/ScriptPlayer.h"'
mk platform/wx/play/KeyInput.cpp '#include "platform/wx/play/KeyInput.h"'
mk tests/play/InputMarkTest.cpp '#include "platform/wx/play/KeyInput.h"'
mk platform/wx/App.cpp '#include <wx/app.h>'
mk platform/audio/Mixer.cpp '#include <SDL2/SDL_mixer.h>'
mk platform/media/Decoder.cpp '#include <libavcodec/avcodec.h>'
# Nothing forbidden, only what looks like it: no directive inside a
# comment, a string or a raw string, and a header named like a player's
# that lies elsewhere.
mk battle/view/Notes.cpp $'/*\n#include "battle/play/Script.h"\n*/\nconst char* k = R"x(\n#include "../play/Script.h"\n)x";\nconst char* j = "#include <battle/play/Script.h>";\n#include "play/Script.h"'
mk battle/view/play/Script.h '// a folder of the view named play, no player'
tmp=$work/tree

reset_tree
if ! "$check" "$tmp" >/dev/null; then echo "clean tree was refused"; exit 1; fi

cases=(
  'battle/engine/Rules.cpp|#include <wx/string.h>'
  'battle/cpu/Plan.h|#  include "wx/window.h"'
  'foundation/Dib.cpp|#include <SDL2/SDL.h>'
  'platform/core/Text.cpp|#include <gtk/gtk.h>'
  'platform/gfx/Surface8.h|#include <wx/bitmap.h>'
  'battle/view/MapView.cpp|#include <wx/dc.h>'
  'battle/dialogs/AttackModel.h|#include <wx/dialog.h>'
  'menu/MenuDoc.cpp|#include <wx/frame.h>'
  'platform/wx/Canvas.cpp|#include <SDL2/SDL.h>'
  'battle/dialogs/wx/AttackDlg.cpp|#include "battle/view/ZRKGameView.h"'
  'platform/media/Player.cpp|#include <SDL.h>'
  'platform/media/Window.cpp|#include <wx/window.h>'
  'menu/TitleDlg.cpp|#include <libavformat/avformat.h>'
  'platform/wx/MovieWindow.cpp|#include "libswscale/swscale.h"'
  'platform/wx/MediaMovies.h|#include "foundation/Movie.h"'
  'platform/core/Paths.cpp|#include "battle/engine/GameDoc.h"'
  'platform/media/MoviePlayer.cpp|#include <menu/MenuDoc.h>'
  'platform/wx/play/ScriptPlayer.cpp|#include "battle/view/ZRKGameView.h"'
  'battle/view/wx/MainFrame.cpp|#include "battle/play/BattlePlayer.h"'
  'menu/wx/MenuFrame.cpp|#include "menu/play/MenuTestPlayer.h"'
  'battle/main.cpp|#include "battle/play/BattleScript.h"'
  'menu/main.cpp|#include "menu/play/MenuTestPlayer.h"'
  'platform/wx/FullRowListCtrl.h|#include "platform/wx/play/ScriptPlayer.h"'
  'battle/dialogs/wx/UnitListWindow.cpp|#include "platform/wx/play/KeyInput.h"'
  'menu/main.cpp|#include "platform/wx/play/ScriptPlayer.h"'
  'standins/zrvreal/main.cpp|#  include "platform/wx/play/WindowStacking.h"'
  # The same headers by other paths.
  'battle/view/wx/MainFrame.cpp|#include <battle/play/BattlePlayer.h>'
  'battle/view/MapView.cpp|#include "../play/BattlePlayer.h"'
  'battle/view/wx/MainFrame.cpp|#include "../../play/BattlePlayer.h"'
  'battle/main.cpp|#include "play/BattleScript.h"'
  'battle/main.cpp|#include "./battle/play/BattleScript.h"'
  'battle/main.cpp|#include "battle//play/BattleScript.h"'
  'battle/view/MapView.cpp|#include "battle/engine/../play/BattlePlayer.h"'
  'battle/view/MapView.cpp|#include <../@ROOTNAME@/battle/play/BattlePlayer.h>'
  'battle/view/MapView.cpp|#include "@ROOT@/battle/play/BattlePlayer.h"'
  'menu/MenuApp.cpp|#include "../platform/wx/play/ScriptPlayer.h"'
  'battle/dialogs/AttackModel.cpp|#include "../view/ZRKGameView.h"'
  'menu/MenuView.cpp|#include <battle/dialogs/../view/ZRKGameView.h>'
  'platform/wx/Canvas.cpp|#include <./SDL2/SDL.h>'
  'battle/engine/Rules.cpp|#include "/usr/include/wx-3.2/wx/string.h"'
  'menu/TitleDlg.cpp|#include <libavformat//avformat.h>'
  'platform/gfx/Surface8.cpp|#include "../../foundation/Picture.h"'
  # The same directive spelled otherwise.
  'battle/view/MapView.cpp|%:include "battle/play/BattlePlayer.h"'
  'battle/view/MapView.cpp|#import "battle/play/BattlePlayer.h"'
  'battle/view/MapView.cpp|#include_next <battle/play/BattlePlayer.h>'
  'battle/view/MapView.cpp|# /* a */ include /* b */ "battle/play/BattlePlayer.h" // c'
  $'battle/view/MapView.cpp|#include /*\n*/ "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|/* a comment\nthat ends here */ #include "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|#inc\\\nlude "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|#define PLAYER "../play/BattlePlayer.h"\n#include PLAYER'
  $'battle/view/Paths.h|#define PLAYER <battle/play/BattlePlayer.h>@@battle/view/MapView.cpp|#include "battle/view/Paths.h"\n#include PLAYER'
  # Directives after what a careless reader takes for the start of a
  # comment or a literal.
  $'battle/view/MapView.cpp|const char* g = "/*";\n#include "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|char q = \'"\';\n#include "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|int n = 1\'000\'000; char c = \'x\';\n#include "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|auto r = R"(*/ ")";\n#include "battle/play/BattlePlayer.h"'
  $'battle/view/MapView.cpp|auto r = FOOR"(";\n#include "battle/play/BattlePlayer.h"'
)
fail=0
for c in "${cases[@]}"; do
  reset_tree
  c=${c//@ROOTNAME@/${tmp##*/}}
  c=${c//@ROOT@/$tmp}
  plant "$c"
  if "$check" "$tmp" >/dev/null; then
    echo "not caught: $c"
    fail=1
  fi
done

# A link in the tree could lead anywhere.
reset_tree
ln -s ../play "$tmp/battle/view/player"
mk battle/view/MapView.cpp '#include "battle/view/player/BattlePlayer.h"'
if "$check" "$tmp" >/dev/null; then
  echo "not caught: an include through a link"
  fail=1
fi
exit $fail
