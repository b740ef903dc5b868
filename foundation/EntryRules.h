#pragma once
// The checks a dialog's entry fields pass when OK takes their values: a whole
// number within a range, or a text within a number of CP932 bytes. A refused
// field gives the message the player sees; the dialog then puts the focus
// back on that field and stays open (the window side does that).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zrv {

inline constexpr const char* kMsgEnterInteger = "整数を入力してください。";
inline constexpr const char* kMsgIntegerRange = "%1 から %2 迄の整数を入力してください。";
inline constexpr const char* kMsgTextTooLong = "%1 文字以内で入力してください。";

struct EntryRule {
    enum class Kind { Integer, Text };
    Kind kind = Kind::Text;
    int low = 0, high = 0;  // Integer: the range, bounds included
    size_t maxBytes = 0;    // Text: the most CP932 bytes
};

constexpr EntryRule IntegerEntry(int low, int high)
{
    return {EntryRule::Kind::Integer, low, high, 0};
}
constexpr EntryRule TextEntry(size_t maxBytes)
{
    return {EntryRule::Kind::Text, 0, 0, maxBytes};
}

// A whole number in decimal, blanks around it and a sign allowed; false for
// anything else, a number beyond int included.
bool ParseEntryInteger(std::string_view text, int& value);

// "" when text (CP932) passes the rule, else the message to show.
std::string CheckEntry(const EntryRule& rule, std::string_view text);

// The first of the texts that its rule refuses, in order (-1: none), with
// its message.
int FirstRefusedEntry(std::span<const EntryRule> rules, std::span<const std::string> texts, std::string* message);

}  // namespace zrv
