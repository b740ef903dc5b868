#pragma once
// The captions of the unit cards, drawn over their card backgrounds.

#include "tools/artgen/Art.h"

namespace artgen {

// "spec2.pxs": the weapons page's column headings (rows 0-28), the
// performance window's labels (the body from row 129) and its three ability
// plates (row 413).
void DrawWeaponsHeading(Surface8& spec);
void DrawPerformanceBody(Surface8& spec);
void DrawAbilityIcons(Surface8& spec);
// "attack2.pxs": the attack decision's labels and its weapon rows' heading.
void DrawAttackCaptions(Surface8& attack);
// "product2.pxs" (production) and "setup2.pxs" (deployment): the unit card's labels.
void DrawUnitCardCaptions(Surface8& card, bool production);
// "improve2.pxs": the improvement card's labels.
void DrawImproveCaptions(Surface8& card);

}  // namespace artgen
