// The view's own menu commands outside the unit orders: the display toggles
// with their marks, the movie size, the sound switches, the map's return
// after a click, and the end of the action phase.
#include <cstdint>

#include "battle/engine/BattleCommandIds.h"
#include "battle/view/ZRKGameView.h"
#include "platform/core/Paths.h"

namespace zrv {

// Each entry passes three parts: an enabling test, a check-mark test and an action, and a nullptr
// leaves that part empty. The helper lambdas below only build these parts; they change no state
// when they are called here.
void CZRKGameView::RegisterDisplayCommands()
{
    CommandRouter& r = m_commands;
    // The returned closure reads m_dwDispOption each time the mark is asked for, not once at
    // registration, so the marks follow later changes to the word.
    auto dispBit = [this](uint32_t bit) { return [this, bit] { return (m_dwDispOption & bit) != 0; }; };
    auto dispBitClear = [this](uint32_t bit) { return [this, bit] { return (m_dwDispOption & bit) == 0; }; };
    // XOR toggles the one bit, and the map is redrawn at once with RedrawMap(false) because these
    // bits change what the map shows.
    auto flipAndRedraw = [this](uint32_t bit) {
        return [this, bit] {
            m_dwDispOption ^= bit;
            RedrawMap(false);
        };
    };
    auto flip = [this](uint32_t bit) { return [this, bit] { m_dwDispOption ^= bit; }; };
    // Holds only during the human phase while the view waits for a unit to be chosen. In any other
    // command mode, the owner-flag toggle below is not offered.
    auto humanInput = [this] { return (m_dwState & kViewHumanPhase) != 0 && m_nCmdMode == kModeChooseUnit; };
    auto humanCountry = [this] { return m_pCurCountry != nullptr && !IsCpuCountry(*m_pCurCountry); };
    auto never = [] { return false; };
    auto nothing = [] {};

    r.Add(kCmdHexLines, {nullptr, dispBit(kDispHexLines), flipAndRedraw(kDispHexLines)});
    r.Add(kCmdOwnerFlags, {humanInput, nullptr, flipAndRedraw(kDispOwnerFlags)});
    r.Add(kCmdShowUnits, {humanCountry, dispBit(kDispUnits), flipAndRedraw(kDispUnits)});
    // Flag marks and colour marks share kDispOwnerFlags as a radio pair: set means flags, clear
    // means colours. Each action changes and redraws only when the bit differs, so choosing the
    // item that is already checked does nothing.
    r.Add(kCmdFlagMarks, {nullptr, dispBit(kDispOwnerFlags), [this] {
                              if ((m_dwDispOption & kDispOwnerFlags) == 0) {
                                  m_dwDispOption |= kDispOwnerFlags;
                                  RedrawMap(false);
                              }
                          }});
    r.Add(kCmdColourMarks, {nullptr, dispBitClear(kDispOwnerFlags), [this] {
                                if (m_dwDispOption & kDispOwnerFlags) {
                                    m_dwDispOption &= ~kDispOwnerFlags;
                                    RedrawMap(false);
                                }
                            }});
    // Five entries share one bit field. Entry i is checked when the masked field equals i shifted
    // into place, so i = 2 is checked exactly when the field holds 2 << kDispWindowColourShift.
    for (int i = 0; i < 5; ++i) {
        const uint32_t value = static_cast<uint32_t>(i) << kDispWindowColourShift;
        r.Add(
            kCmdWindowColourYellow + i,
            {nullptr, [this, value] { return (m_dwDispOption & kDispWindowColourMask) == value; }, nothing});
    }
    r.Add(kCmdRoadsAlways, {nullptr, dispBit(kDispRoadsAlways), flipAndRedraw(kDispRoadsAlways)});
    r.Add(kCmdNoEntryMarks, {nullptr, dispBit(kDispNoEntryMarks), flipAndRedraw(kDispNoEntryMarks)});
    // Both sizes flip the same bit: choosing the checked one flips it too.
    r.Add(kCmdMovieStandard, {nullptr, dispBit(kDispMovieStandardSize), flip(kDispMovieStandardSize)});
    r.Add(kCmdMovieLarge, {nullptr, dispBitClear(kDispMovieStandardSize), flip(kDispMovieStandardSize)});
    // Without a sound device the effects are off and cannot be turned on.
    r.Add(kCmdSoundEffects, {[this] {
                                 if (m_sound.DirectSound() != nullptr) return true;
                                 m_dwDispOption &= ~kDispSoundEffects;
                                 return false;
                             },
                             dispBit(kDispSoundEffects), flip(kDispSoundEffects)});
    // The bit is flipped first, and the new value then decides the action: set starts the track of
    // the document's current country (skipped if the document or its country is null), and clear
    // closes the CD audio.
    r.Add(kCmdMusic, {never, dispBit(kDispMusic), [this] {
                          m_dwDispOption ^= kDispMusic;
                          if (m_dwDispOption & kDispMusic) {
                              if (m_pDoc != nullptr && m_pDoc->m_pCurCountry != nullptr)
                                  PlayCDTrack(m_pDoc->m_pCurCountry->nBGM);
                          } else {
                              CloseCDAudio();
                          }
                      }});
    // Three marks read two bits. Both bits set checks "always". kDispBattleScenes alone checks
    // "own". A clear kDispBattleScenes checks "none", whatever kDispEveryBattle holds.
    r.Add(kCmdBattleSceneAlways, {never,
                                  [this] {
                                      return (m_dwDispOption & (kDispBattleScenes | kDispEveryBattle)) ==
                                             (kDispBattleScenes | kDispEveryBattle);
                                  },
                                  nothing});
    r.Add(kCmdBattleSceneOwn,
          {never,
           [this] { return (m_dwDispOption & (kDispBattleScenes | kDispEveryBattle)) == kDispBattleScenes; },
           nothing});
    r.Add(kCmdBattleSceneNone,
          {never, [this] { return (m_dwDispOption & kDispBattleScenes) == 0; }, nothing});
    // The mouse handlers return early while kDispMapShown is clear, so setting it brings back the
    // map's response to the pointer and clicks.
    r.Add(kCmdClickRestore, {nullptr, nullptr, [this] { m_dwDispOption |= kDispMapShown; }});
    r.Add(kCmdEndPhase, {[this] { return CanHumanAct() != 0; }, nullptr, [this] { OnEndPhase(); }});
}

// Does nothing without a document, while the view is busy, or during a full-auto run. Otherwise,
// for a human country it drops the selection and may auto-save, and then it ends the action phase
// for whichever country is current.
void CZRKGameView::OnEndPhase()
{
    if (m_pDoc == nullptr) return;
    if ((m_dwState & kViewBusy) || (m_pDoc->m_dwGameOption & kOptFullAutoRunning)) return;
    COUNTRYSTRUCT* cur = m_pCurCountry;
    if (cur != nullptr && !IsCpuCountry(*cur)) {
        DropSelection();
        if (m_pDoc->m_dwGameOption & kOptAutoSaveAtPhaseEnd) {
            // The save cost is taken from the document's current country, which is not necessarily
            // the view's m_pCurCountry tested above.
            COUNTRYSTRUCT* saver = m_pDoc->m_pCurCountry;
            const int cost = saver != nullptr ? saver->nSaveCost : 0;
            // The cost reads 0 while SaveGame runs, and the old value is written back afterwards.
            // With no country, nothing is changed and the save still happens.
            if (saver != nullptr) saver->nSaveCost = 0;
            m_pDoc->SaveGame(platform::DataPath("AutoSavE.DG2"));
            if (saver != nullptr) saver->nSaveCost = cost;
        }
    }
    // A null current country passes false, so the confirmation flag only counts for an existing
    // country.
    m_pDoc->EndActionPhase(cur != nullptr && (cur->dwFlag & kCountryConfirmWindow) != 0);
}

}  // namespace zrv
