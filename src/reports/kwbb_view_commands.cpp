// The view's commands that reach the whole sheet: inserting rows and columns, undo and redo, and
// which layer of the cells is shown and edited.
#include "reports/bb_calc_dlg.h"
#include "reports/bb_row_col_dlg.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/forms_ids.h"
#include "res/report_ids.h"
#include "shell/info_box.h"

namespace {

// RegisterCommands binds command ids to handlers and to updaters that enable or check them, in
// part by walking small preset tables. The alignment, line and calculation handlers copy the old
// state, let the document make the change and then push an undo entry, while inserting rows and
// columns pushes its entry before the change. m_nEditMode names the layer shown and edited; the
// layer commands set it, and a calculation sets it before storing its figures.
constexpr int kMaxRows = 900;
constexpr int kMaxColumns = 60;

struct EditMode {
    int id;
    // The number is stored in m_nEditMode and passed on to the document's layer text calls.
    int layer;
};
constexpr EditMode kEditModes[] = {
    {res::kCmdEditMother, 0}, {res::kCmdEditFetch, 1}, {res::kCmdEditAudit, 2}, {res::kCmdEditSub, 3}};

// Horizontal presets give 0-7, vertical ones 10 plus the value.
struct AlignPreset {
    int id;
    int value;
};
// The offset of 10 lets one number carry the direction as well as the value: 14 is vertical
// alignment 4, while 4 is horizontal alignment 4.
constexpr AlignPreset kAlignPresets[] = {
    {res::kCmdAlignLeft, 0},        {res::kCmdAlignRight, 1},      {res::kCmdAlignCentre, 2},
    {res::kCmdAlignDistributed, 3}, {res::kCmdSpanLeft, 4},        {res::kCmdSpanRight, 5},
    {res::kCmdSpanCentre, 6},       {res::kCmdSpanDistributed, 7}, {res::kCmdVerticalCentre, 10},
    {res::kCmdRowsBottom, 11},      {res::kCmdRowsTop, 12},        {res::kCmdRowsCentre, 14},
};

// Line presets: sides and inner lines, -1 where the preset leaves them.
struct LinePreset {
    int id;
    // This is the line type for the four outer sides; the presets use 0 for no line, 1 for thin
    // and 2 for thick.
    int sides;
    bool sideColours;
    int inner;
};
constexpr LinePreset kLinePresets[] = {
    {res::kCmdFrameThickGridThin, 2, true, 1}, {res::kCmdFrameThickNoGrid, 2, true, 0},
    {res::kCmdFrameThinGridThin, 1, true, 1},  {res::kCmdFrameThick, 2, true, -1},
    {res::kCmdFrameThin, 1, true, -1},         {res::kCmdGridThick, -1, false, 2},
    {res::kCmdGridThin, -1, false, 1},         {res::kCmdGridNone, -1, false, 0},
    {res::kCmdLinesNone, 0, false, 0},
};

// The font attribute a style command switches: its on and off codes.
struct StylePreset {
    int id;
    char on;
    char off;
};
constexpr StylePreset kStylePresets[] = {
    {res::kCmdBold, 'G', 'H'}, {res::kCmdItalic, 'A', 'B'}, {res::kCmdUnderline, 'C', 'D'}};

}  // namespace

void CKwbbView::RegisterCommands() {
    const auto sheetAndWritable = [this](CommandState& state) {
        state.Enable(!IsEmptySheet() && !m_doc.m_bReadOnly);
    };
    for (const StylePreset& style : kStylePresets) {
        const StylePreset preset = style;
        Commands().On(
            preset.id, [this, preset] { OnStyle(preset.id, preset.on, preset.off); },
            [this, preset](CommandState& state) {
                state.SetCheck(preset.on == 'G'   ? m_doc.m_bBold
                               : preset.on == 'A' ? m_doc.m_bItalic
                                                  : m_doc.m_bUnderline);
            });
    }
    for (const AlignPreset& align : kAlignPresets) {
        const int value = align.value;
        Commands().On(
            align.id, [this, value] { OnAlign(value); },
            [this, value](CommandState& state) {
                state.SetCheck(value < 10 ? m_doc.m_nHAlign == value : m_doc.m_nVAlign == value - 10);
            });
    }
    for (const LinePreset& line : kLinePresets) {
        const LinePreset preset = line;
        Commands().On(
            preset.id, [this, preset] { OnLines(preset.sides, preset.sideColours, preset.inner); },
            sheetAndWritable);
    }
    Commands().On(
        res::kCmdInsertRowsCols, [this] { OnInsertRowsCols(); },
        [this](CommandState& state) {
            const CKwbbData& sheet = m_doc.m_dataMain;
            // Both limits must hold, so a sheet with 900 rows is not offered the insertion of
            // columns either.
            state.Enable(sheet.nRowNum < kMaxRows && sheet.nColNum < kMaxColumns && !m_doc.m_bReadOnly);
        });
    Commands().On(
        res::kCmdUndo, [this] { Replay(true); },
        [this](CommandState& state) { state.Enable(m_doc.CanUndo()); });
    Commands().On(
        res::kCmdRedo, [this] { Replay(false); },
        [this](CommandState& state) { state.Enable(m_doc.CanRedo()); });
    Commands().On(
        res::kCmdReportCalc, [this] { OnCalculate(); },
        [this](CommandState& state) {
            // A calculation fills an open sub-table, of a report that is stored somewhere.
            bool enabled =
                !IsEmptySheet() && !m_doc.m_bReadOnly && m_doc.m_nEditMode != 2 && m_doc.m_bHasSubTable;
            // Save kind 0 needs no report number; the other kinds need a number above 0 and a
            // non-empty sub-number.
            if (m_doc.m_nSaveKind != 0)
                enabled = enabled && m_doc.m_nReportNo > 0 && !m_doc.m_strSubNo.empty();
            state.Enable(enabled);
        });
    RegisterFormatCommands();
    for (const EditMode& mode : kEditModes) {
        const int layer = mode.layer;
        Commands().On(
            mode.id,
            [this, layer] {
                // The open typing step ends before the switch, so typing in the new layer cannot
                // join it.
                m_doc.CloseTypingUndo();
                m_doc.m_nEditMode = layer;
                // The old caret was a position in the other layer's text, which may be longer than
                // this one.
                m_doc.m_dataMain.nCaret = 0;
                RedrawAllPanes();
            },
            [this, layer](CommandState& state) {
                const bool sheet = !IsEmptySheet();
                // Layer 0 can be chosen even without a sheet, layers 1 and 2 need a sheet, and
                // layer 3 needs an open sub-table as well.
                state.Enable(layer == 3 ? sheet && m_doc.m_bHasSubTable : layer == 0 || sheet);
                state.SetCheck(m_doc.m_nEditMode == layer);
            });
    }
}

void CKwbbView::OnInsertRowsCols() {
    CKwbbData& sheet = m_doc.m_dataMain;
    CBbRowColDlg dialog(sheet.nRowNum, sheet.nColNum, sheet.ptCur.x, sheet.ptCur.y, this);
    if (dialog.exec() != QDialog::Accepted || (dialog.m_nRows == 0 && dialog.m_nCols == 0)) return;
    m_doc.CloseTypingUndo();
    const CBbStructEdit edit{dialog.m_nStartCol, dialog.m_nStartRow, dialog.m_nCols, dialog.m_nRows};
    // The step is pushed while the sheet still has its old shape. The counts in the edit are
    // positive here and negative for a deletion.
    m_doc.PushStructureUndo(sheet, edit);
    m_doc.InsertCols(edit.column, edit.columns);
    m_doc.InsertRows(edit.row, edit.rows);
    UpdateScrollBars();
    MoveCurrentCell(sheet.ptCur.x, sheet.ptCur.y);
}

// Undo and redo both end here. A replay can change the number of rows and columns, so the scroll
// bars are set again before the current cell is placed.
void CKwbbView::Replay(bool fromUndo) {
    if (!m_doc.ReplayUndo(fromUndo)) return;
    UpdateScrollBars();
    MoveCurrentCell(m_doc.m_dataMain.ptCur.x, m_doc.m_dataMain.ptCur.y);
}

void CKwbbView::OnCalculate() {
    CBbCalcDlg dialog(m_doc, this);
    // The answer is kept rather than acted on at once, because missing codes are shown after a
    // cancel too.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Formulas that name a code the chart, the project or unit list or the entry types no longer have
    // gave no figure: the info box says where they stand.
    ShowInfoLines(dialog.Walk().MissingCodes());
    if (!accepted) return;
    m_doc.CloseTypingUndo();
    // One copy taken before both layers are written makes the figures and the formulas a single
    // undo step.
    const CKwbbData before = m_doc.m_dataMain;
    m_doc.m_nEditMode = m_doc.m_bHasSubTable ? 3 : 0;
    m_doc.SetLayerTexts(dialog.Walk().Texts(), m_doc.m_nEditMode);
    m_doc.SetLayerTexts(dialog.Walk().Formulas(), 1);
    m_doc.PushDiffUndo(before, bb::kUndoCalculation);
    RedrawAllPanes();
}

void CKwbbView::OnStyle(int /*id*/, char on, char off) {
    if (IsEmptySheet()) return;
    setFocus();
    CBbFont font;
    std::string differing;
    m_doc.GetSelectionFont(font, differing);
    bool uniform = true;
    // The string is read in pairs, and the second character of each is a code on which the
    // selection disagrees: a 'G' or 'H' there makes bold count as mixed.
    for (std::size_t i = 0; i + 1 < differing.size(); i += 2)
        if (differing[i + 1] == on || differing[i + 1] == off) uniform = false;
    bool& flag = on == 'G' ? m_doc.m_bBold : on == 'A' ? m_doc.m_bItalic : m_doc.m_bUnderline;
    const bool current = on == 'G' ? font.weight == 700 : on == 'A' ? font.italic : font.underline;
    // A target that is all on turns off; anything else turns all on.
    flag = !(uniform && current);
    // A selection that is bold throughout goes from 700 to 400 with code 'H'; a mixed one goes to
    // 700 with code 'G'.
    if (on == 'G') font.weight = flag ? 700 : 400;
    if (on == 'A') font.italic = flag;
    if (on == 'C') font.underline = flag;
    m_doc.ApplyFontToSelection(font, std::string{'\x1b', flag ? on : off});
    SelectionChanged();
    RedrawAllPanes();
}

void CKwbbView::OnAlign(int value) {
    if (IsEmptySheet()) return;
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool horizontal = value < 10;
    int h = 0;
    int v = 0;
    bool sameH = true;
    bool sameV = true;
    bool several = false;
    m_doc.GetSelAlignment(h, v, sameH, sameV, several);
    // Only a horizontal preset stops early. A vertical one goes on even when the selection already
    // has it, and SaveFormatUndo decides whether there is a step to push.
    if (horizontal && sameH && h == value) return;
    const std::vector<CBbPair> align = sheet.aAlign;
    const std::vector<CBbPair> from = sheet.aAlignFrom;
    const std::vector<CBbPair> to = sheet.aAlignTo;
    // The direction not meant gets 0 together with a false apply flag. A value of 12 thus asks for
    // vertical 2 and leaves the horizontal alignment alone.
    const bool changed =
        m_doc.SetSelAlignment(horizontal ? value : 0, horizontal ? 0 : value - 10, horizontal, !horizontal);
    if (horizontal) {
        m_doc.m_nHAlign = value;
    } else {
        m_doc.m_nVAlign = value - 10;
    }
    if (changed) RedrawAllPanes();
    SelectionChanged();
    CBbUndoEntry entry;
    if (m_doc.SaveFormatUndo(align, from, to, entry)) m_doc.PushUndo(entry, true, true, true);
}

void CKwbbView::OnLines(int sides, bool sideColours, int inner) {
    CKwbbData& sheet = m_doc.m_dataMain;
    const std::vector<CBbPair> types = sheet.aLineType;
    const std::vector<CBbPair> colours = sheet.aLineColor;
    const std::vector<std::int32_t> back = sheet.aBackColor;
    CKwbbDoc::BorderChange change;
    for (int side = 0; side < 4; ++side) {
        // A -1 becomes type 0 here, but its apply flag is false. The preset with sides -1 and
        // inner 1 therefore sets the inner lines to 1 and leaves the sides as they are.
        change.sideTypes[side] = std::max(sides, 0);
        change.applySideTypes[side] = sides >= 0;
        change.applySideColors[side] = sideColours;
    }
    change.innerType = std::max(inner, 0);
    change.applyInnerType = inner >= 0;
    change.applyInnerColor = inner >= 0;
    if (!m_doc.SetSelBorders(change)) return;
    RedrawAllPanes();
    CBbUndoEntry entry;
    if (m_doc.SaveStyleUndo(types, colours, back, entry)) m_doc.PushUndo(entry, true, true, true);
}
