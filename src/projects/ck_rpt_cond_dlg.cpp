/*
 * Lets the user set the conditions of the project and unit detail table and keeps them in m_Cond.
 * Edits and check boxes travel through DoDataExchange, while the combo boxes are copied by hand,
 * with the index shifted by 1 where the first item is blank. Handlers therefore read the controls
 * with UpdateData(true) before they change m_Cond and write back with UpdateData(false); without
 * the first step, text just typed would be overwritten. Opening the dialog and changing the
 * subject both run the arrangement through ProposeCkArrangement. Validate takes over the remaining
 * combo boxes, checks them and packs the row elements.
 */
#include "projects/ck_rpt_cond_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "core/number_text.h"
#include "platform/prompt.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects/ck_rpt_arrangement.h"
#include "res/project_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_padded_number.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The order is that of the element numbers 0 to 3. With the blank item in front, a combo box index
// is the element plus 1.
constexpr const char* kRowElements[] = {"第1项目", "第2项目", "单位", "会计科目"};

}  // namespace

CCkDetailCondDlg::CCkDetailCondDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgDetailCond, parent),
      db_(db),
      month_(new QComboBox(this)),
      subject_(new CKwEdit(this)),
      kind_{new QComboBox(this), new QComboBox(this)},
      code_{new CKwEdit(this), new CKwEdit(this)},
      unit_(new CKwEdit(this)),
      rows_{new QComboBox(this), new QComboBox(this), new QComboBox(this)},
      level_{new QComboBox(this), new QComboBox(this)},
      suppress_{new QCheckBox(QStringLiteral("消空行"), this), new QCheckBox(QStringLiteral("消空行"), this),
                new QCheckBox(QStringLiteral("消空行"), this), new QCheckBox(QStringLiteral("消空行"), this)},
      own_(new QCheckBox(QStringLiteral("账簿记录"), this)),
      reported_(new QCheckBox(QStringLiteral("报入报表"), this)),
      money_(new QComboBox(this)),
      unreviewed_(new QCheckBox(QStringLiteral("&L.包含未核凭证"), this)),
      more_(new QWidget(this)) {
    setWindowTitle(QStringLiteral("打开项目、单位明细表"));
    const std::pair<QWidget*, int> ids[] = {
        {month_, res::kDetailMonth},
        {subject_, res::kDetailSubject},
        {kind_[0], res::kDetailFirstKind},
        {code_[0], res::kDetailFirstCode},
        {kind_[1], res::kDetailSecondKind},
        {code_[1], res::kDetailSecondCode},
        {unit_, res::kDetailUnit},
        {rows_[0], res::kDetailRow1},
        {rows_[1], res::kDetailRow2},
        {rows_[2], res::kDetailRow3},
        {level_[0], res::kDetailFirstLevel},
        {level_[1], res::kDetailSecondLevel},
        {suppress_[0], res::kDetailFirstSuppress},
        {suppress_[1], res::kDetailSecondSuppress},
        {suppress_[2], res::kDetailUnitSuppress},
        {suppress_[3], res::kDetailSubjectSuppress},
        {own_, res::kDetailOwnEntries},
        {reported_, res::kDetailReportedIn},
        {money_, res::kDetailMoneyUnit},
        {unreviewed_, res::kDetailUnreviewed},
    };
    for (const auto& [control, id] : ids)
        SetControlId(control, id);

    auto* layout = new QGridLayout(this);
    int r = 0;
    // Puts the label in column 0 of the current row and does not advance r; the last widget added
    // to a row does that.
    const auto labelled = [&](const char* text, QWidget* control) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(control);
        layout->addWidget(label, r, 0);
    };
    labelled("&T.报 告 期：", month_);
    layout->addWidget(month_, r++, 1);
    labelled("&Z.会计科目：", subject_);
    layout->addWidget(subject_, r, 1, 1, 2);
    layout->addWidget(AddButton(res::kDetailChooseSubject, QStringLiteral("…")), r++, 3);
    const char* places[] = {"&Q.第一项目：", "&W.第二项目："};
    const int choosers[] = {res::kDetailChooseFirst, res::kDetailChooseSecond};
    for (std::size_t p = 0; p < 2; ++p) {
        labelled(places[p], kind_[p]);
        layout->addWidget(kind_[p], r, 1);
        layout->addWidget(code_[p], r, 2);
        // These two buttons are kept because OnProjectKindChange switches them with the kind.
        chooseProject_[p] = AddButton(choosers[p], QStringLiteral("…"));
        layout->addWidget(chooseProject_[p], r++, 3);
    }
    labelled("&E.单    位：", unit_);
    layout->addWidget(unit_, r, 1, 1, 2);
    layout->addWidget(AddButton(res::kDetailChooseUnit, QStringLiteral("…")), r++, 3);

    // What "更多..." shows.
    auto* more = new QGridLayout(more_);
    more->setContentsMargins(0, 0, 0, 0);
    auto* rowLabel = new QLabel(QStringLiteral("&R.行 排 列："), more_);
    rowLabel->setBuddy(rows_[0]);
    auto* rowLine = new QHBoxLayout;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i > 0) rowLine->addWidget(new QLabel(QStringLiteral("×"), more_));
        rowLine->addWidget(rows_[i]);
    }
    more->addWidget(rowLabel, 0, 0);
    more->addLayout(rowLine, 0, 1);
    auto* output = new QGroupBox(QStringLiteral("&P.行输出属性"), more_);
    auto* outputs = new QGridLayout(output);
    outputs->addWidget(new QLabel(QStringLiteral("会计科目："), output), 0, 0);
    outputs->addWidget(suppress_[3], 0, 3);
    const char* levelLabels[] = {"第一项目：至", "第二项目：至"};
    for (std::size_t p = 0; p < 2; ++p) {
        const int row = static_cast<int>(p) + 1;
        outputs->addWidget(new QLabel(QString::fromUtf8(levelLabels[p]), output), row, 0);
        outputs->addWidget(level_[p], row, 1);
        outputs->addWidget(new QLabel(QStringLiteral("级"), output), row, 2);
        outputs->addWidget(suppress_[p], row, 3);
    }
    outputs->addWidget(new QLabel(QStringLiteral("单　　位："), output), 3, 0);
    outputs->addWidget(suppress_[2], 3, 3);
    more->addWidget(output, 1, 0, 1, 2);
    auto* range = new QGroupBox(QStringLiteral("&D.汇总范围"), more_);
    auto* ranges = new QHBoxLayout(range);
    ranges->addWidget(own_);
    ranges->addWidget(reported_);
    more->addWidget(range, 2, 0, 1, 2);
    auto* moneyLabel = new QLabel(QStringLiteral("&J.金额单位："), more_);
    moneyLabel->setBuddy(money_);
    more->addWidget(moneyLabel, 3, 0);
    more->addWidget(money_, 3, 1);
    more->addWidget(unreviewed_, 4, 0, 1, 2);
    // All the extra settings sit in this one widget, so OnMore can show or hide them together.
    layout->addWidget(more_, r++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kDetailMore, QStringLiteral("&K.更多...")));
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons, r, 0, 1, 4);

    // activated and clicked report actions by the user, not changes made by setCurrentIndex or
    // setChecked. The handlers can thus write to the controls without starting each other.
    for (QComboBox* box : rows_)
        connect(box, &QComboBox::activated, this, [this] { OnRowElementChange(); });
    // p is captured by value, so each connection keeps its own place.
    for (int p : {0, 1})
        connect(kind_[static_cast<std::size_t>(p)], &QComboBox::activated, this,
                [this, p] { OnProjectKindChange(p); });
    for (QCheckBox* box : suppress_)
        connect(box, &QCheckBox::clicked, this, [this] { OnSuppressClick(); });
    for (QCheckBox* box : {own_, reported_})
        connect(box, &QCheckBox::clicked, this, [this] { OnRangeClick(); });
    // Fires when the entry is finished and not at each keystroke, so the subjects are not queried
    // for half-typed codes.
    connect(subject_, &QLineEdit::editingFinished, this, [this] { OnSubjectChange(); });
}

void CCkDetailCondDlg::OnInitDialog() {
    // A remembered arrangement the subjects do not keep would open an empty table.
    ProposeCkArrangement(m_Cond, ReadCkSubjectMode(m_Cond.subject, db_));
    CKwDlg::OnInitDialog();
    subject_->SetInputMode("STRING 0123456789-", 25);
    for (CKwEdit* code : code_)
        code->SetInputMode("STRING 0123456789?*", 15);
    unit_->SetInputMode("STRING 0123456789?*", 4);

    month_->clear();
    for (int month = 1; month <= 12; ++month) {
        std::string text;
        IntToPadded(month, text, 2, true);
        month_->addItem(Q(text + "月"));
    }
    // Month "03" selects index 2.
    month_->setCurrentIndex(TextToInt(m_Cond.month) - 1);
    const std::vector<std::string> kinds = GetProjectItemNames(db_);
    for (std::size_t p = 0; p < 2; ++p) {
        kind_[p]->clear();
        for (const std::string& name : kinds)
            kind_[p]->addItem(Q(name));
        // The blank item in front moves kind k to index k + 1, and -1, no kind, to index 0.
        kind_[p]->insertItem(0, QString());
        kind_[p]->setCurrentIndex(m_Cond.kinds[p] + 1);
        level_[p]->clear();
        for (int level = 1; level <= 6; ++level)
            level_[p]->addItem(QString::number(level));
        // Levels are stored as the index, counted from 0: a stored 2 shows "3".
        level_[p]->setCurrentIndex(m_Cond.levels[p]);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->clear();
        rows_[i]->addItem(QString());
        for (const char* element : kRowElements)
            rows_[i]->addItem(QString::fromUtf8(element));
    }
    ShowArrangement();
    money_->clear();
    for (const char* name : kCkMoneyUnitNames)
        money_->addItem(QString::fromUtf8(name));
    money_->setCurrentIndex(m_Cond.moneyUnit);
    // OnMore flips this flag, so starting from true opens the dialog collapsed. The call also
    // reads the edits back into m_Cond, so they must already show its values by now.
    expanded_ = true;
    OnMore();
    // Run once the kind boxes are filled and set, as the handler reads them to enable the code
    // edits and their buttons.
    OnProjectKindChange(0);
    OnProjectKindChange(1);
}

// The reverse of the "index - 1" used when reading. Setting the boxes does not call their
// handlers, so a caller that needs the dependent controls updated must call those itself.
void CCkDetailCondDlg::ShowArrangement() {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setCurrentIndex(m_Cond.elements[i] + 1);
    for (std::size_t p = 0; p < kind_.size(); ++p)
        kind_[p]->setCurrentIndex(m_Cond.kinds[p] + 1);
}

// The combo boxes are copied first because UpdateData does not carry them; the proposal would
// otherwise be judged by an older arrangement. If the arrangement fits, the screen stays as it is.
void CCkDetailCondDlg::OnSubjectChange() {
    UpdateData(true);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        m_Cond.elements[i] = rows_[i]->currentIndex() - 1;
    for (std::size_t p = 0; p < kind_.size(); ++p)
        m_Cond.kinds[p] = kind_[p]->currentIndex() - 1;
    if (!ProposeCkArrangement(m_Cond, ReadCkSubjectMode(m_Cond.subject, db_))) return;
    // The order matters. The handlers below begin by reading the controls, so the cleared codes
    // and the new combo box positions must be on screen first, or the old values would flow back
    // into m_Cond.
    UpdateData(false);
    ShowArrangement();
    OnRowElementChange();
    OnProjectKindChange(0);
    OnProjectKindChange(1);
}

// save true copies from the controls to m_Cond, false the other way. Check boxes are stored as 1
// or 0. The month, kinds, row elements, levels and money unit are not covered here.
void CCkDetailCondDlg::DoDataExchange(bool save) {
    const auto text = [save](CKwEdit* edit, std::string& value) {
        if (save)
            value = edit->text().toStdString();
        else
            edit->setText(Q(value));
    };
    const auto check = [save](QCheckBox* box, int& value) {
        if (save)
            value = box->isChecked() ? 1 : 0;
        else
            box->setChecked(value != 0);
    };
    text(subject_, m_Cond.subject);
    text(code_[0], m_Cond.code[0]);
    text(code_[1], m_Cond.code[1]);
    text(unit_, m_Cond.unit);
    for (std::size_t e = 0; e < suppress_.size(); ++e)
        check(suppress_[e], m_Cond.suppress[e]);
    check(own_, m_Cond.ownEntries);
    check(reported_, m_Cond.reportedIn);
    check(unreviewed_, m_Cond.unreviewed);
}

bool CCkDetailCondDlg::OnCommand(int id) {
    switch (id) {
        case res::kDetailMore:
            OnMore();
            return true;
        case res::kDetailChooseSubject:
            OnBrowseSubject();
            return true;
        case res::kDetailChooseFirst:
        case res::kDetailChooseSecond:
            OnBrowseProject(id == res::kDetailChooseFirst ? 0 : 1);
            return true;
        case res::kDetailChooseUnit:
            OnBrowseUnit();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

void CCkDetailCondDlg::OnMore() {
    // Flipped before OnRowElementChange, which uses the new value to enable the controls.
    expanded_ = !expanded_;
    OnRowElementChange();
    for (QWidget* control : {static_cast<QWidget*>(money_), static_cast<QWidget*>(unreviewed_),
                             static_cast<QWidget*>(own_), static_cast<QWidget*>(reported_)})
        control->setEnabled(expanded_);
    more_->setVisible(expanded_);
    // After the visibility change, so that the dialog shrinks or grows to what is now shown.
    adjustSize();
}

// Marks the elements laid out by some row box and enables level and suppression just for those,
// and only while the extra part is open. Index 3 in a box, for example, marks element 2, the unit.
void CCkDetailCondDlg::OnRowElementChange() {
    UpdateData(true);
    std::array<bool, 4> used = {};
    for (QComboBox* box : rows_) {
        box->setEnabled(expanded_);
        if (box->currentIndex() > 0) used[static_cast<std::size_t>(box->currentIndex() - 1)] = true;
    }
    for (std::size_t p = 0; p < 2; ++p) {
        level_[p]->setEnabled(used[p] && expanded_);
        suppress_[p]->setEnabled(used[p] && expanded_);
        m_Cond.kinds[p] = kind_[p]->currentIndex() - 1;
    }
    suppress_[kCkUnit]->setEnabled(used[kCkUnit] && expanded_);
    suppress_[kCkSubject]->setEnabled(used[kCkSubject] && expanded_);
}

// Keeps the code while the kind stays the same and clears it otherwise. With kind 2 stored, index
// 3 keeps the code; index 4 stores kind 3 and clears it; index 0 stores -1, clears it and disables
// the code edit with its button.
void CCkDetailCondDlg::OnProjectKindChange(int place) {
    const auto p = static_cast<std::size_t>(place);
    UpdateData(true);
    const int selection = kind_[p]->currentIndex();
    if (selection != m_Cond.kinds[p] + 1 || selection <= 0) {
        m_Cond.kinds[p] = selection - 1;
        m_Cond.code[p].clear();
        UpdateData(false);
    }
    code_[p]->setEnabled(m_Cond.kinds[p] >= 0);
    chooseProject_[p]->setEnabled(m_Cond.kinds[p] >= 0);
}

// Keeps at least one box ticked. The old state must be copied before UpdateData overwrites it:
// with 0,0,1,0 stored, unticking the third gives all zeros, and the old values return. If the old
// state was all zeros too, the unit box is set.
void CCkDetailCondDlg::OnSuppressClick() {
    const std::array<int, 4> old = m_Cond.suppress;
    UpdateData(true);
    if (std::ranges::any_of(m_Cond.suppress, [](int s) { return s != 0; })) return;
    m_Cond.suppress = old;
    if (std::ranges::none_of(old, [](int s) { return s != 0; })) m_Cond.suppress[kCkUnit] = 1;
    UpdateData(false);
}

// Keeps at least one source ticked in the same way: unticking the last one brings it back, and if
// neither was set before, the own entries are chosen. Validate calls this as well, so conditions
// that arrive with neither also get one.
void CCkDetailCondDlg::OnRangeClick() {
    const int oldOwn = m_Cond.ownEntries, oldReported = m_Cond.reportedIn;
    UpdateData(true);
    if (m_Cond.ownEntries || m_Cond.reportedIn) return;
    m_Cond.ownEntries = oldOwn;
    m_Cond.reportedIn = oldReported;
    if (!oldOwn && !oldReported) m_Cond.ownEntries = 1;
    UpdateData(false);
}

void CCkDetailCondDlg::OnBrowseSubject() {
    UpdateData(true);
    CCkModeDlg chooser(1, m_Cond.subject, db_, this);
    if (chooser.exec() == Accepted && !chooser.ChosenCodes().empty()) {
        m_Cond.subject = chooser.ChosenCodes().front();
        UpdateData(false);
        // Called by hand because setting the text from code does not fire editingFinished. It
        // reads the edit again, so the chosen code has to be written there first.
        OnSubjectChange();
    }
    subject_->setFocus();
}

void CCkDetailCondDlg::OnBrowseProject(int place) {
    const auto p = static_cast<std::size_t>(place);
    UpdateData(true);
    m_Cond.kinds[p] = kind_[p]->currentIndex() - 1;
    // Without a kind there is nothing to choose from, and the text below would begin with "-1".
    if (m_Cond.kinds[p] < 0) return;
    // The chooser gets the kind digit directly followed by the code: kind 2 with code 0101 gives
    // "20101".
    CCkKmDlg chooser(db_, kCodeChooseAny, std::to_string(m_Cond.kinds[p]) + m_Cond.code[p], false, this);
    if (chooser.exec() == Accepted && !chooser.SelectedCodes().empty()) {
        m_Cond.code[p] = chooser.SelectedCodes().front();
        UpdateData(false);
    }
    code_[p]->setFocus();
}

void CCkDetailCondDlg::OnBrowseUnit() {
    // Picks up what was typed in the other fields, since the UpdateData(false) below rewrites them
    // all from m_Cond.
    UpdateData(true);
    CCkDwDlg chooser(1, m_Cond.unit, db_, this);
    if (chooser.exec() == Accepted) {
        m_Cond.unit = chooser.CurrentUnit().KNO;
        UpdateData(false);
    }
    unit_->setFocus();
}

// Always answers false, so that Validate can tell the user, move the focus and refuse in one
// statement.
bool CCkDetailCondDlg::Refuse(const char* text, QWidget* focus) {
    platform::prompt().message(text, platform::Icon::Stop);
    focus->setFocus();
    return false;
}

// Checks in a fixed order and stops at the first refusal. Values copied before that point stay in
// m_Cond.
bool CCkDetailCondDlg::Validate() {
    if (month_->currentIndex() < 0) return Refuse("未选择报告期!", month_);
    IntToPadded(month_->currentIndex() + 1, m_Cond.month, 2, true);
    if (money_->currentIndex() < 0) return Refuse("未选择金额单位!", money_);
    m_Cond.moneyUnit = money_->currentIndex();
    // Also reads the edits and check boxes into m_Cond; the two calls after it drop the code of a
    // place without a kind.
    OnRangeClick();
    OnProjectKindChange(0);
    OnProjectKindChange(1);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        m_Cond.elements[i] = rows_[i]->currentIndex() - 1;
    const auto& e = m_Cond.elements;
    if (std::ranges::all_of(e, [](int element) { return element < 0; }))
        return Refuse("未选择行输出要素!", rows_[0]);
    // Compares each pair once. Blank rows may repeat, but 0, 2, 0 is refused when the first meets
    // the third.
    for (std::size_t i = 0; i < e.size(); ++i)
        for (std::size_t j = i + 1; j < e.size(); ++j)
            if (e[i] >= 0 && e[i] == e[j]) return Refuse("行输出要素重复使用!", rows_[0]);
    for (std::size_t p = 0; p < 2; ++p) {
        m_Cond.levels[p] = level_[p]->currentIndex();
        m_Cond.kinds[p] = kind_[p]->currentIndex() - 1;
        // A missing level matters only for a place that is used as a row element.
        if (m_Cond.UsesElement(static_cast<int>(p)) && m_Cond.levels[p] < 0) {
            const std::string text = "第" + std::to_string(p + 1) + "项目未选择输出级次!";
            return Refuse(text.c_str(), level_[p]);
        }
    }
    // Comes after all checks, so a refusal leaves the elements in the positions the combo boxes
    // show.
    m_Cond.PackElements();
    return true;
}
