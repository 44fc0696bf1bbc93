#pragma once
// The card shown as a form: the module's controls laid over the boxes of the document's card
// layout, so that the user types straight into the card. The view draws the layout behind the
// controls, prints and previews it (plain or overlay) and opens the card's page setup. A module
// derives its form from this view, makes its controls children of Form() and places each on its
// box with PlaceField after every update.
#include <QScrollArea>

#include "shell/command_router.h"

class CCardLayout;
class CFormDC;
class CKwCardDoc;
class CKwDoc;

class CKwCardFrmView : public QScrollArea, public CommandTarget {
    Q_OBJECT

  public:
    explicit CKwCardFrmView(CKwCardDoc* doc, QWidget* parent = nullptr);
    ~CKwCardFrmView() override;

    CKwCardDoc* GetDocument() const { return m_pDoc; }
    // The layout the view shows: the document's.
    virtual CCardLayout* GetCardLayout(CKwDoc* doc);
    // The widget the controls live on; its coordinates are the card's screen coordinates.
    QWidget* Form() const { return widget(); }
    int CardNumber() const { return m_nCard; }
    void SetCardNumber(int card) { m_nCard = card; }
    bool IsOverlayPrinting() const { return m_bOverlay; }

    // Moves a control onto field `index`: `indent` in from the field's left edge (negative: left of
    // it), centred vertically with its own height, and as wide as the field less both indents when
    // stretched, else its own width.
    void PlaceField(QWidget* control, int index, int indent, bool stretch);

    // Loads the card's settings after the first update.
    virtual void OnInitialUpdate();
    // Title band, scales and the form's size; then a repaint.
    virtual void OnUpdate();
    // Draws the card: behind the controls on screen, alone on a printed page.
    virtual void OnDraw(CFormDC& dc);

    // ---- Commands.
    void OnCardPageSetup();
    bool PrintCardPage(int command, bool overlay);
    void PreviewCardPage(bool overlay);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void RegisterCommands();

    CKwCardDoc* m_pDoc;  // not owned
    CCardLayout* m_pLayout = nullptr;
    bool m_bOverlay = false;
    int m_nCard = 0;
};
