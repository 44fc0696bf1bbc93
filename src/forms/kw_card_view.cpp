/*
 * Shows a card document as a picture that scrolls by pixels, and runs its page setup, printing and
 * preview. The document supplies the title height and the settings key, its CCardLayout holds the
 * geometry and does the drawing, and OnDraw serves screen, print and preview alike. OnUpdate has
 * to follow a change of the layout or of the window size, because it recomputes the scales and
 * takes the scroll ranges from them. MakeCardView creates the view and runs OnInitialUpdate, which
 * loads the settings between two updates.
 */
#include "forms/kw_card_view.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "core/root_app.h"
#include "forms/card_layout.h"
#include "forms/card_print.h"
#include "forms/form_page_draw.h"
#include "forms/kw_card_doc.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"
#include "ui/calc_dlg.h"

namespace {

// The table's editing commands, which a card does not offer.
constexpr int kTableCommands[] = {
    res::kCmdCopy,           res::kCmdCut,           res::kCmdPaste,     res::kCmdFind,
    res::kCmdFindNext,       res::kCmdReplace,       res::kCmdSelectAll, res::kCmdUndo,
    res::kCmdRedo,           res::kCmdDelete,        res::kCmdPasteMany, res::kCmdPasteColumn,
    res::kCmdBlankRowBefore, res::kCmdBlankRowAfter,
};

CDaoDatabase* SettingsDatabase() {
    CRootApp* app = CRootApp::Instance();
    return app ? app->GetSettingsDatabase() : nullptr;
}

}  // namespace

CKwCardView::CKwCardView(CKwCardDoc* doc, QWidget* parent) : CForthView(doc, parent) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Without tracking, Qt sends mouse moves only while a button is held down.
    viewport()->setMouseTracking(false);
    RegisterCardCommands();
}

void CKwCardView::RegisterCardCommands() {
    // The handler is empty and the state is fixed at disabled, so running one of these commands
    // here has no effect.
    for (const int id : kTableCommands)
        Commands().On(
            id, [] {}, [](CommandState& state) { state.Enable(false); });
    Commands().On(res::kCmdPageSetup, [this] { OnCardPageSetup(); });
    // The print command follows the view's print mode, as in the form views.
    const auto print = [this] { return IsPrintDirect() ? res::kCmdPrintDirect : res::kCmdPrint; };
    // print() is evaluated when the command fires, so a change of print mode after registration
    // still counts.
    Commands().On(res::kCmdPrint, [this, print] { PrintCardPage(print(), false); });
    Commands().On(res::kCmdPrintDirect, [this] { PrintCardPage(res::kCmdPrintDirect, false); });
    Commands().On(res::kCmdPrintPreview, [this] { PreviewCardPage(false); });
    Commands().On(res::kCmdOverlayPrint, [this, print] { PrintCardPage(print(), true); });
    Commands().On(res::kCmdOverlayPreview, [this] { PreviewCardPage(true); });
    Commands().On(res::kCmdCalculator, [this] {
        CCalcDlg calculator(nullptr, {}, this);
        calculator.exec();
    });
}

CKwCardDoc* CKwCardView::GetCardDocument() const {
    // The constructor accepts nothing but a CKwCardDoc, which is what makes the unchecked cast
    // valid.
    return static_cast<CKwCardDoc*>(GetDocument());
}

CCardLayout* CKwCardView::GetCardLayout(CKwDoc* doc) {
    // Gives null both for a null document and for one that is not a card; the callers test the
    // layout before they use it.
    auto* card = dynamic_cast<CKwCardDoc*>(doc);
    return card ? &card->Layout() : nullptr;
}

void CKwCardView::OnInitialUpdate() {
    SetOverlayPrinting(false);
    // The first update gives the layout its title height and scales before the settings are read.
    // The second one, below, applies what LoadSettings changed.
    OnUpdate();
    CKwCardDoc* doc = GetCardDocument();
    CCardLayout* layout = GetCardLayout(doc);
    if (!doc || !layout) return;
    layout->LoadSettings(SettingsDatabase(), doc->SettingsKey(m_nCard), doc->GetCardTitleHeight(m_nCard),
                         doc->GetCardTitle(m_nCard));
    OnUpdate();
}

void CKwCardView::OnUpdate() {
    CKwCardDoc* doc = GetCardDocument();
    CCardLayout* layout = GetCardLayout(doc);
    if (!doc || !layout) return;
    // Only the height comes from the document here; the layout's present title text is handed back
    // to it unchanged.
    layout->title.SetTitle(doc->GetCardTitleHeight(m_nCard), layout->title.text);
    layout->ComputeScales();
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    // The range is the part of the card that does not fit: a card 1200 wide in a client area of
    // 800 scrolls from 0 to 400, by 800 a page and 80 a step. A card that fits gets the range 0 to
    // 0. The lower bound of 1 keeps the steps usable when the client area is under 10 pixels.
    h->setRange(0, std::max(0, layout->screenWidth - client.width()));
    h->setPageStep(std::max(1, client.width()));
    h->setSingleStep(std::max(1, client.width() / 10));
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, layout->screenHeight - client.height()));
    v->setPageStep(std::max(1, client.height()));
    v->setSingleStep(std::max(1, client.height() / 10));
    viewport()->update();
}

void CKwCardView::OnDraw(CFormDC& dc) {
    // The device context decides whether this is an overlay, not the view's own flag.
    if (const CCardLayout* layout = GetCardLayout(GetDocument())) layout->Draw(dc, dc.IsOverlay());
}

void CKwCardView::OnCardPageSetup() {
    CCardLayout* layout = GetCardLayout(GetDocument());
    // A page setup that returns false leaves the view as it was, without an update.
    if (layout && layout->PageSetup(this)) OnUpdate();
}

bool CKwCardView::PrintCardPage(int command, bool overlay) {
    CCardLayout* layout = GetCardLayout(GetDocument());
    if (!layout) return false;
    // The overlay flag is set only while PrintCard runs and is cleared whatever its result, so
    // that later work starts in plain mode.
    SetOverlayPrinting(overlay);
    const bool printed = PrintCard(*layout, command, overlay, [this](CFormDC& dc) { OnDraw(dc); });
    SetOverlayPrinting(false);
    viewport()->update();
    return printed;
}

void CKwCardView::PreviewCardPage(bool overlay) {
    CCardLayout* layout = GetCardLayout(GetDocument());
    if (!layout) return;
    SetOverlayPrinting(overlay);
    PreviewCard(
        *layout, overlay, [this](CFormDC& dc) { OnDraw(dc); }, this);
    SetOverlayPrinting(false);
    viewport()->update();
}

// ---- Window events: a picture that scrolls by pixels.

void CKwCardView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Moves the origin back by the scroll position, so OnDraw can work in card coordinates:
    // scrolled by 100, card pixel 130 lands at 30.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    CPainterFormDC dc(painter, viewport(), false, 0, 1);
    OnDraw(dc);
}

void CKwCardView::resizeEvent(QResizeEvent* event) {
    // Calls the scroll area directly, passing over CForthView's handler, as the other window
    // events here do. A new size changes the scroll ranges, hence the update.
    QAbstractScrollArea::resizeEvent(event);
    OnUpdate();
}

void CKwCardView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    OnUpdate();
}

void CKwCardView::scrollContentsBy(int, int) {
    // The offset is applied in paintEvent, so a scroll needs no more than a full repaint.
    viewport()->update();
}

void CKwCardView::wheelEvent(QWheelEvent* event) {
    QAbstractScrollArea::wheelEvent(event);
}

void CKwCardView::keyPressEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyPressEvent(event);
}

void CKwCardView::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CKwCardView::inputMethodEvent(QInputMethodEvent* event) {
    QAbstractScrollArea::inputMethodEvent(event);
}

void CKwCardView::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
}

void CKwCardView::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CKwCardView::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CKwCardView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
}

void CKwCardView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
}

void CKwCardView::contextMenuEvent(QContextMenuEvent* event) {
    if (CKwCardDoc* doc = GetCardDocument())
        doc->OnCardContextMenu(this, event->globalPos().x(), event->globalPos().y());
    // Accepted even without a document, so the event does not travel on to the parent widget.
    event->accept();
}

QWidget* MakeCardView(CKwDoc& document, QWidget* parent) {
    auto* card = dynamic_cast<CKwCardDoc*>(&document);
    if (!card) return MakeFormView(document, parent);
    auto* view = new CKwCardView(card, parent);
    // Runs with card number 0, the default, so it is that card's title and settings that are
    // loaded.
    view->OnInitialUpdate();
    return view;
}
