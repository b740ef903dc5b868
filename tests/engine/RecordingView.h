/*
 * Stands in for the map view behind the document, turning each overridden call into one text such
 * as "ShowHexAndFlash(123)" that is appended to calls in call order, so a test can count exact
 * strings. Queries are answered from public fields the test sets beforehand, while some calls also
 * write their arguments back into fields for the test to inspect. The view never clears calls
 * itself, so a test clears it before the step it measures.
 */
#pragma once
// A map view for tests: records every call the document makes, as short
// texts in order, and answers from fields the test sets.

#include <string>
#include <vector>

#include "battle/engine/GameView.h"

namespace zrv {

class RecordingView : public GameDocView {
public:
    // Grows for the view's whole life; Count sees every earlier call unless the test empties this
    // first.
    std::vector<std::string> calls;
    bool canShowHex = true;
    // Returned whole by GetViewState; SetPhaseCommandsEnabled writes phaseCommands into it, so a
    // later GetViewState reports the change.
    ViewState state;
    uint32_t viewOption = 0;
    int curIndex = -1;
    COUNTRYSTRUCT* curCountry = nullptr;
    int commandMode = -1;
    int terrainSet = 0;
    // When false, LoadTerrainSet still logs the attempt but reports failure and leaves terrainSet
    // as it was.
    bool canLoadTerrainSet = true;

    void RedrawMap(bool rebuild) override { Log("RedrawMap", rebuild); }
    void SelectTerrainColours() override { Log("SelectTerrainColours"); }
    void RebuildUnitDisplayMap() override { Log("RebuildUnitDisplayMap"); }
    void SetHexUnitDisplay(UNITSTRUCT& u) override { Log("SetHexUnitDisplay", u.nHex); }
    void ClearHexUnitDisplay(HEXINDEX hex) override { Log("ClearHexUnitDisplay", hex); }
    void ResetChildWindows() override { Log("ResetChildWindows"); }
    void NotifySituationTable(int v) override { Log("NotifySituationTable", v); }
    bool ShowHexAndFlash(HEXINDEX hex) override
    {
        Log("ShowHexAndFlash", hex);
        return canShowHex;
    }
    void RedrawHexIfVisible(HEXINDEX hex) override { Log("RedrawHexIfVisible", hex); }
    void AfterUnitLeftPlay(UNITSTRUCT& u) override { Log("AfterUnitLeftPlay", u.nHex); }
    void RefreshUnitWindows(UNITSTRUCT& u) override { Log("RefreshUnitWindows", u.nHex); }
    void CentreOnHex(HEXINDEX hex) override { Log("CentreOnHex", hex); }
    void ApplyViewOptions(uint32_t option, uint32_t mask) override
    {
        // Both values are logged as eight upper-case hex digits, so an option of 0x00050000 logs
        // as "00050000".
        calls.push_back("ApplyViewOptions(" + Hex(option) + "," + Hex(mask) + ")");
    }
    void PlayCDTrack(int t) override { Log("PlayCDTrack", t); }
    void CloseCDAudio() override { Log("CloseCDAudio"); }
    void PlaySE(int e) override { Log("PlaySE", e); }
    void StopAllSound() override { Log("StopAllSound"); }
    void ReleaseSoundEffects() override { Log("ReleaseSoundEffects"); }
    void OpenProgressWindow() override { Log("OpenProgressWindow"); }
    void CloseProgressWindow() override { Log("CloseProgressWindow"); }
    void UpdateProgressWindow(int v) override { Log("UpdateProgressWindow", v); }
    uint32_t GetViewOption() const override { return viewOption; }
    void RefreshStatusStrip() override { Log("RefreshStatusStrip"); }
    void SetCurrentCountry(int index, COUNTRYSTRUCT* country) override
    {
        curIndex = index;
        curCountry = country;
        Log("SetCurrentCountry", index);
    }
    void SetPhaseCommandsEnabled(bool on) override
    {
        state.phaseCommands = on;
        Log("SetPhaseCommandsEnabled", on);
    }
    ViewState GetViewState() const override { return state; }
    void AddUnitsToUnitList(std::span<UNITSTRUCT> u) override { Log("AddUnitsToUnitList", int(u.size())); }
    void UpdateUnitsInUnitList(std::span<UNITSTRUCT> u) override
    {
        Log("UpdateUnitsInUnitList", int(u.size()));
    }
    void RemoveMenuCommand(int id) override { Log("RemoveMenuCommand", id); }
    void SetCommandMode(int mode) override
    {
        commandMode = mode;
        Log("SetCommandMode", mode);
    }
    void ShowHqCaptured() override { Log("ShowHqCaptured"); }
    void PresentHistoryEvent(int event, COUNTRYSTRUCT& c) override
    {
        // Logs the country's nIndex, not its address, so the expected text is the same from run to
        // run.
        calls.push_back("PresentHistoryEvent(" + std::to_string(event) + "," + std::to_string(c.nIndex) +
                        ")");
    }
    int GetTerrainSet() const override { return terrainSet; }
    bool LoadTerrainSet(int set) override
    {
        Log("LoadTerrainSet", set);
        if (canLoadTerrainSet) terrainSet = set;
        return canLoadTerrainSet;
    }

    void SetMapBounds(const MapRect& area, const COUNTRYSTRUCT* countries) override
    {
        mapArea = area;
        mapCountries = countries;
        calls.push_back("SetMapBounds(" + std::to_string(area.left) + "," + std::to_string(area.top) + "," +
                        std::to_string(area.right) + "," + std::to_string(area.bottom) + ")");
    }
    // Stays -1 in every field until SetMapBounds stores an area, so a test can tell whether bounds
    // were ever set.
    MapRect mapArea{-1, -1, -1, -1};
    const COUNTRYSTRUCT* mapCountries = nullptr;

    // Counts exact matches only: the text must include the parentheses and any argument, as in
    // "CloseCDAudio()" or "ShowHexAndFlash(" plus the decimal hex index plus ")".
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

private:
    void Log(const char* name) { calls.push_back(std::string(name) + "()"); }
    // bool and int arguments widen to long long, so true logs as 1 and a hex index as its decimal
    // number.
    void Log(const char* name, long long v)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(v) + ")");
    }
    static std::string Hex(uint32_t v)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08X", v);
        return buf;
    }
};

}  // namespace zrv
