/*
 * Tests read what the computer ordered from `calls`, where each call is kept as
 * "Name(arg,arg,...)", and steer it through `results` and the `on...` callbacks. A unit stored by
 * SetSelectedUnit stays selected until a finishing EndSelection. While it is selected,
 * ExecuteCpuMove hands it to onCpuMove. A finishing EndSelection first moves a pending jettison
 * into `jettisoned`.
 */
#pragma once
// A CpuOrderView for tests: records every call as a short text, answers
// from scripted results and raises a close request at a chosen flash.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/cpu/CpuOrderView.h"

namespace zrv {

class RecordingOrderView : public CpuOrderView {
public:
    // Each entry holds the operation name and its integer arguments; Joined puts them on one line,
    // separated by spaces.
    std::vector<std::string> calls;
    // Result of an operation by name (0 unless set).
    std::map<std::string, int> results;
    // The flash (counted from 1) that finds a close request; 0 none.
    int closeAtFlash = 0;
    // Raised by every FlashHexMark before it is compared with closeAtFlash. With closeAtFlash 2,
    // only the second flash answers 1.
    int flashes = 0;
    // Handed back unchanged by GetViewingSide.
    int viewingSide = -1;
    // Cleared only by EndSelection(true); EndSelection(false) keeps it.
    UNITSTRUCT* selected = nullptr;
    UNITSTRUCT* placed = nullptr;  // what ExecutePlaceUnit hands back
    // The view's end of a finished selection carries out a pending jettison.
    std::vector<UNITSTRUCT*> jettisoned;

    void SetSelectedUnit(UNITSTRUCT* unit) override
    {
        selected = unit;
        // A null unit is logged with hex -1.
        Log("Select", unit ? unit->nHex : -1);
    }
    void EndSelection(bool finish) override
    {
        Log("EndSelection", finish);
        // Clearing bit 0x40 means a later finish with the same unit records no second jettison.
        if (finish && selected && (selected->dwOrder & 0x40u)) {
            selected->dwOrder &= ~0x40u;
            jettisoned.push_back(selected);
        }
        if (finish) selected = nullptr;
    }
    void SetCommandMode(int mode) override { Log("Mode", mode); }
    int GetViewingSide() const override { return viewingSide; }
    int FlashHexMark(HEXINDEX hex, bool seenOnly, bool mark4) override
    {
        Log("Flash", hex, seenOnly, mark4);
        // Because the count is raised first, the first flash is number 1. closeAtFlash 0 therefore
        // never matches, and every flash answers 0.
        return ++flashes == closeAtFlash ? 1 : 0;
    }
    int RedrawHexIfVisible(HEXINDEX hex, bool unit) override { return Log("Redraw", hex, unit); }
    int RunAutoSupply() override { return Log("RunAutoSupply"); }
    int ExecuteAttack(UNITSTRUCT& a, UNITSTRUCT& t, uint32_t mask) override
    {
        const int r = Log("ExecuteAttack", a.nHex, t.nHex, mask);
        // The callback runs after the call is logged and sees only the attacker. The value
        // returned is still the scripted or 0 result.
        if (onAttack) onAttack(a);
        return r;
    }
    std::function<void(UNITSTRUCT&)> onAttack;
    int ExecuteOccupation(UNITSTRUCT& u, HEXINDEX hex) override
    {
        const int r = Log("ExecuteOccupation", u.nHex, hex);
        if (onOccupy) onOccupy(u);
        return r;
    }
    std::function<void(UNITSTRUCT&)> onOccupy;
    int ExecuteBombing(UNITSTRUCT& u, HEXINDEX hex) override
    {
        const int r = Log("ExecuteBombing", u.nHex, hex);
        if (onBombing) onBombing(u);
        return r;
    }
    std::function<void(UNITSTRUCT&)> onBombing;
    int ExecuteCpuMove() override
    {
        const int r = Log("ExecuteCpuMove");
        // With no unit selected the move is logged, but onCpuMove is not called.
        if (onCpuMove && selected) onCpuMove(*selected);
        return r;
    }
    // What the move does to the unit (it goes to its next hex unless set).
    std::function<void(UNITSTRUCT&)> onCpuMove;
    void CompleteUnitMove() override { Log("CompleteUnitMove"); }
    UNITSTRUCT* ExecutePlaceUnit(int type, HEXINDEX hex) override
    {
        Log("ExecutePlaceUnit", type, hex);
        // Returned whatever the type and hex; null unless a test sets it.
        return placed;
    }
    int ExecuteConstruction(UNITSTRUCT& u, int kind, uint32_t amount, HEXINDEX hex) override
    {
        return Log("ExecuteConstruction", u.nHex, kind, amount, hex);
    }
    int ExecuteDispose(int kind) override { return Log("ExecuteDispose", kind); }
    int ExecuteMerge(UNITSTRUCT& p, int amount) override
    {
        const int r = Log("ExecuteMerge", p.nHex, amount);
        if (onMerge) onMerge(p);
        return r;
    }
    std::function<void(UNITSTRUCT&)> onMerge;
    int ExecuteLoad(UNITSTRUCT& u, HEXINDEX hex) override { return Log("ExecuteLoad", u.nHex, hex); }
    int ExecuteUnload(UNITSTRUCT& c, UNITSTRUCT& cargo, HEXINDEX hex) override
    {
        const int r = Log("ExecuteUnload", c.nHex, cargo.nSerial, hex);
        // Scripted unload results are used from the front, once each. The call is logged either
        // way. When the list is empty, the `results` entry for "ExecuteUnload" applies.
        if (!unloadResults.empty()) {
            const int scripted = unloadResults.front();
            unloadResults.erase(unloadResults.begin());
            return scripted;
        }
        return r;
    }
    std::vector<int> unloadResults;
    int ExecuteEvolve(int type) override { return Log("ExecuteEvolve", type); }
    int ExecuteImprove(int type) override { return Log("ExecuteImprove", type); }
    int ExecuteDive(UNITSTRUCT& u) override { return Log("ExecuteDive", u.nHex); }
    int ExecuteSurface(UNITSTRUCT& u, int kind) override { return Log("ExecuteSurface", u.nHex, kind); }
    int ExecuteEndAction(UNITSTRUCT& u) override
    {
        const int r = Log("ExecuteEndAction", u.nHex);
        if (onEndAction) onEndAction(u);
        return r;
    }
    // What ending the action does to the unit (nothing unless set).
    std::function<void(UNITSTRUCT&)> onEndAction;

    std::string Joined() const
    {
        std::string s;
        // No leading space before the first call.
        for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }

private:
    // Each argument is cast to long long, so bools are logged as 0 or 1. The fold appends them
    // left to right in call order. The result is looked up by the bare name, so all calls to one
    // operation share a single scripted value.
    template <typename... A>
    int Log(const std::string& name, A... args)
    {
        std::string text = name + "(";
        bool first = true;
        ((text += (first ? "" : ",") + std::to_string(static_cast<long long>(args)), first = false), ...);
        calls.push_back(text + ")");
        auto it = results.find(name);
        return it == results.end() ? 0 : it->second;
    }
};

}  // namespace zrv
