// The main frame's commands: its own handlers, the route every command takes, menu and tool-bar
// states, accelerators, the context menu and the background picture.
#include <QAction>
#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/menu_builder.h"
#include "shell/template_box.h"
#include "ui/background_picture_files.h"

namespace {

constexpr int kBarCommands[] = {res::kBarToolBar, res::kBarStatusBar, res::kBarTemplateBox, res::kBarInfoBox};
// Tool-bar buttons follow the route's answers at this pace, as menus do when they open.
constexpr int kToolBarUpdateMs = 250;

// Two spellings of one file count as the same. The error code keeps a path that cannot be examined
// from throwing; the answer is then false unless the strings are equal.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

}  // namespace

void CKwMainFrm::RegisterCommands() {
    // A bar's id is also the id of the command that toggles it, so one number serves the menu row,
    // the key and ShowControlBar. The lambdas copy the id because they outlive the loop.
    for (const int id : kBarCommands)
        Commands().On(
            id, [this, id] { ToggleBar(id); },
            [this, id](CommandState& state) { state.SetCheck(IsBarVisible(id)); });
    Commands().On(res::kCmdChangeBackground, [this] { OnChangeBackground(); });
    // Whoever sends command 1 asks for the application's open-document command.
    Commands().On(res::kCmdFrameOpen, [this] { app_.OnCommand(res::kCmdFileOpen); });
    // The template box is tested when the command runs, not when it is registered, so this may be
    // called before the box exists.
    Commands().On(res::kCmdRenameModule, [this] {
        if (templateBox_) templateBox_->OnRenameModule();
    });
    // Leaving goes through closeEvent, which stores the state and can still be refused by a
    // document window.
    Commands().On(res::kCmdExit, [this] { close(); });
}

// Lists the targets from the most specific to the most general. With an active CRoutedChild there
// are five: view, document, child frame, main frame, application. Another child adds just its
// widget, and only if that is a CommandTarget. With no document window the route is the main frame
// and the application.
std::vector<CommandTarget*> CKwMainFrm::Route() {
    std::vector<CommandTarget*> targets;
    if (QMdiSubWindow* child = ActiveChild()) {
        if (auto* routed = dynamic_cast<CRoutedChild*>(child)) {
            targets = {routed->RoutedView(), routed->RoutedDocument(), routed};
        } else if (auto* view = dynamic_cast<CommandTarget*>(child->widget())) {
            targets.push_back(view);
        }
    }
    targets.push_back(this);
    targets.push_back(&app_);
    return targets;
}

void CKwMainFrm::ToggleBar(int barId) {
    ShowControlBar(barId, !IsBarVisible(barId));
}

// CommandIdOf gives -1 for an action without a command, and such an action never reaches the
// router.
void CKwMainFrm::OnActionTriggered(QAction* action) {
    if (const int id = CommandIdOf(action); id >= 0) router_.Execute(id);
}

void CKwMainFrm::CreateMenus() {
    FillMenuBar(*menuBar(), MainMenu());
    // The menus must be filled first, because WatchMenu walks the actions that exist when it is
    // called. The menu bar's triggered signal also reports items inside its menus, so the one
    // connection below serves them all.
    for (QAction* action : menuBar()->actions())
        if (QMenu* menu = action->menu()) WatchMenu(*menu);
    connect(menuBar(), &QMenuBar::triggered, this, &CKwMainFrm::OnActionTriggered);
}

// Accelerator table 128: keys that send their command through the route, which ignores a command
// that is not enabled.
void CKwMainFrm::CreateAccelerators() {
    for (const Accelerator& accelerator : MainAccelerators()) {
        auto* action = new QAction(this);
        // The size is passed along because a string_view need not end in a null character.
        action->setShortcut(QKeySequence(
            QString::fromUtf8(accelerator.keys.data(), static_cast<qsizetype>(accelerator.keys.size()))));
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = accelerator.id;
        connect(action, &QAction::triggered, this, [this, id] { router_.Execute(id); });
        // A shortcut works only once its action belongs to a widget; setting the frame as its
        // parent is not enough.
        addAction(action);
    }
    // Ctrl+F4 is the client area's own key: the active document window closes as its close button
    // would close it (a modified document asks first).
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* child = ActiveChild()) child->close();
    });
    addAction(close);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { UpdateToolBarState(); });
    timer->start(kToolBarUpdateMs);
}

// The unique connection lets the same menu be watched again without its handler running twice per
// opening; Qt supports this for member functions, not for lambdas. A sub-menu added after this
// call needs a call of its own.
void CKwMainFrm::WatchMenu(QMenu& menu) {
    connect(&menu, &QMenu::aboutToShow, this, &CKwMainFrm::OnMenuAboutToShow, Qt::UniqueConnection);
    for (QAction* action : menu.actions())
        if (QMenu* sub = action->menu()) WatchMenu(*sub);
}

void CKwMainFrm::OnMenuAboutToShow() {
    // The menu that is opening is known only as the signal's sender, so a direct call of this slot
    // does nothing.
    if (auto* menu = qobject_cast<QMenu*>(sender())) UpdateMenuState(*menu);
}

namespace {

// An action turns checkable the first time its command reports a check, and stays so, because
// setChecked has no effect on an action that is not checkable. A bar's item thus gets its mark
// while the bar is visible and loses it when the bar is hidden, yet remains checkable.
void ApplyState(QAction& action, const CommandState& state) {
    action.setEnabled(state.IsEnabled());
    if (state.IsChecked()) action.setCheckable(true);
    if (action.isCheckable()) action.setChecked(state.IsChecked());
}

}  // namespace

// Covers the menu's own items only. A pop-up item yields -1 and is skipped; its menu is updated
// when it opens itself.
void CKwMainFrm::UpdateMenuState(QMenu& menu) const {
    for (QAction* action : menu.actions()) {
        if (const int id = CommandIdOf(action); id >= 0) ApplyState(*action, router_.Query(id));
    }
}

void CKwMainFrm::UpdateToolBarState() const {
    // The timer keeps running while the tool bar is hidden; leaving here spares the route a query
    // per button.
    if (!toolBar_ || toolBar_->isHidden()) return;
    for (QAction* action : toolBar_->actions()) {
        if (const int id = CommandIdOf(action); id >= 0) ApplyState(*action, router_.Query(id));
    }
}

// Menu 303 wherever a right click reaches the frame; the docking bars keep theirs to themselves.
void CKwMainFrm::contextMenuEvent(QContextMenuEvent* event) {
    if (!rect().contains(mapFromGlobal(event->globalPos()))) {
        QMainWindow::contextMenuEvent(event);
        return;
    }
    QMenu popup(this);
    AppendMenuItems(popup, FrameContextMenu());
    // This pop-up is not watched, so its states are set before it is shown. Nor is it connected to
    // OnActionTriggered: the item that exec returns is routed by hand, and a dismissed menu
    // returns null.
    UpdateMenuState(popup);
    if (QAction* chosen = popup.exec(event->globalPos())) router_.Execute(CommandIdOf(chosen));
    event->accept();
}

// When no picture file is found the client area keeps the background it has.
void CKwMainFrm::LoadBackgroundPicture() {
    if (const auto picture = ui::FindMainFramePicture(ui::ProgramPictureFolders()))
        client_->LoadPicture(*picture);
}

// The chosen file is copied over the user's own picture file, and that copy is what gets shown. An
// empty target means there is nowhere to copy to, and the command ends without asking.
void CKwMainFrm::OnChangeBackground() {
    const ui::PictureFolders folders = ui::ProgramPictureFolders();
    const std::string target = ui::UserMainFramePicture(folders);
    if (target.empty()) return;
    const std::string current = ui::FindMainFramePicture(folders).value_or(target);
    const auto chosen = platform::prompt().chooseOpenFile("选择框架背景图案", current, "位图文件(*.bmp)");
    // Cancelling, or choosing the picture in use or the target itself, changes nothing. The target
    // must be excluded because a file cannot be copied onto itself.
    if (!chosen || SameFile(*chosen, current) || SameFile(*chosen, target)) return;
    std::error_code ec;
    std::filesystem::copy_file(*chosen, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        platform::prompt().message("拷贝文件失败！", platform::Icon::Stop);
        return;
    }
    client_->LoadPicture(target);
}
