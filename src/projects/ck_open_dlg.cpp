/*
 * Lets the user pick an account kept by project or unit together with its project codes and unit
 * code, either to enter opening balances or to set the conditions of a detail ledger. Every
 * keystroke refreshes the member behind the field, so m_subject, m_prj and m_dw follow the typing
 * and Validate judges those members at OK. The account decides which other places are open, so a
 * change of account refreshes the projects and the unit too. The opening commands then alternate
 * between this selection and a balance list until the selection is cancelled.
 */
#include "projects/ck_open_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/number_text.h"
#include "platform/prompt.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects/ck_typed_codes.h"
#include "res/project_ids.h"
#include "ui/kw_edit.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

void stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

}  // namespace

CCkOpenDlg::CCkOpenDlg(CDaoDatabase* db, int dialogId, QWidget* parent)
    : CKwDlg(dialogId, parent),
      m_pDb(db),
      subjectEdit_(new CKwEdit(this)),
      projectEdit_{new CKwEdit(this), new CKwEdit(this)},
      unitEdit_(new CKwEdit(this)),
      subjectName_(new QLabel(this)),
      projectName_{new QLabel(this), new QLabel(this)},
      unitName_(new QLabel(this)),
      monthBox_{new QComboBox(this), new QComboBox(this)},
      unreviewedCheck_(new QCheckBox(QStringLiteral("&5.包含未核凭证"), this)),
      multiColumnCheck_(new QCheckBox(QStringLiteral("多栏账,栏按："), this)),
      columnBox_(new QComboBox(this)),
      hideEmptyCheck_(new QCheckBox(QStringLiteral("隐藏空栏"), this)),
      toLabel_(new QLabel(QStringLiteral("至"), this)) {
    setWindowTitle(QStringLiteral("打开"));
    SetControlId(monthBox_[0], res::kOpenStartMonth);
    SetControlId(monthBox_[1], res::kOpenEndMonth);
    SetControlId(unreviewedCheck_, res::kOpenUnreviewed);
    SetControlId(multiColumnCheck_, res::kOpenMultiColumn);
    SetControlId(columnBox_, res::kOpenColumnMode);
    SetControlId(hideEmptyCheck_, res::kOpenHideEmpty);
    struct Row {
        const char* label;
        CKwEdit* edit;
        int editId;
        QLabel* name;
        int nameId;
        int chooserId;
    };
    const Row rows[] = {
        {"&1.会计科目：", subjectEdit_, res::kOpenSubject, subjectName_, res::kOpenSubjectName,
         res::kOpenChooseSubject},
        {"&2.第一项目：", projectEdit_[0], res::kOpenFirst, projectName_[0], res::kOpenFirstName,
         res::kOpenChooseFirst},
        {"&3.第二项目：", projectEdit_[1], res::kOpenSecond, projectName_[1], res::kOpenSecondName,
         res::kOpenChooseSecond},
        {"&4.单    位：", unitEdit_, res::kOpenUnit, unitName_, res::kOpenUnitName, res::kOpenChooseUnit},
    };
    auto* layout = new QGridLayout(this);
    int r = 0;
    for (const Row& row : rows) {
        SetControlId(row.edit, row.editId);
        SetControlId(row.name, row.nameId);
        layout->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0);
        layout->addWidget(row.edit, r, 1);
        QPushButton* chooser = AddButton(row.chooserId, QStringLiteral("…"));
        // Row 0 is the account, whose button is not kept because nothing here disables it.
        // chooseButton_ 0, 1 and 2 are therefore first project, second project and unit, the order
        // OnSubjectChanged counts its places in.
        if (r > 0) chooseButton_[r - 1] = chooser;
        layout->addWidget(chooser, r, 2);
        layout->addWidget(row.name, r, 3);
        ++r;
    }
    auto* period = new QHBoxLayout;
    period->addWidget(monthBox_[0]);
    period->addWidget(toLabel_);
    period->addWidget(monthBox_[1]);
    period->addWidget(unreviewedCheck_);
    layout->addLayout(period, r++, 0, 1, 4);
    auto* columns = new QHBoxLayout;
    columns->addWidget(multiColumnCheck_);
    columns->addWidget(columnBox_);
    columns->addWidget(hideEmptyCheck_);
    layout->addLayout(columns, r++, 0, 1, 4);
    connect(multiColumnCheck_, &QCheckBox::toggled, this, [this] { OnMultiColumn(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, r, 0, 1, 4);
    connect(subjectEdit_, &QLineEdit::textChanged, this, [this] { OnSubjectChanged(); });
    for (int k : {0, 1})
        connect(projectEdit_[k], &QLineEdit::textChanged, this, [this, k] { OnProjectChanged(k); });
    connect(unitEdit_, &QLineEdit::textChanged, this, [this] { OnUnitChanged(); });
}

void CCkOpenDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    subjectEdit_->SetInputMode("MDBSTRING", 25);
    for (CKwEdit* edit : projectEdit_)
        edit->SetInputMode("MDBSTRING", 20);
    unitEdit_->SetInputMode("MDBSTRING", 20);
    subjectEdit_->setText(Q(m_subject.GetCode()));
    for (int k : {0, 1})
        projectEdit_[k]->setText(Q(m_strPrjText[k]));
    unitEdit_->setText(Q(m_dw.KNO));
    // The list index is the month less one: "01" selects index 0 and "12" index 11. The boxes are
    // emptied first, so running this again does not add a second set of twelve months.
    for (int i : {0, 1}) {
        monthBox_[i]->clear();
        for (int month = 1; month <= 12; ++month)
            monthBox_[i]->addItem(QString::asprintf("%02d月", month));
        monthBox_[i]->setCurrentIndex(TextToInt(m_strMonth[i]) - 1);
        monthBox_[i]->setVisible(m_bPeriod != 0);
    }
    unreviewedCheck_->setChecked(m_bUnreviewed != 0);
    multiColumnCheck_->setChecked(m_bMultiCol != 0);
    hideEmptyCheck_->setChecked(m_bHideEmpty != 0);
    // This must come before OnSubjectChanged below, which narrows it: the multi-column box stays
    // only for an account with at least one place, and the column controls only while that box is
    // ticked.
    for (QWidget* w : {static_cast<QWidget*>(unreviewedCheck_), static_cast<QWidget*>(multiColumnCheck_),
                       static_cast<QWidget*>(columnBox_), static_cast<QWidget*>(hideEmptyCheck_),
                       static_cast<QWidget*>(toLabel_)})
        w->setVisible(m_bPeriod != 0);
    // setText sends no textChanged when the text stays the same, as with an empty code in an empty
    // field. These direct calls fill the names and enable the places in that case too.
    OnSubjectChanged();
    for (int k : {0, 1})
        OnProjectChanged(k);
    OnUnitChanged();
}

std::string CCkOpenDlg::KindMark(int k) const {
    return m_subject.m_strValue[k == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
}

// Looks the account up as bound to projects or units and rebuilds everything that hangs on its
// marks: which places are open, their names and, with m_bPeriod, the column choices. Validate of
// the opening selection calls it again to read the binding afresh.
void CCkOpenDlg::OnSubjectChanged() {
    const std::string code = subjectEdit_->text().toStdString();
    if (!m_subject.FindBoundSubject(code, m_pDb)) {
        // A failed lookup leaves a new, unbound account that still carries the typed code. A code
        // in m_subject is thus no proof that the account exists, which is why both Validate
        // methods look it up again.
        m_subject = CZwSubt(CZwSubt::ledgerMode);
        m_subject.SetCode(code);
    }
    subjectName_->setText(Q(m_subject.GetName()));
    const bool marks[] = {!KindMark(0).empty(), !KindMark(1).empty(),
                          !m_subject.m_strValue[CZwSubt::sDw].empty()};
    CKwEdit* edits[] = {projectEdit_[0], projectEdit_[1], unitEdit_};
    for (int place = 0; place < 3; ++place) {
        // A place is open only if the account is kept by it and the derived dialog allows it.
        // CCkOpeningDlg closes the place being entered: with m_nPlace 0 it refuses place 1, the
        // first project.
        const bool enabled = marks[place] && IsPlaceEnabled(place + 1);
        if (!enabled) edits[place]->clear();
        edits[place]->setEnabled(enabled);
        chooseButton_[place]->setEnabled(enabled);
    }
    // The project text may be unchanged while the account's kind digit is not, so the full code
    // and the name have to be worked out again without a textChanged signal.
    for (int k : {0, 1})
        OnProjectChanged(k);
    OnUnitChanged();
    if (!m_bPeriod) return;
    columnBox_->clear();
    for (int k : {0, 1}) {
        if (KindMark(k).empty()) continue;
        int quantity = 0;
        std::string name;
        GetSysParamText(TextToInt(KindMark(k)), quantity, name, m_pDb);
        // The digit in brackets is the column mode, not the position in the list. Second project
        // of kind 3 without a name reads "(1)3.未命名"; if the account has no first project, this
        // entry stands at index 0 and still means mode 1.
        columnBox_->addItem(
            Q("(" + std::to_string(k) + ")" + KindMark(k) + "." + (name.empty() ? "未命名" : name)));
    }
    if (marks[2]) columnBox_->addItem(QStringLiteral("(2)单位"));
    // Found by the bracketed digit because indexes shift when a place is missing. If the account
    // lacks the place of m_nColMode, findText gives -1 and no column is selected, which
    // CCkBookCondDlg refuses at OK while multi-column is ticked.
    columnBox_->setCurrentIndex(
        columnBox_->findText(Q("(" + std::to_string(m_nColMode) + ")"), Qt::MatchStartsWith));
    const bool any = marks[0] || marks[1] || marks[2];
    multiColumnCheck_->setEnabled(any);
    multiColumnCheck_->setVisible(any);
    OnMultiColumn();
}

void CCkOpenDlg::OnMultiColumn() {
    if (!m_bPeriod) return;
    // The tick alone is not enough: the box keeps it while hidden for an account without places,
    // and the column controls must then stay hidden as well.
    const bool shown = multiColumnCheck_->isVisible() && multiColumnCheck_->isChecked();
    columnBox_->setVisible(shown);
    hideEmptyCheck_->setVisible(shown);
}

// The field holds the code without its kind digit, and the full code is put together here: kind
// "3" and text "01" give "301". Without a kind the text is not looked up, since its own first
// digit would be taken for one.
void CCkOpenDlg::OnProjectChanged(int k) {
    m_strPrjText[k] = projectEdit_[k]->text().toStdString();
    m_prj[k] = CCkKm(KindMark(k) + m_strPrjText[k]);
    const bool found = !KindMark(k).empty() && m_prj[k].Load(m_pDb, scopeSelf, false) > 0;
    projectName_[k]->setText(found ? Q(m_prj[k].GetName()) : QString());
}

void CCkOpenDlg::OnUnitChanged() {
    const std::string code = unitEdit_->text().toStdString();
    m_dw.Clear();
    // The typed code is kept even when no unit has it, so that Validate can look it up again and
    // report it.
    if (!m_dw.Load(code, m_pDb)) m_dw.KNO = code;
    unitName_->setText(Q(m_dw.NA));
}

void CCkOpenDlg::OnChooseSubject() {
    CCkModeDlg chooser(1, subjectEdit_->text().toStdString(), m_pDb, this);
    // The step passed on is that of the list the code was picked from, not the present one. A
    // recode made while the chooser was open can then still be followed. ChooseProject and
    // OnChooseUnit do the same with their own entries of typedAt_.
    if (chooser.exec() == Accepted && !chooser.ChosenCodes().empty())
        TakeChosenCode(subjectEdit_, chooser.ChosenCodes().front(), chooser.ListedAt(), &typedAt_[0]);
    subjectEdit_->setFocus();
}

// The chooser starts from the full code, kind digit first, and offers lowest-level projects, which
// is what Validate of the opening selection demands.
void CCkOpenDlg::ChooseProject(int k) {
    CCkKmDlg chooser(m_pDb, kCodeChooseLowest, KindMark(k) + projectEdit_[k]->text().toStdString(), false,
                     this);
    if (chooser.exec() == Accepted && !chooser.SelectedCodes().empty())
        TakeChosenCode(projectEdit_[k], chooser.SelectedCodes().front(), chooser.ListedAt(),
                       &typedAt_[k + 1]);
    projectEdit_[k]->setFocus();
}

void CCkOpenDlg::OnChooseUnit() {
    CCkDwDlg chooser(1, unitEdit_->text().toStdString(), m_pDb, this);
    if (chooser.exec() == Accepted)
        TakeChosenCode(unitEdit_, chooser.CurrentUnit().KNO, chooser.ListedAt(), &typedAt_[3]);
    unitEdit_->setFocus();
}

bool CCkOpenDlg::OnCommand(int id) {
    switch (id) {
        case res::kOpenChooseSubject:
            OnChooseSubject();
            return true;
        case res::kOpenChooseFirst:
        case res::kOpenChooseSecond:
            ChooseProject(id == res::kOpenChooseFirst ? 0 : 1);
            return true;
        case res::kOpenChooseUnit:
            OnChooseUnit();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

CCkOpeningDlg::CCkOpeningDlg(int place, CDaoDatabase* db, QWidget* parent)
    : CCkOpenDlg(db, res::kDlgOpen, parent), m_nPlace(place) {
    // The order must match typedAt_: account, first project, second project, unit. The choosers
    // and FollowTypedCodes use the same indexes.
    CKwEdit* edits[] = {subjectEdit_, projectEdit_[0], projectEdit_[1], unitEdit_};
    for (int i = 0; i < 4; ++i)
        KeepTypedAt(edits[i], db, &typedAt_[i]);
}

std::string CCkOpeningDlg::FollowTypedCodes() {
    // The project fields go without the kind digit of the subject as the user saw it.
    const CkTypedField fields[] = {{subjectEdit_, code_refs::CodeKind::account, &typedAt_[0]},
                                   {projectEdit_[0], code_refs::CodeKind::project, &typedAt_[1], KindMark(0)},
                                   {projectEdit_[1], code_refs::CodeKind::project, &typedAt_[2], KindMark(1)},
                                   {unitEdit_, code_refs::CodeKind::unit, &typedAt_[3]}};
    std::string moved = FollowTypedFields(m_pDb, fields, "打开");
    // Read after the call, which gets the address of this step and may move it on. RunOpening
    // hands the value to the balance list along with the codes.
    m_TypedAt = typedAt_[0];
    return moved;
}

// Checks the account first, then each project place, then the unit, and puts the focus on the
// field at fault. The place being entered must be one the account is kept by, and it is left
// empty; every other place the account is kept by needs a valid code.
bool CCkOpeningDlg::Validate() {
    // Codes that were carried to new ones are shown before they are used: this OK is refused with
    // the message, and the user confirms the new codes with another.
    if (const std::string moved = FollowTypedCodes(); !moved.empty()) {
        stop(moved);
        return false;
    }
    // The account's mode may have changed while its code did not, in which case no signal has
    // refreshed the places.
    OnSubjectChanged();
    if (m_subject.GetCode().empty() ||
        !CZwSubt(CZwSubt::ledgerMode).FindBoundSubject(m_subject.GetCode(), m_pDb)) {
        stop("未指定会计科目！");
        subjectEdit_->setFocus();
        return false;
    }
    for (int k : {0, 1}) {
        const std::string number = std::to_string(k + 1);
        if (KindMark(k).empty()) {
            if (k == m_nPlace) {
                stop("该会计科目不按第" + number + "项目核算!");
                subjectEdit_->setFocus();
                return false;
            }
            m_prj[k].Clear();
            continue;
        }
        // The balance list runs through the codes of this place, so the selection fixes none. With
        // m_nPlace 2 neither project is skipped and both are checked.
        if (k == m_nPlace) {
            m_prj[k].Clear();
            continue;
        }
        CCkKm probe(KindMark(k) + m_strPrjText[k]);
        // One row for the code itself shows that it exists, and one row for its subtree shows that
        // nothing lies below it. A project with two sub-projects would count three and be refused.
        // Empty text is refused separately, as it would leave the bare kind digit.
        if (m_strPrjText[k].empty() || probe.Load(m_pDb, scopeSelf, false) != 1 ||
            probe.Load(m_pDb, scopeSubtree, false) != 1) {
            stop("第" + number + "项目的科目应为某一最低级科目!");
            projectEdit_[k]->setFocus();
            return false;
        }
        int quantity = 0;
        std::string name;
        GetSysParamText(TextToInt(KindMark(k)), quantity, name, m_pDb);
        // A kind kept by quantity as well as amount cannot be opened by this way of entry.
        if (quantity != 0) {
            stop("第" + number + "项目按数量金额核算，不能用此种方式录入年初余额！!");
            projectEdit_[k]->setFocus();
            return false;
        }
    }
    if (m_subject.m_strValue[CZwSubt::sDw].empty()) {
        if (m_nPlace == 2) {
            stop("该会计科目不按单位或部门核算!");
            subjectEdit_->setFocus();
            return false;
        }
        m_dw.Clear();
        return true;
    }
    if (m_nPlace == 2) {
        m_dw.Clear();
        return true;
    }
    if (!m_dw.Load(m_dw.KNO, m_pDb)) {
        stop("应指定一个存在的单位或部门!");
        unitEdit_->setFocus();
        return false;
    }
    return true;
}

CCkBookCondDlg::CCkBookCondDlg(const CZwSubt& subject, const CCkKm& first, const CCkKm& second,
                               const CCkDw& unit, int unreviewed, std::string startMonth,
                               std::string endMonth, CDaoDatabase* db, QWidget* parent)
    : CCkOpenDlg(db, res::kDlgOpen, parent) {
    m_subject = subject;
    m_prj[0] = first;
    m_prj[1] = second;
    // Drops the kind digit, so "301" shows as "01". The test for an empty code is needed because
    // substr(1) throws on an empty string.
    for (int k : {0, 1})
        m_strPrjText[k] = m_prj[k].GetCode().empty() ? std::string() : m_prj[k].GetCode().substr(1);
    m_dw = unit;
    m_bUnreviewed = unreviewed;
    m_strMonth[0] = std::move(startMonth);
    m_strMonth[1] = std::move(endMonth);
    // Must be set before the dialog is initialised, since OnInitDialog decides by it whether the
    // months and ledger options appear.
    m_bPeriod = 1;
}

bool CCkBookCondDlg::Validate() {
    if (m_subject.GetCode().empty() ||
        !CZwSubt(CZwSubt::ledgerMode).FindBoundSubject(m_subject.GetCode(), m_pDb)) {
        stop("未指定会计科目！");
        subjectEdit_->setFocus();
        return false;
    }
    // A place the account is not kept by gets an empty code. A place left blank keeps the bare
    // kind digit, such as "3"; unlike the opening selection, this is accepted.
    for (int k : {0, 1})
        m_prj[k] = CCkKm(KindMark(k).empty() ? std::string() : KindMark(k) + m_strPrjText[k]);
    const char* names[] = {"起始", "终止"};
    for (int i : {0, 1}) {
        if (monthBox_[i]->currentIndex() < 0) {
            stop(std::string("未指定") + names[i] + "月!");
            monthBox_[i]->setFocus();
            return false;
        }
        m_strMonth[i] = QString::asprintf("%02d", monthBox_[i]->currentIndex() + 1).toStdString();
    }
    m_bUnreviewed = unreviewedCheck_->isChecked() ? 1 : 0;
    m_bMultiCol = multiColumnCheck_->isChecked() ? 1 : 0;
    m_bHideEmpty = hideEmptyCheck_->isChecked() ? 1 : 0;
    if (!m_bMultiCol) return true;
    if (columnBox_->currentIndex() < 0) {
        stop("未选择栏模式！");
        columnBox_->setFocus();
        return false;
    }
    // Takes the digit between the brackets: "(2)单位" gives 2. Without multi-column the method has
    // already returned and m_nColMode keeps its former value.
    m_nColMode = TextToInt(columnBox_->currentText().mid(1, 1).toStdString());
    return true;
}

namespace {

// The selection shown again takes the codes the list ended with: another operator's recode carried them.
void TakeListCodes(CCkOpeningDlg& selection, const CCkPmRec& place) {
    selection.m_subject.SetCode(place.KNO);
    const std::string* projects[] = {&place.KNO0, &place.KNO1};
    // An empty code or a bare kind digit gives an empty field; "301" gives "01".
    for (int k : {0, 1})
        selection.m_strPrjText[k] = projects[k]->size() > 1 ? projects[k]->substr(1) : std::string();
    selection.m_dw.KNO = place.DW;
}

// One selection object serves all rounds, so each round starts from the last one's choices. The
// balance list's own result is ignored: its codes are taken over however it was closed, and only
// cancelling the selection ends the loop.
void RunOpening(int place, CDaoDatabase* db) {
    CCkOpeningDlg selection(place, db);
    for (;;) {
        if (selection.exec() != QDialog::Accepted) return;
        const std::string subject = selection.m_subject.GetCode();
        if (place < 2) {
            const std::string kind = selection.m_subject.m_strValue[place == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
            CCkKmDlg balances(db, kCodeBrowse, kind, false);
            // 1 - place is the other project: entering the first project (0) passes on the code of
            // the second (1), and the reverse.
            balances.SetOpening({subject, selection.m_prj[1 - place].GetCode(), selection.m_dw.KNO, place,
                                 selection.m_TypedAt});
            balances.exec();
            TakeListCodes(selection, balances.Opening().Line({}));
        } else {
            CCkDwDlg balances(0, {}, db);
            balances.SetOpening(subject, selection.m_prj[0].GetCode(), selection.m_prj[1].GetCode(),
                                selection.m_TypedAt);
            balances.exec();
            TakeListCodes(selection, balances.OpeningPlace());
        }
    }
}

}  // namespace

void RunFirstProjectOpening(CDaoDatabase* db) {
    RunOpening(0, db);
}

void RunSecondProjectOpening(CDaoDatabase* db) {
    RunOpening(1, db);
}

void RunUnitOpening(CDaoDatabase* db) {
    RunOpening(2, db);
}
