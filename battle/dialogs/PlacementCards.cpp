/*
 * Lays out and paints the placement cards. The product, setup and improvement layouts each fill a
 * PlacementCardLayout of pictures and texts from a type's arms record or a unit.
 * PaintPlacementCard copies the background, calls the picture drawer for each picture, then draws
 * the texts. Product and setup share the six figures of AddTypeFigures and differ in the bottom
 * figure: price or experience. A missing record gives an empty layout, which paints as bare
 * background.
 */
#include "battle/dialogs/PlacementCards.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"

namespace zrv {
namespace {


std::string ThreeDigits(int value)
{
    char buf[16];
    // Right-aligned in three columns; larger values widen the text.
    std::snprintf(buf, sizeof buf, "%3d", value);
    return buf;
}

std::string Amount(int value)
{
    std::string s;
    FormatAmount(s, value, false, false);
    return s;
}

// The six figures both placement cards show of a type: sight, movement
// points and fuel on the left, the two defences and the weight on the right.
void AddTypeFigures(PlacementCardLayout& l, const ARMSSTRUCT& a)
{
    // Left-column figures sit at x 83 and right-column ones at x 281, 20 pixels apart from y 33.
    const struct {
        int x, y, value;
    } figures[] = {{83, 33, a.nSight},       {83, 53, a.nMovePoint},       {83, 73, a.nFuelMax},
                   {281, 33, a.nDefenceAir}, {281, 53, a.nDefenceSurface}, {281, 73, a.nWeight}};
    for (const auto& f : figures) l.texts.push_back({f.x, f.y, ThreeDigits(f.value)});
}

}  // namespace

// Centres a name in 24 half-width columns of 7 pixels by byte length. A 10-byte name at left 89
// starts at (24 - 10) * 7 / 2 + 89 = 138. A null name counts as empty, and a longer name starts
// left of left.
int CentredNameX(const char* name, int left)
{
    const int bytes = name != nullptr ? static_cast<int>(std::strlen(name)) : 0;
    return ((24 - bytes) * 7) / 2 + left;
}

PlacementCardLayout LayoutProductCard(int type, int side)
{
    PlacementCardLayout l;
    const ARMSSTRUCT* a = type >= 0 ? ArmsRecord(type) : nullptr;
    if (a == nullptr) return l;
    // A type counted in pieces shows strength 1 instead of its full strength.
    const int strength = CountedInPieces(*a) ? 1 : a->nStrengthMax;
    l.pictures.push_back({138, 40, type, side, strength});
    const char* name = TableText(Lib().UnitNameJ, type);
    l.texts.push_back({CentredNameX(name, 89), 7, name});
    AddTypeFigures(l, *a);
    // The product card's bottom figure is the unit price.
    l.texts.push_back({172, 91, Amount(GetArmsUnitPrice(type))});
    return l;
}

PlacementCardLayout LayoutSetupCard(const UNITSTRUCT* unit, int side)
{
    PlacementCardLayout l;
    const ARMSSTRUCT* a = unit != nullptr ? ArmsRecord(unit->nArms) : nullptr;
    if (a == nullptr) return l;
    // The setup card shows the unit's own strength and experience.
    l.pictures.push_back({138, 40, unit->nArms, side, unit->nStrength});
    const char* name = TableText(Lib().UnitNameJ, unit->nArms);
    l.texts.push_back({CentredNameX(name, 89), 7, name});
    AddTypeFigures(l, *a);
    l.texts.push_back({181, 91, ThreeDigits(unit->nExp)});
    return l;
}

PlacementCardLayout LayoutImproveCard(int candidate, const UNITSTRUCT& unit, int side)
{
    PlacementCardLayout l;
    // A negative candidate gives an empty card.
    if (candidate < 0) return l;
    // The candidate goes above and the present type below, both without a strength.
    l.pictures.push_back({76, 25, candidate, side, -1});
    l.pictures.push_back({76, 88, unit.nArms, side, -1});
    const char* name = TableText(Lib().UnitNameJ, candidate);
    l.texts.push_back({CentredNameX(name, 31), 4, name});
    l.texts.push_back({15, 125, TableText(Lib().UnitNameJ, unit.nArms)});
    const ARMSSTRUCT* present = ArmsRecord(unit.nArms);
    // The class name is empty when the present type has no record.
    l.texts.push_back({169, 125, present != nullptr ? TableText(Lib().MsgUnitType, present->nClass) : ""});
    // The improvement cost runs from the present type to the candidate.
    l.texts.push_back({86, 66, Amount(GetImprovementCost(unit.nArms, candidate))});
    return l;
}

bool PaintPlacementCard(CDib* card, CDib* back, int w, int h, const PlacementCardLayout& layout,
                        const CardPictureDrawer& drawPicture, const platform::Font* font)
{
    // Nothing is drawn when either image or surface is missing.
    if (card == nullptr || back == nullptr) return false;
    platform::Surface8 dst = card->Surface();
    const platform::Surface8 src = back->Surface();
    if (!dst.IsValid() || !src.IsValid()) return false;
    // The card's top-left w x h comes from the background before anything is drawn on it.
    dst.Blit(src, 0, 0, w, h, 0, 0);
    // The drawer is optional; without it only the background and texts appear.
    if (drawPicture)
        for (const CardUnitPicture& p : layout.pictures) drawPicture(*card, p);
    DrawCardTexts(*card, font, layout.texts);
    return true;
}

}  // namespace zrv
