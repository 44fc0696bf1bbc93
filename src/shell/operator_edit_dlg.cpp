/*
 * Lets the user type an operator's code and name and stores them as part of accepting the dialog.
 * DoDataExchange copies between the two edits and code_ and name_, and Validate works on those
 * members alone, so the typed text has to be copied back before it runs. A new operator goes to
 * the store's Add and a changed one to Modify; a refusal from the checks or the store is shown as
 * a message and makes Validate return false.
 */
#include "shell/operator_edit_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/store_refusal.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/operator_ids.h"
#include "shell/operator_store.h"
#include "ui/kw_edit.h"

// oldCode_ and oldName_ copy the members, not the parameters, which are already moved from; this
// relies on code_ and name_ being declared before them in the class.
COperatorEditDlg::COperatorEditDlg(COperatorStore& store, std::string code, std::string name, bool isNew,
                                   QWidget* parent)
    : CKwPlaceDlg(res::kDlgOperatorEdit, parent),
      store_(store),
      codeEdit_(new CKwEdit(this)),
      nameEdit_(new CKwEdit(this)),
      code_(std::move(code)),
      name_(std::move(name)),
      oldCode_(code_),
      oldName_(name_),
      isNew_(isNew) {
    SetControlId(codeEdit_, res::kOperatorCode);
    SetControlId(nameEdit_, res::kOperatorName);
    codeEdit_->SetInputMode("STRING DIGIT", kOperatorCodeDigits);
    // The name may hold nothing that would break a statement or a list, and no more than OPR.NA takes.
    nameEdit_->SetInputMode("STRING NOT |[]'\"", kOperatorNameBytes);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("代码："), this), 0, 0);
    layout->addWidget(codeEdit_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("姓名："), this), 1, 0);
    layout->addWidget(nameEdit_, 1, 1);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.保存")), 2, 0);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 2, 1);
}

void COperatorEditDlg::ProposeCode(const std::string& code) {
    code_ = code;
    oldCode_ = code;
}

void COperatorEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    setWindowTitle(isNew_ ? QStringLiteral("增加操作员...") : QStringLiteral("修改操作员..."));
    // The lists and the store know the administrator by the code 101, so an existing one keeps it
    // and only the name can be typed.
    const bool administrator = !isNew_ && oldCode_ == kAdministratorCode;
    codeEdit_->setEnabled(!administrator);
    (administrator ? nameEdit_ : codeEdit_)->setFocus();
}

void COperatorEditDlg::DoDataExchange(bool save) {
    if (save) {
        code_ = codeEdit_->text().toStdString();
        name_ = nameEdit_->text().toStdString();
    } else {
        codeEdit_->setText(QString::fromStdString(code_));
        nameEdit_->setText(QString::fromStdString(name_));
    }
}

bool COperatorEditDlg::Refuse(const std::string& text, QWidget* field) {
    platform::prompt().message(text, platform::Icon::Stop);
    field->setFocus();
    return false;
}

bool COperatorEditDlg::Validate() {
    OperatorRefusal refusal = CheckOperatorInput(code_, name_);
    try {
        if (refusal == OperatorRefusal::None && isNew_) {
            refusal = store_.Add(code_, name_);
        } else if (refusal == OperatorRefusal::None && Changed()) {
            // oldName_ lets the store refuse when the stored name is no longer the one loaded. An
            // unchanged operator skips this call and passes without a write.
            refusal = store_.Modify(oldCode_, code_, name_, &oldName_);
        }
    } catch (const StoreRefusal& stale) {
        return Refuse(stale.what(), nameEdit_);
    } catch (const platform::SqlError& error) {
        return Refuse(platform::sqlErrorText(error), codeEdit_);
    }
    if (refusal == OperatorRefusal::None) return true;
    // Refusals about the code lead back to the code edit: changing 102 to a taken 103 gives
    // CodeExists and puts the focus there.
    const bool aboutName = refusal == OperatorRefusal::EmptyName || refusal == OperatorRefusal::NameTooLong;
    return Refuse(std::string(OperatorRefusalText(refusal)), aboutName ? nameEdit_ : codeEdit_);
}
