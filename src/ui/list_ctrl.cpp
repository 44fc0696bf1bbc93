/*
 * A list control with two stacked views, a report and an icon list, over one item model and one
 * selection model, so changing the view keeps rows and selection. Menu choices, shortcut keys and
 * double clicks run through guarded helpers into OnCommand or OpenItem; SendCommand adds the
 * enabled check for other callers. A command is enabled when its base condition holds and the
 * owner's hook agrees. Init reads the hooks and fills the menu and icons, so it comes before
 * showing the menu or adding rows with images, and SetColumns comes before AddRow so that new
 * cells get their alignment.
 */
#include "ui/list_ctrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "ui/calc_dlg.h"
#include "ui/guarded_command.h"
#include "ui/kw_dlg.h"
#include "ui/list_clipboard.h"
#include "ui/list_find.h"
#include "ui/list_find_dlg.h"
#include "ui/list_icons.h"

namespace {

// Commands from the control's own menu, keys and double clicks: an error ends here as a message.
void RunGuardedCommand(CKwListCtrl& control, int id) {
    ui::RunGuarded(ui::ListCommandName(id), [&control, id] { control.OnCommand(id); });
}

// Goes straight to OpenItem, with no IsCommandEnabled check in between.
void RunGuardedOpen(CKwListCtrl& control) {
    ui::RunGuarded(ui::ListCommandName(res::kCmdOpen), [&control] { control.OpenItem(); });
}

// Both roles are stored on the column 0 item only and so belong to the whole row.
constexpr int kItemDataRole = Qt::UserRole + 1;
constexpr int kItemMarkRole = Qt::UserRole + 2;
constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;
// The view-menu items removed from a list view's menu: from "查找下一个" to "打印页面设置".
constexpr int kViewMenuTrimAt = 11;
// Separators count as positions: 删除 is 3, the separator after it 4, 查找下一个 11 and 打印页面设置 17, hence
// seven items. A change in the order or separators of the list command table needs new numbers
// here.
constexpr int kViewMenuTrimCount = 7;

// The mask keeps the index inside the four entries: 0 and 3 are left, 1 right, 2 centred, and a
// format of 5 is read as 1.
Qt::Alignment alignmentOf(int format) {
    static constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                    Qt::AlignLeft};
    return kAlignments[format & 3] | Qt::AlignVCenter;
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// The limit of 0x80 matters because isLetter also accepts Chinese characters; what passes fits in
// one char.
bool isAsciiLetter(QChar c) {
    return c.unicode() < 0x80 && c.isLetter();
}

}  // namespace

CKwListCtrl::CKwListCtrl(QWidget* parent) : CKwListCtrl(Behaviour{}, parent) {}

// The selection model is built on model_, so model_ has to be declared before selection_ in the
// class. The views and models are children of this widget, while the menu has no parent and
// belongs to its unique_ptr.
CKwListCtrl::CKwListCtrl(const Behaviour& behaviour, QWidget* parent)
    : QWidget(parent),
      behaviour_(behaviour),
      model_(new QStandardItemModel(this)),
      selection_(new QItemSelectionModel(model_, this)),
      report_(new QTreeView(this)),
      iconView_(new QListView(this)),
      stack_(new QStackedLayout(this)),
      menu_(std::make_unique<QMenu>()),
      viewStyle_(res::kViewReport),
      findColumn_(behaviour.firstFindColumn) {
    // The tree view serves as a flat table: nothing expands, and equal row heights spare Qt from
    // measuring every row.
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setUniformRowHeights(true);
    report_->setAllColumnsShowFocus(true);
    report_->header()->setStretchLastSection(false);
    report_->header()->setSectionsMovable(false);
    iconView_->setWrapping(true);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setMovement(QListView::Static);
    SetupView(*report_);
    SetupView(*iconView_);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(report_);
    stack_->addWidget(iconView_);
    // Needs both views in the stack already, since it picks the page to show and the focus proxy.
    SetViewStyle(res::kViewReport);
    connect(model_, &QStandardItemModel::itemChanged, this,
            [this](QStandardItem* item) { OnModelItemChanged(*item); });
}

CKwListCtrl::~CKwListCtrl() = default;

void CKwListCtrl::SetupView(QAbstractItemView& view) {
    // The model goes in first: setModel gives the view a selection model of its own, which the
    // shared one then replaces, and Qt accepts only a selection model that works on the view's
    // model.
    view.setModel(model_);
    view.setSelectionModel(selection_);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // The view holds the focus, so key presses go to it; the filter lets this control see them
    // first.
    view.installEventFilter(this);
    connect(&view, &QWidget::customContextMenuRequested, this,
            [this, &view](const QPoint& pos) { OnContextMenuRequested(view, pos); });
    // Double click and Enter open the item.
    connect(&view, &QAbstractItemView::doubleClicked, this, [this] { RunGuardedOpen(*this); });
}

// ---- Set-up.

void CKwListCtrl::Init() {
    // Hooks are asked here and not in the constructor, where a derived class's overrides would not
    // be reached yet.
    clipboardFormat_ = GetClipboardFormat();
    databaseName_ = GetDatabaseName();
    // Clearing first lets Init run again without doubling the items.
    menu_->clear();
    ui::FillListContextMenu(*menu_);
    // The trim counts positions in the untouched menu, so it has to come before AdjustContextMenu
    // can add or remove items.
    if (behaviour_.trimmedMenu) ui::RemoveMenuItems(*menu_, kViewMenuTrimAt, kViewMenuTrimCount);
    AdjustContextMenu(*menu_);
    LoadIcons();
}

// The order of the ids matters, because the image number given to AddRow is an index into icons_:
// image 1 is the second id. An empty answer keeps the icons loaded before.
void CKwListCtrl::LoadIcons() {
    std::vector<int> ids;
    GetIcons(ids);
    if (ids.empty()) return;
    icons_.clear();
    for (int id : ids)
        icons_.push_back(ui::LoadIconResource(id));
}

// Styles are only ever added. When this call brings the check boxes, rows already present get
// theirs from the stored mark.
void CKwListCtrl::AddExtendedStyle(unsigned style) {
    extendedStyle_ |= style;
    if (!(style & res::kListCheckBoxes)) return;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (QStandardItem* item = ItemAt(row, 0)) ApplyMark(*item, item->data(kItemMarkRole).toInt());
    }
}

// The widths decide the number of columns; a missing heading stays blank. Formats reach cells only
// when they are created, so rows already in the list keep their alignment.
void CKwListCtrl::SetColumns(const std::vector<int>& widths, const Strings& headings) {
    columnCount_ = static_cast<int>(widths.size());
    columnFormats_.assign(widths.size(), 0);
    model_->setColumnCount(columnCount_);
    for (int column = 0; column < columnCount_; ++column) {
        const auto i = static_cast<std::size_t>(column);
        columnFormats_[i] = GetColumnFormat(column);
        auto heading = std::make_unique<QStandardItem>(i < headings.size() ? qtext(headings[i]) : QString());
        heading->setTextAlignment(alignmentOf(columnFormats_[i]));
        model_->setHorizontalHeaderItem(column, heading.release());
        // The column must already exist in the model, or the header has no section to resize.
        report_->setColumnWidth(column, widths[i]);
    }
    updateGeometry();
}

// The report asks for room to show all columns without scrolling sideways: columns of 100 and 80,
// a frame of 1 and a scroll bar of 15 give 180 + 2 + 15 = 197. The scroll bar counts even while
// hidden.
QSize CKwListCtrl::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    if (viewStyle_ != res::kViewReport) return hint;
    const int columns = report_->header()->length() + 2 * report_->frameWidth() +
                        report_->verticalScrollBar()->sizeHint().width();
    hint.setWidth(std::max(hint.width(), columns));
    return hint;
}

// Returns the new row's index, or -1 without texts. Texts beyond the set columns are left-aligned
// and make the model wider, while columnCount_ stays as SetColumns left it.
int CKwListCtrl::AddRow(const Strings& texts, int image) {
    if (texts.empty()) return -1;
    QList<QStandardItem*> row;
    for (std::size_t column = 0; column < texts.size(); ++column) {
        auto item = std::make_unique<QStandardItem>(qtext(texts[column]));
        const int format = column < columnFormats_.size() ? columnFormats_[column] : 0;
        item->setTextAlignment(alignmentOf(format));
        row.append(item.release());
    }
    QStandardItem& first = *row.front();
    ApplyMark(first, 0);
    // An image outside the loaded icons, -1 included, means no icon.
    if (image >= 0 && image < static_cast<int>(icons_.size()))
        first.setIcon(icons_[static_cast<std::size_t>(image)]);
    model_->appendRow(row);  // the model owns the items from here
    return model_->rowCount() - 1;
}

// Each change to an item in the model emits itemChanged at once and re-enters OnModelItemChanged;
// the flag makes that handler ignore our own writes. Only the outermost call lowers it, so a
// nested call cannot end the protection early. Without check boxes the mark is just stored, ready
// for AddExtendedStyle to show.
void CKwListCtrl::ApplyMark(QStandardItem& item, int mark) const {
    const bool outer = !applyingMark_;
    applyingMark_ = true;
    item.setData(mark, kItemMarkRole);
    if (extendedStyle_ & res::kListCheckBoxes) {
        item.setCheckable(true);
        item.setCheckState(mark ? Qt::Checked : Qt::Unchecked);
    }
    if (outer) applyingMark_ = false;
}

// A click on a check box has already changed the item: the stored mark is put back until the owner
// agrees to the change.
void CKwListCtrl::OnModelItemChanged(QStandardItem& item) {
    if (applyingMark_ || item.column() != 0 || !item.isCheckable()) return;
    const int stored = item.data(kItemMarkRole).toInt();
    const bool marked = item.checkState() == Qt::Checked;
    // itemChanged also fires for text, icon and data changes; when box and mark agree there was no
    // click to handle. Any non-zero mark counts as checked.
    if ((stored != 0) == marked) return;
    // With a stored 0 and a box just ticked, this unticks it, then ChangeItemMark asks the owner
    // and sets the mark to 1 only on a yes.
    ApplyMark(item, stored);
    ChangeItemMark(item.row(), marked);
}

// The range test stands before the hook, so the owner is not asked about a row that does not
// exist. False means out of range or refused. SetItemMark makes the change without asking.
bool CKwListCtrl::ChangeItemMark(int item, bool marked) {
    if (item < 0 || item >= GetItemCount() || !OnItemMarkChanging(item, marked)) return false;
    SetItemMark(item, marked ? 1 : 0);
    return true;
}

void CKwListCtrl::SetItemMark(int item, int mark) {
    if (QStandardItem* first = ItemAt(item, 0)) ApplyMark(*first, mark);
}

bool CKwListCtrl::GetItemMark(int item) const {
    const QStandardItem* first = ItemAt(item, 0);
    if (first == nullptr) return false;
    if (extendedStyle_ & res::kListCheckBoxes) return first->checkState() == Qt::Checked;
    return first->data(kItemMarkRole).toInt() != 0;
}

// Both views get the mode so that it survives a change of view. The flag is kept as well because
// SetItemSelected works on the selection model, which knows nothing of the views' mode.
void CKwListCtrl::SetSingleSelection(bool on) {
    singleSelection_ = on;
    const auto mode = on ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection;
    report_->setSelectionMode(mode);
    iconView_->setSelectionMode(mode);
}

// Only the two lowest bits count, so other style bits may be passed along.
void CKwListCtrl::SetViewStyle(int style) {
    viewStyle_ = style & 3;
    if (viewStyle_ == res::kViewReport) {
        stack_->setCurrentWidget(report_);
        report_->setIconSize(QSize(kSmallIconSize, kSmallIconSize));
    } else {
        const bool large = viewStyle_ == res::kViewIcon;
        iconView_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
        // The list style fills a column downwards and then starts the next one; the icon styles
        // fill rows from left to right.
        iconView_->setFlow(viewStyle_ == res::kViewList ? QListView::TopToBottom : QListView::LeftToRight);
        iconView_->setMovement(QListView::Static);
        const int size = large ? kLargeIconSize : kSmallIconSize;
        iconView_->setIconSize(QSize(size, size));
        stack_->setCurrentWidget(iconView_);
    }
    // Focus given to the control has to land in the view now shown, and the size hint differs
    // between report and icon styles.
    setFocusProxy(&CurrentView());
    updateGeometry();
}

QAbstractItemView& CKwListCtrl::CurrentView() const {
    if (viewStyle_ == res::kViewReport) return *report_;
    return *iconView_;
}

// ---- Items and columns.

QStandardItem* CKwListCtrl::ItemAt(int item, int column) const {
    // nullptr stands both for a position outside the list and for a cell that was never filled, so
    // callers test the result.
    if (item < 0 || item >= model_->rowCount() || column < 0) return nullptr;
    return model_->item(item, column);
}

int CKwListCtrl::GetItemCount() const {
    return model_->rowCount();
}

// Widths live in the report's header, so they are right even while the icon view is shown.
int CKwListCtrl::GetColumnWidth(int column) const {
    return report_->columnWidth(column);
}

std::string CKwListCtrl::GetColumnHeading(int column) const {
    const QStandardItem* heading = model_->horizontalHeaderItem(column);
    return heading ? heading->text().toStdString() : std::string();
}

std::string CKwListCtrl::GetItemText(int item, int column) const {
    const QStandardItem* cell = ItemAt(item, column);
    return cell ? cell->text().toStdString() : std::string();
}

// A row shorter than the column gets a new cell with that column's alignment. The row must exist,
// but a column past the last one widens the model.
void CKwListCtrl::SetItemText(int item, int column, const std::string& text) {
    if (item < 0 || item >= GetItemCount() || column < 0) return;
    if (QStandardItem* cell = ItemAt(item, column)) {
        cell->setText(qtext(text));
        return;
    }
    auto cell = std::make_unique<QStandardItem>(qtext(text));
    const auto i = static_cast<std::size_t>(column);
    cell->setTextAlignment(alignmentOf(i < columnFormats_.size() ? columnFormats_[i] : 0));
    model_->setItem(item, column, cell.release());
}

void CKwListCtrl::SetItemData(int item, std::int64_t data) {
    if (QStandardItem* first = ItemAt(item, 0)) first->setData(static_cast<qlonglong>(data), kItemDataRole);
}

// 0 comes back for a missing row as well as for a row without data.
std::int64_t CKwListCtrl::GetItemData(int item) const {
    const QStandardItem* first = ItemAt(item, 0);
    return first ? first->data(kItemDataRole).toLongLong() : 0;
}

// Later rows move up by one, so a caller deleting several goes from the highest index down.
void CKwListCtrl::DeleteItem(int item) {
    if (item >= 0 && item < GetItemCount()) model_->removeRow(item);
}

// Removes rows only; the column headings stay, which clearing the model would drop.
void CKwListCtrl::DeleteAllItems() {
    model_->removeRows(0, model_->rowCount());
}

// ---- Selection.

int CKwListCtrl::GetSelectedCount() const {
    // selectedRows lists only rows selected in full, which is why the code selects with the Rows
    // flag throughout.
    return static_cast<int>(selection_->selectedRows().size());
}

std::vector<int> CKwListCtrl::GetSelectedIndexes() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selection_->selectedRows())
        rows.push_back(index.row());
    // The selection model gives no row order; GetFirstSelected and the copied texts depend on top
    // to bottom.
    std::ranges::sort(rows);
    return rows;
}

bool CKwListCtrl::IsItemSelected(int item) const {
    return selection_->isRowSelected(item, QModelIndex());
}

void CKwListCtrl::SetItemSelected(int item, bool selected) {
    if (item < 0 || item >= GetItemCount()) return;
    const QModelIndex index = model_->index(item, 0);
    // The selection model would simply add the row, so single selection has to be enforced here.
    if (selected && singleSelection_) selection_->clearSelection();
    const auto command = selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    selection_->select(index, command | QItemSelectionModel::Rows);
    // NoUpdate moves the current row, which GetFocusedItem reports, without touching the selection
    // just made.
    if (selected) selection_->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

// Other selected rows stay selected in a multi-selection list; a caller that wants this row alone
// clears the selection first, as FindNext does.
void CKwListCtrl::SelectItem(int item) {
    if (item < 0 || item >= GetItemCount()) return;
    CurrentView().scrollTo(model_->index(item, 0));
    SetItemSelected(item, true);
}

void CKwListCtrl::ClearSelection() {
    selection_->clearSelection();
    // The current row outlives a cleared selection; resetting it makes GetFocusedItem return -1.
    selection_->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int CKwListCtrl::GetFocusedItem() const {
    const QModelIndex current = selection_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int CKwListCtrl::GetFirstSelected() const {
    const std::vector<int> rows = GetSelectedIndexes();
    return rows.empty() ? -1 : rows.front();
}

// Sorted mode takes the first row not below the text, else the last row. With rows A10, B20 and
// C30, "B" finds row 1 and "Z" row 2; unsorted, "B" gives -1, which SelectItem ignores. The
// comparison goes by bytes, so the rows must be in byte order.
int CKwListCtrl::FindItemText(std::string_view text, bool sorted) {
    const int count = GetItemCount();
    if (count == 0) return -1;
    int found = sorted ? count - 1 : -1;
    for (int item = 0; item < count; ++item) {
        const std::string itemText = GetItemText(item, 0);
        if (sorted ? itemText >= text : itemText == text) {
            found = item;
            break;
        }
    }
    SelectItem(found);
    return found;
}

// Each text is used up by one row: looking for A twice among the rows A, B, A, A selects rows 0
// and 2 and returns 2.
int CKwListCtrl::SelectItems(const Strings& texts) {
    std::vector<bool> matched(texts.size(), false);
    int count = 0;
    for (int item = 0; item < GetItemCount(); ++item) {
        const std::string itemText = GetItemText(item, 0);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (matched[i] || texts[i] != itemText) continue;
            matched[i] = true;
            ++count;
            SelectItem(item);
            break;
        }
    }
    return count;
}

// ---- Commands.

ui::ListCommandState CKwListCtrl::CommandState() const {
    ui::ListCommandState state;
    state.itemCount = GetItemCount();
    state.selectedCount = GetSelectedCount();
    state.singleSelection = singleSelection_;
    // Format 0 means the list has no clipboard format, and the clipboard is not asked.
    state.clipboardHasFormat = clipboardFormat_ != 0 && platform::clipboardHasFormat(clipboardFormat_);
    state.hasFindText = !findText_.empty();
    state.printable = IsPrintable();
    return state;
}

bool CKwListCtrl::IsCommandEnabled(int id) const {
    return ui::ListBaseCondition(id, CommandState()) && IsCommandAllowed(id);
}

// Runs the command without asking whether it is enabled; that is up to the caller. True means the
// id is in the table, not that the command achieved anything.
bool CKwListCtrl::OnCommand(int id) {
    struct Entry {
        int id;
        void (*run)(CKwListCtrl& list);
    };
    static constexpr Entry kCommands[] = {
        {res::kCmdNew, [](CKwListCtrl& l) { l.NewItem(); }},
        {res::kCmdOpen, [](CKwListCtrl& l) { l.OpenItem(); }},
        {res::kCmdModify, [](CKwListCtrl& l) { l.ModifyItem(); }},
        {res::kCmdDelete, [](CKwListCtrl& l) { l.DeleteItems(); }},
        {res::kCmdCut, [](CKwListCtrl& l) { l.OnEditCut(); }},
        {res::kCmdCopy, [](CKwListCtrl& l) { l.OnEditCopy(); }},
        {res::kCmdPaste, [](CKwListCtrl& l) { l.Paste(); }},
        {res::kCmdSelectAll, [](CKwListCtrl& l) { l.SelectAll(); }},
        {res::kCmdInvertSelection, [](CKwListCtrl& l) { l.InvertSelection(); }},
        {res::kCmdFind, [](CKwListCtrl& l) { l.Find(); }},
        {res::kCmdFindNext, [](CKwListCtrl& l) { l.FindNext(); }},
        // No help file is shipped, so help has nothing to open.
        {res::kCmdHelp, [](CKwListCtrl&) {}},
        {res::kCmdCalculator, [](CKwListCtrl& l) { l.OnCalculator(); }},
        {res::kCmdPrint, [](CKwListCtrl& l) { l.PrintList(); }},
        {res::kCmdPageSetup, [](CKwListCtrl& l) { l.PageSetup(); }},
        {res::kCmdPrintSetup, [](CKwListCtrl& l) { l.PrintSetup(); }},
        {res::kCmdViewLargeIcons, [](CKwListCtrl& l) { l.SetViewStyle(res::kViewIcon); }},
        {res::kCmdViewSmallIcons, [](CKwListCtrl& l) { l.SetViewStyle(res::kViewSmallIcon); }},
        {res::kCmdViewList, [](CKwListCtrl& l) { l.SetViewStyle(res::kViewList); }},
        {res::kCmdViewDetails, [](CKwListCtrl& l) { l.SetViewStyle(res::kViewReport); }},
        {res::kCmdBack, [](CKwListCtrl& l) { l.LevelUp(); }},
        {res::kCmdForward, [](CKwListCtrl& l) { l.LevelDown(); }},
    };
    const auto entry = std::ranges::find(kCommands, id, &Entry::id);
    if (entry == std::end(kCommands)) return false;
    entry->run(*this);
    return true;
}

bool CKwListCtrl::SendCommand(int id) {
    return IsCommandEnabled(id) && OnCommand(id);
}

void CKwListCtrl::OnCalculator() {
    CCalcDlg calculator(nullptr, {}, nullptr);
    calculator.exec();
}

// ---- Context menu.

void CKwListCtrl::UpdateContextMenu() {
    // Items whose id is 0, separators among them, keep the state they have.
    for (QAction* action : menu_->actions()) {
        const int id = ui::MenuCommandId(*action);
        // Help stays grey: no help file is shipped.
        if (id != 0) action->setEnabled(id != res::kCmdHelp && IsCommandEnabled(id));
    }
}

// The state is worked out at each showing, since selection and clipboard change in between. exec
// returns nullptr when the menu is dismissed.
void CKwListCtrl::ShowContextMenu(const QPoint& globalPos) {
    UpdateContextMenu();
    if (QAction* chosen = menu_->exec(globalPos)) RunGuardedCommand(*this, ui::MenuCommandId(*chosen));
}

void CKwListCtrl::OnContextMenuRequested(QAbstractItemView& view, const QPoint& pos) {
    // The position arrives in viewport coordinates. It is kept after the menu closes because Find
    // takes its column from it.
    contextPoint_ = view.viewport()->mapToGlobal(pos);
    contextPointValid_ = true;
    ShowContextMenu(contextPoint_);
}

// ---- Keyboard.

bool CKwListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == report_ || watched == iconView_))
        return OnKeyPress(static_cast<QKeyEvent&>(*event));
    return QWidget::eventFilter(watched, event);
}

bool CKwListCtrl::OnKeyPress(QKeyEvent& event) {
    // After a key press the last right click no longer says which column is meant, so Find keeps
    // findColumn_.
    contextPointValid_ = false;
    const int key = event.key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event.modifiers() == Qt::NoModifier) {
        // In a dialog Enter is the dialog's: it moves to the next control or presses OK.
        if (qobject_cast<const CKwDlg*>(window()) != nullptr) return false;
        RunGuardedOpen(*this);
        return true;
    }
    // Without shortcut keys every key but the Enter handled above is left to the view.
    if (!behaviour_.shortcutKeys) return false;
    bool usedUp = false;
    if (const auto command = ui::ListKeyCommand(key, event.modifiers())) {
        if (command->unconditional || IsCommandEnabled(command->command))
            RunGuardedCommand(*this, command->command);
        // Moving keys still move; the view's own meaning of the others (its copy and select all,
        // the dialog's calculator) must not run a second time.
        usedUp = key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Home;
    }
    return OnTypedCharacter(event) || usedUp;
}

bool CKwListCtrl::OnTypedCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    if (!isAsciiLetter(c)) {
        findText_.clear();
        return false;
    }
    // While typedSearch_ is off the text was not typed here, so the first letter starts over;
    // later ones extend it: z, then h, searches for Z and then ZH.
    if (!typedSearch_) findText_.clear();
    typedSearch_ = true;
    findText_ += static_cast<char>(c.toUpper().unicode());
    FindNext();
    return true;  // the letters search here, not by the view's own first-letter search
}

// ---- Find.

int CKwListCtrl::ColumnAtContextPoint() const {
    const QAbstractItemView& view = CurrentView();
    // In the report scrolled 30 pixels to the right, the first row starts at -30, which lets
    // ColumnAtX allow for the scrolling. An empty list has no row to measure and uses 0.
    const int origin = GetItemCount() > 0 ? view.visualRect(model_->index(0, 0)).x() : 0;
    const QPoint client = view.viewport()->mapFromGlobal(contextPoint_);
    std::vector<int> widths;
    for (int column = 0; column < columnCount_; ++column)
        widths.push_back(GetColumnWidth(column));
    return ui::ColumnAtX(widths, origin, client.x());
}

void CKwListCtrl::Find() {
    if (behaviour_.findStartsAfresh) {
        typedSearch_ = false;
        findText_.clear();
    }
    if (contextPointValid_) findColumn_ = ColumnAtContextPoint();
    // The search sets out from the first selected row, or from the top when GetFirstSelected gives
    // -1.
    currentFindIndex_ = std::max(GetFirstSelected(), 0);
    std::string text = RunFindDialog(findColumn_);
    if (text.empty()) return;
    findText_ = std::move(text);
    FindNext();
}

// Cancelling and accepting an empty text both return an empty string; Find stops on either.
std::string CKwListCtrl::RunFindDialog(int column) {
    CListFindDlg dialog(column, window());
    return dialog.exec() == QDialog::Accepted ? dialog.FindText() : std::string();
}

void CKwListCtrl::FindNext() {
    const int count = GetItemCount();
    if (count == 0) return;
    // The texts are gathered anew for each search, so rows added, changed or deleted since the
    // last one are taken into account.
    Strings texts;
    for (int item = 0; item < count; ++item)
        texts.push_back(GetItemText(item, findColumn_));
    const bool byInitials = behaviour_.shortcutKeys && typedSearch_;
    const auto match = ui::FindNextItem(texts, currentFindIndex_, findText_, byInitials);
    // Without a match the selection and the search position stay as they were.
    if (!match) {
        platform::prompt().message(ui::FindFailedMessage(findText_), platform::Icon::None);
        return;
    }
    currentFindIndex_ = *match;
    ClearSelection();
    SelectItem(*match);
}

// ---- Hooks.

int CKwListCtrl::GetSelectedItems(Strings& out) const {
    // Only the text in column 0 stands for a row, here and on the clipboard.
    out.clear();
    for (int item : GetSelectedIndexes())
        out.push_back(GetItemText(item, 0));
    return static_cast<int>(out.size());
}

// A cut differs from a copy only in the mark written; no row is removed here.
void CKwListCtrl::CopyItems(bool cut) {
    Strings items;
    if (GetSelectedItems(items) > 0) ui::WriteClipboardItems(clipboardFormat_, cut, databaseName_, items);
}

// When nothing can be decoded, cut and sourceName_ keep their old values, so the caller looks at
// the count first.
int CKwListCtrl::ReadClipboardItems(Strings& out, bool& cut) {
    out.clear();
    auto items = ui::ReadClipboardItems(clipboardFormat_);
    if (!items) return 0;
    cut = items->cut;
    sourceName_ = std::move(items->sourceName);
    out = std::move(items->items);
    return static_cast<int>(out.size());
}

void CKwListCtrl::AdjustContextMenu(QMenu&) {}

// With this default the base condition alone decides.
bool CKwListCtrl::IsCommandAllowed(int) const {
    return true;
}

unsigned CKwListCtrl::GetClipboardFormat() const {
    return res::kDefaultListClipboardFormat;
}

std::string CKwListCtrl::GetDatabaseName() const {
    return {};
}

int CKwListCtrl::GetColumnFormat(int) const {
    return 0;
}

void CKwListCtrl::GetIcons(std::vector<int>&) const {}

// False sends PrintRequest on to the dialog's number and title.
bool CKwListCtrl::GetPrintInfo(int& number, std::string& title) const {
    number = 0;
    title.clear();
    return false;
}

void CKwListCtrl::OnEditCut() {
    CopyItems(true);
}

void CKwListCtrl::OnEditCopy() {
    CopyItems(false);
}

void CKwListCtrl::SelectAll() {
    const int count = GetItemCount();
    if (count == 0) return;
    // Two indexes in column 0 are enough, as the Rows flag widens the range to whole rows. Single
    // selection is ruled out by the command's base condition, not here.
    selection_->select(QItemSelection(model_->index(0, 0), model_->index(count - 1, 0)),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Each row is flipped on its own: of five rows with 1 and 3 selected, 0, 2 and 4 end up selected.
// The result is the number of rows, not of selected ones.
int CKwListCtrl::InvertSelection() {
    const int count = GetItemCount();
    for (int item = 0; item < count; ++item)
        SetItemSelected(item, !IsItemSelected(item));
    return count;
}

// ---- Printing.

bool CKwListCtrl::PrintRequest(ui::ListPrintRequest& request) const {
    if (databaseName_.empty()) return false;
    request.databaseName = databaseName_;
    if (GetPrintInfo(request.printNumber, request.title)) return true;
    const auto* dialog = behaviour_.printFromDialog ? qobject_cast<const CKwDlg*>(window()) : nullptr;
    if (dialog == nullptr) return false;
    request.printNumber = dialog->DialogId();
    request.title = dialog->windowTitle().toStdString();
    return true;
}

// Uses the same test as PrintList and PageSetup, so the menu state and the commands agree.
bool CKwListCtrl::IsPrintable() const {
    ui::ListPrintRequest request;
    return PrintRequest(request);
}

void CKwListCtrl::PrintList() {
    ui::ListPrintRequest request;
    if (PrintRequest(request)) ui::listPrintHost().PrintList(request, *this);
}

void CKwListCtrl::PageSetup() {
    ui::ListPrintRequest request;
    if (PrintRequest(request)) ui::listPrintHost().PageSetup(request);
}

void CKwListCtrl::PrintSetup() {
    ui::listPrintHost().PrintSetup();
}

// columnCount_ and columnFormats_ are sized together in SetColumns, so one range test covers both.
// A caller can count up from 0 until false comes back.
bool CKwListCtrl::GetPrintColumn(int index, ListPrintColumn& column) const {
    if (index < 0 || index >= columnCount_) return false;
    column.width = GetColumnWidth(index);
    column.heading = GetColumnHeading(index);
    column.format = columnFormats_[static_cast<std::size_t>(index)];
    return true;
}
