/*
 * Holds the new-weapon entry dialog's state. The constructor reads the country's class lists into
 * one or two ten-entry tracks and finds the new type's step and the range of used steps. Layout
 * turns these into a LadderInput for LayoutLadder plus the strip and the report. Choose and Cancel
 * both go through Stamped, after which Tick takes an adoption through Blink, Swap and Hold before
 * finishing; any other choice finishes after the stamp. Layout also refills m_hits, which ClickAt
 * reads.
 */
#include "battle/dialogs/NewWeaponEntryModel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "battle/dialogs/NewDeploymentCard.h"
#include "battle/engine/BattleSounds.h"
#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

// Phase lengths in timer ticks, for example 15 ticks of stamp before the animation or the end.
constexpr int kStampTicks = 15, kBlinkTicks = 9, kSwapTicks = 9, kHoldTicks = 20;
// The report rectangle, copied from entry2 at (340, 0).
constexpr int kReportX = 215, kReportY = 6, kReportW = 242, kReportH = 269;
constexpr int kStampAtX = 279, kStampAtY = 102;

std::string Amount(int value, bool wide)
{
    std::string s;
    // wide picks the form of the report's lines; the strip passes false.
    FormatAmount(s, value, true, wide);
    return s;
}

}  // namespace

NewWeaponEntryModel::NewWeaponEntryModel(const COUNTRYSTRUCT& country, int type, int mode)
    : m_country(country), m_nType(type), m_nMode(mode)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    // With no arms record the class is -1, no list is read and the step is 0.
    m_nClass = a != nullptr ? a->nClass : -1;
    // The main and the heavy tank share a ladder of two tracks.
    m_bTwo = m_nClass == kClassMainTank || m_nClass == kClassHeavyTank;
    m_list.fill(-1);
    m_list2.fill(-1);
    const int first = m_bTwo ? kClassMainTank : m_nClass;
    // With two tracks the left one is the main tank's list whatever the class. Each word is
    // reduced to its entry by ClassListEntry.
    if (first >= 0 && first < kClassCount)
        for (int e = 0; e < kClassListWords; ++e) m_list[e] = ClassListEntry(country.dwClassList[first][e]);
    if (m_bTwo)
        for (int e = 0; e < kClassListWords; ++e)
            m_list2[e] = ClassListEntry(country.dwClassList[kClassHeavyTank][e]);
    // The low 16 bits of nEvolution give the step. For example, a heavy tank at step 4 gets
    // position 4 + 0x10000, the right column's form of entry.
    const int step = a != nullptr ? a->nEvolution & 0xFFFF : 0;
    m_nPosition = step + (m_nClass == kClassHeavyTank ? kLadderSecondColumn : 0);
    // The strip first shows whatever the new type's step holds before the swap.
    m_nShownType = Entry(m_nClass == kClassHeavyTank ? m_list2 : m_list, step);
    m_nShownStep = m_nPosition;

    // The used range, reaching the new type's step. A step counts when
    // either track holds a usable type: the AND of the two entries has its
    // top bit clear exactly then, and may well be 0 (types 14 and 17), so
    // the test is ">= 0", the same as the evolution table's.
    m_nFirst = -1;
    m_nCount = 1;
    // Step 0 is skipped. The first entry other than -1 opens the range and later ones stretch it
    // only when >= 0, so entries at steps 2 and 5 give first 2, count 4.
    for (int k = 1; k < kClassListWords; ++k) {
        const int e = m_bTwo ? (m_list[k] & m_list2[k]) : m_list[k];
        if (e == -1) continue;
        if (m_nFirst < 0)
            m_nFirst = k;
        else if (e >= 0)
            m_nCount = k - m_nFirst + 1;
    }
    // With no used step the range starts at the new type's step. A range ending short of that step
    // is stretched to it: first 2, count 2 and step 6 give count 5.
    if (m_nFirst < 0) m_nFirst = step;
    if (m_nFirst + m_nCount - 1 < step) m_nCount = step - m_nFirst + 1;
}

int NewWeaponEntryModel::Entry(const std::array<int, 10>& list, int e) const
{
    // Steps outside the ten entries read as -1.
    return e >= 0 && e < kClassListWords ? list[static_cast<size_t>(e)] : -1;
}

const char* NewWeaponEntryModel::Caption() const
{
    return m_nMode == 2 ? "兵器退役" : "新兵器エントリー";
}

int NewWeaponEntryModel::Offset() const
{
    // d is the shown step's place in the range. With up to 4 steps, or d below 3, nothing scrolls.
    // Otherwise the shown step sits in the second row from the top, or in the top row when it is
    // the range's last. For example, count 6 and d 5 give 3, then 2.
    const int d = (m_nShownStep & 0xFFFF) - m_nFirst;
    if (m_nCount <= 4 || d + 1 <= 3) return 0;
    int offset = d - 2;
    if (m_nCount <= d + 2 && m_nCount == d + 1) --offset;
    return offset;
}

int NewWeaponEntryModel::LayoutRow() const
{
    // Up to four steps pick patterns 0-4 by count. Longer ranges pick 5 unscrolled, 7 when the
    // shown step is one of the last two, and 6 otherwise.
    if (m_nCount <= 4) return std::max(0, m_nCount);
    const int d = (m_nShownStep & 0xFFFF) - m_nFirst;
    if (d + 1 <= 3) return 5;
    return m_nCount <= d + 2 ? 7 : 6;
}

int NewWeaponEntryModel::Cost(int type) const
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    // Price times full strength; -1 without a record, which leaves the strip's cost out.
    return a != nullptr ? a->nPrice * a->nStrengthMax : -1;
}

LadderLayout NewWeaponEntryModel::Layout() const
{
    LadderLayout l;
    // m_hits is mutable so this const layout can refresh the click rectangles.
    m_hits.clear();
    LadderInput in;
    in.twoColumns = m_bTwo;
    in.pattern = LayoutRow();
    const int offset = Offset();
    // With four rows counting down, the bottom row is entry offset + m_nFirst.
    in.topEntry = offset + m_nFirst + 3;
    in.scrolledOne = offset == 1;
    in.list = &m_list;
    in.list2 = &m_list2;
    // Badges number the steps from the range's first as 0.
    in.badge = [this](int s) { return s - m_nFirst; };
    // The new type's place and the clicked step are both framed. The type is ignored, and with
    // markEmpty even an empty place is framed.
    in.marked = [this](int entry, int) { return entry == m_nShownStep || entry == m_nPosition; };
    in.markEmpty = true;
    in.dialogX = kChainAtX;
    in.dialogY = kChainAtY;
    LayoutLadder(in, l, m_hits);

    // The selected type's strip.
    if (m_bTwo)
        l.copies.push_back({4, 292, 200, 18, 140, 469, -1});
    else
        l.copies.push_back({5, 284, 150, 38, 140, 487, -1});
    // Before the swap the strip follows clicks; from the second phase it shows the new type.
    const int shown = m_bSecondPhase ? m_nType : m_nShownType;
    if (shown > 0) {
        l.texts.push_back({m_bTwo ? 7 : 8, m_bTwo ? 295 : 287, TableText(Lib().UnitNameJ, shown)});
        const int cost = Cost(shown);
        if (cost >= 0) l.texts.push_back({m_bTwo ? 158 : 111, m_bTwo ? 295 : 307, Amount(cost, false)});
    }

    // The report.
    l.copies.push_back({kReportX, kReportY, kReportW, kReportH, 340, 0, -1});
    for (CardText& t : ReportTexts()) l.texts.push_back(std::move(t));
    // Blink toggles m_bPicture to flash the picture.
    if (m_bPicture && ArmsRecord(m_nType) != nullptr) l.pictures.push_back({307, 75, m_nType, -1});
    return l;
}

CardTexts NewWeaponEntryModel::ReportTexts() const
{
    const DataLibrary& lib = Lib();
    CardTexts t;
    const std::string title = platform::FormatText("%s開発報告", {TableText(lib.MsgUnitTypeJ, m_nClass)});
    // Centred in 28 half-width columns of 6 pixels by byte length: a 12-byte title starts at (28 -
    // 12) * 3 + 251 = 299.
    t.push_back({(28 - static_cast<int>(title.size())) * 3 + 251, 51, title});
    static const char* const kMessages[3] = {"　｢%s｣が開発されました。", "　｢%s｣が制式採用されました。",
                                             "　｢%s｣が退役しました。"};
    const char* name = TableText(lib.UnitNameJ, m_nType);
    // A mode outside 0-2 takes the development message.
    const std::string message = platform::FormatText(kMessages[m_nMode >= 0 && m_nMode < 3 ? m_nMode : 0], {name});
    int y = 119;
    // Lines go 17 pixels apart from y 119; the name's byte length decides where the sentence
    // breaks.
    for (const std::string& line : SplitReportSentence(message, static_cast<int>(std::strlen(name)))) {
        t.push_back({251, y, line});
        y += 17;
    }
    if (m_nMode == 0) t.push_back({251, y, "　制式化しますか？"});
    // The costs show for a choice or an adoption, not for a retirement.
    if (m_nMode == 0 || m_nMode == 1) {
        t.push_back({281, 187, "開発費　" + Amount(Cost(m_nType), true)});
        t.push_back({281, 204, "軍事費　" + Amount(m_country.nFund, true)});
    }
    return t;
}

CardCopy NewWeaponEntryModel::Stamp() const
{
    // Each choice has its own stamp from entry2. The default of w 0 is skipped by Paint.
    switch (m_nChoice) {
        case 0:
            return {kStampAtX, kStampAtY, 115, 115, 340, 269, 0};
        case 1:
            return {kStampAtX, kStampAtY, 102, 102, 340, 384, 0};
        case 2:
            return {kStampAtX, kStampAtY, 115, 115, 455, 269, 0};
        default:
            return {};
    }
}

void NewWeaponEntryModel::Paint(CDib& card, CDib* entry2, const platform::Font* font,
                                const std::function<void(CDib&, int, int, int)>& unitPicture) const
{
    PaintLadder(Layout(), card, entry2, font, unitPicture);
    // The stamp stays on the report while the dialog runs to its end.
    const CardCopy s = Stamp();
    // Drawn after the ladder so it lies on top; it needs entry2 as its source.
    if (entry2 != nullptr && s.w > 0) entry2->CopyRect(&card, s.dx, s.dy, s.w, s.h, s.sx, s.sy, s.key);
}

NewWeaponEntryModel::Step NewWeaponEntryModel::Stamped(int choice)
{
    // Setting m_nChoice disables every button and later Choose, Cancel and Enter calls.
    m_nChoice = choice;
    m_phase = Phase::Stamped;
    m_nTicks = kStampTicks;
    Step s;
    s.sounds.push_back(kSoundStamp);
    s.repaint = true;
    s.startTimer = true;
    return s;
}

NewWeaponEntryModel::Step NewWeaponEntryModel::Choose(int choice)
{
    // Only the first valid, enabled choice counts.
    if (m_nChoice >= 0 || m_bFinished || choice < 0 || choice > 2) return {};
    const bool allowed = choice == 0 ? AdoptEnabled() : choice == 1 ? DeliberateEnabled() : RejectEnabled();
    if (!allowed) return {};
    // Only an adoption runs on into the animation.
    m_bChosen = choice != 0;
    return Stamped(choice);
}

NewWeaponEntryModel::Step NewWeaponEntryModel::Cancel()
{
    // Mode 1 cannot be cancelled. Otherwise Esc stamps 確認 for a retirement and 審議中 otherwise, and
    // the dialog finishes after the stamp.
    if (m_nMode == 1 || m_nChoice >= 0 || m_bFinished) return {};
    m_bChosen = true;
    return Stamped(m_nMode == 2 ? 2 : 1);
}

bool NewWeaponEntryModel::Enter()
{
    // Once a choice runs its stamp, Enter would only cut it short.
    if (m_nChoice >= 0 || m_bFinished) return false;
    // Finishes at once with result 1 and no stamp.
    m_nChoice = 1;
    Finish();
    return true;
}

void NewWeaponEntryModel::TimerFailed()
{
    // Ends with the choice so far, or 1 when none was made.
    Finish();
}

void NewWeaponEntryModel::Finish()
{
    m_phase = Phase::Done;
    m_bFinished = true;
    m_nResult = m_nChoice >= 0 ? m_nChoice : 1;
}

NewWeaponEntryModel::Step NewWeaponEntryModel::Tick()
{
    Step s;
    switch (m_phase) {
        case Phase::Stamped:
        case Phase::Hold:
            // The stamp and the hold share this countdown; both end here.
            if (--m_nTicks > 0) break;
            if (!m_bChosen) {
                s.sounds.push_back(kSoundAdopted);
                m_phase = Phase::Blink;
                m_nTicks = kBlinkTicks;
                s.startTimer = true;
            } else {
                Finish();
            }
            break;
        case Phase::Blink:
            if (--m_nTicks > 0) {
                // Toggles the picture each tick, showing it on even counts.
                m_bPicture = m_nTicks % 2 == 0;
                s.repaint = true;
                break;
            }
            m_bSecondPhase = true;
            // Setting m_bChosen makes the end of the hold finish instead of blinking again.
            m_bChosen = true;
            {
                // The new type takes its entry; the entry it replaced is kept.
                std::array<int, 10>& list = m_nClass == kClassHeavyTank ? m_list2 : m_list;
                const int e = m_nPosition & 0xFFFF;
                if (e >= 0 && e < kClassListWords) {
                    // The replaced entry is kept for the swapping flicker.
                    m_nKept = list[static_cast<size_t>(e)];
                    list[static_cast<size_t>(e)] = m_nType;
                }
            }
            m_phase = Phase::Swap;
            m_nTicks = kSwapTicks;
            s.startTimer = true;
            s.repaint = true;
            break;
        case Phase::Swap:
            if (--m_nTicks > 0) {
                std::array<int, 10>& list = m_nClass == kClassHeavyTank ? m_list2 : m_list;
                const int e = m_nPosition & 0xFFFF;
                // Each tick exchanges the new and the kept type. Nine ticks give 8 swaps, ending
                // with the new type in place.
                if (e >= 0 && e < kClassListWords) std::swap(list[static_cast<size_t>(e)], m_nKept);
                s.repaint = true;
                break;
            }
            m_phase = Phase::Hold;
            m_nTicks = kHoldTicks;
            s.startTimer = true;
            break;
        case Phase::Waiting:
        case Phase::Done:
            break;
    }
    return s;
}

bool NewWeaponEntryModel::ClickAt(int x, int y)
{
    // Builds the hit list first when no layout has filled it.
    if (m_hits.empty()) (void)Layout();
    const LadderPicture* h = LadderHit(m_hits, x, y);
    if (h == nullptr) return false;
    m_nShownType = h->type;
    // The entry carries kLadderSecondColumn for the right track, matching m_nPosition.
    m_nShownStep = h->entry;
    return true;
}

}  // namespace zrv
