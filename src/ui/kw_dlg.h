#pragma once
// The base of every dialog. It gives all dialogs one behaviour: an optional background picture the
// user can change per dialog, context menu 301 (help, calculator, change background), F12 for the
// calculator, Enter moving to the next control, labels whose "&" letter focuses the control beside
// them, and an OK path that takes the control values, asks Validate to check and commit them, and
// closes only when that succeeds.
//
// A dialog is a thin subclass: its constructor builds the controls (each with its control id, so
// control(id) finds it), DoDataExchange moves values between controls and members, Validate
// checks and commits. Buttons made with AddButton send their id to OnCommand.
#include <QDialog>
#include <exception>
#include <optional>
#include <string>

#include "res/ui_ids.h"
#include "ui/dib_image.h"

class QAbstractButton;
class QMenu;
class QPushButton;

class QLabel;

class CKwDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CKwDlg(int dialogId, QWidget* parent = nullptr, int iconId = res::kIconMain);
    ~CKwDlg() override;

    int DialogId() const { return dialogId_; }
    int IconId() const { return iconId_; }

    // Control ids: every control of a dialog carries one.
    static void SetControlId(QWidget* control, int id);
    static int ControlId(const QWidget* control);  // -1 for a widget without one
    // A read-only field: a label on a sunken panel, carrying its control id.
    static QLabel* SunkenLabel(QWidget* parent, int id);
    QWidget* control(int id) const;
    template <class T>
    T* control(int id) const {
        return qobject_cast<T*>(control(id));
    }

    // Set at construction; a dialog that clears it makes Enter press OK from every control.
    void SetEnterMovesFocus(bool on) { enterMovesFocus_ = on; }
    bool EnterMovesFocus() const { return enterMovesFocus_; }
    // The command the Enter key sends from a control that does not take Enter itself: command 3
    // (next control or OK) unless the dialog names one of its buttons.
    void SetDefaultCommand(int id);
    int DefaultCommand() const { return defaultCommand_; }

    // Loads the background picture, drawn stretched over the dialog; answers the load result.
    bool LoadBackground(const std::string& file, int mode);
    const CDibImage& Background() const { return background_; }

    // A push button with the id as its control id, sending the id to OnCommand when clicked.
    QPushButton* AddButton(int id, const QString& text);
    void BindCommand(QAbstractButton* button, int id);

    // Carries out a command of the dialog: OK (1), Cancel (2), Enter (3), calculator, change
    // background, help. Dialogs add their own commands and call the base for the rest. False for a
    // command nobody handles.
    virtual bool OnCommand(int id);

    // The OK path, also for the framework's accept (OK buttons of button boxes).
    void accept() override;
    // A failure of OnInitDialog ends the dialog before it appears and leaves exec() to its caller,
    // whose command tells it, as a failure before the dialog was made would be.
    int exec() override;

  protected:
    // Runs each time the dialog opens, before it is shown: fills the controls from the members and
    // loads the background picture. Dialogs that override it call the base first.
    virtual void OnInitDialog();
    // Moves the values between controls and members; save reads the controls.
    virtual void DoDataExchange(bool save);
    bool UpdateData(bool save);
    // Takes the control values, and closes with OK only when Validate agrees.
    virtual void OnOK();
    // Checks and commits the values taken from the controls; true lets the dialog close.
    virtual bool Validate();
    // Hooks of context menu 301: change the popup before it shows; enable an item.
    virtual void AdjustContextMenu(QMenu& popup);
    virtual bool IsContextCommandEnabled(int id) const;

    // Ends the modal run with the result. Called while the dialog opens (from OnInitDialog), the end
    // waits for the modal loop, and the dialog never appears on screen.
    void EndDialog(int result) { done(result); }

    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnEnterKey();
    void OnCalculator();
    void OnChangeBackground();
    void OnHelp();
    void EndOnceOpened(int result);

    int dialogId_;
    int iconId_;
    bool enterMovesFocus_ = true;
    int defaultCommand_ = res::kIdEnterKey;
    int pictureMode_ = 0;
    CDibImage background_;
    bool initialised_ = false;
    bool initialising_ = false;
    std::optional<int> endWhileOpening_;
    bool inExec_ = false;
    std::exception_ptr initFailure_;
};
