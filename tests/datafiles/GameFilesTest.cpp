// Saved games, scenarios, campaign saves and the weapon guide: round trips,
// damaged files, the unit-data version policies and the record check.

#include <sys/stat.h>

#include <functional>

#include "datafiles/DataFilesFixture.h"
#include "foundation/GameRecordCheck.h"
#include "support/Sjis.h"

namespace {

using namespace zrv;
using namespace datafiles_test;
namespace fs = std::filesystem;

// Compares the two objects' whole memory images with memcmp, so padding and every unused slot must
// match as well as the named fields. It is meant for the plain records these tests build, where a
// byte-for-byte match is the test's definition of "read back unchanged".
template <typename T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Stores w little-endian in bytes 4 and 5, the header word the damage cases vary: for example
// 0x8121 puts 0x21 at byte 4 and 0x81 at byte 5. Per the cases below, bit 15 marks a scrambled
// body whose check value at bytes 6 to 9 is verified, bits 12 to 14 are ignored, and the remaining
// bits carry the format version. The file must hold at least six bytes.
void PutWord(std::vector<uint8_t>& file, uint16_t w)
{
    file[4] = static_cast<uint8_t>(w);
    file[5] = static_cast<uint8_t>(w >> 8);
}

using GuideTable = std::array<uint32_t, kArmsCount>;

// Takes DataFilesTest as it is; the tests use its root folder, its program folder paths and its
// recorded dialog boxes.
class GameFiles : public DataFilesTest {};

TEST_F(GameFiles, EveryKindRoundTripsWithItsExactSize)
{
    auto game = MakeSampleGame();
    auto campaign = MakeSampleCampaign();
    const GuideTable guide = MakeSampleGuide();
    // Copies taken before any writer runs, so the byte comparisons below can show that building
    // files left the source records alone.
    const auto gameBefore = std::make_unique<GAMEDATASTRUCT>(*game);
    const auto campaignBefore = std::make_unique<CAMPAIGNSTRUCT>(*campaign);

    // Each kind is written, read back and compared once with a scrambled body and once with a
    // plain one; both passes expect the same sizes, so the encoding does not change a file's
    // length.
    for (bool scrambled : {true, false}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        const auto dg2 = BuildGameFile(*game, scrambled);
        const auto sc2 = BuildScenarioFile(*game, scrambled);
        const auto dc2 = BuildCampaignFile(*campaign, scrambled);
        const auto adw = BuildWeaponGuideFile(guide, kFixtureUnitVersion, scrambled);
        EXPECT_EQ(dg2.size(), 315154u);
        EXPECT_EQ(sc2.size(), 83398u);
        EXPECT_EQ(dc2.size(), 72710u);
        EXPECT_EQ(adw.size(), 12306u);
        // The writers only read the records.
        EXPECT_TRUE(SameBytes(*game, *gameBefore));
        EXPECT_TRUE(SameBytes(*campaign, *campaignBefore));

        // Refuse is safe here because the sample records carry the library's own unit-data
        // version.
        auto g = std::make_unique<GAMEDATASTRUCT>();
        ASSERT_EQ(ReadGameFileBytes(dg2, *g, UnitVersionPolicy::Refuse), kFileOk);
        EXPECT_TRUE(SameBytes(*g, *game));

        auto s = std::make_unique<GAMEDATASTRUCT>();
        // The target is filled with the byte pattern 9 first, so fields the scenario reader never
        // writes keep that pattern and can be told from fields it cleared.
        Pattern(s.get(), sizeof *s, 9);
        const auto untouched = std::make_unique<GAMEDATASTRUCT>(*s);
        ASSERT_EQ(ReadScenarioFileBytes(sc2, *s, UnitVersionPolicy::Refuse, true), kFileOk);
        EXPECT_TRUE(SameBytes(s->Head, game->Head));
        for (int i = 0; i < kCountryCount; ++i) {
            SCOPED_TRACE(i);
            // Only the first kScenarioCountryBytes of each country record come from the file; the
            // loop checks that the rest of each country's bytes are all zero after the read.
            EXPECT_EQ(std::memcmp(&s->Country[i], &game->Country[i], kScenarioCountryBytes), 0);
            // What a scenario starts with is built later: cleared here.
            const auto* rest = reinterpret_cast<const uint8_t*>(&s->Country[i]) + kScenarioCountryBytes;
            EXPECT_TRUE(std::all_of(rest, rest + sizeof(COUNTRYSTRUCT) - kScenarioCountryBytes,
                                    [](uint8_t b) { return b == 0; }));
        }
        // The carry-over units, the hex cells and the version number still hold the pattern: the
        // scenario reader does not write them.
        EXPECT_TRUE(SameBytes(s->CarryUnit, untouched->CarryUnit));
        EXPECT_TRUE(SameBytes(s->dwHexCell, untouched->dwHexCell));
        EXPECT_EQ(s->nVersion, untouched->nVersion);

        auto c = std::make_unique<CAMPAIGNSTRUCT>();
        ASSERT_EQ(ReadCampaignFileBytes(dc2, *c, UnitVersionPolicy::Refuse), kFileOk);
        EXPECT_TRUE(SameBytes(*c, *campaign));

        // The version buffer takes the eight-byte unit-data version stored in the guide file.
        GuideTable t{};
        char version[8];
        ASSERT_EQ(ReadWeaponGuideBytes(adw, t, version), kFileOk);
        EXPECT_EQ(t, guide);
        EXPECT_STREQ(version, kFixtureUnitVersion);
    }
    // None of these sound files may raise a dialog box, on either pass.
    EXPECT_TRUE(dialogs.Boxes().empty());
}

// The record keeps its own "OLD" version text while the file's header gets the library's version,
// which CheckScenarioFileBytes reads back from the header alone.
TEST_F(GameFiles, ScenarioWriterStampsTheLibraryVersionInTheFileOnly)
{
    auto game = MakeSampleGame();
    SetText(game->Head.szUnitVersion, 8, "OLD");
    const auto sc2 = BuildScenarioFile(*game);
    EXPECT_STREQ(game->Head.szUnitVersion, "OLD");
    SCNRHEADSTRUCT head;
    ASSERT_EQ(CheckScenarioFileBytes(sc2, head), kFileOk);
    EXPECT_STREQ(head.szUnitVersion, kFixtureUnitVersion);
}

// The wrappers take backslash paths under the program folder; on disk the same files appear under
// root, as the file_size check shows.
TEST_F(GameFiles, PathWrappersWriteReadAndReportTheModificationTime)
{
    auto game = MakeSampleGame();
    auto campaign = MakeSampleCampaign();
    const std::string folder = platform::ProgramFolder();
    ASSERT_TRUE(WriteGameFile(folder + "Data\\AUTO.DM2", *game));
    ASSERT_TRUE(WriteScenarioFile(folder + "Scenario\\TEST.SC2", *game));
    ASSERT_TRUE(WriteCampaignFile(folder + "Data\\CAMP.DC2", *campaign));
    EXPECT_EQ(fs::file_size(root / "Data" / "AUTO.DM2"), 315154u);

    auto g = std::make_unique<GAMEDATASTRUCT>();
    std::time_t t = 0;
    // The name is given in lower case although the file was written as AUTO.DM2, so the lookup
    // must match names regardless of case; the modification time comes back through t.
    ASSERT_EQ(ReadGameFile(folder + "Data\\auto.dm2", *g, &t), kFileOk);
    EXPECT_TRUE(SameBytes(*g, *game));
    EXPECT_GT(t, 0);
    // A null time pointer is accepted, and the check reads only the header of the file just
    // written.
    ASSERT_EQ(ReadScenarioFile(folder + "Scenario\\TEST.SC2", *g, nullptr, false), kFileOk);
    SCNRHEADSTRUCT head;
    EXPECT_EQ(CheckScenarioFile(folder + "Scenario\\TEST.SC2", head), kFileOk);
    auto c = std::make_unique<CAMPAIGNSTRUCT>();
    ASSERT_EQ(ReadCampaignFile(folder + "Data\\CAMP.DC2", *c, &t), kFileOk);
    EXPECT_TRUE(SameBytes(*c, *campaign));

    // An empty path, a missing file and a path naming a folder all give kFileCannotOpen, and none
    // of them raises a dialog box.
    EXPECT_EQ(ReadGameFile("", *g, nullptr), kFileCannotOpen);
    EXPECT_EQ(ReadGameFile(folder + "Data\\NONE.DG2", *g, nullptr), kFileCannotOpen);
    EXPECT_EQ(ReadGameFile(folder + "Scenario", *g, nullptr), kFileCannotOpen);
    EXPECT_EQ(CheckScenarioFile(folder + "Scenario\\NONE.SC2", head), kFileCannotOpen);
    EXPECT_EQ(ReadCampaignFile(folder + "Data\\NONE.DC2", *c, nullptr), kFileCannotOpen);
    EXPECT_TRUE(dialogs.Boxes().empty());
}

// One reader under test: reads a file into a record filled with a pattern
// and tells whether the record kept every byte.
struct ReaderCase {
    const char* name;
    std::vector<uint8_t> sound;  // a sound scrambled file
    std::vector<uint8_t> plain;  // the same body stored plain
    // False only for the weapon guide, whose reader accepts a file with another format version.
    bool checksVersion;
    // Returns the reader's code and sets untouched to whether the target record kept every pattern
    // byte.
    std::function<int(const std::vector<uint8_t>&, bool& untouched)> read;
};

// Wraps a typed reader for the damage table: each call makes a fresh record, fills it with pattern
// 42, keeps a copy, runs the reader and reports whether the record still matches the copy.
template <typename Record>
std::function<int(const std::vector<uint8_t>&, bool&)> Reading(
    std::function<int(std::span<const uint8_t>, Record&)> f)
{
    return [f](const std::vector<uint8_t>& file, bool& untouched) {
        auto rec = std::make_unique<Record>();
        Pattern(rec.get(), sizeof(Record), 42);
        const auto before = std::make_unique<Record>(*rec);
        const int code = f(file, *rec);
        untouched = SameBytes(*rec, *before);
        return code;
    };
}

// Each case gets the same content twice, once scrambled (the writers' default) and once plain,
// from the same sample records.
std::vector<ReaderCase> ReaderCases()
{
    auto game = MakeSampleGame();
    auto campaign = MakeSampleCampaign();
    const GuideTable guide = MakeSampleGuide();
    std::vector<ReaderCase> cases;
    // Warn lets a version mismatch through with a dialog box instead of refusing the file, so only
    // the damage itself decides each code.
    cases.push_back({"saved game", BuildGameFile(*game), BuildGameFile(*game, false), true,
                     Reading<GAMEDATASTRUCT>([](std::span<const uint8_t> f, GAMEDATASTRUCT& r) {
                         return ReadGameFileBytes(f, r, UnitVersionPolicy::Warn);
                     })});
    // The path-taking reader reads the body straight into a block it keeps
    // and checks it there: the same codes, and the same untouched record.
    cases.push_back({"saved game from its file", BuildGameFile(*game), BuildGameFile(*game, false), true,
                     Reading<GAMEDATASTRUCT>([](std::span<const uint8_t> f, GAMEDATASTRUCT& r) {
                         // The bytes are written to READ.DG2 and read through the path-taking
                         // reader; if that write fails the case returns -1, which matches no
                         // expected code, so the test fails.
                         const std::string path = platform::DataPath("READ.DG2");
                         if (!platform::WriteFileAtomic(path, f)) return -1;
                         return ReadGameFile(path, r, nullptr, UnitVersionPolicy::Warn);
                     })});
    cases.push_back({"scenario", BuildScenarioFile(*game), BuildScenarioFile(*game, false), true,
                     Reading<GAMEDATASTRUCT>([](std::span<const uint8_t> f, GAMEDATASTRUCT& r) {
                         return ReadScenarioFileBytes(f, r, UnitVersionPolicy::Warn, false);
                     })});
    cases.push_back({"scenario check", BuildScenarioFile(*game), BuildScenarioFile(*game, false), true,
                     Reading<SCNRHEADSTRUCT>([](std::span<const uint8_t> f, SCNRHEADSTRUCT& r) {
                         return CheckScenarioFileBytes(f, r);
                     })});
    cases.push_back({"campaign", BuildCampaignFile(*campaign), BuildCampaignFile(*campaign, false), true,
                     Reading<CAMPAIGNSTRUCT>([](std::span<const uint8_t> f, CAMPAIGNSTRUCT& r) {
                         return ReadCampaignFileBytes(f, r, UnitVersionPolicy::Warn);
                     })});
    // The guide is stamped "OTHER" rather than the library's version; its reader here returns no
    // version, so the mismatch has no effect on the result.
    cases.push_back({"weapon guide", BuildWeaponGuideFile(guide, "OTHER"),
                     BuildWeaponGuideFile(guide, "OTHER", false), false,
                     Reading<GuideTable>([](std::span<const uint8_t> f, GuideTable& r) {
                         return ReadWeaponGuideBytes(f, r);
                     })});
    return cases;
}

TEST_F(GameFiles, DamagedFilesGetTheirCodeAndLeaveTheRecordAlone)
{
    for (const ReaderCase& kind : ReaderCases()) {
        SCOPED_TRACE(kind.name);
        const auto& sound = kind.sound;
        // Each helper copies the sound file and spoils one thing: withWord replaces the header
        // word, flipped XORs 0x10 into the byte at the given offset, and cut keeps only the first
        // n bytes.
        auto withWord = [&](uint16_t w) {
            auto f = sound;
            PutWord(f, w);
            return f;
        };
        auto flipped = [&](size_t at) {
            auto f = sound;
            f[at] ^= 0x10;
            return f;
        };
        auto cut = [&](size_t n) {
            return std::vector<uint8_t>(sound.begin(), sound.begin() + static_cast<long>(n));
        };
        auto otherMagic = sound;
        otherMagic[0] = 'X';
        // In the plain file bit 15 of the word is clear, so overwriting the check value at bytes 6
        // to 9 with 0xA5 must still read as sound.
        auto plainGarbageCheck = kind.plain;
        for (int i = 6; i < 10; ++i) plainGarbageCheck[i] = 0xA5;

        struct Damage {
            const char* name;
            std::vector<uint8_t> file;
            int code;
        };
        // Offset 10 is the first body byte. A cut to 8 bytes stops inside the header and gives
        // kFileBadCheck, while an empty file fails already at the magic. 0xF120 passes because
        // bits 12 to 14 are ignored, and 0x8121 fails only for readers that check the version.
        const Damage damages[] = {
            {"sound", sound, kFileOk},
            {"wrong magic", otherMagic, kFileBadMagic},
            {"version 0x121", withWord(0x8121), kind.checksVersion ? kFileBadVersion : kFileOk},
            {"bits 12-14 set", withWord(0xF120), kFileOk},
            {"first body byte flipped", flipped(10), kFileBadCheck},
            {"last body byte flipped", flipped(sound.size() - 1), kFileBadCheck},
            {"bit 15 clear, garbage check value", plainGarbageCheck, kFileOk},
            {"one byte short", cut(sound.size() - 1), kFileBadCheck},
            {"header cut short", cut(8), kFileBadCheck},
            {"empty", {}, kFileBadMagic},
        };
        for (const Damage& d : damages) {
            SCOPED_TRACE(d.name);
            bool untouched = false;
            EXPECT_EQ(kind.read(d.file, untouched), d.code);
            // A reader must write nothing when it fails and must change the patterned record when
            // it succeeds, so untouched has to equal "code is not kFileOk".
            EXPECT_EQ(untouched, d.code != kFileOk);
        }
    }
    EXPECT_TRUE(dialogs.Boxes().empty());
}

// A plain scenario cut right after the header: the check, which reads only the header, accepts it,
// while the full read, which needs the pieces that follow, reports kFileBadCheck.
TEST_F(GameFiles, ScenarioCheckOfAPlainFileDoesNotReadThePieces)
{
    auto game = MakeSampleGame();
    auto plain = BuildScenarioFile(*game, false);
    plain.resize(10 + sizeof(SCNRHEADSTRUCT));
    SCNRHEADSTRUCT head;
    EXPECT_EQ(CheckScenarioFileBytes(plain, head), kFileOk);
    auto block = std::make_unique<GAMEDATASTRUCT>();
    EXPECT_EQ(ReadScenarioFileBytes(plain, *block, UnitVersionPolicy::Warn, false), kFileBadCheck);
}

TEST_F(GameFiles, UnitVersionPolicies)
{
    auto game = MakeSampleGame();
    // V0.9 differs from the library's version, so every full read below meets a mismatch and the
    // policy decides the result.
    SetText(game->Head.szUnitVersion, 8, "V0.9");
    auto campaign = MakeSampleCampaign();
    SetText(campaign->szUnitVersion, 8, "V0.9");
    const auto dg2 = BuildGameFile(*game);
    const auto dc2 = BuildCampaignFile(*campaign);
    // The scenario writer stamps the library's version; change it afterwards.
    auto sc2Block = MakeSampleGame();
    // The file is built plain so that the header bytes can be patched in place: with bit 15 clear
    // no check value covers them, and the version text sits at body offset 10 plus its field's
    // offset.
    auto sc2 = BuildScenarioFile(*sc2Block, false);
    std::memcpy(sc2.data() + 10 + offsetof(SCNRHEADSTRUCT, szUnitVersion), "V0.9\0\0\0", 8);

    auto g = std::make_unique<GAMEDATASTRUCT>();
    auto c = std::make_unique<CAMPAIGNSTRUCT>();
    struct Case {
        const char* name;
        std::function<int()> read;
        int code;
    };
    // Refuse gives kFileUnitVersion and Warn reads the file with a dialog box. The header check
    // has no policy and reports kFileScenarioVersion without any box.
    const Case cases[] = {
        {"game refuse", [&] { return ReadGameFileBytes(dg2, *g, UnitVersionPolicy::Refuse); },
         kFileUnitVersion},
        {"game ignore", [&] { return ReadGameFileBytes(dg2, *g, UnitVersionPolicy::Ignore); }, kFileOk},
        {"game warn", [&] { return ReadGameFileBytes(dg2, *g, UnitVersionPolicy::Warn); }, kFileOk},
        {"scenario refuse", [&] { return ReadScenarioFileBytes(sc2, *g, UnitVersionPolicy::Refuse, false); },
         kFileUnitVersion},
        {"scenario warn", [&] { return ReadScenarioFileBytes(sc2, *g, UnitVersionPolicy::Warn, false); },
         kFileOk},
        {"campaign refuse", [&] { return ReadCampaignFileBytes(dc2, *c, UnitVersionPolicy::Refuse); },
         kFileUnitVersion},
        {"campaign warn", [&] { return ReadCampaignFileBytes(dc2, *c, UnitVersionPolicy::Warn); }, kFileOk},
        {"scenario check",
         [&] {
             SCNRHEADSTRUCT h;
             return CheckScenarioFileBytes(sc2, h);
         },
         kFileScenarioVersion},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        EXPECT_EQ(k.read(), k.code);
        // The case names decide the expected boxes: exactly one for names ending in "warn", none
        // for any other case, and dialogs is cleared before each case.
        const bool warns = std::string_view(k.name).ends_with("warn");
        ASSERT_EQ(dialogs.Boxes().size(), warns ? 1u : 0u);
        if (warns) {
            // The warning names the file's version in the parentheses, here V0.9.
            EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "ユニットデータのバージョン(V0.9)が違います");
        }
    }
}

TEST_F(GameFiles, UnterminatedVersionFieldIsReadWithinItsEightBytes)
{
    auto game = MakeSampleGame();
    // All eight bytes are used and no terminator follows, so the message must stop at the field's
    // end.
    std::memcpy(game->Head.szUnitVersion, "ABCDEFGH", 8);  // no terminator
    auto g = std::make_unique<GAMEDATASTRUCT>();
    EXPECT_EQ(ReadGameFileBytes(BuildGameFile(*game), *g, UnitVersionPolicy::Warn), kFileOk);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    // The warning shows exactly the eight characters, with nothing read beyond the field.
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "ユニットデータのバージョン(ABCDEFGH)が違います");
}

// Option word bit 31: every game the battle program starts from a scenario.
constexpr uint32_t kStartedFromScenario = 0x80000000u;

// A single battle's save (no campaign bit) is as whole as a campaign game's:
// both read back with their option word as saved; a save cut off before its
// end stays refused whatever kind of game it holds.
TEST_F(GameFiles, ASingleBattlesSaveReadsBackAsASingleBattleAndACutOneStaysRefused)
{
    for (const bool campaign : {false, true}) {
        SCOPED_TRACE(campaign ? "campaign game" : "single battle");
        auto game = MakeSampleGame();
        // Both records start from a scenario; only the campaign pass also sets kOptionCampaign,
        // and both must read back with the option word unchanged.
        game->dwGameOption = kStartedFromScenario | (campaign ? kOptionCampaign : 0u);
        const std::vector<uint8_t> sound = BuildGameFile(*game);
        for (UnitVersionPolicy policy : {UnitVersionPolicy::Warn, UnitVersionPolicy::Refuse}) {
            auto g = std::make_unique<GAMEDATASTRUCT>();
            ASSERT_EQ(ReadGameFileBytes(sound, *g, policy), kFileOk);
            EXPECT_EQ(g->dwGameOption, game->dwGameOption);
        }
        // Cuts one byte short, at half the file and right after the fixed header all give
        // kFileBadCheck, for either kind of game.
        for (size_t keep : {sound.size() - 1, sound.size() / 2, size_t{kDataFileHeaderSize}}) {
            SCOPED_TRACE(keep);
            const std::vector<uint8_t> cut(sound.begin(), sound.begin() + static_cast<long>(keep));
            auto g = std::make_unique<GAMEDATASTRUCT>();
            EXPECT_EQ(ReadGameFileBytes(cut, *g, UnitVersionPolicy::Warn), kFileBadCheck);
        }
        // The menu's version test still comes first.
        SetText(game->Head.szUnitVersion, 8, "V0.9");
        auto g = std::make_unique<GAMEDATASTRUCT>();
        // A whole file with a foreign unit version is still refused under Refuse, by the version
        // code and not the damage code.
        EXPECT_EQ(ReadGameFileBytes(BuildGameFile(*game), *g, UnitVersionPolicy::Refuse), kFileUnitVersion);
    }
}

TEST_F(GameFiles, CampaignGameRefusesAScenarioNotMarkedForCampaigns)
{
    auto game = MakeSampleGame();
    // Marks the scenario as not meant for campaigns; that byte matters only when the last argument
    // (a campaign game) is true.
    game->Head.byCampaign = 0;
    auto sound = BuildScenarioFile(*game);
    auto damaged = sound;
    damaged.back() ^= 1;
    auto block = std::make_unique<GAMEDATASTRUCT>();
    const auto before = std::make_unique<GAMEDATASTRUCT>(*block);
    // In a campaign game the unmarked scenario gives kFileCannotOpen even when its body is also
    // damaged, so the mark decides the result before the body's check value does. The block stays
    // untouched in both cases.
    EXPECT_EQ(ReadScenarioFileBytes(sound, *block, UnitVersionPolicy::Warn, true), kFileCannotOpen);
    EXPECT_EQ(ReadScenarioFileBytes(damaged, *block, UnitVersionPolicy::Warn, true), kFileCannotOpen);
    EXPECT_TRUE(SameBytes(*block, *before));
    // Outside a campaign game (and in the menu program) the byte is not looked at.
    EXPECT_EQ(ReadScenarioFileBytes(sound, *block, UnitVersionPolicy::Refuse, false), kFileOk);
}

TEST_F(GameFiles, CampaignGameTakesTwelveForAScenarioRefusedBeforeItsHeader)
{
    auto game = MakeSampleGame();
    // This scenario is marked for campaigns, so in a campaign game only a failure that stops
    // before the header is mapped to kFileCannotOpen.
    game->Head.byCampaign = 1;
    const auto sound = BuildScenarioFile(*game);
    auto foreign = sound;
    foreign[0] ^= 0x20;  // another magic
    // Twenty-four bytes end inside the scenario header, so the header is never fully read.
    const std::vector<uint8_t> cut(sound.begin(), sound.begin() + 24);
    auto damaged = sound;
    damaged.back() ^= 1;
    struct Case {
        const char* name;
        const std::vector<uint8_t>& file;
        int single, campaign;
    } cases[] = {
        {"foreign magic", foreign, kFileBadMagic, kFileCannotOpen},
        {"cut inside the header", cut, kFileBadCheck, kFileCannotOpen},
        // The header was read and is marked for campaigns: its own result.
        {"damaged after the header", damaged, kFileBadCheck, kFileBadCheck},
        {"sound", sound, kFileOk, kFileOk},
    };
    auto block = std::make_unique<GAMEDATASTRUCT>();
    // The same block is reused; each file is read once outside and once inside a campaign game,
    // giving the two expected codes.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ReadScenarioFileBytes(k.file, *block, UnitVersionPolicy::Warn, false), k.single);
        EXPECT_EQ(ReadScenarioFileBytes(k.file, *block, UnitVersionPolicy::Warn, true), k.campaign);
    }
}

// Every index the game later uses to reach into an array is bounded when a
// body is read; a body that breaks one is refused as damaged.
TEST_F(GameFiles, OutOfRangeIndexesRefuseTheSavedGame)
{
    struct Case {
        const char* name;
        std::function<void(GAMEDATASTRUCT&)> spoil;
        bool refused;
    };
    // Most limits come in pairs, one value just out of range and refused and one accepted, such as
    // history 129 and 128, current country 8 and -1, and hex kHexCount and -5. Noise in a unit
    // slot beyond the country's unit count, or in an absent country, is not checked. A new side of
    // 5 is refused only while its change is still pending.
    const Case cases[] = {
        {"current country 8", [](GAMEDATASTRUCT& g) { g.nCurCountry = 8; }, true},
        {"current country -1", [](GAMEDATASTRUCT& g) { g.nCurCountry = -1; }, false},
        {"scenario past the table", [](GAMEDATASTRUCT& g) { g.nScenario = kFixtureMaxScnr; }, true},
        {"scenario none", [](GAMEDATASTRUCT& g) { g.nScenario = -1; }, false},
        {"history 129", [](GAMEDATASTRUCT& g) { g.nHistory = 129; }, true},
        {"history 128", [](GAMEDATASTRUCT& g) { g.nHistory = 128; }, false},
        {"unit type past the table", [](GAMEDATASTRUCT& g) { g.Country[1].Unit[2].nArms = kFixtureMaxUnit; },
         true},
        {"unit type negative", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nArms = -1; }, true},
        {"unit hex 16384", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nHex = kHexCount; }, true},
        {"unit off the map", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nHex = -5; }, false},
        {"armament set 6", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nMode = 6; }, true},
        {"carrier slot 64", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[1].dwCargo = MakeCargo(64, 0); }, true},
        {"cargo count 65",
         [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].dwCargo = MakeCargo(kNoCarrier, 65); }, true},
        {"own reference country 8",
         [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].refSelf = MakeUnitRef(8, 0); }, true},
        {"target reference slot 64",
         [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].refTarget = MakeUnitRef(1, 64); }, true},
        {"march hex 20000", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nMarchHex = 20000; }, true},
        {"carry-over unit type", [](GAMEDATASTRUCT& g) { g.CarryUnit[3].nArms = 5000; }, true},
        {"unused slot full of noise",
         [](GAMEDATASTRUCT& g) {
             g.Country[0].Unit[10].nArms = 99999;
             g.Country[0].Unit[10].refSelf = 0x12345678;
         },
         false},
        {"absent country full of noise", [](GAMEDATASTRUCT& g) { g.Country[5].nDisplay = 99; }, false},
        {"display 16", [](GAMEDATASTRUCT& g) { g.Country[1].nDisplay = 16; }, true},
        {"country id 34", [](GAMEDATASTRUCT& g) { g.Country[1].nCountryId = kCountryIdCount; }, true},
        {"capital -2", [](GAMEDATASTRUCT& g) { g.Country[0].nCapital = -2; }, true},
        {"no capital", [](GAMEDATASTRUCT& g) { g.Country[0].nCapital = -1; }, false},
        {"side 3", [](GAMEDATASTRUCT& g) { g.Country[0].nSide = 3; }, true},
        {"new side 5 pending", [](GAMEDATASTRUCT& g) { g.Country[0].nNewSide = 5; }, true},
        {"new side 5, change done",
         [](GAMEDATASTRUCT& g) {
             g.Country[0].nNewSide = 5;
             g.Country[0].nSideChange = -1;
         },
         false},
        {"class list type past the table",
         [](GAMEDATASTRUCT& g) { g.Country[1].dwClassList[62][0] = kFixtureMaxUnit; }, true},
        {"class list retired type past the table",
         [](GAMEDATASTRUCT& g) { g.Country[1].dwClassList[0][3] = 0x80000000u | 4000u; }, true},
        {"unit count 65", [](GAMEDATASTRUCT& g) { g.Country[0].nUnit = 65; }, true},
        {"terrain 91", [](GAMEDATASTRUCT& g) { g.dwHexCell[77] = WithTerrain(g.dwHexCell[77], 91); }, true},
        {"owner 9",
         [](GAMEDATASTRUCT& g) { g.dwHexCell[77] = (g.dwHexCell[77] & ~kCellOwnerMask) | 0x90000u; }, true},
        {"map area right 128", [](GAMEDATASTRUCT& g) { g.rcMapArea.right = 128; }, true},
        {"map area upside down", [](GAMEDATASTRUCT& g) { g.rcMapArea.top = 100; }, true},
    };
    // Each case spoils a fresh sample, so exactly one field is out of range at a time.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto game = MakeSampleGame();
        k.spoil(*game);
        auto block = std::make_unique<GAMEDATASTRUCT>();
        const auto before = std::make_unique<GAMEDATASTRUCT>(*block);
        const int code = ReadGameFileBytes(BuildGameFile(*game), *block, UnitVersionPolicy::Warn);
        EXPECT_EQ(code, k.refused ? kFileBadCheck : kFileOk);
        // A refused body must leave the block exactly as it was, and an accepted one must change
        // it.
        EXPECT_EQ(SameBytes(*block, *before), k.refused);
    }
}

TEST_F(GameFiles, OutOfRangeIndexesRefuseScenariosAndCampaigns)
{
    auto game = MakeSampleGame();
    // One unit type past the table is enough for the scenario reader to refuse the file as
    // damaged.
    game->Country[1].Unit[0].nArms = kFixtureMaxUnit + 5;
    auto block = std::make_unique<GAMEDATASTRUCT>();
    EXPECT_EQ(ReadScenarioFileBytes(BuildScenarioFile(*game), *block, UnitVersionPolicy::Warn, false),
              kFileBadCheck);

    struct Case {
        const char* name;
        std::function<void(CAMPAIGNSTRUCT&)> spoil;
    };
    // Every campaign case here is expected to be refused as damaged, with one bad field each.
    const Case cases[] = {
        {"history 200", [](CAMPAIGNSTRUCT& r) { r.nHistory = 200; }},
        {"next scenario", [](CAMPAIGNSTRUCT& r) { r.nNextScenario = kFixtureMaxScnr; }},
        {"last scenario", [](CAMPAIGNSTRUCT& r) { r.nLastScenario = -2; }},
        {"country id", [](CAMPAIGNSTRUCT& r) { r.byCountryId[3] = 40; }},
        {"player display", [](CAMPAIGNSTRUCT& r) { r.Player.nDisplay = -1; }},
        {"carry-over hex", [](CAMPAIGNSTRUCT& r) { r.CarryUnit[0].nHex = 1 << 20; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto record = MakeSampleCampaign();
        k.spoil(*record);
        auto c = std::make_unique<CAMPAIGNSTRUCT>();
        EXPECT_EQ(ReadCampaignFileBytes(BuildCampaignFile(*record), *c, UnitVersionPolicy::Warn),
                  kFileBadCheck);
    }
}

TEST_F(GameFiles, FailedWriteReportsThePathAndKeepsTheOldFile)
{
    auto game = MakeSampleGame();
    const std::string target = platform::ProgramFolder() + "Data\\SAVE.DG2";
    // A first good save whose bytes must survive the failed writes below.
    ASSERT_TRUE(WriteGameFile(target, *game));
    const auto old = ReadRaw(root / "Data" / "SAVE.DG2");

    // A folder that does not exist fails for every user; a read-only one only
    // when we are not the superuser.
    const std::string missing = platform::ProgramFolder() + "NoFolder\\SAVE.DG2";
    EXPECT_FALSE(WriteGameFile(missing, *game));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    // The dialog names the path as it is on disk under root, not as the backslash path passed in.
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, (root / "NoFolder" / "SAVE.DG2").string() + "を作成できません");

    // A superuser can write into a read-only folder, so this part runs only for other users.
    if (::geteuid() != 0) {
        dialogs.Clear();
        fs::permissions(root / "Data", fs::perms::owner_read | fs::perms::owner_exec);
        // The turn changes so that a write that did get through would show in the file's bytes.
        game->nTurn += 1;
        EXPECT_FALSE(WriteGameFile(target, *game));
        EXPECT_FALSE(WriteCampaignFile(platform::ProgramFolder() + "Data\\C.DC2", *MakeSampleCampaign()));
        // One dialog box for each of the two failed writes.
        EXPECT_EQ(dialogs.Boxes().size(), 2u);
        // Write permission is restored before the file is read and compared.
        fs::permissions(root / "Data", fs::perms::owner_all);
        EXPECT_EQ(ReadRaw(root / "Data" / "SAVE.DG2"), old);
        // Neither failed write may disturb the old save or create the new campaign file.
        EXPECT_FALSE(fs::exists(root / "Data" / "C.DC2"));
    }
    // Nothing but the file itself is left behind.
    int files = 0;
    // Counts every entry in Data: only SAVE.DG2 may be there, so the failed writes leave no side
    // files behind.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root / "Data")) ++files;
    EXPECT_EQ(files, 1);
}

// --- The weapon guide ---------------------------------------------------

class WeaponGuide : public DataFilesTest {
protected:
    // The fixed place of the guide file that UpdateWeaponGuide and ReadWeaponGuide use.
    fs::path GuidePath() const { return root / "Data" / "WpGuide2.ADW"; }
    // Fails the test through EXPECT if the guide cannot be read, but still returns the table for
    // comparison.
    GuideTable ReadBack()
    {
        GuideTable t{};
        EXPECT_EQ(ReadWeaponGuide(t), kFileOk);
        return t;
    }
    // The table a newly started guide is expected to hold: entry i is (i << 12) | i cut to 24
    // bits, so entry 7 is 0x7007 and entry 4095 is 0xFFFFFF.
    static GuideTable Fresh()
    {
        GuideTable t;
        for (uint32_t i = 0; i < kArmsCount; ++i) t[i] = ((i << 12) | i) & 0xFFFFFFu;
        return t;
    }
};

TEST_F(WeaponGuide, MissingGuideIsStartedAtTheFirstNewType)
{
    auto country = std::make_unique<COUNTRYSTRUCT>();
    // With no types seen, the update reports success but must not create the file.
    ASSERT_TRUE(UpdateWeaponGuide(*country));
    EXPECT_FALSE(fs::exists(GuidePath())) << "nothing seen, nothing written";

    country->dwArmsAvail[7] = 0xE0000000u | PackDate(43, 2, 1);
    // A type index at kFixtureMaxUnit lies outside the library's table and must not reach the
    // guide.
    country->dwArmsAvail[kFixtureMaxUnit] = 0x20000000u;  // beyond the library's types
    ASSERT_TRUE(UpdateWeaponGuide(*country));
    EXPECT_TRUE(dialogs.Boxes().empty());
    GuideTable expected = Fresh();
    // Only entry 7 differs from the fresh table: it holds the country's word with bit 0x04000000
    // added.
    expected[7] = country->dwArmsAvail[7] | 0x04000000u;
    EXPECT_EQ(ReadBack(), expected);
    // A guide started this way has the same length as one built by the test writer.
    EXPECT_EQ(fs::file_size(GuidePath()), 12306u);

    char version[8];
    GuideTable t;
    ASSERT_EQ(ReadWeaponGuide(t, version), kFileOk);
    EXPECT_STREQ(version, kFixtureUnitVersion);
}

TEST_F(WeaponGuide, KnownTypesAreNotRewritten)
{
    GuideTable stored = Fresh();
    // Type 7 is already marked in the stored guide, so a second sighting of it must not cause a
    // rewrite.
    stored[7] |= 0x20000000u;
    ASSERT_TRUE(WriteWeaponGuide(stored));
    const auto bytes = ReadRaw(GuidePath());
    auto country = std::make_unique<COUNTRYSTRUCT>();
    country->dwArmsAvail[7] = 0x20000000u | PackDate(44, 1, 1);
    // The modification time is set an hour back so that any rewrite would show as a new time.
    fs::last_write_time(GuidePath(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(GuidePath());
    ASSERT_TRUE(UpdateWeaponGuide(*country));
    EXPECT_EQ(fs::last_write_time(GuidePath()), stamp);
    EXPECT_EQ(ReadRaw(GuidePath()), bytes);
}

TEST_F(WeaponGuide, DamagedGuideIsReportedAndReplaced)
{
    GuideTable stored = Fresh();
    stored[3] |= 0x20000000u;
    auto damagedCheck = BuildWeaponGuideFile(stored, kFixtureUnitVersion);
    // Flipping byte 100 spoils the check value while the magic stays valid; the second file has a
    // wrong magic instead.
    damagedCheck[100] ^= 1;
    auto wrongMagic = BuildWeaponGuideFile(stored, kFixtureUnitVersion);
    wrongMagic[0] = 'Q';
    // For each bad file there is one dialog box, and the guide is rebuilt from the fresh table
    // with only the newly seen type 9, so the stored mark on type 3 is lost.
    for (const auto& bad : {damagedCheck, wrongMagic}) {
        dialogs.Clear();
        WriteRaw(GuidePath(), bad);
        auto country = std::make_unique<COUNTRYSTRUCT>();
        country->dwArmsAvail[9] = 0x20000000u | PackDate(42, 5, 5);
        ASSERT_TRUE(UpdateWeaponGuide(*country));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "兵器図鑑が読めません");
        GuideTable expected = Fresh();
        expected[9] = country->dwArmsAvail[9] | 0x04000000u;
        EXPECT_EQ(ReadBack(), expected);
    }
}

TEST_F(WeaponGuide, UnwritableGuideReportsThePath)
{
    // A directory where the file should be: it can be neither read nor replaced.
    fs::create_directories(GuidePath());
    auto country = std::make_unique<COUNTRYSTRUCT>();
    country->dwArmsAvail[2] = 0x20000000u;
    // The update fails and its last dialog box names the guide's path on disk.
    EXPECT_FALSE(UpdateWeaponGuide(*country));
    ASSERT_FALSE(dialogs.Boxes().empty());
    EXPECT_SJIS_EQ(dialogs.Boxes().back().text, GuidePath().string() + "を作成できません");
}

}  // namespace
