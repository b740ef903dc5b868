// The map shows orders happening: shots bursting on hexes, a hex flashing to
// draw the eye, units sliding along their route with their move sound, and a
// hex's durability counting down. Every animation runs inside its order,
// paced by the view's timed wait, and stops at once on a close request.
#include <algorithm>
#include <memory>
#include <vector>

#include "battle/engine/BattleSounds.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// Wait per explosion frame. The flash and move ticks below pace their steps in the same way.
constexpr unsigned kShotTickMs = 75;
constexpr unsigned kFlashTickMs = 50;
constexpr unsigned kMoveTickMs = 50;
constexpr int kExplosionSize = 48;
// Frame numbers follow the kind: kind k uses frames 10k..10k+9, one row of the explosion picture.
constexpr int kExplosionFrames = 10;
// Where in the hex's cell an explosion frame lies.
constexpr int kExplosionDx = 4;
constexpr int kExplosionDy = 0;

// Entry index of a library sound table, or -1 when the index lies outside it.
int TableSound(std::span<const int32_t> table, int index)
{
    // Out-of-range indexes give -1, and callers play nothing for a negative result, including a
    // negative entry in the table.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return -1;
    return table[static_cast<size_t>(index)];
}

}  // namespace

// --- the viewing side ----------------------------------------------------------------

namespace {

// Without a viewing country, the viewer has no fog and side 0.
struct Viewer {
    bool fog = false;
    int side = 0;
};

Viewer ViewerOf(const CZRKGameDoc* doc)
{
    Viewer v;
    const COUNTRYSTRUCT* c = doc != nullptr ? doc->m_pViewCountry : nullptr;
    if (c == nullptr) return v;
    v.fog = (c->dwFlag & kCountryFog) != 0;
    // Clamped to 0..2 so the per-side bit helpers always get a valid side.
    v.side = std::clamp(c->nSide, 0, 2);
    return v;
}

// The viewing side sees unit standing on hex (always without fog).
bool SeenAt(const CZRKGameDoc* doc, const UNITSTRUCT& unit, HEXINDEX hex)
{
    // Without fog everything counts as seen. Under fog a non-map hex is never seen.
    const Viewer v = ViewerOf(doc);
    if (!v.fog) return true;
    if (!IsMapHex(hex)) return false;
    return IsUnitPerceived(unit, doc->m_dwHexSearch[hex], v.side) != 0;
}

}  // namespace

// --- flash ------------------------------------------------------------------------------

int CZRKGameView::FlashHexMark(HEXINDEX hex, bool bSeenOnly, bool bMark4)
{
    // Returns 1 when the flash was cut short and 0 otherwise, including when nothing was shown.
    // Clearing the close request first means only a request made during the flash stops it.
    if (!IsHexOnViewMap(hex)) return 0;
    m_dwState &= ~kViewCloseRequested;
    bool hidden = false;
    const Viewer v = ViewerOf(m_pDoc);
    if (v.fog && m_pDoc != nullptr) {
        // The hex counts as hidden only when sight, radar and sonar all lack cover for the viewing
        // side. During the enemy's turn such a hex is not flashed at all.
        const uint32_t blind = CoverSightBit(v.side) | CoverRadarBit(v.side) | CoverSonarBit(v.side);
        hidden = (m_pDoc->m_dwHexSearch[hex] & blind) == blind;
    }
    if (m_bEnemyTurn && hidden) return 0;
    LogEffect("flash", hex, bMark4 ? 4 : 2);
    const size_t at = static_cast<size_t>(hex);
    m_dwState |= kViewBusy;
    StartWaitTimer(1, kFlashTickMs);
    if (WaitPump()) return 1;
    // Marks 2, 1, 2, 1 alternate at 50 ms each, or mark 4 held for all four steps with bMark4. The
    // wait runs only when a redraw happened. Every exit clears the hex's mark so it never stays
    // lit.
    static constexpr uint32_t kSteps[4] = {2, 1, 2, 1};
    for (uint32_t mark : kSteps) {
        m_dwHexMarkView[at] = bMark4 ? 4u : mark;
        if (RedrawHexIfVisible(hex, !(hidden && !bSeenOnly)) != 0) {
            StartWaitTimer(1, kFlashTickMs);
            if (WaitPump()) {
                m_dwHexMarkView[at] = 0;
                return 1;
            }
        }
        if (m_dwState & kViewCloseRequested) {
            KillViewTimers();
            m_dwState &= ~(kViewCloseRequested | kViewBusy);
            m_dwHexMarkView[at] = 0;
            return 1;
        }
    }
    m_dwHexMarkView[at] = 0;
    m_dwState &= ~kViewBusy;
    RedrawMap(false);
    return 0;
}

// False when the hex cannot be brought into view or the flash was interrupted.
bool CZRKGameView::ShowHexAndFlash(HEXINDEX hex)
{
    if (!EnsureHexVisible(hex)) return false;
    return FlashHexMark(hex, false, false) == 0;
}

// --- explosions ---------------------------------------------------------------------------

void CZRKGameView::DrawExplosionFrame(int frame, int x, int y, CDib* background, bool bUpdate)
{
    // Frame f lies at column f % 10 and row f / 10 of the picture, 48 pixels each.
    CDib* expl = m_pExplDib.get();
    if (expl == nullptr || frame < 0) return;
    const int sx = (frame % 10) * kExplosionSize, sy = (frame / 10) * kExplosionSize;
    // A kind beyond the picture draws nothing rather than whatever lies there.
    if (sx + kExplosionSize > expl->GetWidth() || sy + kExplosionSize > expl->GetHeight()) return;
    DrawOverlayAtCell(expl, x, y, kExplosionSize, kExplosionSize, sx, sy, background, bUpdate);
}

namespace {

// The 48 x 48 box of the current cell where explosions lie, copied out of
// the buffer into the top-left corner of into.
void SaveExplosionBackground(CDib& buffer, PointI cell, CDib& into)
{
    // Reads from m_ptCell, which HexToCell(hex, true) must have set for this hex just before.
    platform::Surface8 from = buffer.Surface();
    platform::Surface8 to = into.Surface();
    for (int y = 0; y < kExplosionSize; ++y)
        for (int x = 0; x < kExplosionSize; ++x)
            to.SetPixel(x, y, from.GetPixel(cell.x + kExplosionDx + x, cell.y - kExplosionDy + y));
}

}  // namespace

// Returns 1 when interrupted. The command mode is cleared for the animation and put back on every
// return path. If the timer cannot start, the map is redrawn and nothing animates.
int CZRKGameView::AnimateShot(HEXINDEX hex, int kind)
{
    if (!IsHexOnViewMap(hex)) return 0;
    m_dwState &= ~kViewCloseRequested;
    m_bShotShown = 1;
    const int savedMode = m_nCmdMode;
    m_nCmdMode = kModeNone;
    if (!StartWaitTimer(1, kShotTickMs)) {
        RedrawMap(false);
        m_nCmdMode = savedMode;
        return 0;
    }
    m_dwState |= kViewBusy;
    LogEffect("explosion", hex, kind);
    const int sound = TableSound(Lib().WaveShotedTable, kind);
    if (sound >= 0) StartEffect(sound, -1, 0);
    auto stopped = [&] {
        m_nCmdMode = savedMode;
        return 1;
    };
    if (WaitPump()) return stopped();
    // This order matters: the hex must be visible before HexToCell fills m_ptCell, which
    // SaveExplosionBackground then reads.
    EnsureHexVisible(hex);
    HexToCell(hex, true);
    if (m_pDib && m_pWorkDib && !ShowsNothing()) SaveExplosionBackground(*m_pDib, m_ptCell, *m_pWorkDib);
    for (int s = 0; s < kExplosionFrames; ++s) {
        DrawExplosionFrame(kind * 10 + s, kExplosionDx, kExplosionDy, nullptr, true);
        StartWaitTimer(1, kShotTickMs);
        if (WaitPump()) return stopped();
    }
    m_dwState &= ~kViewBusy;
    RedrawMap(false);
    m_nCmdMode = savedMode;
    return 0;
}

// The list ends at the first negative hex. The first pass finds whether any hex is on the view map
// and centres on the last one HexToCell cannot place without scrolling. All hexes then share each
// frame tick.
int CZRKGameView::AnimateImpacts(std::span<const Impact> impacts)
{
    bool any = false;
    HEXINDEX centre = -1;
    for (const Impact& i : impacts) {
        if (i.hex < 0) break;
        if (!IsHexOnViewMap(i.hex)) continue;
        any = true;
        m_bShotShown = 1;
        if (!HexToCell(i.hex, false)) centre = i.hex;
    }
    if (!any) return 0;
    m_dwState &= ~kViewCloseRequested;
    if (centre >= 0) CenterOnHex(centre);
    struct Shown {
        HEXINDEX hex;
        int kind;
        std::unique_ptr<CDib> background;
    };
    std::vector<Shown> shown;
    const RgbQuad* table = GetPalette() != nullptr ? GetPalette()->GetColorTable() : nullptr;
    for (const Impact& i : impacts) {
        if (i.hex < 0) break;
        if (!IsHexOnViewMap(i.hex) || !HexToCell(i.hex, true) || !m_pDib) continue;
        // Each impact keeps its own 48x48 background so every frame can redraw over it; an impact
        // whose picture cannot be made is left out.
        auto dib = std::make_unique<CDib>();
        if (!dib->Create(kExplosionSize, kExplosionSize, table)) continue;
        SaveExplosionBackground(*m_pDib, m_ptCell, *dib);
        shown.push_back({i.hex, i.kind, std::move(dib)});
    }
    const int savedMode = m_nCmdMode;
    m_nCmdMode = kModeNone;
    if (!StartWaitTimer(1, kShotTickMs)) {
        m_nCmdMode = savedMode;
        return 0;
    }
    m_dwState |= kViewBusy;
    for (const Shown& s : shown) LogEffect("explosion", s.hex, s.kind);
    for (const Shown& s : shown) {
        const int sound = TableSound(Lib().WaveShotedTable, s.kind);
        if (sound >= 0) StartEffect(sound, -1, 0);
    }
    // One update per frame for all hexes. No timer is started after the last frame, so ten frames
    // take ten waits, the first one started before the loop.
    for (int f = 0; f < kExplosionFrames; ++f) {
        for (const Shown& s : shown) {
            if (!HexToCell(s.hex, true)) continue;
            DrawExplosionFrame(s.kind * 10 + f, kExplosionDx, kExplosionDy, s.background.get(), false);
        }
        if (m_pWindow != nullptr) m_pWindow->UpdateNow();
        if (WaitPump()) {
            m_nCmdMode = savedMode;
            return 1;
        }
        if (f + 1 < kExplosionFrames) StartWaitTimer(1, kShotTickMs);
    }
    m_dwState &= ~kViewBusy;
    RedrawMap(false);
    m_nCmdMode = savedMode;
    return 0;
}

// cursor holds runs of hexes, each ended by a negative entry. One run is consumed, or two when
// order is 0. For {5,6,-1,9,-1}, order 0 bursts 5, 6 and 9 together and leaves the cursor after
// the second -1.
int CZRKGameView::AnimateShots(int order, std::span<const HEXINDEX>& cursor, const UNITSTRUCT& shooter,
                               const UNITSTRUCT& target, uint32_t shooterWeapons, uint32_t targetWeapons)
{
    m_bShotShown = 0;
    auto runLength = [](std::span<const HEXINDEX> c) {
        size_t n = 0;
        while (n < c.size() && c[n] >= 0) ++n;
        return n;
    };
    auto skipRun = [&](std::span<const HEXINDEX>& c) {
        const size_t n = runLength(c);
        c = c.subspan(std::min(c.size(), n + 1));
    };
    const size_t n = runLength(cursor);
    // An empty run still consumes its terminator so the next call starts at the next run.
    if (n == 0) {
        skipRun(cursor);
        return 0;
    }
    if (m_pDoc == nullptr) {
        skipRun(cursor);
        return 0;
    }
    const std::span<const MAPCELL, kHexCount> cells(m_pDoc->m_dwHexCell);
    const int shooterType = GetWeaponTypeOfMask(shooter, shooterWeapons);
    int result = 0;
    // A single hex from one side uses AnimateShot; several hexes, or simultaneous fire, go through
    // AnimateImpacts.
    if (order == 0 || n > 1) {
        std::vector<Impact> list;
        for (size_t i = 0; i < n; ++i)
            list.push_back({cursor[i], GetImpactEffectKind(target, shooterType, cursor[i], cells)});
        if (order == 0) {
            // Both sides fired at once: the answer bursts in the same display.
            std::span<const HEXINDEX> second = cursor.subspan(std::min(cursor.size(), n + 1));
            const int targetType = GetWeaponTypeOfMask(target, targetWeapons);
            for (size_t i = 0; i < second.size() && second[i] >= 0; ++i)
                list.push_back({second[i], GetImpactEffectKind(shooter, targetType, second[i], cells)});
            skipRun(cursor);
        }
        list.push_back({-1, 0});
        result = AnimateImpacts(list);
    } else {
        result = AnimateShot(cursor[0], GetImpactEffectKind(target, shooterType, cursor[0], cells));
    }
    skipRun(cursor);
    // Sound effects are released only after a completed animation.
    if (result == 0) ReleaseSoundEffects();
    return result;
}

// --- unit movement --------------------------------------------------------------------------

int CZRKGameView::AnimateUnitMove(UNITSTRUCT& unit, HEXINDEX hex)
{
    m_nCmdMode = kModeNone;
    if (m_pDoc == nullptr) return 0;
    m_dwState &= ~kViewCloseRequested;
    GAMEDATASTRUCT& game = m_pDoc->m_GameData;
    const HEXINDEX start = GetUnitMapHex(game, unit);
    const Viewer viewer = ViewerOf(m_pDoc);
    const bool carried = (unit.dwFlag & kUnitCarried) != 0;
    // The code the unit shows on hex: its cell field holds that hex's cell
    // for the drawing, and a mere contact shows its domain's picture.
    const ARMSSTRUCT* arms = UnitArms(unit);
    // The unit's cell field is briefly swapped for hex h's cell to build its display code there,
    // then restored. For a contact, a code showing the arms' own picture is replaced by the domain
    // picture 0..4.
    auto codeAt = [&](HEXINDEX h, bool contact) {
        const MAPCELL savedCell = unit.dwHexCell;
        SetUnitHexCell(unit, m_pDoc->m_dwHexCell[h]);
        uint32_t code = MakeUnitDisplayCode(unit);
        unit.dwHexCell = savedCell;
        if (contact && arms != nullptr &&
            CodePicture(code) == (arms->nPicture & static_cast<int>(kCodePictureMask)))
            code = (code & ~kCodePictureMask) | static_cast<uint32_t>(std::clamp(GetUnitDomain(unit), 0, 4));
        return code;
    };
    // On the player's own turn the route and the start hex are left marked 1. The strip then shows
    // the moved unit at the destination.
    auto finish = [&] {
        if (!m_bEnemyTurn) {
            for (int h : m_nRoute) {
                if (h < 0) break;
                if (IsMapHex(h)) m_dwHexMarkView[static_cast<size_t>(h)] = 1;
            }
            if (IsMapHex(start)) m_dwHexMarkView[static_cast<size_t>(start)] = 1;
        }
        RedrawMap(false);
        RefreshStatusStrip(hex, true, &unit, false);
    };
    // The slide is skipped on the HQ map, when neither end is on the view map, or when fog hides
    // the unit at both ends. The unit then jumps, and under enemy turn it appears at the
    // destination only if it is seen there.
    const bool skip = (m_dwDispOption & kDispHqMap) != 0 ||
                      (!IsHexOnViewMap(start) && !IsHexOnViewMap(hex)) ||
                      (viewer.fog && !SeenAt(m_pDoc, unit, start) && !SeenAt(m_pDoc, unit, hex));
    if (skip || !StartWaitTimer(1, kMoveTickMs)) {
        if (!carried) ClearHexUnitDisplay(start);
        LogEffect("jump", start, hex);
        if (IsMapHex(hex) && !(m_bEnemyTurn && !SeenAt(m_pDoc, unit, hex)))
            m_dwHexUnitCode[static_cast<size_t>(hex)] = codeAt(hex, false);
        KillViewTimers();
        m_dwState &= ~kViewTickPending;
        finish();
        return 0;
    }
    unit.dwSupplyFlag |= kSupplySeen;
    // A contact shows only its domain picture. Movers on the viewer's side are drawn on every hex
    // regardless of fog.
    const bool contact = (unit.dwFlag & SensedBySideBit(viewer.side)) != 0 || !SeenAt(m_pDoc, unit, start);
    const bool onViewerSide = m_pCurCountry != nullptr && m_pDoc->m_pViewCountry != nullptr &&
                              m_pCurCountry->nSide == m_pDoc->m_pViewCountry->nSide;
    m_dwState |= kViewBusy;
    LogEffect("slide", start, hex);
    if (WaitPump()) return 1;
    const int moveType = arms != nullptr ? arms->nMoveType : -1;
    const int moveSound =
        TableSound(m_pDoc->IsSnowSeason() ? Lib().WaveMoveTableSnow : Lib().WaveMoveTableNormal, moveType);
    int slot = moveSound >= 0 ? StartEffect(moveSound, -1, 1) : -1;
    int playing = moveSound;
    // The carried flag is lifted for the slide so the unit draws; stop() puts it back on every
    // exit.
    const uint32_t aboard = unit.dwFlag & kUnitCarried;
    unit.dwFlag &= ~kUnitCarried;
    auto stop = [&] {
        if (slot >= 0) StopEffect(slot);
        unit.dwFlag |= aboard;
    };
    HEXINDEX previous = start;
    bool first = true;
    for (int h : m_nRoute) {
        if (h < 0) break;
        if (m_dwState & kViewCloseRequested) {
            KillViewTimers();
            m_dwState &= ~(kViewCloseRequested | kViewBusy | kViewTickPending);
            stop();
            return 1;
        }
        if (!IsMapHex(h)) continue;
        // Deep water has a sound of its own while the unit wades through it.
        const int water = m_pDoc->GetWaterMoveSound(unit, previous, h);
        const int wanted = water > 0 ? water : moveSound;
        if (wanted != playing) {
            if (slot >= 0) StopEffect(slot);
            slot = wanted >= 0 ? StartEffect(wanted, -1, 1) : -1;
            playing = wanted;
        }
        // The first step clears the start hex unless the unit is carried. Later steps give the
        // previous hex back its own occupant's code, or 0 when the only occupant is the moving
        // unit.
        if (first) {
            if (!carried) ClearHexUnitDisplay(previous);
            first = false;
        } else if (IsMapHex(previous)) {
            const UNITSTRUCT* there = m_pDoc->GetUnit(m_pDoc->m_dwHexUnit[previous]);
            m_dwHexUnitCode[static_cast<size_t>(previous)] =
                there != nullptr && (there->dwFlag & kUnitInUse) && there != &unit
                    ? MakeUnitDisplayCode(*there)
                    : 0;
        }
        const bool hiddenThere = viewer.fog && !onViewerSide && !SeenAt(m_pDoc, unit, h);
        if (!hiddenThere) m_dwHexUnitCode[static_cast<size_t>(h)] = codeAt(h, contact);
        // A destination that cannot be placed in the window recentres the map on it.
        if (IsMapHex(previous) && HexToCell(previous, false)) RedrawHex(previous, true, true);
        if (IsHexOnViewMap(h)) {
            if (HexToCell(h, false))
                RedrawHex(h, true, true);
            else
                CenterOnHex(h);
        }
        if (m_pWindow != nullptr) m_pWindow->UpdateNow();
        StartWaitTimer(1, kMoveTickMs);
        if (WaitPump()) {
            stop();
            return 1;
        }
        previous = h;
    }
    stop();
    m_dwState &= ~kViewBusy;
    finish();
    return 0;
}

// --- durability count-down ------------------------------------------------------------------

int CZRKGameView::AnimateHexDamage(HEXINDEX hex, MAPCELL former, int amount, bool bOccupation)
{
    // Durability is written into the live cell step by step, only for the strip's refreshes; the
    // cell and the selected unit's fuel are put back afterwards. The selected unit's fuel is
    // raised by the target's reach cost meanwhile.
    if ((m_dwDispOption & kDispHqMap) != 0 || m_pDoc == nullptr || !IsMapHex(hex)) return 0;
    m_dwState &= ~kViewCloseRequested;
    MAPCELL& cell = m_pDoc->m_dwHexCell[hex];
    const MAPCELL saved = cell;
    UNITSTRUCT* sel = m_pSelUnit;
    const int savedFuel = sel != nullptr ? sel->nFuel : 0;
    if (sel != nullptr && IsMapHex(m_nTargetHex))
        sel->nFuel += ReachCost(m_pDoc->m_dwHexMove[m_nTargetHex]);
    const int sound = bOccupation ? kSoundDamageCountOccupation : kSoundDamageCountBombing;
    // A sound plays at step 1, then after 16..25 more steps: from step 1, the next falls at step
    // 17..26.
    int nextSound = 1;
    for (int step = 1; step <= amount; ++step) {
        // Durability lies in bits 8-15: one less each step.
        cell = former - static_cast<MAPCELL>(256u * static_cast<unsigned>(step));
        RefreshStatusStrip(hex, true, nullptr, true);
        if (step == nextSound) {
            PlaySE(sound);
            nextSound = step + 15 + m_cosmetic.Rand() % 10 + 1;
        }
    }
    ReleaseSoundEffects();
    cell = saved;
    if (sel != nullptr) sel->nFuel = savedFuel;
    return 0;
}

}  // namespace zrv
