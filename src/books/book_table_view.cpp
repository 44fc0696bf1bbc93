#include "books/book_table_view.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

#include "res/books_ids.h"

namespace {

constexpr int kSelectAll = 57642;

}  // namespace

CBookTableView::CBookTableView(CKwDoc* doc, QWidget* parent) : CForthView(doc, parent) {}

std::vector<CBookTableView::MenuEntry> CBookTableView::TrailingItems() const {
    return {{0, {}}, {res::kTableRefresh, "刷新"}};
}

void CBookTableView::ResetView() {
    CForthView::ResetView();
    AddMenuItems();
}

void CBookTableView::AddMenuItems() {
    if (!m_pMenu) return;
    QMenu* menu = m_pMenu.get();
    const auto make = [&](const MenuEntry& entry) {
        auto* action = new QAction(QString::fromStdString(entry.text), menu);
        if (entry.id == 0) {
            action->setSeparator(true);
            return action;
        }
        action->setData(entry.id);
        connect(action, &QAction::triggered, this, [this, id = entry.id] { OnCommand(id); });
        return action;
    };
    const QList<QAction*> existing = menu->actions();
    QAction* first = existing.isEmpty() ? nullptr : existing.front();
    for (const MenuEntry& entry : LeadingItems())
        menu->insertAction(first, make(entry));
    if (first) menu->insertSeparator(first);
    const auto selectAll =
        std::ranges::find_if(existing, [](QAction* a) { return a->data().toInt() == kSelectAll; });
    QAction* before = selectAll == existing.end() ? nullptr : *selectAll;
    for (const MenuEntry& entry : TrailingItems())
        menu->insertAction(before, make(entry));
}

void CBookTableView::UpdateMenuStates() {
    if (!m_pMenu) return;
    UpdateContextMenuStates(*m_pMenu);
    std::vector<int> own;
    for (const auto& list : {LeadingItems(), TrailingItems()})
        for (const MenuEntry& entry : list)
            own.push_back(entry.id);
    for (QAction* action : m_pMenu->actions()) {
        const int id = action->data().toInt();
        if (id == 0 || std::ranges::find(own, id) == own.end()) continue;
        CommandState state(id);
        OnUpdateCommand(state);
        action->setEnabled(state.IsEnabled());
        action->setCheckable(state.IsChecked());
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
    UpdateMenuStates();
    if (m_pMenu) m_pMenu->exec(event->globalPos());
    event->accept();
}

bool CBookTableView::OnGridKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    int command = 0;
    if (key == Qt::Key_F5 && !control) command = res::kTableRefresh;
    if (control && key == Qt::Key_PageUp) command = res::kTableBack;
    if (control && key == Qt::Key_PageDown) command = res::kTableDown;
    if (command != 0) {
        RunIfEnabled(command);
        return true;
    }
    return CForthView::OnGridKey(key, modifiers);
}

void CBookTableView::ShowRowsAgain(int row) {
    ResetView();
    const int rows = m_pDoc ? static_cast<int>(m_pDoc->m_Rows.size()) : 0;
    KwCellPos cell;
    cell.row = std::clamp(row, 0, std::max(0, rows - 1));
    cell.area = "TEXT";
    SetCurrentCell(cell);
    LoadCurrentCell();
    EnsureRowVisible();
    UpdateScrollSizes(true);
}

std::string CBookTableView::CurrentBodyCell(int code) const {
    if (!m_pDoc || !InBody()) return {};
    const int position = m_pDoc->FindDisplayColumn(code);
    const int row = CurrentCell().row;
    if (position < 0 || row < 0 || row >= static_cast<int>(m_pDoc->m_Rows.size())) return {};
    const CKwDoc::Row& cells = m_pDoc->m_Rows[static_cast<std::size_t>(row)];
    return position < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(position)]
                                                     : std::string();
}

void CBookTableView::AddOption(int id, std::function<void()> apply, std::function<bool()> checked) {
    Commands().On(
        id,
        [this, apply = std::move(apply)] {
            apply();
            Refresh();
        },
        [checked = std::move(checked)](CommandState& state) { state.SetCheck(checked()); });
}

void CBookTableView::DrawCellText(CFormDC& dc, int row, int column, std::string_view area) {
    if (m_pDoc && area == "TEXT" && column == m_pDoc->FindDisplayColumn(2) &&
        m_pDoc->FindDisplayColumn(3) < 0 && m_pDoc->GetHiddenCount() > 0 && row >= 0 &&
        row < static_cast<int>(m_pDoc->m_Rows.size())) {
        const CKwDoc::Row& cells = m_pDoc->m_Rows[static_cast<std::size_t>(row)];
        const auto name = static_cast<std::size_t>(m_pDoc->GetDisplayCount());
        if (name < cells.size()) {
            DrawCellByName(row, column, dc, cells[name], m_pDoc->DisplayedWork(column).align, "TEXT", 0);
            return;
        }
    }
    CForthView::DrawCellText(dc, row, column, area);
}
