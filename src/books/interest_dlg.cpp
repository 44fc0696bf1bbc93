/*
 * Asks for the conditions of an interest computation, and for the date and summary of its posting,
 * in two dialogs built in code. Values are read back through the controls' resource ids, so a
 * control must exist and carry its id before Text or control looks it up. On 确认 the entries go
 * through the functions of interest_checks; a failing one shows its message, focuses the control
 * to correct and makes Validate return false. The rate enters and leaves as a rate per day, while
 * the field shows it in the chosen kind; rateKind_ tells how the field is to be read.
 */
#include "books/interest_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "books/interest.h"
#include "books/interest_checks.h"
#include "core/number_text.h"
#include "ledger/account_subject_dlg.h"
#include "platform/prompt.h"
#include "res/books_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"

namespace {

const char* const kCaption = "Quibra软件";

CKwEdit* Edit(CKwDlg* dialog, int id, const std::string& text, const char* filter, int limit) {
    auto* edit = new CKwEdit(dialog);
    CKwDlg::SetControlId(edit, id);
    edit->SetInputMode(filter, limit);
    edit->setText(QString::fromStdString(text));
    return edit;
}

// Serves both QRadioButton and QCheckBox, whose constructors take the same text and parent; the
// text must be UTF-8.
template <class Button>
Button* Make(QWidget* parent, int id, const char* text, bool checked) {
    auto* button = new Button(QString::fromUtf8(text), parent);
    CKwDlg::SetControlId(button, id);
    button->setChecked(checked);
    return button;
}

// The focus moves only after the message has been shown; an id that no control carries leaves the
// focus where it is.
void Refuse(CKwDlg* dialog, const InterestCheck& check) {
    platform::prompt().show({check.message, kCaption, platform::Buttons::Ok, platform::Icon::Stop});
    if (QWidget* focus = dialog->control(check.focus)) focus->setFocus();
}

// Gives whatever is there from the offset on: of "20243", offset 4 and length 2 give "3". The size
// test keeps substr from throwing when the date ends before the offset, so an empty date fills the
// fields with empty texts.
std::string Part(const std::string& date, std::size_t from, std::size_t length) {
    return date.size() > from ? date.substr(from, length) : std::string();
}

}  // namespace

// Builds the controls and sets their starting state; the rate kinds are filled in later, by
// OnInitDialog. The counter-account option has no argument of its own: it starts from
// includeUnreviewed, because in the item ledger the 对方账户 box stands for that value, and
// CopyCounterAccount carries it back.
CZwInterestDlg::CZwInterestDlg(bool mainLedger, CDaoDatabase* db, const std::string& account,
                               const std::string& start, const std::string& end, int rateKind,
                               double ratePerDay, int debitDirection, int equalMonth, int allLevels,
                               int includeUnreviewed, int ownAccount, int dropZero, QWidget* parent)
    : CKwPlaceDlg(res::kDlgInterest, parent),
      m_nAllLevels(allLevels),
      m_nIncludeUnreviewed(includeUnreviewed),
      m_nOwnAccount(ownAccount),
      m_nCounterAccount(includeUnreviewed),
      m_nDropZero(dropZero),
      main_(mainLedger),
      db_(db),
      rateKind_(rateKind) {
    setWindowTitle(QStringLiteral("Quibra软件(利息计算)"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("输入下列条件"), this), 0, 0, 1, 4);
    // The table holds references to the caller's dates, so it must not outlive the constructor.
    const struct {
        const char* label;
        const std::string& date;
        int ids[3];
    } dates[] = {
        {"起息时间:", start, {res::kInterestStartYear, res::kInterestStartMonth, res::kInterestStartDay}},
        {"止息时间:", end, {res::kInterestEndYear, res::kInterestEndMonth, res::kInterestEndDay}}};
    int row = 1;
    for (const auto& d : dates) {
        layout->addWidget(new QLabel(QString::fromUtf8(d.label), this), row, 0);
        layout->addWidget(Edit(this, d.ids[0], Part(d.date, 0, 4), "STRING DIGIT", 4), row, 1);
        layout->addWidget(Edit(this, d.ids[1], Part(d.date, 4, 2), "STRING DIGIT", 2), row, 2);
        layout->addWidget(Edit(this, d.ids[2], Part(d.date, 6, 2), "STRING DIGIT", 2), row, 3);
        ++row;
    }
    layout->addWidget(new QLabel(QStringLiteral("账户代码:"), this), row, 0);
    // The remembered account is the one the user sees now: followed from here on.
    typedAt_ = code_moves::Latest(db_);
    CKwEdit* accountEdit = Edit(this, res::kInterestAccount, account, "CLASSNOSTRING", -1);
    // Runs on setText from code as well as on typing. Code that sets the field and knows a better
    // step must therefore assign typedAt_ after setText, as OnCommand and FollowAccount do.
    connect(accountEdit, &QLineEdit::textChanged, this, [this] { typedAt_ = code_moves::Latest(db_); });
    layout->addWidget(accountEdit, row, 1, 1, 2);
    layout->addWidget(AddButton(res::kInterestBrowse, QStringLiteral("浏览...")), row++, 3);
    layout->addWidget(new QLabel(QStringLiteral("利    率:"), this), row, 0);
    layout->addWidget(Edit(this, res::kInterestRate, FormatNumber(ZwShownRate(ratePerDay, rateKind), 0, 0, 4),
                           "NUMBER 0123456789.", -1),
                      row, 1);
    layout->addWidget(new QLabel(QStringLiteral("‰"), this), row, 2);
    kinds_ = new QComboBox(this);
    SetControlId(kinds_, res::kInterestRateKind);
    layout->addWidget(kinds_, row++, 3);
    const struct {
        int first, second;
        const char *firstText, *secondText;
        bool firstChecked;
    } pairs[] = {
        {res::kInterestEqualMonth, res::kInterestRealMonth, "等月法", "实月法", equalMonth != 0},
        {res::kInterestDebit, res::kInterestCredit, "借", "贷", debitDirection != 0},
        {res::kInterestNextLevel, res::kInterestAllLevels, "下一级", "所有下级", allLevels == 0},
    };
    // Each pair gets a parent widget of its own, because Qt makes radio buttons exclusive among
    // siblings; under one common parent the three pairs would be a single group. The second button
    // starts as the opposite of the first, so one of the two is always checked.
    for (const auto& p : pairs) {
        auto* group = new QWidget(this);
        auto* groupLayout = new QHBoxLayout(group);
        groupLayout->addWidget(Make<QRadioButton>(group, p.first, p.firstText, p.firstChecked));
        groupLayout->addWidget(Make<QRadioButton>(group, p.second, p.secondText, !p.firstChecked));
        layout->addWidget(group, row++, 0, 1, 4);
    }
    layout->addWidget(Make<QCheckBox>(this, res::kInterestOwnAccount, "本账", ownAccount != 0), row, 0);
    layout->addWidget(Make<QCheckBox>(this, res::kInterestCounterAccount, "对方账户", includeUnreviewed != 0),
                      row, 1);
    layout->addWidget(
        Make<QCheckBox>(this, res::kInterestIncludeUnreviewed, "&P.包含未复核凭证", includeUnreviewed != 0),
        row++, 2, 1, 2);
    layout->addWidget(Make<QCheckBox>(this, res::kInterestDropZero, "去掉利息为零的账户", dropZero != 0),
                      row++, 0, 1, 4);
    layout->addWidget(AddButton(res::kInterestOkButton, QStringLiteral("&S.确认")), row, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), row, 3);
    // activated is sent for the user's choice only, so filling the list and selecting the current
    // kind in OnInitDialog does not convert the rate.
    connect(kinds_, qOverload<int>(&QComboBox::activated), this, [this] { OnRateKindChosen(); });
}

// The id must belong to a line edit of this dialog, as the pointer found is used without a test.
std::string CZwInterestDlg::Text(int id) const {
    return control<QLineEdit>(id)->text().toStdString();
}

// Hides the options that do not apply to the ledger, then ends the dialog at once if there is
// nothing to compute on. Hidden boxes keep their checked state, and CopyCounterAccount still reads
// them.
void CZwInterestDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    for (const int id : main_ ? std::vector<int>{res::kInterestOwnAccount, res::kInterestCounterAccount}
                              : std::vector<int>{res::kInterestIncludeUnreviewed}) {
        control(id)->setEnabled(false);
        control(id)->hide();
    }
    // The accounts are counted first, and the ledger rows with MK='4' only when there are
    // accounts, so one message at most is shown.
    const char* refusal = nullptr;
    if (GetSqlLong(db_, main_ ? "Select Count(*) From Subt" : "Select Count(*) From XM") <= 0)
        refusal = "本年度未建立账户无需计息！";
    else if (GetSqlLong(db_, main_ ? "Select Count(*) From P0 Where MK='4'"
                                   : "Select Count(*) From PX Where MK='4'") <= 0)
        refusal = "本年度无任何数据，无需计息！";
    if (refusal) {
        CopyCounterAccount();
        platform::prompt().show({refusal, kCaption, platform::Buttons::Ok, platform::Icon::Stop});
        // RunAndGet sees this as a cancel and returns false. The return that follows leaves the
        // rate kinds unfilled.
        EndDialog(Rejected);
        return;
    }
    // The leading digit of each entry is the kind itself, which OnRateKindChosen reads back, and
    // it equals the entry's index, which setCurrentIndex relies on. Keep digit and order together
    // when changing the list.
    kinds_->clear();
    for (const char* kind : {"0 日利率", "1 月利率", "2 年利率"})
        kinds_->addItem(QString::fromUtf8(kind));
    kinds_->setCurrentIndex(rateKind_);
}

// Goes through the rate per day: the field is read in the old kind, then shown in the new one.
// Reading the field rather than a stored rate keeps what the user has just typed.
void CZwInterestDlg::OnRateKindChosen() {
    const QString item = kinds_->currentText();
    const int kind = item.isEmpty() ? 0 : item.at(0).digitValue();
    const double daily = ZwDailyRate(LeadingDouble(Text(res::kInterestRate)), rateKind_);
    control<QLineEdit>(res::kInterestRate)
        ->setText(QString::fromStdString(FormatNumber(ZwShownRate(daily, kind), 0, 0, 4)));
    // Must stay last. Changing from kind 0 to 1, the typed number has to be read as kind 0 first;
    // with rateKind_ already 1 it would be taken for a monthly rate and shown unconverted.
    rateKind_ = kind;
}

// Brings the public option fields in line with the boxes and buttons, hidden ones included.
void CZwInterestDlg::CopyCounterAccount() {
    const auto checked = [this](int id) { return control<QCheckBox>(id)->isChecked() ? 1 : 0; };
    m_nAllLevels = control<QRadioButton>(res::kInterestAllLevels)->isChecked() ? 1 : 0;
    m_nOwnAccount = checked(res::kInterestOwnAccount);
    m_nCounterAccount = checked(res::kInterestCounterAccount);
    m_nIncludeUnreviewed = checked(res::kInterestIncludeUnreviewed);
    m_nDropZero = checked(res::kInterestDropZero);
    // Has to follow the copying above. In the item ledger the 包含未复核 box is hidden, so with 对方账户
    // checked and the hidden box clear the field first becomes 0 and here 1.
    if (!main_) m_nIncludeUnreviewed = m_nCounterAccount;
}

// Handles the account chooser itself and passes 确认 on as kIdOk, so the base class treats the
// dialog's own button as its OK. The account field gets the focus whether or not an account was
// chosen.
bool CZwInterestDlg::OnCommand(int id) {
    if (id == res::kInterestBrowse) {
        if (const auto chosen = ChooseAccount(db_, 3, Text(res::kInterestAccount), this,
                                              main_ ? CZwSubt::ledgerMode : CZwSubt::itemMode)) {
            control<QLineEdit>(res::kInterestAccount)->setText(QString::fromStdString(chosen->code));
            // The code names the account the chooser's list showed: typed at the step it was read at.
            typedAt_ = chosen->listedAt;
        }
        control(res::kInterestAccount)->setFocus();
        return true;
    }
    return CKwPlaceDlg::OnCommand(id == res::kInterestOkButton ? res::kIdOk : id);
}

// Returns true when 确认 may go on. Follow answers nothing for a code left as it was, an empty text
// for a deleted one and otherwise the new code; the last two are told and stop this attempt. As
// typedAt_ has moved on by then, a second 确认 does not report the same change again.
bool CZwInterestDlg::FollowAccount() {
    // The item ledger's accounts are not the chart's: their changes are not followed.
    const std::string typed = Text(res::kInterestAccount);
    if (!main_ || typed.empty()) return true;
    const code_moves::Since since(db_, typedAt_);
    const auto now = since.Follow(code_refs::CodeKind::account, typed, typedAt_);
    typedAt_ = since.Last();
    if (!now) return true;
    InterestCheck told;
    told.focus = res::kInterestAccount;
    told.message = "科目“" + typed + "”";
    if (now->empty()) {
        told.message += "已被其他操作员删除，请核对后再按“确认”。";
    } else {
        control<QLineEdit>(res::kInterestAccount)->setText(QString::fromStdString(*now));
        // The setText above ran the textChanged handler, which stamps the newest step. Going back
        // to the step of `since` keeps a change made in between from being skipped next time.
        typedAt_ = since.Last();
        told.message += "已被其他操作员改为“" + *now + "”，窗口中已随之改为新的代码，请核对后再按“确认”。";
    }
    Refuse(this, told);
    return false;
}

// The account is followed first, so the checks see the code as it now stands in the chart. The
// option fields are copied only after everything passes; a refused attempt leaves them as they
// were.
bool CZwInterestDlg::Validate() {
    if (!FollowAccount()) return false;
    // The braces fill InterestInput by position, and eight of its nine fields are strings, so two
    // swapped entries would still compile.
    const InterestCheck check = CheckInterestInput(
        {main_, Text(res::kInterestStartYear), Text(res::kInterestStartMonth), Text(res::kInterestStartDay),
         Text(res::kInterestEndYear), Text(res::kInterestEndMonth), Text(res::kInterestEndDay),
         Text(res::kInterestAccount), Text(res::kInterestRate)},
        db_);
    if (!check.message.empty()) {
        Refuse(this, check);
        return false;
    }
    CopyCounterAccount();
    return true;
}

void CZwInterestDlg::GetValues(std::string& account, std::string& start, std::string& end,
                               int& debitDirection, int& equalMonth, double& ratePerDay,
                               int& rateKind) const {
    const auto date = [this](int y, int m, int d) {
        // 2024, 3 and 5 give 20240000 + 300 + 5 = "20240305"; the sum pads month and day, so "3"
        // and "03" come out alike.
        return std::to_string(LeadingInt(Text(y)) * 10000L + LeadingInt(Text(m)) * 100L +
                              LeadingInt(Text(d)));
    };
    account = Text(res::kInterestAccount);
    start = date(res::kInterestStartYear, res::kInterestStartMonth, res::kInterestStartDay);
    end = date(res::kInterestEndYear, res::kInterestEndMonth, res::kInterestEndDay);
    debitDirection = control<QRadioButton>(res::kInterestDebit)->isChecked() ? 1 : 0;
    equalMonth = control<QRadioButton>(res::kInterestEqualMonth)->isChecked() ? 1 : 0;
    rateKind = rateKind_;
    ratePerDay = ZwDailyRate(LeadingDouble(Text(res::kInterestRate)), rateKind_);
}

// After a cancel the arguments keep their values, so a caller may pass its own fields directly.
bool CZwInterestDlg::RunAndGet(std::string& account, std::string& start, std::string& end,
                               int& debitDirection, int& equalMonth, double& ratePerDay, int& rateKind) {
    if (exec() != Accepted) return false;
    GetValues(account, start, end, debitDirection, equalMonth, ratePerDay, rateKind);
    return true;
}

// The proposed date is shown without leading zeros: "20240305" fills in 2024, 3 and 5. A part the
// date lacks becomes "0", not an empty field.
CZwInterestPostDlg::CZwInterestPostDlg(CDaoDatabase* db, const std::string& proposedDate, QWidget* parent)
    : CKwPlaceDlg(res::kDlgInterestPost, parent), db_(db), summary_("利息") {
    setWindowTitle(QStringLiteral("Quibra软件(利息记账)"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("输入下列相关内容"), this), 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("记账日期:"), this), 1, 0);
    const auto number = [&proposedDate](std::size_t from, std::size_t length) {
        return std::to_string(LeadingInt(Part(proposedDate, from, length)));
    };
    layout->addWidget(Edit(this, res::kInterestPostYear, number(0, 4), "STRING DIGIT", 4), 1, 1);
    layout->addWidget(Edit(this, res::kInterestPostMonth, number(4, 2), "STRING DIGIT", 2), 1, 2);
    layout->addWidget(Edit(this, res::kInterestPostDay, number(6, 2), "STRING DIGIT", 2), 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("摘    要:"), this), 2, 0);
    layout->addWidget(Edit(this, res::kInterestPostSummary, summary_, "STRING NOT |[]'\"", 40), 2, 1, 1, 3);
    layout->addWidget(AddButton(res::kInterestPostOkButton, QStringLiteral("&S.确认")), 3, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 3, 3);
    for (const int id :
         {res::kInterestPostYear, res::kInterestPostMonth, res::kInterestPostDay, res::kInterestPostSummary})
        connect(control<QLineEdit>(id), &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // Needed once by hand, since the starting texts were set before the signals were connected.
    UpdateOk();
}

std::string CZwInterestPostDlg::Text(int id) const {
    return control<QLineEdit>(id)->text().toStdString();
}

// Tests only that the four fields are not empty; whether the date and summary are acceptable is
// left to Validate.
void CZwInterestPostDlg::UpdateOk() {
    bool filled = true;
    for (const int id :
         {res::kInterestPostYear, res::kInterestPostMonth, res::kInterestPostDay, res::kInterestPostSummary})
        filled = filled && !Text(id).empty();
    control(res::kInterestPostOkButton)->setEnabled(filled);
}

bool CZwInterestPostDlg::OnCommand(int id) {
    return CKwPlaceDlg::OnCommand(id == res::kInterestPostOkButton ? res::kIdOk : id);
}

bool CZwInterestPostDlg::Validate() {
    const InterestCheck check =
        CheckInterestPosting(Text(res::kInterestPostYear), Text(res::kInterestPostMonth),
                             Text(res::kInterestPostDay), Text(res::kInterestPostSummary), db_);
    if (!check.message.empty()) {
        Refuse(this, check);
        return false;
    }
    // The date is taken as the check composed it, not put together again from the fields. Both
    // results change only when the check passes.
    date_ = check.start;
    summary_ = Text(res::kInterestPostSummary);
    return true;
}

// Before a Validate that passed, the date is empty and the summary is still "利息".
void CZwInterestPostDlg::GetResults(std::string& date, std::string& summary) const {
    date = date_;
    summary = summary_;
}
