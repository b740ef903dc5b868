// Pictures of the battle program's main frame: the program's icon, the
// toolbar's buttons (16 x 16) and the buttons of the five command bars
// (21 x 21), each strip in the frame's button order, every button opaque.
// Every button is a small picture of what it does: a folder opens a game, a
// crosshair attacks, a flag on a city occupies it.
#include <functional>
#include <vector>

#include "tools/artgen/Art.h"

namespace artgen {
namespace {

using namespace pal;

// Draws one picture into a square surface of the button's size; the
// surface starts transparent (index 0) and is laid on the button's face.
using Picture = std::function<void(Surface8&)>;

// --- small shapes, in the picture's own coordinates -------------------------------------------

void Arrow(Surface8& s, int x0, int y0, int x1, int y1, int head, uint8_t ink, int width = 2)
{
    ThickLine(s, x0, y0, x1, y1, width, ink);
    // The head: a triangle at (x1, y1) pointing along the shaft.
    const int dx = x1 - x0, dy = y1 - y0;
    const int ax = dx == 0 ? 0 : dx > 0 ? 1 : -1, ay = dy == 0 ? 0 : dy > 0 ? 1 : -1;
    FillPolygon(s,
                {{x1 + ax * 2, y1 + ay * 2},
                 {x1 - ax * head - ay * head, y1 - ay * head + ax * head},
                 {x1 - ax * head + ay * head, y1 - ay * head - ax * head}},
                ink);
}

// A small tank seen from the side, its hull from x to x + w at base line y.
void Tank(Surface8& s, int x, int y, int w, uint8_t body, uint8_t dark)
{
    s.FillRect({x, y - 3, x + w, y}, dark);                        // tracks
    s.FillRect({x + 1, y - 6, x + w - 1, y - 3}, body);            // hull
    s.FillRect({x + w / 3, y - 9, x + w * 2 / 3 + 1, y - 6}, body);  // turret
    s.HLine(x + w * 2 / 3, x + w + 1, y - 8, dark);               // gun
    for (int wx = x + 1; wx < x + w; wx += 3) s.SetPixel(wx, y - 2, body);
}

// A submarine hull at base line y with its tower.
void Submarine(Surface8& s, int x, int y, int w, uint8_t body)
{
    FillPolygon(s, {{x, y - 2}, {x + 2, y - 4}, {x + w - 3, y - 4}, {x + w, y - 2}, {x + w - 3, y}, {x + 2, y}},
                body);
    s.FillRect({x + w / 2 - 1, y - 7, x + w / 2 + 3, y - 4}, body);
}

// A crate with a cross of bands.
void Crate(Surface8& s, int x, int y, int w, int h)
{
    s.FillRect({x, y, x + w, y + h}, Wood(8));
    s.FrameRect({x, y, x + w, y + h}, Wood(2));
    s.Line(x, y, x + w - 1, y + h - 1, Wood(4));
    s.Line(x + w - 1, y, x, y + h - 1, Wood(4));
}

// A city block: three houses under a ground line.
void City(Surface8& s, int x, int y, int w)
{
    s.FillRect({x, y - 5, x + w / 3, y}, kGrey4);
    s.FillRect({x + w / 3, y - 8, x + w * 2 / 3, y}, kGrey5);
    s.FillRect({x + w * 2 / 3, y - 6, x + w, y}, kGrey4);
    s.HLine(x, x + w - 1, y, kInk);
    for (int wx = x + 1; wx < x + w - 1; wx += 3) s.SetPixel(wx, y - 3, kInk);
}

// A flag on a pole, the cloth in colour `cloth`, the pole's foot at (x, y).
void Flag(Surface8& s, int x, int y, int h, uint8_t cloth)
{
    s.VLine(x, y - h, y, kInk);
    FillPolygon(s, {{x + 1, y - h}, {x + h * 2 / 3 + 1, y - h + h / 4}, {x + 1, y - h / 2}}, cloth);
}

// A hexagon of flat-topped shape with its centre and half width.
void Hex(Surface8& s, int cx, int cy, int r, uint8_t fill, uint8_t edge)
{
    std::vector<std::pair<int, int>> p = {{cx - r, cy},     {cx - r / 2, cy - r}, {cx + r / 2, cy - r},
                                          {cx + r, cy},     {cx + r / 2, cy + r}, {cx - r / 2, cy + r}};
    FillPolygon(s, p, fill);
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        s.Line(a.first, a.second, b.first, b.second, edge);
    }
}

// --- the toolbar (16 x 16) --------------------------------------------------------------------

// ゲーム再開, ゲーム保存, 次部隊, 首都, 縮小マップ, 旧ＨＱ表示, 旧国旗表示, 部隊表,
// 全自動開始, フェイズ終了, トピックの検索.
std::vector<Picture> ToolbarPictures()
{
    return {
        [](Surface8& s) {  // open a game: an open folder
            s.FillRect({1, 4, 7, 6}, Gold(5));
            s.FillRect({1, 5, 13, 14}, Gold(4));
            FillPolygon(s, {{3, 8}, {15, 8}, {13, 14}, {1, 14}}, Gold(8));
            s.FrameRect({1, 5, 13, 15}, Gold(1));
            s.Line(3, 8, 15, 8, Gold(1));
        },
        [](Surface8& s) {  // save the game: a disk
            s.FillRect({2, 2, 14, 14}, kBlue);
            s.FrameRect({2, 2, 14, 14}, kInk);
            s.FillRect({4, 2, 12, 7}, kWhite);
            s.FillRect({5, 10, 11, 14}, kGrey4);
            s.VLine(9, 10, 13, kInk);
        },
        [](Surface8& s) {  // the next unit: a unit marker and a double chevron
            s.FillRect({1, 5, 7, 11}, Set(0, 5));
            s.FrameRect({1, 5, 7, 11}, kInk);
            for (int k = 0; k < 2; ++k) {
                const int x = 8 + k * 4;
                s.Line(x, 4, x + 3, 8, kTextRed);
                s.Line(x + 3, 8, x, 12, kTextRed);
                s.Line(x + 1, 4, x + 4, 8, kTextRed);
                s.Line(x + 4, 8, x + 1, 12, kTextRed);
            }
        },
        [](Surface8& s) {  // the capital: a palace under a star
            s.FillRect({2, 9, 14, 15}, kGrey5);
            s.FillRect({6, 6, 10, 9}, kGrey5);
            s.FrameRect({2, 9, 14, 15}, kInk);
            s.FillRect({7, 11, 9, 15}, kInk);
            FillPolygon(s, {{8, 0}, {9, 3}, {12, 3}, {10, 5}, {11, 8}, {8, 6}, {5, 8}, {6, 5}, {4, 3}, {7, 3}},
                        Gold(9));
        },
        [](Surface8& s) {  // the overview map: land, sea and the view's frame
            s.FillRect({1, 2, 15, 14}, Sky(3));
            FillPolygon(s, {{1, 4}, {7, 2}, {10, 6}, {8, 13}, {1, 13}}, TerrainShade(Grass, 4));
            s.FrameRect({1, 2, 15, 14}, kInk);
            s.FrameRect({4, 5, 10, 10}, kTextRed);
        },
        [](Surface8& s) {  // the HQ map: small hexes of two owners
            Hex(s, 5, 5, 3, Set(0, 6), kInk);
            Hex(s, 11, 8, 3, Set(1, 6), kInk);
            Hex(s, 5, 11, 3, Set(0, 6), kInk);
        },
        [](Surface8& s) {  // the flags: a flag on a pole
            Flag(s, 3, 15, 13, kTextRed);
            s.FillRect({4, 2, 13, 6}, kTextRed);
            s.FillRect({4, 6, 13, 9}, kWhite);
            s.FrameRect({4, 2, 13, 9}, kInk);
        },
        [](Surface8& s) {  // the unit list: a sheet of rows
            s.FillRect({2, 1, 14, 15}, kWhite);
            s.FrameRect({2, 1, 14, 15}, kInk);
            for (int y = 4; y < 14; y += 3) {
                s.FillRect({4, y, 6, y + 2}, Set(0, 5));
                s.HLine(7, 12, y, kGrey2);
            }
        },
        [](Surface8& s) {  // full automatic play: a gear
            FillCircle(s, 8, 8, 5, kGrey4);
            for (int k = 0; k < 8; ++k) {
                static const int kTeeth[8][2] = {{8, 1}, {13, 3}, {15, 8}, {13, 13}, {8, 15}, {3, 13}, {1, 8}, {3, 3}};
                s.FillRect({kTeeth[k][0] - 1, kTeeth[k][1] - 1, kTeeth[k][0] + 1, kTeeth[k][1] + 1}, kGrey4);
            }
            Circle(s, 8, 8, 5, kInk);
            FillCircle(s, 8, 8, 2, kTextGreen);
        },
        [](Surface8& s) {  // the end of the phase: an hourglass
            s.HLine(3, 12, 1, Wood(3));
            s.HLine(3, 12, 14, Wood(3));
            FillPolygon(s, {{4, 2}, {11, 2}, {8, 8}, {7, 8}}, Sky(6));
            FillPolygon(s, {{7, 8}, {8, 8}, {11, 13}, {4, 13}}, Sky(6));
            FillPolygon(s, {{5, 10}, {10, 10}, {11, 13}, {4, 13}}, Gold(8));
            s.Line(4, 2, 7, 8, kInk);
            s.Line(11, 2, 8, 8, kInk);
            s.Line(7, 8, 4, 13, kInk);
            s.Line(8, 8, 11, 13, kInk);
        },
        [](Surface8& s) {  // help: a magnifier over a question mark
            Circle(s, 6, 6, 5, kInk);
            Circle(s, 6, 6, 4, kBlue);
            ThickLine(s, 10, 10, 14, 14, 2, Wood(3));
            s.HLine(5, 7, 3, kBlue);
            s.SetPixel(8, 4, kBlue);
            s.SetPixel(7, 5, kBlue);
            s.SetPixel(6, 6, kBlue);
            s.SetPixel(6, 8, kBlue);
        },
    };
}

// --- the command bars (21 x 21) ---------------------------------------------------------------

// What a command does, as a picture on its own (each bar draws from these).
enum Order {
    kMoveOrder, kAttack, kOccupy, kBomb, kSupply, kArms, kPerformance, kWork, kUnload, kMerge, kJettison,
    kMarch, kDive, kSurface, kEvolve, kImprove, kDispose, kRecall, kNextUnit, kEndAction, kMoveDone,
    kDeploy, kLoad, kRouteLay, kRouteRemove, kRepair, kDurability, kFortBuild, kFortRemove, kAirfieldBuild,
    kAirfieldRemove, kOrderCount
};

// A plus or minus in the lower right corner of a picture.
void Sign(Surface8& s, bool plus)
{
    s.FillRect({13, 14, 20, 21}, kInk);
    s.HLine(14, 18, 17, kYellow);
    if (plus) s.VLine(16, 15, 19, kYellow);
}

void DrawOrder(Surface8& s, Order o)
{
    switch (o) {
    case kMoveOrder:  // a unit marker and its path
        s.FillRect({2, 11, 8, 17}, Set(0, 6));
        s.FrameRect({2, 11, 8, 17}, kInk);
        for (int x = 9; x < 14; x += 2) s.SetPixel(x, 13, kWhite);
        Arrow(s, 13, 13, 18, 6, 3, kWhite);
        break;
    case kAttack:  // a crosshair
        Circle(s, 10, 10, 7, kTextRed);
        Circle(s, 10, 10, 6, kTextRed);
        s.HLine(1, 19, 10, kWhite);
        s.VLine(10, 1, 19, kWhite);
        FillCircle(s, 10, 10, 1, kTextRed);
        break;
    case kOccupy:  // a flag planted on a city
        City(s, 2, 18, 17);
        Flag(s, 10, 12, 10, kTextRed);
        break;
    case kBomb:  // a falling bomb over a blast
        FillPolygon(s, {{4, 17}, {8, 13}, {11, 17}, {15, 12}, {17, 18}, {3, 19}}, Fire(6));
        FillCircle(s, 10, 6, 3, kInk);
        s.FillRect({8, 2, 13, 4}, kInk);
        s.VLine(10, 10, 12, kInk);
        break;
    case kSupply:  // a crate with a fuel drop
        Crate(s, 3, 8, 11, 9);
        FillPolygon(s, {{16, 3}, {19, 9}, {13, 9}}, kTextBlue);
        FillCircle(s, 16, 10, 3, kTextBlue);
        break;
    case kArms:  // a gun and the arrows of an exchange
        ThickLine(s, 2, 7, 17, 7, 2, kInk);
        s.FillRect({3, 7, 8, 11}, Wood(4));
        Arrow(s, 4, 15, 15, 15, 2, kYellow, 1);
        Arrow(s, 15, 18, 4, 18, 2, kYellow, 1);
        break;
    case kPerformance:  // a card of figures
        s.FillRect({4, 2, 17, 19}, kPaper);
        s.FrameRect({4, 2, 17, 19}, kInk);
        s.FillRect({6, 4, 11, 8}, Set(0, 5));
        for (int y = 10; y < 18; y += 2) s.HLine(6, 15, y, kGrey2);
        break;
    case kWork:  // a shovel in the ground
        s.FillRect({1, 16, 20, 20}, Wood(5));
        ThickLine(s, 5, 3, 11, 12, 2, Wood(3));
        FillPolygon(s, {{10, 11}, {15, 10}, {16, 16}, {11, 17}}, kGrey4);
        break;
    case kUnload:  // out of a carrier onto the ground
        s.FillRect({2, 4, 12, 10}, kGrey4);
        s.FrameRect({2, 4, 12, 10}, kInk);
        Arrow(s, 8, 10, 15, 16, 3, kWhite);
        s.HLine(1, 19, 19, Wood(5));
        break;
    case kMerge:  // two arrows joining into one
        Arrow(s, 2, 4, 9, 10, 0, kWhite);
        Arrow(s, 2, 16, 9, 10, 0, kWhite);
        Arrow(s, 9, 10, 18, 10, 3, kWhite);
        break;
    case kJettison:  // stores falling from a wing
        ThickLine(s, 2, 5, 18, 5, 2, kGrey5);
        s.FillRect({7, 8, 13, 11}, Fire(5));
        Arrow(s, 10, 11, 10, 18, 3, kYellow);
        break;
    case kMarch:  // a dashed route to a far target
        for (int k = 0; k < 4; ++k) s.FillRect({2 + k * 4, 16 - k * 3, 4 + k * 4, 18 - k * 3}, kWhite);
        Flag(s, 17, 9, 7, kTextRed);
        break;
    case kDive:  // a submarine going down
        s.HLine(1, 19, 5, kWhite);
        Submarine(s, 2, 14, 12, kInk);
        Arrow(s, 17, 7, 17, 17, 2, kYellow);
        break;
    case kSurface:  // a submarine coming up
        s.HLine(1, 19, 5, kWhite);
        Submarine(s, 2, 14, 12, kInk);
        Arrow(s, 17, 17, 17, 6, 2, kYellow);
        break;
    case kEvolve:  // a unit climbing its line
        Tank(s, 2, 19, 9, Set(0, 5), kInk);
        Tank(s, 9, 9, 10, Set(0, 8), kInk);
        Arrow(s, 6, 8, 6, 2, 2, kYellow, 1);
        break;
    case kImprove:  // a spanner
        ThickLine(s, 4, 17, 13, 8, 3, kGrey5);
        Circle(s, 15, 6, 4, kGrey5);
        s.FillRect({15, 1, 20, 6}, 0);
        break;
    case kDispose:  // a unit struck out
        Tank(s, 3, 16, 14, Set(0, 5), kInk);
        ThickLine(s, 3, 3, 18, 18, 2, kTextRed);
        ThickLine(s, 18, 3, 3, 18, 2, kTextRed);
        break;
    case kRecall:  // a unit sent home along a curved arrow
        s.FillRect({12, 12, 19, 19}, Set(0, 6));
        s.FrameRect({12, 12, 19, 19}, kInk);
        Circle(s, 8, 10, 6, kWhite);
        s.FillRect({8, 10, 15, 17}, 0);
        s.FillRect({12, 12, 19, 19}, Set(0, 6));
        s.FrameRect({12, 12, 19, 19}, kInk);
        FillPolygon(s, {{2, 11}, {8, 11}, {5, 16}}, kWhite);
        break;
    case kNextUnit:  // a double chevron
        for (int k = 0; k < 2; ++k) {
            const int x = 3 + k * 7;
            ThickLine(s, x, 4, x + 6, 10, 2, kWhite);
            ThickLine(s, x + 6, 10, x, 16, 2, kWhite);
        }
        break;
    case kEndAction:  // a raised hand: stop
        s.FillRect({6, 8, 15, 17}, kTan);
        for (int k = 0; k < 4; ++k) s.FillRect({6 + k * 2, 3 + (k == 0 || k == 3 ? 2 : 0), 7 + k * 2, 8}, kTan);
        s.FillRect({15, 9, 18, 11}, kTan);
        s.FrameRect({6, 8, 15, 17}, Wood(3));
        break;
    case kMoveDone:  // a tick
        ThickLine(s, 3, 10, 8, 16, 3, kTextGreen);
        ThickLine(s, 8, 16, 18, 4, 3, kTextGreen);
        break;
    case kDeploy:  // a unit set down on a hex
        Hex(s, 10, 14, 6, TerrainShade(Grass, 4), kInk);
        Arrow(s, 10, 1, 10, 9, 3, kWhite);
        break;
    case kLoad:  // onto a carrier
        s.FillRect({2, 12, 18, 18}, kGrey4);
        s.FrameRect({2, 12, 18, 18}, kInk);
        Arrow(s, 4, 3, 10, 10, 3, kWhite);
        break;
    case kRouteLay:
    case kRouteRemove:  // a road with its dashes
        FillPolygon(s, {{6, 2}, {12, 2}, {18, 19}, {2, 19}}, kGrey3);
        for (int y = 3; y < 19; y += 4) s.VLine(10, y, y + 2, kYellow);
        Sign(s, o == kRouteLay);
        break;
    case kRepair:  // a house under a hammer
        City(s, 2, 19, 12);
        ThickLine(s, 9, 3, 16, 10, 2, Wood(3));
        s.FillRect({14, 2, 19, 6}, kGrey5);
        break;
    case kDurability:  // a wall with an upward arrow
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int x = 2 + c * 5 + (r % 2) * 2, y = 12 + r * 3;
                s.FillRect({x, y, x + 4, y + 2}, Wood(6));
            }
        Arrow(s, 14, 10, 14, 2, 3, kYellow);
        break;
    case kFortBuild:
    case kFortRemove:  // a fort's battlements
        s.FillRect({2, 8, 16, 18}, kGrey4);
        for (int x = 2; x < 16; x += 4) s.FillRect({x, 5, x + 2, 8}, kGrey4);
        s.FrameRect({2, 8, 16, 18}, kInk);
        s.FillRect({7, 12, 11, 18}, kInk);
        Sign(s, o == kFortBuild);
        break;
    case kAirfieldBuild:
    case kAirfieldRemove:  // a runway under an aeroplane
        FillPolygon(s, {{7, 11}, {13, 11}, {18, 20}, {2, 20}}, kGrey3);
        for (int y = 13; y < 20; y += 3) s.SetPixel(10, y, kWhite);
        ThickLine(s, 3, 5, 15, 5, 2, kWhite);
        ThickLine(s, 9, 2, 9, 9, 1, kWhite);
        Sign(s, o == kAirfieldBuild);
        break;
    case kOrderCount:
        break;
    }
}

// Colour sets of the button faces, by what a command does.
constexpr int kMoveSet = 5, kFightSet = 1, kSupplySet = 3, kWorkSet = 2, kTableSet = 6, kEndSet = 7;

int FaceSet(Order o)
{
    switch (o) {
    case kAttack: case kOccupy: case kBomb: return kFightSet;
    case kSupply: case kArms: case kMerge: case kJettison: case kEvolve: case kImprove: return kSupplySet;
    case kPerformance: return kTableSet;
    case kWork: case kRouteLay: case kRouteRemove: case kRepair: case kDurability: case kFortBuild:
    case kFortRemove: case kAirfieldBuild: case kAirfieldRemove: return kWorkSet;
    case kDispose: case kRecall: case kEndAction: return kEndSet;
    default: return kMoveSet;
    }
}

// The bars, by their picture number, in their button order.
const Order kBar142[] = {kMoveOrder, kAttack,  kOccupy,  kBomb,     kSupply,  kArms,     kPerformance,
                         kWork,      kUnload,  kMerge,   kJettison, kMarch,   kDive,     kSurface,
                         kEvolve,    kImprove, kDispose, kRecall,   kNextUnit, kEndAction};
const Order kBar143[] = {kMoveDone, kAttack, kOccupy, kBomb,     kPerformance,
                         kWork,     kUnload, kMerge,  kJettison, kRecall};
const Order kBar155[] = {kDispose, kDeploy};
const Order kBar170[] = {kLoad, kPerformance};
const Order kBar176[] = {kRouteLay,  kRouteRemove, kRepair,       kDurability,
                         kFortBuild, kFortRemove,  kAirfieldBuild, kAirfieldRemove};

// Each toolbar picture on a light face of its own, so that every pixel of a
// button shows (a tool is told by its whole picture, not only by its ink).
bool ToolbarStrip(const std::string& dir)
{
    const std::vector<Picture> pictures = ToolbarPictures();
    constexpr int kSize = 16;
    Surface8 strip(kSize * static_cast<int>(pictures.size()), kSize);
    for (size_t i = 0; i < pictures.size(); ++i) {
        Surface8 cell(kSize, kSize);
        cell.Fill(kPaper);
        Surface8 picture(kSize, kSize);
        picture.Fill(0);
        pictures[i](picture);
        cell.Blit(picture, 0, 0, kSize, kSize, 0, 0, 0);
        strip.Blit(cell, static_cast<int>(i) * kSize, 0, kSize, kSize, 0, 0);
    }
    return Save(dir, "ToolBar128.pxs", strip);
}

// A bevelled face in the command's colour set with its picture.
bool BarStrip(const std::string& dir, const char* name, const Order* orders, size_t count)
{
    constexpr int kSize = 21;
    Surface8 strip(kSize * static_cast<int>(count), kSize);
    for (size_t i = 0; i < count; ++i) {
        const int set = FaceSet(orders[i]);
        Surface8 cell(kSize, kSize);
        Panel(cell, {0, 0, kSize, kSize}, Set(set, 3), Set(set, 6), Set(set, 0));
        Surface8 picture(kSize, kSize);
        picture.Fill(0);
        DrawOrder(picture, orders[i]);
        cell.Blit(picture, 0, 0, kSize, kSize, 0, 0, 0);
        strip.Blit(cell, static_cast<int>(i) * kSize, 0, kSize, kSize, 0, 0);
    }
    return Save(dir, name, strip);
}

}  // namespace

bool MakeFrameArt(const std::string& dir)
{
    // The program's icon: a hex of grass under a red flag.
    Surface8 icon(32, 32);
    FillPolygon(icon, {{16, 1}, {30, 9}, {30, 23}, {16, 31}, {2, 23}, {2, 9}}, TerrainShade(Grass, 3));
    ThickLine(icon, 11, 6, 11, 26, 2, kInk);
    FillPolygon(icon, {{12, 6}, {25, 10}, {12, 15}}, kRed);
    if (!Save(dir, "Icon128.pxs", icon)) return false;

    return ToolbarStrip(dir) && BarStrip(dir, "CmdBar142.pxs", kBar142, std::size(kBar142)) &&
           BarStrip(dir, "CmdBar143.pxs", kBar143, std::size(kBar143)) &&
           BarStrip(dir, "CmdBar155.pxs", kBar155, std::size(kBar155)) &&
           BarStrip(dir, "CmdBar170.pxs", kBar170, std::size(kBar170)) &&
           BarStrip(dir, "CmdBar176.pxs", kBar176, std::size(kBar176));
}

}  // namespace artgen
