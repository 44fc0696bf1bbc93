// The two lists of dialog 863.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <memory>

#include "core/op_log.h"
#include "ledger/currency_dlg.h"
#include "ledger/currency_dlg_edit.h"
#include "ledger/rate_dlg.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"

namespace {

constexpr int kLogCurrencies = 20;

void ShowFailure(const platform::SqlError& error) {
    platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
}

}  // namespace

// ---- CZwCurrencyList

CZwCurrencyList::CZwCurrencyList(CZwCurrencyDlg& dialog, CDaoDatabase* db, QWidget* parent)
    : CKwSetupList(db, {.icons = {res::kIconCurrency}, .clipboardFormat = res::kCurrencyClipboardFormat},
                   parent),
      dialog_(dialog) {}

// Rows are added in the order of records_, so a row number is also an index into it. The other
// methods rely on this, so the two must be refilled together. GetCurrencies appends, hence the
// clearing first.
void CZwCurrencyList::FillList() {
    records_.clear();
    GetCurrencies(records_, db_);
    DeleteAllItems();
    for (const CStr3Rec& currency : records_)
        AddRow({currency.code, currency.name, currency.password}, 0);
}

void CZwCurrencyList::ShowCode(const std::string& code) {
    // FindCurrencyRow answers 0 even for an empty list, where there is no row to select.
    if (records_.empty()) return;
    ClearSelection();
    SelectItem(FindCurrencyRow(code, records_));
}

// Adds currencies one after another: the dialog opens again after each saved one until the user
// cancels. The list is refilled inside the loop, so each new currency shows behind the next
// dialog.
void CZwCurrencyList::NewItem() {
    const bool wasEmpty = records_.empty();
    int row = GetFocusedItem();
    // With no focused row the last one serves as the starting record; in an empty list this gives
    // -1 and an empty record is used.
    if (row < 0) row = static_cast<int>(records_.size()) - 1;
    CStr3Rec current = row >= 0 ? records_[static_cast<std::size_t>(row)] : CStr3Rec{};
    for (;;) {
        CZwCurrencyEditDlg edit(db_, current, true, window());
        if (edit.exec() != QDialog::Accepted) break;
        current = edit.Record();
        FillList();
        ShowCode(current.code);
    }
    // Filling an empty list changes what the buttons can act on, so they are set again once the
    // loop is over.
    if (wasEmpty) dialog_.UpdateButtons();
}

// Takes the focused row, or the first selected one when none has the focus. Nothing is read again
// when the dialog is cancelled or saved without a difference.
void CZwCurrencyList::ModifyItem() {
    const int row = GetFocusedItem() >= 0 ? GetFocusedItem() : GetFirstSelected();
    if (row < 0 || row >= static_cast<int>(records_.size())) return;
    const CStr3Rec old = records_[static_cast<std::size_t>(row)];
    CZwCurrencyEditDlg edit(db_, old, false, window());
    if (edit.exec() != QDialog::Accepted || edit.Record() == old) return;
    FillList();
    ShowCode(edit.Record().code);
}

// No question is asked; a currency an account still refers to stays and is left out of the log.
void CZwCurrencyList::DeleteItems() {
    const std::vector<int> selected = GetSelectedIndexes();
    if (selected.empty()) return;
    std::string note = "删除外币科目：";
    try {
        // Each currency is deleted in a transaction of its own, so an engine failure at the third
        // leaves the first two deleted. The shown record goes along so that a row changed by
        // someone else is refused. records_ must not be refilled inside this loop, because the row
        // numbers and the reference point into it.
        for (int row : selected) {
            const CStr3Rec& shown = records_[static_cast<std::size_t>(row)];
            std::string refusal;
            // A currency still in use comes back as false with an empty refusal, so it passes
            // without a message.
            if (DeleteCurrency(shown.code, db_, &shown, &refusal)) note += shown.code + " ";
            if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
        }
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
    }
    // Runs after a failure as well, since earlier deletions may already be committed.
    FillList();
    if (records_.empty()) return;
    ClearSelection();
    SelectItem(std::min(static_cast<int>(selected.size()), GetItemCount() - 1));
    CKwOpLog(kLogCurrencies, note);
}

// Copies currencies from another year file. The clipboard items are only codes; name and account
// are read from the source file opened here. Rates are not copied.
void CZwCurrencyList::Paste() {
    Strings items;
    bool cut = false;
    if (ReadClipboardItems(items, cut) == 0) return;
    // In the same file each code would already exist, so there would be nothing to import.
    if (SourceName() == GetDatabaseName()) {
        platform::prompt().message("不能就地粘贴！");
        return;
    }
    std::string note = "复制外币科目：";
    try {
        platform::Database source(SourceName());
        for (const std::string& code : items) {
            ImportCurrency(code, &source, db_);
            note += code + " ";
        }
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    FillList();
    if (records_.empty()) return;
    ShowCode(items.back());
    // The rate list is pointed at the row ShowCode has just selected. Both use FindCurrencyRow, so
    // they agree even when the code is not found and the first row is taken.
    dialog_.Rates().SetCurrency(
        records_[static_cast<std::size_t>(FindCurrencyRow(items.back(), records_))].code);
    dialog_.Rates().FillList();
    CKwOpLog(kLogCurrencies, note);
}

// The allowed commands depend on how many rows are selected, so the buttons are set again.
void CZwCurrencyList::SelectAll() {
    CKwListCtrl::SelectAll();
    dialog_.UpdateButtons();
}

// ---- CZwRateList

CZwRateList::CZwRateList(CZwCurrencyDlg& dialog, CDaoDatabase* db, QWidget* parent)
    : CKwSetupList(db,
                   {.icons = {res::kIconRate},
                    .clipboardFormat = std::nullopt,
                    .removedCommands = {res::kCmdInvertSelection, res::kCmdSelectAll, res::kCmdPaste,
                                        res::kCmdCopy, res::kCmdCut}},
                   parent),
      dialog_(dialog) {}

// Keeps row numbers equal to indexes in records_, as the currency list does. With no currency set,
// GetRates adds nothing and the list ends up empty.
void CZwRateList::FillList() {
    records_.clear();
    GetRates(currency_, records_, db_);
    DeleteAllItems();
    for (const CRateRec& rate : records_)
        AddRow({rate.T, RateAmountText(rate.MY1), RateAmountText(rate.MY2)}, 0);
}

void CZwRateList::ShowRow(int row) {
    // The range check also covers an empty list, for which FindRateRow still answers 0.
    if (row < 0 || row >= GetItemCount()) return;
    ClearSelection();
    SelectItem(row);
}

bool CZwRateList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdNew:
            // A new rate needs one definite currency, so this looks at the other list: with none
            // or two currencies selected, New is off. The cases below look at the selected rates
            // instead.
            return dialog_.Currencies().GetSelectedCount() == 1;
        case res::kCmdOpen:
        case res::kCmdModify:
            return GetSelectedCount() == 1;
        case res::kCmdDelete:
            return GetSelectedCount() > 0;
        default:
            return true;
    }
}

// The date column has format 0, the two amount columns format 1.
int CZwRateList::GetColumnFormat(int column) const {
    return column == 0 ? 0 : 1;
}

// Like adding currencies, this repeats until cancelled, but each round starts from a blank rate.
// Without a currency there is nothing to attach a rate to.
void CZwRateList::NewItem() {
    if (currency_.empty()) return;
    const bool wasEmpty = records_.empty();
    for (;;) {
        CZwRateEditDlg edit(db_, currency_, {}, true, window());
        if (edit.exec() != QDialog::Accepted) break;
        FillList();
        ShowRow(FindRateRow(edit.Record().T, records_));
    }
    if (wasEmpty) dialog_.UpdateButtons();
}

void CZwRateList::ModifyItem() {
    const int row = GetFocusedItem() >= 0 ? GetFocusedItem() : GetFirstSelected();
    if (row < 0 || row >= static_cast<int>(records_.size())) return;
    // Copied out of records_, because it is still compared with the dialog's result afterwards.
    const CRateRec old = records_[static_cast<std::size_t>(row)];
    CZwRateEditDlg edit(db_, currency_, old, false, window());
    if (edit.exec() != QDialog::Accepted || edit.Record() == old) return;
    FillList();
    // The row is looked up by the saved date, since a changed date can move the rate to another
    // place in the list.
    ShowRow(FindRateRow(edit.Record().T, records_));
}

void CZwRateList::DeleteItems() {
    const std::vector<int> selected = GetSelectedIndexes();
    if (selected.empty()) return;
    std::string note = "删除科目“" + currency_ + "”下列时间的汇率：";
    try {
        // One transaction per rate: a refused rate is reported and the loop goes on, while an
        // engine failure ends it and leaves the earlier deletions in place.
        for (int row : selected) {
            const CRateRec& shown = records_[static_cast<std::size_t>(row)];
            std::string refusal;
            if (DeleteRate(currency_, shown.T, db_, &shown, &refusal)) note += shown.T + " ";
            if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
        }
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
    }
    FillList();
    if (records_.empty()) return;
    // Rates are listed in date order, so this selects the latest one left.
    ShowRow(GetItemCount() - 1);
    CKwOpLog(kLogCurrencies, note);
}
