#!/usr/bin/env bash
# Plants one fault at a time in a scratch tree and expects the name check to
# fail on each, naming the file planted first, and to pass on the clean tree.
# The clean tree holds what only looks like a fault: the same name in two
# functions, classes or scoped enums, two families' bits of one value in one
# word, a literal on a word with no names, and literals in comments and
# strings.
set -u
check=$1
. "$(dirname "$0")/../support/scratch_tree.sh"

tmp=$work/clean
mk foundation/Records.h '#pragma once
#include <cstdint>
namespace zrv {
struct UNIT {
    uint32_t dwFlag;
    uint32_t dwOrder;
    int nHex;
};
struct COUNTRY {
    uint32_t dwFlag;
};
struct DOC {
    uint32_t m_dwHexMark[4];
};
inline constexpr uint32_t kMarkSeen = 0x00000002u;
// Unit flag word (UNIT::dwFlag).
inline constexpr uint32_t kUnitInUse = 0x80000000u;
inline constexpr uint32_t kUnitCarried = 0x00800000u;
inline constexpr uint32_t kUnitMask = kUnitInUse | kUnitCarried;
// Country flag word (COUNTRY::dwFlag): the same field name, other bits.
inline constexpr uint32_t kCountryPresent = 0x80000000u;
enum Side : int { kSideWest, kSideEast };
enum class Answer : int { kYes, kNo };
struct Sizes {
    static constexpr int kRows = 4;
};
}  // namespace zrv'
mk battle/engine/Rules.cpp '#include "foundation/Records.h"
namespace zrv {
namespace {
constexpr int kLimit = 3;
}  // namespace
bool InUse(const UNIT& u) { return (u.dwFlag & kUnitInUse) != 0; }
bool Present(const COUNTRY& c) { return (c.dwFlag & kCountryPresent) != 0; }
void Carry(UNIT& u) { u.dwFlag |= kUnitCarried; }
void Mark(DOC& d, int h) { d.m_dwHexMark[h] |= kMarkSeen; }
int Low(const UNIT& u) { const int cost = u.nHex & 0xFFFF; return cost + kLimit; }
bool Odd(const UNIT& u) { return (u.dwFlag & 0x4u) != 0; }
// u.dwFlag & 0x80000000u is InUse above.
const char* kNote = "u.dwFlag & 0x80000000u";
}  // namespace zrv'
mk battle/view/View.h '#pragma once
#include <cstdint>
namespace zrv {
inline constexpr uint32_t kViewTick = 0x00000008u;
inline constexpr uint32_t kViewBusy = 0x00000010u;
enum class Mode : int { kYes, kNo };
class View {
public:
    static constexpr int kRows = 8;
    void Wait() { m_dwState |= kViewTick | kViewBusy; }
    uint32_t m_dwState = 0;
};
}  // namespace zrv'
mk battle/view/View.cpp '#include "battle/view/View.h"
#include "foundation/Records.h"
namespace zrv {
int Count(const UNIT& u) { const int cost = u.nHex + 1; return cost; }
void Done(View& v) { v.m_dwState &= ~kViewTick; }
}  // namespace zrv'
tmp=$work/tree

reset_tree
if ! out=$("$check" "$tmp"); then
  echo "clean tree was refused:"
  echo "$out"
  exit 1
fi

cases=(
  # a) one name in two files: a file's own constant, a header's constant, an
  # enumerator, in a list of declarators, braced.
  'battle/view/Copy.cpp|namespace zrv { namespace { constexpr int kLimit = 3; } }'
  'battle/view/Copy.cpp|namespace zrv { constexpr uint32_t kUnitCarried = 0x00800000u; }'
  'menu/Sides.h|namespace zrv { enum MenuSide : int { kSideWest = 0 }; }'
  'platform/core/Limits.h|namespace platform { inline constexpr int kOther = 1, kLimit = 4; }'
  'standins/zrvdata/Limit.cpp|constexpr int kLimit{5};'
  # a) one bit under two names of one word: one defined as the other, two of
  # one family, a file's own copy of a header's bit.
  $'foundation/More.h|#include "foundation/Records.h"\nnamespace zrv { inline constexpr uint32_t kUnitAboard = kUnitCarried; }@@battle/view/Use.cpp|#include "foundation/More.h"\nbool F(const zrv::UNIT& u) { return u.dwFlag & zrv::kUnitAboard; }'
  $'foundation/More.h|namespace zrv { inline constexpr uint32_t kUnitHeld = 0x00800000u; }@@battle/view/Use.cpp|bool F(const zrv::UNIT& u) { return u.dwFlag & zrv::kUnitHeld; }'
  $'battle/view/Use.cpp|constexpr uint32_t kAboard = 0x00800000u;\nbool F(const zrv::UNIT& u) { return (u.dwFlag & kAboard) != 0; }'
  # b) a literal where the word has a name for it.
  'battle/view/Use.cpp|bool F(const zrv::UNIT& u) { return (u.dwFlag & 0x80000000u) != 0; }'
  'battle/view/Use.cpp|void F(zrv::UNIT* u) { u->dwFlag &= ~0x00800000u; }'
  'battle/view/Use.cpp|void F(zrv::UNIT& u) { u.dwFlag |= (1u << 23); }'
  'battle/view/Use.cpp|void F(zrv::UNIT& u) { u.dwFlag |= 1u << 31; }'
  'battle/view/Use.cpp|bool F(const zrv::UNIT* p) { return p->dwFlag & (zrv::kUnitInUse | 0x00800000u); }'
  'battle/view/Use.cpp|void F(zrv::UNIT& u) { u.dwFlag |= zrv::kUnitInUse | 0x00800000u; }'
  'battle/view/Use.cpp|void F(zrv::UNIT& u) { u.dwFlag = (u.dwFlag & ~zrv::kUnitMask) | 0x00800000u; }'
  $'battle/view/Use.cpp|void F(zrv::UNIT* units, int i) {\n    uint32_t& w = units[i].dwFlag;\n    w |= 0x80000000u;\n}'
  $'battle/view/Use.cpp|void F(zrv::DOC& d) {\n    for (uint32_t& w : d.m_dwHexMark) w |= 0x2u;\n}'
  'battle/view/Use.cpp|bool F(const zrv::UNIT& u, int side) { return u.dwFlag & (0x00800000u << side); }'
  'battle/view/Use.cpp|void F(zrv::View& v) { v.m_dwState &= ~(zrv::kViewBusy | 0x8u); }'
  'battle/view/Use.cpp|void F(zrv::View& v) { v.m_dwState ^= 8; }'
)
fail=0
for c in "${cases[@]}"; do
  reset_tree
  first=${c%%|*}
  plant "$c"
  if out=$("$check" "$tmp"); then
    echo "not caught: $c"
    fail=1
  elif ! grep -q "^$first:" <<<"$out"; then
    echo "caught, but not in $first: $c"
    echo "$out"
    fail=1
  fi
done
exit $fail
