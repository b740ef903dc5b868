#pragma once
// Battles of the sample scenarios with every country computer-run: the
// shipped data library, the real map view without a window, the computer
// player with the program's routines and its executor, and the turn machine
// driven pass by pass. After every pass the records must agree with the maps
// and lie within their types' limits. Every battle is signed (BattleSignature.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "view/WatchedCpuOrders.h"

namespace viewtest {

// What a battle ended with.
struct Outcome {
    int passes = 0;
    int longestPhase = 0;
    int phases = 0;
    int produced = 0;
    // Orders given by the unit routines of the defensive sequence (steps
    // 51 to 87, production aside).
    int defensiveOrders = 0;
    uint64_t draws = 0;
    std::vector<std::string> records;
    std::vector<uint8_t> finalState;
    int flowState = -1;
    int handedBack = 0;
    int loads = 0;
    int positionChecks = 0;
    // The computer's orders that changed the game, by kind.
    std::map<std::string, int> done;
    // Every hex that changed owner by an occupation order: turn, new owner, hex.
    std::vector<WatchedCpuOrders::Capture> captures;
    // The hex of each named place of the map, by its (CP932) name.
    std::map<std::string, zrv::HEXINDEX> places;
    // What the battle ended with: the judgement's code (1 and 2 victories,
    // 3 a draw by the calendar, 4 and 5 a side's win, -1 the player's
    // surrender) and the mask of the countries that surrendered.
    int judgement = 0;
    uint32_t surrendered = 0;
    // The orders the computer gave, and the battle's signature.
    int orders = 0;
    uint64_t signature = 0;
};

// A battle decided by the judgement: a side won, or a country surrendered.
bool Decided(const Outcome& o);

// The first turn on which country took the named place, 0 when it never did.
int TakenOn(const Outcome& o, const char* place, int country);

// A battle's expected signature.
struct SignatureRow {
    const char* scenario;
    uint32_t seed;
    uint64_t signature;
};

// Checks o's signature against the row of scenario and seed; a battle with no
// row (a sweep by hand) only prints it. A failure prints the row to write.
void ExpectSignature(const std::vector<SignatureRow>& rows, const std::string& scenario, uint32_t seed,
                     const Outcome& o);

class CpuWholeBattle : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // One battle of name with every country computer-run, seeded, played to
    // its end or, with a phase limit, until that many computer phases have
    // ended. With loads, at two passes chosen by the seed inside computer
    // phases the last automatic save is loaded back and play goes on.
    Outcome Play(const std::string& name, uint32_t seed, bool loads = true, int phaseLimit = 0);

    // The seeds of the small samples: 3, or VELMORATH_CPU_BATTLE_SEEDS.
    static int Seeds();

    static zrv::DataLibraryModule* module;
    static std::filesystem::path folder;
    zrv::ScriptedDialogService dialogs;

private:
    // Every record in use stands where the unit map says and the other way
    // round; carriers and cargo agree; counts and stocks lie in their limits.
    static void ExpectSoundState(zrv::CZRKGameDoc& doc);
};

}  // namespace viewtest
