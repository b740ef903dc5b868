/*
 * Plays the campaign score scene and builds the one-on-one battle shown for a unit.
 * PrepareScoreTable must run first: it scores every carried unit, stores how many are shown in the
 * record and sorts the units best-first. ScoreEngine then runs a score script, looping over the
 * units from the first, writing each unit's lines character by character and counting up its
 * tallies as marks, one step per timer tick. The duel helpers draw an opponent and terrain from a
 * RandomDraw, pick the unit's weapon and fill the block that the DuelPort shows.
 */
#include "menu/ScoreScene.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"
#include "platform/core/Text.h"

namespace zrv {

namespace {

// Byte offset of the 32-bit word in the campaign record that holds the number of scored units;
// PrepareScoreTable writes it and ScoreCount reads it, both through memcpy.
constexpr size_t kCountWordOffset = 0x74;
// Terrain ids 1..90 are the candidates PickBattleTerrain scans, wrapping from 90 back to 1.
constexpr int kTerrainCandidates = 90;
// Weapon set indices 0..5 are the valid values of a unit's nMode.
constexpr int kSetCount = 6;
// Experience per level line: nExp 130 gives level 2.
constexpr int kLevelStep = 50;
// Period in milliseconds of the text and count timers.
constexpr int kScoreTick = 50;
// Level change per tick of the score scene's fades.
constexpr int kScoreFadeStep = 32;
// Sound effect played for each written character and each count mark.
constexpr int kEffectChar = 4;
// Sound effect played for the unit picture and the medal.
constexpr int kEffectPicture = 26;

// The count-up displays in the order they are drawn: ground, air, ship, losses.
constexpr std::array<CountDisplay, 4> kLayout = {{
    {1, 111, 227, 18, 8, 19, 9, 1, 55, 20, 55, 282, 226, 0, 36},
    {0, 111, 249, 16, 8, 19, 9, 39, 55, 58, 55, 282, 248, 0, 36},
    {2, 361, 228, 18, 7, 19, 9, 77, 55, 96, 55, 533, 226, 0, 36},
    {3, 388, 249, 8, 8, 16, 9, 115, 55, 131, 55, 533, 248, 0, 18},
}};

// CP932 texts of the unit lines.
constexpr const char* kNumberPrefix = "\x91\xE6";       // 第
// Left off when the type is counted in pieces.
constexpr const char* kUnitSuffix = "\x91\xE0";         // 隊
constexpr const char* kLevelPrefix = "\x81\x40[Lv.";    // 　[Lv.
constexpr const char* kFormed = "\x95\xD2\x90\xAC";     // 編成

// A weapon set index usable with the arms record's Arm table.
bool ValidSet(int set)
{
    return set >= 0 && set < kSetCount;
}

// The attack of a weapon slot against a domain; 0 for a missing weapon or a domain outside the
// table, so such slots are never preferred.
int Attack(int type, int slot, int domain)
{
    const WEAPONSTRUCT* w = WeaponRecord(type, slot);
    if (w == nullptr || domain < 0 || domain >= kDomainCount) return 0;
    return w->nAttack[domain];
}

}  // namespace

// ---- scripts ----

std::span<const int32_t> ScoreScript()
{
    // Each opcode is followed by as many argument words as OpLength gives, and the final 0 ends
    // the script.
    static constexpr int32_t s[] = {5, 1, 30, 8, 10, 11, 1, 20, 12, 13, 1, 20, 19, 1, 20,
                                    16, 1, 10, 17, 18, 1, 50, 9, 20, 0};
    return s;
}

std::span<const int32_t> ScoreBackgroundScript()
{
    static constexpr int32_t s[] = {5, 1, 30, 7, 3, 4, 0};
    return s;
}

// ---- preparation ----

int GetUnitScore(const UNITSTRUCT& unit)
{
    // -1 keeps the unit out of the count and sorts it behind every shown unit.
    if ((unit.dwFlag & kUnitInUse) == 0) return -1;
    // A record of a type or weapon set outside the tables is not shown.
    if (ArmsRecord(unit.nArms) == nullptr || !ValidSet(unit.nMode)) return -1;
    // Tally 2 weighs ten times the other two: tallies 3, 2 and 1 score 3 + 2 + 10 = 15.
    return GetUnitTally(&unit, 0) + GetUnitTally(&unit, 1) + 10 * GetUnitTally(&unit, 2);
}

// The first threshold the score reaches gives the rank, and a negative entry ends the table; with
// thresholds {300, 200, 100, -1}, a score of 250 gives 1 and 50 gives -1.
int GetMedalRank(int score)
{
    const auto ranks = Lib().EndingMedalRank;
    for (size_t i = 0; i < ranks.size(); ++i) {
        if (ranks[i] < 0) return -1;
        if (ranks[i] <= score) return static_cast<int>(i);
    }
    return -1;
}

int32_t ScoreCount(const CAMPAIGNSTRUCT& record)
{
    int32_t n = 0;
    std::memcpy(&n, reinterpret_cast<const uint8_t*>(&record) + kCountWordOffset, sizeof n);
    return n;
}

// Returns 1 when at least one unit is shown and the best of them earns a medal rank, otherwise 0.
int PrepareScoreTable(CAMPAIGNSTRUCT& record)
{
    int32_t count = 0;
    for (UNITSTRUCT& u : record.CarryUnit) {
        u.nCpuScore = GetUnitScore(u);
        if (u.nCpuScore >= 0) ++count;
    }
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kCountWordOffset, &count, sizeof count);
    // Stable, so units of equal score keep their record order; the -1 units end up last.
    std::stable_sort(std::begin(record.CarryUnit), std::end(record.CarryUnit),
                     [](const UNITSTRUCT& a, const UNITSTRUCT& b) { return a.nCpuScore > b.nCpuScore; });
    if (count == 0) return 0;
    // After the sort, element 0 holds the highest score.
    return GetMedalRank(record.CarryUnit[0].nCpuScore) >= 0 ? 1 : 0;
}

// ---- the duel ----

int PickBattleTerrain(const UNITSTRUCT& unit, const RandomDraw& draw)
{
    const ARMSSTRUCT* arms = ArmsRecord(unit.nArms);
    const auto costs = Lib().TerrainCostTable;
    // A draw below 0 (one the game's generator never makes) counts from 91
    // down rather than reading before the cost row.
    int t = draw() % 91;
    // t ranges 1..90: a draw of 95 starts at 4, a draw of 182 at 0 and so at 1.
    if (t < 0) t += 91;
    if (t == 0) t = 1;
    // The draw has already been taken, so every call consumes one draw, even when it falls back.
    if (arms == nullptr || arms->nMoveType < 0 || static_cast<size_t>(arms->nMoveType) >= costs.size())
        return kDuelFallbackTerrain;
    const CostRow& row = costs[static_cast<size_t>(arms->nMoveType)];
    // Starting at t and wrapping, the first terrain that the unit's move type can enter and whose
    // flag word has the tested bit wins. When none of the 90 qualifies, the fallback terrain is
    // used.
    for (int i = 0; i < kTerrainCandidates; ++i) {
        const TRRNSTRUCT* terrain = TerrainRecord(t);
        if (row[static_cast<size_t>(t)] > 0 && terrain != nullptr && ((terrain->dwTrrnFlag >> 8) & 0x10) != 0)
            return t;
        if (++t > kTerrainCandidates) t = 1;
    }
    return kDuelFallbackTerrain;
}

// Picks the loaded slot with the highest attack against the opponent's domain and returns it as a
// bit mask, or 0 when no loaded slot attacks. Slots {0: 5, 2: 8} give slot 2, mask 4; ties keep
// the earlier slot.
uint32_t PickBattleWeapon(const UNITSTRUCT& unit, UNITSTRUCT& opponent)
{
    const ARMSSTRUCT* other = ArmsRecord(opponent.nArms);
    if (other == nullptr) return 0;
    const int domain = other->nDomain;
    int best = 0, chosen = -1;
    for (int s = 0; s < kAmmoSlots; ++s) {
        if (unit.nAmmo[s] == 0) continue;
        const int v = Attack(unit.nArms, s, domain);
        if (v <= best) continue;
        best = v;
        chosen = s;
        // The opponent stands farther away for a weapon of a longer reach.
        const WEAPONSTRUCT* w = WeaponRecord(unit.nArms, s);
        // Reach index 1 is read against air targets, index 3 against all others.
        if ((domain == kDomainAir ? w->nRange[1] : w->nRange[3]) > 1) opponent.nHex = kDuelFarOpponentHex;
    }
    return chosen >= 0 ? 1u << chosen : 0;
}

// The domain of the opponent to draw for the unit's weapon set, or -1 for unknown arms or set.
// Ground attackers face whichever ground domain their loaded weapons hit harder; a tie gives
// kDomainGround2.
int OpponentCategory(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* arms = ArmsRecord(unit.nArms);
    if (arms == nullptr || !ValidSet(unit.nMode)) return -1;
    switch (arms->Arm[unit.nMode].nSetId) {
        case kSetAntiAir:
        case kSetLongRangeAntiAir:
            return kDomainAir;
        case kSetGroundAttack:
        case kSetBombing:
        case kSetLongRangeGroundAttack:
        case kSetLongRangeBombing: {
            int ground = 0, surface = 0;
            for (int s = 0; s < kAmmoSlots; ++s) {
                if (unit.nAmmo[s] == 0) continue;
                ground = std::max(ground, Attack(unit.nArms, s, kDomainGround1));
                surface = std::max(surface, Attack(unit.nArms, s, kDomainGround2));
            }
            return surface < ground ? kDomainGround1 : kDomainGround2;
        }
        case kSetAntiShip:
        case kSetLongRangeAntiShip:
            return kDomainShip;
        case kSetAntiSubmarine:
        case kSetLongRangeAntiSubmarine:
            return kDomainSubmarine;
        default:
            return arms->nDomain;
    }
}

// Changes the unit record itself: full strength, the duel hex and a terrain cell. Draws are taken
// in order: enemy, then the unit's terrain, then the opponent's.
bool MakeEndingOpponent(UNITSTRUCT& unit, UNITSTRUCT& opponent, const RandomDraw& draw)
{
    const ARMSSTRUCT* arms = ArmsRecord(unit.nArms);
    const int category = OpponentCategory(unit);
    if (arms == nullptr || category < 0) return false;
    const auto enemies = Lib().EndingEnemyUnit;
    // Four enemies per category: category 2 with a draw of 7 reads entry 8 + 3 = 11.
    const int64_t index = 4 * static_cast<int64_t>(category) + (draw() & 3);
    if (index >= static_cast<int64_t>(enemies.size())) return false;
    const int type = enemies[static_cast<size_t>(index)];
    const ARMSSTRUCT* other = ArmsRecord(type);
    if (other == nullptr) return false;

    unit.nStrength = arms->nStrengthMax;
    InitUnitRecord(nullptr, opponent, -1, kDuelOpponentHex, type, 0, nullptr, {});
    if (CountedInPieces(*other)) opponent.nStrength = 1;
    unit.nHex = kDuelUnitHex;
    const int kind = arms->Arm[unit.nMode].nSetId;
    // Anti-submarine sets put both sides on sea terrain and take no terrain draws.
    if (kind == kSetAntiSubmarine || kind == kSetLongRangeAntiSubmarine) {
        unit.dwHexCell = kDuelSeaTerrain;
        opponent.dwHexCell = kDuelSeaTerrain;
    } else {
        unit.dwHexCell = static_cast<MAPCELL>(PickBattleTerrain(unit, draw));
        opponent.dwHexCell = static_cast<MAPCELL>(PickBattleTerrain(opponent, draw));
    }
    return true;
}

// Fills a zeroed block describing a duel between the unit and its opponent.
GAMEREALSTRUCT FillDuelBlock(const UNITSTRUCT& unit, const UNITSTRUCT& opponent, uint32_t weaponMask,
                             uint32_t viewOption)
{
    GAMEREALSTRUCT b;
    std::memset(&b, 0, sizeof b);
    b.rcMap = {4, 4, 123, 123};
    b.dwSound = viewOption & kDispSoundEffects;
    b.Side[0].Unit = unit;
    b.Side[0].dwWeapons = weaponMask;
    b.Side[0].dwDirs = 0x80000000u;
    b.Side[1].Unit = opponent;
    // With a weapon chosen, side 1 loses its whole strength.
    b.Side[1].nLoss = weaponMask != 0 ? opponent.nStrength : 0;
    b.Side[1].dwDirs = 0x80000000u;
    const uint32_t s = static_cast<uint32_t>(unit.nStrength) & 0xFFFFu;
    // The unit's strength is packed into both 16-bit halves: strength 10 gives 0x000A000A.
    b.nTotals[1] = static_cast<int32_t>((s << 16) | s);
    b.nArea = 11;
    return b;
}

void ShowUnitBattleScene(UNITSTRUCT& unit, DuelPort& port, const RandomDraw& draw, uint32_t viewOption)
{
    if (!port.HasBlock()) return;
    UNITSTRUCT opponent;
    if (!MakeEndingOpponent(unit, opponent, draw)) return;
    // Must run before the block is filled, because it can move the opponent to the far hex.
    const uint32_t mask = PickBattleWeapon(unit, opponent);
    port.ShowDuel(FillDuelBlock(unit, opponent, mask, viewOption));
}

const CountDisplay& CountLayout(int display)
{
    // Any index is clamped to a valid entry: -2 reads the first, 7 the last.
    return kLayout[static_cast<size_t>(std::clamp(display, 0, 3))];
}

// ---- the engine ----

size_t ScoreEngine::OpLength(std::span<const int32_t> words, size_t pos)
{
    // Past the end, one word, so the runner still moves on.
    if (pos >= words.size()) return 1;
    switch (words[pos]) {
        case ScoreOp::kWait:
        case ScoreOp::kEffect:
        case ScoreOp::kNextUnit:
            return 2;
        default:
            return 1;
    }
}

UNITSTRUCT* ScoreEngine::Unit()
{
    // Null without a record or with the unit index outside the carried units.
    if (m_pRecord == nullptr || m_nUnit < 0 || m_nUnit >= kCarryUnitCount) return nullptr;
    return &m_pRecord->CarryUnit[m_nUnit];
}

bool ScoreEngine::Tick(int id, bool skip)
{
    // Only the text and count timers are handled here; any other timer's wait ends at once.
    if (id != kTimerScoreText && id != kTimerScoreCount) return true;
    const bool text = id == kTimerScoreText;
    if (skip) {
        // The rest runs quietly, then one redraw.
        int guard = 0;
        // The guard caps the quiet run at 100000 steps.
        while (!(text ? StepScoreText(true) : StepScoreCount(true)) && ++guard < 100000) {
        }
        m_stage.Redraw();
        return true;
    }
    // The counter starts at 1 in Exec, so the first tick steps at once; afterwards it is reset to
    // 1 or 2 at random, giving steps 50 or 100 ms apart.
    if (--m_nCounter > 0) return false;
    const bool done = text ? StepScoreText(false) : StepScoreCount(false);
    m_nCounter = (m_host.Random(0, 0x7FFF) % 2) + 1;
    return done;
}

void ScoreEngine::ResetText()
{
    m_text.clear();
    m_nColumn = 0;
    m_nTextStage = 0;
}

void ScoreEngine::ResetCount()
{
    m_nMarkColumn = 0;
    m_nRemaining = 0;
    m_nDisplay = 0;
}

// Builds the text and origin of the current text stage and advances the stage. Stages 0, 1 and 2
// are the number, name-and-level and formation lines, stage 4 is empty and 5 is the medal name.
// Any other stage returns false, so a normal write stops after stage 2 and the medal write after
// stage 5.
bool ScoreEngine::PrepareLine()
{
    const UNITSTRUCT* u = Unit();
    const ARMSSTRUCT* arms = u != nullptr ? ArmsRecord(u->nArms) : nullptr;
    const DataLibrary& lib = Lib();
    m_text.clear();
    switch (m_nTextStage) {
        case 0:
            if (arms != nullptr) {
                std::string number;
                FormatFullWidthNumber(u->nSerial & 0xFFFF, number);
                m_text = std::string(kNumberPrefix) + number + TableText(lib.MsgUnitTypeJ, arms->nClass) +
                         (CountedInPieces(*arms) ? "" : kUnitSuffix);
            }
            m_nOriginX = 160, m_nOriginY = 100;
            break;
        case 1:
            if (u != nullptr && !lib.MsgLevel.empty()) {
                // Levels past the table are the last one.
                const int level = std::clamp(u->nExp / kLevelStep, 0, static_cast<int>(lib.MsgLevel.size()) - 1);
                m_text = std::string(TableText(lib.UnitNameJ, u->nArms)) + kLevelPrefix +
                         TableText(lib.MsgLevel, level) + "]";
            }
            m_nOriginX = 160, m_nOriginY = 130;
            break;
        case 2:
            if (u != nullptr) {
                FormatDateText(u->dwBirthDate, m_text, false, false);
                m_text += kFormed;
            }
            m_nOriginX = 300, m_nOriginY = 160;
            break;
        case 5:
            m_text = TableText(lib.MsgGermanMedal, m_nMedal);
            m_nOriginX = 200, m_nOriginY = 320;
            break;
        case 4:
            break;
        default:
            return false;
    }
    ++m_nTextStage;
    m_nColumn = 0;
    return true;
}

// One character per call; returns true only when no line remains, so the tick after the last
// character ends the wait.
bool ScoreEngine::StepScoreText(bool quiet)
{
    // An empty line (an absent text) passes on to the next stage.
    while (m_text.empty()) {
        if (!PrepareLine()) return true;
    }
    const size_t n =
        platform::IsSjisLead(static_cast<unsigned char>(m_text[0])) && m_text.size() >= 2 ? 2 : 1;
    m_stage.DrawGlyph(m_nOriginX + 9 * m_nColumn, m_nOriginY, std::string_view(m_text).substr(0, n));
    if (!quiet) m_stage.Redraw();
    // The column counts bytes, so a double-byte character advances 18 px and a single byte 9 px.
    m_nColumn += static_cast<int>(n);
    m_text.erase(0, n);
    if (!quiet) m_host.PlayEffect(kEffectChar);
    return false;
}

// One mark per call, display by display in kLayout order, skipping tallies of 0. A tally of 23
// draws ones marks in columns 0, 1, 2 (the mark for a ones digit of 1 resets the column), then
// tens marks in columns 0 and 1, and moves on.
bool ScoreEngine::StepScoreCount(bool quiet)
{
    const UNITSTRUCT* u = Unit();
    for (;;) {
        if (m_nDisplay >= 4 || u == nullptr) return true;
        const CountDisplay& d = kLayout[static_cast<size_t>(m_nDisplay)];
        if (m_nRemaining == 0) {
            m_nMarkColumn = 0;
            m_nRemaining = GetUnitTally(u, d.category);
            if (m_nRemaining == 0) {
                ++m_nDisplay;
                continue;
            }
        }
        const int v = m_nRemaining;
        if (const int ones = v % 10; ones != 0) {
            m_stage.CopyMark(d.onesSx, d.onesSy, d.markW, d.markH, d.markX + m_nMarkColumn * d.step,
                             d.tensY + d.onesOffset);
            m_nMarkColumn = ones == 1 ? 0 : m_nMarkColumn + 1;
            if (--m_nRemaining == 0) ++m_nDisplay;
        } else if (const int tens = (v % 100) / 10; tens != 0) {
            m_stage.CopyMark(d.tensSx, d.tensSy, d.markW, d.markH, d.markX + m_nMarkColumn * d.step, d.tensY);
            m_nMarkColumn = tens == 1 ? 0 : m_nMarkColumn + 1;
            m_nRemaining -= 10;
            if (m_nRemaining == 0) ++m_nDisplay;
        } else if (const int hundreds = (v % 1000) / 100; hundreds != 0) {
            m_stage.CopyMark(d.hundredsSx + (hundreds - 1) * kCountGlyphW, d.hundredsSy, kCountGlyphW, kCountGlyphH,
                             d.glyphX, d.glyphY);
            // The thousands that remain are counted again as ones marks.
            m_nRemaining = v / 1000;
            if (m_nRemaining == 0) ++m_nDisplay;
        } else {
            const int thousands = v / 1000;
            m_stage.CopyMark((thousands - 1) * kCountGlyphW, 0, kCountGlyphW, kCountGlyphH, d.glyphX + kCountGlyphW,
                             d.glyphY);
            m_nRemaining = 0;
            ++m_nDisplay;
        }
        if (!quiet) {
            m_host.PlayEffect(kEffectChar);
            m_stage.Redraw();
        }
        return false;
    }
}

void ScoreEngine::Exec(int32_t op, size_t& next)
{
    switch (op) {
        case ScoreOp::kEffect:
            m_host.PlayEffect(Arg(1));
            break;
        case ScoreOp::kWaitForClick:
            StartClickWait();
            break;
        case ScoreOp::kFadeOut:
            m_host.SaveFadeBase();
            FadeTo(255, 0, kScoreFadeStep, kTimerFadeDown);
            break;
        case ScoreOp::kFadeIn:
            m_host.SaveFadeBase();
            FadeTo(0, 255, kScoreFadeStep, kTimerFadeUp);
            break;
        case ScoreOp::kFirstUnit:
            m_nUnit = 0;
            break;
        // The loop repeats only for a unit that is in use, lies below the stored count and earns a
        // medal rank. After PrepareScoreTable's sort, this shows units in falling score order and
        // stops at the first one without a rank.
        case ScoreOp::kNextUnit: {
            ++m_nUnit;
            const UNITSTRUCT* u = Unit();
            if (u != nullptr && (u->dwFlag & kUnitInUse) != 0 && m_nUnit < ScoreCount(*m_pRecord) &&
                GetMedalRank(u->nCpuScore) >= 0) {
                // A jump outside the script ends it.
                JumpBack(Arg(1), next);
            }
            break;
        }
        case ScoreOp::kDrawLogo:
            m_stage.DrawEndingLogo(false);
            break;
        case ScoreOp::kDrawUnit:
            if (const UNITSTRUCT* u = Unit()) m_stage.DrawUnitPicture(u->nArms, 100, 100);
            m_host.PlayEffect(kEffectPicture);
            m_stage.Redraw();
            break;
        case ScoreOp::kResetText:
            ResetText();
            break;
        case ScoreOp::kWriteText:
        case ScoreOp::kWriteTextToo:
            // The counter is set to 1 so the first tick writes at once.
            m_nCounter = 1;
            Wait(kTimerScoreText, kScoreTick);
            break;
        case ScoreOp::kResetCount:
            ResetCount();
            break;
        case ScoreOp::kCountUp:
            m_nCounter = 1;
            Wait(kTimerScoreCount, kScoreTick);
            break;
        case ScoreOp::kDrawMedal: {
            const UNITSTRUCT* u = Unit();
            // The rank is recomputed from the unit's score, not read from nCpuScore.
            m_nMedal = u != nullptr ? GetMedalRank(GetUnitScore(*u)) : -1;
            // A rank without a name is no medal.
            if (m_nMedal >= static_cast<int>(Lib().MsgGermanMedal.size())) m_nMedal = -1;
            if (m_nMedal >= 0 && m_stage.DrawMedal(m_nMedal, 100, 280)) {
                m_host.PlayEffect(kEffectPicture);
                m_stage.Redraw();
            }
            break;
        }
        case ScoreOp::kMedalLine:
            if (m_nMedal < 0) {
                // Without a medal, the word after this opcode is skipped as well.
                next = m_pos + 2;
            } else {
                // Stage 5 makes the next text write print the medal name.
                m_nTextStage = 5;
                m_nColumn = 0;
            }
            break;
        case ScoreOp::kDuel:
            if (UNITSTRUCT* u = Unit()) m_stage.Duel(*u);
            break;
        default:
            // Not an opcode: the next word is taken as the next one.
            break;
    }
}

}  // namespace zrv
