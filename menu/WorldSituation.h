#pragma once
// Between two campaign scenarios: the world situation over the world map (how
// many cities are still missing for victory, save, continue, end, the flag
// display) and the flag display settings, and the name popup of the city
// under the pointer. Plain objects: the windows in menu/wx only show them and
// forward the clicks.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Dib.h"
#include "foundation/DrawHelpers.h"
#include "foundation/GameRecords.h"
#include "platform/gfx/Font8.h"

namespace zrv {

class CZRKMenuDoc;

// The banner card's and the popup card's colour.
inline constexpr COLORREF kMenuCardColour = RGB(255, 255, 192);

// ---- world situation (dialog 135) ----

inline constexpr int kSituationWidth = 360;
inline constexpr int kSituationHeight = 77;
inline constexpr int kSituationButtonWidth = 78;
inline constexpr int kSituationButtonHeight = 25;
// The buttons' bold face: five full-width characters leave room on both
// sides of a 78-pixel button.
inline constexpr int kSituationButtonFontHeight = 12;
inline constexpr int kSituationButtonY = 44;
inline constexpr int kSituationBannerX = 48;
inline constexpr int kSituationBannerY = 10;
inline constexpr const char* kSituationBannerLead = "勝利まで、あと";
inline constexpr const char* kSituationBannerTail = "都市";
inline constexpr const char* kSituationCaptionTail = "の世界情勢";

enum SituationButtonId : int { kSituationContinue = 1, kSituationEnd = 1151, kSituationSave = 1152, kSituationFlags = 1153 };
struct SituationButton {
    int id;
    const char* label;
    int x;
};
inline constexpr std::array<SituationButton, 4> kSituationButtons = {{
    {kSituationFlags, "旗表示変更", 8},
    {kSituationSave, "データ保存", 106},
    {kSituationContinue, "ゲーム継続", 190},
    {kSituationEnd, "ゲーム終了", 274},
}};

// Cities still missing for victory: the library's win sum less the cities
// held by nation value 0; 0 once the extra scenario was reached (record
// +0x30 bit 21). A record holding more cities than the sum gives a negative
// count.
int MissingCampaignCities(const CAMPAIGNSTRUCT& record);
// The banner text for a missing count (CP932), led by the name of the
// player's country (the campaign record's own); empty for 0 or less.
std::string SituationBanner(std::string_view country, int missing);
// The caption: the record's date without hour and prefix + "の世界情勢".
std::string SituationCaption(const CAMPAIGNSTRUCT& record);
// The file the save proposes: the program folder's "Data\" + the next
// scenario's file name less its last four characters + ".DC2"; empty when
// record +0x04 names no scenario of the table.
std::string DefaultCampaignSavePath(const CAMPAIGNSTRUCT& record);

class CWorldSituationDlg {
public:
    // What a closing button asks of the application (its deferred action).
    enum : int { kStay = 0, kContinue = 3, kQuit = 4 };

    explicit CWorldSituationDlg(CZRKMenuDoc& doc);

    int Missing() const { return m_nMissing; }
    bool Saved() const { return m_bSaved; }
    std::string Caption() const;

    // The card's width: 360, or wider for a banner that needs more, so that
    // it ends as far from the right edge as it starts from the left.
    int CardWidth();
    // The CardWidth() x 77 card in colorTable's colours (the view's): false,
    // with no card, when there are no colours.
    bool MakeCard(const RgbQuad* colorTable);
    CDib* Card() const { return m_pCard.get(); }

    // "データ保存": the campaign save dialog on the proposed file; the dialog
    // stays.
    void OnSave();
    // "ゲーム継続" and "ゲーム終了": unless saved, ErrorMessage[5] is asked and
    // Cancel keeps the dialog (kStay); else the deferred action to set.
    int OnContinue() { return Leave(kContinue); }
    int OnEnd() { return Leave(kQuit); }

private:
    int Leave(int action);
    std::string Banner() const;
    const platform::Font* BannerFont();

    CZRKMenuDoc& m_doc;
    int m_nMissing = 0;
    bool m_bSaved = false;
    std::unique_ptr<CDib> m_pCard;
    std::unique_ptr<platform::Font> m_pFont;
};

// ---- flag display (dialog 134) ----

inline constexpr int kFlagBoxCount = 12;
inline constexpr int kFlagFirstBox = 1003;
// A nation never offered.
inline constexpr int kFlagNeverOffered = 24;
enum FlagButtonId : int { kFlagSelectAll = 1021, kFlagClearAll = 1022, kFlagPrevious = 1023, kFlagNext = 1024 };
inline constexpr const char* kFlagCaption = "国旗表示設定";
inline constexpr const char* kFlagGroup = "国旗選択";

class CFlagSettingsDlg {
public:
    struct Box {
        bool shown = false;
        bool checked = false;  // the flag is shown on the map
        int nation = -1;
        std::string name;  // CP932
    };

    // record: whose mask (+0x4C, +0x50) changes; changed: redraws the map.
    CFlagSettingsDlg(CAMPAIGNSTRUCT& record, std::function<void()> changed);

    int Page() const { return m_nPage; }
    int LastPage() const { return m_nLastPage; }
    // Box i (0..11) of the page shown.
    Box BoxAt(int i) const;

    void OnPrevious();
    void OnNext();
    void OnSelectAll();
    void OnClearAll();
    // The box was clicked: its nation's bit changes.
    void OnBox(int i);

    // Whether a nation's flag is hidden.
    bool Hidden(int nation) const;

private:
    uint64_t Mask() const;
    void SetMask(uint64_t mask);

    CAMPAIGNSTRUCT& m_record;
    std::function<void()> m_changed;
    int m_nPage = 0;
    int m_nLastPage = 0;
};

// ---- city name popup (dialog 133) ----

inline constexpr int kCityPopupWidth = 166;
inline constexpr int kCityPopupHeight = 18;

class CCityInfoDlg {
public:
    // The width for a city (its name's CP932 bytes x 6 + 12), 166 for none.
    static int Width(int city);
    // Where the popup goes for a pointer at screen point (x, y) on a screen
    // screenWidth wide: centred over the pointer, kept on the screen
    // sideways, from y - 24 to y - 6.
    static platform::Rect Placement(int city, int x, int y, int screenWidth);
    // The name of a city (empty outside the table).
    static std::string CityName(int city);

    // The card for a city (-1: none) in the view's colours; false without colours.
    bool Paint(const RgbQuad* colorTable, int city);
    int City() const { return m_nCity; }
    CDib* Card() const { return m_pCard.get(); }

private:
    int m_nCity = -1;
    std::unique_ptr<CDib> m_pCard;
    std::unique_ptr<platform::Font> m_pFont;
};

}  // namespace zrv
