/*
 * Keeps the menu program's game data and campaign record and turns the file and campaign commands
 * into starts of the battle program. Commands arrive through a static command table. Resuming
 * reads a saved game or campaign, and a new campaign reads a scenario into the game data and
 * builds a fresh campaign record. Every start goes through LaunchBattle, which fills the shared
 * block and hands it to the BattleStarter. After a battle, NextCampaignStep chooses among an
 * ending, the title, the extra scenario and the world situation screen, and many steps check
 * m_bClosing after a modal dialog so nothing starts once the program is closing.
 */
#include "menu/MenuDoc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/FilePreview.h"
#include "foundation/HandOver.h"
#include "foundation/KeptPlace.h"
#include "foundation/Utility.h"
#include "menu/DataConvert.h"
#include "menu/MenuCommandIds.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/core/SharedBlock.h"
#include "platform/core/Text.h"

namespace zrv {

namespace {

constexpr uint32_t kCampaignStartPlayer = 0x80000600;

// Our own wording for a battle program that cannot be started.
constexpr const char* kMsgCannotStartBattle = "戦闘プログラムを起動できません。\n%s";

// The library's declared count, cut to the size of its table and to the record's kWorldCityCount
// slots, never below 0; e.g. 120 declared, 100 loaded and 80 slots give 80.
int CityCount()
{
    return std::clamp(std::min<int>(Lib().g_nMaxIWCity, static_cast<int>(Lib().IWCityData.size())), 0,
                      kWorldCityCount);
}

int NationCount()
{
    return std::clamp(std::min<int>(Lib().g_nMaxIWNation, static_cast<int>(Lib().IWCountryData.size())), 0,
                      kWorldNationCount);
}

// Valid indices lie below the smaller of the declared count and the loaded table, so an index
// checked against this stays inside ScenarioData.
int ScenarioCount()
{
    return std::max(0, std::min<int>(Lib().g_nMaxScnr, static_cast<int>(Lib().ScenarioData.size())));
}

std::string_view ScenarioFileName(int scenario)
{
    // An index outside the table answers an empty name, which SameFileName matches only to an
    // empty name.
    if (scenario < 0 || scenario >= ScenarioCount()) return {};
    return FieldText(Lib().ScenarioData[scenario].szName);
}

// Compares byte for byte, treating ASCII letters as equal across case ('a.DAT' matches 'A.dat'); a
// byte after a Shift-JIS lead byte in a is the second half of a double-byte character and must
// match exactly.
bool SameFileName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if (x < 0x80 && y < 0x80 && std::tolower(x) == std::tolower(y) && !(i > 0 && platform::IsSjisLead(static_cast<unsigned char>(a[i - 1]))))
            continue;
        return false;
    }
    return true;
}

// Halves rounding towards minus infinity, unlike C++ division: 5 gives 2, and -3 gives -2 rather
// than -1.
int FloorHalf(int v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

}  // namespace

// Answers 'max' when the menu flag asks for a maximised battle window, when the stored text does
// not give four numbers, or when KeptPlaceFits refuses the rectangle on the one screen; a fitting
// '10,20,800,600' comes back unchanged.
std::string BattleWindowPlacement(std::string_view gameWindow, uint32_t menuFlags, int screenW, int screenH)
{
    if (menuFlags & kMenuBattleMaximised) return "max";
    const std::string text(gameWindow);
    int v[4] = {};
    if (ParseNumberList(text.c_str(), v, 4) != 4) return "max";
    const int x = v[0], y = v[1], w = v[2], h = v[3];
    // Judged as the battle program judges it; only the battle program knows
    // the window's minimum size, so here it need only be a window at all.
    const platform::Rect screen{0, 0, screenW, screenH};
    if (!KeptPlaceFits({x, y, w, h}, 1, 1, {&screen, 1})) return "max";
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
}

// Counts the cities whose holder entry in the world nation table equals nation; e.g. a city holder
// of 5 counts when dwWorldNation[5] is nation. Both counts are clamped to the record's array
// sizes, so a large cityCount or library value cannot run past them.
int CountCampaignCities(const CAMPAIGNSTRUCT& record, int cityCount, uint32_t nation)
{
    const int cities = std::clamp(cityCount, 0, kWorldCityCount);
    const uint32_t nations = static_cast<uint32_t>(std::clamp(Lib().g_nMaxIWNation, 0, kWorldNationCount));
    int count = 0;
    for (int i = 0; i < cities; ++i) {
        const uint32_t holder = record.dwWorldCity[i];
        // A holder outside the nation table is nobody's.
        if (holder < nations && record.dwWorldNation[holder] == nation) ++count;
    }
    return count;
}

PointI ScenarioCentre(int scenario)
{
    if (scenario < 0 || scenario >= ScenarioCount()) return {0, 0};
    const int32_t* r = Lib().ScenarioData[scenario].rcMap;
    // The midpoint of rcMap's opposite corners, halved with FloorHalf: {10,20,31,40} gives
    // (20,30).
    return {r[0] + FloorHalf(r[2] - r[0]), r[1] + FloorHalf(r[3] - r[1])};
}

int ReadScenarioHeader(std::string_view path, SCNRHEADSTRUCT& head)
{
    return CheckScenarioFile(path, head);
}

std::string ResumePreviewText(std::string_view path)
{
    // The file is tried as a saved game first and as a campaign only when that fails; a file
    // neither reader takes shows the campaign reader's error text.
    auto block = std::make_unique<GAMEDATASTRUCT>();
    std::time_t modified = 0;
    if (zrv::ReadGameFile(path, *block, &modified, UnitVersionPolicy::Refuse) == kFileOk)
        return GamePreviewText(*block, modified);
    auto record = std::make_unique<CAMPAIGNSTRUCT>();
    const int r = zrv::ReadCampaignFile(path, *record, &modified, UnitVersionPolicy::Refuse);
    if (r == kFileOk) return CampaignPreviewText(*record, modified);
    return ErrorText(r);
}

std::string CampaignSaveName(std::string_view chosen)
{
    // Only the file's own name counts: a dotted folder on the way does not.
    const size_t slash = chosen.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? chosen : chosen.substr(slash + 1);
    std::string out(chosen);
    if (name.find('.') == std::string_view::npos) out += ".DC2";
    return out;
}

bool ConfirmCampaignSave(std::string_view chosen)
{
    // The dialog knows nothing of the extension added afterwards, so the
    // questions, the ones every save of the game asks, are about the file
    // that will be written. A question left unanswered keeps the dialog, as
    // No does; a close of the program ends it all the same.
    return ConfirmSaveFile(Dialogs(), CampaignSaveName(chosen), ".DC2") == SaveChoice::Write;
}

CZRKMenuDoc::CZRKMenuDoc(platform::SettingsStore* settings)
    : m_pGameData(std::make_unique<GAMEDATASTRUCT>()),
      m_pCampaign(std::make_unique<CAMPAIGNSTRUCT>()),
      m_pSettings(settings),
      m_pConversion(std::make_unique<ConversionTable>())
{
    // Both records start zeroed, then the campaign's world tables take the library's city values
    // and country entries, so the record is usable before any file is read.
    std::memset(m_pGameData.get(), 0, sizeof(GAMEDATASTRUCT));
    std::memset(m_pCampaign.get(), 0, sizeof(CAMPAIGNSTRUCT));
    for (int i = 0; i < CityCount(); ++i) m_pCampaign->dwWorldCity[i] = static_cast<uint32_t>(Lib().IWCityData[i].nValue);
    for (int i = 0; i < NationCount(); ++i) m_pCampaign->dwWorldNation[i] = static_cast<uint32_t>(Lib().IWCountryData[i]);
}

CZRKMenuDoc::~CZRKMenuDoc()
{
    SaveMenuFlags();
}

void CZRKMenuDoc::SaveMenuFlags()
{
    // Writes at most once, and never before OnNewDocument loaded the flags, so the default cannot
    // overwrite the stored value; the app's ExitInstance and this destructor may both call it.
    if (m_bSaved || m_pSettings == nullptr || !m_bFlagsLoaded) return;
    m_bSaved = true;
    m_pSettings->WriteInt(kMenuProfileSection, "MenuFlags", static_cast<long>(m_dwMenuFlags));
    m_pSettings->Flush();
}

bool CZRKMenuDoc::OnNewDocument()
{
    // A second call keeps the flags already loaded and does not read the block again.
    if (m_bFlagsLoaded) return true;
    m_dwMenuFlags = kMenuFlagsDefault;
    if (m_pSettings != nullptr) {
        if (auto v = m_pSettings->ReadInt(kMenuProfileSection, "MenuFlags")) m_dwMenuFlags = static_cast<uint32_t>(*v);
    }
    m_bFlagsLoaded = 1;
    uint32_t code = 0;
    // When the block's first word is GMC_CAMPAIGNNEXT, the campaign record is replaced by the
    // block's copy.
    if (m_pBlock != nullptr && m_pBlock->ReadU32(0, code) && code == GMC_CAMPAIGNNEXT)
        m_pBlock->Read(offsetof(GAMEMENUSTRUCT, Campaign), m_pCampaign.get(), sizeof(CAMPAIGNSTRUCT));
    return true;
}

bool CZRKMenuDoc::TitleShown() const
{
    // With no view the title counts as shown, so the title-only commands stay available.
    return m_pView == nullptr || m_pView->ScreenState() == CZRKMenuView::kTitle;
}

SizeI CZRKMenuDoc::ScreenSize() const
{
    // Falls back to 1024 by 768 when no screen-size function was set.
    return m_screenSize ? m_screenSize() : SizeI{1024, 768};
}

std::span<const CommandRow<const CZRKMenuDoc>> CZRKMenuDoc::CommandTable()
{
    using D = CZRKMenuDoc;
    using Row = CommandRow<const D>;
    // The file and table commands start something only from the title.
    static constexpr auto title = [](const D& d, uint32_t) { return d.TitleShown(); };
    // Each flag row passes its bit as the last field: flag shows it as the check mark and toggle
    // flips it with XOR, so one pair of lambdas serves all three settings.
    static constexpr auto flag = [](const D& d, uint32_t bit) { return (d.m_dwMenuFlags & bit) != 0; };
    static constexpr auto toggle = [](D& d, uint32_t bit) { d.m_dwMenuFlags ^= bit; };
    static constexpr Row rows[] = {
        {kCmdResume, title, nullptr, [](D& d, uint32_t) { d.OnGameResume(); }, 0},
        {kCmdNewCampaign, title, nullptr, [](D& d, uint32_t) { d.OnNewCampaign(); }, 0},
        {kCmdWeaponGuide, title, nullptr, [](D& d, uint32_t) { d.OnWeaponGuide(); }, 0},
        {kCmdDifficultyAllowed, nullptr, flag, toggle, kMenuDifficultyAllowed},
        {kCmdKeepWeaponRows, nullptr, flag, toggle, kMenuKeepWeaponRows},
        {kCmdBattleMaximised, nullptr, flag, toggle, kMenuBattleMaximised},
        // Offered only when start-flag bit 10 was set, which nothing sets.
        {kCmdDataConvert,
         [](const D& d, uint32_t) {
             return d.m_pView != nullptr && (d.m_pView->StartFlag() & kStartFlagDataConvert) != 0;
         },
         nullptr, [](D& d, uint32_t) { d.OnDataConvert(); }, 0},
        {kCmdCampaignStartTest, title, nullptr, [](D& d, uint32_t) { d.OnCampaignStartTest(); }, 0},
    };
    return rows;
}

bool CZRKMenuDoc::QueryCommand(int id, CommandState& state) const
{
    return QueryCommandRow(CommandTable(), *this, id, state);
}

bool CZRKMenuDoc::RunCommand(int id)
{
    return RunCommandRow(CommandTable(), *this, id);
}

void CZRKMenuDoc::OnGameResume()
{
    std::string path;
    // A cancelled dialog, an empty path or a close during the dialog ends here before any file is
    // read.
    if (m_pDialogs->ResumeFileDialog(path) != kAnswerOk || path.empty() || m_bClosing) return;
    // The read fills m_pGameData, which LaunchBattle then consults for the campaign option.
    const int gameResult = ReadGameFile(path, nullptr, true);
    if (gameResult == kFileOk) {
        LaunchBattle(GMC_LOADGAME, 0, path);
        return;
    }
    // Reached only when the game reader refused the file; this read goes into m_pCampaign.
    const int campaignResult = ReadCampaignFile(path, nullptr, true);
    if (campaignResult != kFileOk) {
        // Neither reader took it: the player learns why from the reader the
        // file was meant for.
        std::vector<uint8_t> bytes;
        // The first four bytes choose which error is shown: a file starting with the campaign tag
        // gets the campaign reader's, anything else the game reader's.
        const bool campaignFile = platform::ReadWholeFile(path, bytes) && bytes.size() >= 4 &&
                                  std::memcmp(bytes.data(), "ZRVI", 4) == 0;
        Dialogs().MessageBox(ErrorText(campaignFile ? campaignResult : gameResult), kBoxOk | kBoxIconStop);
        return;
    }
    if (!CheckCampaignStart() || m_bClosing) return;
    int level = 0;
    // The difficulty question is asked only with the menu's difficulty flag set; No keeps level 0.
    if ((m_dwMenuFlags & kMenuDifficultyAllowed) != 0 &&
        Dialogs().MessageBox(kMsgLowerDifficulty, kBoxYesNo | kBoxIconQuestion | kBoxDefButton2) == kAnswerYes) {
        uint32_t word = 0;
        const int settings = m_pDialogs->CampaignSettingsDialog(word);
        if (m_bClosing) return;
        // A cancelled dialog or a word of 0 keeps level 0 without the warning; a nonzero word
        // needs OK on the warning, and Cancel drops the whole resume.
        if (settings == kAnswerOk && word != 0) {
            if (Dialogs().MessageBox(kMsgDifficultyWarning, kBoxOkCancel | kBoxIconQuestion | kBoxDefButton2) !=
                kAnswerOk)
                return;
            level = static_cast<int>(word);
        }
    }
    if (m_bClosing) return;
    ContinueCampaign(0, level);
}

void CZRKMenuDoc::OnNewCampaign()
{
    StartCampaignAt(0);
}

void CZRKMenuDoc::StartCampaignAt(int scenario)
{
    // Kind 0 runs no scene and answers 0; kind 1 is the briefing, and any nonzero answer from it
    // stops the start before the battle program is launched.
    if (RunLaunchScene(0, 0) != 0) return;
    if (!InitCampaign(scenario)) return;
    if (RunLaunchScene(1, 0) != 0) return;
    // The path comes from the same index InitCampaign just read, so the battle program gets the
    // file the campaign was built from.
    LaunchBattle(GMC_NEWCAMPAIGN, 0, platform::ScenarioPath(ScenarioFileName(scenario)));
}

void CZRKMenuDoc::OnCampaignStartTest()
{
    int chosen = -1;
    // chosen stays -1 if the dialog gives no pick.
    m_pDialogs->CampaignListDialog(chosen);
    // Closed without a pick (or a pick the table does not have): nothing starts.
    if (chosen < 0 || chosen >= ScenarioCount() || m_bClosing) return;
    StartCampaignAt(chosen);
}

void CZRKMenuDoc::OnWeaponGuide()
{
    // The guide read fills m_dwWeaponGuide, which the encyclopedia opens on; a file that cannot be
    // opened gets its own message rather than the generic error text.
    const int r = ReadWeaponGuide(m_dwWeaponGuide);
    if (r == kFileOk) {
        if (m_pView != nullptr) m_pView->OpenEncyclopedia(m_dwWeaponGuide);
    } else if (r == kFileCannotOpen) {
        Dialogs().MessageBox(kMsgNoWeaponGuide, kBoxOk | kBoxIconStop);
    } else {
        Dialogs().MessageBox(ErrorText(r), kBoxOk | kBoxIconStop);
    }
}

void CZRKMenuDoc::LaunchBattle(uint32_t mode, int32_t param, const std::string& path)
{
    if (m_bClosing) return;
    // Loading a campaign game first updates the weapon guide from the first country's record.
    if (mode == GMC_LOADGAME && (m_pGameData->dwGameOption & kOptionCampaign) != 0)
        UpdateWeaponGuide(m_pGameData->Country[0]);

    const uint32_t viewFlags = m_pView != nullptr ? m_pView->ViewFlags() : kViewFlagsDefault;
    // Captures mode and viewFlags by reference, so it stays valid only while this call lasts.
    auto fill = [&](platform::SharedBlock& block) {
        if (mode == GMC_NEWCAMPAIGN) {
            // A new campaign clears the block's whole campaign area, then writes only the world
            // nation and city tables, each cut to the count the library supplies.
            auto zero = std::make_unique<CAMPAIGNSTRUCT>();
            std::memset(zero.get(), 0, sizeof(CAMPAIGNSTRUCT));
            block.Write(kBlockCampaign, zero.get(), sizeof(CAMPAIGNSTRUCT));
            block.Write(kBlockCampaign + offsetof(CAMPAIGNSTRUCT, dwWorldNation), m_pCampaign->dwWorldNation,
                        static_cast<size_t>(NationCount()) * sizeof(uint32_t));
            block.Write(kBlockCampaign + offsetof(CAMPAIGNSTRUCT, dwWorldCity), m_pCampaign->dwWorldCity,
                        static_cast<size_t>(CityCount()) * sizeof(uint32_t));
        } else if (mode == GMC_CAMPAIGNSCENARIO) {
            // A campaign scenario hands over the whole record, and the next scenario index also
            // goes into the reserved word.
            block.Write(kBlockCampaign, m_pCampaign.get(), sizeof(CAMPAIGNSTRUCT));
            block.WriteU32(offsetof(GAMEMENUSTRUCT, dwReserved), static_cast<uint32_t>(m_pCampaign->nNextScenario));
        }
        uint32_t option = 0;
        block.ReadU32(offsetof(GAMEMENUSTRUCT, dwViewOption), option);
        // Only the handed bits come from the view; the rest of the block's view option stays. E.g.
        // block 1100, mask 0110 and view 0010 give 1010.
        option = (option & ~kViewHandedBits) | (viewFlags & kViewHandedBits);
        block.WriteU32(offsetof(GAMEMENUSTRUCT, dwViewOption), option);
        block.WriteU32(offsetof(GAMEMENUSTRUCT, nMovie), static_cast<uint32_t>(m_bDiscFlag));
    };

    // Sound is released before the battle program starts.
    if (m_pView != nullptr) m_pView->ReleaseSound();
    std::string gameWindow;
    if (m_pSettings != nullptr) {
        if (auto v = m_pSettings->ReadString(kMenuProfileSection, "GameWindow")) gameWindow = *v;
    }
    const SizeI screen = ScreenSize();
    // The placement travels as one variable, e.g. ZRV_SHOW=max.
    const std::vector<std::string> env = {"ZRV_SHOW=" +
                                          BattleWindowPlacement(gameWindow, m_dwMenuFlags, screen.cx, screen.cy)};
    std::string why;
    // Success marks the view as launched, which the app's PollLaunchedBattle watches.
    if (m_pStarter != nullptr && m_pStarter->LaunchBattle(mode, param, path, fill, env, &why)) {
        if (m_pView != nullptr) m_pView->SetLaunched(true);
        return;
    }
    // The block kept what it held: the menu goes on from its title, with its
    // sound back.
    if (m_pStarter == nullptr) why = "no battle program";
    Dialogs().MessageBox(platform::FormatText(kMsgCannotStartBattle, {platform::Utf8ToSjis(why)}),
                         kBoxOk | kBoxIconStop);
    if (m_pView != nullptr) m_pView->BattleNotStarted();
}

// The scenario is read into a copy of the game data and copied back only on success, so a failed
// read answers false with m_pGameData and the campaign record unchanged.
bool CZRKMenuDoc::InitCampaign(int scenario)
{
    if (scenario < 0 || scenario >= ScenarioCount()) return false;
    auto block = std::make_unique<GAMEDATASTRUCT>();
    std::memcpy(block.get(), m_pGameData.get(), sizeof(GAMEDATASTRUCT));
    if (zrv::ReadScenarioFile(platform::ScenarioPath(ScenarioFileName(scenario)), *block, nullptr, false,
                              UnitVersionPolicy::Refuse) != kFileOk)
        return false;
    std::memcpy(m_pGameData.get(), block.get(), sizeof(GAMEDATASTRUCT));
    const GAMEDATASTRUCT& g = *m_pGameData;
    CAMPAIGNSTRUCT& c = *m_pCampaign;
    c.nVersion = g.nVersion;
    c.nNextScenario = scenario;
    platform::CopyField(c.szTitle, FieldText(g.Head.szName));
    c.dwDate = g.Head.dwStartDate;
    c.nFundBonus = 0;
    c.dwGameOption = kOptNewCampaign;
    c.dwStateFlag = g.dwStateFlag;
    c.dwViewOption = m_pView != nullptr ? m_pView->ViewFlags() : kViewFlagsDefault;
    c.dwPlayerFlag = kCampaignStartPlayer;
    std::memcpy(c.szUnitVersion, g.Head.szUnitVersion, sizeof c.szUnitVersion);
    c.nHistory = 0;
    std::memset(c.byReserved4C, 0, sizeof c.byReserved4C);
    c.nLastScenario = 0;
    std::memset(&c.Player, 0, sizeof c.Player);
    std::memset(c.CarryUnit, 0, sizeof c.CarryUnit);
    std::memset(c.History, 0, sizeof c.History);
    // The world tables go back to the library's values, as in the constructor, so no holder of an
    // earlier campaign carries over.
    for (int i = 0; i < NationCount(); ++i) c.dwWorldNation[i] = static_cast<uint32_t>(Lib().IWCountryData[i]);
    for (int i = 0; i < CityCount(); ++i) c.dwWorldCity[i] = static_cast<uint32_t>(Lib().IWCityData[i].nValue);
    return true;
}

bool CZRKMenuDoc::CheckCampaignStart()
{
    CAMPAIGNSTRUCT& c = *m_pCampaign;
    // With the scenario-jump test flag, the typed number is taken as it stands, without matching
    // the file name; a cancelled dialog falls through to the normal check.
    if (m_dwTestFlags & kTestScenarioJump) {
        int number = 0;
        if (m_pDialogs->ScenarioJumpDialog(number) == kAnswerOk) {
            c.nNextScenario = number;
            return true;
        }
    }
    const std::string_view file = FieldText(c.szNextFile);
    // An index outside the table names no scenario: straight to the search.
    if (c.nNextScenario >= 0 && c.nNextScenario < ScenarioCount() &&
        SameFileName(ScenarioFileName(c.nNextScenario), file))
        return true;
    // Otherwise each table entry whose name matches the file is offered in turn; No moves on to
    // the next match.
    for (int i = 0; i < ScenarioCount(); ++i) {
        if (!SameFileName(ScenarioFileName(i), file)) continue;
        const std::string question = platform::FormatText(kMsgRepairStart, {ScenarioFileName(i)});
        if (Dialogs().MessageBox(question, kBoxYesNo) == kAnswerYes) {
            c.nNextScenario = i;
            return true;
        }
    }
    // With no match accepted, Yes starts the campaign with nNextScenario untouched.
    return Dialogs().MessageBox(kMsgForceStart, kBoxYesNo) == kAnswerYes;
}

void CZRKMenuDoc::NextCampaignStep()
{
    CAMPAIGNSTRUCT& c = *m_pCampaign;
    if (c.nNextScenario < 0) {
        // -(index + 1) is the ending; one the table does not have ends on the title.
        const int64_t ending = -(static_cast<int64_t>(c.nNextScenario) + 1);
        // E.g. nNextScenario -1 is ending 0 and -3 is ending 2; the comparison is made in 64 bits
        // against the table size.
        if (ending < static_cast<int64_t>(Lib().EndingDirectTable.size())) {
            if (m_pView != nullptr) m_pView->StartEnding(c);
        } else if (m_pView != nullptr) {
            m_pView->BackToTitle();
        }
        return;
    }
    if (c.nNextScenario >= ScenarioCount()) {
        if (m_pView != nullptr) m_pView->BackToTitle();
        return;
    }
    // The extra scenario is looked at only until the option bit marks it reached.
    if ((c.dwGameOption & kOptionExtraScenarioReached) == 0) {
        const int held = CountCampaignCities(c, Lib().g_nMaxIWCity, 0);
        const int extra = Lib().g_nExtraScenario;
        // Reached when the cities held by nation 0 meet the win sum, e.g. 30 held against 30 gives
        // 0; the extra index must also name a scenario.
        if (Lib().g_nCampaignWinSum - held <= 0 && extra >= 0 && extra < ScenarioCount()) {
            SCNRHEADSTRUCT head{};
            // Whatever the header read gives, the extra scenario is next; a
            // header that could not be read gives it an empty name.
            const std::string_view file = ScenarioFileName(extra);
            const bool read = ReadScenarioHeader(platform::ScenarioPath(file), head) == kFileOk;
            c.dwGameOption |= kOptionExtraScenarioReached;
            c.nNextScenario = extra;
            platform::CopyField(c.szTitle, read ? FieldText(head.szName) : std::string_view());
            platform::CopyField(c.szNextFile, file);
        } else if (extra >= Lib().g_nIdeologyScnrStart && extra <= Lib().g_nIdeologyScnrEnd) {
            c.dwGameOption |= kOptionExtraScenarioReached;
        }
    }
    // Every index inside the table ends here on the world situation screen, whether or not the
    // extra scenario was chosen.
    if (m_pView != nullptr) m_pView->ShowWorldSituation();
}

void CZRKMenuDoc::ContinueCampaign(int briefingKind, int level)
{
    if (m_bClosing) return;
    // level becomes the param of GMC_CAMPAIGNSCENARIO; a nonzero briefing answer launches nothing.
    if (RunLaunchScene(1, briefingKind) == 0) LaunchBattle(GMC_CAMPAIGNSCENARIO, level, std::string());
}

int CZRKMenuDoc::RunLaunchScene(int kind, int argument)
{
    // Only kind 1 with a view runs a scene; everything else answers 0, which the callers take as
    // go on.
    if (kind == 1 && m_pView != nullptr) return m_pView->StartBriefing(argument);
    return 0;
}

int CZRKMenuDoc::ReadGameFile(std::string_view path, std::time_t* modTime, bool versionCheck)
{
    // versionCheck picks the unit version policy, Refuse when true and Ignore otherwise; the
    // scenario and campaign readers below use the same mapping.
    return zrv::ReadGameFile(path, *m_pGameData, modTime,
                             versionCheck ? UnitVersionPolicy::Refuse : UnitVersionPolicy::Ignore);
}

int CZRKMenuDoc::ReadScenarioFile(std::string_view path, std::time_t* modTime, bool versionCheck)
{
    // The menu takes a scenario whatever its campaign byte.
    return zrv::ReadScenarioFile(path, *m_pGameData, modTime, false,
                                 versionCheck ? UnitVersionPolicy::Refuse : UnitVersionPolicy::Ignore);
}

int CZRKMenuDoc::ReadCampaignFile(std::string_view path, std::time_t* modTime, bool versionCheck)
{
    return zrv::ReadCampaignFile(path, *m_pCampaign, modTime,
                                 versionCheck ? UnitVersionPolicy::Refuse : UnitVersionPolicy::Ignore);
}

bool CZRKMenuDoc::SaveCampaignAs(const std::string& defaultPath)
{
    std::string path = defaultPath;
    // A cancelled dialog or an empty path saves nothing and answers false.
    if (m_pDialogs->CampaignSaveDialog(path) != kAnswerOk || path.empty()) return false;
    // The writer works on a scrambled copy, writes a temporary file and
    // renames it; it shows ErrorMessage[14] with the path when that fails.
    if (!WriteCampaignFile(CampaignSaveName(path), *m_pCampaign)) return false;
    // Only a successful write clears the modified flag.
    m_bModified = false;
    return true;
}

}  // namespace zrv
