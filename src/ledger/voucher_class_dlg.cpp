/*
 * Shows the voucher classes in a list and lets the user add, change, delete and paste them. The
 * dialog turns its buttons into calls on the list, and the list calls back UpdateButtons when its
 * rows or selection may have changed. The list keeps the loaded classes beside its rows, and a
 * row's index is also the index of its class. Changes go to the database first, through the edit
 * dialog or the voucher class functions; Refill then reads everything again, so rows and classes
 * stay in step.
 */
#include "ledger/voucher_class_dlg.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/op_log.h"
#include "ledger/voucher_class.h"
#include "ledger/voucher_class_edit_dlg.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "res/voucher_class_ids.h"
#include "ui/list_commands.h"

namespace {

constexpr int kOperationVoucherClasses = 2;
constexpr int kLogTextLimit = 230;

void WriteLog(std::string text) {
    // The limit is counted in GBK length, not in the bytes of the string as held here; the
    // ellipsis comes on top of the 230.
    if (platform::gbkLength(text) > kLogTextLimit) text = platform::gbkLeft(text, kLogTextLimit) + "……";
    CKwOpLog(1, kOperationVoucherClasses, text);
}

}  // namespace

// ---- The list.

CZwCerClsList::CZwCerClsList(CDaoDatabase* db, CZwCerClsDlg& dialog, QWidget* parent)
    : CKwSetupList(db,
                   {.icons = {res::kIconVoucherClassList}, .clipboardFormat = res::kVoucherClassListFormat},
                   parent),
      dialog_(dialog) {}

// Rebuilds classes_ and the rows together in the same order, since the other methods look classes
// up by row index. LoadVoucherClasses appends, so the old entries must be cleared first.
void CZwCerClsList::Refill() {
    classes_.clear();
    LoadVoucherClasses(classes_, db_);
    DeleteAllItems();
    for (const CStr2Rec& c : classes_)
        AddRow({c.m_strCode, c.m_strName}, 0);
}

void CZwCerClsList::SelectCode(const std::string& code) {
    ClearSelection();
    // FindStr2RecByCode answers 0 for an unknown code, so the first row is selected then; the
    // check keeps an empty list from selecting a row that does not exist.
    if (!classes_.empty()) SelectItem(FindStr2RecByCode(code, classes_));
}

void CZwCerClsList::NewItem() {
    const int first = GetFirstSelected();
    const bool noneSelected = first < 0;
    CStr2Rec start;
    // The edit dialog starts from the selected class, else from the last one in code order, else
    // from an empty record.
    if (!noneSelected)
        start = classes_.at(static_cast<std::size_t>(first));
    else if (!classes_.empty())
        start = classes_.back();
    // Each accepted class reopens the dialog with that class as the new starting point, so several
    // can be entered in a row; the loop ends when the dialog is not accepted.
    for (;;) {
        CZwCerClsEditDlg edit(db_, start, true, this);
        if (edit.exec() != QDialog::Accepted) break;
        Refill();
        SelectCode(edit.Record().m_strCode);
        start = edit.Record();
    }
    if (noneSelected) dialog_.UpdateButtons();
}

void CZwCerClsList::ModifyItem() {
    const int first = GetFirstSelected();
    if (first < 0) return;
    const CStr2Rec before = classes_.at(static_cast<std::size_t>(first));
    CZwCerClsEditDlg edit(db_, before, false, this);
    // An accepted but unchanged record needs no reload.
    if (edit.exec() != QDialog::Accepted || edit.Record() == before) return;
    Refill();
    SelectCode(edit.Record().m_strCode);
}

void CZwCerClsList::DeleteItems() {
    const std::vector<int> selected = GetSelectedIndexes();
    if (selected.empty()) return;
    std::string log = "删除凭证类别：";
    bool deleted = false;
    // The indexes belong to classes_ as it was when the selection was read, so Refill has to wait
    // until the loop is over. A refused class is reported and the rest are still tried.
    for (int index : selected) {
        const CStr2Rec& shown = classes_.at(static_cast<std::size_t>(index));
        if (const std::string refusal = DeleteVoucherClass(shown, db_); !refusal.empty()) {
            platform::prompt().message(refusal);
            continue;
        }
        log += shown.m_strCode + " ";
        deleted = true;
    }
    Refill();
    const int rows = GetItemCount();
    if (rows > 0) SelectItem(std::min(static_cast<int>(selected.size()), rows - 1));
    // Every deletion is logged, also the one that leaves the year without a class.
    if (deleted) WriteLog(log);
    dialog_.UpdateButtons();
}

void CZwCerClsList::Paste() {
    Strings codes;
    bool cut = false;
    if (ReadClipboardItems(codes, cut) == 0) return;
    // An empty list may lag behind the table; it is loaded first so that the length check below
    // has a row to compare with.
    if (GetItemCount() == 0 && GetSqlLong(db_, "Select Count(*) From CerCls") > 0) Refill();
    // Voucher numbers are split by the length of the first class code, so codes must agree in
    // length: with "A" in the list, a first pasted code "AB" is refused. An empty list accepts
    // either.
    if (GetItemCount() > 0 && platform::gbkLength(GetItemText(0, 0)) != platform::gbkLength(codes.front())) {
        platform::prompt().message("类别字长度不相等，不能粘贴！");
        return;
    }
    const std::string source = SourceName();
    if (source == DatabaseName()) {
        platform::prompt().message("不能就地粘贴！");
        return;
    }
    std::unique_ptr<CDaoDatabase> sourceDb;
    try {
        // Opened as an existing database, because the clipboard gives only codes and the class
        // names are looked up in the source.
        sourceDb = std::make_unique<CDaoDatabase>(source, CDaoDatabase::OpenMode::Existing);
    } catch (const platform::SqlError&) {
        platform::prompt().message("打开源数据库：" + source + " 失败！");
        return;
    }
    std::string log = "从" + source + "粘贴凭证类别：";
    try {
        for (const std::string& code : codes) {
            // A class that exists, or a year that has vouchers, refuses the add; the others still come.
            AddVoucherClass({code, GetVoucherClassName(code, sourceDb.get())}, db_);
            log += code + " ";
        }
    } catch (const platform::SqlError& error) {
        // A full disk or another program's lock stops the paste; the classes before it stay.
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
    }
    // The source is needed only for the names, so it is closed before the list is reloaded.
    sourceDb.reset();
    Refill();
    if (GetItemCount() == 0) return;
    // If the last code was not added and is not in the list either, this selects the first row.
    SelectCode(codes.back());
    WriteLog(log);
    dialog_.UpdateButtons();
}

void CZwCerClsList::SelectAll() {
    CKwListCtrl::SelectAll();
    dialog_.UpdateButtons();
}

// ---- The dialog.

CZwCerClsDlg::CZwCerClsDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgVoucherClasses, parent), db_(db), list_(new CZwCerClsList(db, *this, this)) {
    setWindowTitle(QStringLiteral("设置凭证类别..."));
    SetEnterMovesFocus(false);
    SetControlId(list_, res::kVoucherClassList);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(AddButton(res::kVoucherClassNewButton, QStringLiteral("&A.新增")));
    buttons->addWidget(AddButton(res::kVoucherClassModifyButton, QStringLiteral("&M.修改")));
    buttons->addWidget(AddButton(res::kVoucherClassDeleteButton, QStringLiteral("&D.删除")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("凭 证 类 别 表"), this));
    left->addWidget(list_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Tied to the selection model the view has now: in Qt a view that is given another model gets
    // a new selection model, and this connection would not follow it.
    connect(list_->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
}

void CZwCerClsDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({80, 120}, {"类别字", "类别名称"});
    list_->Refill();
    if (list_->GetItemCount() > 0) {
        list_->SelectItem(0);
        list_->setFocus();
    } else if (GetSqlLong(db_, "Select Count(*) From CerDir") >= 1) {
        // With vouchers present AddVoucherClass refuses every class, so an empty list could not be
        // filled and the dialog closes at once. An empty list in a year without vouchers stays
        // open for the first class.
        platform::prompt().show({"本年度已有记账凭证，不能再设置凭证类别!", "Quibra软件",
                                 platform::Buttons::Ok, platform::Icon::Exclamation});
        EndDialog(Rejected);
        return;
    }
    UpdateButtons();
}

// Modify needs exactly one selected row, as ModifyItem works on the first selected only; Delete
// takes one or more.
void CZwCerClsDlg::UpdateButtons() {
    const int rows = list_->GetItemCount();
    const int selected = list_->GetSelectedCount();
    control(res::kVoucherClassNewButton)->setEnabled(true);
    control(res::kVoucherClassModifyButton)->setEnabled(rows > 0 && selected == 1);
    control(res::kVoucherClassDeleteButton)->setEnabled(rows > 0 && selected >= 1);
}

bool CZwCerClsDlg::OnCommand(int id) {
    switch (id) {
        case res::kVoucherClassNewButton:
            list_->NewItem();
            break;
        case res::kVoucherClassModifyButton:
            list_->ModifyItem();
            break;
        case res::kVoucherClassDeleteButton:
            list_->DeleteItems();
            break;
        default:
            return CKwDlg::OnCommand(id);
    }
    // Brings the buttons up to date after each list command, also when the edit dialog was
    // cancelled.
    UpdateButtons();
    return true;
}

// OK opens the selected class for change instead of closing the dialog; with nothing selected it
// does nothing.
void CZwCerClsDlg::OnOK() {
    list_->ModifyItem();
}

void RunVoucherClasses(CDaoDatabase* db) {
    CZwCerClsDlg classes(db);
    classes.exec();
}
