/*
 * Lets the user set the auxiliary accounting and multi-column book settings of the selected
 * accounts. OnInitDialog has attr_ read the selection and turns its shared values into check
 * boxes, unit, currency and width, disabling what the selection may not take. DoDataExchange(true)
 * gathers the controls into input_, and Validate hands that to attr_, whose result decides between
 * a message and success. Validate looks at input_ alone, so the gathering must come before it.
 */
#include "ledger/account_attr_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/number_text.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "res/account_subject_ids.h"
#include "ui/kw_edit.h"

namespace {

// Three states are allowed for Undetermined alone, so a box that opens ticked or cleared cannot be
// clicked into the mixed state.
void ShowMark(QCheckBox* box, CheckMark mark) {
    box->setTristate(mark == CheckMark::Undetermined);
    box->setCheckState(mark == CheckMark::Undetermined ? Qt::PartiallyChecked
                       : mark == CheckMark::Ticked     ? Qt::Checked
                                                       : Qt::Unchecked);
}

// A mixed box left untouched comes back as Undetermined, which makes a save of several accounts
// leave that field as each account has it.
CheckMark MarkOf(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return CheckMark::Ticked;
        case Qt::PartiallyChecked:
            return CheckMark::Undetermined;
        default:
            return CheckMark::Cleared;
    }
}

// The code of a currency item "%-4s %s": the text before its first blank.
std::string CurrencyCode(const QString& item) {
    return item.section(QLatin1Char(' '), 0, 0).toStdString();
}

}  // namespace

CZwSubtAttrDlg::CZwSubtAttrDlg(int mode, CDaoDatabase* db, std::string parentCode,
                               std::vector<std::string> codes, QWidget* parent)
    : CKwDlg(res::kDlgAccountAttributes, parent),
      db_(db),
      attr_(mode, db, std::move(parentCode), codes),
      severalAccounts_(codes.size() > 1) {
    // The currencies must be listed before OnInitDialog, which enables 外币核算 by their count and
    // searches their texts for the stored code.
    setWindowTitle(QStringLiteral("账户属性设置、修改"));
    BuildControls();
    FillCurrencies();
}

void CZwSubtAttrDlg::BuildControls() {
    const auto check = [this](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        SetControlId(box, id);
        return box;
    };
    quantity_ = check(res::kAttrQuantityCheck, "数量金额");
    currency_ = check(res::kAttrCurrencyCheck, "外币核算");
    multiColumn_ = check(res::kAttrMultiColumnCheck, "需要");
    debitColumn_ = check(res::kAttrDebitColumnCheck, "借方栏");
    unit_ = new CKwEdit(this);
    SetControlId(unit_, res::kAttrUnitEdit);
    unit_->SetInputMode("STRING NOT |[]'\"", 10);
    currencies_ = new QComboBox(this);
    SetControlId(currencies_, res::kAttrCurrencyCombo);
    width_ = new QSpinBox(this);
    width_->setRange(0, 50);
    SetControlId(width_, res::kAttrWidthSpin);
    // The spin box's own edit is the width edit.
    if (auto* edit = width_->findChild<QLineEdit*>()) SetControlId(edit, res::kAttrWidthEdit);

    auto* auxiliary = new QGroupBox(QStringLiteral("辅助核算"), this);
    auto* auxiliaryGrid = new QGridLayout(auxiliary);
    auxiliaryGrid->addWidget(quantity_, 0, 0);
    auxiliaryGrid->addWidget(new QLabel(QStringLiteral("数量单位："), auxiliary), 0, 1);
    auxiliaryGrid->addWidget(unit_, 0, 2);
    auxiliaryGrid->addWidget(currency_, 1, 0);
    auxiliaryGrid->addWidget(new QLabel(QStringLiteral("币种："), auxiliary), 1, 1);
    auxiliaryGrid->addWidget(currencies_, 1, 2);

    auto* columns = new QGroupBox(QStringLiteral("多栏式账页"), this);
    auto* columnGrid = new QGridLayout(columns);
    columnGrid->addWidget(multiColumn_, 0, 0);
    columnGrid->addWidget(new QLabel(QStringLiteral("多栏方向："), columns), 1, 0);
    columnGrid->addWidget(debitColumn_, 1, 1);
    columnGrid->addWidget(new QLabel(QStringLiteral("输出栏宽："), columns), 2, 0);
    columnGrid->addWidget(width_, 2, 1);
    columnGrid->addWidget(new QLabel(QStringLiteral("个汉字"), columns), 2, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(auxiliary);
    layout->addWidget(columns);
    layout->addLayout(buttons);

    // clicked comes from the user, not from setChecked, so unticking the other box does not call
    // the handler again.
    connect(quantity_, &QCheckBox::clicked, this, [this] { OnAuxiliaryClicked(quantity_); });
    connect(currency_, &QCheckBox::clicked, this, [this] { OnAuxiliaryClicked(currency_); });
    // An undetermined box takes a side at its first click and keeps to two states after it.
    for (QCheckBox* box : {multiColumn_, debitColumn_})
        connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
}

void CZwSubtAttrDlg::FillCurrencies() {
    // Ordered by number, so that 2 comes before 10, which text order would reverse.
    platform::Statement st(*db_, "Select Trim(WNO),Trim(NA) From WBT Order By Val(WNO)");
    while (st.step()) {
        QString code = QString::fromStdString(st.text(0));
        // Pads short codes to four characters so that the names line up: "1" gets three blanks
        // here and the separating one below. CurrencyCode cuts at the first of them.
        if (code.size() < 4) code += QString(4 - code.size(), QLatin1Char(' '));
        currencies_->addItem(code + QLatin1Char(' ') + QString::fromStdString(st.text(1)));
    }
}

void CZwSubtAttrDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // Read also keeps the rows and the code step that Save compares with, so changes made by
    // others while the dialog is open are noticed.
    const CZwSubtAttrState state = attr_.Read();
    const bool withCurrencies = currencies_->count() > 0;
    // Several accounts must agree on their accounting, since Save leaves it alone when they
    // differ; a single account must have no sub-accounts.
    auxiliaryOpen_ = severalAccounts_ ? state.bFzShared : !state.bSummary;
    quantity_->setEnabled(auxiliaryOpen_);
    currency_->setEnabled(auxiliaryOpen_ && withCurrencies);
    currencies_->setEnabled(withCurrencies);
    quantity_->setChecked(state.bFzShared && state.sFz == "1");
    currency_->setChecked(withCurrencies && state.bFzShared && state.sFz == "2");
    if (state.sFz == "1" && state.bFznShared) unit_->setText(QString::fromStdString(state.sFzn));
    // Adding the first item to an empty combo box selects it, so the choice is cleared; otherwise
    // the first currency would look like the stored one.
    currencies_->setCurrentIndex(-1);
    if (state.sFz == "2" && state.bFznShared) {
        for (int i = 0; i < currencies_->count(); ++i)
            if (CurrencyCode(currencies_->itemText(i)) == state.sFzn) currencies_->setCurrentIndex(i);
    }
    // With a single currency there is nothing to choose: it stands ready for 外币核算.
    if (currencies_->currentIndex() < 0 && currencies_->count() == 1) currencies_->setCurrentIndex(0);
    // Setting the boxes from code does not run the click handler, so the edits are matched to them
    // here, once their ticks and enabled states are final.
    UpdateAuxiliaryEdits();

    ShowMark(multiColumn_, state.eMultiColumn);
    // One leaf account has no book of its own to make multi-column.
    multiColumn_->setEnabled(severalAccounts_ || state.bSummary);
    // Outside a multi-column parent the tick is only a default on a disabled box; Save then writes
    // neither direction nor width.
    ShowMark(debitColumn_, state.bMultiColumnParent ? state.eDebitColumn : CheckMark::Ticked);
    // Accounts with widths 8 and 12 show 0, and a save of several accounts that leaves 0 keeps
    // both widths.
    width_->setValue(state.nWidth);
    for (QWidget* w : {static_cast<QWidget*>(debitColumn_), static_cast<QWidget*>(width_)})
        w->setEnabled(state.bMultiColumnParent);
}

// An account holds one kind of auxiliary accounting, so ticking one box clears the other; both may
// be clear, which Save stores as "0".
void CZwSubtAttrDlg::OnAuxiliaryClicked(QCheckBox* clicked) {
    QCheckBox* other = clicked == quantity_ ? currency_ : quantity_;
    if (clicked->isChecked()) other->setChecked(false);
    UpdateAuxiliaryEdits();
}

void CZwSubtAttrDlg::UpdateAuxiliaryEdits() {
    unit_->setEnabled(quantity_->isEnabled() && quantity_->isChecked());
    currencies_->setEnabled(currency_->isEnabled() && currency_->isChecked());
}

void CZwSubtAttrDlg::DoDataExchange(bool save) {
    if (!save) return;  // the controls are filled once, by OnInitDialog
    // A disabled box counts as clear even when it shows a tick, so a single summary account is
    // saved without auxiliary accounting.
    input_.bQuantity = quantity_->isEnabled() && quantity_->isChecked();
    input_.bCurrency = currency_->isEnabled() && currency_->isChecked();
    input_.sUnit = unit_->text().trimmed().toStdString();
    input_.sCurrency =
        currencies_->currentIndex() < 0 ? std::string() : CurrencyCode(currencies_->currentText());
    input_.eMultiColumn = MarkOf(multiColumn_);
    input_.eDebitColumn = MarkOf(debitColumn_);
    // The width is taken from the edit's text, or from the spin box when that edit is not found,
    // and then held to 0 to 50.
    const auto* widthEdit = control<QLineEdit>(res::kAttrWidthEdit);
    const int width = widthEdit ? TextToInt(widthEdit->text().toStdString()) : width_->value();
    input_.nWidth = std::clamp(width, 0, 50);
}

// NeedUnit and NeedCurrency return false with the focus on the field to fill in. Gone returns true
// although nothing was written, as no other entry could help. A StoreRefusal from Save passes
// through to the caller.
bool CZwSubtAttrDlg::Validate() {
    switch (attr_.Save(input_)) {
        case CZwSubtAttr::Result::Gone:
            // Also reached when a selected account was given another code, not only when it was
            // deleted.
            platform::prompt().message("被选择对象已被删除，无法更新设置！");
            return true;
        case CZwSubtAttr::Result::NeedUnit:
            platform::prompt().message("你已设置了数量金额式核算，请确定计量单位。");
            unit_->setFocus();
            return false;
        case CZwSubtAttr::Result::NeedCurrency:
            platform::prompt().message("你已设置了外币核算，请选择币种。");
            currencies_->setFocus();
            return false;
        case CZwSubtAttr::Result::Saved:
            break;
    }
    return true;
}
