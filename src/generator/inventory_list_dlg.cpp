/*
 * Lets the user pick one warehouse or money account from a list, and add, edit or delete them
 * there. List commands pass from CInventoryList to its dialog, whose virtual methods work through
 * the GdLib and MoneyDir functions, and an edit dialog writes its record inside its own Validate.
 * The caller reads the choice from Code(), which changes on OK. Deletes and edits carry along what
 * the window showed, so a record changed meanwhile is refused with a text instead of being
 * overwritten. A false result without such a text means the other cause: a code in use or already
 * taken.
 */
#include "generator/inventory_list_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/op_log.h"
#include "core/root_app.h"
#include "generator/inventory_code_relations.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/list_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_padded_number.h"

namespace {

// Module and operation are passed to CKwOpLog in pairs: stock with warehouse, partner with money.
constexpr int kStockModule = 7;
constexpr int kWarehouseOperation = 0;
constexpr int kPartnerModule = 8;
constexpr int kMoneyOperation = 2;
// Serves both as the item holding the attribute count and as the group holding the captions.
// kWarehouseCountItem in inventory_records.cpp must stay equal to it, or the list's columns and
// the records' Nt would differ in number.
constexpr int kWarehouseAttributes = 10;
constexpr int kLastWarehouse = 99;

// The decimal number of the text's digits; -1 when it has none or anything else.
int DigitsValue(const std::string& text) {
    // Nine digits at most keep the value within int (999999999). The -1 differs from a real zero,
    // and callers that test for <= 0 catch both.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // Leading zeros vanish: "0102" goes 0, 1, 10, 102.
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// Builds the stored form of a code: Padded(7, 2) gives "07" and Padded(12, 4) gives "0012".
std::string Padded(int value, int width) {
    std::string text;
    IntToPadded(value, text, width, true);
    return text;
}

// Selects the row whose first column equals the code. An unknown or empty code falls back to the
// first row, and an empty list is left without a selection.
void SelectCode(CKwListCtrl& list, const std::string& code) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == code) {
            list.SelectItem(i);
            return;
        }
    if (list.GetItemCount() > 0) list.SelectItem(0);
}

}  // namespace

// ---- CInventoryList

CInventoryList::CInventoryList(CInventoryListDlg& dialog, QWidget* parent)
    : CKwListCtrl(parent), dialog_(dialog) {}

// Both must agree: the dialog knows the rights and the kind of list, the base class its own
// conditions.
bool CInventoryList::IsCommandAllowed(int id) const {
    return dialog_.IsListCommandAllowed(id) && CKwListCtrl::IsCommandAllowed(id);
}

unsigned CInventoryList::GetClipboardFormat() const {
    return dialog_.ClipboardFormat();
}

// CChDlg::Paste compares the clipboard's source name with this same database name to tell whether
// it must open another file.
std::string CInventoryList::GetDatabaseName() const {
    return dialog_.Database()->name();
}

void CInventoryList::NewItem() {
    dialog_.NewItem();
}

// Opening a row means choosing it, so it takes the OK path; with none or several rows selected
// nothing happens.
void CInventoryList::OpenItem() {
    if (GetSelectedCount() == 1) dialog_.OnOK();
}

void CInventoryList::ModifyItem() {
    dialog_.ModifyItem();
}

void CInventoryList::DeleteItems() {
    dialog_.DeleteItems();
}

void CInventoryList::Paste() {
    dialog_.Paste();
}

// ---- CInventoryListDlg

CInventoryListDlg::CInventoryListDlg(int dialogId, CDaoDatabase* db, std::string presetCode, QWidget* parent)
    : CKwDlg(dialogId, parent),
      db_(db),
      list_(new CInventoryList(*this, this)),
      code_(std::move(presetCode)) {
    // The list already holds a reference to this dialog, which is still under construction here,
    // so its constructor may store the reference but not call through it.
    SetControlId(list_, res::kInventoryList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

// The list is filled here and not in the constructor, because FillList is pure virtual and the
// derived dialog does not exist yet while this class is being constructed.
void CInventoryListDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    FillList(code_);
    list_->setFocus();
}

// code_ is replaced only when a row is selected, so after a cancel Code() still returns the preset
// code. Without a selection OK is refused.
bool CInventoryListDlg::Validate() {
    const std::string code = SelectedCode();
    if (code.empty()) return false;
    code_ = code;
    return true;
}

// Opening and modifying work on one record, so they need exactly one selected row. Derived dialogs
// test their own conditions first and then fall back to this.
bool CInventoryListDlg::IsListCommandAllowed(int id) const {
    if (id == res::kCmdOpen || id == res::kCmdModify) return list_->GetSelectedCount() == 1;
    return true;
}

// Column 0 holds the code in each chooser. With several rows selected the first one counts; with
// none the result is empty.
std::string CInventoryListDlg::SelectedCode() const {
    const int row = list_->GetFirstSelected();
    return row < 0 ? std::string() : list_->GetItemText(row, 0);
}

// ---- CChDlg

namespace {

// Without an application object there is no one to ask, and the right counts as not held.
bool HoldsWarehouseRight() {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission("0701");
}

void RefuseDelete(const std::string& code) {
    platform::prompt().message(code + "：该代码对应的仓库本年度内已发生业务或有余额，不能删除！");
}

}  // namespace

CChDlg::CChDlg(CDaoDatabase* db, std::string presetCode, QWidget* parent)
    : CInventoryListDlg(res::kDlgWarehouses, db, std::move(presetCode), parent) {
    setWindowTitle(QStringLiteral("存货存放仓库目录"));
}

// Rebuilds columns and rows from the file. captions_ is refreshed first because its size sets the
// number of attribute columns here, the fields of the edit dialog and the columns DeleteItems
// reads back.
void CChDlg::FillList(const std::string& select) {
    const int n = InventoryAttributeCount(Database(), kWarehouseAttributes);
    captions_ = InventoryAttributeCaptions(Database(), kWarehouseAttributes, n);
    std::vector<int> widths{50, 200};
    std::vector<std::string> headings{"代码", "仓库名称"};
    // With two attributes the widths become 50, 200, 100, 100 and the attributes stand in columns
    // 2 and 3.
    for (const std::string& caption : captions_) {
        widths.push_back(100);
        headings.push_back(caption);
    }
    List().SetColumns(widths, headings);
    List().DeleteAllItems();
    std::vector<CStr2ArrRec> rows;
    LoadGdLib(rows, Database());
    for (const CStr2ArrRec& row : rows) {
        std::vector<std::string> texts{row.KNo, row.Na};
        // LoadGdLib sizes Nt by the same stored count as captions_, so each attribute text lands
        // under its own heading.
        texts.insert(texts.end(), row.Nt.begin(), row.Nt.end());
        List().AddRow(texts, 0);
    }
    SelectCode(List(), select);
}

bool CChDlg::IsListCommandAllowed(int id) const {
    // These commands need the warehouse right. Copy is not among them, so it stays open to users
    // without the right.
    constexpr int kChanging[] = {res::kCmdNew,    res::kCmdOpen, res::kCmdModify,
                                 res::kCmdDelete, res::kCmdCut,  res::kCmdPaste};
    if (std::ranges::find(kChanging, id) != std::end(kChanging) && !HoldsWarehouseRight()) return false;
    return CInventoryListDlg::IsListCommandAllowed(id);
}

// After OK the whole list is read again, since a new or changed code can move the row in the code
// order; the edited code is then selected.
bool CChDlg::Edit(const CStr2ArrRec& record, bool isNew) {
    CChEditDlg edit(Database(), record, isNew, captions_, this);
    if (edit.exec() != Accepted) return false;
    FillList(edit.Code());
    return true;
}

void CChDlg::NewItem() {
    // The next code comes from the file, not from the list, so warehouses added meanwhile count.
    // LoadGdLib sorts by code, which makes the last row the highest: after 07 the proposal is 08,
    // and an empty table starts at 01.
    std::vector<CStr2ArrRec> rows;
    CStr2ArrRec record;
    record.Nt.resize(captions_.size());
    // After 99 the proposal is 00, which the edit dialog refuses.
    record.KNo = LoadGdLib(rows, Database()) > 0 ? Padded((DigitsValue(rows.back().KNo) + 1) % 100, 2) : "01";
    Edit(record, true);
}

void CChDlg::ModifyItem() {
    if (List().GetSelectedCount() != 1) return;
    // The record is read afresh, so the edit dialog starts from what is stored now. A warehouse
    // that has gone in the meantime opens no dialog.
    CStr2ArrRec record{SelectedCode(), {}, {}};
    if (ReadGdLib(record.KNo, record, Database())) Edit(record, false);
}

void CChDlg::DeleteItems() {
    std::string log;
    // Each warehouse is deleted in its own transaction, so one refusal does not hold back the
    // others; log collects the codes that really went.
    for (int row : List().GetSelectedIndexes()) {
        const std::string code = List().GetItemText(row, 0);
        if (RefuseDeleteOfRelatedCode(Database(), InventoryCodeKind::Warehouse, code)) continue;
        // Only the warehouse as the list shows it goes.
        CStr2ArrRec shown{code, List().GetItemText(row, 1), {}};
        // Attribute i stands in column i + 2, after code and name.
        for (std::size_t i = 0; i < captions_.size(); ++i)
            shown.Nt.push_back(List().GetItemText(row, static_cast<int>(i) + 2));
        std::string refusal;
        // The refusal text is filled when the stored warehouse no longer matches the row. Left
        // empty, it means that P3 still refers to the code.
        if (DeleteGdLib(code, Database(), &shown, &refusal))
            log += code + " ";
        else if (!refusal.empty())
            platform::prompt().message(refusal, platform::Icon::Stop);
        else
            RefuseDelete(code);
    }
    // With nothing deleted the list and its selection stay as they are, and nothing is logged.
    if (log.empty()) return;
    FillList({});
    CKwOpLog(kStockModule, kWarehouseOperation, "删除：" + log);
}

// Pasted warehouses take the codes after the last one of this file, in clipboard order, up to 99;
// the rest is left out rather than given a code the table's rule refuses.
void CChDlg::Paste() {
    std::vector<std::string> codes;
    bool cut = false;
    if (List().ReadClipboardItems(codes, cut) == 0) return;
    const std::string sourceName = List().SourceName();
    // Owns the connection to another file until the method ends; source merely points to it or to
    // this dialog's database.
    std::unique_ptr<CDaoDatabase> opened;
    CDaoDatabase* source = Database();
    if (sourceName != Database()->name()) {
        try {
            opened = std::make_unique<CDaoDatabase>(sourceName, CDaoDatabase::OpenMode::Existing);
        } catch (const platform::SqlError&) {
            platform::prompt().message("打开源数据库：" + sourceName + " 失败！");
            return;
        }
        source = opened.get();
    }
    // The rows are in code order, so the last one has the highest code. With 97 last and three
    // warehouses on the clipboard, two become 98 and 99 and the third brings the message.
    const int count = List().GetItemCount();
    int next = count > 0 ? DigitsValue(List().GetItemText(count - 1, 0)) + 1 : 1;
    std::string log = cut ? "移动：" : "复制：";
    std::vector<std::string> pasted;
    for (const std::string& code : codes) {
        if (next > kLastWarehouse) {
            platform::prompt().message("仓库代码已到99，其余仓库未能粘贴！");
            break;
        }
        CStr2ArrRec record;
        // A code no longer in the source is passed over without using up a number.
        if (!ReadGdLib(code, record, source)) continue;
        // Asked before the insert, so a cut warehouse that may not leave its file is not copied
        // either.
        if (cut && RefuseDeleteOfRelatedCode(source, InventoryCodeKind::Warehouse, code)) continue;
        // A cut warehouse goes only as it was read and copied: one another operator changed meanwhile
        // stays, beside the copy, and the user is told.
        const CStr2ArrRec moved{code, record.Na, record.Nt};
        // The new code replaces the old one in record after moved was built, because the delete
        // below must compare the source under its old code.
        record.KNo = Padded(next, 2);
        // The copy is committed before the original is deleted. A failure between the two leaves
        // the warehouse twice instead of losing it.
        if (!InsertGdLib(record, Database())) continue;
        ++next;
        std::string refusal;
        if (cut && !DeleteGdLib(code, source, &moved, &refusal)) {
            if (refusal.empty())
                RefuseDelete(code);
            else
                platform::prompt().message(refusal, platform::Icon::Stop);
        }
        pasted.push_back(record.KNo);
        log += record.KNo + " ";
    }
    // FillList selects the first row when given no code; that selection is cleared so that just
    // the pasted rows end up selected.
    FillList({});
    List().ClearSelection();
    List().SelectItems(pasted);
    if (!pasted.empty()) CKwOpLog(kStockModule, kWarehouseOperation, log);
}

// ---- CChEditDlg

CChEditDlg::CChEditDlg(CDaoDatabase* db, const CStr2ArrRec& record, bool isNew,
                       const std::vector<std::string>& captions, QWidget* parent)
    : CKwPlaceDlg(res::kDlgWarehouseEdit, parent),
      db_(db),
      record_(record),
      before_(record),
      isNew_(isNew),
      code_(new CKwEdit(this)),
      name_(new CKwEdit(this)) {
    // record_ takes the edited values, while before_ keeps the warehouse as it was opened, for the
    // old code and for the comparison with the stored one.
    setWindowTitle(QString::fromUtf8(isNew ? "新增仓库" : "修改仓库属性"));
    auto* grid = new QGridLayout(this);
    SetControlId(code_, res::kInventoryCodeEdit);
    code_->SetInputMode("STRING DIGIT", 2, -1);
    code_->setText(QString::fromStdString(record.KNo));
    SetControlId(name_, res::kInventoryNameEdit);
    name_->SetInputMode("STRING NOT |[]'", 50, -1);
    name_->setText(QString::fromStdString(record.Na));
    grid->addWidget(new QLabel(QStringLiteral("仓库代码："), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称："), this), 1, 0);
    grid->addWidget(name_, 1, 1);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* note = new CKwEdit(this);
        // The attribute fields get the odd control ids 1005, 1007, 1009 and so on.
        SetControlId(note, 1005 + 2 * static_cast<int>(i));
        note->SetInputMode("STRING NOT |[]'", 50, -1);
        // A record with fewer texts than captions shows empty fields for the rest.
        note->setText(QString::fromStdString(i < record.Nt.size() ? record.Nt[i] : std::string()));
        grid->addWidget(new QLabel(QString::fromStdString(captions[i] + "："), this), static_cast<int>(i) + 2,
                        0);
        grid->addWidget(note, static_cast<int>(i) + 2, 1);
        notes_.push_back(note);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    grid->addLayout(buttons, static_cast<int>(captions.size()) + 2, 0, 1, 2);
}

// Returns false so that Validate can report, move the focus and refuse in one statement.
bool CChEditDlg::Fail(const char* text, CKwEdit* focus) {
    platform::prompt().message(text);
    focus->setFocus();
    return false;
}

// A new code takes the year file's relations along in the same unit of work.
bool CChEditDlg::UpdateWarehouse(std::string& refusal) {
    // With the code unchanged no reference has to move, and the inventory file alone is enough.
    if (record_.KNo == before_.KNo) return UpdateGdLib(before_, record_, db_, &refusal);
    // change must outlive the update, which runs on the database it provides.
    const CInventoryCodeChange change(db_);
    return UpdateGdLib(before_, record_, change.Database(), &refusal);
}

// The record is written here, so returning true means it is stored and returning false keeps the
// dialog open for a correction.
bool CChEditDlg::Validate() {
    const int number = DigitsValue(code_->text().toStdString());
    // Catches an empty text, non-digits and 00 together; a typed 7 passes and becomes "07".
    if (number <= 0 || number > kLastWarehouse)
        return Fail("代码的范围应在01至99之间，请重新给定代码！", code_);
    record_.KNo = Padded(number, 2);
    record_.Na = name_->text().toStdString();
    if (record_.Na.empty()) return Fail("名称不能为空，请重新录入名称！", name_);
    record_.Nt.resize(notes_.size());
    for (std::size_t i = 0; i < notes_.size(); ++i)
        record_.Nt[i] = notes_[i]->text().toStdString();
    std::string refusal;
    if (!(isNew_ ? InsertGdLib(record_, db_) : UpdateWarehouse(refusal))) {
        // InsertGdLib sets no refusal text, so its failure leads here too, as does a changed code
        // that is already held.
        if (refusal.empty()) return Fail("该代码对应的仓库已存在，请重新给定代码！", code_);
        platform::prompt().message(refusal, platform::Icon::Stop);
        return false;
    }
    CKwOpLog(kStockModule, kWarehouseOperation,
             isNew_ ? "增加：" + record_.KNo : "修改：" + before_.KNo + "->" + record_.KNo);
    return true;
}

// ---- CAcctListDlg

CAcctListDlg::CAcctListDlg(CDaoDatabase* db, std::string presetCode, QWidget* parent)
    : CInventoryListDlg(res::kDlgMoneyAccounts, db, std::move(presetCode), parent) {
    setWindowTitle(QStringLiteral("货币资金帐户目录..."));
}

void CAcctListDlg::FillList(const std::string& select) {
    List().SetColumns({100, 300}, {"账户代码", "账户名称"});
    List().DeleteAllItems();
    std::vector<CMoneyDirRec> rows;
    ListMoneyDir(rows, Database());
    for (const CMoneyDirRec& row : rows)
        List().AddRow({row.KNo, row.Na}, 0);
    // FindMoneyDir answers 0 for an unknown code, which is a valid row only when the list is not
    // empty.
    if (!rows.empty()) List().SelectItem(FindMoneyDir(select, rows));
}

// Money accounts are not moved through the clipboard, and deleting needs at least one selected
// row.
bool CAcctListDlg::IsListCommandAllowed(int id) const {
    if (id == res::kCmdCut || id == res::kCmdCopy || id == res::kCmdPaste) return false;
    if (id == res::kCmdDelete) return List().GetSelectedCount() >= 1;
    return CInventoryListDlg::IsListCommandAllowed(id);
}

void CAcctListDlg::NewItem() {
    const int count = List().GetItemCount();
    // The name proposed for a new account starts from the selected row, or from the last row when
    // none is selected.
    const int reference = List().GetSelectedCount() > 0 ? List().GetFirstSelected() : count - 1;
    CMoneyDirRec record;
    if (reference > 0) record.Na = List().GetItemText(reference, 1);
    // Adding goes on until the user cancels. Each round proposes the next free number and keeps
    // the name just entered, as accounts in a row often differ little.
    for (;;) {
        record.KNo = Padded(DigitsValue(NextMoneyDirCode(Database())), 4);
        CAcctEditDlg edit(Database(), record, true, this);
        if (edit.exec() != Accepted) return;
        record.Na = edit.NameEdit().text().toStdString();
        FillList(edit.Code());
    }
}

void CAcctListDlg::ModifyItem() {
    const int row = List().GetFirstSelected();
    if (row < 0) return;
    // The record is taken from the row, so the edit dialog compares the stored name with what the
    // user saw in the list.
    CAcctEditDlg edit(Database(), {List().GetItemText(row, 0), List().GetItemText(row, 1), {}}, false, this);
    if (edit.exec() == Accepted) FillList(edit.Code());
}

void CAcctListDlg::DeleteItems() {
    const std::vector<int> rows = List().GetSelectedIndexes();
    if (rows.empty()) return;
    std::string log;
    int deleted = 0;
    // Goes from the bottom up because each success removes its row at once: with rows 2 and 5
    // selected, removing 2 first would shift the other to 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const std::string code = List().GetItemText(*it, 0);
        if (RefuseDeleteOfRelatedCode(Database(), InventoryCodeKind::MoneyAccount, code)) continue;
        // Only the account as the list shows it goes.
        const std::string shownName = List().GetItemText(*it, 1);
        std::string refusal;
        if (!DeleteMoneyDir(code, Database(), &shownName, &refusal)) {
            if (refusal.empty())
                platform::prompt().message("“" + code + "”已被引用，不能删除！");
            else
                platform::prompt().message(refusal, platform::Icon::Stop);
            // A refused account keeps its row, and the loop goes on with the next.
            continue;
        }
        List().DeleteItem(*it);
        log += "  " + code;
        // Breaks the log text after every twentieth deleted code.
        if (++deleted % 20 == 0) log += "\n";
    }
    if (deleted == 0) return;
    CKwOpLog(kPartnerModule, kMoneyOperation, "删除：" + log);
    // The selection returns to the topmost of the former rows, or to the last row if the list is
    // now shorter: after deleting rows 3 and 4 of five, min(3, 2) selects row 2.
    if (List().GetItemCount() > 0) List().SelectItem(std::min(rows.front(), List().GetItemCount() - 1));
}

// ---- CAcctEditDlg

CAcctEditDlg::CAcctEditDlg(CDaoDatabase* db, const CMoneyDirRec& record, bool isNew, QWidget* parent)
    : CKwPlaceDlg(res::kDlgMoneyAccountEdit, parent),
      db_(db),
      oldCode_(isNew ? std::string() : record.KNo),
      oldName_(record.Na),
      isNew_(isNew),
      code_(new CKwEdit(this)),
      name_(new CKwEdit(this)) {
    setWindowTitle(QString::fromUtf8(isNew ? "新增..." : "修改..."));
    SetControlId(code_, 1025);
    code_->SetInputMode("STRING DIGIT", 4, -1);
    code_->setText(QString::fromStdString(record.KNo));
    SetControlId(name_, 1026);
    name_->SetInputMode("STRING NOT |[]'", 50, -1);
    name_->setText(QString::fromStdString(record.Na));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("帐户代码："), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("帐户名称："), this), 1, 0);
    grid->addWidget(name_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    grid->addLayout(buttons, 2, 0, 1, 2);
}

// A new code takes the year file's relations along in the same unit of work.
bool CAcctEditDlg::UpdateAccount(const CMoneyDirRec& record, std::string& refusal) {
    // An unchanged code needs no unit of work over the year file; the old name still goes along
    // for the comparison.
    if (record.KNo == oldCode_) return UpdateMoneyDir(oldCode_, record, db_, &oldName_, &refusal);
    const CInventoryCodeChange change(db_);
    return UpdateMoneyDir(oldCode_, record, change.Database(), &oldName_, &refusal);
}

bool CAcctEditDlg::Validate() {
    const int number = DigitsValue(code_->text().toStdString());
    // Refuses an empty text, non-digits and zero alike.
    if (number <= 0 || number > 9999) {
        platform::prompt().message("账户代码不能为空！重输。");
        code_->setFocus();
        return false;
    }
    // The padded form is the one stored and returned by Code(); it is also written back to the
    // field, so 12 shows as 0012 even when the save is refused.
    code_text_ = Padded(number, 4);
    code_->setText(QString::fromStdString(code_text_));
    const std::string name = name_->text().toStdString();
    if (name.empty()) {
        platform::prompt().message("账户名称不能为空！重输。");
        name_->setFocus();
        return false;
    }
    // MNo is empty here: an insert stores it so, and an update does not write it.
    const CMoneyDirRec record{code_text_, name, {}};
    std::string refusal;
    if (!(isNew_ ? InsertMoneyDir(record, db_) : UpdateAccount(record, refusal))) {
        // A filled refusal concerns the stored account, not the typed code, so the focus stays
        // where it is.
        if (!refusal.empty()) {
            platform::prompt().message(refusal, platform::Icon::Stop);
            return false;
        }
        platform::prompt().message("账户代码“" + code_text_ + "”已存在！重输。");
        code_->setFocus();
        return false;
    }
    CKwOpLog(kPartnerModule, kMoneyOperation,
             isNew_ ? "新增：" + code_text_ : "修改：" + oldCode_ + "为" + code_text_ + "_" + name);
    return true;
}
