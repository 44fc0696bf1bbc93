/*
 * Shows a card behind the controls of a scrollable form, and prints and previews the same card.
 * Painting, printing and preview all end in OnDraw, which passes the device to the layout. The
 * layout belongs to the document, so the document must outlive the view; without one the methods
 * do nothing. OnUpdate brings the form's size in line with the layout after each change.
 */
#include "forms/kw_card_frm_view.h"

#include <QContextMenuEvent>
#include <QPainter>

#include "core/root_app.h"
#include "forms/card_layout.h"
#include "forms/card_print.h"
#include "forms/form_page_draw.h"
#include "forms/kw_card_doc.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"
#include "ui/calc_dlg.h"
#include "ui/print_colour.h"

// The form the controls sit on: it draws the card behind them.
class CardFormPage : public QWidget {
  public:
    CardFormPage(CKwCardFrmView& view, QWidget* parent) : QWidget(parent), view_(view) {
        // Qt fills the ground before paintEvent, so the card is drawn straight onto it.
        setAutoFillBackground(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    CKwCardFrmView& view_;
};

namespace {

// On screen the opaque ground of the card's texts is the form's own colour, not white.
class FormPageDC : public CPainterFormDC {
  public:
    FormPageDC(QPainter& painter, QWidget* page)
        : CPainterFormDC(painter, page, false, 0, 1),
          painter_(painter),
          ground_(page->palette().color(QPalette::Window)) {}

    void Text(int x, int y, std::string_view text, const KwLogFont& font, std::int32_t colour,
              const KwRect* clip, bool opaque) override {
        // Only text with a clip box gets a ground. The base class is then told not to be opaque,
        // so that it does not lay its own ground over this one.
        if (clip && opaque)
            painter_.fillRect(
                QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top), ground_);
        CPainterFormDC::Text(x, y, text, font, colour, clip, false);
    }

  private:
    QPainter& painter_;
    QColor ground_;
};

}  // namespace

void CardFormPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FormPageDC dc(painter, this);
    view_.OnDraw(dc);
}

CKwCardFrmView::CKwCardFrmView(CKwCardDoc* doc, QWidget* parent) : QScrollArea(parent), m_pDoc(doc) {
    setWidget(new CardFormPage(*this, this));
    // OnUpdate sets the form's size from the layout; a resizable widget would be stretched to the
    // view instead.
    setWidgetResizable(false);
    m_pLayout = GetCardLayout(doc);
    RegisterCommands();
}

CKwCardFrmView::~CKwCardFrmView() = default;

void CKwCardFrmView::RegisterCommands() {
    Commands().On(res::kCmdPageSetup, [this] { OnCardPageSetup(); });
    Commands().On(res::kCmdPrint, [this] { PrintCardPage(res::kCmdPrint, false); });
    Commands().On(res::kCmdPrintDirect, [this] { PrintCardPage(res::kCmdPrintDirect, false); });
    Commands().On(res::kCmdPrintPreview, [this] { PreviewCardPage(false); });
    // Overlay printing uses the ordinary print command; only the flag differs.
    Commands().On(res::kCmdOverlayPrint, [this] { PrintCardPage(res::kCmdPrint, true); });
    Commands().On(res::kCmdOverlayPreview, [this] { PreviewCardPage(true); });
    Commands().On(res::kCmdCalculator, [this] {
        CCalcDlg calculator(nullptr, {}, this);
        calculator.exec();
    });
}

// Null for a null document or one that is not a card, which is why callers test m_pLayout.
CCardLayout* CKwCardFrmView::GetCardLayout(CKwDoc* doc) {
    auto* card = dynamic_cast<CKwCardDoc*>(doc);
    return card ? &card->Layout() : nullptr;
}

void CKwCardFrmView::OnInitialUpdate() {
    m_bOverlay = false;
    m_pLayout = GetCardLayout(m_pDoc);
    OnUpdate();
    if (!m_pDoc || !m_pLayout) return;
    CRootApp* app = CRootApp::Instance();
    // The settings go by card: module 12, card 3 has the key 123. The second OnUpdate is needed
    // because the first ran before they were loaded.
    m_pLayout->LoadSettings(app ? app->GetSettingsDatabase() : nullptr, m_pDoc->SettingsKey(m_nCard),
                            m_pDoc->GetCardTitleHeight(m_nCard), m_pDoc->GetCardTitle(m_nCard));
    OnUpdate();
}

void CKwCardFrmView::OnUpdate() {
    if (!m_pDoc || !m_pLayout) return;
    // Refreshes the title's height but keeps its text, which may come from the loaded settings.
    m_pLayout->title.SetTitle(m_pDoc->GetCardTitleHeight(m_nCard), m_pLayout->title.text);
    m_pLayout->ComputeScales();
    Form()->resize(m_pLayout->screenWidth, m_pLayout->screenHeight);
    Form()->update();
}

void CKwCardFrmView::OnDraw(CFormDC& dc) {
    // Overlay is asked of the device being drawn on, not taken from m_bOverlay.
    if (m_pLayout) m_pLayout->Draw(dc, dc.IsOverlay());
}

void CKwCardFrmView::PlaceField(QWidget* control, int index, int indent, bool stretch) {
    if (!m_pLayout || !control) return;
    const KwRect r = m_pLayout->GetFieldRect(index, false);
    const int h = control->height();
    const int w = stretch ? r.right - r.left - 2 * indent : control->width();
    // Centres the control vertically. In a field from (100, 50) to (300, 80), a control 20 high
    // with indent 4 lands at (104, 55), and stretched it is 192 wide. One taller than the field
    // overlaps it above and below.
    control->setGeometry(r.left + indent, r.top + (r.bottom - r.top - h) / 2, w, h);
    control->update();
}

void CKwCardFrmView::OnCardPageSetup() {
    if (m_pLayout && m_pLayout->PageSetup(this)) OnUpdate();
}

bool CKwCardFrmView::PrintCardPage(int command, bool overlay) {
    if (!m_pLayout) return false;
    // The flag holds only during the call and is cleared before returning, so later screen work
    // does not see it.
    m_bOverlay = overlay;
    const bool printed = PrintCard(*m_pLayout, command, overlay, [this](CFormDC& dc) { OnDraw(dc); });
    m_bOverlay = false;
    return printed;
}

void CKwCardFrmView::PreviewCardPage(bool overlay) {
    if (!m_pLayout) return;
    m_bOverlay = overlay;
    PreviewCard(
        *m_pLayout, overlay, [this](CFormDC& dc) { OnDraw(dc); }, this);
    m_bOverlay = false;
}

void CKwCardFrmView::resizeEvent(QResizeEvent* event) {
    // The base class adapts the scroll area to its new size before the form is measured again.
    QScrollArea::resizeEvent(event);
    OnUpdate();
}

void CKwCardFrmView::contextMenuEvent(QContextMenuEvent* event) {
    // Global coordinates let the module open its menu at the pointer. Accepting the event keeps it
    // from passing on to the parent widget.
    if (m_pDoc) m_pDoc->OnCardContextMenu(this, event->globalPos().x(), event->globalPos().y());
    event->accept();
}
