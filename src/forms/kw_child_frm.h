#pragma once
// The document windows of the form framework. Every document window is maximised in the main frame's
// client area. A form frame adds its own tool bar and status bar (with the operator pane) and a menu
// bar merged from its template's menu, the document menu 307 and the view and help menus of 128; the
// main frame shows that bar while the frame is active.
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>
#include <span>

#include "shell/command_router.h"
#include "shell/menu_table.h"

class CKwDoc;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

class CKwChildFrm : public QMdiSubWindow, public CRoutedChild {
    Q_OBJECT

  public:
    CKwChildFrm(int resourceId, CKwDoc* document);
    ~CKwChildFrm() override;

    int GetResourceId() const { return m_nResourceId; }
    CKwDoc* GetDocument() const { return m_pDocument; }
    // The document's view inside the frame; the frame owns it.
    void SetView(QWidget* view);
    QWidget* GetView() const { return m_pView; }

    // Maximised in the client area, then activated.
    virtual void ActivateFrame();
    // The menus the main frame shows while this frame is active; empty for the frame's own.
    virtual QMenu* MenuBar() const { return nullptr; }
    // The document closed: the frame goes without asking again.
    void CloseForDocument();
    // A closed document stays alive while one of its frames does: the frame goes later, when
    // control is back in the loop that closed it, and its view still points at the document.
    void HoldClosedDocument(std::shared_ptr<CKwDoc> document) { m_pClosedDocument = std::move(document); }

    CommandTarget* RoutedView() const override;
    CommandTarget* RoutedDocument() const override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Where the view goes: the frame's own body.
    virtual void PlaceView(QWidget* view);

  private:
    void RegisterCommands();

    int m_nResourceId;
    CKwDoc* m_pDocument;  // owned by its template, once closed shared with its frames
    std::shared_ptr<CKwDoc> m_pClosedDocument;
    QPointer<QWidget> m_pView;
    bool m_bDocumentClosed = false;
};

class CFormChildFrm : public CKwChildFrm {
    Q_OBJECT

  public:
    CFormChildFrm(int resourceId, CKwDoc* document);
    ~CFormChildFrm() override;

    // Status bar, tool bar, operator pane and accelerators; false when a bar cannot be made.
    bool OnCreate();
    virtual bool CreateToolBar();
    virtual bool CreateStatusBar();
    // "操作：" + operator code + "," + operator name.
    void SetStatusOperator();
    // The bar starts as its template's menu (a module's set-up menu, say), replacing what it held.
    void LoadTemplateMenu(std::span<const MenuItem> menus);
    // Merges the document, view, window and help menus into the frame's menu bar.
    virtual void MergeMenus();
    // Merges into any bar whose actions are its top-level menus (the bar is a menu of pop-ups).
    static void MergeMenus(QMenu& bar);

    QMenu* MenuBar() const override { return m_pMenuBar.get(); }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QStatusBar* StatusBar() const { return m_pStatusBar; }
    QString PaneText(int pane) const;

  protected:
    void PlaceView(QWidget* view) override;

  private:
    void RegisterBarCommands();
    void CreateAccelerators();

    std::unique_ptr<QMenu> m_pMenuBar;
    QWidget* m_pBody = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pPanes[4] = {};
};
