#pragma once
// The document's test seam answered from a script: a scripted rule returns
// its scripted value (or is skipped), every other rule runs; every
// consultation is counted, and the arguments of the last one are kept.

#include <array>
#include <optional>

#include "battle/engine/GameDoc.h"

namespace zrv {

class ScriptedSeam : public DocTestSeam {
public:
    void Script(DocSeam rule, int answer) { m_answer[Index(rule)] = answer; }
    int Calls(DocSeam rule) const { return m_calls[Index(rule)]; }
    // The arguments of the last consultation of rule (-1 before any).
    int LastFirst(DocSeam rule) const { return m_last[Index(rule)][0]; }
    int LastSecond(DocSeam rule) const { return m_last[Index(rule)][1]; }
    void ForgetArguments(DocSeam rule) { m_last[Index(rule)] = {-1, -1}; }

    std::optional<int> Answer(DocSeam rule, int first, int second) override
    {
        ++m_calls[Index(rule)];
        m_last[Index(rule)] = {first, second};
        return m_answer[Index(rule)];
    }

private:
    static constexpr size_t kRules = static_cast<size_t>(DocSeam::Count);
    static size_t Index(DocSeam rule) { return static_cast<size_t>(rule); }

    std::array<std::optional<int>, kRules> m_answer{};
    std::array<int, kRules> m_calls{};
    std::array<std::array<int, 2>, kRules> m_last = [] {
        std::array<std::array<int, 2>, kRules> last{};
        for (auto& a : last) a = {-1, -1};
        return last;
    }();
};

}  // namespace zrv
