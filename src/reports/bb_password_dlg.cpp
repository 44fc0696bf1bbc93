/*
 * Asks for, sets and confirms the two passwords of a report file, one for modifying it and one for
 * read-only use. The check dialog compares one typed entry with a known password. The setting
 * dialog handles its own OK command: it reads the fields, compares them with the passwords it was
 * opened with, and has changed ones typed again through the confirm dialog before it accepts.
 * DoDataExchange copies between edits and string members, and Validate reads only those members,
 * so the exchange must run before it.
 */
#include "reports/bb_password_dlg.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/prompt.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr const char* kPasswordInput =
    "STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Used for both the input mode and the edit's maximum length, so the two limits stay equal.
constexpr int kPasswordLength = 20;
constexpr const char* kCaption = "Quibra软件";

// The edit belongs to the parent through Qt. The parent must still add it to a layout.
CKwEdit* PasswordEdit(QWidget* parent, int id) {
    auto* edit = new CKwEdit(parent);
    edit->SetInputMode(kPasswordInput, kPasswordLength);
    edit->setMaxLength(kPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    CKwDlg::SetControlId(edit, id);
    return edit;
}

// Focus moves only after the message box has been answered, so the user lands in the field to
// correct. A null focus leaves it where it was.
void Stop(std::string_view text, QWidget* focus) {
    platform::prompt().show({std::string(text), kCaption, platform::Buttons::Ok, platform::Icon::Stop, 0});
    if (focus) focus->setFocus();
}

std::string Text(const CKwEdit* edit) {
    return edit->text().toStdString();
}

// The OK id is a parameter because the setting dialog uses its own id, which its OnCommand
// catches. The returned layout has no parent yet; the caller must add it to another layout, which
// then owns it.
QHBoxLayout* OkCancel(CKwDlg* dialog, int okId) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dialog->AddButton(okId, QString::fromUtf8("确认")));
    buttons->addWidget(dialog->AddButton(res::kIdCancel, QString::fromUtf8("取消")));
    return buttons;
}

}  // namespace

CBbPasswordCheckDlg::CBbPasswordCheckDlg(const std::string& name, const std::string& password,
                                         QWidget* parent)
    : CKwDlg(res::kDlgPasswordCheck, parent), password_(password) {
    setWindowTitle(QString::fromUtf8("密码"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromStdString("“" + name + "”有密码保护"), this);
    SetControlId(prompt, res::kPasswordPrompt);
    layout->addWidget(prompt);
    edit_ = PasswordEdit(this, res::kPasswordWrite);
    layout->addWidget(edit_);
    layout->addLayout(OkCancel(this, res::kIdOk));
}

void CBbPasswordCheckDlg::DoDataExchange(bool save) {
    if (save)
        typed_ = Text(edit_);
    else
        edit_->setText(QString::fromStdString(typed_));
}

bool CBbPasswordCheckDlg::Validate() {
    // An empty entry gets its own message and is refused before the comparison, so this dialog can
    // only succeed for a non-empty password_.
    if (typed_.empty()) {
        Stop("请输入密码以进行验证。密码应区分大小写字母。", edit_);
        return false;
    }
    if (typed_ != password_) {
        Stop("输入的密码不正确。密码应区分大小写字母。", edit_);
        return false;
    }
    return true;
}

// An empty argument means there is nothing to confirm for that password. Its field is disabled,
// and while it stays empty it matches in Validate.
CBbPasswordConfirmDlg::CBbPasswordConfirmDlg(const std::string& readPassword,
                                             const std::string& writePassword, QWidget* parent)
    : CKwDlg(res::kDlgPasswordConfirm, parent), read_(readPassword), write_(writePassword) {
    setWindowTitle(QString::fromUtf8("确认密码"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QString::fromUtf8(
                       "密码要在文件存盘一次之后才生效。\n请记住您的密码，忘记了密码，文件将永远无法打开。"),
                   this));
    auto* form = new QFormLayout;
    writeEdit_ = PasswordEdit(this, res::kPasswordWrite);
    readEdit_ = PasswordEdit(this, res::kPasswordConfirmRead);
    form->addRow(QString::fromUtf8("&M.确认修改权限密码:"), writeEdit_);
    form->addRow(QString::fromUtf8("&R.确认只读权限密码:"), readEdit_);
    layout->addLayout(form);
    layout->addLayout(OkCancel(this, res::kIdOk));
    writeEdit_->setEnabled(!write_.empty());
    readEdit_->setEnabled(!read_.empty());
}

void CBbPasswordConfirmDlg::DoDataExchange(bool save) {
    if (save) {
        confirmWrite_ = Text(writeEdit_);
        confirmRead_ = Text(readEdit_);
    } else {
        writeEdit_->setText(QString::fromStdString(confirmWrite_));
        readEdit_->setText(QString::fromStdString(confirmRead_));
    }
}

bool CBbPasswordConfirmDlg::Validate() {
    // Both results are taken first so the message can name the wrong one. With write_ "ab1" and
    // read_ empty, typing "ab2" gives readRight true and writeRight false, hence the message about
    // the modify password. If both are wrong, focus goes to the modify field.
    const bool readRight = confirmRead_ == read_;
    const bool writeRight = confirmWrite_ == write_;
    if (!readRight && !writeRight)
        Stop("确认的密码与先前输入的不一致。", writeEdit_);
    else if (!writeRight)
        Stop("确认的修改密码与先前输入的不一致。", writeEdit_);
    else if (!readRight)
        Stop("确认的只读密码与先前输入的不一致。", readEdit_);
    return readRight && writeRight;
}

// Each password is stored twice: the m_str members are overwritten by the fields, while
// readCurrent_ and writeCurrent_ keep the opening values that OnConfirm compares against.
CBbPasswordDlg::CBbPasswordDlg(const std::string& path, const std::string& readPassword,
                               const std::string& writePassword, QWidget* parent)
    : CKwDlg(res::kDlgPasswordSetting, parent),
      m_strReadPsd(readPassword),
      m_strWritePsd(writePassword),
      readCurrent_(readPassword),
      writeCurrent_(writePassword) {
    setWindowTitle(QString::fromUtf8("密码设置"));
    auto* layout = new QVBoxLayout(this);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QString::fromUtf8("文件:"), this));
    auto* pathLabel = new QLabel(QString::fromStdString(path), this);
    SetControlId(pathLabel, res::kPasswordPrompt);
    file->addWidget(pathLabel, 1);
    layout->addLayout(file);
    auto* form = new QFormLayout;
    writeEdit_ = PasswordEdit(this, res::kPasswordWrite);
    readEdit_ = PasswordEdit(this, res::kPasswordRead);
    form->addRow(QString::fromUtf8("&M.修改权限密码:"), writeEdit_);
    form->addRow(QString::fromUtf8("&R.只读权限密码:"), readEdit_);
    layout->addLayout(form);
    layout->addLayout(OkCancel(this, res::kPasswordOk));
    writeEdit_->installEventFilter(this);
    readEdit_->installEventFilter(this);
}

void CBbPasswordDlg::DoDataExchange(bool save) {
    if (save) {
        m_strWritePsd = Text(writeEdit_);
        m_strReadPsd = Text(readEdit_);
    } else {
        writeEdit_->setText(QString::fromStdString(m_strWritePsd));
        readEdit_->setText(QString::fromStdString(m_strReadPsd));
    }
}

bool CBbPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == writeEdit_ || watched == readEdit_)) {
        // 1 stands for the modify field, 2 for the read-only field. The event is only observed and
        // still goes on to the base class.
        lastFocus_ = watched == writeEdit_ ? 1 : 2;
        // After the last edit, Enter confirms.
        if (lastFocus_ == 2) SetDefaultCommand(res::kPasswordOk);
    }
    return CKwDlg::eventFilter(watched, event);
}

// OK bypasses the base class here, since OnConfirm decides itself whether the dialog closes or
// stays open.
bool CBbPasswordDlg::OnCommand(int id) {
    if (id != res::kPasswordOk) return CKwDlg::OnCommand(id);
    OnConfirm();
    return true;
}

void CBbPasswordDlg::OnConfirm() {
    UpdateData(true);
    // Nothing changed, so the dialog ends as Rejected and the caller sees the same result as a
    // cancel.
    if (m_strReadPsd == readCurrent_ && m_strWritePsd == writeCurrent_) {
        EndDialog(Rejected);
        return;
    }
    // Clearing every password leaves nothing to retype, so it is accepted without the confirm
    // dialog.
    if ((!readCurrent_.empty() || !writeCurrent_.empty()) && m_strReadPsd.empty() && m_strWritePsd.empty()) {
        EndDialog(Accepted);
        return;
    }
    // A read-only password may not stand alone. Yes lets the modify password take the same value
    // further down; any other answer keeps the dialog open at the modify field.
    if (!m_strReadPsd.empty() && m_strWritePsd.empty()) {
        const platform::Message question{std::string("    设置了只读权限密码必须同时设置修改权密码。\r\r") +
                                             "若您坚持不设置修改权限密码，则本系统自动为您设\r\r" +
                                             "置修改权限密码与只读权限密码一样样。\r\r\r您愿意这样做吗？",
                                         "黄牌警告：", platform::Buttons::YesNo, platform::Icon::Exclamation,
                                         1};
        if (platform::prompt().show(question) != platform::Answer::Yes) {
            writeEdit_->setFocus();
            return;
        }
    }
    // Only a changed password is passed on; an unchanged one becomes empty, which disables its
    // confirm field. With "r1" and "w1" current and the modify field now "w2", read is empty and
    // write is "w2".
    const std::string read = m_strReadPsd != readCurrent_ ? m_strReadPsd : std::string();
    const std::string write = m_strWritePsd != writeCurrent_ ? m_strWritePsd : std::string();
    // A callback in m_confirm replaces the confirm dialog and receives the same two values,
    // read-only first. A false result leaves this dialog open with the typed text in place.
    const bool confirmed =
        m_confirm ? m_confirm(read, write) : CBbPasswordConfirmDlg(read, write, this).exec() == Accepted;
    if (!confirmed) return;
    platform::prompt().show({std::string("请牢记密码。存盘时，系统将提示“其他设置”已改变，\r\r") +
                                 "您应确保其他设置被选中并存盘，否则设置无效。",
                             kCaption, platform::Buttons::Ok, platform::Icon::Information, 0});
    // Here an empty modify password implies a non-empty read-only one, because the both-empty
    // cases have returned above. Read-only "abc" thus also becomes the modify password, and
    // UpdateData(false) brings the fields into line with the members before closing.
    if (m_strWritePsd.empty()) m_strWritePsd = m_strReadPsd;
    UpdateData(false);
    EndDialog(Accepted);
}
