#include "ui/kw_dlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <filesystem>
#include <utility>

#include "platform/guarded_application.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "ui/background_picture_files.h"
#include "ui/calc_dlg.h"
#include "ui/dialog_context_menu.h"
#include "ui/guarded_command.h"
#include "ui/label_mnemonics.h"

namespace {

constexpr char kControlIdProperty[] = "kwControlId";

// No help file is shipped, so the help command has nothing to open; its menu item is greyed.
bool commandAvailable(int id) {
    return id != res::kCmdHelp;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

// The button's caption, a list command's name, or else the dialog's title.
std::string CommandName(const CKwDlg& dialog, int id) {
    if (const auto* button = dialog.control<QAbstractButton>(id)) {
        std::string name = ui::CommandCaption(button->text().toStdString());
        if (!name.empty()) return name;
    }
    if (std::string name = ui::ListCommandName(id); !name.empty()) return name;
    return ui::CommandCaption(dialog.windowTitle().toStdString());
}

// A command as the dialog's buttons, keys and menu send it: an error ends here as a message, and
// the dialog stays open with what the user typed.
void RunCommand(CKwDlg& dialog, int id) {
    ui::RunGuarded(CommandName(dialog, id), [&dialog, id] { dialog.OnCommand(id); });
}

}  // namespace

CKwDlg::CKwDlg(int dialogId, QWidget* parent, int iconId)
    : QDialog(parent), dialogId_(dialogId), iconId_(iconId) {}

CKwDlg::~CKwDlg() = default;

void CKwDlg::SetControlId(QWidget* control, int id) {
    if (control) control->setProperty(kControlIdProperty, id);
}

QLabel* CKwDlg::SunkenLabel(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetControlId(label, id);
    return label;
}

int CKwDlg::ControlId(const QWidget* control) {
    if (!control) return -1;
    const QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* CKwDlg::control(int id) const {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (ControlId(child) == id) return child;
    }
    return nullptr;
}

void CKwDlg::SetDefaultCommand(int id) {
    defaultCommand_ = id;
    if (auto* button = control<QPushButton>(id)) button->setDefault(true);
}

bool CKwDlg::LoadBackground(const std::string& file, int mode) {
    pictureMode_ = mode;
    return background_.Load(file);
}

QPushButton* CKwDlg::AddButton(int id, const QString& text) {
    auto* button = new QPushButton(text, this);
    BindCommand(button, id);
    return button;
}

void CKwDlg::BindCommand(QAbstractButton* button, int id) {
    SetControlId(button, id);
    connect(button, &QAbstractButton::clicked, this, [this, id] { RunCommand(*this, id); });
}

bool CKwDlg::OnCommand(int id) {
    struct Entry {
        int id;
        void (CKwDlg::*handler)();
    };
    static constexpr Entry kCommands[] = {
        {res::kIdOk, &CKwDlg::OnOK},
        {res::kIdCancel, &CKwDlg::reject},
        {res::kIdEnterKey, &CKwDlg::OnEnterKey},
        {res::kCmdCalculator, &CKwDlg::OnCalculator},
        {res::kCmdChangeBackground, &CKwDlg::OnChangeBackground},
        {res::kCmdHelp, &CKwDlg::OnHelp},
    };
    for (const Entry& entry : kCommands) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return true;
        }
    }
    return false;
}

void CKwDlg::accept() {
    ui::RunGuarded(CommandName(*this, res::kIdOk), [this] { OnOK(); });
}

void CKwDlg::OnInitDialog() {
    UpdateData(false);
    if (auto picture = ui::FindDialogPicture(ui::ProgramPictureFolders(), dialogId_))
        LoadBackground(*picture, 1);
}

void CKwDlg::DoDataExchange(bool) {}

bool CKwDlg::UpdateData(bool save) {
    DoDataExchange(save);
    return true;
}

void CKwDlg::OnOK() {
    UpdateData(true);
    if (Validate()) EndDialog(Accepted);
}

bool CKwDlg::Validate() {
    return true;
}

void CKwDlg::AdjustContextMenu(QMenu&) {}

bool CKwDlg::IsContextCommandEnabled(int) const {
    return true;
}

void CKwDlg::done(int result) {
    if (initialising_) {
        // The result is there at once for a caller that only showed the dialog; the end itself
        // waits until the dialog has finished opening.
        endWhileOpening_ = result;
        setResult(result);
        return;
    }
    // A dialog run again opens as a fresh one.
    initialised_ = false;
    QDialog::done(result);
}

void CKwDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || initialised_) return;
    initialised_ = true;
    endWhileOpening_.reset();
    initialising_ = true;
    try {
        OnInitDialog();
    } catch (...) {
        // A dialog that could not read what it shows is not left half-filled on the screen.
        initialising_ = false;
        initFailure_ = std::current_exception();
        EndOnceOpened(QDialog::Rejected);
        if (!inExec_) platform::tellEventFailure(std::exchange(initFailure_, nullptr));
        return;
    }
    initialising_ = false;
    if (endWhileOpening_) {
        EndOnceOpened(*endWhileOpening_);
        return;
    }
    // After OnInitDialog, which may still set label texts.
    ui::BindLabelMnemonics(*this);
}

// exec() shows the dialog before it starts its loop, so an end during OnInitDialog would hide the
// dialog with no loop to leave and exec() would wait for ever. The end is posted to the loop instead,
// and until then the window stays off the screen.
int CKwDlg::exec() {
    inExec_ = true;
    const int result = QDialog::exec();
    inExec_ = false;
    if (initFailure_) std::rethrow_exception(std::exchange(initFailure_, nullptr));
    return result;
}

void CKwDlg::EndOnceOpened(int result) {
    setAttribute(Qt::WA_DontShowOnScreen, true);
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (isVisible()) done(result);  // unless something ended it in the meantime
            setAttribute(Qt::WA_DontShowOnScreen, false);
        },
        Qt::QueuedConnection);
}

void CKwDlg::paintEvent(QPaintEvent* event) {
    if (!background_.IsLoaded()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    background_.StretchDraw(painter, 0, 0, width(), height());
}

void CKwDlg::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const auto key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        RunCommand(*this, defaultCommand_);
    } else if (plain && key == Qt::Key_F1) {
        RunCommand(*this, res::kCmdHelp);
    } else if (plain && key == Qt::Key_F12) {
        RunCommand(*this, res::kCmdCalculator);
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CKwDlg::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for from the keyboard has no point in the dialog: default handling.
    if (event->reason() != QContextMenuEvent::Mouse || !rect().contains(event->pos())) {
        QDialog::contextMenuEvent(event);
        return;
    }
    QMenu popup(this);
    ui::FillDialogContextMenu(popup);
    AdjustContextMenu(popup);
    for (QAction* action : popup.actions()) {
        if (action->isSeparator()) continue;
        const int id = action->data().toInt();
        action->setEnabled(IsContextCommandEnabled(id) && commandAvailable(id));
    }
    if (QAction* chosen = popup.exec(event->globalPos())) RunCommand(*this, chosen->data().toInt());
}

void CKwDlg::OnEnterKey() {
    if (enterMovesFocus_ && ControlId(focusWidget()) != res::kIdOk) {
        focusNextChild();
    } else {
        OnOK();
    }
}

void CKwDlg::OnCalculator() {
    CCalcDlg calculator(nullptr, {}, nullptr);
    calculator.exec();
}

void CKwDlg::OnChangeBackground() {
    const std::string target = ui::UserDialogPicture(ui::ProgramPictureFolders(), dialogId_);
    if (target.empty()) return;
    const auto chosen = platform::prompt().chooseOpenFile("选择对话框背景图案", target, "位图文件(*.bmp)");
    if (!chosen || sameFile(*chosen, target)) return;
    std::error_code ec;
    std::filesystem::copy_file(*chosen, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        platform::prompt().message("拷贝文件失败！", platform::Icon::Stop);
        return;
    }
    LoadBackground(target, 1);
    update();
}

// No help file is shipped with the program, so there is nothing to open.
void CKwDlg::OnHelp() {}
