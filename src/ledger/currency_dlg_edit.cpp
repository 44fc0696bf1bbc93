/*
 * Runs the dialog that adds a currency or changes an existing one. The opening step fills the text
 * members from the record, or from the next free number when adding, and the data exchange moves
 * them to and from the three fields. Validation works on those members, not on the fields, so the
 * exchange with save set must come first. It then stores the currency through the currency store
 * in one transaction. Only after that does the record take the new values, which the lists read
 * back once the dialog closes.
 */
#include "ledger/currency_dlg_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdio>

#include "core/op_log.h"
#include "ledger/currency_store.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_padded_number.h"

namespace {

constexpr int kLogCurrencies = 20;
// Caps both the proposed code and the typed one; four digits is also what the code field lets in.
constexpr int kHighestCode = 9999;

}  // namespace

CZwCurrencyEditDlg::CZwCurrencyEditDlg(CDaoDatabase* db, CStr3Rec record, bool add, QWidget* parent)
    : CKwPlaceDlg(res::kDlgCurrencyEdit, parent),
      db_(db),
      record_(std::move(record)),
      add_(add),
      codeEdit_(new CKwEdit(this)),
      nameEdit_(new CKwEdit(this)),
      accountEdit_(new CKwEdit(this)) {
    SetControlId(codeEdit_, res::kCurrencyCodeEdit);
    SetControlId(nameEdit_, res::kCurrencyNameEdit);
    SetControlId(accountEdit_, res::kCurrencyAccountEdit);
    codeEdit_->setMaxLength(4);
    nameEdit_->SetInputMode("STRING NOT |[]'\"", 10);
    accountEdit_->SetInputMode("CLASSNOSTRING", -1, 25);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("币种代码"), this), 0, 0);
    layout->addWidget(codeEdit_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("币种名称"), this), 1, 0);
    layout->addWidget(nameEdit_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("汇兑损益科目"), this), 2, 0);
    layout->addWidget(accountEdit_, 2, 1);
    layout->addWidget(AddButton(res::kCurrencyEditOk, QStringLiteral("&S.确认")), 0, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 1, 2);
}

// The confirm button has a command id of its own, so it is led to OnOK here; other ids go to the
// base class.
bool CZwCurrencyEditDlg::OnCommand(int id) {
    if (id != res::kCurrencyEditOk) return CKwPlaceDlg::OnCommand(id);
    OnOK();
    return true;
}

void CZwCurrencyEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    if (add_) {
        // With 9999 already in use the next code would be 10000 and is cut back to 9999. That
        // proposal is taken, so storing it is refused until the user types a free code.
        code_ = std::to_string(std::min(NextCurrencyCode(db_), kHighestCode));
        name_.clear();
        account_.clear();
    } else {
        // Only a modification sets oldCode_; it finds the stored row even after the user has typed
        // another code. The account travels in the record's password member.
        oldCode_ = code_ = record_.code;
        name_ = record_.name;
        account_ = record_.password;
    }
    setWindowTitle(QString::fromUtf8(add_ ? "增加外币币种..." : "修改外币币种..."));
    DoDataExchange(false);
}

void CZwCurrencyEditDlg::DoDataExchange(bool save) {
    if (save) {
        code_ = codeEdit_->text().toStdString();
        name_ = nameEdit_->text().toStdString();
        account_ = accountEdit_->text().toStdString();
        return;
    }
    codeEdit_->setText(QString::fromStdString(code_));
    nameEdit_->setText(QString::fromStdString(name_));
    accountEdit_->setText(QString::fromStdString(account_));
}

// Answers false every time, so that Validate can return the call directly, with the focus on the
// field to correct.
bool CZwCurrencyEditDlg::Refuse(const char* text, CKwEdit* field) {
    platform::prompt().show({text, kSetupMessageCaption, platform::Buttons::Ok, platform::Icon::Exclamation});
    field->setFocus();
    return false;
}

// Counts the account itself plus the codes that begin with it and a dash. For 5503 a lone row
// gives 1 and passes; no row gives 0, and an added 5503-01 gives 2, so both are refused.
bool CZwCurrencyEditDlg::IsLowestAccount(const std::string& code) const {
    // The account must exist and have no sub-accounts.
    return GetSqlLong(db_, "Select Count(*) From Subt Where Trim(KNO)=" + platform::sqlQuote(code) +
                               " or Trim(KNO) Like " + platform::sqlQuote(code + "-*")) == 1;
}

bool CZwCurrencyEditDlg::Validate() {
    int number = 0;
    if (std::sscanf(code_.c_str(), "%d", &number) != 1 || number < 1 || number > kHighestCode)
        return Refuse("币种代码不能小于1或大于9999，请重输！", codeEdit_);
    // The code is stored in its padded form, since rows are found by comparing the text. The field
    // is rewritten too, so that the user sees what is saved.
    IntToPadded(number, code_, 4, false);
    codeEdit_->setText(QString::fromStdString(code_));
    if (name_.empty()) return Refuse("币名不能为空，请重输!", nameEdit_);
    // Without the account table no account can be checked, so the entry is dropped; an empty
    // account skips the check below.
    if (!TableExists(db_, "SUBT")) account_.clear();

    const CStr3Rec saved{code_, name_, account_};
    bool stored = false;
    bool noAccount = false;
    std::string refusal;
    try {
        // The account is looked at in the unit that stores the currency, under the write lock: one
        // deleted meanwhile is not stored, and an import in between is told as such.
        platform::Transaction unit(*db_);
        noAccount = !account_.empty() && !IsLowestAccount(account_);
        if (!noAccount)
            stored =
                add_ ? InsertCurrency(saved, db_) : UpdateCurrency(oldCode_, saved, db_, &record_, &refusal);
        // Leaving the block without this commit undoes whatever the store wrote.
        if (stored) unit.commit();
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return false;
    }
    // The messages from here on wait until the transaction has ended, so no lock is held while the
    // user reads them.
    if (noAccount) return Refuse("汇兑损益科目不存在或非最低明细科目，请重输！", accountEdit_);
    if (!stored && !refusal.empty()) {
        platform::prompt().show({refusal, kSetupMessageCaption, platform::Buttons::Ok, platform::Icon::Stop});
        return false;
    }
    // What remains is a refusal without a sentence from the store, which is how a taken code comes
    // back.
    if (!stored) {
        platform::prompt().show({"代码为" + code_ + "的外币已存在，重新指定代码！", kSetupMessageCaption,
                                 platform::Buttons::Ok, platform::Icon::Exclamation});
        codeEdit_->setFocus();
        return false;
    }
    // Replaced only after success: until then record_ must stay as loaded, because UpdateCurrency
    // compares the stored row with it on each new try.
    record_ = saved;
    CKwOpLog(kLogCurrencies,
             add_ ? "设置外币(" + code_ + ")：" + name_ : "修改外币(" + oldCode_ + ")为：" + code_);
    return true;
}
