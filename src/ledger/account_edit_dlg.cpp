/*
 * Runs the dialog that adds an account or changes one, from building the controls to handing the
 * input to the save. OnInitDialog reads the account and keeps in input_ what was shown and at
 * which step; DoDataExchange adds what was typed, and Validate passes the whole to CZwSubtEdit.
 * The opening rows appear only in opening mode, for an account that may take an opening. While
 * they are edited, leaving a field recomputes the price or the amount from the other two figures.
 * Opening mode, last direction and the parent's list step must be set before the dialog opens.
 */
#include "ledger/account_edit_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "ledger/account_subject.h"
#include "ledger/currency_store.h"
#include "ledger/opening_balance.h"
#include "platform/prompt.h"
#include "res/account_edit_ids.h"
#include "ui/kw_edit.h"

namespace {

QString Fixed(double x, int decimals) {
    return QString::fromStdString(FixedText(x, decimals));
}

// Up to four decimals, at least two.
QString Price(double x) {
    // Starts from four decimals and drops zeros until two are left: 12.5 goes from "12.5000" to
    // "12.50", while 7.125 stops at "7.125".
    QString text = Fixed(x, 4);
    while (text.endsWith('0') && text.indexOf('.') < text.size() - 3)
        text.chop(1);
    return text;
}

// The rate an opening in the currency starts from: the latest dated on or before the year's first day,
// else the currency's first rate; 0 when the currency has none.
double OpeningRate(const std::string& currency, CDaoDatabase* db) {
    RateList rates;
    if (GetRates(currency, rates, db) == 0) return 0;
    const std::string start = CKwMonthArray().GetMonthDate(db, 1, false);
    const CRateRec* chosen = &rates.front();
    // The last match in list order wins, so this finds the latest rate only while GetRates lists
    // them by ascending date. With no match the first rate stays chosen.
    for (const CRateRec& rate : rates)
        if (rate.T <= start) chosen = &rate;
    // The rate is MY2 per one MY1, so 100 against 712.5 gives 7.125. A zero or tiny MY1 answers 0,
    // which the caller takes as no proposal, instead of dividing by it.
    return chosen->MY1 > 0.00001 ? chosen->MY2 / chosen->MY1 : 0;
}

// Commas are taken out before the conversion, so "1,234.50" is read as 1234.5.
double Number(const CKwEdit* edit) {
    return TextToDouble(edit->text().remove(',').toStdString());
}

// Row labels by the account's auxiliary accounting (FZ "1" quantity, "2" foreign currency).
struct RowLabels {
    const char* fz;
    const char* quantity;
    const char* price;
    const char* amount;
};
// Matched by the FZ value in ShowOpening. An account with any other FZ keeps the labels set in
// BuildControls, of which it shows only the amount's.
constexpr RowLabels kRowLabels[] = {
    {"1", "数    量：", "单    价：", "金    额："},
    {"2", "外 币 数：", "汇    率：", "本 位 币："},
};

}  // namespace

CZwSubtEditDlg::CZwSubtEditDlg(int mode, CDaoDatabase* db, std::string code, std::string parentCode,
                               bool isNew, QWidget* parent)
    : CKwPlaceDlg(res::kDlgAccountEdit, parent),
      mode_(mode),
      db_(db),
      edit_(mode, db),
      code_(std::move(code)),
      parentCode_(std::move(parentCode)),
      isNew_(isNew) {
    BuildControls();
}

// The widgets are children of the dialog, so Qt deletes them with it and the member pointers own
// nothing. The figure rows are built for every account; OnInitDialog and ShowOpening decide which
// of them are seen.
void CZwSubtEditDlg::BuildControls() {
    auto* layout = new QGridLayout(this);
    const auto addEdit = [this](int id) {
        auto* edit = new CKwEdit(this);
        SetControlId(edit, id);
        return edit;
    };
    const auto addLabel = [this](int id, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        if (id > 0) SetControlId(label, id);
        return label;
    };
    levelEdit_ = addEdit(res::kAccountLevelEdit);
    prefixLabel_ = addLabel(res::kAccountPrefixStatic, "");
    nameEdit_ = addEdit(res::kAccountNameEdit);
    directionLabel_ = addLabel(res::kAccountDirectionLabel, "金额方向：");
    directionFrame_ = new QGroupBox(this);
    SetControlId(directionFrame_, res::kAccountDirectionFrame);
    // Sharing the frame as parent makes the two radio buttons exclude each other.
    debit_ = new QRadioButton(QStringLiteral("借方"), directionFrame_);
    credit_ = new QRadioButton(QStringLiteral("贷方"), directionFrame_);
    SetControlId(debit_, res::kAccountDebitRadio);
    SetControlId(credit_, res::kAccountCreditRadio);
    auto* radios = new QHBoxLayout(directionFrame_);
    radios->addWidget(debit_);
    radios->addWidget(credit_);
    quantityLabel_ = addLabel(res::kAccountQuantityLabel, "数    量：");
    quantityEdit_ = addEdit(res::kAccountQuantityEdit);
    unitLabel_ = addLabel(res::kAccountUnitStatic, "");
    priceLabel_ = addLabel(res::kAccountPriceLabel, "单    价：");
    priceEdit_ = addEdit(res::kAccountPriceEdit);
    amountLabel_ = addLabel(res::kAccountAmountLabel, "金    额：");
    amountEdit_ = addEdit(res::kAccountAmountEdit);

    layout->addWidget(addLabel(0, "账户代码："), 0, 0);
    layout->addWidget(prefixLabel_, 0, 1);
    layout->addWidget(levelEdit_, 0, 2);
    layout->addWidget(addLabel(0, "账户名称："), 1, 0);
    layout->addWidget(nameEdit_, 1, 1, 1, 2);
    layout->addWidget(directionLabel_, 2, 0);
    layout->addWidget(directionFrame_, 2, 1, 1, 2);
    layout->addWidget(quantityLabel_, 3, 0);
    layout->addWidget(quantityEdit_, 3, 1, 1, 2);
    layout->addWidget(unitLabel_, 3, 3);
    layout->addWidget(priceLabel_, 4, 0);
    layout->addWidget(priceEdit_, 4, 1, 1, 2);
    layout->addWidget(amountLabel_, 5, 0);
    layout->addWidget(amountEdit_, 5, 1, 1, 2);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")), 6, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 6, 2);

    nameEdit_->SetInputMode("MDBSTRING", 30);
    amountEdit_->SetInputMode("NUMBER", 16, 2);
    quantityEdit_->SetInputMode("NUMBER", 16, 4);
    priceEdit_->SetInputMode("NUMBER", 16, 4);
    // Only the three figures are watched, because eventFilter recomputes one of them when another
    // loses the focus.
    for (QWidget* w : {static_cast<QWidget*>(quantityEdit_), static_cast<QWidget*>(priceEdit_),
                       static_cast<QWidget*>(amountEdit_)})
        w->installEventFilter(this);
}

void CZwSubtEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    // The prefix comes first: the width allowed for the level and the cut of the own level out of
    // the full code both depend on it.
    input_.sPrefix = CZwSubtEdit::PrefixOf(parentCode_);
    levelEdit_->SetInputMode("STRING DIGIT", CZwSubtEdit::LevelWidth(input_.sPrefix));
    prefixLabel_->setText(QString::fromStdString(input_.sPrefix));

    {
        // The step and what the dialog shows are one state of the file: a change landing between two
        // reads would be shown, yet taken at the save for one made after.
        std::optional<OneReadState> reading;
        if (db_) reading.emplace(*db_);
        CZwSubt source(mode_);
        source.SetCode(code_);
        const code_moves::Step shownAt = code_moves::Latest(db_);
        // For a new account the earlier step counts. If the list was read at step 5 and the dialog
        // opens at step 8, 5 is kept, so a change at step 7 that moved the parent is still noticed
        // at the save. Outside ledger mode no step is recorded.
        if (mode_ == CZwSubt::ledgerMode)
            input_.shownAt = isNew_ && parentListedAt_ ? std::min(shownAt, *parentListedAt_) : shownAt;
        // A new account uses the loaded record only as a starting point, so loaded_ stays empty
        // for it and there is nothing to compare at the save.
        if (code_.empty() || source.Load(db_, scopeSelf) != 1)
            source.Clear();
        else if (!isNew_)
            loaded_ = source;
        // For code "1001-2" under parent "1001" the prefix "1001-" has five characters and leaves
        // "2". The parent passed in must really be the code's parent, as substr throws when the
        // prefix is longer than the code.
        const std::string level = isNew_ ? edit_.NextCode(parentCode_) : code_.substr(input_.sPrefix.size());
        levelEdit_->setText(QString::fromStdString(level));
        nameEdit_->setText(QString::fromStdString(source.GetName()));

        input_.bOpeningShown = OpeningShown();
        for (QWidget* w : {static_cast<QWidget*>(directionLabel_), static_cast<QWidget*>(directionFrame_),
                           static_cast<QWidget*>(quantityLabel_), static_cast<QWidget*>(quantityEdit_),
                           static_cast<QWidget*>(unitLabel_), static_cast<QWidget*>(priceLabel_),
                           static_cast<QWidget*>(priceEdit_), static_cast<QWidget*>(amountLabel_),
                           static_cast<QWidget*>(amountEdit_)})
            w->setVisible(input_.bOpeningShown);
        // Must follow the loop above, which shows all the rows alike; ShowOpening then hides the
        // quantity rows again for accounts without them.
        if (input_.bOpeningShown) ShowOpening(source);
    }

    const char* caption = isNew_                 ? "增加新账户..."
                          : input_.bOpeningShown ? "修改账户代码、名称和期初数..."
                                                 : "修改账户代码和名称...";
    setWindowTitle(QString::fromUtf8(caption));
    adjustSize();
}

bool CZwSubtEditDlg::OpeningShown() {
    if (!openingMode_) return false;
    return isNew_ ? edit_.NewAccountTakesOpening(parentCode_) : edit_.IsLeaf(code_);
}

void CZwSubtEditDlg::ShowOpening(const CZwSubt& source) {
    double my = 0.0;
    double nu = 0.0;
    // The answer is the direction of the stored opening, 0 when there is none. A cleared source
    // has no code and is not looked up.
    const int f = source.GetCode().empty() ? 0 : CZwOpening(mode_).Read(source.GetCode(), my, nu, db_);
    // Taken only for a change: the figures a new account starts with belong to the account it is
    // modelled on, not to an opening of its own.
    if (!isNew_) input_.shownOpening = OpeningFigures{f, my, nu};
    quantityEdit_->setText(Fixed(nu, 2));
    amountEdit_->setText(Fixed(my, 2));
    // A price needs a quantity that is not zero and an amount of the same sign: 4 and 50 give
    // "12.50", and so do -4 and -50. Otherwise the field stays empty, which the rate proposal
    // below and UpdateAmount read as "no price".
    priceEdit_->setText(std::fabs(nu) > 0.00001 && nu * my > 0.00001 ? Price(my / nu) : QString());
    // Without a stored opening the direction the caller passed in is preselected.
    const int direction = f != 0 ? f : lastDirection_;
    debit_->setChecked(direction == 1);
    credit_->setChecked(direction != 1);

    // Bound accounts keep their figures from the binding; a summary account sums its children.
    const bool bound =
        QString::fromStdString(source.m_strValue.at(CZwSubt::sOp)).compare("a", Qt::CaseInsensitive) == 0;
    // Disabled fields keep their text, and DoDataExchange still reads them into the input.
    for (QWidget* w :
         {static_cast<QWidget*>(debit_), static_cast<QWidget*>(credit_), static_cast<QWidget*>(quantityEdit_),
          static_cast<QWidget*>(priceEdit_), static_cast<QWidget*>(amountEdit_)})
        w->setEnabled(!bound);

    const std::string& fz = source.m_strValue.at(CZwSubt::sFz);
    const bool withQuantity = fz == "1" || fz == "2";
    for (QWidget* w : {static_cast<QWidget*>(quantityLabel_), static_cast<QWidget*>(quantityEdit_),
                       static_cast<QWidget*>(unitLabel_), static_cast<QWidget*>(priceLabel_),
                       static_cast<QWidget*>(priceEdit_)})
        w->setVisible(withQuantity);
    for (const auto& labels : kRowLabels) {
        if (fz != labels.fz) continue;
        quantityLabel_->setText(QString::fromUtf8(labels.quantity));
        priceLabel_->setText(QString::fromUtf8(labels.price));
        amountLabel_->setText(QString::fromUtf8(labels.amount));
    }
    const std::string& fzn = source.m_strValue.at(CZwSubt::sFzn);
    // For a foreign currency FZN holds the currency's code, which is looked up for its name;
    // otherwise FZN itself is shown as the unit.
    unitLabel_->setText(QString::fromStdString(fz == "2" ? GetCurrencyName(fzn, db_) : fzn));
    // A currency opening without figures yet proposes the rate table's rate, so the amount follows the
    // foreign amount typed.
    if (fz == "2" && !bound && priceEdit_->text().isEmpty())
        if (const double rate = OpeningRate(fzn, db_); rate > 0) priceEdit_->setText(Price(rate));
    // A change starts at the first figure on view: the quantity where there is one, else the
    // amount.
    if (!isNew_) (withQuantity ? quantityEdit_ : amountEdit_)->setFocus();
}

// Recomputing waits for the focus to leave, so half-typed numbers are not used, and the setText
// calls made here cannot trigger another round. The event is passed on to the base class in any
// case.
bool CZwSubtEditDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A quantity typed against a known price (the proposed rate) gives the amount, not a cleared price.
        const bool priceGivesAmount = watched == quantityEdit_ && std::fabs(Number(amountEdit_)) < 0.000001 &&
                                      !priceEdit_->text().isEmpty();
        // With price 7.125 and no amount yet, quantity 100 gives amount 712.50. Once an amount
        // stands, changing the quantity to 50 keeps it and gives price 14.2500 instead.
        if (watched == priceEdit_ || priceGivesAmount)
            UpdateAmount();
        else if (watched == quantityEdit_ || watched == amountEdit_)
            UpdatePrice();
    }
    return CKwPlaceDlg::eventFilter(watched, event);
}

void CZwSubtEditDlg::UpdatePrice() {
    const double quantity = Number(quantityEdit_);
    const double amount = Number(amountEdit_);
    // A zero quantity or figures of opposite sign clear the price, so no negative price is shown.
    priceEdit_->setText(std::fabs(quantity) > 0.000001 && quantity * amount > 0.000001
                            ? Fixed(amount / quantity, 4)
                            : QString());
}

void CZwSubtEditDlg::UpdateAmount() {
    if (priceEdit_->text().isEmpty()) return;
    // The amount is rounded to two decimals: 3 at 12.3456 is 37.0368 and becomes 37.04. Leaving
    // the amount field afterwards derives the price from that rounded amount, 12.3467.
    amountEdit_->setText(Fixed(RoundTo(Number(quantityEdit_) * Number(priceEdit_), 2), 2));
}

void CZwSubtEditDlg::DoDataExchange(bool save) {
    if (!save) return;  // the controls are filled once, by OnInitDialog
    // Only the typed values are replaced; the prefix, the shown opening and the step in input_
    // stay as OnInitDialog left them. The price is not handed over, since quantity and amount
    // determine it.
    input_.sLevel = levelEdit_->text().toStdString();
    input_.sName = nameEdit_->text().toStdString();
    input_.nDirection = debit_->isChecked() ? 1 : -1;
    input_.dQuantity = Number(quantityEdit_);
    input_.dAmount = Number(amountEdit_);
}

// The save itself happens here, so input_ must already hold the typed values. The result is the
// save's answer, and fullCode_ is what FullCode() gives the caller afterwards.
bool CZwSubtEditDlg::Validate() {
    bool focusCode = false;
    const bool saved =
        isNew_ ? edit_.SaveNew(input_, fullCode_, focusCode)
               : edit_.SaveChanged(code_, input_, fullCode_, focusCode, loaded_ ? &*loaded_ : nullptr);
    if (focusCode) levelEdit_->setFocus();
    // Codes are kept as numbers: a typed "01" is stored as "1", and the user is told so.
    if (const std::string level = CZwSubtEdit::NormalizeLevel(input_.sLevel); saved && level != input_.sLevel)
        platform::prompt().message(LevelStoredMessage(input_.sLevel, level));
    return saved;
}
