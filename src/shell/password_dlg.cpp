/*
 * Leads the operator through two stages in one window: the first entry is checked against the data
 * file's current password, then the same field and a second one take the new password. Validate
 * picks the step from stage_ and works on firstText_ and secondText_, so DoDataExchange(true) must
 * have run before it. A new password goes to the database first and to the data file object last.
 */
#include "shell/password_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/root_app.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "res/operator_ids.h"
#include "shell/operator_store.h"
#include "ui/kw_edit.h"

namespace {

// Passwords are digits and lower-case letters, at most ten.
constexpr const char* kPasswordMode = "STRING 0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kPasswordLength = 10;

}  // namespace

CPasswordDlg::CPasswordDlg(CRootApp& app, QWidget* parent)
    : CKwDlg(res::kDlgPassword, parent),
      app_(app),
      first_(new CKwEdit(this)),
      second_(new CKwEdit(this)),
      firstLabel_(new QLabel(this)),
      secondLabel_(new QLabel(QStringLiteral("确认口令："), this)) {
    setWindowTitle(QStringLiteral("操作员口令设置"));
    SetControlId(first_, res::kPasswordFirst);
    SetControlId(second_, res::kPasswordSecond);
    SetControlId(firstLabel_, res::kPasswordFirstLabel);
    SetControlId(secondLabel_, res::kPasswordSecondLabel);
    for (CKwEdit* edit : {first_, second_}) {
        edit->SetInputMode(kPasswordMode, kPasswordLength);
        edit->setEchoMode(QLineEdit::Password);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(firstLabel_, 0, 0);
    layout->addWidget(first_, 0, 1);
    layout->addWidget(secondLabel_, 1, 0);
    layout->addWidget(second_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    // Wide enough for ten password characters and the labels with room to spare.
    const int unit = fontMetrics().height();
    // Scales with the font: a height of 16 pixels gives at least 288 by 112.
    setMinimumSize(unit * 18, unit * 7);
}

void CPasswordDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    stage_ = 1;
    firstLabel_->setText(QStringLiteral("输入老口令："));
    secondLabel_->hide();
    // Hidden and disabled until the old password matches; CheckOldPassword undoes both.
    second_->setEnabled(false);
    second_->hide();
    first_->setFocus();
}

void CPasswordDlg::DoDataExchange(bool save) {
    if (save) {
        firstText_ = first_->text().toStdString();
        secondText_ = second_->text().toStdString();
    } else {
        first_->setText(QString::fromStdString(firstText_));
        second_->setText(QString::fromStdString(secondText_));
    }
}

bool CPasswordDlg::Refuse(const char* text, QWidget* field) {
    platform::prompt().message(text, platform::Icon::Stop);
    field->setFocus();
    return false;
}

bool CPasswordDlg::Validate() {
    return stage_ == 1 ? CheckOldPassword() : SaveNewPassword();
}

// Stage 1 never closes the dialog: a right old password opens the second entry.
bool CPasswordDlg::CheckOldPassword() {
    if (firstText_ != app_.GetDataFile().GetOperatorPassword()) return Refuse("老口令校验不能通过！", first_);
    second_->show();
    second_->setEnabled(true);
    firstLabel_->setText(QStringLiteral("输入口令："));
    secondLabel_->show();
    // The old password is dropped from both the text and the field, so it cannot carry over as
    // half of the new one.
    firstText_.clear();
    first_->clear();
    first_->setFocus();
    stage_ = 2;
    return false;
}

bool CPasswordDlg::SaveNewPassword() {
    // Two empty entries are equal and pass, which is how a password gets removed.
    if (firstText_ != secondText_) return Refuse("两次输入不一致！请重新确认。", second_);
    CKwDataFile& file = app_.GetDataFile();
    // An unchanged password counts as done: nothing is written and no message appears.
    if (firstText_ == file.GetOperatorPassword()) return true;
    try {
        COperatorStore(app_, *file.GetDatabase()).SetPassword(file.GetOperatorCode(), firstText_);
    } catch (const platform::SqlError& error) {
        // The data file object still holds the old password here, and stage_ stays 2, so the new
        // one can be tried again.
        platform::prompt().message("口令保存失败，原口令不变：" + platform::saveFailureReason(error),
                                   platform::Icon::Stop);
        return false;
    }
    platform::prompt().show({firstText_.empty() ? "您的口令已被取消!" : "您的口令设置成功，请牢记之！",
                             "Quibra软件", platform::Buttons::Ok, platform::Icon::Information, 0});
    // Set only after the database took the change, so the next comparison matches what is stored.
    file.SetOperatorPassword(firstText_);
    return true;
}
