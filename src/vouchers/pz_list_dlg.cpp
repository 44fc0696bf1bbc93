/*
 * Builds the voucher list dialog and keeps its combos and check boxes in step with the filter that
 * the list owns. A changed choice is written into that filter and the list is refilled from it, so
 * the rows follow the filter and not the controls. RunVoucherListDialog completes the settings,
 * then builds and runs the dialog; OnInitDialog fills it and restores the earlier selection. On OK
 * or close, the selection and the filter go back into the same settings vector, which is held by
 * reference and must outlive the dialog.
 */
#include "vouchers/pz_list_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/month_calendar.h"
#include "ledger/voucher_class.h"
#include "res/list_ids.h"
#include "res/voucher_ids.h"
#include "vouchers/voucher_store.h"

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Each review-state box, and the boxes it clears when it is set.
struct FlagRule {
    int id;
    int CZwPzFilter::*flag;
    int clears[2];
};
// Exclusion is listed from both sides: if one row clears a box, that box's row clears the first
// one too. Two pairs may stand together: canReview with unreviewed, and canCancel with reviewed.
// Keep the symmetry when adding a rule, or the outcome will depend on which box was clicked last.
constexpr FlagRule kFlagRules[] = {
    {res::kIdcVoucherCanReview,
     &CZwPzFilter::canReview,
     {res::kIdcVoucherCanCancel, res::kIdcVoucherReviewed}},
    {res::kIdcVoucherCanCancel,
     &CZwPzFilter::canCancel,
     {res::kIdcVoucherCanReview, res::kIdcVoucherUnreviewed}},
    {res::kIdcVoucherUnreviewed,
     &CZwPzFilter::unreviewed,
     {res::kIdcVoucherReviewed, res::kIdcVoucherCanCancel}},
    {res::kIdcVoucherReviewed,
     &CZwPzFilter::reviewed,
     {res::kIdcVoucherUnreviewed, res::kIdcVoucherCanReview}},
};

// The length of the form settings of the two openers: the voucher document and the summary.
constexpr int kSettingsCount[] = {14, 11};

}  // namespace

CZwPzListDlg::CZwPzListDlg(CDaoDatabase* db, std::vector<std::string>& settings, int mode, QWidget* parent)
    : CKwDlg(res::kDlgVoucherList, parent),
      db_(db),
      settings_(settings),
      list_(new CZwPzList(db, settings, mode, this)) {
    setWindowTitle(QString::fromUtf8("记账凭证"));
    auto* filters = new QGridLayout;
    const auto combo = [&](int id, const char* label, int row, int column) {
        auto* box = new QComboBox(this);
        SetControlId(box, id);
        auto* caption = new QLabel(QString::fromUtf8(label), this);
        caption->setBuddy(box);
        filters->addWidget(caption, row, column);
        filters->addWidget(box, row, column + 1);
        // activated comes only from the user's choice, not from setCurrentIndex, so Refresh can
        // set the combos without running the handler.
        connect(box, &QComboBox::activated, this, [this, id] { OnComboChosen(id); });
    };
    combo(res::kIdcVoucherClass, "&L.类别:", 0, 0);
    combo(res::kIdcVoucherMonth, "&M.月份:", 0, 2);
    combo(res::kIdcVoucherMaker, "&C.制作员:", 1, 0);
    combo(res::kIdcVoucherReviewer, "&F.复核员:", 1, 2);
    const auto check = [&](int id, const char* text, int row, int column) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        SetControlId(box, id);
        filters->addWidget(box, row, column);
        connect(box, &QCheckBox::clicked, this, [this, id] { OnFlagClicked(id); });
    };
    check(res::kIdcVoucherCanReview, "&H.可复核", 0, 4);
    check(res::kIdcVoucherCanCancel, "&Q.可取消复核", 1, 4);
    check(res::kIdcVoucherUnreviewed, "&W.未复核凭证", 0, 5);
    check(res::kIdcVoucherReviewed, "&Y.已复核凭证", 1, 5);

    SetControlId(list_, res::kIdcVoucherList);
    // Opening from the list goes through the same command id as the open button.
    list_->SetOpenHandler([this] { OnCommand(res::kIdOk); });
    auto* buttons = new QDialogButtonBox(this);
    auto* open = AddButton(res::kIdOk, QString::fromUtf8("打开(&S)"));
    auto* close = AddButton(res::kIdCancel, QString::fromUtf8("关闭(&X)"));
    buttons->addButton(open, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

// The order matters: the columns and rows must exist before the stored keys can be selected, so
// SelectItems comes after Refresh.
void CZwPzListDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    auto* month = control<QComboBox>(res::kIdcVoucherMonth);
    month->clear();
    month->addItem(QString());
    // The blank entry takes index 0, so an entry's index equals its month: "03" sits at 3. Refresh
    // relies on this.
    for (int m = 1; m <= 12; ++m)
        month->addItem(qt((m < 10 ? "0" : "") + std::to_string(m)));
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->InitColumns();
    Refresh();
    if (settings_.size() > settingSelection)
        list_->SelectItems(SplitVoucherKeys(settings_[settingSelection]));
}

void CZwPzListDlg::Refresh() {
    list_->BuildFilter();
    const CZwPzFilter& filter = list_->Filter();
    // "07" gives 7, while empty or non-numeric text gives 0, the blank entry. A number outside 0
    // to 12 also falls back to blank on the next line.
    const int month = filter.head.TT.empty() ? 0 : std::atoi(filter.head.TT.c_str());
    control<QComboBox>(res::kIdcVoucherMonth)->setCurrentIndex(month >= 0 && month <= 12 ? month : 0);
    FillOperatorCombo(*control<QComboBox>(res::kIdcVoucherMaker), filter.head.OPP);
    FillOperatorCombo(*control<QComboBox>(res::kIdcVoucherReviewer), filter.head.OPN);
    auto* classes = control<QComboBox>(res::kIdcVoucherClass);
    classes->clear();
    classes->addItem(QString());
    std::vector<CStr2Rec> codes;
    LoadVoucherClasses(codes, db_);
    int chosen = 0;
    for (const CStr2Rec& c : codes) {
        classes->addItem(qt(c.m_strCode));
        // The stored class needs only to be the start of an entry, and the first match wins. A
        // chosen value of 0 can mean "none yet" because index 0 is the blank entry.
        if (chosen == 0 && !filter.voucherClass.empty() && c.m_strCode.rfind(filter.voucherClass, 0) == 0)
            chosen = classes->count() - 1;
    }
    classes->setCurrentIndex(chosen);
    for (const FlagRule& rule : kFlagRules)
        control<QCheckBox>(rule.id)->setChecked(filter.*rule.flag != 0);
}

// Entries read code, "_", name, and the one starting with the given code is selected. With
// operators 1 and 10, code "1" takes "1_..." because the rows come ordered by OPNO and later
// matches are ignored. An empty or unknown code leaves the blank entry.
void CZwPzListDlg::FillOperatorCombo(QComboBox& combo, const std::string& code) {
    combo.clear();
    combo.addItem(QString());
    platform::Statement rows(*db_, "Select Rtrim(OPNO),Rtrim(NA) From OPR Order By OPNO");
    int chosen = 0;
    while (rows.step()) {
        const std::string entry = rows.text(0) + "_" + rows.text(1);
        combo.addItem(qt(entry));
        if (chosen == 0 && !code.empty() && entry.rfind(code, 0) == 0) chosen = combo.count() - 1;
    }
    combo.setCurrentIndex(chosen);
}

void CZwPzListDlg::OnComboChosen(int id) {
    std::string text = control<QComboBox>(id)->currentText().toStdString();
    CZwPzFilter& filter = list_->Filter();
    std::string* value = id == res::kIdcVoucherMonth   ? &filter.head.TT
                         : id == res::kIdcVoucherClass ? &filter.voucherClass
                         : id == res::kIdcVoucherMaker ? &filter.head.OPP
                                                       : &filter.head.OPN;
    // An operator entry is its code, "_" and its name.
    if (id == res::kIdcVoucherMaker || id == res::kIdcVoucherReviewer) text = text.substr(0, text.find('_'));
    // activated also fires when the same entry is picked again; leaving here spares a refill of
    // the list.
    if (*value == text) return;
    *value = text;
    list_->BuildFilter();
}

// Takes over the state of the boxes, applies the clicked box's rule, then writes the result back.
// With reviewed set, ticking canReview clears reviewed but leaves unreviewed as it was.
void CZwPzListDlg::OnFlagClicked(int id) {
    CZwPzFilter& filter = list_->Filter();
    for (const FlagRule& rule : kFlagRules)
        filter.*rule.flag = control<QCheckBox>(rule.id)->isChecked() ? 1 : 0;
    // Only the clicked box's rule runs, and only if the box is now set; unticking a box clears no
    // other.
    for (const FlagRule& rule : kFlagRules) {
        if (rule.id != id || !(filter.*rule.flag)) continue;
        for (int cleared : rule.clears)
            for (const FlagRule& other : kFlagRules)
                if (other.id == cleared) filter.*other.flag = 0;
    }
    // setChecked does not emit clicked, so this write-back does not re-enter the handler.
    for (const FlagRule& rule : kFlagRules)
        control<QCheckBox>(rule.id)->setChecked(filter.*rule.flag != 0);
    list_->BuildFilter();
}

void CZwPzListDlg::SaveFilter() {
    FilterToSettings(list_->Filter(), settings_);
}

// With nothing selected the dialog refuses OK, and the filter is not saved at this point.
bool CZwPzListDlg::Validate() {
    if (list_->StoreSelection() == 0) return false;
    SaveFilter();
    return true;
}

// The count is ignored here, unlike in Validate: closing is allowed with nothing selected.
void CZwPzListDlg::reject() {
    list_->StoreSelection();
    SaveFilter();
    CKwDlg::reject();
}

int RunVoucherListDialog(CDaoDatabase* db, std::vector<std::string>& settings, int mode, QWidget* parent,
                         bool* browse) {
    // Any mode other than 1 becomes 0, which keeps the index into kSettingsCount in range.
    const int m = mode == 1 ? 1 : 0;
    EnsureVoucherListSettings(settings, kSettingsCount[m],
                              static_cast<int>(GetSqlLong(db, "Select PY From SysTab")), BooksOpenMonth(db));
    MoveListOffClosedMonth(settings, static_cast<int>(GetSqlLong(db, "Select MM From SysTab")),
                           BooksOpenMonth(db));
    // Built only after the settings are completed and moved, since the constructor hands them
    // straight to the list.
    CZwPzListDlg dialog(db, settings, m, parent);
    const int result = dialog.exec();
    // Read while the dialog still exists, and reported whatever the result was, so callers should
    // look at both.
    if (browse) *browse = dialog.List().Browse();
    return result;
}
