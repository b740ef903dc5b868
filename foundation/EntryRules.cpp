/*
 * Checks dialog entry texts against EntryRule values and turns a refusal into the message to show.
 * CheckEntry parses integers through ParseEntryInteger and measures texts in bytes;
 * FirstRefusedEntry applies it in order and stops at the first refusal.
 */
#include "foundation/EntryRules.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace zrv {

namespace {

// The framework's placeholders %1 and %2.
std::string FillPlaceholders(std::string_view text, std::string_view first, std::string_view second = {})
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only %1 and %2 are replaced; any other % stays as it is, and with no second value %2
        // becomes empty.
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

bool ParseEntryInteger(std::string_view text, int& value)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars takes a leading '-' but not '+', so the plus is dropped here; blanks between sign
    // and digits still fail.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A value beyond int gives result_out_of_range; trailing characters also fail.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

std::string CheckEntry(const EntryRule& rule, std::string_view text)
{
    if (rule.kind == EntryRule::Kind::Integer) {
        int v = 0;
        if (!ParseEntryInteger(text, v)) return kMsgEnterInteger;
        if (v < rule.low || v > rule.high)
            return FillPlaceholders(kMsgIntegerRange, std::to_string(rule.low), std::to_string(rule.high));
        return {};
    }
    // Bytes, not characters: a two-byte character counts as 2.
    if (text.size() > rule.maxBytes) return FillPlaceholders(kMsgTextTooLong, std::to_string(rule.maxBytes));
    return {};
}

int FirstRefusedEntry(std::span<const EntryRule> rules, std::span<const std::string> texts, std::string* message)
{
    // Rules or texts past the shorter span are not checked.
    const size_t n = std::min(rules.size(), texts.size());
    for (size_t i = 0; i < n; ++i) {
        std::string m = CheckEntry(rules[i], texts[i]);
        if (m.empty()) continue;
        if (message != nullptr) *message = std::move(m);
        return static_cast<int>(i);
    }
    return -1;
}

}  // namespace zrv
