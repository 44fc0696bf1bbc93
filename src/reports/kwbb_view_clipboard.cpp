// The view's clipboard: copy, cut and paste of cell texts as TAB and line-feed separated rows, the
// clearing of a selection, and the right-click menu that offers them.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>

#include "core/clipboard_text.h"
#include "core/measure_text.h"
#include "core/root_app.h"
#include "platform/clipboard.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/report_ids.h"
#include "shell/menu_builder.h"

namespace {

// Copy writes two versions of a block: plain text to the system clipboard and the coded cell texts
// to a string held by the report data type. Paste uses the coded version only while its stripped
// form still equals the clipboard text, so both must be built with the same separators. Cut is a
// copy followed by ClearSelection, and paste also uses ClearSelection to replace selected text.
// The context menu and the shortcut keys go through the same command handlers and enabling checks.
constexpr int kCellUndo = 0;
constexpr int kBlockUndo = 2;

// The right-click menu; the positions of its items are what its enabling is known by.
constexpr MenuItem kContextMenu[] = {
    {res::kCmdUndo, "撤消(&U)\tCtrl+Z"},
    {res::kCmdRedo, "恢复撤消(&R)\tCtrl+Y"},
    {},
    {res::kCmdCut, "剪切(&T)\tCtrl+X"},
    {res::kCmdCopy, "复制(&C)\tCtrl+C"},
    {res::kCmdPaste, "粘贴(&P)\tCtrl+V"},
    {},
    {res::kCmdReportCalc, "报表计算(&R)...\tF5"},
};

struct ClipboardKey {
    const char* keys;
    int id;
};
constexpr ClipboardKey kClipboardKeys[] = {
    {"Ctrl+C", res::kCmdCopy},   {"Ctrl+Ins", res::kCmdCopy}, {"Ctrl+X", res::kCmdCut},
    {"Shift+Del", res::kCmdCut}, {"Ctrl+V", res::kCmdPaste},  {"Shift+Ins", res::kCmdPaste},
};

// Gives inclusive bounds whichever way the selection was dragged: from (4,7) to (2,3) becomes left
// 2, top 3, right 4, bottom 7.
CBbRect Normalised(const CKwbbData& sheet) {
    return {std::min(sheet.ptSelFrom.x, sheet.ptSelTo.x), std::min(sheet.ptSelFrom.y, sheet.ptSelTo.y),
            std::max(sheet.ptSelFrom.x, sheet.ptSelTo.x), std::max(sheet.ptSelFrom.y, sheet.ptSelTo.y)};
}

// Everything collapses onto the current cell with the caret at its start.
void CollapseOntoCurrent(CKwbbData& sheet) {
    // This takes ptCur as it stands, so a caller that wants another cell sets it first.
    sheet.ptSelFrom = sheet.ptSelTo = sheet.ptCur;
    sheet.nCaret = sheet.nTextSelFrom = sheet.nTextSelTo = 0;
    sheet.nSelMode = 0;
}

}  // namespace

void CKwbbView::RegisterClipboardCommands() {
    Commands().On(
        res::kCmdCopy, [this] { OnEditCopy(); }, [this](CommandState& state) { state.Enable(CanCopy()); });
    Commands().On(
        res::kCmdCut, [this] { OnEditCut(); },
        [this](CommandState& state) { state.Enable(CanCopy() && !m_doc.m_bReadOnly); });
    Commands().On(
        res::kCmdPaste, [this] { OnEditPaste(); },
        [this](CommandState& state) {
            state.Enable(!IsEmptySheet() && !m_doc.m_bReadOnly &&
                         platform::clipboardHasFormat(platform::kClipboardPlainText));
        });
    // The keys work in the view itself; the frame's keys are those of its menus.
    for (const ClipboardKey& key : kClipboardKeys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key.keys)), this);
        shortcut->setContext(Qt::WidgetShortcut);
        const int id = key.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            // A key can be pressed whatever the menus last showed, so the command's state is asked
            // for again here.
            CommandState state(id);
            OnUpdateCommand(state);
            if (state.IsEnabled()) OnCommand(id);
        });
    }
}

// Mode 1 is text selected inside one cell and mode 2 a block of cells. A selection with entries in
// aAreas is refused, since copying reads a single rectangle.
bool CKwbbView::CanCopy() const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    return !IsEmptySheet() && sheet.nSelMode > 0 && sheet.aAreas.empty();
}

// Returns null when there is no application object or no matching data type, so callers test it.
// The string belongs to the data type, not to the view.
std::string* CKwbbView::ClipCells() const {
    CRootApp* app = CRootApp::Instance();
    auto* type = app ? dynamic_cast<CBbDataType*>(app->FindDataTypeByIndex(CBbDataType::kModule)) : nullptr;
    return type ? &type->m_strClipboardCells : nullptr;
}

bool CKwbbView::OnEditCopy() {
    setFocus();
    m_doc.ClampSelection();
    CKwbbData& sheet = m_doc.m_dataMain;
    if (!CanCopy()) return false;
    std::string text;
    if (sheet.nSelMode == 2) {
        std::string cells;
        const CBbRect area = Normalised(sheet);
        for (int row = area.top; row <= area.bottom; ++row) {
            for (int column = area.left; column <= area.right; ++column) {
                const std::string layer = m_doc.GetLayerText(column, row, m_doc.m_nEditMode);
                // Each row ends in a line feed, the last one included, so a 2 by 2 block reads a,
                // TAB, b, line feed, c, TAB, d, line feed.
                const char separator = column < area.right ? '\t' : '\n';
                cells += layer;
                cells += separator;
                text += CKwbbDoc::StripFontCodes(layer);
                text += separator;
            }
        }
        if (std::string* kept = ClipCells()) *kept = std::move(cells);
    } else if (sheet.nTextSelFrom != sheet.nTextSelTo) {
        std::string layer = CurrentText();
        // The range is cut from a local copy, so the cell itself stays unchanged. ClearSelection
        // uses the same call for the text that remains.
        text = CKwbbDoc::CutCodedRange(layer, sheet.nTextSelFrom, sheet.nTextSelTo);
    }
    // Returning false keeps OnEditCut from clearing anything. A block of empty cells still passes,
    // because its separators make the text non-empty.
    if (text.empty()) return false;
    return CopyTextToClipboard(text, platform::kClipboardPlainText);
}

void CKwbbView::OnEditCut() {
    setFocus();
    if (OnEditCopy() && !m_doc.m_bReadOnly) ClearSelection();
}

void CKwbbView::ClearSelection() {
    CKwbbData& sheet = m_doc.m_dataMain;
    if (m_doc.m_bReadOnly || IsEmptySheet()) return;
    m_doc.CloseTypingUndo();
    if (sheet.nSelMode == 1) {
        const std::size_t index = sheet.CellIndex(sheet.ptCur.x, sheet.ptCur.y);
        CBbUndoEntry entry;
        entry.m_nKind = kCellUndo;
        // The undo entry keeps the whole stored cell, not just the layer on show, and has to be
        // filled before SetLayerText changes it. A cell beyond the stored ones counts as empty.
        entry.m_strText = index < sheet.aCells.size() ? sheet.aCells[index] : std::string();
        m_doc.PushUndo(entry, true, true, true);
        std::string text = CurrentText();
        // A selection may run backwards: one from 7 to 3 leaves the caret at 3.
        const int from = std::min(sheet.nTextSelFrom, sheet.nTextSelTo);
        CKwbbDoc::CutCodedRange(text, sheet.nTextSelFrom, sheet.nTextSelTo);
        sheet.nCaret = sheet.nTextSelFrom = sheet.nTextSelTo = from;
        sheet.nSelMode = 0;
        m_doc.SetLayerText(sheet.ptCur.x, sheet.ptCur.y, text, m_doc.m_nEditMode);
        RedrawAllPanes();
        return;
    }
    m_doc.ClampSelection();
    // The copy has to precede the first SetLayerText, because PushDiffUndo is given it as the old
    // state once the cells are cleared.
    const CKwbbData before = sheet;
    const CBbRect area = Normalised(sheet);
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column)
            m_doc.SetLayerText(column, row, "", m_doc.m_nEditMode);
    sheet.ptCur = {area.left, area.top};
    CollapseOntoCurrent(sheet);
    SelectionChanged();
    RedrawAllPanes();
    m_doc.PushDiffUndo(before, kBlockUndo);
}

void CKwbbView::OnEditPaste() {
    setFocus();
    CKwbbData& sheet = m_doc.m_dataMain;
    if (m_doc.m_bReadOnly || IsEmptySheet()) return;
    std::string text;
    if (!GetClipboardText(text, platform::kClipboardPlainText)) return;
    m_doc.CloseTypingUndo();
    // This leaves mode 0 and the caret where the removed text began, which is where the insertion
    // then goes. It pushes an undo step of its own.
    if (sheet.nSelMode == 1) ClearSelection();
    // With a block of cells selected, the call only hands an Escape key to CollapseSelection and
    // returns, so nothing is pasted.
    if (sheet.nSelMode == 2) {
        CollapseSelection(Qt::Key_Escape, Qt::NoModifier);
        return;
    }
    int rows = 0;
    int columns = 0;
    MeasureTabText(text, rows, columns);
    if (rows == 1 && columns == 1) {
        const std::size_t index = sheet.CellIndex(sheet.ptCur.x, sheet.ptCur.y);
        CBbUndoEntry entry;
        entry.m_nKind = kCellUndo;
        entry.m_strText = index < sheet.aCells.size() ? sheet.aCells[index] : std::string();
        m_doc.PushUndo(entry, true, true, true);
        std::string layer = CurrentText();
        int position = sheet.nCaret;
        CKwbbDoc::InsertCodedText(layer, GetTabCell(text, 0, 0), position);
        m_doc.SetLayerText(sheet.ptCur.x, sheet.ptCur.y, layer, m_doc.m_nEditMode);
        sheet.nCaret = sheet.nTextSelFrom = sheet.nTextSelTo = position;
        sheet.ptSelFrom = sheet.ptSelTo = sheet.ptCur;
        sheet.nSelMode = 0;
        RedrawAllPanes();
        return;
    }
    const CKwbbData before = sheet;
    // A block copied here comes back with its fonts; one changed elsewhere comes as plain text.
    std::string* kept = ClipCells();
    std::string source = text;
    if (kept && CKwbbDoc::StripFontCodes(*kept) == text) {
        source = *kept;
    } else if (kept) {
        // The clipboard text now comes from elsewhere, so the kept cells are dropped and cannot
        // match a later paste.
        kept->clear();
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int column = sheet.ptCur.x + c;
            const int row = sheet.ptCur.y + r;
            // Cells past the last column or row are dropped: at column 8 of 10, a block three wide
            // fills only 8 and 9.
            if (column < sheet.nColNum && row < sheet.nRowNum)
                m_doc.SetLayerText(column, row, GetTabCell(source, r, c), m_doc.m_nEditMode);
        }
    }
    CollapseOntoCurrent(sheet);
    RedrawAllPanes();
    m_doc.PushDiffUndo(before, kBlockUndo);
}

void CKwbbView::FillContextMenu(QMenu& menu) {
    AppendMenuItems(menu, kContextMenu);
    for (QAction* action : menu.actions()) {
        const int id = CommandIdOf(action);
        if (id < 0) continue;
        CommandState state(id);
        OnUpdateCommand(state);
        action->setEnabled(state.IsEnabled());
    }
}

void CKwbbView::contextMenuEvent(QContextMenuEvent* event) {
    if (IsEmptySheet()) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    QMenu popup(this);
    FillContextMenu(popup);
    // The result is null when the menu is dismissed, and then no command runs.
    if (QAction* chosen = popup.exec(event->globalPos())) OnCommand(CommandIdOf(chosen));
    event->accept();
}
