/*
 * Holds the main frame's window-free decisions as small pure functions and two little state
 * machines, plus the constant tables of its toolbar and five command bars. The frame passes in
 * sizes, points, times and flags and acts on the answers. DecideFrameClose changes the view state
 * through its reference, so it has to be called once per close request. MinimisedMusic and
 * PressFilter each keep the state of their last call, so one object has to see every placement
 * change or every press, in order.
 */
#include "battle/view/MainFrameLogic.h"

#include <algorithm>
#include <cstdlib>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/GameDoc.h"
#include "battle/view/ZRKGameView.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

namespace zrv {
namespace {

// The pointer's offset of a floating bar.
constexpr PointI kBarDropOffset{56, -10};

// clang-format off
constexpr BarButton kToolbar[] = {
    {kCmdGameResume, "ゲーム再開"}, {kCmdGameSave, "ゲーム保存"}, {0, nullptr},
    {kCmdNextUnitKey, "次部隊"}, {kCmdCapital, "首都"}, {0, nullptr},
    {kCmdSmallMap, "縮小マップ"}, {kCmdOldHqView, "旧ＨＱ表示"}, {kCmdOwnerFlags, "旧国旗表示"}, {0, nullptr},
    {kCmdUnitList, "部隊表"}, {0, nullptr},
    {kCmdFullAuto, "全自動開始"}, {0, nullptr},
    {kCmdEndPhase, "フェイズ終了"}, {0, nullptr},
    {kCmdHelpFinder, "トピックの検索"},
};

// The bar's twenty buttons. The static_assert below rejects any change in this count.
constexpr BarButton kMainBar[] = {
    {kCmdMove, "移動"}, {kCmdAttack, "攻撃"}, {kCmdOccupy, "占領"}, {kCmdBomb, "爆撃"},
    {kCmdSupply, "補給"}, {kCmdArms, "武装"}, {kCmdPerformance, "性能"}, {kCmdBuild, "工事"},
    {kCmdUnload, "降車"}, {kCmdMerge, "合流"}, {kCmdJettison, "投棄"}, {kCmdMarch, "行軍"},
    {kCmdDive, "潜航"}, {kCmdSurface, "浮上"}, {kCmdEvolve, "進化"}, {kCmdImprove, "改良"},
    {kCmdDispose, "処分"}, {kCmdRecall, "召還"}, {kCmdNextUnit, "次部隊"}, {kCmdEndAction, "行動終了"},
};
constexpr BarButton kMoveBar[] = {
    {kCmdMoveEnd, "移動終了"}, {kCmdAttack, "攻撃"}, {kCmdOccupy, "占領"}, {kCmdBomb, "爆撃"},
    {kCmdPerformance, "性能"}, {kCmdBuild, "工事"}, {kCmdUnload, "降車"}, {kCmdMerge, "合流"},
    {kCmdJettison, "投棄"}, {kCmdRecall, "召還"},
};
constexpr BarButton kDisposeBar[] = {{kCmdDispose, "処分"}, {kCmdDeploy, "配置"}};
constexpr BarButton kLoadBar[] = {{kCmdLoad, "搭載"}, {kCmdPerformance, "性能"}};
constexpr BarButton kBuildBar[] = {
    {kCmdLayRoute, "路線設置"}, {kCmdRemoveRoute, "路線撤去"},
    {kCmdRepairTerrain, "地形修復"}, {kCmdRaiseDurability, "耐久増加"},
    {kCmdBuildFortress, "要塞設置"}, {kCmdRemoveFortress, "要塞撤去"},
    {kCmdBuildAirfield, "空港設置"}, {kCmdRemoveAirfield, "空港撤去"},
};

// The row order must line up with kCommandBarToggles, because each row takes its toggle by index.
// Only the counts are checked at compile time. A catch command of 0 means the bar has no catch
// command.
constexpr CommandBarSpec kBars[] = {
    // state and toggle        control             bitmap  catch                   buttons
    {kCommandBarToggles[0],    kCtrlCmdBarMain,    142,    kCmdCatchCmdBarMain,    kMainBar},
    {kCommandBarToggles[1],    kCtrlCmdBarDispose, 155,    kCmdCatchCmdBarDispose, kDisposeBar},
    {kCommandBarToggles[2],    kCtrlCmdBarMove,    143,    0,                      kMoveBar},
    {kCommandBarToggles[3],    kCtrlCmdBarLoad,    170,    0,                      kLoadBar},
    {kCommandBarToggles[4],    kCtrlCmdBarBuild,   176,    0,                      kBuildBar},
};
// clang-format on
static_assert(std::size(kBars) == kCommandBarToggles.size());
// Fails the build if a button list's length changes.
static_assert(std::size(kMainBar) == 20 && std::size(kMoveBar) == 10 && std::size(kBuildBar) == 8);

}  // namespace

// The status row takes up to kStatusPaneHeight and the map gets what is left after it and the
// split bar. For example, height 500 gives status 86 and map 414, and height 50 gives status 50
// and map 0. A negative height or bar height counts as 0.
SplitRows SplitClientRows(int height, int splitBarHeight)
{
    const int h = std::max(height, 0);
    SplitRows rows;
    rows.status = h < kStatusPaneHeight ? h : kStatusPaneHeight;
    rows.map = std::max(0, h - kStatusPaneHeight - std::max(splitBarHeight, 0));
    return rows;
}

// Each coordinate is clamped separately. For example, pointer (10, 5) gives (66, -5), which is
// clamped to (66, 0).
PointI GetBarDropPoint(PointI pointer)
{
    return {std::max(0, pointer.x + kBarDropOffset.x), std::max(0, pointer.y + kBarDropOffset.y)};
}

// For example, with a work area of 800x600 and a 200x100 bar at (700, 550), the bar moves to (600,
// 500). A bar 900 wide gives x -100, which then becomes 0.
PointI ClampBarToWorkArea(PointI p, SizeI bar, SizeI workArea)
{
    if (p.x + bar.cx > workArea.cx) p.x = workArea.cx - bar.cx;
    if (p.y + bar.cy > workArea.cy) p.y = workArea.cy - bar.cy;
    // A bar larger than the area keeps its top-left corner on it.
    return {std::max(0, p.x), std::max(0, p.y)};
}

// The hour is padded with a space and the minute with a zero, so (9, 5) gives " 9:05".
std::string FormatClock(int hour, int minute)
{
    return platform::FormatText("%2d:%02d", {hour, minute});
}

// The first request finds kViewCloseNow clear, sets it together with kViewCloseRequested and
// defers. Any later call sees the bit and closes. Nothing here clears these bits again.
FrameClose DecideFrameClose(uint32_t& viewState, bool minimised, bool maximised)
{
    if ((viewState & kViewCloseNow) == 0) {
        viewState |= kViewCloseRequested | kViewCloseNow;
        return FrameClose::Deferred;
    }
    return minimised || maximised ? FrameClose::Close : FrameClose::CloseKeepingRect;
}

// m_bMinimizedStop is 0 while playing and 1 after a stop. Stop is returned only once per minimise,
// and the restore after it clears the flag. A null country returns None without touching the flag,
// so a minimise seen then is never stopped.
MinimisedMusic::Action MinimisedMusic::OnPlacement(bool minimised, const COUNTRYSTRUCT* current)
{
    if (current == nullptr) return Action::None;
    if (minimised && m_bMinimizedStop == 0) {
        m_bMinimizedStop = 1;
        return Action::Stop;
    }
    if (m_bMinimizedStop == 1 && !minimised) {
        m_bMinimizedStop = 0;
        // A neutral country plays no music of its own.
        return current->nSide == kNeutralSide ? Action::None : Action::Play;
    }
    return Action::None;
}

// A press counts as the repeat of the last one only if the elapsed time lies between 0 and
// doubleClickMs and both offsets are within half the box. For example, with a 4x4 box, dx 2 passes
// (4 <= 4) and dx 3 does not (6 > 4). The first press is always a click. Every press, filtered or
// not, becomes the new last press.
bool PressFilter::IsClick(long long timeMs, PointI p, int doubleClickMs, SizeI doubleClickBox)
{
    const bool repeat = m_bAny && timeMs - m_nLast >= 0 && timeMs - m_nLast <= doubleClickMs &&
                        std::abs(p.x - m_ptLast.x) * 2 <= doubleClickBox.cx &&
                        std::abs(p.y - m_ptLast.y) * 2 <= doubleClickBox.cy;
    m_bAny = true;
    m_nLast = timeMs;
    m_ptLast = p;
    return !repeat;
}

std::span<const BarButton> ToolbarButtons()
{
    return kToolbar;
}

std::span<const CommandBarSpec> CommandBars()
{
    return kBars;
}

// Returns the first bar whose toggle command matches, or whose nonzero catch command matches. Bars
// without a catch command cannot match through their 0.
const CommandBarSpec* FindCommandBar(int command)
{
    for (const CommandBarSpec& b : kBars)
        if (b.toggleCommand == command || (b.catchCommand != 0 && b.catchCommand == command)) return &b;
    return nullptr;
}

// Chosen by control id alone, so only kCtrlCmdBarBuild gets the other caption.
const char* CommandBarCaption(const CommandBarSpec& bar)
{
    return bar.controlId == kCtrlCmdBarBuild ? "工事" : "コマンド";
}

// The file name is appended directly to ProgramFolder()'s text, with no separator added here.
std::string HelpFilePath()
{
    return platform::ProgramFolder() + "ZRVHelp.hlp";
}

std::string ToolbarPictureName()
{
    return "ToolBar128.pxs";
}

// For example, bitmap 142 gives "CmdBar142.pxs".
std::string CommandBarPictureName(const CommandBarSpec& bar)
{
    return platform::FormatText("CmdBar%d.pxs", {bar.bitmap});
}

std::string ProgramIconPictureName()
{
    return "Icon128.pxs";
}

}  // namespace zrv
