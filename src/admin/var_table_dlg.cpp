/*
 * Edits a table of formula variables on a working copy that belongs to the list inside the dialog.
 * Each list command changes table_ first and then calls Fill, which rebuilds the rows from it, so
 * that a row number can serve as an index into m_vars. One variable is edited in a modal
 * CVarEditDlg, which sees the working table by reference only to check names. At OK,
 * CVarTableDlg::Validate checks the widths, calls the save function if there is one, and only then
 * copies the working table into result_. Until then Result still gives the table the dialog was
 * opened with.
 */
#include "admin/var_table_dlg.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "admin/list_menu.h"
#include "admin/var_table_edit.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "platform/clipboard.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_clipboard.h"
#include "ui/list_commands.h"

namespace {

constexpr int kIconVariable = 621;
constexpr const char* kEditsKept = "\n\n您的修改没有存盘，仍留在窗口中：请记下后取消，重新打开再改。";
const std::string kNameChars = "STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#abcdefghijklmnopqrstuvwxyz";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// ---- One variable.

CVarEditDlg::CVarEditDlg(std::string caption, std::string previousName, const CKwVarTable& table,
                         CKwVar start, QWidget* parent)
    : CKwPlaceDlg(res::kDlgVarEdit, parent),
      caption_(std::move(caption)),
      previousName_(std::move(previousName)),
      table_(table),
      var_(std::move(start)),
      name_(new CKwEdit(this)),
      expression_(new QPlainTextEdit(this)),
      note_(new CKwEdit(this)),
      text_(new QRadioButton(QStringLiteral("字符"), this)),
      number_(new QRadioButton(QStringLiteral("数值"), this)),
      auto_(new QRadioButton(QStringLiteral("自动"), this)) {
    SetControlId(name_, res::kVarName);
    SetControlId(expression_, res::kVarExpression);
    SetControlId(note_, res::kVarNote);
    SetControlId(text_, res::kVarTypeText);
    SetControlId(number_, res::kVarTypeNumber);
    SetControlId(auto_, res::kVarTypeAuto);
    name_->setMaxLength(kVarNameLength);
    note_->setMaxLength(kVarNoteLength);
    auto* types = new QButtonGroup(this);
    for (QRadioButton* button : {text_, number_, auto_})
        types->addButton(button);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("变量名:"), this), 0, 0);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("变量值:"), this), 1, 0);
    layout->addWidget(expression_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("说  明:"), this), 2, 0);
    layout->addWidget(note_, 2, 1);
    auto* typeRow = new QHBoxLayout;
    for (QRadioButton* button : {text_, number_, auto_})
        typeRow->addWidget(button);
    layout->addLayout(typeRow, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 4, 1);
}

// Types 5 and 4 have their own buttons; every other number falls to the automatic one, as in
// VarTypeText, so a button is checked whatever the type.
QRadioButton& CVarEditDlg::TypeButton(int type) const {
    if (type == 5) return *text_;
    if (type == 4) return *number_;
    return *auto_;
}

void CVarEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    setWindowTitle(Q(caption_));
    name_->SetInputMode(kNameChars);
}

void CVarEditDlg::DoDataExchange(bool save) {
    if (save) {
        var_.m_strName = name_->text().toStdString();
        var_.m_strExp = expression_->toPlainText().toStdString();
        var_.m_strNote = note_->text().toStdString();
        // The reverse of TypeButton, except that the automatic button gives 100 and not the number
        // it was set from.
        var_.m_nType = text_->isChecked() ? 5 : number_->isChecked() ? 4 : 100;
        return;
    }
    name_->setText(Q(var_.m_strName));
    expression_->setPlainText(Q(var_.m_strExp));
    note_->setText(Q(var_.m_strNote));
    TypeButton(var_.m_nType).setChecked(true);
}

// Checks var_, not the edit fields, so DoDataExchange(true) must have run before. The order is the
// name's form, the widths, then whether the name is free; the first failure shows its message,
// sets the focus on the field concerned and keeps the dialog open.
bool CVarEditDlg::Validate() {
    if (!IsValidVarName(var_.m_strName)) {
        platform::prompt().message(VarNameRuleText(), platform::Icon::Stop);
        name_->setFocus();
        return false;
    }
    // Widths count GBK bytes, not characters: "#" followed by five Chinese characters is 11 bytes
    // and too wide for a name of 10. The expression box got no length limit in the constructor, so
    // its 200 bytes are enforced here.
    if (const std::string refusal = OverlongVarText(var_); !refusal.empty()) {
        platform::prompt().message(refusal, platform::Icon::Stop);
        // The field is recognised by the words the refusal begins with. They must stay in step
        // with the labels in OverlongVarText, or the focus lands on the expression.
        QWidget* field = refusal.starts_with("说明") ? static_cast<QWidget*>(note_) : expression_;
        if (refusal.starts_with("变量名")) field = name_;
        field->setFocus();
        return false;
    }
    // While a variable is being modified the table still holds its old entry, so Find would report
    // an unchanged name as taken. A changed name goes on to the search.
    if (!previousName_.empty() && var_.m_strName == previousName_) return true;
    if (table_.Find(var_.m_strName)) {
        platform::prompt().message("变量名“" + var_.m_strName + "”已被使用！", platform::Icon::Stop);
        name_->setFocus();
        return false;
    }
    return true;
}

// ---- The list.

CVarTableList::CVarTableList(CVarTableDlg& dialog, CKwVarTable table, std::string databaseName,
                             QWidget* parent)
    : CKwListCtrl(parent),
      dialog_(dialog),
      table_(std::move(table)),
      databaseName_(std::move(databaseName)) {}

// Adds the rows in the order of m_vars. ModifyItem, DeleteItems and OnEditCopy use row numbers as
// indexes into that vector, so a change of the table that is not followed by Fill would make them
// hit the wrong variable.
void CVarTableList::Fill() {
    DeleteAllItems();
    for (const CKwVar& v : table_.m_vars)
        AddRow({v.m_strName, v.m_strExp, VarTypeText(v.m_nType), v.m_strNote}, 0);
}

// Selects one row and brings the buttons in line. A row past the end becomes the last one: after
// deleting row 2 of three, row 1 is selected. With an empty list the row becomes -1 and nothing is
// selected.
void CVarTableList::ShowRow(int row) {
    ClearSelection();
    if (row >= GetItemCount()) row = GetItemCount() - 1;
    if (row >= 0) SelectItem(row);
    dialog_.UpdateButtons();
}

// Rebuilds the variable from the texts of the row. The type goes through its display word, so a
// number such as 7, shown as "自动", comes back as 100.
CKwVar CVarTableList::RowVar(int row) const {
    return {GetItemText(row, 0), GetItemText(row, 1), VarTypeOf(GetItemText(row, 2)), GetItemText(row, 3)};
}

// Taking the defaults needs no selection, so it stays enabled on an empty list too.
bool CVarTableList::IsCommandEnabled(int id) const {
    if (id == res::kCmdVarDefaults) return true;
    return CKwListCtrl::IsCommandEnabled(id);
}

bool CVarTableList::OnCommand(int id) {
    if (id != res::kCmdVarDefaults) return CKwListCtrl::OnCommand(id);
    TakeDefaults();
    return true;
}

void CVarTableList::AdjustContextMenu(QMenu& popup) {
    CKwListCtrl::AdjustContextMenu(popup);
    // The new entry is placed relative to Cut, so it has to go in before Cut is removed.
    admin::InsertBeforeCut(popup, res::kCmdVarDefaults, "取默认值");
    ui::RemoveMenuCommands(popup, {res::kCmdCut});
}

bool CVarTableList::IsCommandAllowed(int id) const {
    // Pasting depends on what the clipboard holds in this list's format, not on the selection; the
    // other commands are judged by the number of selected rows.
    if (id == res::kCmdPaste) return ui::ReadClipboardItems(GetClipboardFormat()).has_value();
    return ui::RecordCommandAllowed(id, GetSelectedCount());
}

unsigned CVarTableList::GetClipboardFormat() const {
    return res::kVarClipboardFormat;
}

void CVarTableList::GetIcons(std::vector<int>& ids) const {
    ids = {kIconVariable};
}

// With a row selected, the new variable starts as a copy of the first selected one, with the name
// reset to "#". That name alone fails IsValidVarName, so it must be completed before OK is
// accepted. The result goes to the end of the table.
void CVarTableList::NewItem() {
    CKwVar start{"#", {}, 100, {}};
    if (const int row = GetFirstSelected(); row >= 0) {
        start = RowVar(row);
        start.m_strName = "#";
    }
    CVarEditDlg edit("新增变量", {}, table_, start, window());
    if (edit.exec() != QDialog::Accepted) return;
    table_.m_vars.push_back(edit.Var());
    Fill();
    ShowRow(GetItemCount() - 1);
}

void CVarTableList::ModifyItem() {
    const int row = GetFirstSelected();
    if (row < 0) return;
    const CKwVar old = RowVar(row);
    // The old name is passed along so that the dialog accepts it unchanged. The table is written
    // only after exec has returned, so Cancel leaves it as it was.
    CVarEditDlg edit("修改变量", old.m_strName, table_, old, window());
    if (edit.exec() != QDialog::Accepted) return;
    table_.m_vars[static_cast<std::size_t>(row)] = edit.Var();
    Fill();
    ShowRow(row);
}

void CVarTableList::DeleteItems() {
    const std::vector<int> rows = GetSelectedIndexes();
    if (rows.empty()) return;
    // Erases from the back so that the remaining indexes stay valid: with rows 1 and 3, erasing 1
    // first would move the other to 2. This relies on the indexes being in ascending order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        table_.m_vars.erase(table_.m_vars.begin() + *it);
    Fill();
    // The first deleted position now holds the variable that followed it, or lies past the end,
    // which ShowRow corrects.
    ShowRow(rows.front());
}

// Copies from the table and not from the row texts, so the type number travels unchanged even
// where the list shows only "自动".
void CVarTableList::OnEditCopy() {
    std::vector<CKwVar> chosen;
    for (int row : GetSelectedIndexes())
        chosen.push_back(table_.m_vars[static_cast<std::size_t>(row)]);
    ui::WriteClipboardItems(GetClipboardFormat(), false, GetDatabaseName(), VarClipboardItems(chosen));
}

void CVarTableList::Paste() {
    const auto items = ui::ReadClipboardItems(GetClipboardFormat());
    if (!items || items->items.empty()) return;
    PasteVars(table_, VarsFromClipboardItems(items->items));
    Fill();
    // The last row is selected even when the paste only replaced variables further up.
    ShowRow(GetItemCount() - 1);
}

void CVarTableList::SelectAll() {
    CKwListCtrl::SelectAll();
    dialog_.UpdateButtons();
}

void CVarTableList::TakeDefaults() {
    // An empty table has nothing to lose, so the question is skipped; a refusal leaves the table
    // untouched.
    if (!table_.m_vars.empty() && !platform::prompt().ask("取默认值时将先清除当前变量表，继续吗？")) return;
    // Cleared before the copy below, so that the copy carries the owner's three numbers without
    // the old variables.
    table_.m_vars.clear();
    // SetDefaults resets the numbers of the framework's table; the owner's stay the caller's.
    const CKwVarTable owner = table_;
    table_.SetDefaults(CRootApp::Instance());
    table_.nSoft = owner.nSoft;
    table_.nNo = owner.nNo;
    table_.nThird = owner.nThird;
    Fill();
    dialog_.UpdateButtons();
}

// ---- The dialog.

CVarTableDlg::CVarTableDlg(const CKwVarTable& table, std::string databaseName, QWidget* parent,
                           VarTableSave save)
    : CKwDlg(res::kDlgVarTable, parent),
      result_(table),
      save_(std::move(save)),
      list_(new CVarTableList(*this, table, std::move(databaseName), this)),
      modify_(AddButton(res::kVarModify, QStringLiteral("&M.修改"))),
      delete_(AddButton(res::kVarDelete, QStringLiteral("&D.删除"))) {
    // The list received this dialog while its buttons did not exist yet. Its constructor may
    // therefore only store the reference; ShowRow and the other callers of UpdateButtons have to
    // wait until construction is done.
    setWindowTitle(QStringLiteral("变量的增加、修改及删除"));
    SetControlId(list_, res::kVarList);
    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 1, 5);
    layout->addWidget(AddButton(res::kVarNew, QStringLiteral("&A.新增")), 1, 0);
    layout->addWidget(modify_, 1, 1);
    layout->addWidget(delete_, 1, 2);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")), 1, 3);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X. 取消")), 1, 4);
}

void CVarTableDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    list_->Init();
    list_->AddExtendedStyle(0x21);
    list_->SetColumns({65, 400, 50, 160}, {"变量名", "公式", "类型", "说明"});
    list_->Fill();
    // Connected after the first Fill, so the buttons get their initial state from the direct call
    // below. The connection belongs to the selection model the view has at this moment.
    connect(list_->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    UpdateButtons();
}

void CVarTableDlg::UpdateButtons() {
    const int selected = list_->GetSelectedCount();
    // Only one variable can be edited at a time, while deleting takes any number of rows.
    modify_->setEnabled(selected == 1);
    delete_->setEnabled(selected > 0);
}

bool CVarTableDlg::OnCommand(int id) {
    switch (id) {
        case res::kVarNew:
            list_->NewItem();
            return true;
        case res::kVarModify:
            list_->ModifyItem();
            return true;
        case res::kVarDelete:
            list_->DeleteItems();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

bool CVarTableDlg::Validate() {
    // Pasted variables come without the edit dialog's checks.
    for (const CKwVar& var : list_->Table().m_vars) {
        if (const std::string refusal = OverlongVarText(var); !refusal.empty()) {
            platform::prompt().message("变量“" + var.m_strName + "”的" + refusal, platform::Icon::Stop);
            return false;
        }
    }
    // Without a save function OK only hands the table back and storing it is left to the caller.
    // With one, an exception is the way to refuse: a StoreRefusal brings its own sentence, an
    // SqlError is put after the saved name. Both return before result_ is assigned, so the edits
    // stay in the list and OK can be tried again.
    if (save_) {
        try {
            save_(list_->Table());
        } catch (const StoreRefusal& refusal) {
            platform::prompt().message(std::string(refusal.what()) + kEditsKept, platform::Icon::Stop);
            return false;
        } catch (const platform::SqlError& error) {
            platform::prompt().message(
                savedName_ + "未能保存，原有变量保持不变：\n" + platform::saveFailureReason(error),
                platform::Icon::Stop);
            return false;
        }
    }
    result_ = list_->Table();
    return true;
}

std::optional<CKwVarTable> RunSavingVarTableDialog(const CKwVarTable& table, const std::string& databaseName,
                                                   QWidget* parent, const VarTableSave& save,
                                                   const std::string& savedName) {
    CVarTableDlg dialog(table, databaseName, parent, save);
    dialog.SetSavedName(savedName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Result refers to a member of the local dialog; the returned optional takes a copy before the
    // dialog is destroyed.
    return dialog.Result();
}

std::optional<CKwVarTable> RunVarTableDialog(const CKwVarTable& table, const std::string& databaseName,
                                             QWidget* parent) {
    // The empty save function makes OK write nothing, so the default saved name, used only for a
    // failed save, never shows.
    return RunSavingVarTableDialog(table, databaseName, parent, {});
}
