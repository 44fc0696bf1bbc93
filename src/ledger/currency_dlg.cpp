/*
 * Shows currencies on the left and the exchange rates of the selected currency on the right, with
 * one set of buttons for both. A CSetupListPair tracks which list is active, points the mark at it
 * and routes the buttons there. Its signals drive the rest: a new currency selection refills the
 * rates, and a state change updates the buttons. The constructor builds the widgets; the lists are
 * filled later, in OnInitDialog.
 */
#include "ledger/currency_dlg.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include "core/number_text.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/list_ids.h"

namespace {

// Parallel lists: the width and the heading at the same index describe one column.
struct ListColumns {
    std::vector<int> widths;
    std::vector<std::string> headings;
};
const ListColumns kCurrencyColumns{{80, 120, 120}, {"代码", "外币名称", "汇兑损益科目"}};
const ListColumns kRateColumns{{90, 90, 90}, {"设置日期", "外币数", "本位币数"}};

// The mark beside the lists points at the active one.
constexpr const char* kCurrencyMark = "◀";
constexpr const char* kRateMark = "▶";

}  // namespace

std::string RateAmountText(double amount) {
    return FormatNumber(amount, 0, 0, 4);
}

CZwCurrencyDlg::CZwCurrencyDlg(CDaoDatabase* db, QWidget* parent)
    : CKwPlaceDlg(res::kDlgCurrencies, parent),
      db_(db),
      currencies_(new CZwCurrencyList(*this, db, this)),
      rates_(new CZwRateList(*this, db, this)),
      mark_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("外币币种设置..."));
    SetEnterMovesFocus(false);
    SetControlId(currencies_, res::kCurrencyList);
    SetControlId(rates_, res::kRateList);
    SetControlId(mark_, res::kCurrencyListMark);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("币 种 目 录 资 料"), this), 0, 0);
    layout->addWidget(mark_, 1, 1, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("汇  率"), this), 0, 2);
    layout->addWidget(currencies_, 1, 0);
    layout->addWidget(rates_, 1, 2);
    // Created without a parent; addLayout below hands it to the grid, which then owns it.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kCurrencyAdd, QStringLiteral("&A.增加")));
    buttons->addWidget(AddButton(res::kCurrencyModify, QStringLiteral("&R.修改")));
    buttons->addWidget(AddButton(res::kCurrencyDelete, QStringLiteral("&D.删除")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons, 2, 0, 1, 3);

    // The pair works on both lists and the mark by reference, so they must exist first. OnCommand,
    // OnOK and UpdateButtons all go through it.
    pair_ = new CSetupListPair(*currencies_, *rates_, *mark_, {kCurrencyMark, kRateMark}, this);
    connect(pair_, &CSetupListPair::masterSelectionChanged, this, &CZwCurrencyDlg::OnCurrencyChanged);
    connect(pair_, &CSetupListPair::stateChanged, this, &CZwCurrencyDlg::UpdateButtons);
    currencies_->SetColumns(kCurrencyColumns.widths, kCurrencyColumns.headings);
    rates_->SetColumns(kRateColumns.widths, kRateColumns.headings);
}

void CZwCurrencyDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    currencies_->FillList();
    const bool any = !currencies_->Records().empty();
    if (any) currencies_->ShowCode(currencies_->Records().front().code);
    // The rates are set and filled here explicitly, which also covers an empty currency list: the
    // rate list then gets an empty code.
    rates_->SetCurrency(any ? currencies_->Records().front().code : std::string());
    rates_->FillList();
    if (any && rates_->GetItemCount() > 0) rates_->ShowRow(0);
    pair_->DrawMark();
    // Comes last because the button states depend on the item counts and selections made above.
    UpdateButtons();
}

void CZwCurrencyDlg::UpdateButtons() {
    const CKwListCtrl& active = pair_->Active();
    // Modify needs exactly one selected row, while Delete asks just for a list that is not empty.
    // Adding a rate needs one selected currency for it to belong to; adding a currency needs
    // nothing, so it also works on an empty list.
    control(res::kCurrencyModify)->setEnabled(active.GetSelectedCount() == 1);
    control(res::kCurrencyDelete)->setEnabled(active.GetItemCount() > 0);
    control(res::kCurrencyAdd)->setEnabled(pair_->MasterActive() || currencies_->GetSelectedCount() == 1);
}

void CZwCurrencyDlg::OnCurrencyChanged() {
    const int row = currencies_->GetFirstSelected();
    // Rows of the list and entries of Records() share their index. With no row selected the rates
    // shown stay as they are.
    if (row < 0 || row >= static_cast<int>(currencies_->Records().size())) return;
    const std::string& code = currencies_->Records()[static_cast<std::size_t>(row)].code;
    // Selecting the same currency again must not refill the list, which would read the rates anew
    // for nothing.
    if (code == rates_->Currency()) return;
    rates_->SetCurrency(code);
    rates_->FillList();
}

bool CZwCurrencyDlg::OnCommand(int id) {
    // Ids other than the three edit buttons, such as the close button, go on to the base class.
    if (!pair_->RunButton(id, {res::kCurrencyAdd, res::kCurrencyModify, res::kCurrencyDelete}))
        return CKwPlaceDlg::OnCommand(id);
    // Adding or deleting may have changed the counts the button states rest on.
    UpdateButtons();
    return true;
}

void CZwCurrencyDlg::OnOK() {
    // The base class is not called, so confirming edits the active list's item and does not close
    // the dialog.
    pair_->Active().ModifyItem();
}
