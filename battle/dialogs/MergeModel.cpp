/*
 * Runs the merge dialog's point-by-point transfer on copies and paints the card. Each step
 * rebuilds both buffers from the untouched units and applies the accumulated amount through
 * TransferMergeStrength. The buffers therefore depend only on the net amount, not on the path of
 * steps. Only Execute hands buffers and amount to CommitMerge. The enable flags come from the
 * constructor and each Step; Paint only reads the buffers.
 */
#include "battle/dialogs/MergeModel.h"

#include <algorithm>
#include <cstring>

#include "battle/engine/BattleSounds.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

// The background area copied to the card's (4, 4).
constexpr int kMergeBackW = 184, kMergeBackH = 182;
// The bar graphics lie in the background at row 182, one every 50 pixels for strength, fuel and
// experience.
constexpr int kBarSourceY = 182, kMergeBarH = 10, kMergeBarW = 50;
// Experience has a fixed full value, so 250 fills the bar.
constexpr int kExpFull = 250;

// A bar of value x 50 / full pixels; none for a full value of 0.
int BarWidth(int value, int full)
{
    if (full <= 0) return 0;
    // For example, strength 7 of 10 gives 35 pixels. Values above full clamp to 50 and negatives
    // to 0.
    return std::clamp(value * kMergeBarW / full, 0, kMergeBarW);
}

}  // namespace

MergeModel::MergeModel(CZRKGameDoc& doc, UNITSTRUCT& left, UNITSTRUCT& right, DialogView* view)
    : m_doc(doc), m_unit(left), m_unit2(right), m_pView(view), m_nArmsType(left.nArms)
{
    m_Left = CopyUnitToMergeBuffer(left);
    m_Right = CopyUnitToMergeBuffer(right);
    // Without an arms record m_nFull stays 0.
    if (const ARMSSTRUCT* a = ArmsRecord(m_nArmsType)) m_nFull = a->nStrengthMax;
    // A side already at full strength cannot receive, so its arrow starts disabled.
    m_bLeft = m_Left.strength != m_nFull;
    m_bRight = m_Right.strength != m_nFull;
}

void MergeModel::Step(int delta)
{
    // A disabled direction is ignored, leaving the amount and buffers as they were.
    if ((delta > 0 && !m_bLeft) || (delta < 0 && !m_bRight)) return;
    m_nAmount += delta;
    m_Left = CopyUnitToMergeBuffer(m_unit);
    m_Right = CopyUnitToMergeBuffer(m_unit2);
    TransferMergeStrength(m_Left, m_Right, m_nAmount);
    if (delta > 0) {
        if (m_pView) m_pView->PlayDialogSound(kSoundMergeLeft);
        // Moving left stops once the right is empty or the left is full. The way back opens as
        // soon as the left holds any strength.
        if (m_Right.strength == 0 || m_Left.strength == m_nFull) m_bLeft = false;
        m_bRight = m_Left.strength != 0;
    } else {
        if (m_pView) m_pView->PlayDialogSound(kSoundMergeRight);
        if (m_Left.strength == 0 || m_Right.strength == m_nFull) m_bRight = false;
        m_bLeft = m_Right.strength != 0;
    }
    // Stepping back to the start amount disables 実行 again.
    m_bExecute = m_nAmount != 0;
}

bool MergeModel::Execute()
{
    if (!m_bExecute) return false;
    if (m_pView) m_pView->PlayDialogSound(kSoundMergeExecute);
    // Done() of the order's result decides the return; a refusal gives false.
    return CommitMerge(m_doc, m_unit, m_unit2, m_Left, m_Right, m_nAmount).Done();
}

void MergeModel::Paint(CDib& canvas, CDib* back, const platform::Font* font) const
{
    DrawContext dc;
    dc.surface = canvas.Surface();
    dc.font = font;
    if (back != nullptr) back->CopyRect(&canvas, 4, 4, kMergeBackW, kMergeBackH, 0, 0, -1);
    const DataLibrary& lib = Lib();
    for (int i = 0; i < kWeaponSlots; ++i) {
        const WEAPONSTRUCT* w = WeaponRecord(m_nArmsType, i);
        if (w == nullptr || w->nWeaponNo <= 0) continue;
        // Weapon rows are 12 pixels apart from y 9, one per slot; empty slots leave their row
        // blank.
        const int y = 9 + 12 * i;
        const char* name = TableText(lib.WeaponName, w->nWeaponNo);
        // Centred in 24 half-width columns by its length in bytes.
        const int len = static_cast<int>(std::strlen(name));
        // For example, a 10-byte name starts at (24 - 10) * 6 / 2 + 24 = 66. The ammunition counts
        // sit at x 9 and 171.
        dc.TextOut((24 - len) * 6 / 2 + 24, y, name);
        dc.TextOut(9, y, platform::FormatText("%2d", {m_Left.ammo[static_cast<size_t>(i)]}));
        dc.TextOut(171, y, platform::FormatText("%2d", {m_Right.ammo[static_cast<size_t>(i)]}));
    }
    const ARMSSTRUCT* a = ArmsRecord(m_nArmsType);
    // With no arms record the fuel bar has full 0 and is never drawn.
    const int fuelFull = a != nullptr ? a->nFuelMax : 0;
    struct Side {
        const MergeBuffer& b;
        int barX, textX;
    };
    // Left bars start at x 10 with figures at 67, right bars at 132 with figures at 108. Rows are
    // 19 pixels apart.
    for (const Side& side : {Side{m_Left, 10, 67}, Side{m_Right, 132, 108}}) {
        const int values[3] = {side.b.strength, side.b.fuel, side.b.exp};
        const int fulls[3] = {m_nFull, fuelFull, kExpFull};
        for (int k = 0; k < 3; ++k) {
            dc.TextOut(side.textX, 131 + 19 * k, platform::FormatText("%3d", {values[k]}));
            const int w = BarWidth(values[k], fulls[k]);
            // Bars come from the background image, so without back only the figures appear.
            if (w > 0 && back != nullptr) back->CopyRect(&canvas, side.barX, 132 + 19 * k, w, kMergeBarH, 50 * k, kBarSourceY, -1);
        }
    }
}

}  // namespace zrv
