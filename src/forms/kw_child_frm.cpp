/*
 * Implements the document windows: a base frame that ties one view to one document, and a form
 * frame that adds bars, accelerators and a merged menu. Closing runs both ways: the user's close
 * asks the document first, while CloseForDocument sets a flag so that the document is not asked
 * again. In the form frame the body's vertical layout holds the tool bar, the view and the status
 * bar from top to bottom. Tool buttons and accelerators do no work themselves but send a command
 * id through CKwApp::ExecuteCommand.
 */
#include "forms/kw_child_frm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/root_app.h"
#include "forms/form_menus.h"
#include "forms/kw_doc.h"
#include "forms/window_list_menu.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/menu_builder.h"

CKwChildFrm::CKwChildFrm(int resourceId, CKwDoc* document)
    : m_nResourceId(resourceId), m_pDocument(document) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 is the main frame's key for closing the active document window; the same key on this
    // window's system menu would make it ambiguous, and neither would fire.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions()) {
            // Takes out this one key and writes the rest back, so an action with further shortcuts
            // keeps them.
            QList<QKeySequence> keys = action->shortcuts();
            keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4));
            action->setShortcuts(keys);
        }
    RegisterCommands();
}

CKwChildFrm::~CKwChildFrm() {
    // The views go while their document is certainly alive, with the panes a frame placed more of them
    // in; the closed document goes after them.
    delete m_pView.data();
    // Left to Qt, the child widgets would be deleted in the base destructor, after the member
    // m_pClosedDocument has already let go of the document. Deleting them here keeps the document
    // in place while they go. m_pView is a QPointer, so a view destroyed earlier reads as null
    // above and is not deleted twice.
    delete widget();
}

void CKwChildFrm::RegisterCommands() {
    // No help file is shipped: the help commands have no handler on the route, so they are greyed.
    Commands().On(res::kCmdWindowCascade, [this] {
        // mdiArea() is null while the frame is not in an MDI area; the command then does nothing.
        if (QMdiArea* area = mdiArea()) area->cascadeSubWindows();
    });
    Commands().On(res::kCmdWindowTile, [this] {
        if (QMdiArea* area = mdiArea()) area->tileSubWindows();
    });
    Commands().On(res::kCmdWindowArrange, [this] {
        if (QMdiArea* area = mdiArea()) area->tileSubWindows();
    });
}

void CKwChildFrm::SetView(QWidget* view) {
    m_pView = view;
    // PlaceView is virtual: the base makes the view the window's widget, the form frame puts it
    // between its bars. A null view only clears the pointer.
    if (view) PlaceView(view);
}

void CKwChildFrm::PlaceView(QWidget* view) {
    setWidget(view);
}

void CKwChildFrm::ActivateFrame() {
    showMaximized();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}

void CKwChildFrm::CloseForDocument() {
    // Must be set before close(), because closeEvent reads it to decide whether to call
    // CloseDocument.
    m_bDocumentClosed = true;
    close();
}

void CKwChildFrm::closeEvent(QCloseEvent* event) {
    // Closing the window closes the document, which may ask to save first and may refuse.
    if (!m_bDocumentClosed && m_pDocument && !m_pDocument->CloseDocument()) {
        // The document refused, so the window stays open and the flag stays false; the next
        // attempt asks again.
        event->ignore();
        return;
    }
    // From here on a repeated close event goes past the document without asking it a second time.
    m_bDocumentClosed = true;
    QMdiSubWindow::closeEvent(event);
    // Only now has the window left the client area: the main frame's own menus, the module's
    // set-up menu among them, come back when no document window is left.
    if (!event->isAccepted()) return;
    // The application or its main frame may be missing, in which case nobody is told.
    if (CKwApp* app = CKwApp::Instance())
        if (CKwMainFrm* main = app->GetMainFrame()) main->OnChildWindowClosed();
}

CommandTarget* CKwChildFrm::RoutedView() const {
    // A view need not be a command target. The cast gives null for one that is not, and also when
    // the view is gone.
    return dynamic_cast<CommandTarget*>(m_pView.data());
}

CommandTarget* CKwChildFrm::RoutedDocument() const {
    return m_pDocument;
}

CFormChildFrm::CFormChildFrm(int resourceId, CKwDoc* document)
    : CKwChildFrm(resourceId, document), m_pMenuBar(std::make_unique<QMenu>()) {
    // The body is the window's one widget, and the bars and the view are its children.
    m_pBody = new QWidget(this);
    m_pLayout = new QVBoxLayout(m_pBody);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    setWidget(m_pBody);
    // Publishes the menu bar as a property of the frame. The pointer is a plain one; m_pMenuBar
    // keeps the ownership.
    setProperty(CKwMainFrm::kMenuBarProperty, QVariant::fromValue<QObject*>(m_pMenuBar.get()));
}

void CFormChildFrm::LoadTemplateMenu(std::span<const MenuItem> menus) {
    // Clears merged menus as well, so this has to run before MergeMenus.
    m_pMenuBar->clear();
    for (const MenuItem& item : menus) {
        // An item without a pop-up becomes a plain command on the bar; one with a pop-up becomes a
        // submenu.
        if (item.popup.empty()) {
            QAction* action = m_pMenuBar->addAction(QString::fromUtf8(item.text.data(), item.text.size()));
            SetCommandId(*action, item.id);
        } else {
            auto* popup = new QMenu(QString::fromUtf8(item.text.data(), item.text.size()), m_pMenuBar.get());
            AppendMenuItems(*popup, item.popup);
            m_pMenuBar->addMenu(popup);
        }
    }
}

CFormChildFrm::~CFormChildFrm() = default;

void CFormChildFrm::RegisterBarCommands() {
    const auto toggle = [](QWidget* bar) {
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // while the frame is not on screen, and the toggle would then go the wrong way.
        if (bar) bar->setVisible(bar->isHidden());
    };
    const auto check = [](QWidget* bar) {
        return [bar](CommandState& state) { state.SetCheck(bar && !bar->isHidden()); };
    };
    // check() copies the bar's pointer at registration, while the toggle reads the member when it
    // runs. The bars must therefore exist by now, or the check mark would stay off.
    Commands().On(
        res::kFrameToolBar, [this, toggle] { toggle(m_pToolBar); }, check(m_pToolBar));
    Commands().On(
        res::kFrameStatusBar, [this, toggle] { toggle(m_pStatusBar); }, check(m_pStatusBar));
}

bool CFormChildFrm::OnCreate() {
    // The bars come first because the operator text and the bar commands below use them. A failure
    // stops here, before a command or accelerator is registered.
    if (!CreateStatusBar() || !CreateToolBar()) return false;
    SetStatusOperator();
    RegisterBarCommands();
    CreateAccelerators();
    return true;
}

void CFormChildFrm::CreateAccelerators() {
    for (const Accelerator& accelerator : FormAccelerators()) {
        auto* action = new QAction(this);
        action->setShortcut(
            QKeySequence(QString::fromUtf8(accelerator.keys.data(), accelerator.keys.size())));
        // The key works only while the focus is inside this frame. Several frames carry the same
        // keys, and a window-wide scope would make them ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const int id = accelerator.id;
        connect(action, &QAction::triggered, this, [id] {
            if (CKwApp* app = CKwApp::Instance()) app->ExecuteCommand(id);
        });
        addAction(action);
    }
}

bool CFormChildFrm::CreateToolBar() {
    m_pToolBar = new QToolBar(m_pBody);
    m_pToolBar->setObjectName(QString::number(res::kFrameToolBar));
    m_pToolBar->setMovable(true);
    for (const ToolButton& button : FormToolBar()) {
        // Id 0 marks a separator in the button table.
        if (button.id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = m_pToolBar->addAction(QString::fromUtf8(button.tip.data(), button.tip.size()));
        SetCommandId(*action, button.id);
        const int id = button.id;
        connect(action, &QAction::triggered, this, [id] {
            if (CKwApp* app = CKwApp::Instance()) app->ExecuteCommand(id);
        });
    }
    // Index 0 puts the bar on top, whatever the layout already holds.
    m_pLayout->insertWidget(0, m_pToolBar);
    return true;
}

bool CFormChildFrm::CreateStatusBar() {
    m_pStatusBar = new QStatusBar(m_pBody);
    m_pStatusBar->setObjectName(QString::number(res::kFrameStatusBar));
    m_pPanes[0] = new QLabel(m_pStatusBar);
    // The stretch of 1 gives this pane the free width; the other three are permanent widgets and
    // sit at the right end.
    m_pStatusBar->addWidget(m_pPanes[0], 1);
    m_pPanes[1] = new QLabel(m_pStatusBar);
    // The lock-key indicators read as the main window's do; the toolkit cannot tell their state, so they stay
    // grey.
    m_pPanes[2] = new QLabel(QStringLiteral("大写"), m_pStatusBar);
    m_pPanes[3] = new QLabel(QStringLiteral("数字"), m_pStatusBar);
    m_pPanes[2]->setEnabled(false);
    m_pPanes[3]->setEnabled(false);
    // The operator pane is five times as wide as an indicator.
    const int indicator = m_pPanes[3]->fontMetrics().horizontalAdvance(m_pPanes[3]->text()) + 8;
    // With an indicator text 24 pixels wide, indicator is 32 and the operator pane gets at least
    // 160.
    m_pPanes[1]->setMinimumWidth(indicator * 5);
    for (int pane = 1; pane < 4; ++pane)
        m_pStatusBar->addPermanentWidget(m_pPanes[pane]);
    m_pLayout->addWidget(m_pStatusBar);
    return true;
}

void CFormChildFrm::SetStatusOperator() {
    CRootApp* app = CRootApp::Instance();
    // Panes are missing if CreateStatusBar was overridden without making them. The text is read
    // once per call, so a change of operator needs another call.
    if (!app || !m_pPanes[1]) return;
    const CKwDataFile& file = app->GetDataFile();
    m_pPanes[1]->setText(
        QString::fromStdString("操作：" + file.GetOperatorCode() + "," + file.GetOperatorName()));
}

QString CFormChildFrm::PaneText(int pane) const {
    // A pane number outside 0 to 3, or a pane not yet made, gives an empty string.
    return pane >= 0 && pane < 4 && m_pPanes[pane] ? m_pPanes[pane]->text() : QString();
}

void CFormChildFrm::PlaceView(QWidget* view) {
    view->setParent(m_pBody);
    // Index 1 is just below the tool bar; without one the view goes to the top. The stretch of 1
    // lets it take the height the bars leave.
    const int at = m_pToolBar ? 1 : 0;
    m_pLayout->insertWidget(at, view, 1);
}

void CFormChildFrm::MergeMenus() {
    MergeMenus(*m_pMenuBar);
}

namespace {

QMenu* BuildPopup(std::span<const MenuItem> bar, std::size_t index, const QString& text, QMenu& owner) {
    auto* menu = new QMenu(text, &owner);
    // An index past the end of the table gives an empty pop-up instead of reading beyond it.
    if (index < bar.size()) AppendMenuItems(*menu, bar[index].popup);
    return menu;
}

}  // namespace

// Leaves the bar as file, edit, the menus it already had, view, window and help.
void CFormChildFrm::MergeMenus(QMenu& bar) {
    QList<QAction*> menus = bar.actions();
    if (!menus.isEmpty()) {
        QAction* first = menus.front();
        if (!first->menu()) {
            // A plain command in first place is dropped. It is deleted later, when control is back
            // in the event loop.
            bar.removeAction(first);
            first->deleteLater();
        } else {
            const QList<QAction*> items = first->menu()->actions();
            // A bar whose first pop-up starts with the log-on command is left as it is.
            if (!items.isEmpty() && CommandIdOf(items.front()) == res::kCmdLogOn) return;
        }
    }
    const std::span<const MenuItem> document = FormDocumentMenu();
    const std::span<const MenuItem> main = MainMenu();
    QMenu* edit = BuildPopup(document, 1, QStringLiteral("编辑(&E)"), bar);
    QMenu* file = BuildPopup(document, 0, QStringLiteral("文件(&F)"), bar);
    // Read again because the first action may have been removed above. A null position makes
    // insertMenu append, which covers an empty bar.
    menus = bar.actions();
    bar.insertMenu(menus.isEmpty() ? nullptr : menus.front(), edit);
    bar.insertMenu(edit->menuAction(), file);

    QMenu* view = BuildPopup(main, 2, QStringLiteral("查看(&V)"), bar);
    // The main frame's bars give way to this frame's own.
    for (QAction* action : view->actions()) {
        if (CommandIdOf(action) == res::kBarToolBar) {
            // With the new ids the items reach the handlers of RegisterBarCommands, which act on
            // this frame's bars.
            SetCommandId(*action, res::kFrameToolBar);
            action->setText(QStringLiteral("工具栏(&G)"));
        } else if (CommandIdOf(action) == res::kBarStatusBar) {
            SetCommandId(*action, res::kFrameStatusBar);
            action->setText(QStringLiteral("状态栏(&S)"));
        }
    }
    bar.addMenu(view);
    QMenu* windows = BuildPopup(document, 2, QStringLiteral("窗口(&W)"), bar);
    // The list of windows is refreshed each time the menu opens, since documents come and go in
    // between. With the menu as context, the connection ends with it.
    QObject::connect(windows, &QMenu::aboutToShow, windows, [windows] {
        CKwApp* app = CKwApp::Instance();
        CKwMainFrm* main = app ? app->GetMainFrame() : nullptr;
        if (main && main->MdiClient()) ListDocumentWindows(*windows, *main->MdiClient());
    });
    bar.addMenu(windows);
    bar.addMenu(BuildPopup(main, 3, QStringLiteral("帮助(&H)"), bar));
}
