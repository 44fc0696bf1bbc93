// The view's format and structure commands that go through a dialog: font, lines and background,
// alignment, number format, row heights and column widths, deleting rows and columns, and the
// report's variables and passwords. Each change is one undo step; variables and passwords are counted
// as a change without one.
#include "core/log_font.h"
#include "reports/bb_align_dlg.h"
#include "reports/bb_line_dlg.h"
#include "reports/bb_num_format_dlg.h"
#include "reports/bb_password_dlg.h"
#include "reports/bb_row_col_dlg.h"
#include "reports/bb_row_col_size_dlg.h"
#include "reports/bb_variable_editor.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/report_ids.h"
#include "ui/font_dialog.h"

namespace {

// A format command here reads the present state into a dialog and, after OK, hands the result to
// the document. Old sizes, lines or alignments are copied before the document changes them,
// because the undo entry is built from them afterwards; deleting rows and columns pushes its undo
// entry first instead. ApplyBorders and ApplyAlignment hold the part that follows the dialog, so
// they can run without one. The two font converters carry a cell font to the font dialog and back,
// with the colour passed beside it.
KwLogFont ToLogFont(const CBbFont& font) {
    KwLogFont log;
    log.lfHeight = font.height;
    log.lfWeight = font.weight;
    log.lfItalic = font.italic ? 1 : 0;
    log.lfUnderline = font.underline ? 1 : 0;
    log.lfStrikeOut = font.strikeOut ? 1 : 0;
    log.lfFaceName = font.face;
    return log;
}

// Reverses ToLogFont, except that the colour is not taken from the log font and comes as an
// argument of its own.
CBbFont FromLogFont(const KwLogFont& log, ColorRef colour) {
    CBbFont font;
    font.height = log.lfHeight;
    font.weight = log.lfWeight;
    font.italic = log.lfItalic != 0;
    font.underline = log.lfUnderline != 0;
    font.strikeOut = log.lfStrikeOut != 0;
    font.face = log.lfFaceName;
    font.color = static_cast<int>(colour);
    return font;
}

}  // namespace

void CKwbbView::RegisterFormatCommands() {
    // Rule A: a sheet, not read-only; rule S: a sheet.
    const auto writable = [this](CommandState& state) {
        state.Enable(!IsEmptySheet() && !m_doc.m_bReadOnly);
    };
    const auto sheet = [this](CommandState& state) { state.Enable(!IsEmptySheet()); };
    const struct {
        int id;
        void (CKwbbView::*run)();
        // With false the command is offered on a read-only sheet as well, as the row and column
        // size dialog is.
        bool needsWritable;
    } commands[] = {
        {res::kCmdFontDialog, &CKwbbView::OnFontDialog, true},
        {res::kCmdLineDialog, &CKwbbView::OnLineDialog, true},
        {res::kCmdAlignDialog, &CKwbbView::OnAlignDialog, true},
        {res::kCmdNumFormat, &CKwbbView::OnNumFormatDialog, true},
        {res::kCmdDeleteRowsCols, &CKwbbView::OnDeleteRowsCols, true},
        {res::kCmdRowColSize, &CKwbbView::OnRowColSizeDialog, false},
        {res::kCmdTemplateVariables, &CKwbbView::OnVariableTable, true},
        {res::kCmdReportPasswords, &CKwbbView::OnPasswords, true},
    };
    for (const auto& command : commands) {
        // The lambda keeps its own copy of the method pointer, because the table is a local that
        // is gone by the time the command runs.
        const auto run = command.run;
        Commands().On(
            command.id, [this, run] { (this->*run)(); },
            command.needsWritable ? CommandMap::Updater(writable) : CommandMap::Updater(sheet));
    }
}

void CKwbbView::OnFontDialog() {
    if (IsEmptySheet()) return;
    CBbFont font;
    std::string differing;
    m_doc.GetSelectionFont(font, differing);
    CKwFontDlg dialog(ToLogFont(font), static_cast<ColorRef>(font.color), differing, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // This starts again from the selection's font, so whatever ApplyFont leaves alone keeps its
    // old value.
    KwLogFont log = ToLogFont(font);
    auto colour = static_cast<ColorRef>(font.color);
    std::string codes;
    dialog.ApplyFont(log, colour, codes);
    m_doc.CloseTypingUndo();
    if (m_doc.ApplyFontToSelection(FromLogFont(log, colour), codes)) RedrawAllPanes();
    SelectionChanged();
    viewport()->update();
}

void CKwbbView::OnLineDialog() {
    CKwbbDoc::BorderChange state;
    if (!m_doc.GetSelBorders(state)) return;
    CBbLineDlg dialog(state, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // A fresh change is used rather than the state the dialog was opened with, so only what the
    // dialog fills in reaches the cells.
    CKwbbDoc::BorderChange change;
    dialog.GetBorderState(change);
    ApplyBorders(change);
}

void CKwbbView::ApplyBorders(const CKwbbDoc::BorderChange& change) {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const std::vector<CBbPair> types = sheet.aLineType;
    const std::vector<CBbPair> colours = sheet.aLineColor;
    const std::vector<std::int32_t> back = sheet.aBackColor;
    if (!m_doc.SetSelBorders(change)) return;
    // The typing step is closed only once SetSelBorders has made a change, so a refused one leaves
    // it open. It still has to close before the new entry is pushed.
    m_doc.CloseTypingUndo();
    RedrawAllPanes();
    CBbUndoEntry entry;
    if (m_doc.SaveStyleUndo(types, colours, back, entry)) m_doc.PushUndo(entry, true, true, true);
}

void CKwbbView::OnAlignDialog() {
    if (IsEmptySheet()) return;
    CBbAlignDlg dialog(this);
    // The dialog's own members are filled directly as its starting values, so this must come
    // before exec.
    m_doc.GetSelAlignment(dialog.m_nHorizontal, dialog.m_nVertical, dialog.m_bSameHorizontal,
                          dialog.m_bSameVertical, dialog.m_bSeveralAreas);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyAlignment(dialog.m_nHorizontal, dialog.m_nVertical, dialog.m_bApplyHorizontal,
                   dialog.m_bApplyVertical);
}

void CKwbbView::ApplyAlignment(int horizontal, int vertical, bool applyHorizontal, bool applyVertical) {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const std::vector<CBbPair> align = sheet.aAlign;
    const std::vector<CBbPair> from = sheet.aAlignFrom;
    const std::vector<CBbPair> to = sheet.aAlignTo;
    m_doc.CloseTypingUndo();
    // A false result skips only the redraw; whether a step is pushed is left to SaveFormatUndo.
    if (m_doc.SetSelAlignment(horizontal, vertical, applyHorizontal, applyVertical)) RedrawAllPanes();
    CBbUndoEntry entry;
    if (m_doc.SaveFormatUndo(align, from, to, entry)) m_doc.PushUndo(entry, true, true, true);
    SelectionChanged();
}

void CKwbbView::OnNumFormatDialog() {
    if (IsEmptySheet()) return;
    CBbPair format;
    bool same = true;
    m_doc.GetSelNumFormat(format, same);
    // With mixed formats the flag is false, which tells the dialog that x and y do not hold for
    // the whole selection.
    CBbNumFormatDlg dialog(format.x, format.y, same, this);
    if (dialog.exec() != QDialog::Accepted) return;
    int minimum = 0;
    int maximum = 0;
    // "保持原状" leaves every cell's format as it is, mixed ones included.
    if (!dialog.GetDecimals(minimum, maximum)) return;
    m_doc.CloseTypingUndo();
    CBbUndoEntry entry;
    entry.m_nKind = 6;
    // The call that changes the formats also returns the undo text, so the entry can be checked
    // only afterwards. An empty text means no redraw and no step.
    entry.m_strText = m_doc.SetSelNumFormat(minimum, maximum, true);
    if (entry.m_strText.empty()) return;
    RedrawAllPanes();
    m_doc.PushUndo(entry, true, true, true);
}

void CKwbbView::OnRowColSizeDialog() {
    if (IsEmptySheet()) return;
    const CKwbbDoc::SizeRange range = m_doc.GetSizeRange();
    CKwbbData& sheet = m_doc.m_dataMain;
    CBbRowColSizeDlg dialog(range.area, range.width, range.height, range.sameWidth, range.sameHeight,
                            sheet.aRowHeight, sheet.aColWidth, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::vector<std::int32_t> widths = sheet.aColWidth;
    const std::vector<std::int32_t> heights = sheet.aRowHeight;
    m_doc.CloseTypingUndo();
    // The area comes from the dialog's answer, not from the range it was opened with, and widths
    // and heights each have their own apply flag.
    m_doc.ApplyRowColSize(dialog.m_area, dialog.m_nWidth, dialog.m_nHeight, dialog.m_bApplyWidths,
                          dialog.m_bApplyHeights);
    UpdateScrollBars();
    RedrawAllPanes();
    // The new sizes can push the current cell out of view, so it is brought back once the scroll
    // bars are updated.
    EnsureCellVisible();
    CBbUndoEntry entry;
    if (m_doc.SaveSizeUndo(widths, heights, entry)) m_doc.PushUndo(entry, true, true, true);
}

void CKwbbView::OnDeleteRowsCols() {
    if (IsEmptySheet()) return;
    CKwbbData& sheet = m_doc.m_dataMain;
    CBbRowColDlg dialog(CBbRowColDlg::Mode::Delete, sheet.nRowNum, sheet.nColNum, sheet.ptCur.x,
                        sheet.ptCur.y, this);
    if (dialog.exec() != QDialog::Accepted || (dialog.m_nRows == 0 && dialog.m_nCols == 0)) return;
    m_doc.CloseTypingUndo();
    // Negative counts mark a deletion: removing three rows and no columns gives rows -3 and
    // columns 0.
    const CBbStructEdit edit{dialog.m_nStartCol, dialog.m_nStartRow, -dialog.m_nCols, -dialog.m_nRows};
    // This has to come before the deletion, while the cells to be removed are still in the sheet.
    m_doc.PushStructureUndo(sheet, edit);
    m_doc.DeleteRowsCols(dialog.m_nStartCol, dialog.m_nStartRow, dialog.m_nCols, dialog.m_nRows);
    UpdateScrollBars();
    MoveCurrentCell(sheet.ptCur.x, sheet.ptCur.y);
    RedrawAllPanes();
}

void CKwbbView::OnVariableTable() {
    const ReportVariableEditor& edit = GetReportVariableEditor();
    if (!edit) return;
    CKwbbData& sheet = m_doc.m_dataMain;
    const CDaoDatabase* db = m_doc.Database();
    const std::optional<CKwVarTable> edited = edit(sheet.varTable, db ? db->name() : std::string(), this);
    // A cancelled edit or an unchanged table returns before the counter goes up, so neither counts
    // as a change.
    if (!edited || *edited == sheet.varTable) return;
    sheet.varTable = *edited;
    ++m_doc.m_nChangeCount[bb::kChangeOther];
}

void CKwbbView::OnPasswords() {
    const CKwbbData& sheet = m_doc.m_dataMain;
    // The dialog opens with the present passwords, and a cancel leaves both as they are.
    CBbPasswordDlg dialog(m_doc.m_strPathName, sheet.sReadPsd, sheet.sWritePsd, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_doc.SetPasswords(dialog.m_strReadPsd, dialog.m_strWritePsd);
}
