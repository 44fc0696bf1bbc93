/*
 * Asks for the conditions of a balance and movement table: account, two projects, unit and the
 * kind of sub-item to list by. The dialog adds its fields to the grid of CZwBookQueryDlg, which
 * handles the remaining conditions. Each edit of the account looks the subject up into m_subject,
 * and that subject decides which project and unit fields are open and which groupings are offered.
 * The members passed to the constructor fill the fields at the start and are written back in
 * Validate, so a caller should read them after the dialog was accepted.
 */
#include "projects/ck_fse_cond_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "ledger/account_subject_dlg.h"
#include "platform/prompt.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "res/books_ids.h"
#include "res/project_ids.h"
#include "ui/kw_edit.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

struct GroupItem {
    int column;
    const char* text;
};
// The leading digit of each text is working data: OnAccountChanged finds the entry by it and
// Validate turns it back into the column. The order matches the places 0 to 2 that
// OnAccountChanged counts through.
constexpr GroupItem kGroupItems[] = {{0, "0 第一项目"}, {1, "1 第二项目"}, {2, "2 单位"}};

}  // namespace

CCkBalanceCondDlg::CCkBalanceCondDlg(CDaoDatabase* db, const std::string& startDate,
                                     const std::string& endDate, const std::string& account,
                                     const std::string projects[2], const std::string& unit, int groupColumn,
                                     const std::string& levelMode, int includeUnreviewed,
                                     int dropZeroBalances, int dropZeroMovements, int balanceOnly,
                                     QWidget* parent)
    : CZwBookQueryDlg(1, db, startDate, endDate, std::string(), levelMode, includeUnreviewed, 1,
                      dropZeroBalances, dropZeroMovements, balanceOnly, res::kDlgBalanceCond, parent),
      m_strSubject(account),
      m_strProjects{projects[0], projects[1]},
      m_strUnit(unit),
      m_nGroupColumn(groupColumn),
      db_(db),
      account_(new CKwEdit(this)),
      projects_{new CKwEdit(this), new CKwEdit(this)},
      unit_(new CKwEdit(this)),
      group_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("打开余额及发生额表"));
    struct Row {
        const char* label;
        CKwEdit* edit;
        int editId;
        int chooserId;
    };
    // The order matters, because the chooser buttons are later picked out by position: 1 and 2 for
    // the projects, 3 for the unit.
    const Row rows[] = {
        {"&K.会计科目：", account_, res::kBalanceCondAccount, res::kBalanceCondChooseAccount},
        {"&1.第一项目：", projects_[0], res::kBalanceCondFirst, res::kBalanceCondChooseFirst},
        {"&2.第二项目：", projects_[1], res::kBalanceCondSecond, res::kBalanceCondChooseSecond},
        {"&D.单    位：", unit_, res::kBalanceCondUnit, res::kBalanceCondChooseUnit},
    };
    // The cast relies on the base dialog having a grid as its layout; the new rows start right
    // below the ones it already has.
    auto* grid = static_cast<QGridLayout*>(layout());
    int r = grid->rowCount();
    QPushButton* choosers[4] = {};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SetControlId(rows[i].edit, rows[i].editId);
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].label), this), r, 0);
        grid->addWidget(rows[i].edit, r, 1, 1, 2);
        choosers[i] = AddButton(rows[i].chooserId, QStringLiteral("…"));
        grid->addWidget(choosers[i], r++, 3);
    }
    chooseProject_[0] = choosers[1];
    chooseProject_[1] = choosers[2];
    chooseUnit_ = choosers[3];
    SetControlId(group_, res::kBalanceCondGroup);
    auto* output = new QGroupBox(QStringLiteral("子目输出模式"), this);
    auto* outputLayout = new QHBoxLayout(output);
    outputLayout->addWidget(group_);
    grid->addWidget(output, r, 0, 1, 4);
    // The table's own fields come below those of the base: its buttons move under them.
    const int last = grid->rowCount();
    for (const auto& [id, column] : {std::pair{res::kIdOk, 2}, {res::kIdCancel, 3}}) {
        if (QWidget* button = control(id)) {
            grid->removeWidget(button);
            grid->addWidget(button, last, column);
        }
    }
    connect(account_, &QLineEdit::textChanged, this, [this] { OnAccountChanged(); });
}

// The input limits are set before the texts. The account goes in before the projects and the unit,
// since its change signal clears the fields that the account does not keep.
void CCkBalanceCondDlg::OnInitDialog() {
    CZwBookQueryDlg::OnInitDialog();
    // The base table's own account field gives way to the account of this dialog.
    for (const int id : {res::kBookQueryAccount, res::kBookQueryBrowse})
        if (QWidget* own = control(id)) own->hide();
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text() == QStringLiteral("账户：")) label->hide();
    account_->SetInputMode("STRING 0123456789-", 25);
    for (CKwEdit* edit : projects_)
        edit->SetInputMode("STRING DIGIT", 20);
    unit_->SetInputMode("STRING DIGIT", 4);
    account_->setText(Q(m_strSubject));
    // A stored project is a one-character kind mark followed by the code, and the field shows just
    // the code: 10203 appears as 0203.
    for (int k : {0, 1})
        projects_[k]->setText(Q(m_strProjects[k].empty() ? std::string() : m_strProjects[k].substr(1)));
    unit_->setText(Q(m_strUnit));
    // Setting an empty account text sends no change signal, and the projects and unit were filled
    // after the last one. This call brings the enabled fields and the groupings in line in either
    // case.
    OnAccountChanged();
}

// An empty mark means that the current account does not keep this project. Place 0 is the first
// project, any other value the second.
std::string CCkBalanceCondDlg::KindMark(int k) const {
    return m_subject.m_strValue[k == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
}

// Runs on every change of the account text, so half-typed codes come through here too. A code that
// is not found replaces the subject with a fresh one; otherwise the marks of the previous account
// would keep its fields open.
void CCkBalanceCondDlg::OnAccountChanged() {
    if (!m_subject.FindBoundSubject(account_->text().toStdString(), db_))
        m_subject = CZwSubt(CZwSubt::ledgerMode);
    const bool kept[3] = {!KindMark(0).empty(), !KindMark(1).empty(),
                          !m_subject.m_strValue[CZwSubt::sDw].empty()};
    CKwEdit* edits[3] = {projects_[0], projects_[1], unit_};
    QPushButton* choosers[3] = {chooseProject_[0], chooseProject_[1], chooseUnit_};
    group_->clear();
    for (int place = 0; place < 3; ++place) {
        if (!kept[place]) edits[place]->clear();
        edits[place]->setEnabled(kept[place]);
        choosers[place]->setEnabled(kept[place]);
        if (kept[place]) group_->addItem(QString::fromUtf8(kGroupItems[place].text));
    }
    // The box lists just the kept places, so its index is not the column. With first project and
    // unit kept, column 2 is item 1, while column 1 is not found and leaves nothing selected.
    group_->setCurrentIndex(group_->findText(QString::number(m_nGroupColumn), Qt::MatchStartsWith));
    group_->setEnabled(kept[0] || kept[1] || kept[2]);
}

void CCkBalanceCondDlg::OnChooseAccount() {
    // Setting the text also runs OnAccountChanged through its signal, so the other fields follow
    // the chosen account.
    if (const auto chosen = ChooseAccount(db_, 3, account_->text().toStdString(), this))
        account_->setText(Q(chosen->code));
    account_->setFocus();
}

// Does nothing for a project the account does not keep. The chooser gets the mark in front of the
// code, the same form m_strProjects has, and the field receives the code without it.
void CCkBalanceCondDlg::ChooseProject(int k) {
    if (KindMark(k).empty()) return;
    CCkKmDlg chooser(db_, kCodeChooseAny, KindMark(k) + projects_[k]->text().toStdString(), false, this);
    if (chooser.exec() == Accepted && !chooser.SelectedCodes().empty()) {
        m_strProjects[k] = std::to_string(chooser.Kind()) + chooser.SelectedCodes().front();
        projects_[k]->setText(Q(chooser.SelectedCodes().front()));
    }
    projects_[k]->setFocus();
}

void CCkBalanceCondDlg::OnChooseUnit() {
    // The 1 puts the unit dialog in chooser mode, with the unit now in the field selected first.
    // Its OK loads the picked unit, so CurrentUnit() is filled once exec returns Accepted.
    CCkDwDlg chooser(1, unit_->text().toStdString(), db_, this);
    if (chooser.exec() == Accepted) unit_->setText(Q(chooser.CurrentUnit().KNO));
    unit_->setFocus();
}

// Handles the four chooser buttons here and passes other commands, such as OK and cancel, to the
// base dialog.
bool CCkBalanceCondDlg::OnCommand(int id) {
    switch (id) {
        case res::kBalanceCondChooseAccount:
            OnChooseAccount();
            return true;
        case res::kBalanceCondChooseFirst:
        case res::kBalanceCondChooseSecond:
            ChooseProject(id == res::kBalanceCondChooseFirst ? 0 : 1);
            return true;
        case res::kBalanceCondChooseUnit:
            OnChooseUnit();
            return true;
        default:
            return CZwBookQueryDlg::OnCommand(id);
    }
}

// Lets the base check its own fields first, then the account and the grouping, and at the end
// writes the project and unit conditions back.
bool CCkBalanceCondDlg::Validate() {
    if (!CZwBookQueryDlg::Validate()) return false;
    const auto stop = [](const std::string& text, QWidget* focus) {
        platform::prompt().message(text, platform::Icon::Stop);
        focus->setFocus();
        return false;
    };
    // The account's marks follow every edit of the field (OnAccountChanged).
    m_strSubject = account_->text().toStdString();
    // An account marked this way is listed by projects or units, so it needs a grouping but no
    // sub-accounts.
    const bool kept = m_subject.m_strValue[CZwSubt::sOp] == "a" || m_subject.m_strValue[CZwSubt::sOp] == "A";
    if (!m_strSubject.empty() && !kept) {
        CZwSubt probe(CZwSubt::ledgerMode);
        probe.SetCode(m_strSubject);
        // The load counts the account with everything below it: 0 means it does not exist, 1 that
        // it stands alone. An empty account is not tested and passes.
        if (probe.Load(db_, scopeSubtree) <= 1)
            return stop("会计科目“" + m_strSubject + "”不存在或没有子科目，请重输！", account_);
    }
    if (kept) {
        if (group_->currentIndex() < 0) return stop("未选择按何种子目输出余额表！", group_);
        // The column comes from the text's first character and not from the box index: "2 单位"
        // gives 2.
        m_nGroupColumn = group_->currentText().left(1).toInt();
    }
    // Puts the mark back in front of the code, 1 and 0203 making 10203. With an empty field the
    // mark stands alone, and a project the account does not keep becomes empty.
    for (int k : {0, 1})
        m_strProjects[k] =
            KindMark(k).empty() ? std::string() : KindMark(k) + projects_[k]->text().toStdString();
    m_strUnit = m_subject.m_strValue[CZwSubt::sDw].empty() ? std::string() : unit_->text().toStdString();
    return true;
}
