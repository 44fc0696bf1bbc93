#pragma once
// The card shown as a picture: a form view whose page is the document's card layout instead of the
// grid. It scrolls by pixels over the card's screen size, takes no caret, selection or typing, and
// keeps the table's editing commands disabled; it prints, overlay-prints and previews the card and
// opens the card's page setup (dialog 970) for the page setup command.
#include "forms/kw_forth_view.h"

class CCardLayout;
class CKwCardDoc;

class CKwCardView : public CForthView {
    Q_OBJECT

  public:
    explicit CKwCardView(CKwCardDoc* doc, QWidget* parent = nullptr);

    // The layout the view shows: the document's.
    virtual CCardLayout* GetCardLayout(CKwDoc* doc);
    CKwCardDoc* GetCardDocument() const;
    int CardNumber() const { return m_nCard; }
    void SetCardNumber(int card) { m_nCard = card; }

    // Loads the card's settings after the first update.
    void OnInitialUpdate() override;
    // Title band, scales and scroll sizes; then a repaint.
    virtual void OnUpdate();
    void OnDraw(CFormDC& dc) override;
    // The card has no grid to lay out.
    void ResetLayout() override {}

    // ---- Commands.
    void OnCardPageSetup();
    bool PrintCardPage(int command, bool overlay);
    void PreviewCardPage(bool overlay);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override { return QAbstractScrollArea::focusNextPrevChild(next); }

  private:
    void RegisterCardCommands();

    int m_nCard = 0;
};

// The view factory of a card document's template: the card view of the document, ready to show
// (a document that is not a card gets the grid).
QWidget* MakeCardView(CKwDoc& document, QWidget* parent);
