/*
 * Lets the user choose reports through a group's key values, and maintain the groups, formats,
 * keys and values behind them. A dialog's init step reads rows through the bb_group.h functions
 * into vectors whose indexes match the list or combo rows, so a selected row leads straight to its
 * record. Edits run in a modal dialog whose validation step does the write through RunStore; the
 * list then rereads the database and selects the stored number. In the format dialog a selection
 * drives the lists below it, which must be refilled from the top level downwards.
 */
#include "reports/bb_group_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "res/report_group_ids.h"
#include "ui/dialog_host.h"
#include "ui/kw_edit.h"

namespace {

// Reads the leading digits and gives 0 where there are none: "12a" gives 12, an empty field 0. A
// number too large for int also leaves 0, as from_chars then does not touch the value. A leading
// minus is read, so callers still check for negatives.
int Decimal(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string Trimmed(const QString& text) {
    return text.trimmed().toStdString();
}

// The parent widget owns the new field, so no caller deletes it.
CKwEdit* MakeEdit(QWidget* parent, int id, const char* input, int length) {
    auto* edit = new CKwEdit(parent);
    edit->SetInputMode(input, length);
    edit->setMaxLength(length);
    CKwDlg::SetControlId(edit, id);
    return edit;
}

// Where an edit dialog opens: where the last one of its kind was confirmed, else with its bottom
// right corner on the main window's.
void PlaceEditDialog(QWidget& dialog, const QRect* remembered) {
    // A default QRect is empty, so the first opening, before anything was confirmed, falls through
    // to the main window's corner.
    if (remembered && !remembered->isEmpty()) {
        dialog.setGeometry(*remembered);
        return;
    }
    if (QWidget* main = ui::dialogHost().MainWindow()) {
        const QRect frame = main->frameGeometry();
        // The dialog is not shown yet; without this its width and height would not reflect its
        // contents and the corner would be missed.
        dialog.adjustSize();
        dialog.move(frame.right() - dialog.width(), frame.bottom() - dialog.height());
    }
}

void Message(const char* text) {
    platform::prompt().show({text, {}, platform::Buttons::Ok, platform::Icon::None, 0});
}

// Refused leaves the message to the caller, who knows which rule was broken; Failed means RunStore
// has already shown one, so callers just stop.
enum class Stored { Yes, Refused, Failed };

// Runs a write of the store: false from it is the store's refusal (a number taken, a format in use);
// a row another operator changed meanwhile, or an engine error, has left the file as it was and is
// told here.
template <class Write>
Stored RunStore(Write write) {
    // Exceptions of other types pass through to the caller.
    try {
        return write() ? Stored::Yes : Stored::Refused;
    } catch (const StoreRefusal& refusal) {
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        return Stored::Failed;
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return Stored::Failed;
    }
}

// The handler is tied to the selection model the view has at this moment, and a model set later
// would not call it. The connection ends with `context`; a view without a selection model gets
// none.
void OnSelectionChange(CKwListCtrl& list, QObject* context, const std::function<void()>& changed) {
    if (QItemSelectionModel* model = list.CurrentView().selectionModel())
        QObject::connect(model, &QItemSelectionModel::selectionChanged, context, [changed] { changed(); });
}

}  // namespace

// ---- Shared list behaviour.

CBbGroupBaseList::CBbGroupBaseList(CDaoDatabase* db, unsigned format, bool editable, QWidget* parent)
    : CKwListCtrl(parent), m_pDb(db), m_nFormat(format), m_bEditable(editable) {}

// Modify stays allowed with nothing selected; the ModifyItem methods then find no first row and do
// nothing.
bool CBbGroupBaseList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdOpen:
        case res::kCmdCopy:
        case res::kCmdCut:
        case res::kCmdPaste:
            return false;
        case res::kCmdNew:
        case res::kCmdDelete:
            return m_bEditable;
        case res::kCmdModify:
            return m_bEditable && GetSelectedCount() <= 1;
        default:
            return true;
    }
}

// ---- Dialog 841.

CBbGroupOpenDlg::CBbGroupOpenDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgGroupOpen, parent), m_pDb(db) {
    setWindowTitle(QStringLiteral("打开"));
    auto* layout = new QVBoxLayout(this);
    m_pCombo = new QComboBox(this);
    SetControlId(m_pCombo, res::kGroupOpenCombo);
    layout->addWidget(m_pCombo);
    auto* label = new QLabel(QStringLiteral("报表："), this);
    SetControlId(label, res::kGroupOpenLabel);
    layout->addWidget(label);
    m_pListArea = new QWidget(this);
    // Stays empty until BuildKeyLists fills it, and must remain a QHBoxLayout because that method
    // casts it back without a check.
    new QHBoxLayout(m_pListArea);
    m_pListArea->layout()->setSpacing(12);
    m_pListArea->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pListArea, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // SelectGroup can set the combo without calling itself again.
    connect(m_pCombo, &QComboBox::activated, this, [this](int index) { SelectGroup(index); });
}

// Fills the combo in the order of m_groups, so that a combo index is also an index into m_groups.
// Returns the number of groups, by which OnInitDialog decides whether there is anything to open.
int CBbGroupOpenDlg::LoadGroups() {
    m_groups = ReadGroups(m_pDb);
    m_pCombo->clear();
    for (const BbGroup& group : m_groups)
        m_pCombo->addItem(QString::fromStdString(group.name));
    return static_cast<int>(m_groups.size());
}

void CBbGroupOpenDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    if (LoadGroups() == 0) {
        Message("未定义格式化报表组！");
        EndDialog(QDialog::Rejected);
        return;
    }
    // Filling the combo does not raise activated, so the first group's key lists are built by this
    // explicit call.
    SelectGroup(0);
}

// Ignores an index outside the groups, and a repeated choice of the current group, which activated
// also reports; rebuilding the lists then would lose the values already selected.
void CBbGroupOpenDlg::SelectGroup(int index) {
    if (index < 0 || index >= static_cast<int>(m_groups.size()) ||
        (m_nCurrent >= 0 && m_groups[static_cast<std::size_t>(m_nCurrent)].number ==
                                m_groups[static_cast<std::size_t>(index)].number))
        return;
    m_nCurrent = index;
    m_pCombo->setCurrentIndex(index);
    BuildKeyLists();
}

CBbGroupBaseList* CBbGroupOpenDlg::KeyList(int index) const {
    return index >= 0 && index < static_cast<int>(m_lists.size()) ? m_lists[static_cast<std::size_t>(index)]
                                                                  : nullptr;
}

// Rebuilds one list per key of the current group's format. m_lists and m_keys run in parallel,
// which Validate relies on when it pairs a list's selection with its key number. Needs a valid
// m_nCurrent.
void CBbGroupOpenDlg::BuildKeyLists() {
    // Deleting a widget also takes it out of its parent and layout, so the row is empty before the
    // new lists are added.
    for (CBbGroupBaseList* list : m_lists)
        delete list;
    m_lists.clear();
    m_keys = ReadGroupKeys(m_pDb, m_groups[static_cast<std::size_t>(m_nCurrent)].format);
    auto* row = static_cast<QHBoxLayout*>(m_pListArea->layout());
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const BbGroupKey& key = m_keys[i];
        // The floor of 6 keeps a key with short values, or none, at a usable width.
        std::size_t longest = 6;
        for (const BbNumbered& value : key.values)
            longest = std::max(longest, static_cast<std::size_t>(platform::gbkLength(value.name)));
        // Used as the stretch factor, so lists share the row in proportion to their longest value:
        // a length of 10 gives 7 * 10 + 40 = 110, the floor of 6 gives 82. The column itself is
        // made twice that wide.
        const int weight = 7 * static_cast<int>(longest) + 40;
        auto* list = new CBbGroupBaseList(m_pDb, res::kGroupKeyClipboardFormat, false, m_pListArea);
        SetControlId(list, res::kGroupOpenFirstList + static_cast<int>(i));
        list->Init();
        list->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
        list->SetColumns({weight * 2}, {key.name});
        for (const BbNumbered& value : key.values)
            list->AddRow({value.name}, 0);
        row->addWidget(list, weight);
        m_lists.push_back(list);
    }
}

// Collects the selected texts of each key and turns them into paths. With a, b selected for key 1
// and c, d for key 2, the format "<1>/<2>" gives a/c, a/d, b/c, b/d.
bool CBbGroupOpenDlg::Validate() {
    if (m_nCurrent < 0) return false;
    std::vector<std::pair<int, std::vector<std::string>>> chosen;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        std::vector<std::string> texts;
        for (int item : m_lists[i]->GetSelectedIndexes())
            texts.push_back(m_lists[i]->GetItemText(item, 0));
        // A key without a selection is passed on too, with an empty list; ExpandGroupPaths decides
        // by the path format whether that matters.
        chosen.emplace_back(m_keys[i].key, std::move(texts));
    }
    m_arrResult = ExpandGroupPaths(m_groups[static_cast<std::size_t>(m_nCurrent)].path, chosen);
    if (m_arrResult.empty()) {
        Message("没有选择报表！");
        return false;
    }
    return true;
}

// ---- Dialog 842 and its list.

CBbGroupList::CBbGroupList(CDaoDatabase* db, CBbGroupDlg& owner, QWidget* parent)
    : CBbGroupBaseList(db, res::kGroupListClipboardFormat, true, parent), m_owner(owner) {}

// Rereads the groups and shows them row for row, so a row index is valid in m_groups until the
// next Fill. Groups whose format no longer exists do not appear.
void CBbGroupList::Fill() {
    DeleteAllItems();
    m_groups = ReadListedGroups(m_pDb);
    for (const BbGroup& group : m_groups)
        AddRow({std::to_string(group.number), group.name, group.formatName, group.path}, 0);
    setFocus();
}

// Selects nothing when the number is not in the list.
void CBbGroupList::SelectNumber(int number) {
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].number == number) SelectItem(static_cast<int>(i));
}

// The last row is looked up anew in every round, after Fill has added the group just stored: with
// 12 in the last row the next dialog proposes 13. An empty list passes -1 and the fields start
// blank. Cancelling ends the loop.
void CBbGroupList::NewItem() {
    // Several groups can be entered in a row.
    while (EditGroup(true, GetItemCount() - 1)) {
    }
}

void CBbGroupList::ModifyItem() {
    const int row = GetFirstSelected();
    if (row >= 0) EditGroup(false, row);
}

bool CBbGroupList::EditGroup(bool adding, int row) {
    // The dialog keeps a reference to m_groups, not a copy, so the vector must not change while it
    // runs; Fill replaces it only after exec has returned.
    CBbGroupEditDlg dialog(m_pDb, adding, m_groups, row, &m_owner.m_rectEdit, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    Fill();
    SelectNumber(dialog.m_nStored);
    return true;
}

void CBbGroupList::DeleteItems() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    // A reference into m_groups, valid only until Fill below replaces the vector.
    const BbGroup& shown = m_groups[static_cast<std::size_t>(row)];
    // DeleteGroup reports a refusal by throwing, so the lambda returns true and Refused cannot
    // occur here.
    RunStore([&] {
        DeleteGroup(m_pDb, shown.number, &shown);
        return true;
    });
    // Done after a failed delete as well, so that a row changed by another operator is shown as it
    // is now stored.
    Fill();
    // Keeps the selection at the same place: after deleting row 4 of five rows, row 3, the new
    // last one, is selected.
    if (GetItemCount() > 0) SelectItem(std::min(row, GetItemCount() - 1));
}

CBbGroupDlg::CBbGroupDlg(CDaoDatabase* db, QWidget* parent) : CKwDlg(res::kDlgGroups, parent) {
    setWindowTitle(QStringLiteral("报表组"));
    auto* layout = new QVBoxLayout(this);
    m_pList = new CBbGroupList(db, *this, this);
    SetControlId(m_pList, res::kGroupList);
    m_pList->SetSingleSelection(true);
    layout->addWidget(m_pList);
}

void CBbGroupDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    m_pList->Init();
    m_pList->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    // The columns follow the order of the texts that CBbGroupList::Fill puts into a row.
    m_pList->SetColumns({50, 200, 80, 300}, {"序号", "表名", "组格式", "路径格式"});
    m_pList->Fill();
}

// ---- Dialog 843.

CBbGroupEditDlg::CBbGroupEditDlg(CDaoDatabase* db, bool adding, const std::vector<BbGroup>& groups, int row,
                                 QRect* placement, QWidget* parent)
    : CKwDlg(res::kDlgGroupEdit, parent),
      m_pDb(db),
      m_bAdding(adding),
      m_groups(groups),
      m_nRow(row),
      m_pPlacement(placement) {
    setWindowTitle(QString::fromUtf8(adding ? "增加格式组报表" : "修改格式组报表"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pNumber = MakeEdit(this, res::kGroupEditNumber, "STRING DIGIT", 3);
    m_pName = MakeEdit(this, res::kGroupEditName, "MDBSTRING", 250);
    // Slash, backslash, colon and the placeholders' angle brackets stay allowed: the folder chooser
    // gives this system's paths, and stored groups may hold either kind.
    m_pPath = MakeEdit(this, res::kGroupEditPath, "STRING NOT *?\"'|", 250);
    m_pFormat = new QComboBox(this);
    SetControlId(m_pFormat, res::kGroupEditFormat);
    form->addRow(QStringLiteral("报表序号："), m_pNumber);
    form->addRow(QStringLiteral("报表名称："), m_pName);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(AddButton(res::kGroupEditBrowse, QStringLiteral("浏览路径...")));
    form->addRow(QStringLiteral("路径格式："), pathRow);
    form->addRow(QStringLiteral("格 式 组："), m_pFormat);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
}

// Fills the combo in the order of m_formats, so the two share their index. Level 0 has no parent,
// hence the zeroed array, a temporary that lives until the call has returned.
int CBbGroupEditDlg::LoadFormats() {
    m_formats = ReadFormatLevel(m_pDb, 0, std::array<int, 3>{}.data());
    m_pFormat->clear();
    for (const BbNumbered& format : m_formats)
        m_pFormat->addItem(QString::fromStdString(format.name));
    return static_cast<int>(m_formats.size());
}

void CBbGroupEditDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // A group has to name a format, so without one the dialog cannot be completed.
    if (LoadFormats() == 0) {
        Message("未定义报表格式组！");
        EndDialog(QDialog::Rejected);
        return;
    }
    PlaceEditDialog(*this, m_pPlacement);
    m_pFormat->setCurrentIndex(0);
    // With no starting row the fields stay blank and the first format stays chosen.
    if (m_nRow < 0 || m_nRow >= static_cast<int>(m_groups.size())) return;
    const BbGroup& group = m_groups[static_cast<std::size_t>(m_nRow)];
    // Also set when adding, where the row is just a template; Validate passes -1 instead in that
    // case.
    m_nOldNumber = group.number;
    m_pNumber->setText(QString::number(m_bAdding ? group.number + 1 : group.number));
    m_pName->setText(QString::fromStdString(group.name));
    m_pPath->setText(QString::fromStdString(group.path));
    const auto found = std::ranges::find_if(
        m_formats, [&](const BbNumbered& format) { return format.number == group.format; });
    // A format that is no longer stored leaves the combo without a choice, and Validate refuses
    // until one is made.
    m_pFormat->setCurrentIndex(found == m_formats.end() ? -1 : static_cast<int>(found - m_formats.begin()));
}

// The chosen folder replaces the whole path field, including placeholders already typed.
// Cancelling the chooser leaves the field alone, and the command counts as handled either way.
bool CBbGroupEditDlg::OnCommand(int id) {
    if (id != res::kGroupEditBrowse) return CKwDlg::OnCommand(id);
    if (const auto folder = platform::prompt().chooseFolder("浏览路径", {})) {
        m_pPath->setText(QString::fromStdString(*folder));
        m_pPath->setFocus();
    }
    return true;
}

// The false result lets Validate show the message, move the focus and refuse in one return
// statement.
bool CBbGroupEditDlg::Refuse(const char* text, int controlId) {
    Message(text);
    if (QWidget* field = control(controlId)) field->setFocus();
    return false;
}

// Checks the fields in order, stops at the first bad one, and then writes. The dialog's outputs,
// m_nStored and the remembered placement, are set only once the write has succeeded.
bool CBbGroupEditDlg::Validate() {
    const int format = m_pFormat->currentIndex();
    if (format < 0 || format >= static_cast<int>(m_formats.size())) return false;
    BbGroup group;
    group.number = Decimal(Trimmed(m_pNumber->text()));
    if (group.number < 0) return Refuse("报表序号应不小于零！", res::kGroupEditNumber);
    group.name = Trimmed(m_pName->text());
    if (group.name.empty()) return Refuse("未入报表名！", res::kGroupEditName);
    if (Trimmed(m_pPath->text()).empty()) return Refuse("未入报表路径格式！", res::kGroupEditPath);
    // A blank path is refused above, but an accepted one is stored as typed, without trimming.
    group.path = m_pPath->text().toStdString();
    group.format = m_formats[static_cast<std::size_t>(format)].number;
    group.formatName = m_formats[static_cast<std::size_t>(format)].name;
    // Only a modified row is compared with the stored one; a new group has no earlier state to
    // compare.
    const bool shownRow = !m_bAdding && m_nRow >= 0 && m_nRow < static_cast<int>(m_groups.size());
    const BbGroup* shown = shownRow ? &m_groups[static_cast<std::size_t>(m_nRow)] : nullptr;
    // The old number finds the row to change, as the user may have typed a new one; -1 asks for an
    // added row.
    const Stored stored =
        RunStore([&] { return StoreGroup(m_pDb, m_bAdding ? -1 : m_nOldNumber, group, shown); });
    if (stored == Stored::Failed) return false;
    if (stored == Stored::Refused) return Refuse("报表序号重复！", res::kGroupEditNumber);
    m_nStored = group.number;
    if (m_pPlacement) *m_pPlacement = geometry();
    return true;
}

// ---- Dialog 844 and its lists.

CBbGroupFmtList::CBbGroupFmtList(CDaoDatabase* db, int level, CBbGroupFmtDlg& owner, QWidget* parent)
    : CBbGroupBaseList(db, res::kGroupKeyClipboardFormat, true, parent), m_nLevel(level), m_owner(owner) {}

// Reads this level's rows under the current selection of the levels above. When a needed parent is
// not selected the list stays empty.
void CBbGroupFmtList::FillList() {
    // The items must go before m_rows is cleared: GetSelectedGroupKeys below asks this list as
    // well, and a row still selected would index the emptied vector.
    DeleteAllItems();
    m_rows.clear();
    int keys[3];
    m_owner.GetSelectedGroupKeys(keys);
    if (m_nLevel >= 1 && keys[0] < 0) return;
    if (m_nLevel == 2 && keys[1] < 0) return;
    m_rows = ReadFormatLevel(m_pDb, m_nLevel, keys);
    for (const BbNumbered& row : m_rows)
        AddRow({std::to_string(row.number), row.name}, 0);
    setFocus();
}

// Gives -1 for no selection, which the lists below take as a missing parent.
int CBbGroupFmtList::SelectedNumber() const {
    const int row = GetFirstSelected();
    return row < 0 ? -1 : m_rows[static_cast<std::size_t>(row)].number;
}

void CBbGroupFmtList::SelectNumber(int number) {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].number == number) SelectItem(static_cast<int>(i));
}

// The starting row is fixed before the loop, unlike in CBbGroupList. With rows numbered 1 to 3 it
// stays at index 2: after 4 is stored the dialog proposes 5, still with the name from index 2.
void CBbGroupFmtList::NewItem() {
    const int start = GetItemCount() - 1;
    while (EditItem(true, start)) {
    }
}

void CBbGroupFmtList::ModifyItem() {
    const int row = GetFirstSelected();
    if (row >= 0) EditItem(false, row);
}

bool CBbGroupFmtList::EditItem(bool adding, int row) {
    int keys[3];
    // Holds the parents' numbers and, at this list's own level, the selected row's number, by
    // which a modified row is found even when its number is edited. Format 2 with key 5 selected
    // gives 2 and 5 in the first two places.
    m_owner.GetSelectedGroupKeys(keys);
    CBbGroupFmtEditDlg dialog(m_pDb, m_nLevel, adding, m_rows, row, keys, &m_owner.m_rectEdit[m_nLevel],
                              this);
    if (dialog.exec() != QDialog::Accepted) return false;
    FillList();
    SelectNumber(dialog.m_nStored);
    // Refills the lists below for the row now selected, as their contents belong to that row.
    m_owner.SelectionChanged(m_nLevel);
    return true;
}

void CBbGroupFmtList::DeleteItems() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    int keys[3];
    m_owner.GetSelectedGroupKeys(keys);
    const std::string shown = m_rows[static_cast<std::size_t>(row)].name;
    const Stored deleted = RunStore([&] { return DeleteFormatRow(m_pDb, m_nLevel, keys, &shown); });
    if (deleted == Stored::Failed) return;
    // The store refuses a format that a group still uses; the list is unchanged and keeps its
    // selection.
    if (deleted == Stored::Refused) {
        Message("该报表组格式已被引用！");
        return;
    }
    FillList();
    if (GetItemCount() > 0) SelectItem(std::min(row, GetItemCount() - 1));
    // When the last row is gone nothing is selected here, and this call empties the lists below.
    m_owner.SelectionChanged(m_nLevel);
}

CBbGroupFmtDlg::CBbGroupFmtDlg(CDaoDatabase* db, QWidget* parent) : CKwDlg(res::kDlgGroupFormats, parent) {
    setWindowTitle(QStringLiteral("报表组格式"));
    auto* layout = new QHBoxLayout(this);
    const char* captions[] = {"报表组格式表：", "组格式的关键字表：", "关\n键\n字\n的\n值"};
    for (int level = 0; level < 3; ++level) {
        m_lists[level] = new CBbGroupFmtList(db, level, *this, this);
        SetControlId(m_lists[level], res::kGroupFormatLists[level]);
        // The first two levels have their caption above the list. The third has it at the side,
        // which is why its text is broken after each character, and gets twice the width.
        auto* column = level < 2 ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(captions[level]), this));
        column->addWidget(m_lists[level], 1);
        layout->addLayout(column, level == 2 ? 2 : 1);
    }
}

void CBbGroupFmtDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    for (int level = 0; level < 3; ++level) {
        CBbGroupFmtList& list = *m_lists[level];
        list.Init();
        list.SetSingleSelection(true);
        list.AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
        list.SetColumns({50, level == 2 ? 280 : 140}, {"序号", "名称"});
        // Connected before the first fill, so selections made from here on already reach the lists
        // below.
        OnSelectionChange(list, this, [this, level] { SelectionChanged(level); });
    }
    m_lists[0]->FillList();
    if (m_lists[0]->GetItemCount() > 0) m_lists[0]->SelectItem(0);
    // Called explicitly so that the lower lists are brought into line even when there is no format
    // to select.
    SelectionChanged(0);
}

// A list the constructor has not created yet counts as having no selection.
void CBbGroupFmtDlg::GetSelectedGroupKeys(int keys[3]) const {
    for (int level = 0; level < 3; ++level)
        keys[level] = m_lists[level] ? m_lists[level]->SelectedNumber() : -1;
}

// Works from the top down, because each list reads its rows by the selection above it. Choosing
// format 2 fills the key list with that format's keys and selects the first, and then the value
// list is read for format 2 and that key. Level 2 has nothing below it.
void CBbGroupFmtDlg::SelectionChanged(int level) {
    for (int below = level + 1; below < 3; ++below) {
        m_lists[below]->FillList();
        if (m_lists[below]->GetItemCount() > 0) m_lists[below]->SelectItem(0);
    }
    setFocus();
}

CBbGroupFmtEditDlg::CBbGroupFmtEditDlg(CDaoDatabase* db, int level, bool adding,
                                       const std::vector<BbNumbered>& rows, int row, const int keys[3],
                                       QRect* placement, QWidget* parent)
    : CKwDlg(res::kDlgGroupFormatEdit, parent),
      m_pDb(db),
      m_nLevel(level),
      m_bAdding(adding),
      m_keys{keys[0], keys[1], keys[2]},
      m_pPlacement(placement) {
    setWindowTitle(QString::fromUtf8(adding ? "增加" : "修改"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pNumber = MakeEdit(this, res::kGroupFormatNumber, "STRING DIGIT", 3);
    m_pName = MakeEdit(this, res::kGroupFormatName, "MDBSTRING", 100);
    form->addRow(QStringLiteral("序号："), m_pNumber);
    form->addRow(QStringLiteral("名称："), m_pName);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    layout->addLayout(buttons);
    // An empty list passes row -1, which leaves both fields blank.
    if (row >= 0 && row < static_cast<int>(rows.size())) {
        // Adding proposes the last number + 1 and the name of the row that was last when adding began.
        const BbNumbered& start = rows[static_cast<std::size_t>(row)];
        m_pNumber->setText(QString::number(adding ? rows.back().number + 1 : start.number));
        m_pName->setText(QString::fromStdString(start.name));
        // Stays unset when adding, so Validate then passes a null name and StoreFormatRow has
        // nothing to compare.
        if (!adding) m_shownName = start.name;
    }
}

void CBbGroupFmtEditDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    PlaceEditDialog(*this, m_pPlacement);
}

// Number and name are checked before the write, and a refused or failed write keeps the dialog's
// entries for correction.
bool CBbGroupFmtEditDlg::Validate() {
    const BbNumbered row{Decimal(Trimmed(m_pNumber->text())), Trimmed(m_pName->text())};
    if (row.number < 0) {
        Message("报表序号应不小于零！");
        m_pNumber->setFocus();
        return false;
    }
    if (row.name.empty()) {
        Message("未入名称！");
        m_pName->setFocus();
        return false;
    }
    if ((m_nLevel >= 1 && m_keys[0] < 0) || (m_nLevel == 2 && m_keys[1] < 0)) return true;
    const Stored stored = RunStore([&] {
        // At the row's own level m_keys still holds the old number, while `row` carries the new
        // one, so changing 3 to 7 passes both.
        return StoreFormatRow(m_pDb, m_nLevel, m_bAdding, m_keys, row, m_shownName ? &*m_shownName : nullptr);
    });
    if (stored == Stored::Failed) return false;
    // Numbers need to be unique only within the parent: key 1 may exist in two formats, but not
    // twice in one.
    if (stored == Stored::Refused) {
        Message("序号重复！");
        m_pNumber->setFocus();
        return false;
    }
    // EditItem uses this number to select the row again after the list has been refilled.
    m_nStored = row.number;
    if (m_pPlacement) *m_pPlacement = geometry();
    return true;
}
