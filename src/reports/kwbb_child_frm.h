#pragma once
// The window of one report: its own menu (menu 304), main tool bar, format bar with the font, size
// and zoom boxes and the format buttons, status bar, and the report view. It owns its document: the
// report lives as long as its window, and closing the window asks to save first.
#include <functional>
#include <memory>

#include "forms/kw_child_frm.h"

class CKwbbDoc;
class CStatusText;
class CKwbbDocCommands;
class CKwbbView;
class QComboBox;
class QLabel;
class QStatusBar;
class QSplitter;
class QToolBar;
class QVBoxLayout;

// The format bar: three boxes among the format buttons.
class CBbFormatBar : public QWidget {
    Q_OBJECT

  public:
    explicit CBbFormatBar(QWidget* parent = nullptr);

    QToolBar* Bar() const { return m_pBar; }
    QComboBox* FontName() const { return m_pFontName; }
    QComboBox* FontSize() const { return m_pFontSize; }
    QComboBox* Zoom() const { return m_pZoom; }

  private:
    QToolBar* m_pBar;
    QComboBox* m_pFontName = nullptr;
    QComboBox* m_pFontSize = nullptr;
    QComboBox* m_pZoom = nullptr;
};

class CKwbbChildFrm : public CKwChildFrm {
    Q_OBJECT

  public:
    explicit CKwbbChildFrm(std::unique_ptr<CKwbbDoc> document);
    ~CKwbbChildFrm() override;

    CKwbbDoc& Document() const { return *m_pDoc; }
    CKwbbDocCommands& DocCommands() const { return *m_pCommands; }
    // The active pane (the first until another one took the focus).
    CKwbbView& View() const { return *m_pView; }
    // The panes by splitter row and column (0 or 1 each); the second row and column start closed and
    // open when the user drags the splitter's edge handle.
    CKwbbView& Pane(int row, int column) const { return *m_pPanes2[row][column]; }
    QSplitter* Splitter() const { return m_pSplitter; }
    QMenu* MenuBar() const override { return m_pMenuBar.get(); }
    QToolBar* ToolBar() const { return m_pToolBar; }
    CBbFormatBar* FormatBar() const { return m_pFormatBar; }
    QString PaneText(int pane) const;

    CommandTarget* RoutedView() const override;
    CommandTarget* RoutedDocument() const override;

    // Told once the window has closed.
    std::function<void(CKwbbChildFrm*)> m_onClosed;

    // Fills the format bar's boxes (font faces of the screen, sizes, zoom) and shows the current
    // cell's font in them.
    void FillFormatBoxes();
    void RefreshFormatBar();
    // The state of a command on this window's route, as its menu item shows it.
    CommandState QueryCommand(int id) const;
    // Both bars' buttons take enabled and checked states from the same rules as the menu.
    void UpdateBarStates();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateMenu();
    void CreateToolBar();
    void CreateFormatBar();
    void CreateStatusBar();
    void CreateAccelerators();
    void ConnectFormatBoxes();
    void CreatePanes();
    void FollowScroll(CKwbbView& pane);
    void CyclePanes(bool forward);
    void OnPreview(bool previewing);

    std::unique_ptr<CKwbbDoc> m_pDoc;
    std::unique_ptr<CKwbbDocCommands> m_pCommands;
    // Where saving names the sub-table it adjusts: the main window's message pane.
    std::unique_ptr<CStatusText> m_pStatusText;
    std::unique_ptr<QMenu> m_pMenuBar;
    QWidget* m_pBody = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CBbFormatBar* m_pFormatBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pPanes[5] = {};
    CKwbbView* m_pView = nullptr;
    CKwbbView* m_pPanes2[2][2] = {};
    QSplitter* m_pSplitter = nullptr;
    QSplitter* m_pRows[2] = {};
    bool m_bClosed = false;
    bool m_bFilling = false;
    bool m_bFormatBarBeforePreview = true;
};
