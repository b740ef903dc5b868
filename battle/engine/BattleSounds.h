#pragma once
// The battle program's sound effects (entries of the data library's sound
// list, WaveFileList) that the game plays by number, named by what they
// sound for. One name for each effect, whichever order, dialog or rule plays
// it; the moving units' and the impacts' effects come from the library's own
// tables instead.

namespace zrv {

enum BattleSound : int {
    kSoundPhaseOpening = 2,
    kSoundSaveCostAsked = 7,
    kSoundSaveCostPaid = 8,
    kSoundDamageCountBombing = 16,     // a hex's durability counting down under bombs
    kSoundDamageCountOccupation = 17,  // ... under an occupation
    kSoundOccupation = 18,
    kSoundConstructionBuild = 19,
    kSoundConstructionRemove = 20,
    kSoundRetire = 21,  // a type retired from the evolution table
    kSoundSupply = 22,
    kSoundDecide = 23,  // an arms change decided
    kSoundEvolution = 24,
    kSoundCardShown = 25,  // the new weapon's or the new deployment's card
    kSoundStamp = 26,
    kSoundAdopted = 27,
    kSoundProduction = 28,
    kSoundDeployment = 29,
    kSoundDive = 31,  // a unit going under: a dive, or a unit lost to the water
    kSoundLoad = 32,  // a unit boarding or leaving its carrier
    kSoundConfirm = 33,
    kSoundClear = 34,
    kSoundPerformanceWindow = 35,
    kSoundLaunch = 36,
    kSoundMergeRight = 37,
    kSoundMergeLeft = 38,
    kSoundMergeExecute = 39,
    kSoundNextUnit = 40,
    kSoundCarrierStays = 42,
    kSoundUnseenType = 43,
    kSoundSideChanged = 44,
    kSoundEnemySide = 45,
    kSoundOwnSide = 46,  // also a surrender's
    kSoundCapitalMove = 47,
};

}  // namespace zrv
