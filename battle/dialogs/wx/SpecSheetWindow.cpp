/*
 * Shows a unit's data sheet as a tabbed notebook with one tab per page of a SpecSheetModel. Each
 * tab holds a fixed-size panel whose DialogCard is filled by DrawWeaponTable. The constructor
 * builds and paints every page up front, selects the requested first page, reports the layout to
 * the model and only then binds the page-change handler. Later refreshes go through the model:
 * RefreshCurrentPage and a tab change ask it whether to paint again, and only then is a card
 * redrawn and its panel repainted.
 */
#include "battle/dialogs/wx/SpecSheetWindow.h"

#include <wx/panel.h>

#include "battle/dialogs/WeaponTablePainter.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/CardPanel.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/ToolkitText.h"

namespace zrv {

SpecSheetWindow::SpecSheetWindow(wxWindow* host, SpecSheetModel& model, const SpecContext& context, int first)
    : wxNotebook(host, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxNB_TOP),
      m_model(model),
      m_context(context)
{
    SetFont(platform::GothicFont(12));
    m_pages.resize(static_cast<size_t>(m_model.PageCount()));
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Page& page = m_pages[i];
        auto* window = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(kSpecPageW, kSpecPageH));
        page.card = std::make_unique<DialogCard>(m_context.View(), kWeaponCardW, kWeaponCardH);
        DialogCard* card = page.card.get();
        // The panel reads the card's surface through the raw pointer each time it draws. The card
        // is owned by the Page's unique_ptr, so its address holds for as long as m_pages keeps it.
        page.panel = new platform::CardPanel(window, {0, 0, kWeaponCardW, kWeaponCardH},
                                             [card] { return card->Surface(); });
        page.panel->Move(kSpecCardAtX, kSpecCardAtY);
        PaintPage(i);
        AddPage(window, platform::SjisToWx(m_model.Page(static_cast<int>(i)).title), false);
    }
    // Every page shows in 603 x 135.
    SetClientSize(CalcSizeFromPage(wxSize(kSpecPageW, kSpecPageH)));
    // An out-of-range first leaves the notebook on its default page. ChangeSelection sends no
    // page-changed event and the handler is bound later, so OnPageChanged never runs during
    // construction.
    if (first >= 0 && first < m_model.PageCount()) ChangeSelection(static_cast<size_t>(first));
    // The model is told first as given, even when it was out of range and nothing was selected.
    m_model.LaidOut(first);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &SpecSheetWindow::OnPageChanged, this);
    if (platform::PlayLogEnabled()) {
        std::string tabs = "sheet tabs";
        for (int i = 0; i < m_model.PageCount(); ++i) tabs += " [" + platform::SjisToUtf8(m_model.Page(i).title) + "]";
        platform::PlayLog(tabs);
    }
}

SpecSheetWindow::~SpecSheetWindow() = default;

void SpecSheetWindow::PaintPage(size_t i)
{
    Page& p = m_pages[i];
    // When the card could not be made, nothing is drawn for this page.
    if (!p.card->IsValid()) return;
    const SpecPage& page = m_model.Page(static_cast<int>(i));
    WeaponTableInput in;
    in.armsType = m_model.ArmsType();
    in.unit = m_model.Unit();
    in.set = page.set;
    in.setRecord = page.setRecord;
    in.menuMode = m_context.MenuMode();
    // Outside menu mode the table also gets the current country and game; in menu mode both stay
    // at WeaponTableInput's defaults.
    if (!in.menuMode) {
        in.country = m_context.CurrentCountry();
        in.game = m_context.Game();
    }
    in.keepEmptyRows = m_context.KeepEmptyWeaponRows();
    const DialogView* view = m_context.View();
    DrawWeaponTable(in, p.card->Picture(), view->SpecPicture(), view->WeaponIcons(), p.card->Font());
}

void SpecSheetWindow::RefreshCurrentPage()
{
    const SpecSheetModel::Refresh refresh = m_model.RefreshCurrentPage();
    if (refresh != SpecSheetModel::Refresh::None)
        platform::PlayLog(refresh == SpecSheetModel::Refresh::Now ? "sheet current page painted again"
                                                                   : "sheet current page waits");
    // Any answer other than Now, or a sheet without pages, ends here after its log line.
    if (refresh != SpecSheetModel::Refresh::Now || m_pages.empty()) return;
    PaintPage(0);
    m_pages[0].panel->Repaint();
}

void SpecSheetWindow::OnPageChanged(wxBookCtrlEvent& e)
{
    // Skip lets the notebook's own handling of the change go on.
    e.Skip();
    const int index = e.GetSelection();
    if (index < 0 || index >= m_model.PageCount()) return;
    platform::PlayLogLine("sheet page ", index, " [", platform::SjisPart{m_model.Page(index).title}, "]");
    // The model decides whether the change needs a repaint, and the repaint is the same one
    // RefreshCurrentPage does.
    if (m_model.PageChanged(index)) {
        platform::PlayLog("sheet current page painted again");
        PaintPage(0);
        m_pages[0].panel->Repaint();
    }
}

}  // namespace zrv
