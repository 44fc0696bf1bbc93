/*
 * Adds a table's own commands to the form's grid view. BuildContextMenu places the entries of
 * LeadingItems in the menu; AddOption registers a condition as a command with a check mark and a
 * refresh, and UpdateMenuStates reads the marks back just before the menu opens. When the name
 * column is hidden, NameShownInCodeColumn decides for both the drawing and the cell text whether
 * the name replaces the code.
 */
#include "books/book_table_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

#include "res/books_ids.h"
#include "res/command_ids.h"

namespace {

// Matches by the command id stored as the action's data. The answer is null when the menu has no
// such item, and insertAction then appends at the end.
QAction* FindAction(QMenu& menu, int id) {
    const QList<QAction*> actions = menu.actions();
    const auto found = std::ranges::find_if(actions, [id](QAction* a) { return a->data().toInt() == id; });
    return found == actions.end() ? nullptr : *found;
}

}  // namespace

CBookTableView::CBookTableView(CKwDoc* doc, QWidget* parent) : CForthView(doc, parent) {}

void CBookTableView::BuildContextMenu(QMenu& popup) {
    const auto make = [&](const MenuEntry& entry) {
        auto* action = new QAction(QString::fromStdString(entry.text), &popup);
        if (entry.id == 0) {
            action->setSeparator(true);
            return action;
        }
        action->setData(entry.id);
        // The id is captured by value because entry may be gone when the action is triggered.
        connect(action, &QAction::triggered, this, [this, id = entry.id] { OnCommand(id); });
        return action;
    };
    QAction* cut = FindAction(popup, res::kCmdCut);
    // Each entry goes in front of the same item, so entries A and B end up as A, B, cut.
    for (const MenuEntry& entry : LeadingItems())
        popup.insertAction(cut, make(entry));
    if (cut) popup.insertSeparator(cut);
    QAction* refresh = make({res::kCmdRefreshView, "刷新"});
    popup.insertAction(FindAction(popup, res::kCmdSelectAll), refresh);
}

void CBookTableView::UpdateMenuStates() {
    PrepareContextMenu();
    if (!ContextMenu()) return;
    for (const int id : m_Options) {
        QAction* action = FindAction(*ContextMenu(), id);
        if (!action) continue;
        CommandState state(id);
        OnUpdateCommand(state);
        // Triggering a checkable action flips its own mark, so the mark is set from the update
        // handler each time.
        action->setCheckable(true);
        action->setChecked(state.IsChecked());
    }
}

bool CBookTableView::RunIfEnabled(int id) {
    CommandState state(id);
    OnUpdateCommand(state);
    if (!state.IsEnabled()) return false;
    return OnCommand(id);
}

void CBookTableView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!ContextMenu()) return;
    UpdateMenuStates();
    ContextMenu()->exec(event->globalPos());
}

bool CBookTableView::OnGridKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    int command = 0;
    if (key == Qt::Key_F5 && !control) command = res::kCmdRefreshView;
    if (control && key == Qt::Key_PageUp) command = res::kCmdBack;
    if (control && key == Qt::Key_PageDown) command = res::kCmdForward;
    // The key counts as handled even when the command is disabled, so it does not go on to the
    // base class.
    if (command != 0) {
        RunIfEnabled(command);
        return true;
    }
    return CForthView::OnGridKey(key, modifiers);
}

void CBookTableView::ShowTotalLine(bool show) {
    Geometry().underRows = show ? 1 : 0;
}

void CBookTableView::ShowRowsAgain(int row) {
    ResetView();
    const int rows = m_pDoc ? static_cast<int>(m_pDoc->m_Rows.size()) : 0;
    KwCellPos cell;
    // The inner max keeps the upper bound from falling below 0, which clamp does not allow. With 5
    // rows, row 7 becomes 4; with none, the row is 0.
    cell.row = std::clamp(row, 0, std::max(0, rows - 1));
    cell.area = "TEXT";
    SetCurrentCell(cell);
    LoadCurrentCell();
    EnsureRowVisible();
    UpdateScrollSizes(true);
}

// Reads the document's row directly, so it gives the code even where the name is drawn in its
// place.
std::string CBookTableView::CurrentBodyCell(int code) const {
    if (!m_pDoc || !InBody()) return {};
    const int position = m_pDoc->FindDisplayColumn(code);
    const int row = CurrentCell().row;
    if (position < 0 || row < 0 || row >= static_cast<int>(m_pDoc->m_Rows.size())) return {};
    const CKwDoc::Row& cells = m_pDoc->m_Rows[static_cast<std::size_t>(row)];
    return position < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(position)]
                                                     : std::string();
}

// apply runs before the refresh, because the rows have to be read with the changed condition.
void CBookTableView::AddOption(int id, std::function<void()> apply, std::function<bool()> checked) {
    m_Options.push_back(id);
    Commands().On(
        id,
        [this, apply = std::move(apply)] {
            apply();
            OnCommand(res::kCmdRefreshView);
        },
        [checked = std::move(checked)](CommandState& state) { state.SetCheck(checked()); });
}

// Codes 2 and 3 are the code and the name column. Hidden cells follow the displayed ones in a row,
// so with 4 displayed columns the name is cells[4]. The pointer goes into the document's rows and
// is good only until they change.
const std::string* CBookTableView::NameShownInCodeColumn(int row, int column, std::string_view area) const {
    if (!m_pDoc || area != "TEXT" || column != m_pDoc->FindDisplayColumn(2) ||
        m_pDoc->FindDisplayColumn(3) >= 0 || m_pDoc->GetHiddenCount() == 0 || row < 0 ||
        row >= static_cast<int>(m_pDoc->m_Rows.size()))
        return nullptr;
    const CKwDoc::Row& cells = m_pDoc->m_Rows[static_cast<std::size_t>(row)];
    const auto name = static_cast<std::size_t>(m_pDoc->GetDisplayCount());
    return name < cells.size() ? &cells[name] : nullptr;
}

int CBookTableView::DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) {
    const std::string* name = NameShownInCodeColumn(row, column, area);
    if (!name) return 0;
    DrawCellByName(row, column, dc, *name, m_pDoc->DisplayedWork(column).align, "TEXT", 0);
    return 1;
}

bool CBookTableView::GetCellText(int row, int column, std::string_view area, KwCellText& cell, int flag) {
    if (!CForthView::GetCellText(row, column, area, cell, flag)) return false;
    if (const std::string* name = NameShownInCodeColumn(row, column, area)) cell.text = *name;
    return true;
}
