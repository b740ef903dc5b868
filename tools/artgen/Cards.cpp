// The captions of the unit cards: every label a card's figures stand under or
// beside, drawn into the card pictures where the dialogs write the figures.
// Each card's dialog copies its background to an offset of its own picture
// and writes its figures at fixed places of that picture; the labels here are
// placed in the dialog's coordinates and moved by that offset.
#include "tools/artgen/Cards.h"

#include <string>

namespace artgen {
namespace {

using namespace pal;

// Ink of the captions on parchment, and on the dark heading bands.
constexpr uint8_t kCaption = Wood(1);
constexpr uint8_t kHeading = Wood(15);

// Text at a dialog's place: the picture's offset is taken off.
struct Place {
    Surface8& s;
    int dx, dy;  // where the dialog puts the picture's (0, 0)
    void Label(int x, int y, const char* utf8, int em = 12, uint8_t ink = kCaption) const
    {
        Text(s, x - dx, y - dy, utf8, em, ink);
    }
    // Text centred on the span [x0, x1).
    void Centred(int x0, int x1, int y, const char* utf8, int em = 12, uint8_t ink = kCaption) const
    {
        Label(x0 + (x1 - x0 - TextWidth(utf8, em)) / 2, y, utf8, em, ink);
    }
    void Box(int left, int top, int right, int bottom, uint8_t edge) const
    {
        s.FrameRect({left - dx, top - dy, right - dx, bottom - dy}, edge);
    }
    void Fill(int left, int top, int right, int bottom, uint8_t face) const
    {
        s.FillRect({left - dx, top - dy, right - dx, bottom - dy}, face);
    }
    void Rule(int x0, int x1, int y, uint8_t ink) const { s.HLine(x0 - dx, x1 - dx, y - dy, ink); }
};

// A sunken frame for a unit picture of 56 x 42 at (x, y), round the rows
// 3-38 that its sprite keeps to.
void PictureWell(const Place& p, int x, int y)
{
    p.Fill(x - 2, y + 1, x + 58, y + 41, Wood(11));
    p.Box(x - 3, y, x + 59, y + 42, Wood(5));
}

}  // namespace

void DrawWeaponsHeading(Surface8& spec)
{
    // The weapons page: rows of 12 from y 30; its heading band above them
    // names each column in two lines.
    const Place p{spec, 0, 0};
    p.Fill(3, 2, 596, 29, Frame(4));
    p.Rule(3, 595, 29, Frame(1));
    p.Label(3, 9, u8"位置", 12, kHeading);
    p.Label(74, 9, u8"兵装", 12, kHeading);
    p.Centred(221, 241, 9, u8"数", 12, kHeading);
    // Attack against the five domains, three digits each, 25 apart.
    p.Centred(247, 372, 3, u8"攻撃力", 10, kHeading);
    const char* const domains[5] = {u8"空", u8"軟", u8"硬", u8"艦", u8"潜"};
    for (int i = 0; i < 5; ++i) p.Centred(247 + 25 * i, 265 + 25 * i, 15, domains[i], 12, kHeading);
    // The two range pairs, against air and against the surface.
    p.Centred(366, 446, 3, u8"射程", 10, kHeading);
    p.Centred(366, 403, 15, u8"対空", 12, kHeading);
    p.Centred(403, 440, 15, u8"対地", 12, kHeading);
    p.Centred(446, 468, 3, u8"命中", 10, kHeading);
    p.Centred(446, 468, 15, u8"%", 12, kHeading);
    // Four firing-order values 13 apart: air, air after moving, surface,
    // surface after moving.
    p.Centred(469, 522, 3, u8"先制値", 10, kHeading);
    const char* const order[4] = {u8"空", u8"移", u8"地", u8"移"};
    for (int i = 0; i < 4; ++i) p.Centred(469 + 13 * i, 482 + 13 * i, 16, order[i], 10, kHeading);
    p.Centred(522, 544, 3, u8"弾", 10, kHeading);
    p.Centred(522, 544, 15, u8"数", 12, kHeading);
    p.Centred(544, 574, 3, u8"弾価", 10, kHeading);
    p.Centred(574, 596, 3, u8"重量", 10, kHeading);
    // Faint lines between the rows.
    for (int y = 41; y < 125; y += 12) p.Rule(4, 594, y, Wood(11));
}

void DrawPerformanceBody(Surface8& spec)
{
    // The window copies the body from row 129 to (4, 5) of its picture.
    const Place p{spec, 4, 5 - 129};
    // The unit: its army mark and names, its picture, its class.
    PictureWell(p, 239, 20);
    p.Label(130, 65, u8"兵種");
    p.Label(212, 65, u8"略称", 10);
    p.Label(497, 15, u8"編成");
    // Strength (the window writes its own word for it at x 32) and experience.
    p.Box(30, 102, 170, 120, Wood(6));
    p.Label(183, 106, u8"経験");
    p.Box(181, 102, 290, 120, Wood(6));
    // The four tallies with their marks and counts.
    p.Box(298, 26, 600, 120, Wood(6));
    const char* const tallies[4][2] = {{u8"対地", u8"撃破"}, {u8"対空", u8"撃破"}, {u8"対艦", u8"撃破"}, {u8"損害", ""}};
    const int tallyY[4] = {32, 55, 78, 101};
    for (int k = 0; k < 4; ++k) {
        p.Label(302, tallyY[k] + 1, tallies[k][0], 10);
        if (tallies[k][1][0] != '\0') p.Label(302, tallyY[k] + 11, tallies[k][1], 10);
        if (k > 0) p.Rule(300, 598, tallyY[k] - 3, Wood(9));
    }
    // Movement.
    p.Box(8, 132, 166, 262, Wood(6));
    p.Label(12, 136, u8"移動", 12, Wood(3));
    p.Label(14, 153, u8"形態", 10);
    const struct {
        int y;
        const char* word;
    } moves[] = {{174, u8"移動力"}, {188, u8"燃料"}, {202, u8"電池"}, {223, u8"高度"}, {245, u8"重量"}};
    for (const auto& m : moves) p.Label(14, m.y, m.word);
    // Defence and sensors.
    p.Box(170, 132, 268, 262, Wood(6));
    p.Label(174, 136, u8"区分");
    p.Label(174, 158, u8"対空防御", 10);
    p.Label(174, 172, u8"対地防御", 10);
    p.Label(174, 203, u8"索敵", 12, Wood(3));
    p.Label(184, 217, u8"視界", 10);
    p.Label(184, 231, u8"電探", 10);
    p.Label(184, 245, u8"聴音", 10);
    // Carrying: what it is carried as, who is aboard, how many of each
    // carry class it takes, and its abilities.
    p.Box(272, 132, 604, 262, Wood(6));
    p.Label(276, 180, u8"搭載区分", 10);
    p.Label(395, 124, u8"搭載部隊", 10);
    p.Label(540, 124, u8"兵力", 10);
    p.Label(276, 207, u8"積載能力", 10);
    const struct {
        int x, y;
        const char* word;
    } capacities[] = {{551, 223, u8"小型"}, {371, 223, u8"歩兵"}, {431, 207, u8"車両"}, {431, 223, u8"重車"},
                      {491, 207, u8"航空"}, {491, 223, u8"艦艇"}, {551, 207, u8"特殊"}};
    for (const auto& c : capacities) p.Label(c.x - 24, c.y + 1, c.word, 10);
    p.Label(276, 246, u8"能力", 10);
}

void DrawAbilityIcons(Surface8& spec)
{
    // The three ability plates the window copies in when a type has the
    // flag: fights at night, its battery runs down in storms, it keeps its
    // engines when submerged.
    const struct {
        int x, w;
        const char* word;
        uint8_t face;
    } plates[] = {{189, 60, u8"夜間戦闘", Frame(3)}, {249, 50, u8"嵐で消耗", Frame(6)}, {299, 60, u8"機関潜航", Frame(8)}};
    for (const auto& pl : plates) {
        Panel(spec, {pl.x, 413, pl.x + pl.w, 429}, pl.face, Frame(12), Frame(1));
        Text(spec, pl.x + (pl.w - TextWidth(pl.word, 10)) / 2, 416, pl.word, 10, kHeading);
    }
}

void DrawAttackCaptions(Surface8& attack)
{
    // The dialog copies the card to (4, 6) of its canvas.
    const Place p{attack, 4, 6};
    p.Label(42, 12, u8"目標");
    p.Label(42, 33, u8"兵力");
    p.Label(192, 34, u8"反撃", 10);
    p.Rule(8, 270, 50, Wood(8));
    p.Label(12, 59, u8"威力", 10);
    p.Label(110, 59, u8"射撃回数", 10);
    p.Label(194, 59, u8"先制値", 10);
    // The weapon rows from y 109, 16 apart, under their heading.
    p.Fill(8, 88, 272, 104, Frame(4));
    p.Label(29, 90, u8"兵装", 12, kHeading);
    p.Centred(175, 195, 90, u8"数", 12, kHeading);
    p.Centred(197, 223, 92, u8"使用", 10, kHeading);
    p.Centred(223, 252, 92, u8"命中", 10, kHeading);
    p.Centred(252, 272, 92, u8"残", 10, kHeading);
    for (int i = 1; i < 8; ++i) p.Rule(8, 270, 107 + 16 * i, Wood(10));
}

void DrawUnitCardCaptions(Surface8& card, bool production)
{
    // The production and deployment cards are copied whole, at (0, 0).
    const Place p{card, 0, 0};
    PictureWell(p, 138, 40);
    p.Label(14, 33, u8"索敵");
    p.Label(14, 53, u8"移動力");
    p.Label(14, 73, u8"燃料");
    p.Label(210, 33, u8"対空防御");
    p.Label(210, 53, u8"対地防御");
    p.Label(210, 73, u8"重量");
    if (production) {
        p.Label(130, 91, u8"価格");
    } else {
        p.Label(145, 91, u8"経験");
    }
}

void DrawImproveCaptions(Surface8& card)
{
    // The improvement card is copied whole: the candidate above, the unit's
    // present type below, the cost between them.
    const Place p{card, 0, 0};
    PictureWell(p, 76, 25);
    PictureWell(p, 76, 88);
    p.Label(8, 40, u8"改良後", 10);
    p.Label(8, 100, u8"現在", 10);
    p.Label(52, 66, u8"費用", 10);
    // An arrow from the present type up to the candidate.
    p.Fill(156, 72, 160, 98, Wood(5));
    FillPolygon(card, {{151, 72}, {165, 72}, {158, 64}}, Wood(5));
}

}  // namespace artgen
