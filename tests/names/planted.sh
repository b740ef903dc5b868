#!/usr/bin/env bash
# Plants one fault at a time in a scratch tree and expects the name check to
# fail on each, naming the file planted first, and to pass on the clean tree.
# The clean tree holds what only looks like a fault: the same name in two
# functions, classes or scoped enums, two families' bits of one value in one
# word, a literal on a word with no names, and literals in comments and
# strings; and for the rules' vocabularies, a word compared with its names,
# a test for a negative word, a bound by a named count, a number compared
# with or passed as a word of no vocabulary, and a function whose overloads
# disagree on what an argument is.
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
    int nSide;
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
enum Side : int { kSideWest, kSideEast, kSideNeutral };
inline constexpr int kOffMap = -1;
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
bool Placed(const UNIT& u) { return u.nHex != kOffMap; }
bool Neutral(const COUNTRY& c) { return c.nSide == kSideNeutral; }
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
mk foundation/Vocab.h '#pragma once
#include <cstdint>
namespace zrv {
inline constexpr int kClassCount = 63;
enum UnitClass : int { kClassMainTank = 2, kClassHeavyTank = 3, kClassCarrier = 58 };
enum UnitDomain : int { kDomainAir = 0, kDomainShip = 3, kDomainCount = 5 };
enum Weather : int { kWeatherFine = 0, kWeatherCloudy = 1 };
enum WeatherClassKind : int { kWeatherClassClear = 0, kWeatherClassStorm = 3 };
enum DayNight : int { kDay = 0, kNight = 2 };
enum WeaponType : int { kWeaponTypeTorpedo = 31, kWeaponTypeDepthCharge = 32 };
enum ArmSetKind : int { kSetKindNone = 0, kSetGroundAttack = 2 };
enum MoveType : int { kMoveTypeFirstWading = 13, kMoveTypeLastWading = 15 };
enum UnitListKind : int { kCandidateAll = 0, kActionActing = 9 };
enum ViewNotice : int { kNotifyRedraw = 0, kNotifyTurn = 15 };
struct ARMS {
    int nClass;
    int nDomain;
    int nMoveType;
    int nSetId;
};
struct WEAPON {
    uint8_t byType;
};
struct GAME {
    int nWeather;
    int nDayNight;
    int nLight;
    int nTurn;
};
int ClassOf(int type);
int GetUnitDomain(const ARMS& a);
int WeatherClass(int effect);
int WeatherLight(int effect);
int SetKindOf(const ARMS& a, int slot);
void NotifyView(ViewNotice notice, int hex = -1);
int BuildCandidateList(int* out, UnitListKind kind);
bool IsTankClass(int cls);
bool IsNavalDomain(int domain);
void SetWeather(Weather weather);
int StormDepth(WeatherClassKind kind);
bool Dark(int light);
bool Underwater(WeaponType type);
int Rounds(const ARMS& a, int setKind);
bool Wades(MoveType type);
bool Hostile(int ownSide, int otherSide);
int Weight(int cls);
int Weight(long n);
}  // namespace zrv'
mk battle/engine/Vocab.cpp '#include "foundation/Vocab.h"
namespace zrv {
bool Heavy(const ARMS& a) { return a.nClass == kClassHeavyTank; }
bool Known(const ARMS& a) { const int cls = a.nClass; return cls >= 0 && cls < kClassCount; }
bool Listed(int cls) { return cls < 0 ? false : IsTankClass(kClassMainTank); }
bool Naval(const ARMS& a) { return GetUnitDomain(a) >= kDomainShip && a.nDomain < kDomainCount; }
int Late(const GAME& g) { return g.nTurn == 3 ? 1 : 0; }
int Stormy(int effect)
{
    switch (WeatherClass(effect)) {
        case kWeatherClassStorm: return 1;
        default: return 0;
    }
}
int Rows(int phase)
{
    switch (phase) {
        case 3: return 1;
        default: return 0;
    }
}
void Paint() { NotifyView(kNotifyRedraw, 5); }
int Pick(int* out) { return BuildCandidateList(out, kCandidateAll); }
int Heaviest() { return Weight(5); }
// a.nClass == 3 in a comment, and in a string:
const char* kClassNote = "a.nClass == 3";
}  // namespace zrv'
tmp=$work/tree

reset_tree
if ! out=$("$check" "$tmp"); then
  echo "clean tree was refused:"
  echo "$out"
  exit 1
fi

use='battle/view/Use.cpp|#include "foundation/Vocab.h"
#include "foundation/Records.h"
'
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
  # c) a bare number for a value a vocabulary names: compared with a word
  # that holds one, as a case label of a switch on one, passed where a
  # function takes one; a field compared with a number a name has elsewhere.
  "${use}bool F(const zrv::ARMS& a) { return a.nClass == 58; }"
  "${use}int F(int type) { switch (zrv::ClassOf(type)) { case 3: return 1; default: return 0; } }"
  "${use}bool F() { return zrv::IsTankClass(2); }"
  "${use}bool F(const zrv::ARMS& a) { const int domain = zrv::GetUnitDomain(a); return domain >= 3; }"
  "${use}int F(const zrv::ARMS& a) { switch (a.nDomain) { case 0: return 1; default: return 0; } }"
  "${use}bool F() { return zrv::IsNavalDomain(3); }"
  "${use}bool F(const zrv::GAME& g) { return g.nWeather != 1; }"
  "${use}int F(const zrv::GAME& g) { switch (g.nWeather) { case 1: return 2; default: return 0; } }"
  "${use}void F() { zrv::SetWeather(1); }"
  "${use}bool F(int effect) { return zrv::WeatherClass(effect) > 2; }"
  "${use}int F(int effect) { const int k = zrv::WeatherClass(effect); switch (k) { case 3: return 1; default: return 0; } }"
  "${use}int F() { return zrv::StormDepth(3); }"
  "${use}bool F(const zrv::GAME& g) { return 1 >= g.nLight; }"
  "${use}int F(int effect) { const int light = zrv::WeatherLight(effect); switch (light) { case 2: return 1; default: return 0; } }"
  "${use}bool F() { return zrv::Dark(2); }"
  "${use}bool F(const zrv::WEAPON& w) { return w.byType == 31; }"
  "${use}int F(const zrv::WEAPON* w) { switch (w->byType) { case 32: return 1; default: return 0; } }"
  "${use}bool F() { return zrv::Underwater(32); }"
  "${use}bool F(const zrv::ARMS& a) { return zrv::SetKindOf(a, 0) != 0; }"
  "${use}int F(const zrv::ARMS& a) { switch (a.nSetId) { case 2: return 1; default: return 0; } }"
  "${use}int F(const zrv::ARMS& a) { return zrv::Rounds(a, 2); }"
  "${use}bool F(const zrv::ARMS& a) { return a.nMoveType <= 15; }"
  "${use}int F(const zrv::ARMS& a) { switch (a.nMoveType) { case 13: return 1; default: return 0; } }"
  "${use}bool F() { return zrv::Wades(13); }"
  "${use}bool F(const zrv::COUNTRY* c) { return c->nSide < 2; }"
  "${use}int F(int ownSide) { switch (ownSide) { case 1: return 0; default: return 1; } }"
  "${use}bool F(int side) { return zrv::Hostile(side, 0); }"
  "${use}bool F(zrv::UnitListKind kind) { return kind == 9; }"
  "${use}int F(zrv::UnitListKind kind) { switch (kind) { case 0: return 1; default: return 0; } }"
  "${use}int F(int* out) { return zrv::BuildCandidateList(out, 0); }"
  "${use}bool F(zrv::ViewNotice notice) { return notice != 15; }"
  "${use}void F(zrv::ViewNotice notice) { switch (notice) { case 15: break; default: break; } }"
  "${use}void F() { zrv::NotifyView(15); }"
  "${use}bool F(const zrv::UNIT& u) { return u.nHex == -1; }"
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
