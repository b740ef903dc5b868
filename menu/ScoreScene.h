#pragma once
// The campaign score scene: the units a campaign carried to its end, best
// first, each on the ending background with its picture, its designation,
// name, level and date of formation, its kills counted up as rows of marks,
// a duel shown by the battle-animation program, and the medal its score
// earns. ScoreEngine runs the scene's own 20-opcode scripts on the scene
// host's timers, fades and clicks exactly as SceneEngine runs the map scenes;
// the drawing and the duel's program are the ScoreStage's. The preparation,
// the steps and the duel's choices are plain functions over the records.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "foundation/GameRealBlock.h"
#include "foundation/GameRecords.h"
#include "menu/SceneEngine.h"

namespace zrv {

// Timer ids of the score scene's writers.
inline constexpr int kTimerScoreText = 23;
inline constexpr int kTimerScoreCount = 24;

// Hexes of the duel: the unit at row 64 column 63, the opponent beside it,
// or one hex further away for a weapon that reaches farther.
inline constexpr HEXINDEX kDuelUnitHex = 8255;
inline constexpr HEXINDEX kDuelOpponentHex = 8256;
inline constexpr HEXINDEX kDuelFarOpponentHex = 8257;
inline constexpr int kDuelSeaTerrain = 34;
inline constexpr int kDuelFallbackTerrain = 7;

// -1 for a record without a unit, else air + ground + 10 x ship kills.
int GetUnitScore(const UNITSTRUCT& unit);
// Index of the first EndingMedalRank threshold <= score, -1 when the
// table's negative end comes first.
int GetMedalRank(int score);
// The record's count of units with a score (the word at 0x74).
int32_t ScoreCount(const CAMPAIGNSTRUCT& record);
// Scores every carried unit, counts those with a score and sorts the pool
// highest first; 1 when the best unit earns a medal, else 0 (the score
// script is then not to be run).
int PrepareScoreTable(CAMPAIGNSTRUCT& record);

// The duel's choices. draw gives the cosmetic random numbers (0 or more).
using RandomDraw = std::function<int()>;
// A terrain the unit's type can stand on that allows a duel, from a random
// start among 1..90, else terrain 7.
int PickBattleTerrain(const UNITSTRUCT& unit, const RandomDraw& draw);
// The weapon mask of the first fitted slot with the largest attack value
// against the opponent's domain (0 when none has one); the opponent moves to
// the farther hex when a best-so-far slot reaches farther than one hex.
uint32_t PickBattleWeapon(const UNITSTRUCT& unit, UNITSTRUCT& opponent);
// The opponent category of the unit: 0..4, -1 when the unit's type or
// weapon set is unknown.
int OpponentCategory(const UNITSTRUCT& unit);
// Makes the unit whole and its opponent at their hexes and terrains; false
// (nothing to duel) when the unit's type, its set or the opponent's entry is
// outside the tables.
bool MakeEndingOpponent(UNITSTRUCT& unit, UNITSTRUCT& opponent, const RandomDraw& draw);
// The block the battle-animation program reads for the duel.
GAMEREALSTRUCT FillDuelBlock(const UNITSTRUCT& unit, const UNITSTRUCT& opponent, uint32_t weaponMask,
                             uint32_t viewOption);

// Where the duel goes: the block and the program that shows it.
class DuelPort {
public:
    virtual ~DuelPort() = default;
    // Whether the view holds the block at all.
    virtual bool HasBlock() const = 0;
    // Writes the block and runs the program until it ends (nothing pumped
    // meanwhile); false when the block could not be written or the program
    // not started.
    virtual bool ShowDuel(const GAMEREALSTRUCT& block) = 0;
};

// The duel of a unit: opponent, terrain, weapon, block and program. Nothing
// happens without a block or an opponent; the records change as described.
void ShowUnitBattleScene(UNITSTRUCT& unit, DuelPort& port, const RandomDraw& draw, uint32_t viewOption);

// The count-up's layout: one display per counter category.
struct CountDisplay {
    int category;
    int markX, tensY, markW, markH, step, onesOffset;
    int onesSx, onesSy, tensSx, tensSy;
    int glyphX, glyphY, hundredsSx, hundredsSy;
};
inline constexpr int kCountGlyphW = 21;
inline constexpr int kCountGlyphH = 18;
const CountDisplay& CountLayout(int display);

// What the score opcodes draw. Marks and medals come from their sheets.
class ScoreStage {
public:
    virtual ~ScoreStage() = default;
    virtual void DrawEndingLogo(bool redraw) { (void)redraw; }
    virtual void DrawUnitPicture(int armsType, int x, int y) { (void)armsType, (void)x, (void)y; }
    // A rectangle of the marks sheet (sx, sy, w, h) to (x, y).
    virtual void CopyMark(int sx, int sy, int w, int h, int x, int y) { (void)sx, (void)sy, (void)w, (void)h, (void)x, (void)y; }
    // The 80 x 96 medal cell of a rank to (x, y); false when the sheet has no such cell.
    virtual bool DrawMedal(int rank, int x, int y)
    {
        (void)rank, (void)x, (void)y;
        return false;
    }
    // One character of the score texts (bold, height 18, colour code 5).
    virtual void DrawGlyph(int x, int y, std::string_view ch) { (void)x, (void)y, (void)ch; }
    virtual void Redraw() {}
    // The current unit's duel.
    virtual void Duel(UNITSTRUCT& unit) { (void)unit; }
};

// The score scripts' opcodes; the first two and 6 and 7 are the runner's.
struct ScoreOp : RunnerOp {
    enum : int32_t {
        kEffect = 2,  // effect
        kWaitForClick = 3,
        kFadeOut = 4,
        kFadeIn = 5,
        kFirstUnit = 8,
        kNextUnit = 9,  // back
        kDrawLogo = 10,
        kDrawUnit = 11,
        kResetText = 12,
        kWriteText = 13,
        kResetCount = 14,
        kCountUp = 15,
        kDrawMedal = 16,
        kMedalLine = 17,
        kWriteTextToo = 18,  // the same as kWriteText
        kDuel = 19,
    };
};

class ScoreEngine : public ScriptRunner {
public:
    ScoreEngine(SceneHost& host, ScoreStage& stage) : ScriptRunner(host), m_stage(stage) {}

    void SetCampaign(CAMPAIGNSTRUCT* record) { m_pRecord = record; }
    int UnitIndex() const { return m_nUnit; }
    int TextStage() const { return m_nTextStage; }
    int MedalRank() const { return m_nMedal; }

    // The number of words score opcode op takes at words[pos].
    static size_t OpLength(std::span<const int32_t> words, size_t pos);

    // The steps of timers 23 and 24 (true: finished). Quiet: no sounds, no redraw.
    bool StepScoreText(bool quiet);
    bool StepScoreCount(bool quiet);
    // The current unit, and the resets of opcodes 12 and 14.
    void SetUnit(int index) { m_nUnit = index; }
    void ResetText();
    void ResetCount();

protected:
    size_t Length(std::span<const int32_t> words, size_t pos) const override { return OpLength(words, pos); }
    void Exec(int32_t op, size_t& next) override;
    bool Tick(int id, bool skip) override;

private:
    UNITSTRUCT* Unit();
    bool PrepareLine();

    ScoreStage& m_stage;
    CAMPAIGNSTRUCT* m_pRecord = nullptr;

    int m_nUnit = -1;
    std::string m_text;
    int m_nTextStage = 0;
    int m_nColumn = 0;
    int m_nOriginX = 0, m_nOriginY = 0;
    int m_nDisplay = 0;
    int m_nRemaining = 0;
    int m_nMarkColumn = 0;
    int m_nMedal = -1;
};

// The constant scripts of the score scene.
std::span<const int32_t> ScoreScript();
std::span<const int32_t> ScoreBackgroundScript();

}  // namespace zrv
