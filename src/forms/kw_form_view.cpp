/*
 * Lays out, scrolls and paints the grid of a form and runs its caret; the cell contents come from
 * a document through hooks that subclasses may replace. ResetView drives the set-up: clear the
 * state, build the context menu, run ResetLayout, load the print setting for the key and mode the
 * layout chose, then apply the column widths. The page geometry then holds the measurements,
 * UpdateScrollSizes turns them into scroll bar ranges, and paintEvent and the caret code read the
 * scroll positions back. A list of live views lets a newly stored print setting reach the other
 * views of the same form.
 */
#include "forms/kw_form_view.h"

#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "core/live_instances.h"
#include "core/root_app.h"
#include "platform/gbk.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/form_view_ids.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"

namespace {

constexpr int kCaretBlinkMs = 530;
constexpr int kSavedWidthFallback = 8;

// The items of the context menu: text, shortcut and command.
struct MenuItem {
    const char* text;
    const char* shortcut;
    int command;
};
constexpr MenuItem kContextMenu[] = {
    {"剪切(&T)", "Ctrl+X", res::kCmdCut},
    {"复制(&C)", "Ctrl+C", res::kCmdCopy},
    {"粘贴(&P)", "Ctrl+V", res::kCmdPaste},
};

}  // namespace

int CFormViewMetrics::TextWidth(std::string_view text, const KwLogFont& font, bool printing) const {
    // Screen widths are asked for with a null device even while a job has its printer set, so a
    // repaint during printing keeps screen measures.
    return MeasureTextWidth(text, font, printing ? printer : nullptr);
}

CKwFormView::CKwFormView(CKwDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), m_pDoc(doc) {
    LiveInstances<CKwFormView>().push_back(this);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The caret is a child widget of the viewport, so its position is in viewport coordinates and
    // the horizontal scroll must be subtracted before it is moved. Blinking only flips its
    // visibility.
    m_pCaret = new QWidget(viewport());
    m_pCaret->setAutoFillBackground(true);
    QPalette caretPalette = m_pCaret->palette();
    caretPalette.setColor(QPalette::Window, Qt::black);
    m_pCaret->setPalette(caretPalette);
    m_pCaret->hide();
    m_pBlink = new QTimer(this);
    m_pBlink->setInterval(kCaretBlinkMs);
    connect(m_pBlink, &QTimer::timeout, this, [this] { m_pCaret->setVisible(!m_pCaret->isVisible()); });
    if (m_pDoc) m_pDoc->AddView(this);
    RegisterCommands();
    ResetView();
}

CKwFormView::~CKwFormView() {
    // ShareStoredSetting walks this list and calls into each matching view, so a destroyed view
    // must not stay in it.
    std::erase(LiveInstances<CKwFormView>(), this);
    if (m_pDoc) m_pDoc->RemoveView(this);
    FreeColumnWidths();
}

void CKwFormView::RegisterCommands() {
    Commands().On(res::kCmdPageSetup, [this] { OnPageSetup(); });
    Commands().On(res::kCmdPrint, [this] { Print(res::kCmdPrint); });
    Commands().On(res::kCmdPrintDirect, [this] { Print(res::kCmdPrintDirect); });
    Commands().On(res::kCmdPrintPreview, [this] { PrintPreview(); });
}

// ---- The hooks' defaults.

void CKwFormView::ResetLayout() {
    if (m_pDoc) {
        LayoutFromDocument();
        return;
    }
    m_Geo.screenMargins = {10, 10, 10, 20};
    m_Geo.vertLines = true;
    SetAreaRows(10, 1, 1, 1, 1);
    m_Geo.DefineColumns({20, 10, 6, 12, 18});
    m_Geo.DefineNoteCells("HEAD", 0, {{335, 4}, {440, 2}, {520, 2}, {730, 4}, {900, 4}});
    m_Geo.DefineNoteCells("FOOT", 0, {{200, 4}, {300, 20}});
}

void CKwFormView::LoadViewDefinition() {
    if (m_pDoc) {
        m_Def = m_pDoc->Definition();
        return;
    }
    CDaoDatabase* db = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    // The form is read only while the copy has no columns, so later calls keep what was loaded. A
    // failed read puts an empty definition back, dropping anything half loaded, and the next call
    // tries again.
    if (!db || !m_Def.columns.empty()) return;
    m_Def.Set(db, m_nPrintKey, 0);
    try {
        m_Def.LoadDefinition();
    } catch (const platform::SqlError&) {
        m_Def = CFormDef();
    }
}

// Requires a document; ResetLayout checks that. Besides the areas it picks the print key (the
// module) and the field mode (the form number), which ResetView uses right afterwards to load the
// print setting, so both must be set here.
void CKwFormView::LayoutFromDocument() {
    m_bLayoutReady = true;
    m_Geo.vertLines = false;
    LoadViewDefinition();
    const CFormDef& def = m_Def;
    SetAreaRows(static_cast<int>(m_pDoc->m_Rows.size()), def.nTopNum, 0, def.GetNoteRowCount(false, true),
                def.GetNoteRowCount(true, true));
    std::vector<int> widths;
    for (int i = 0; i < m_pDoc->GetDisplayCount(); ++i)
        widths.push_back(m_pDoc->GetDisplayWidth(i));
    if (widths.empty()) widths.push_back(kSavedWidthFallback);
    m_Geo.DefineColumns(widths);
    // A note row's fields are the document's value cells on that line, at their notes' places.
    const auto defineNotes = [&](std::string_view area, const std::vector<KwNoteLine>& lines) {
        for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
            std::vector<CKwPairArray::Pair> fields;
            for (int note : lines[row].notes) {
                const CFormHeadNote& n = def.notes.at(static_cast<std::size_t>(note));
                // Positions are multiplied by ten, so a note at 52 is placed at 520, the scale of
                // the default layout's literals; an edit length of 0 still yields a field of
                // length 1.
                fields.emplace_back(n.Position() * 10, std::max(1, n.EditLength()));
            }
            m_Geo.DefineNoteCells(area, row, fields);
        }
    };
    defineNotes("HEAD", m_pDoc->m_HeadNotes);
    defineNotes("FOOT", m_pDoc->m_TailNotes);
    m_nPrintKey = m_pDoc->GetModule();
    m_Geo.setting.FieldMode = std::to_string(m_pDoc->GetFormNumber());
    m_bEditable = !m_pDoc->IsReadOnlyState();
}

// Updates both the document and the page model. The row count never falls below 1: 3 rows with a
// count of -5 leave 1. The scroll ranges stay as they are until UpdateScrollSizes runs.
void CKwFormView::InsertRow(int count) {
    if (m_pDoc) m_pDoc->InsertEmptyRow(count);
    m_Geo.bodyRows = std::max(1, m_Geo.bodyRows + count);
}

void CKwFormView::DrawExtra(CFormDC&) {}

bool CKwFormView::GetCellText(int row, int column, std::string_view area, KwCellText& cell, int /*flag*/) {
    if (m_pDoc) return m_pDoc->GetCellText(row, column, area, cell);
    cell.text = "派生类无值提供";
    cell.type = "STRING";
    cell.width = 20;
    cell.decimals = 0;
    return true;
}

void CKwFormView::SetCellText(int row, int column, std::string_view area, const std::string& text) {
    if (m_pDoc) m_pDoc->SetCellText(row, column, area, text);
}

bool CKwFormView::CanEditCell(int, int, std::string_view) {
    return true;
}

void CKwFormView::OnCellChanged(const std::string&, int, int, std::string_view) {}
void CKwFormView::InsertRows(int first, int last, int count) {
    if (m_pDoc) m_pDoc->InsertEmptyRows(first, last, count);
}
void CKwFormView::OnEnterCell(int, int, std::string_view) {}
void CKwFormView::OnLeaveCell(int, int, std::string_view) {}

int CKwFormView::GetRowsPerPage(bool printing) const {
    return m_Geo.GetRowsPerPage(printing);
}

int CKwFormView::GetColumnTextX(int column, bool printing, std::string_view area, int row,
                                bool fromNoteList) const {
    return m_Geo.GetColumnTextX(column, printing, area, row, fromNoteList);
}

int CKwFormView::GetColumnX(int column, bool printing, std::string_view area, int row) const {
    return m_Geo.GetColumnX(column, printing, area, row);
}

int CKwFormView::GetAreaRowY(int row, const FormDevice& device, std::string_view area) const {
    return m_Geo.GetAreaRowY(row, device, area);
}

KwRect CKwFormView::GetCellRect(int row, int column, std::string_view area, const FormDevice& device) const {
    return m_Geo.GetCellRect(row, column, area, device);
}

int CKwFormView::GetRowTop(int row, const FormDevice& device, std::string_view area) const {
    return m_Geo.GetRowTop(row, device, area);
}

void CKwFormView::SetAreaRows(int body, int heading, int underBody, int head, int foot) {
    m_Geo.SetAreaRows(body, heading, underBody, head, foot);
}

// Can be run repeatedly: the old menu goes with its actions and their connections when the new one
// is assigned. The editable flag is cleared before ResetLayout, whose document layout sets it
// again; with the default layout the view stays read-only until SetEditable.
void CKwFormView::ResetView() {
    m_nCapture = 0;
    m_bCaretShown = false;
    m_bHasFocus = false;
    m_bEditable = false;
    m_bChanged = false;
    m_bMouseSelect = false;
    m_Cur = KwCellPos{};
    m_Geo.sx = m_Geo.sy = 0.7085;
    m_Geo.lineScale = 0.2;
    m_Geo.fontScale = 1.8;
    SetAreaRows(1, 0, 0, 0, 0);
    m_pMenu = std::make_unique<QMenu>();
    for (const MenuItem& item : kContextMenu) {
        QAction* action = m_pMenu->addAction(QString::fromUtf8(item.text));
        action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
        action->setData(item.command);
        connect(action, &QAction::triggered, this, [this, id = item.command] { OnCommand(id); });
    }
    m_Geo.setting.FieldMode.assign(1, '0');  // a literal assignment trips a false -Wrestrict at -O3
    ResetLayout();
    m_Entered = m_Anchor = m_Cur;
    KwCellText cell;
    if (m_pDoc && GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0)) {
        m_strEnteredText = cell.text;
        m_strCellType = cell.type;
        m_nCellWidth = cell.width;
        m_nCellParam = cell.decimals;
    }
    if (CRootApp* app = CRootApp::Instance(); app && app->GetYearDatabase()) {
        // The mode is kept aside because Load and LoadDefaults work on the setting that holds it;
        // it is put back afterwards so that the view stays on its own form. A database error falls
        // back to the defaults for the same key, and these then also become the remembered
        // baseline.
        const std::string mode = m_Geo.setting.FieldMode;
        try {
            m_Geo.setting.Load(app->GetYearDatabase(), m_nPrintKey, mode);
        } catch (const platform::SqlError&) {
            m_Geo.setting.LoadDefaults(m_nPrintKey, mode);
        }
        m_Geo.setting.FieldMode = mode;
        m_LoadedSetting = m_Geo.setting;
        m_nLoadedPrintKey = m_nPrintKey;
    }
    ApplyColumnWidths();
}

void CKwFormView::TakeStoredSetting(const CPrintSetting& stored) {
    const std::string mode = m_Geo.setting.FieldMode;
    m_Geo.setting = stored;
    m_Geo.setting.FieldMode = mode;
    m_LoadedSetting = m_Geo.setting;
    m_nLoadedPrintKey = m_nPrintKey;
    // Column widths are applied before the scroll sizes, which are computed from the resulting
    // page width.
    ApplyColumnWidths();
    UpdateScrollSizes(true);
}

// Passes on the setting last loaded or stored, not the one being shown. A view matches only when
// both key and mode agree: key 12 with mode "3" leaves key 12 with mode "4" alone.
void CKwFormView::ShareStoredSetting() const {
    for (CKwFormView* view : LiveInstances<CKwFormView>())
        if (view != this && view->m_nPrintKey == m_nPrintKey &&
            view->m_Geo.setting.FieldMode == m_Geo.setting.FieldMode)
            view->TakeStoredSetting(m_LoadedSetting);
}

void CKwFormView::FreeColumnWidths() {
    m_Geo.widths.clear();
    m_Geo.headNotes.clear();
    m_Geo.footNotes.clear();
    m_pMenu.reset();
}

void CKwFormView::AppendRowIfFilled() {}

bool CKwFormView::CanAddRows() {
    return true;
}

void CKwFormView::PreparePrintLayout() {}

std::int32_t CKwFormView::GetCellColor(int, int, std::string_view area) {
    return m_Geo.GetAreaColor(area);
}

// Only names the setting; nothing is loaded. A later ResetView puts the mode back to "0" before
// ResetLayout, and a layout from a document replaces both key and mode.
void CKwFormView::SetPrintKey(int key, const std::string& mode) {
    m_nPrintKey = key;
    m_Geo.setting.FieldMode = mode;
}

void CKwFormView::SetPrinterScales(double sx, double sy, double fontScale, int offsetX, int offsetY) {
    m_Geo.sx = sx;
    m_Geo.sy = sy;
    m_Geo.fontScale = fontScale;
    m_Geo.offsetX = offsetX;
    m_Geo.offsetY = offsetY;
}

void CKwFormView::SetPrinterDevice(const QPaintDevice* device, int horzRes, int horzSize) {
    m_Metrics.printer = device;
    m_Geo.horzRes = horzRes;
    m_Geo.horzSize = horzSize;
    m_Geo.ResetMeasures();
}

// ---- Scrolling.

int CKwFormView::GetScrollTop() const {
    return verticalScrollBar()->value();
}

void CKwFormView::UpdateClientSize() {
    m_Geo.hasClient = true;
    m_Geo.clientWidth = viewport()->width();
    const QScrollBar* bar = horizontalScrollBar();
    const int barHeight = bar->sizeHint().height();
    m_Geo.hScrollHeight = barHeight;
    // The bar's height is added back while it is shown, so the layout gets the same client height
    // whether or not the bar is there: a viewport of 400 with a bar of 15 counts as 415.
    m_Geo.clientHeight = viewport()->height() + (bar->isVisible() ? barHeight : 0);
}

void CKwFormView::UpdateScrollSizes(bool repaint) {
    UpdateClientSize();
    const int m = std::max(GetRowsPerPage(false), 1);
    const KwSize page = m_Geo.GetPageSize(false);
    const int client = viewport()->width();
    QScrollBar* v = verticalScrollBar();
    // The range counts first rows, not pixels: 30 body rows with 12 to a page give 0 to 18, and
    // position 18 shows rows 18 to 29. When all rows fit, the range is 0 to 0.
    v->setRange(0, std::max(0, m_Geo.bodyRows - m));
    v->setPageStep(m);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, page.width - client));
    h->setPageStep(std::max(1, client / 4));
    h->setSingleStep(std::max(1, client * 3 / 4));
    if (repaint) viewport()->update();
}

void CKwFormView::OnVScroll(ScrollAction action, int thumb) {
    const int n = GetRowsPerPage(false);
    if (n == 0) return;
    const int current = GetScrollTop();
    const int target = CFormViewGeometry::ScrollTarget(action, current, thumb, n, m_Geo.bodyRows);
    if (target != current) verticalScrollBar()->setValue(target);
}

void CKwFormView::wheelEvent(QWheelEvent* event) {
    OnVScroll(event->angleDelta().y() <= 0 ? ScrollAction::kLineDown : ScrollAction::kLineUp);
    event->accept();
}

// The base class is not called; the viewport is repainted from the new positions and the caret is
// placed anew. A horizontal move shifts the notes and headings too, so it needs the whole
// viewport.
void CKwFormView::scrollContentsBy(int dx, int dy) {
    if (dx != 0 || GetRowsPerPage(false) == 0) {
        viewport()->update();
    } else if (dy != 0) {
        // Only the body changes: the rows, their lines and the current cell's frame.
        const FormDevice device = ScreenDevice();
        const int n = GetRowsPerPage(false);
        const int top = GetRowTop(device.firstRow, device, "TEXT");
        const int bottom = GetRowTop(device.firstRow + n, device, "TEXT");
        viewport()->update(QRect(0, top - 2, viewport()->width(), bottom - top + 4));
    }
    ShowCaretIfVisible(true);
}

void CKwFormView::EnsureRowVisible() {
    const FormDevice device = ScreenDevice();
    const int n = GetRowsPerPage(false);
    if (m_Cur.area == "TEXT") {
        const int first = CFormViewGeometry::FirstRowShowing(m_Cur.row, device.firstRow, n, m_Geo.bodyRows);
        if (first != device.firstRow) verticalScrollBar()->setValue(first);
    }
    const FormArea area = ParseFormArea(m_Cur.area);
    if (area != FormArea::kText && area != FormArea::kHead && area != FormArea::kFoot) return;
    QScrollBar* h = horizontalScrollBar();
    const int left = GetCellRect(m_Cur.row, m_Cur.column, m_Cur.area, ScreenDevice()).left;
    const int hx = h->value();
    const int client = viewport()->width();
    // The last column brings the page's right edge into view: with a client of 600, a scroll of 0
    // and a page of 1000, 600 < 1000 sends the bar to its end. The first column likewise goes back
    // to 0, so the left margin shows.
    if (area == FormArea::kText && m_Cur.column == m_Geo.ColumnCount() - 1 &&
        client + hx < m_Geo.GetPageSize(false).width) {
        h->setValue(h->maximum());
        return;
    }
    if (area == FormArea::kText && m_Cur.column == 0 && hx > 0) {
        h->setValue(0);
        return;
    }
    const KwMargins margins = m_Geo.GetMargins(false);
    int position = -1;
    if (client + hx < left) position = margins.left + 2 * left;
    if (left < hx) position = left - m_Geo.GetCharWidth(m_Cur.area, false) - margins.left;
    if (position >= 0) h->setValue(position);
}

// ---- Caret.

void CKwFormView::CreateCaret(int height) {
    m_nCaretHeight = height;
    m_pCaret->resize(kCaretWidth, std::max(1, height));
}

QRect CKwFormView::CaretRect() const {
    return m_pCaret->geometry();
}

void CKwFormView::SetCaretPos(int x, int y) {
    m_pCaret->move(x, y);
}

void CKwFormView::DestroyCaret() {
    HideCaret();
    m_nCaretHeight = 0;
}

void CKwFormView::HideCaret() {
    m_pBlink->stop();
    m_pCaret->hide();
}

void CKwFormView::ShowCaret() {
    // Needs both m_bCaretShown, set by ShowCaretIfVisible, and a height from CreateCaret; if
    // either is missing the call does nothing.
    if (!m_bCaretShown || m_nCaretHeight == 0) return;
    m_pCaret->show();
    m_pBlink->start();
}

void CKwFormView::PlaceCaret() {
    const FormDevice device = ScreenDevice();
    const KwRect box = GetCellRect(m_Cur.row, m_Cur.column, m_Cur.area, device);
    KwCellText cell;
    std::string before;
    if (GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0))
        before = platform::gbkLeft(cell.text, static_cast<std::size_t>(std::max(0, m_Cur.caret)));
    const int w = m_Geo.GetCharWidth(m_Cur.area, false);
    // The cell box is in page coordinates. With a left edge of 100, a character width of 8, 24 of
    // text before the caret and a scroll of 50, the caret lands at 100 + 4 + 24 - 50 = 78.
    const int x =
        box.left + w / 2 + m_Geo.GetTextWidth(before, m_Cur.area, false) - horizontalScrollBar()->value();
    m_pCaret->move(x, GetAreaRowY(m_Cur.row, device, m_Cur.area));
}

// The caret is moved before the test, which then looks at its top left corner only. Cells outside
// "TEXT" do not scroll vertically, so their row counts as shown.
void CKwFormView::ShowCaretIfVisible(bool show) {
    if (!m_bEditable || !m_bHasFocus) return;
    PlaceCaret();
    const bool inside = viewport()->rect().contains(m_pCaret->pos());
    const bool rowShown = m_Cur.area != "TEXT" || m_Geo.IsRowShown(m_Cur.row, ScreenDevice());
    if (show && inside && rowShown) {
        m_bCaretShown = true;
        ShowCaret();
    } else if (m_bCaretShown) {
        m_bCaretShown = false;
        HideCaret();
    }
}

void CKwFormView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focus flag and the caret's height must be set before ShowCaretIfVisible, which does
    // nothing without focus and shows nothing at height 0.
    m_bHasFocus = true;
    if (!m_bEditable) return;
    CreateCaret(m_Geo.GetAreaHeight(m_Cur.area, false));
    ShowCaretIfVisible(true);
}

void CKwFormView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    HideCaret();
    m_bCaretShown = false;
    if (m_bEditable) DestroyCaret();
    m_bHasFocus = false;
}

// ---- Window events.

void CKwFormView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    UpdateScrollSizes(true);
}

void CKwFormView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Scroll ranges come first: shrinking them can change the scroll position the caret is placed
    // by.
    UpdateScrollSizes(true);
    ShowCaretIfVisible(true);
}

void CKwFormView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Only the horizontal scroll is a shift of the painter; the vertical one reaches the page
    // drawing as the first body row.
    painter.translate(-horizontalScrollBar()->value(), 0);
    CPainterFormDC dc(painter, viewport(), false, GetScrollTop(), 1);
    OnDraw(dc);
    const bool curShown = m_Cur.area != "TEXT" || m_Geo.IsRowShown(m_Cur.row, dc.Device());
    if (GetRowsPerPage(false) > 0 && curShown) {
        const KwRect box = GetCellRect(m_Cur.row, m_Cur.column, m_Cur.area, dc.Device());
        dc.Frame(box, m_Geo.setting.OutBox);
    }
}

// Paints nothing itself: it marks the cell for repainting, and paintEvent draws the frame around
// the current cell. Moving the frame therefore takes a call for the old cell and one for the new.
// The flag is not used.
void CKwFormView::DrawCellFrame(int row, int column, std::string_view area, bool) {
    const FormDevice device = ScreenDevice();
    if (ParseFormArea(area) == FormArea::kText && !m_Geo.IsRowShown(row, device)) return;
    const KwRect box = GetCellRect(row, column, area, device);
    const int hx = horizontalScrollBar()->value();
    viewport()->update(
        QRect(box.left - hx - 1, box.top - 1, box.right - box.left + 2, box.bottom - box.top + 2));
}
