/*
 * Asks for the conditions of a ledger search and keeps conditions_ in step with the fields. An
 * edit passes through OnEditChanged into DoDataExchange, which copies between fields and
 * conditions and then decides which buttons are enabled. Acceptance goes through Validate, where
 * CheckBookSearch judges the conditions, and only then does ZwBuildBookSearch compose the caption
 * and statement from them. exchanging_ is set while the dialog writes its own fields, so those
 * writes are not taken for typing.
 */
#include "books/marky_find_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ledger/account_subject_dlg.h"
#include "platform/prompt.h"
#include "res/books_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"

namespace {

QRadioButton* Radio(QWidget* parent, int id, const char* text) {
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    CKwDlg::SetControlId(button, id);
    return button;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Works on its own copy of the conditions, so a cancelled dialog leaves the caller's untouched.
// The database is only borrowed and must outlive the dialog.
CZwBookFindDlg::CZwBookFindDlg(const BookSearchConditions& conditions, bool mainLedger, CDaoDatabase* db,
                               QWidget* parent)
    : CKwDlg(res::kDlgBookFind, parent), conditions_(conditions), mainLedger_(mainLedger), db_(db) {
    setWindowTitle(QStringLiteral("模糊账页条件"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入查找的条件"), this), 0, 0, 1, 4);
    // Every edit field is made here so that each one reports its changes with its own id; a length
    // of 0 sets no limit.
    const auto edit = [this](int id, const std::string& mode, int length) {
        auto* field = new CKwEdit(this);
        SetControlId(field, id);
        field->SetInputMode(mode);
        if (length > 0) field->setMaxLength(length);
        connect(field, &QLineEdit::textChanged, this, [this, id] { OnEditChanged(id); });
        return field;
    };
    summary_ = edit(res::kBookFindSummary, "STRING NOT |[]'\" ", 40);
    account_ = edit(res::kBookFindAccount, "CLASSNOSTRING", 25);
    layout->addWidget(new QLabel(QStringLiteral("摘要："), this), 1, 0);
    layout->addWidget(summary_, 1, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("科目："), this), 2, 0);
    layout->addWidget(account_, 2, 1, 1, 2);
    layout->addWidget(AddButton(res::kBookFindBrowse, QStringLiteral("浏览科目...")), 2, 3);

    auto* period = new QGroupBox(QStringLiteral("时间范围"), this);
    auto* periodLayout = new QHBoxLayout(period);
    auto* year = new QLabel(period);
    SetControlId(year, res::kBookFindYear);
    startMonth_ = edit(res::kBookFindStartMonth, "", 2);
    endMonth_ = edit(res::kBookFindEndMonth, "", 2);
    periodLayout->addWidget(year);
    periodLayout->addWidget(new QLabel(QStringLiteral("年"), period));
    periodLayout->addWidget(startMonth_);
    periodLayout->addWidget(new QLabel(QStringLiteral("月 至"), period));
    periodLayout->addWidget(endMonth_);
    periodLayout->addWidget(new QLabel(QStringLiteral("月"), period));
    layout->addWidget(period, 3, 0, 1, 4);

    auto* amounts = new QHBoxLayout;
    firstAmount_ = edit(res::kBookFindFirstAmount, "STRING 0123456789.-", 0);
    secondAmount_ = edit(res::kBookFindSecondAmount, "STRING 0123456789.-", 0);
    amounts->addWidget(new QLabel(QStringLiteral("金额在"), this));
    amounts->addWidget(firstAmount_);
    amounts->addWidget(new QLabel(QStringLiteral("与"), this));
    amounts->addWidget(secondAmount_);
    amounts->addWidget(new QLabel(QStringLiteral("之间"), this));
    layout->addLayout(amounts, 4, 0, 1, 4);

    // Each group's buttons exclude one another: a click sets one and clears the others.
    auto* sides = new QGroupBox(QStringLiteral("金额方向"), this);
    auto* sidesLayout = new QHBoxLayout(sides);
    auto* sideGroup = new QButtonGroup(sides);
    for (auto* button : {debit_ = Radio(sides, res::kBookFindDebit, "借方"),
                        credit_ = Radio(sides, res::kBookFindCredit, "贷方"),
                        bothSides_ = Radio(sides, res::kBookFindBothSides, "自动")}) {
        sideGroup->addButton(button);
        sidesLayout->addWidget(button);
    }
    layout->addWidget(sides, 5, 0, 1, 2);
    auto* order = new QGroupBox(QStringLiteral("排序方式"), this);
    auto* orderLayout = new QHBoxLayout(order);
    auto* orderGroup = new QButtonGroup(order);
    for (auto* button : {byDate_ = Radio(order, res::kBookFindByDate, "按日期"),
                        byAccount_ = Radio(order, res::kBookFindByAccount, "按科目")}) {
        orderGroup->addButton(button);
        orderLayout->addWidget(button);
    }
    layout->addWidget(order, 5, 2, 1, 2);

    open_ = AddButton(res::kBookFindOpen, QStringLiteral("打开"));
    layout->addWidget(open_, 6, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("关闭")), 6, 3);
}

// Runs modally. Unless the dialog is accepted, `caption` and `statement` are not touched.
bool CZwBookFindDlg::ZwBuildBookSearch(std::string& caption, BookSearchStatement& statement) {
    if (exec() != Accepted) return false;
    ComposeSearch(caption, statement);
    return true;
}

// Needs only conditions_, not the fields, so it also works on a dialog that was not run. The name
// is looked up only when an account is given.
void CZwBookFindDlg::ComposeSearch(std::string& caption, BookSearchStatement& statement) const {
    const std::string name = conditions_.account.empty()
                                 ? ""
                                 : ZwGetAccountName(db_, mainLedger_ ? "Subt" : "XM", conditions_.account);
    caption = BookSearchCaption(conditions_, name);
    statement = BookSearchSql(conditions_, mainLedger_);
}

bool CZwBookFindDlg::OnCommand(int id) {
    // "打开" is turned into the ordinary OK command, so the button and the Enter key take the same
    // way through the base class.
    if (id == res::kBookFindOpen) return CKwDlg::OnCommand(res::kIdOk);
    if (id == res::kBookFindBrowse) {
        OnBrowse();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

// The year is shown in a label and cannot be edited; it comes from the conditions and is not part
// of the exchange below.
void CZwBookFindDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    control<QLabel>(res::kBookFindYear)->setText(Q(conditions_.year));
    DoDataExchange(false);
    account_->setFocus();
}

// With `save` the fields go into conditions_, otherwise conditions_ goes into the fields. The
// enabling at the end runs in both directions and reads conditions_, which by then agrees with the
// fields.
void CZwBookFindDlg::DoDataExchange(bool save) {
    BookSearchConditions& c = conditions_;
    const std::pair<CKwEdit*, std::string*> texts[] = {
        {summary_, &c.summary},           {account_, &c.account},       {firstAmount_, &c.firstAmount},
        {secondAmount_, &c.secondAmount}, {startMonth_, &c.startMonth}, {endMonth_, &c.endMonth}};
    if (save) {
        for (const auto& [field, value] : texts)
            *value = field->text().toStdString();
        // With neither debit nor credit checked the side becomes 3, which puts no condition on the
        // direction.
        c.side = debit_->isChecked() ? 1 : credit_->isChecked() ? 2 : 3;
        c.byAccount = byAccount_->isChecked();
    } else {
        // setText fires textChanged, and without this flag OnEditChanged would save half-loaded
        // fields over the conditions.
        exchanging_ = true;
        // A field that already holds its value is left alone, since setText would move the cursor
        // to the end while the user is typing.
        for (const auto& [field, value] : texts)
            if (field->text().toStdString() != *value) field->setText(Q(*value));
        (c.side == 1 ? debit_ : c.side == 2 ? credit_ : bothSides_)->setChecked(true);
        (c.byAccount ? byAccount_ : byDate_)->setChecked(true);
        exchanging_ = false;
    }
    // A month range alone is no search; the order only matters when an account is given.
    open_->setEnabled(!c.summary.empty() || !c.account.empty() || !c.firstAmount.empty() ||
                      !c.secondAmount.empty());
    byDate_->setEnabled(!c.account.empty());
    byAccount_->setEnabled(!c.account.empty());
}

// Typing in the account field also picks the order: typing 101 switches to "按科目", and clearing the
// field goes back to "按日期". An order chosen by hand is therefore lost at the next change of the
// account.
void CZwBookFindDlg::OnEditChanged(int id) {
    if (exchanging_) return;
    DoDataExchange(true);
    if (id != res::kBookFindAccount) return;
    // This must follow the save, which would otherwise overwrite it with the state of the radio
    // button, and it must come before the load that shows it.
    conditions_.byAccount = !conditions_.account.empty();
    DoDataExchange(false);
}

// Saves first, so that the chooser gets the code as typed and the later load does not bring back
// old texts in the other fields. Without a choice the conditions stay as saved.
void CZwBookFindDlg::OnBrowse() {
    DoDataExchange(true);
    if (const auto chosen = ChooseAccount(db_, 3, conditions_.account, this,
                                          mainLedger_ ? CZwSubt::ledgerMode : CZwSubt::itemMode)) {
        conditions_.account = chosen->code;
        // Set by hand, because OnEditChanged ignores the text change made by the load below.
        conditions_.byAccount = true;
        DoDataExchange(false);
    }
    account_->setFocus();
}

// The save comes first because it also refreshes the state of "打开", which is tested next.
bool CZwBookFindDlg::Validate() {
    DoDataExchange(true);
    // Enter reaches OK even while "打开" is disabled: a month range alone is still no search.
    if (!open_->isEnabled()) return false;
    const BookSearchCheck check = CheckBookSearch(conditions_, mainLedger_, db_);
    // CheckBookSearch may have taken blanks out of the summary, so the fields are loaded again,
    // before any message, to show what was really searched.
    DoDataExchange(false);
    if (check.message.empty()) return true;
    platform::prompt().show(
        {check.message, "Quibra软件", platform::Buttons::Ok, platform::Icon::Exclamation, 0});
    // The check names the field at fault, and the cursor goes there once the message is closed.
    if (QWidget* focus = control(check.focus)) focus->setFocus();
    return false;
}
