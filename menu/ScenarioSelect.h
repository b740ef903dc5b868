#pragma once
// Playing one scenario of the "Scenario\" folder on its own: the table of
// scenario files the document's list builder makes (each with the rectangle
// of its map file), and the model of the selection dialog "新規シナリオ選択"
// (136): its list of four sortable columns, the state block of the selected
// scenario with the settings applied to it, single or multi play, the
// countries that may be made human, the start rule and the 128 x 128 map
// preview. The dialog has a second form, "送信マップ選択", in which it picks a
// map to send: the play form is hidden and the settings card is read-only.
// The dialog's result is its state block, play form and selected entry;
// nothing hands them on.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "foundation/DibPal.h"
#include "foundation/GameRecords.h"

namespace zrv {

// One scenario of the table, 112 bytes.
struct SCNRLISTSTRUCT {
    int32_t nIndex;       // position in the table
    char szFile[64];      // the .SC2 file of "Scenario\"
    char szName[32];      // the scenario header's name
    uint32_t dwStartDate; // hour << 24 | year << 16 | month << 8 | day
    int32_t nPlayers;     // countries that can take part
    uint32_t dwFileTime;  // the file's modification time (seconds)
};
static_assert(sizeof(SCNRLISTSTRUCT) == 112);
static_assert(offsetof(SCNRLISTSTRUCT, dwStartDate) == 100);

inline constexpr int kScenarioListMax = 256;
// The bytes of SCNRLISTSTRUCT::szFile a name may use with its terminator.
inline constexpr size_t kScenarioFileNameMax = sizeof(SCNRLISTSTRUCT::szFile) - 1;

// The names (CP932) of the files matching pattern, a CP932 path whose last
// element may hold '*' and '?' (matched without regard to ASCII case), in
// the order the file system gives them; at most `most` of them (most < 0:
// every one).
int FindFiles(std::string_view pattern, std::vector<std::string>& names, int most);

// The map file that goes with a scenario file: its name without the folder,
// with the extension ".MB2".
std::string MapFileNameOf(std::string_view scenarioFile);

// Whether country may take part on a map of rect: present, on side 0 or 1,
// its capital inside the rectangle (bounds included).
bool CountryTakesPart(const COUNTRYSTRUCT& country, const MapRect& rect);

// The battle-scene display of the word at +0x18 (bits 16-17) as a number
// 0-3.
inline constexpr uint32_t kSceneDisplayMask = 0x00030000u;
inline constexpr int kSceneDisplayShift = 16;

// The settings a selection and the card's reset put in place: search level
// "中級" (3), weather, day and night on.
void ApplyScenarioDefaults(GAMEDATASTRUCT& state);

// Client layout of the selection dialog in pixels (v: a vertical scroll
// bar's width).
struct DialogControlRect {
    int id;
    int x, y, w, h;
};
enum ScenarioSelectControl : int {
    kSelectList = 1057,
    kSelectPreviewFrame = 1058,
    kSelectSingle = 1059,
    kSelectMulti = 1060,
    kSelectPlayGroup = 1061,
    kSelectSettings = 1062,
    kSelectStart = 1,
    kSelectCancel = 2,
};
struct ScenarioSelectLayout {
    int clientW, clientH;
    std::array<DialogControlRect, 8> controls;
    int previewX, previewY;  // where the 128 x 128 preview stands
};
ScenarioSelectLayout LayoutScenarioSelect(int v);

// The list's columns.
inline constexpr int kScenarioColumns = 4;

// The selection dialog without a window.
class CScenarioSelectDlg {
public:
    CScenarioSelectDlg();
    ~CScenarioSelectDlg();
    CScenarioSelectDlg(const CScenarioSelectDlg&) = delete;
    CScenarioSelectDlg& operator=(const CScenarioSelectDlg&) = delete;

    // Set by the opener before the dialog runs. form 0: the send-map form.
    void SetTable(std::span<SCNRLISTSTRUCT> entries) { m_entries = entries; }
    void SetForm(int form) { m_nForm = form; }
    int Form() const { return m_nForm; }
    bool SendForm() const { return m_nForm == 0; }
    // The menu view's large map patterns.
    void SetLargePatterns(bool large) { m_bLargePatterns = large; }

    // --- the list ------------------------------------------------------------
    std::span<const SCNRLISTSTRUCT> Entries() const { return m_entries; }
    // Compares two entries under a sort word: the column in the low 16 bits,
    // descending when the high 16 bits are not 0; a tie falls back to the
    // stored start dates (not reversed). Null entries compare equal.
    static int CompareEntries(const SCNRLISTSTRUCT* a, const SCNRLISTSTRUCT* b, uint32_t sortWord);
    // The text of an entry's cell (CP932).
    static std::string CellText(const SCNRLISTSTRUCT& entry, int column);
    // The entries' indexes in the order the list shows them.
    const std::vector<int>& Order() const { return m_order; }
    // A click on a column's title: that column sorts, its direction flipped.
    void OnColumnClick(int column);
    int SortColumn() const { return m_nSortColumn; }
    bool SortDescending() const { return m_direction[static_cast<size_t>(m_nSortColumn)] != 0; }

    // --- selection and settings ------------------------------------------------
    // The row of entry became the selected one: reads the scenario and its map
    // (with their messages); true when it is now selected. A failed read keeps
    // the previous state block and leaves nothing selected.
    bool Select(int entry);
    int Selected() const { return m_nSelected; }
    const SCNRLISTSTRUCT* SelectedEntry() const;
    // Reads the selected entry's scenario file again into the state block
    // (the card's reset); the reader's result, or -1 with nothing selected.
    int ReloadScenario();

    GAMEDATASTRUCT& State() { return *m_pState; }
    const GAMEDATASTRUCT& State() const { return *m_pState; }
    const MapRect& MapArea() const { return m_rcMap; }
    std::span<const MAPCELL> Cells() const { return m_cells; }
    uint32_t SelectableMask() const { return m_dwSelectable; }
    int PlayForm() const { return m_nPlayForm; }
    void SetPlayForm(int form);

    bool SettingsEnabled() const { return m_nSelected >= 0; }
    bool StartEnabled() const;

    // --- the preview ----------------------------------------------------------
    // Loads the palette and makes the preview picture; false (no preview)
    // when the palette cannot be read.
    bool MakePreview(std::string_view palettePath);
    bool HasPreview() const { return m_pPreview != nullptr; }
    CDib* PreviewPicture() const { return m_pPreview.get(); }
    CDibPal* Palette() const { return m_pPalette.get(); }
    void DrawMapPreview();

private:
    void SortNow();

    std::span<SCNRLISTSTRUCT> m_entries;
    int m_nForm = 1;
    bool m_bLargePatterns = false;
    std::unique_ptr<GAMEDATASTRUCT> m_pState;
    MapRect m_rcMap{};
    std::vector<MAPCELL> m_cells;
    int m_nPlayForm = 0;
    int m_nSelected = -1;
    uint32_t m_dwSelectable = 0;
    int m_nSortColumn = 1;
    std::array<int, kScenarioColumns> m_direction{1, 0, 1, 1};
    std::vector<int> m_order;
    std::unique_ptr<CDibPal> m_pPalette;
    std::unique_ptr<CDib> m_pPreview;
};

// The preview of a map: 128 x 128 palette indexes, top row first. Without
// an area (null) only the background. Map rows that fall below the picture
// are left out.
void DrawMapPreview(const MapRect* area, std::span<const MAPCELL> cells,
                    std::span<const std::array<uint8_t, 4>> patterns, uint8_t background,
                    std::span<uint8_t, 128 * 128> out);
// The background index of the preview: the palette's button-face colour, 7
// when it has none.
uint8_t PreviewBackground(const CDibPal* palette);

}  // namespace zrv
