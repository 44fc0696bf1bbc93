#pragma once
// The program's main window: document windows in its client area, a tool bar, a status bar, the
// template box and the info box. It builds the window title from the open year file and the operator,
// moves the selected module's set-up menu into the menu bar, routes commands from its menus, tool bar
// and keys through the active view, its document and child frame, itself and the application, and
// stores the template box's placement and tab when it closes.
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <memory>
#include <string>

#include "res/menu_ids.h"
#include "shell/command_router.h"

class CKwApp;
class CKwDataType;
class CKwTemplateBox;
class CMdiClient;
class COutBox;
class QLabel;
class QMdiSubWindow;
class QToolBar;

class CKwMainFrm : public QMainWindow, public CommandTarget {
    Q_OBJECT

  public:
    // Status bar panes: the message, the operator, caps lock and num lock.
    enum StatusPane { kPaneMessage = 0, kPaneOperator = 1, kPaneCaps = 2, kPaneNum = 3 };

    explicit CKwMainFrm(CKwApp& app);
    ~CKwMainFrm() override;

    // Builds menus, bars and client area. False when a module type refuses its template window.
    bool LoadFrame();
    // Maximised over the screen's available area, also where no window manager maximises it.
    void ShowMaximized();

    CKwTemplateBox* TemplateBox() const { return templateBox_; }
    COutBox* InfoBox() const { return infoBox_; }
    QToolBar* ToolBar() const { return toolBar_; }
    CMdiClient* MdiClient() const { return client_; }

    // ---- Bars, by their ids (43101 template box, 43102 info box, 43120 tool bar, 43121 status bar).
    QWidget* Bar(int barId) const;
    void ShowControlBar(int barId, bool show);
    bool IsBarVisible(int barId) const;
    // Shows or hides the template box.
    void ShowBar(bool show) { ShowControlBar(res::kBarTemplateBox, show); }

    // ---- Commands.
    const CommandRouter& Router() const { return router_; }
    // Brings the enabled and checked states of the menu's items up to date.
    void UpdateMenuState(QMenu& menu) const;
    // The same for the tool bar's buttons.
    void UpdateToolBarState() const;

    // The active document window, null when none is open.
    QMdiSubWindow* ActiveChild() const;

    // Title "product(version)：unit(year file)", the active document's title, and the operator pane.
    void OnUpdateFrameTitle();
    QString StatusPaneText(int pane) const;
    // The message pane's text, painted at once (long work shows where it is).
    void SetMessageText(const QString& text);

    // The module's set-up menu as the second top-level menu "设置(&S)" while no document window is
    // active, in place of the one this put there before (the others stay).
    void InsertModuleMenu(CKwDataType* type);
    // A document window has closed and left the client area. When it was the last, the frame's own
    // menus and bars come back, with the current module's set-up menu, and its template window takes
    // the focus.
    void OnChildWindowClosed();

    // A document window with a menu bar of its own names it in this property (a QMenu whose actions are
    // the bar's menus); the frame shows that bar while the window is active and its own otherwise.
    static constexpr const char* kMenuBarProperty = "yqMenuBar";
    // Shows the bar's menus in place of the frame's own; null brings the frame's own back.
    void ShowMenus(QMenu* bar);

    // ---- Stored state (settings database, Cs=1201).
    // Placement and tab of the template box, then every module type's template-window state.
    void SaveState();
    // The stored placement applied to the template box (after every log-on); nothing without a row.
    void RestoreTemplateBoxPlacement();

    // Command 43022: a bitmap of the user's choice becomes the background picture.
    void OnChangeBackground();
    // The background picture file: the user's own, else the one shipped beside the program.
    void LoadBackgroundPicture();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CreateStatusBar();
    void CreateToolBar();
    void CreateMenus();
    void CreateAccelerators();
    bool CreateDockingBars();
    void RegisterCommands();
    std::vector<CommandTarget*> Route();
    void ToggleBar(int barId);
    void OnActionTriggered(QAction* action);
    // Keeps the items of the menu and its sub-menus up to date whenever it opens.
    void WatchMenu(QMenu& menu);
    void OnMenuAboutToShow();

    CKwApp& app_;
    CommandRouter router_;
    CMdiClient* client_ = nullptr;
    CKwTemplateBox* templateBox_ = nullptr;
    COutBox* infoBox_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* panes_[4] = {};
    QList<QAction*> ownMenus_;  // the frame's menus while a document window's bar is shown
    bool showingChildMenus_ = false;
    QPointer<QMenu> moduleMenu_;  // the module's set-up menu now in the bar (or kept in ownMenus_)
};
