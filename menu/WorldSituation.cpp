/*
 * Turns a campaign record into what the world-situation, flag-display and city-popup dialogs show,
 * and writes their clicks back into it. CWorldSituationDlg counts the missing cities once when it
 * is built, then makes its caption, banner and card on request; the card's width comes from the
 * banner measured in the bold banner font, so that font exists before the card is drawn.
 * CFlagSettingsDlg keeps the hidden-flag mask as two 32-bit words in the record's byReserved4C
 * bytes, pages through the offered nations twelve at a time and calls its change callback after
 * every write. CCityInfoDlg sizes, places and paints the name popup for a city index.
 */
#include "menu/WorldSituation.h"

#include <algorithm>
#include <cstring>

#include "battle/engine/GameDoc.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/Utility.h"
#include "menu/MenuDoc.h"
#include "platform/core/Paths.h"

namespace zrv {

namespace {

constexpr int kBannerFontHeight = 18;
constexpr int kPopupFontHeight = 12;

// Fills a whole card with the card colour (its nearest index).
void FillCard(CDib& card)
{
    platform::Surface8 s = card.Surface();
    // An invalid surface or one with no colour table is left as it is; on an indexed surface the
    // card colour has to be turned into the table's nearest index.
    if (!s.IsValid() || s.Table() == nullptr) return;
    s.Fill(platform::NearestIndex(*s.Table(), platform::Rgb{static_cast<uint8_t>(GetRValue(kMenuCardColour)),
                                                            static_cast<uint8_t>(GetGValue(kMenuCardColour)),
                                                            static_cast<uint8_t>(GetBValue(kMenuCardColour))}));
}

// The nations the flag display offers: up to g_nMaxIWNation - 2, bounded by
// the mask's 64 bits and the name table.
int LastOfferedNation()
{
    // For example, with g_nMaxIWNation 30 the last offered nation is 28, provided that stays below
    // kWorldNationCount.
    return std::min(Lib().g_nMaxIWNation - 2, kWorldNationCount - 1);
}

}  // namespace

int MissingCampaignCities(const CAMPAIGNSTRUCT& record)
{
    // Once the extra scenario is reached the count is 0, whatever cities are held.
    if ((record.dwGameOption & kOptionExtraScenarioReached) != 0) return 0;
    // Counts over the first g_nMaxIWCity cities for value 0; for example, a win sum of 40 with 33
    // counted leaves 7.
    return Lib().g_nCampaignWinSum - CountCampaignCities(record, Lib().g_nMaxIWCity, 0);
}

std::string SituationBanner(std::string_view country, int missing)
{
    // A record holding more cities than the sum has nothing left to win.
    if (missing <= 0) return {};
    std::string count;
    FormatFullWidthNumber(missing, count);
    std::string text = std::string(country) + kSituationBannerLead;
    // Below ten, entry 11 of MsgCommon goes between the lead and the number; for 7, the text is
    // country, lead, entry 11, the full-width "7", then "都市".
    if (missing < 10) text += TableText(Lib().MsgCommon, 11);
    return text + count + kSituationBannerTail;
}

std::string SituationCaption(const CAMPAIGNSTRUCT& record)
{
    std::string date;
    FormatDateText(record.dwDate, date, false, false);
    return date + kSituationCaptionTail;
}

std::string DefaultCampaignSavePath(const CAMPAIGNSTRUCT& record)
{
    // The index is checked against the smaller of g_nMaxScnr and the table's real size, so neither
    // a short table nor a large count reads past its end.
    const int count = std::min<int>(Lib().g_nMaxScnr, static_cast<int>(Lib().ScenarioData.size()));
    if (record.nNextScenario < 0 || record.nNextScenario >= count) return {};
    const std::string_view name = FieldText(Lib().ScenarioData[static_cast<size_t>(record.nNextScenario)].szName);
    // A name shorter than four characters has nothing to cut and gives no path; "S01.ABC" becomes
    // "S01.DC2" under the data folder.
    if (name.size() < 4) return {};
    return platform::DataPath(std::string(name.substr(0, name.size() - 4)) + ".DC2");
}

// ---- world situation ----

CWorldSituationDlg::CWorldSituationDlg(CZRKMenuDoc& doc) : m_doc(doc)
{
    // Counted once: Missing() and the banner keep this value even if the record changes later.
    m_nMissing = MissingCampaignCities(*m_doc.m_pCampaign);
}

std::string CWorldSituationDlg::Caption() const
{
    return SituationCaption(*m_doc.m_pCampaign);
}

std::string CWorldSituationDlg::Banner() const
{
    return SituationBanner(FieldText(m_doc.m_pCampaign->Player.szName), m_nMissing);
}

const platform::Font* CWorldSituationDlg::BannerFont()
{
    // Made on first use with weight 700 and kept for later cards and measurements; if creation
    // fails, the pointer stays null.
    if (!m_pFont) CreateGothicFont(&m_pFont, kBannerFontHeight, 700, nullptr);
    return m_pFont.get();
}

int CWorldSituationDlg::CardWidth()
{
    // The country's name comes from the campaign record and may be longer
    // than the card was laid out for: measured in the banner's own face.
    const platform::Font* font = BannerFont();
    const std::string banner = Banner();
    // With no font or no banner the base width is used; a 300-pixel banner gives 48 + 300 + 48 =
    // 396, which is wider than 360.
    if (font == nullptr || banner.empty()) return kSituationWidth;
    return std::max(kSituationWidth, kSituationBannerX + font->TextWidth(banner) + kSituationBannerX);
}

bool CWorldSituationDlg::MakeCard(const RgbQuad* colorTable)
{
    // The old card goes first, so after a failed creation Card() returns null rather than a stale
    // card.
    m_pCard.reset();
    DrawContext dc;
    if (!CreatePictureDC(colorTable, CardWidth(), kSituationHeight, &m_pCard, &dc)) return false;
    dc.SelectFont(BannerFont());
    FillCard(*m_pCard);
    const std::string banner = Banner();
    if (!banner.empty()) DrawColorText(&dc, kSituationBannerX, kSituationBannerY, banner, 0);
    return true;
}

void CWorldSituationDlg::OnSave()
{
    // Only a successful save sets the flag; a cancelled save leaves an earlier success standing.
    if (m_doc.SaveCampaignAs(DefaultCampaignSavePath(*m_doc.m_pCampaign))) m_bSaved = true;
}

int CWorldSituationDlg::Leave(int action)
{
    // After a save there is no question; otherwise any answer but OK keeps the dialog open.
    if (!m_bSaved &&
        Dialogs().MessageBox(ErrorText(5), kBoxOkCancel | kBoxIconQuestion | kBoxDefButton2) != kAnswerOk)
        return kStay;
    return action;
}

// ---- flag display ----

CFlagSettingsDlg::CFlagSettingsDlg(CAMPAIGNSTRUCT& record, std::function<void()> changed)
    : m_record(record), m_changed(std::move(changed))
{
    // For example, a last nation of 47 with 12 boxes gives last page 3, so pages run 0 to 3; the
    // max keeps the value at 0 when no nation is offered.
    m_nLastPage = std::max(0, LastOfferedNation() / kFlagBoxCount);
}

uint64_t CFlagSettingsDlg::Mask() const
{
    uint32_t low = 0, high = 0;
    std::memcpy(&low, m_record.byReserved4C, 4);
    std::memcpy(&high, m_record.byReserved4C + 4, 4);
    // The second four bytes hold bits 32 to 63; both words are copied in host byte order.
    return uint64_t{high} << 32 | low;
}

void CFlagSettingsDlg::SetMask(uint64_t mask)
{
    const uint32_t low = static_cast<uint32_t>(mask), high = static_cast<uint32_t>(mask >> 32);
    std::memcpy(m_record.byReserved4C, &low, 4);
    std::memcpy(m_record.byReserved4C + 4, &high, 4);
    // Runs after every write, even when the value is unchanged.
    if (m_changed) m_changed();
}

bool CFlagSettingsDlg::Hidden(int nation) const
{
    // Nations outside the mask's range never count as hidden.
    return nation >= 0 && nation < kWorldNationCount && (Mask() >> nation & 1) != 0;
}

CFlagSettingsDlg::Box CFlagSettingsDlg::BoxAt(int i) const
{
    Box box;
    if (i < 0 || i >= kFlagBoxCount) return box;
    const int nation = m_nPage * kFlagBoxCount + i;
    // The never-offered nation leaves its slot blank but keeps the later boxes in place; on page
    // 2, box 0 would be nation 24.
    if (nation > LastOfferedNation() || nation == kFlagNeverOffered) return box;
    box.shown = true;
    box.nation = nation;
    // A set bit hides a flag, so a box is checked while its bit is clear.
    box.checked = !Hidden(nation);
    box.name = TableText(Lib().NationNameJ, nation);
    return box;
}

void CFlagSettingsDlg::OnPrevious()
{
    // Wraps around: going back from page 0 shows the last page, and going forward from the last
    // page shows page 0.
    m_nPage = m_nPage <= 0 ? m_nLastPage : m_nPage - 1;
}

void CFlagSettingsDlg::OnNext()
{
    m_nPage = m_nPage >= m_nLastPage ? 0 : m_nPage + 1;
}

void CFlagSettingsDlg::OnSelectAll()
{
    SetMask(0);
}

void CFlagSettingsDlg::OnClearAll()
{
    // Sets all 64 bits, including those of nations the pages never offer.
    SetMask(~uint64_t{0});
}

void CFlagSettingsDlg::OnBox(int i)
{
    const Box box = BoxAt(i);
    if (!box.shown) return;
    // Only shown boxes toggle, so blank slots never touch the mask.
    SetMask(Mask() ^ (uint64_t{1} << box.nation));
}

// ---- city name popup ----

std::string CCityInfoDlg::CityName(int city)
{
    const int count = std::min<int>(Lib().g_nMaxIWCity, static_cast<int>(Lib().IWCityData.size()));
    // Bounded like the scenario table: by the smaller of g_nMaxIWCity and the table's size.
    if (city < 0 || city >= count) return {};
    return std::string(FieldText(Lib().IWCityData[static_cast<size_t>(city)].szName));
}

int CCityInfoDlg::Width(int city)
{
    if (city < 0) return kCityPopupWidth;
    // The name is CP932 bytes: a full-width character counts two.
    return static_cast<int>(CityName(city).size()) * 6 + 12;
}

platform::Rect CCityInfoDlg::Placement(int city, int x, int y, int screenWidth)
{
    const int width = Width(city);
    int left = x - width / 2;
    // Clamped at the right edge first, then at the left, so a popup wider than the screen starts
    // at 0; a width of 60 at x 10 gives left -20, clamped to 0.
    if (left + width > screenWidth) left = screenWidth - width;
    if (left < 0) left = 0;
    // Not kept on the screen upward: the popup stands above the pointer.
    return {left, y - 24, left + width, y - 6};
}

bool CCityInfoDlg::Paint(const RgbQuad* colorTable, int city)
{
    // The city is stored even when the card cannot be made.
    m_nCity = city;
    // Made again each time: the view's colours change between the scenes.
    m_pCard.reset();
    DrawContext dc;
    // The card is always kCityPopupWidth wide, whatever Width(city) gives for the window.
    if (!CreatePictureDC(colorTable, kCityPopupWidth, kCityPopupHeight, &m_pCard, &dc)) return false;
    // Made once, with weight 0, and reused by later paints.
    if (!m_pFont) CreateGothicFont(&m_pFont, kPopupFontHeight, 0, nullptr);
    dc.SelectFont(m_pFont.get());
    FillCard(*m_pCard);
    if (city >= 0) DrawColorText(&dc, 6, 2, CityName(city), 0);
    return true;
}

}  // namespace zrv
