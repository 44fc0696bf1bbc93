/*
 * Edits one voucher class in memory and stores it only when every check passes. The constructor
 * builds the controls; OnInitDialog fills them, because the permitted code length has to be read
 * from the database first. On OK, DoDataExchange(true) must copy the fields into record_ before
 * Validate runs, since Validate tests and stores record_ rather than the controls. Validate reads
 * the length again, adds or renames the class, and logs the change only after it is stored.
 */
#include "ledger/voucher_class_edit_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/op_log.h"
#include "ledger/voucher_class.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/voucher_class_ids.h"
#include "ui/kw_edit.h"

namespace {

// CodeHint in the header spells out this character set to the user, so the two must change
// together.
constexpr const char* kCodeFilter = "STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Matches the number of "凭证分类设置" in kOperations of zw_data_type.cpp; a different number would log
// the change under another operation.
constexpr int kOperationVoucherClasses = 2;

}  // namespace

CZwCerClsEditDlg::CZwCerClsEditDlg(CDaoDatabase* db, CStr2Rec start, bool add, QWidget* parent)
    : CKwPlaceDlg(res::kDlgVoucherClassEdit, parent), db_(db), record_(std::move(start)), add_(add) {
    code_ = new CKwEdit(this);
    SetControlId(code_, res::kVoucherClassCodeEdit);
    name_ = new CKwEdit(this);
    SetControlId(name_, res::kVoucherClassNameEdit);
    name_->SetInputMode("STRING NOT |[]'\"", 20);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("类 别 字："), this), 0, 0);
    layout->addWidget(code_, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("类别名称："), this), 1, 0);
    layout->addWidget(name_, 1, 1, 1, 2);
    codeHint_ = new QLabel(this);
    SetControlId(codeHint_, res::kVoucherClassCodeHint);
    codeHint_->setWordWrap(true);
    codeHint_->hide();
    layout->addWidget(codeHint_, 2, 0, 1, 3);
    layout->addWidget(AddButton(res::kVoucherClassOkButton, QStringLiteral("&S.确认")), 3, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 3, 2);
    connect(code_, &CKwEdit::inputRefused, this, [this] { ShowCodeHint(); });
    connect(code_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(name_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
}

// The dialog's own OK button has its own id; it is turned into kIdOk so that the base class
// handles it as an ordinary OK.
bool CZwCerClsEditDlg::OnCommand(int id) {
    return CKwPlaceDlg::OnCommand(id == res::kVoucherClassOkButton ? res::kIdOk : id);
}

long CZwCerClsEditDlg::Count(const char* sql) const {
    return GetSqlLong(db_, sql);
}

// Returns the exact length where existing data binds the code, otherwise 2 as the upper limit.
// With classes "A" and "B" the result is 1, so a new code may have one character only. Adding the
// first class, or changing the sole class while no voucher exists, gives 2.
int CZwCerClsEditDlg::RequiredLength() const {
    const long classes = Count("Select Count(*) From CerCls");
    if (Count("Select Count(*) From CerDir") > 0 || classes > 1 || (classes == 1 && add_)) {
        const long longest = Count("Select Max(Len(Trim(CNO))) From CerCls");
        if (longest >= 1) return static_cast<int>(longest);
    }
    return 2;
}

void CZwCerClsEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    if (add_) {
        // An added class keeps the suggested name but needs a code of its own, so the one passed
        // in is dropped.
        record_.m_strCode.clear();
    } else {
        // DoDataExchange later overwrites record_, so the old code and values are kept apart for
        // RenameVoucherClass.
        openedCode_ = record_.m_strCode;
        opened_ = record_;
    }
    requiredLength_ = RequiredLength();
    setWindowTitle(QString::fromUtf8(add_ ? "增加凭证类别..." : "修改凭证类别..."));
    code_->SetInputMode(kCodeFilter, requiredLength_);
    code_->setText(QString::fromStdString(record_.m_strCode));
    name_->setText(QString::fromStdString(record_.m_strName));
    UpdateOk();
}

// A refused character in the class code says what the code may hold instead of doing nothing.
void CZwCerClsEditDlg::ShowCodeHint() {
    codeHint_->setText(QString::fromStdString(CodeHint(requiredLength_)));
    codeHint_->show();
}

void CZwCerClsEditDlg::UpdateOk() {
    control(res::kVoucherClassOkButton)->setEnabled(!code_->text().isEmpty() && !name_->text().isEmpty());
}

void CZwCerClsEditDlg::DoDataExchange(bool save) {
    // Only the save direction is handled here; OnInitDialog has already loaded the fields.
    if (!save) return;
    record_.m_strCode = code_->text().toStdString();
    record_.m_strName = name_->text().toStdString();
}

void CZwCerClsEditDlg::Fail(const char* text, CKwEdit* focus) {
    platform::prompt().show({text, "Quibra软件", platform::Buttons::Ok, platform::Icon::Exclamation});
    focus->setFocus();
}

bool CZwCerClsEditDlg::Validate() {
    if (record_.m_strCode.empty()) {
        Fail("类别字不能为空，请重输!", code_);
        return false;
    }
    if (record_.m_strName.empty()) {
        Fail("类别名称不能为空，请重输!", name_);
        return false;
    }
    // Others may have added classes or vouchers since the dialog opened.
    requiredLength_ = RequiredLength();
    code_->SetInputMode(kCodeFilter, requiredLength_);
    const long classes = Count("Select Count(*) From CerCls");
    // Adding a class while vouchers exist but no class does is left out here: there is no code
    // whose length could be matched, so one or two characters pass. Where classes hold "AB", a new
    // "C" is refused because its length is 1 and not 2.
    const bool lengthBinds =
        classes > 1 || (classes == 1 && add_) || (!add_ && Count("Select Count(*) From CerDir") > 0);
    if (lengthBinds && platform::gbkLength(record_.m_strCode) != requiredLength_) {
        const std::string text = "类别字应为" + std::to_string(requiredLength_) + "个字符，请重输!";
        Fail(text.c_str(), code_);
        return false;
    }
    std::string refusal;
    bool stored = false;
    try {
        stored = add_ ? AddVoucherClass(record_, db_)
                      : RenameVoucherClass(openedCode_, record_, db_, &refusal, &opened_);
    } catch (const platform::SqlError& error) {
        // Rolled back over both files: another program holding one of them may let go soon.
        Fail(platform::sqlErrorText(error).c_str(), code_);
        return false;
    }
    if (!stored) {
        // AddVoucherClass is given no refusal text, so a failed add always reports a code already
        // in use; a rename may supply its own reason.
        Fail(refusal.empty() ? "类别字已存在，请重输!" : refusal.c_str(), code_);
        return false;
    }
    // Reached only after a successful store. Adding class S named 收款 logs "增加凭证类别：收款(S)".
    CKwOpLog(1, kOperationVoucherClasses,
             std::string(add_ ? "增加" : "修改") + "凭证类别：" + record_.m_strName + "(" +
                 record_.m_strCode + ")");
    return true;
}
