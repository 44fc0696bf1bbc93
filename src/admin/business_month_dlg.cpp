/*
 * Shows the open year file's business months in a list and lets the operator change one date at a
 * time. A modify command on the list unlocks the edit field below it, and the confirm button hands
 * the typed date back to the list. The list checks it against the calendar it loaded and then has
 * the dialog commit it to the database. That loaded calendar is also what the commit compares with
 * the stored one, so it takes a new date only after the commit has succeeded. Picking another row
 * ends an edit without saving it.
 */
#include "admin/business_month_dlg.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "admin/business_month.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "platform/prompt.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kOpBusinessMonth = 7;
constexpr int kRows = 13;
constexpr int kIconMonth = 609;
const std::string kWord = "业务";

}  // namespace

CMonthList::CMonthList(CBusinessMonthDlg& dialog, QWidget* parent) : CKwListCtrl(parent), dialog_(dialog) {}

// Has to run before Fill, which loads through db_; the year is the one ChangeDate checks new dates
// against.
void CMonthList::SetYear(int year, CDaoDatabase* db) {
    year_ = year;
    db_ = db;
}

// List row i stays entry i of months_; ChangeDate and OnRowChanged use the row number as an index
// into it.
void CMonthList::Fill() {
    DeleteAllItems();
    months_.Load(db_);
    for (int i = 0; i < months_.GetSize() && i < kRows; ++i)
        AddRow({months_.GetAt(i).sName, months_.GetAt(i).sDate}, 0);
}

// Works in two stages: the calendar rules first, without touching the database, then the commit,
// which may still refuse. The log entry, months_ and the row on screen follow only after both have
// passed.
bool CMonthList::ChangeDate(int index, const std::string& date) {
    std::vector<std::string> dates;
    for (int i = 0; i < months_.GetSize(); ++i)
        dates.push_back(months_.GetAt(i).sDate);
    const MonthDateVerdict verdict = CheckMonthDate(dates, year_, index, date);
    if (!verdict.accepted) {
        // Some refusals come without a text, such as a date equal to the present one or a row
        // index of -1; these end quietly.
        if (!verdict.message.empty()) platform::prompt().message(verdict.message);
        return false;
    }
    CKwMonth& month = months_.ElementAt(index);
    if (!dialog_.CommitMonthDate(months_, month.nNo, date)) return false;
    CKwOpLog(kOpBusinessMonth, "修改业务月" + month.sName + "为：" + date);
    // Keeps the loaded calendar equal to the stored one. Without it the next commit would find
    // this month different from what was shown and refuse it as changed elsewhere.
    month.sDate = date;
    SetItemText(index, 1, date);
    return true;
}

// The calendar has a fixed set of rows, so commands that add, remove or copy rows go. actions()
// returns a list of its own, which lets the loop remove entries from the menu while it runs.
void CMonthList::AdjustContextMenu(QMenu& popup) {
    CKwListCtrl::AdjustContextMenu(popup);
    for (QAction* action : popup.actions()) {
        const int id = action->data().toInt();
        if (id == res::kCmdNew || id == res::kCmdOpen || id == res::kCmdDelete || id == res::kCmdCopy ||
            id == res::kCmdCut || id == res::kCmdPaste)
            popup.removeAction(action);
    }
    // "修改" comes first: the separator now standing second goes.
    const QList<QAction*> left = popup.actions();
    if (left.size() > 1 && left[1]->isSeparator()) popup.removeAction(left[1]);
}

bool CMonthList::IsCommandAllowed(int id) const {
    if (id == res::kCmdOpen || id == res::kCmdModify) return GetSelectedCount() == 1;
    return true;
}

void CMonthList::GetIcons(std::vector<int>& ids) const {
    ids = {kIconMonth};
}

std::string CMonthList::GetDatabaseName() const {
    return db_ ? db_->name() : std::string();
}

void CMonthList::ModifyItem() {
    dialog_.StartEdit();
}

CBusinessMonthDlg::CBusinessMonthDlg(CDaoDatabase* db, int year, QWidget* parent)
    : CKwDlg(res::kDlgBusinessMonth, parent),
      db_(db),
      year_(year),
      list_(new CMonthList(*this, this)),
      nameLabel_(new QLabel(this)),
      dateEdit_(new CKwEdit(this)),
      confirm_(AddButton(res::kMonthConfirm, QStringLiteral("&S.确认"))) {
    SetControlId(list_, res::kMonthList);
    SetControlId(nameLabel_, res::kMonthName);
    SetControlId(dateEdit_, res::kMonthDate);
    dateEdit_->setMaxLength(8);
    auto* layout = new QGridLayout(this);
    layout->addWidget(list_, 0, 0, 1, 3);
    layout->addWidget(nameLabel_, 1, 0);
    layout->addWidget(dateEdit_, 1, 1);
    layout->addWidget(confirm_, 1, 2);
    // textEdited comes only from the operator's typing, not from setText, so showing another row's
    // date doesn't enable the button.
    connect(dateEdit_, &QLineEdit::textEdited, this, [this] {
        UpdateData(true);
        if (!confirm_->isEnabled()) confirm_->setEnabled(true);
    });
}

bool CBusinessMonthDlg::OnCommand(int id) {
    if (id == res::kMonthConfirm) {
        OnConfirm();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CBusinessMonthDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    setWindowTitle(QString::fromStdString("设置" + kWord + "月"));
    dateEdit_->setEnabled(false);
    confirm_->setEnabled(false);
    list_->SetYear(year_, db_);
    list_->Init();
    list_->SetColumns({150, 100}, {kWord + "月", " 年 月日"});
    list_->Fill();
    const int rows = list_->GetItemCount();
    // An empty calendar gets its default rows without a question; one with some other wrong number
    // of rows, say 11, is completed only if the operator agrees.
    if (rows != kRows &&
        (rows == 0 || platform::prompt().ask("警告：\n\n\t月份参数已被破坏，是否恢复默认值?"))) {
        WriteMissingMonthCalendar(db_, year_);
        list_->Fill();
    }
    connect(list_->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnRowChanged(); });
    if (list_->GetItemCount() > 0) list_->SelectItem(0);
    // Fills the name and date fields even if selecting the first row raised no selection signal.
    OnRowChanged();
}

void CBusinessMonthDlg::DoDataExchange(bool save) {
    if (save) {
        date_ = dateEdit_->text().toStdString();
        return;
    }
    const QSignalBlocker quiet(dateEdit_);
    dateEdit_->setText(QString::fromStdString(date_));
}

void CBusinessMonthDlg::OnRowChanged() {
    const int row = list_->GetFirstSelected();
    // With no row selected, the fields and selected_ keep their last values.
    if (row < 0 || row >= list_->Months().GetSize()) return;
    const CKwMonth month = list_->Months().GetAt(row);
    nameLabel_->setText(QString::fromStdString(month.sName));
    date_ = month.sDate;
    // OnConfirm changes this remembered row and does not ask the list for its selection again.
    selected_ = row;
    UpdateData(false);
    // Leaving a row abandons its edit.
    if (dateEdit_->isEnabled()) {
        dateEdit_->setEnabled(false);
        confirm_->setEnabled(false);
    }
}

void CBusinessMonthDlg::StartEdit() {
    dateEdit_->setEnabled(true);
    dateEdit_->setFocus();
    // Selects the two day digits of the eight-digit date: in 20240126 that is "26", so typing
    // replaces the day first. The confirm button stays disabled until something is typed.
    dateEdit_->setSelection(6, 2);
}

void CBusinessMonthDlg::OnConfirm() {
    UpdateData(true);
    // After a refusal the field stays open with the typed date, ready to be corrected.
    if (!list_->ChangeDate(selected_, date_)) return;
    dateEdit_->setEnabled(false);
    confirm_->setEnabled(false);
}

bool CBusinessMonthDlg::CommitMonthDate(const CKwMonthArray& shown, int csn, const std::string& newDate) {
    // The leading :: reaches the free function, which this member's own name would otherwise hide.
    return ::CommitMonthDate(*CRootApp::Instance(), db_, shown, csn, newDate);
}
