/*
 * Builds the evolution table's state from a country's class lists. The constructor copies the
 * class's list (and, for the shared tank ladder, the heavy tank's list), places the unit's own
 * type at its step, and then ComputeRange finds the span of filled entries and the entry of the
 * opened type. Layout turns that state and the scroll into a LadderLayout through LayoutLadder,
 * and refills the click rectangles that ClickAt tests. Retire changes the country's list through
 * the game, then edits the local copy the same way and recomputes the range.
 */
#include "battle/dialogs/EvolutionTableModel.h"

#include <algorithm>

#include "battle/engine/BattleSounds.h"
#include "battle/engine/CountryOps.h"
#include "battle/engine/UnitCommands.h"
#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

// Where the bottom panel is taken from in entry2 (one-column and two-column sizes) and the card
// row it is copied to; Layout adds it after the ladder rows.
constexpr int kPanelX = 140, kPanelY = 487, kPanelW = 150, kPanelH = 38;
constexpr int kTwoPanelY = 469, kTwoPanelW = 200, kTwoPanelH = 18;
constexpr int kPanelAtY = 268;

// The type's step in its development chain, or -1 for a type without a record; the proposal and
// EvolveEnabled compare these steps.
int StepOf(int type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    return a != nullptr ? a->nEvolution : -1;
}

}  // namespace

EvolutionTableModel::EvolutionTableModel(GAMEDATASTRUCT* game, COUNTRYSTRUCT& country, int type,
                                         const UNITSTRUCT* unit, bool tableMode)
    : m_pGame(game), m_country(country), m_bTableMode(tableMode), m_nType(type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    m_nClass = a != nullptr ? a->nClass : -1;
    // The main and the heavy tank share a table of two tracks.
    m_bTwoColumns = m_nClass == kClassMainTank || m_nClass == kClassHeavyTank;
    // Without the country's own-unit flag, table mode drops the unit, so Price and EvolveEnabled
    // treat it as absent.
    const bool showOwn = (country.dwFlag & kCountryEvolutionOwn) != 0;
    m_pUnit = tableMode && !showOwn ? nullptr : unit;

    m_nList.fill(-1);
    m_nList2.fill(-1);
    // Entry 0 of each class list is the type produced now (ProducedType reads it); entries 1 and
    // up are the chain steps.
    const int first = m_bTwoColumns ? kClassMainTank : m_nClass;
    if (first >= 0 && first < kClassCount)
        for (int e = 0; e < kClassListWords; ++e) m_nList[e] = ClassListEntry(country.dwClassList[first][e]);
    if (m_bTwoColumns)
        for (int e = 0; e < kClassListWords; ++e)
            m_nList2[e] = ClassListEntry(country.dwClassList[kClassHeavyTank][e]);

    // The own unit's type at its step of the chain.
    if (showOwn && unit != nullptr) {
        // The own entry starts as the first filled step from 1; when none is found, ComputeRange
        // falls back to the first shown entry.
        for (int e = 1; e < kClassListWords; ++e)
            if (m_nList[e] != -1) {
                m_nOwnEntry = e;
                break;
            }
        const int step = StepOf(unit->nArms);
        if (step >= 0 && step < kClassListWords) {
            // A heavy tank unit whose step lies past the own entry goes into the heavy tank
            // column; otherwise the main list takes it, overwriting that step.
            if (m_nClass == kClassHeavyTank && m_nOwnEntry < step)
                m_nList2[step] = unit->nArms;
            else
                m_nList[step] = unit->nArms;
        }
    }
    ComputeRange();
    m_nChosenType = m_nType;
    if (!m_bTableMode && unit != nullptr) {
        // The proposal: the next step of the unit's type (none past the list).
        m_nChosenEntry = -1;
        // Example: a unit at step 3 proposes entry 4. Entry returns -1 past the list, and the >= 1
        // test skips empty and zero entries, so with neither column filled the chosen entry stays
        // -1 while the chosen type remains the opened type.
        const int next = StepOf(unit->nArms) + 1;
        if (Entry(m_nList, next) >= 1) {
            m_nChosenEntry = next;
            m_nChosenType = m_nList[next];
        } else if (m_bTwoColumns && Entry(m_nList2, next) >= 1) {
            m_nChosenEntry = next + kSecondColumn;
            m_nChosenType = m_nList2[next];
        }
    }
}

// A bounds-checked read: indexes outside 0 to kClassListWords-1 read as an empty entry.
int EvolutionTableModel::Entry(const std::array<int, 10>& list, int e) const
{
    return e >= 0 && e < kClassListWords ? list[e] : -1;
}

void EvolutionTableModel::ComputeRange()
{
    // The scroll is reset here, so a recompute after a retirement shows the ladder from its first
    // entry again.
    m_nChosenEntry = -1;
    m_nFirst = -1;
    m_nScroll = 0;
    m_nCount = 0;
    for (int e = 1; e < kClassListWords; ++e) {
        if (m_nList[e] == m_nType)
            m_nChosenEntry = e;
        else if (m_bTwoColumns && m_nList2[e] == m_nType)
            m_nChosenEntry = e + kSecondColumn;
        // -1 & x is x, so v is -1 only when both columns are empty, and it is non-negative when
        // either is. Example: filled steps 2 to 6 give first 2 and count 5, and empty steps
        // between them count as part of the span.
        const int v = m_bTwoColumns ? (m_nList[e] & m_nList2[e]) : m_nList[e];
        if (m_nFirst < 0) {
            if (v != -1) {
                m_nFirst = e;
                m_nCount = 1;
            }
        } else if (v >= 0) {
            m_nCount = e - m_nFirst + 1;
        }
    }
    // The badges count from the own entry, so without one they count from the first shown entry.
    if (m_nOwnEntry < 0) m_nOwnEntry = m_nFirst;
}

int EvolutionTableModel::Pattern() const
{
    // Fewer than five entries fit without scrolling and pick patterns 0-4 by count. Otherwise the
    // pattern is 5 at scroll 0, 7 when the top row shows the last entry (scroll + 4 == count), and
    // 6 in between.
    if (m_nCount < 5) return std::max(0, m_nCount);
    if (m_nScroll == 0) return 5;
    return m_nScroll + 4 == m_nCount ? 7 : 6;
}

std::string EvolutionTableModel::Title() const
{
    return m_bTwoColumns ? "中戦車・重戦車" : TableText(Lib().MsgUnitTypeJ, m_nClass);
}

int EvolutionTableModel::ListClass() const
{
    return m_nClass == kClassHeavyTank ? kClassMainTank : m_nClass;
}

int EvolutionTableModel::ProducedType() const
{
    const int cls = ListClass();
    return cls >= 0 && cls < kClassCount ? ClassListEntry(m_country.dwClassList[cls][0]) : -1;
}

LadderLayout EvolutionTableModel::Layout() const
{
    LadderLayout l;
    m_hits.clear();
    LadderInput in;
    in.twoColumns = m_bTwoColumns;
    in.pattern = Pattern();
    // Row r shows entry topEntry - r, so the bottom row shows first + scroll and the top row three
    // above it; Up brings higher entries into view.
    in.topEntry = m_nScroll + m_nFirst + 3;
    in.scrolledOne = m_nScroll == 1;
    in.list = &m_nList;
    in.list2 = &m_nList2;
    in.badge = [this](int e) {
        // No badge below the own entry, nor on it when it holds another type
        // than the one produced now.
        const int d = e - m_nOwnEntry;
        const int there = Entry(m_nList, e);
        if (d < 0 || (d == 0 && m_nOwnEntry >= 0 && there >= 0 && there != ProducedType())) return -1;
        return d;
    };
    in.marked = [this](int entry, int type) { return entry == m_nChosenEntry || type == m_nType; };
    in.dialogX = kLadderAtX;
    in.dialogY = kLadderAtY;
    LayoutLadder(in, l, m_hits);
    if (m_bTwoColumns)
        l.copies.push_back({0, kPanelAtY, kTwoPanelW, kTwoPanelH, kPanelX, kTwoPanelY, -1});
    else
        l.copies.push_back({0, kPanelAtY, kPanelW, kPanelH, kPanelX, kPanelY, -1});

    // The name and price show only when the chosen type is among the pictures of the current
    // scroll.
    const bool drawn = std::any_of(l.pictures.begin(), l.pictures.end(),
                                   [&](const LadderPicture& pic) { return pic.type == m_nChosenType; });
    if (m_nChosenType > 0 && drawn) {
        l.texts.push_back({3, 271, TableText(Lib().UnitNameJ, m_nChosenType)});
        const int price = Price();
        if (price >= 0) {
            std::string amount;
            FormatAmount(amount, price, true, false);
            l.texts.push_back({m_bTwoColumns ? 154 : 106, m_bTwoColumns ? 271 : 291, amount, kCardYellow});
        }
    }
    return l;
}

int EvolutionTableModel::Price() const
{
    const ARMSSTRUCT* chosen = ArmsRecord(m_nChosenType);
    if (chosen == nullptr) return -1;
    // Table mode prices full strength, as strength max times unit price. The chooser shows the
    // evolution cost, or no amount when evolving is not allowed.
    if (m_bTableMode) return chosen->nStrengthMax * chosen->nPrice;
    if (!EvolveEnabled()) return -1;
    return GetEvolutionCost(m_pUnit->nArms, m_nChosenType);
}

bool EvolutionTableModel::EvolveEnabled() const
{
    if (m_bTableMode || m_pUnit == nullptr) return false;
    const int from = StepOf(m_pUnit->nArms);
    const int to = StepOf(m_nChosenType);
    // Example: a unit at step 2 may evolve only into a type of step 3; a unit type without a
    // record (step -1) never may.
    return from >= 0 && to == from + 1;
}

void EvolutionTableModel::Paint(CDib& card, CDib* entry2, const platform::Font* font,
                                const std::function<void(CDib&, int, int, int)>& unitPicture) const
{
    PaintLadder(Layout(), card, entry2, font, unitPicture);
}

bool EvolutionTableModel::ClickAt(int x, int y)
{
    // Hit rectangles come from the last Layout; one is laid out first if none has been.
    if (m_hits.empty()) (void)Layout();
    const LadderPicture* h = LadderHit(m_hits, x, y);
    if (h == nullptr) return false;
    m_nChosenType = h->type;
    m_nChosenEntry = h->entry;
    return true;
}

void EvolutionTableModel::Up()
{
    // Example: with a count of 6, the scroll runs from 0 to 2.
    if (UpEnabled()) ++m_nScroll;
}

void EvolutionTableModel::Down()
{
    if (DownEnabled()) --m_nScroll;
}

bool EvolutionTableModel::RetireEnabled() const
{
    const int cls = ListClass();
    if (!m_bTableMode || m_pGame == nullptr || cls < 0 || cls >= kClassCount) return false;
    // The game's date decides which list entry may be retired; -1 means none.
    return FindAvailableListEntry(m_pGame->dwDateTime, m_country.dwClassList[cls]) >= 0;
}

std::string EvolutionTableModel::RetireQuestion(int k) const
{
    const DataLibrary& lib = Lib();
    // When the copy holds entry k, the question names the type produced now; otherwise it names
    // the class and level k in full-width digits.
    if (Entry(m_nList, k) >= 0)
        return platform::FormatText("%sを生産廃止にしてよろしいですか？",
                                    {TableText(lib.UnitNameJ, m_nList[0])});
    std::string level;
    FormatFullWidthNumber(k, level);
    return platform::FormatText("「%s・レベル%s」を\n生産廃止にしてよろしいですか？",
                                {TableText(lib.MsgUnitTypeJ, m_nClass), level.c_str()});
}

bool EvolutionTableModel::Retire(const EvolutionTableHost& host)
{
    if (!RetireEnabled()) return false;
    const int k = FindAvailableListEntry(m_pGame->dwDateTime, m_country.dwClassList[ListClass()]);
    // A host without ask retires without asking; a refusal leaves both the list and the copy
    // untouched.
    if (host.ask && !host.ask(RetireQuestion(k))) return false;
    if (host.sound) host.sound(kSoundRetire);
    // The game's list changes first, and the copy is then edited the same way: entry k (and, in
    // two columns, the heavy tank's entry k+1) is emptied, and entry 0 takes entry k+1 as the new
    // produced type.
    const int retired = RemoveTypeListEntry(*m_pGame, m_country.nIndex, m_nClass, k);
    // The copy follows; an entry past the list reads as empty and is
    // never written.
    m_nList[0] = -1;
    if (k < kClassListWords) m_nList[k] = -1;
    if (m_bTwoColumns && k + 1 < kClassListWords) m_nList2[k + 1] = -1;
    m_nList[0] = Entry(m_nList, k + 1);
    // Recomputing clears the choice and the scroll; the host then learns the retired type and the
    // new produced one, or -1.
    ComputeRange();
    if (host.retired) host.retired(retired, m_nList[0] >= 0 ? m_nList[0] : -1);
    return true;
}

}  // namespace zrv
