/*
 * Builds the query dialog in code, fills it from the caller's conditions and turns the entries
 * back into the public result members. DoDataExchange carries values between controls and members
 * in both directions; OnTableType and OnBrowse save through it before they change a member and
 * load again afterwards. subjects_ picks the table queried and the boxes shown. Validate hands the
 * entries to CheckBookQuery and writes the two dates only when that finds nothing wrong.
 */
#include "books/book_query_dlg.h"

#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "books/book_query.h"
#include "core/root_app.h"
#include "ledger/account_subject_dlg.h"
#include "platform/prompt.h"
#include "res/books_ids.h"
#include "ui/kw_edit.h"

namespace {

// The order is that of dateEdits_ and dateParts_: 0 to 2 are the start's year, month and day, 3 to
// 5 the end's. The constructor, OnTableType and Validate rely on these positions.
constexpr int kDateIds[6] = {res::kBookQueryStartYear, res::kBookQueryStartMonth, res::kBookQueryStartDay,
                             res::kBookQueryEndYear,   res::kBookQueryEndMonth,   res::kBookQueryEndDay};

template <class Button>
Button* Make(QWidget* parent, int id, const char* text) {
    auto* button = new Button(QString::fromUtf8(text), parent);
    CKwDlg::SetControlId(button, id);
    return button;
}

}  // namespace

// m_nCounterAccount starts from includeUnreviewed because the item table asks for that flag
// through the counter account box; Validate copies it back for that table.
CZwBookQueryDlg::CZwBookQueryDlg(int subjectsFlag, CDaoDatabase* db, const std::string& startDate,
                                 const std::string& endDate, const std::string& account,
                                 const std::string& levelMode, int includeUnreviewed, int ownAccount,
                                 int dropLevelBalances, int dropWithoutAmounts, int balanceOnly, int dialogId,
                                 QWidget* parent)
    : CKwPlaceDlg(dialogId, parent),
      m_strStartDate(startDate),
      m_strEndDate(endDate),
      m_strAccount(account),
      m_strLevelMode(levelMode),
      m_nBalanceOnly(balanceOnly),
      m_nIncludeUnreviewed(includeUnreviewed),
      m_nOwnAccount(ownAccount),
      m_nCounterAccount(includeUnreviewed),
      m_nDropLevelBalances(dropLevelBalances),
      m_nDropWithoutAmounts(dropWithoutAmounts),
      db_(db),
      subjects_(subjectsFlag) {
    setWindowTitle(QStringLiteral("账簿余额发生额查询"));
    for (const std::string* date : {&startDate, &endDate}) {
        const std::size_t base = date == &startDate ? 0 : 3;
        // "20240315" splits into "2024", "03" and "15", while "202403" leaves the day empty. The
        // length tests are needed because substr throws when its position lies beyond the end of
        // the text.
        dateParts_[base] = date->substr(0, 4);
        dateParts_[base + 1] = date->size() >= 6 ? date->substr(4, 2) : "";
        dateParts_[base + 2] = date->size() >= 8 ? date->substr(6, 2) : "";
    }
    auto* layout = new QGridLayout(this);
    auto* year = new QLabel(this);
    SetControlId(year, res::kBookQueryYear);
    layout->addWidget(new QLabel(QStringLiteral("年度："), this), 0, 0);
    layout->addWidget(year, 0, 1);
    for (int i = 0; i < 6; ++i) {
        dateEdits_[i] = new CKwEdit(this);
        SetControlId(dateEdits_[i], kDateIds[i]);
        dateEdits_[i]->SetInputMode("STRING DIGIT", i % 3 == 0 ? 4 : 2);
        layout->addWidget(dateEdits_[i], 1 + i / 3, 1 + i % 3);
    }
    layout->addWidget(new QLabel(QStringLiteral("起始日期："), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("终止日期："), this), 2, 0);
    account_ = new CKwEdit(this);
    SetControlId(account_, res::kBookQueryAccount);
    account_->SetInputMode("CLASSNOSTRING", -1, -1);
    account_->setMaxLength(25);
    layout->addWidget(new QLabel(QStringLiteral("账户："), this), 3, 0);
    layout->addWidget(account_, 3, 1, 1, 2);
    layout->addWidget(AddButton(res::kBookQueryBrowse, QStringLiteral("浏览...")), 3, 3);

    auto* levels = new QGroupBox(QStringLiteral("账户"), this);
    auto* levelsLayout = new QHBoxLayout(levels);
    levelsLayout->addWidget(nextLevel_ = Make<QRadioButton>(levels, res::kBookQueryNextLevel, "下一级"));
    levelsLayout->addWidget(allLevels_ = Make<QRadioButton>(levels, res::kBookQueryAllLevels, "所有下级"));
    layout->addWidget(levels, 4, 0, 1, 4);

    auto* state = new QGroupBox(QStringLiteral("账簿记录状态"), this);
    auto* stateLayout = new QHBoxLayout(state);
    stateLayout->addWidget(unreviewed_ =
                               Make<QCheckBox>(state, res::kBookQueryIncludeUnreviewed, "&P.包含未复核凭证"));
    stateLayout->addWidget(own_ = Make<QCheckBox>(state, res::kBookQueryOwnAccount, "本账"));
    stateLayout->addWidget(counter_ = Make<QCheckBox>(state, res::kBookQueryCounterAccount, "对方账户"));
    layout->addWidget(state, 5, 0, 1, 4);

    auto* content = new QGroupBox(QStringLiteral("账户经济内容"), this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(dropLevel_ =
                                 Make<QCheckBox>(content, res::kBookQueryDropLevel, "去掉期末余额平的账户"));
    contentLayout->addWidget(
        dropWithout_ = Make<QCheckBox>(content, res::kBookQueryDropWithoutAmounts, "去掉零发生额的账户"));
    layout->addWidget(content, 6, 0, 1, 4);

    auto* types = new QButtonGroup(this);
    types->addButton(balanceOnly_ = Make<QRadioButton>(this, res::kBookQueryBalanceOnly, "余额表"));
    types->addButton(withAmounts_ = Make<QRadioButton>(this, res::kBookQueryWithAmounts, "余额及发生额表"));
    layout->addWidget(balanceOnly_, 7, 0, 1, 2);
    layout->addWidget(withAmounts_, 7, 2, 1, 2);
    BindCommand(balanceOnly_, res::kBookQueryBalanceOnly);
    BindCommand(withAmounts_, res::kBookQueryWithAmounts);

    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")), 8, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")), 8, 3);
}

void CZwBookQueryDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    const int year = CRootApp::Instance() ? CRootApp::Instance()->GetDataFile().GetYear() : 0;
    control<QLabel>(res::kBookQueryYear)->setText(QString::number(year));
    // An empty account table ends the dialog as Rejected before any condition is loaded into the
    // controls.
    if (GetSqlLong(db_, subjects_ ? "Select Count(*) From Subt" : "Select Count(*) From XM") < 1) {
        platform::prompt().message("本年度尚未建立会计科目", platform::Icon::Stop);
        EndDialog(Rejected);
        return;
    }
    // The ledger table hides the own and counter account boxes, the item table the unreviewed box.
    // Hidden boxes still take part in DoDataExchange, so their members keep the values given to
    // the constructor.
    const std::vector<QCheckBox*> hidden =
        subjects_ ? std::vector<QCheckBox*>{own_, counter_} : std::vector<QCheckBox*>{unreviewed_};
    for (QCheckBox* box : hidden) {
        box->setEnabled(false);
        box->hide();
    }
    (m_strLevelMode != "0" ? nextLevel_ : allLevels_)->setChecked(true);
    (m_nBalanceOnly ? balanceOnly_ : withAmounts_)->setChecked(true);
    // The controls must be loaded before OnTableType, which starts by saving them: called first,
    // it would overwrite the date parts and the account with the still empty fields. It also reads
    // the table type button set just above.
    DoDataExchange(false);
    OnTableType();
}

void CZwBookQueryDlg::DoDataExchange(bool save) {
    // One list of pairs serves both directions, so a box is added in one place. The table type and
    // level buttons are not in it: OnTableType and Validate read those.
    const std::pair<QCheckBox*, int*> boxes[] = {{unreviewed_, &m_nIncludeUnreviewed},
                                                 {own_, &m_nOwnAccount},
                                                 {counter_, &m_nCounterAccount},
                                                 {dropLevel_, &m_nDropLevelBalances},
                                                 {dropWithout_, &m_nDropWithoutAmounts}};
    if (save) {
        for (int i = 0; i < 6; ++i)
            dateParts_[i] = dateEdits_[i]->text().toStdString();
        m_strAccount = account_->text().toStdString();
        for (const auto& [box, value] : boxes)
            *value = box->isChecked() ? 1 : 0;
        return;
    }
    for (int i = 0; i < 6; ++i)
        dateEdits_[i]->setText(QString::fromStdString(dateParts_[i]));
    account_->setText(QString::fromStdString(m_strAccount));
    for (const auto& [box, value] : boxes)
        box->setChecked(*value != 0);
}

bool CZwBookQueryDlg::OnCommand(int id) {
    if (id == res::kBookQueryBalanceOnly || id == res::kBookQueryWithAmounts) {
        OnTableType();
        return true;
    }
    if (id == res::kBookQueryBrowse) {
        OnBrowse();
        return true;
    }
    return CKwPlaceDlg::OnCommand(id);
}

// Brings the fields in line with the table type. For a balance table the start date and the
// amounts box are disabled and the box's flag is cleared; switching back leaves the box unchecked,
// while the start date's text stays. Without the save at the top, the reload at the end would
// throw away what has been typed.
void CZwBookQueryDlg::OnTableType() {
    DoDataExchange(true);
    m_nBalanceOnly = balanceOnly_->isChecked() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        dateEdits_[i]->setEnabled(!m_nBalanceOnly);
    dropWithout_->setEnabled(!m_nBalanceOnly);
    if (m_nBalanceOnly) m_nDropWithoutAmounts = 0;
    DoDataExchange(false);
}

void CZwBookQueryDlg::OnBrowse() {
    // The save gives the chooser the account as typed and keeps the other entries through the
    // reload. When nothing is chosen, the field stays as it is.
    DoDataExchange(true);
    if (const auto chosen =
            ChooseAccount(db_, 3, m_strAccount, this, subjects_ ? CZwSubt::ledgerMode : CZwSubt::itemMode)) {
        m_strAccount = chosen->code;
        DoDataExchange(false);
    }
    account_->setFocus();
}

// The date parts and the account checked here are those of the last saving exchange, while the
// table type is read from its button.
bool CZwBookQueryDlg::Validate() {
    BookQueryInput input;
    input.subjects = subjects_ != 0;
    input.balanceOnly = balanceOnly_->isChecked();
    m_nBalanceOnly = input.balanceOnly ? 1 : 0;
    input.startYear = dateParts_[0];
    input.startMonth = dateParts_[1];
    input.startDay = dateParts_[2];
    input.endYear = dateParts_[3];
    input.endMonth = dateParts_[4];
    input.endDay = dateParts_[5];
    input.account = m_strAccount;
    const BookQueryCheck check = CheckBookQuery(input, db_);
    if (!check.message.empty()) {
        platform::prompt().message(check.message, platform::Icon::Stop);
        if (QWidget* focus = control(check.focus)) focus->setFocus();
        return false;
    }
    m_strStartDate = check.startDate;
    m_strEndDate = check.endDate;
    m_strLevelMode = nextLevel_->isChecked() ? "1" : "0";
    // For the item table the order matters: the exchange writes m_nIncludeUnreviewed from its
    // hidden box, and only then may the counter account's value replace it. The other way round,
    // the user's choice would be lost.
    DoDataExchange(true);
    if (!subjects_) m_nIncludeUnreviewed = m_nCounterAccount;
    return true;
}
