#pragma once
// Building a game: the rules that turn a scenario file (with the menu's
// settings or a campaign record) or a saved game into the game state. The
// document's members that drive them (CZRKGameDoc::BuildScenario,
// LoadGameState, StartNewScenario and the rest) live in GameStart.cpp; the
// record rules below are free functions over the state block so that they
// work on the scratch copy a start builds before it replaces the running game.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/GameRecords.h"

namespace zrv {

// The view options a campaign record's word gives the countries of a new
// scenario in place of their own.
inline constexpr uint32_t kCampaignViewOptionCarry =
    kDispBattleScenes | kDispEveryBattle | kDispWindowColourMask;

// dwArmsAvail of country from the library's unit types made by its country id,
// at the game's current date.
void BuildArmsAvailability(const GAMEDATASTRUCT& game, COUNTRYSTRUCT& country);
// The development lists of country from its availability words; then the
// produced type of each class (SetProductionTypes). A type whose class or
// evolution step lies outside the lists is left out.
void BuildClassLists(GAMEDATASTRUCT& game, int country);
// Word 0 of each class the country develops := the first listed type of the
// evolution chain; that type is marked seen by the country's side.
void SetProductionTypes(GAMEDATASTRUCT& game, uint32_t date, int country);
// Marks type seen by country at date unless it already was; returns the word.
uint32_t MarkArmsTypeSeen(COUNTRYSTRUCT& country, int type, uint32_t date);
// Whether a harder campaign level (bits 6-8 of level) leaves the unit out, by
// the traits of its type's class.
bool ShouldDropUnitAtLevel(const UNITSTRUCT& unit, int level);

// ErrorMessage[code] with the path, in a box.
void ShowReadError(int code, std::string_view path);

// date advanced by steps game steps of two hours (the calendar's months, with
// a 29th of February in every year divisible by four).
uint32_t AdvanceGameDate(uint32_t date, int steps);

// The checks a state block gets before the game is built on it, beyond the
// reader's: the current country present, in-use units of a real type. False
// with a reason in *why.
bool CheckStartState(const GAMEDATASTRUCT& game, std::string* why = nullptr);
// The same for a campaign record a scenario starts from (the hand-over
// block's, or a campaign file's): a real date (month 1-12, a day of that
// month, an hour below 24) and a funds bonus no larger either way than the
// funds may ever be. False with a reason in *why.
bool CheckCampaignStart(const CAMPAIGNSTRUCT& record, std::string* why = nullptr);

}  // namespace zrv
