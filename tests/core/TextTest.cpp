/*
 * Tests the CP932 and UTF-8 conversions and the fixed-field copy. Known characters must convert in
 * both directions, including double-byte characters whose trail byte is 0x5C. Several Unicode
 * look-alikes must encode to one CP932 form, and bad or unmappable input must become a replacement
 * while the rest is kept. An exhaustive loop round-trips every double-byte character except the
 * duplicates that fold together. The optional ok flag reports whether every byte converted.
 * EXPECT_SJIS_EQ from the support header compares CP932 byte strings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Text.h"
#include "support/Sjis.h"

using platform::SjisToUtf8;
using platform::Utf8ToSjis;

namespace {

struct Case {
    const char* name;
    // A std::string, so the embedded raw bytes are kept as written.
    std::string sjis;
    const char* utf8;
};

TEST(Text, KnownCharactersConvertBothWays)
{
    const Case cases[] = {
        {"backslash stays a backslash", "\x5C", "\\"},
        {"tilde stays a tilde", "\x7E", "~"},
        {"full-width tilde", "\x81\x60", u8"～"},
        {"circled one (NEC row 13)", "\x87\x40", u8"①"},
        {"small roman one (IBM extension)", "\xFA\x40", u8"ⅰ"},
        {"half-width katakana", "\xB1", u8"ｱ"},
        {"full-width backslash", "\x81\x5F", u8"＼"},
        {"so (trail byte 0x5C)", "\x83\x5C", u8"ソ"},
        {"hyou (trail byte 0x5C)", "\x95\x5C", u8"表"},
        {"mixed", "A\x95\x5C" "b\xB1\x81\x60", u8"A表bｱ～"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to false so that the call must set ok to true.
        bool ok = false;
        EXPECT_EQ(SjisToUtf8(c.sjis, &ok), c.utf8);
        EXPECT_TRUE(ok);
        EXPECT_SJIS_EQ(Utf8ToSjis(c.utf8, &ok), c.sjis);
        EXPECT_TRUE(ok);
    }
}

TEST(Text, SourceLiteralsAreCp932)
{
    // The build compiles plain literals to CP932; the layout code relies on it.
    EXPECT_SJIS_EQ(std::string("表"), std::string("\x95\x5C"));
    // The CP932 literal must equal what the converter makes of the same text.
    EXPECT_SJIS_EQ(std::string("部隊表"), Utf8ToSjis(u8"部隊表"));
}

TEST(Text, WaveDashAndLookAlikesEncodeToTheGamesCharacters)
{
    EXPECT_SJIS_EQ(Utf8ToSjis(u8"\u301C"), "\x81\x60");
    // Two different Unicode code points give the same pair, so encoding is many-to-one here.
    EXPECT_SJIS_EQ(Utf8ToSjis(u8"\uFF5E"), "\x81\x60");
    EXPECT_SJIS_EQ(Utf8ToSjis(u8"\u2212"), "\x81\x7C");
}

TEST(Text, BadBytesAreMarkedAndTheRestKept)
{
    const struct {
        const char* name;
        std::string sjis;
        const char* utf8;
    } cases[] = {
        {"0x80 is not CP932", "a\x80z", u8"a\uFFFDz"},
        {"0xA0 is not CP932", "a\xA0z", u8"a\uFFFDz"},
        {"lone lead byte at the end", "ab\x95", u8"ab\uFFFD"},
        {"lead byte before a bad trail", "\x95\x20x", u8"\uFFFD x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to true so that the converter must write false.
        bool ok = true;
        EXPECT_EQ(SjisToUtf8(c.sjis, &ok), c.utf8);
        EXPECT_FALSE(ok);
    }
}

TEST(Text, UnmappableUtf8KeepsTheRest)
{
    bool ok = true;
    // é has no CP932 form and becomes '?', while 表 after it is still converted.
    EXPECT_SJIS_EQ(Utf8ToSjis(u8"caf\u00E9\u8868", &ok), "caf?\x95\x5C");
    EXPECT_FALSE(ok);
    EXPECT_SJIS_EQ(Utf8ToSjis("a\xFF" "b"), "a?b");
    // A truncated three-byte sequence gives one '?' for each of its two bytes.
    EXPECT_SJIS_EQ(Utf8ToSjis("a\xE8\xA1"), "a??");
}

TEST(Text, EveryDoubleByteCharacterRoundTripsByteExact)
{
    // Every valid CP932 character that converts must come back as the same bytes,
    // except the duplicates of the IBM/NEC extensions, which fold to one form.
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Lead bytes that IsSjisLead rejects are skipped.
        if (!platform::IsSjisLead(static_cast<unsigned char>(lead))) continue;
        if (lead >= 0xED && lead <= 0xEE) continue;  // NEC-selected IBM duplicates
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            std::string s{static_cast<char>(lead), static_cast<char>(trail)};
            bool ok = false;
            std::string u = SjisToUtf8(s, &ok);
            // Only pairs that decode cleanly are checked.
            if (!ok) continue;
            if (lead == 0x87 && trail >= 0x90) continue;  // ∪∩¬ etc. fold to row 2
            if (lead == 0xFA && trail >= 0x4A && trail <= 0x53) continue;  // Ⅰ..Ⅹ fold to 0x87
            if (lead == 0xFA && (trail == 0x54 || trail == 0x58 || trail == 0x59 || trail == 0x5A || trail == 0x5B)) continue;
            ++checked;
            // ASSERT stops at the first mismatch and prints the pair in hex.
            ASSERT_EQ(Utf8ToSjis(u), s) << std::hex << lead << " " << trail;
        }
    }
    // Guards against the skips leaving almost nothing checked.
    EXPECT_GT(checked, 7000);
}

TEST(Text, AFieldKeepsWholeCharactersAndItsTerminator)
{
    // A six-byte record field holds five bytes of text; what is left over is
    // zero, whatever the field held before.
    const struct {
        const char* name;
        std::string text;
        std::string field;
    } cases[] = {
        {"short", "AB", std::string("AB\0\0\0\0", 6)},
        {"five bytes fill it", "ABCDE", std::string("ABCDE\0", 6)},
        {"sixth byte dropped", "ABCDEF", std::string("ABCDE\0", 6)},
        {"double-byte ends on the fifth", "Aああ", std::string("Aああ\0", 6)},
        {"double-byte across the cut", "あああ", std::string("ああ\0\0\0\0", 6)},
        {"lead byte on the fifth", "AAAAあ", std::string("AAAA\0\0", 6)},
        {"empty", "", std::string(6, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char field[6];
        // Filling with 'x' shows that every byte after the text is zeroed.
        std::memset(field, 'x', sizeof field);
        platform::CopyField(field, c.text);
        EXPECT_SJIS_EQ(std::string(field, sizeof field), c.field);
    }
    // A field cut again to its own text keeps it.
    char field[6] = "Aあ";
    // The source overlaps the destination; copying the field's own three bytes must leave them
    // unchanged.
    platform::CopyField(field, std::string_view(field, 3));
    EXPECT_SJIS_EQ(std::string(field, sizeof field), std::string("Aあ\0\0\0", 6));
}

}  // namespace
