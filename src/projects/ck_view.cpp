/*
 * Runs a voucher window of two panes in one splitter, the voucher's lines above and the breakdown
 * table of the current line below. Entering or changing a voucher cell points the table at that
 * row, and entering one also decides whether the table may be edited; the table's sum comes back
 * as the line's amount. The frame remembers the active pane, offers commands to it first and moves
 * between the panes on F6. PlaceView creates the table and the flag box and links them all, so the
 * handlers test those links for null.
 */
#include "projects/ck_view.h"

#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <optional>

#include "core/number_text.h"
#include "core/read_state.h"
#include "projects/ck_kj_view.h"
#include "projects/ck_template_dlg.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"
#include "res/project_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"

namespace {

// Milliseconds between two looks at the flag command's state, so four a second.
constexpr int kFlagStateMs = 250;
constexpr const char* kNoBreakdown = "本分录的科目不分项目、单位核算，附表中没有明细可录入。";

class CCkVoucherTemplate : public CKwDocTemplate {
  public:
    using CKwDocTemplate::CKwDocTemplate;

    // A frame that cannot be created is closed here, and the caller gets null instead of a
    // half-built window.
    CKwChildFrm* CreateNewFrame(CKwDoc* document, CKwChildFrm* /*other*/) override {
        auto* frame = new CCkpzChild(GetResourceId(), document);
        if (!frame->OnCreate()) {
            frame->CloseForDocument();
            return nullptr;
        }
        return frame;
    }
};

// A document of another class gets the ordinary voucher view. PlaceView then fails its own cast to
// CCkView and builds neither table nor flag box.
QWidget* makeCkView(CKwDoc& document, QWidget* parent) {
    auto* doc = dynamic_cast<CCkDoc*>(&document);
    return doc ? new CCkView(doc, parent) : MakeVoucherView(document, parent);
}

}  // namespace

// The condition given with the flag command is what the frame queries to enable or grey the box,
// so the rule for a read-only voucher stands in one place.
CCkView::CCkView(CCkDoc* doc, QWidget* parent) : CKwzwpzView(doc, parent), m_pCkDoc(doc) {
    Commands().On(res::kCmdSwitchWindow, [this] { SwitchPane(); });
    Commands().On(
        res::kIdcVoucherFlag, [this] { OnFlagCloseUp(); },
        [this](CommandState& state) { state.Enable(!m_pCkDoc->UpdateReadOnly()); });
}

void CCkView::SetAttachedView(CCkKjView* view) {
    m_pAttached = view;
}

void CCkView::SetFrame(CCkpzChild* frame) {
    m_pFrame = frame;
}

CCkKjView* CCkView::AttachedView() const {
    return m_pAttached;
}

// The base class builds its items first, since the new one is placed relative to the cut item,
// found by its command id. If there is none, cut stays null and Qt appends the item and separator
// at the end.
void CCkView::BuildContextMenu(QMenu& popup) {
    CKwzwpzView::BuildContextMenu(popup);
    QAction* cut = nullptr;
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->data().toInt() == res::kCmdCut) cut = action;
    auto* pane = new QAction(QStringLiteral("窗口切换\tF6"), &popup);
    pane->setData(res::kCmdSwitchWindow);
    // Queued, so the focus moves from the event loop after the click on the menu has been handled,
    // not in the middle of it.
    connect(
        pane, &QAction::triggered, this, [this] { OnCommand(res::kCmdSwitchWindow); }, Qt::QueuedConnection);
    popup.insertAction(cut, pane);
    popup.insertSeparator(cut);
}

void CCkView::SwitchPane() {
    if (m_pFrame) m_pFrame->SwitchPane();
}

void CCkView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier) {
        SwitchPane();
        return;
    }
    CKwzwpzView::keyPressEvent(event);
}

// Focus gained by mouse or Tab also makes this the active pane; otherwise commands would still go
// to the table after a click into the voucher.
void CCkView::focusInEvent(QFocusEvent* event) {
    CKwzwpzView::focusInEvent(event);
    if (m_pFrame) m_pFrame->NoteActivePane(this);
}

void CCkView::SetFlagBox(QComboBox* box) {
    m_pFlag = box;
    ShowFlag();
}

// A stored flag outside 0 to 9 shows as 0 but is not rewritten: with "12" the box shows 0 and
// m_Head.bz stays "12" until a choice is made.
void CCkView::ShowFlag() {
    if (!m_pFlag) return;
    const int flag = TextToInt(m_pCkDoc->m_Head.bz);
    m_pFlag->setCurrentIndex(flag >= 0 && flag <= 9 ? flag : 0);
    if (m_pFrame) m_pFrame->UpdateFlagState();
}

void CCkView::OnFlagCloseUp() {
    if (!m_pFlag || m_pCkDoc->UpdateReadOnly()) return;
    int index = m_pFlag->currentIndex();
    if (index < 0) {
        m_pFlag->setCurrentIndex(0);
        index = 0;
    }
    // Choosing the digit the voucher already has must not mark it as changed.
    if (index == TextToInt(m_pCkDoc->m_Head.bz)) return;
    m_pCkDoc->m_Head.bz = std::to_string(index);
    MarkBreakdownChanged();
}

// Works on the document's current line and only if that line takes a breakdown. A line with a side
// gets the sum in that side's column, even a sum of 0; a line without one must first be given a
// side.
void CCkView::TakeBreakdownSum() {
    using namespace pz_column;
    CCkDoc& doc = *m_pCkDoc;
    const int row = doc.m_nCurrentRow;
    if (!doc.m_bProjectLine || row < 0 || row >= static_cast<int>(doc.m_Rows.size())) return;
    const double sum = doc.SumPmAmounts(0, doc.GetPmLineCount());
    // With no side yet, a sum within 0.0001 of zero decides nothing. Otherwise the cursor's column
    // does: in the credit column the line becomes credit (-1), anywhere else debit (1).
    if (doc.m_nDir == 0) {
        if (std::fabs(sum) <= 0.0001) return;
        const bool onCredit =
            CurrentCell().area == "TEXT" && CurrentCell().column == doc.FindDisplayColumn(kCredit);
        doc.SetLineSide(onCredit ? -1 : 1);
    }
    const int code = doc.m_nDir > 0 ? kDebit : kCredit;
    const int column = doc.FindDisplayColumn(code);
    if (column < 0) return;
    const std::string text = PlainNumber(sum, 0, 2);
    // The amount was not typed into the voucher, so the recalculation, the changed mark, the
    // totals and the repaint are each asked for here.
    doc.SetCell(row, code, text);
    RecalcEntryLine(text, row, column);
    MarkBreakdownChanged();
    RefreshTotals();
    viewport()->update();
}

void CCkView::ResetLayout() {
    CKwzwpzView::ResetLayout();
    // Another voucher (or the same one reloaded): the flag and the first line's breakdown show.
    ShowFlag();
    if (m_pAttached) m_pAttached->SetCurrentLine(0);
}

// Cells outside the "TEXT" area and rows past the last line leave the table on the line it already
// shows.
void CCkView::FollowLine(int row, std::string_view area) {
    if (area != "TEXT" || row < 0 || row >= static_cast<int>(m_pCkDoc->m_Rows.size())) return;
    if (m_pAttached) m_pAttached->SetCurrentLine(row);
}

// Locks the table first and unlocks it only when every condition holds, so an early return leaves
// it locked. It reads the side and subject of the document's current line, so OnEnterCell calls it
// after the base class has handled the entered cell.
void CCkView::LockAttached(int column, std::string_view area) {
    using namespace pz_column;
    CCkDoc& doc = *m_pCkDoc;
    if (!m_pAttached || !IsEditable()) return;
    m_pAttached->SetEditable(false);
    const int debit = doc.FindDisplayColumn(kDebit), credit = doc.FindDisplayColumn(kCredit);
    if (area != "TEXT" || !doc.m_bProjectLine || debit < 0 || credit < 0) return;
    if (doc.m_nDir == 0 && (column == debit || column == credit)) {
        // A subject has one line per side: a second line takes the side the first left free.
        const CCkDoc::LineSides sides = doc.CountLineSides(doc.m_strSubject);
        // The free side wins over the cursor: if the subject already has a debit line, entering
        // the debit cell still gives this line -1, and the test below then opens the table only
        // from the credit cell.
        doc.SetLineSide(sides.debit ? -1 : sides.credit ? 1 : (column == debit ? 1 : -1));
        m_pAttached->FollowDocument();
    }
    m_pAttached->SetEditable((doc.m_nDir > 0 && column == debit) || (doc.m_nDir < 0 && column == credit));
    // A hint about why keys change nothing is out of date once the table accepts input.
    if (m_pAttached->IsEditable() && m_pFrame) m_pFrame->ClearHint();
}

void CCkView::OnEnterCell(int row, int column, std::string_view area) {
    {
        // The reads of an entered line (the account's names, the line's breakdown) take one state of
        // the file first: a file another program holds is told once, by that first read, not once by
        // each reader.
        std::optional<OneReadState> reading;
        if (CDaoDatabase* db = m_pCkDoc->GetDatabase(); db && area == "TEXT") reading.emplace(*db);
        CKwzwpzView::OnEnterCell(row, column, area);
        FollowLine(row, area);
    }
    // The block above has ended, so the shared read state is already released when the lock is
    // decided.
    LockAttached(column, area);
}

// The subject is checked before the base class sees the text. A refused subject leaves the account
// cell empty and goes no further, so neither the line nor the table follows it. Lines filled while
// m_bGeneratorFill is set skip this check.
void CCkView::OnCellChanged(const std::string& text, int row, int column, std::string_view area) {
    using namespace pz_column;
    CCkDoc& doc = *m_pCkDoc;
    if (area == "TEXT" && !m_bGeneratorFill && column == doc.FindDisplayColumn(kAccount) &&
        doc.IsProjectSubject(text)) {
        const CCkDoc::LineSides sides = doc.CountLineSides(text);
        // Both sides of the subject are taken: its breakdown could belong to neither line.
        if (sides.debit && sides.credit) {
            doc.SetCell(row, kAccount, "");
            viewport()->update();
            return;
        }
    }
    CKwzwpzView::OnCellChanged(text, row, column, area);
    FollowLine(row, area);
}

// Cancelling returns false and leaves `lines` and the document as they were. On OK the breakdown
// lines join the document with the same read point that is kept in m_TemplateReadAt.
bool CCkView::RunTemplateUse(const std::string& number, int year, int month, int day,
                             std::vector<CPzLine>& lines) {
    CCkEntryTemplateDlg use(number, year, month, day, m_pCkDoc->GetDatabase(), this);
    if (use.exec() != QDialog::Accepted) return false;
    lines = use.Lines();
    m_TemplateReadAt = use.ReadAt();
    m_pCkDoc->AddPmLines(use.PmLines(), use.ReadAt());
    // The lines and the template's flag are placed after this returns; the table and the box follow.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The current cell is looked up when this runs, not captured earlier, so the table
            // follows wherever the cursor stands by then.
            FollowLine(CurrentCell().row, CurrentCell().area);
            ShowFlag();
        },
        Qt::QueuedConnection);
    return true;
}

// Polling keeps the box in step with the command's state whatever changed it. The timer is a child
// of the frame and ends with it.
CCkpzChild::CCkpzChild(int resourceId, CKwDoc* document) : CFormChildFrm(resourceId, document) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { UpdateFlagState(); });
    timer->start(kFlagStateMs);
}

CCkKjView* CCkpzChild::Attached() const {
    return m_pAttached;
}

// Falls back to the base class when the active pane is gone (the QPointer is then null) or takes
// no commands.
CommandTarget* CCkpzChild::RoutedView() const {
    if (auto* active = dynamic_cast<CommandTarget*>(m_pActive.data())) return active;
    return CFormChildFrm::RoutedView();
}

void CCkpzChild::SwitchPane() {
    if (!m_pVoucher || !m_pAttached) return;
    // The pane that has (or, in an inactive window, will get) the keyboard decides.
    const auto holds = [](const QWidget* pane, const QWidget* widget) {
        return widget && (widget == pane || pane->isAncestorOf(widget));
    };
    const QWidget* focused = focusWidget();
    // When focus is in neither pane, the remembered pane decides. After a switch to a disabled
    // table focus sits on the splitter, so the second half of the test is what lets the next F6
    // return to the voucher.
    const bool fromTable = holds(m_pAttached.data(), focused) ||
                           (!holds(m_pVoucher.data(), focused) && m_pActive == m_pAttached.data());
    if (fromTable) {
        m_pActive = m_pVoucher.data();
        m_pVoucher->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Set by hand because a disabled table gets no focus event that could report it as active.
    m_pActive = m_pAttached.data();
    if (!m_pAttached->isEnabled()) {
        // The table still answers its own commands, but a disabled pane takes no keys: they go to
        // the splitter, which drops them (F6 aside), rather than back into the voucher's cell.
        if (QWidget* splitter = m_pAttached->parentWidget()) splitter->setFocus(Qt::OtherFocusReason);
        ShowHint(kNoBreakdown);
        return;
    }
    m_pAttached->setFocus(Qt::OtherFocusReason);
    m_pAttached->ExplainLock();
}

bool CCkpzChild::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_pAttached || watched != m_pAttached->parentWidget())
        return CFormChildFrm::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F6 && key->modifiers() == Qt::NoModifier) SwitchPane();
    // Every key press that gets here is consumed, F6 included, so none climbs on to the splitter's
    // parent.
    return true;
}

void CCkpzChild::ShowHint(const std::string& text) {
    m_strHint = text;
    if (QStatusBar* bar = StatusBar()) bar->showMessage(QString::fromStdString(text));
}

// Compares the text before clearing, so a message shown by someone else in the meantime stays.
void CCkpzChild::ClearHint() {
    QStatusBar* bar = StatusBar();
    if (bar && !m_strHint.empty() && bar->currentMessage().toStdString() == m_strHint) bar->clearMessage();
    m_strHint.clear();
}

// Targets are asked in this order: active pane, document, this frame, main frame, application. The
// const_cast is needed because the list holds non-const targets while the method is const.
CommandRouter CCkpzChild::Route() const {
    return CommandRouter([this] {
        std::vector<CommandTarget*> route{RoutedView(), RoutedDocument(), const_cast<CCkpzChild*>(this)};
        if (CKwApp* app = CKwApp::Instance()) {
            route.push_back(app->GetMainFrame());
            route.push_back(app);
        }
        return route;
    });
}

void CCkpzChild::UpdateFlagState() {
    // The timer starts in the constructor, before PlaceView has made the box, and a frame without
    // the table never makes one.
    if (!m_pFlagAction) return;
    const bool enabled = Route().Query(res::kIdcVoucherFlag).IsEnabled();
    m_pFlagAction->setEnabled(enabled);
    if (m_pFlagBox) m_pFlagBox->setEnabled(enabled);
}

void CCkpzChild::OnFlagChosen() {
    Route().Execute(res::kIdcVoucherFlag);
}

// Only a CCkView gets the splitter, the table and the flag box; another view is placed as it is.
void CCkpzChild::PlaceView(QWidget* view) {
    auto* voucher = dynamic_cast<CCkView*>(view);
    if (!voucher) {
        CFormChildFrm::PlaceView(view);
        return;
    }
    auto* splitter = new QSplitter(Qt::Vertical);
    // Lets eventFilter catch the keys that reach the splitter while the table is disabled.
    splitter->installEventFilter(this);
    splitter->addWidget(view);
    auto* attached = new CCkKjView(voucher->CkDoc(), voucher, splitter);
    splitter->addWidget(attached);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    m_pVoucher = voucher;
    m_pAttached = attached;
    m_pActive = voucher;
    // The links come before SetFlagBox, whose ShowFlag goes through the frame.
    voucher->SetAttachedView(attached);
    voucher->SetFrame(this);
    attached->SetFrame(this);
    CFormChildFrm::PlaceView(splitter);
    if (QToolBar* bar = ToolBar()) {
        auto* flag = new QComboBox(bar);
        flag->setObjectName(QString::number(res::kIdcVoucherFlag));
        for (int digit = 0; digit <= 9; ++digit)
            flag->addItem(QString::number(digit));
        bar->addSeparator();
        m_pFlagBox = flag;
        m_pFlagAction = bar->addWidget(flag);
        SetCommandId(*m_pFlagAction, res::kIdcVoucherFlag);
        // activated is emitted for a user's choice only, so ShowFlag can set the index without
        // sending a command.
        connect(flag, &QComboBox::activated, this, [this] { OnFlagChosen(); });
        voucher->SetFlagBox(flag);
    }
    attached->SetCurrentLine(0);
}

// The document class and the view factory belong together: makeCkView builds the two-pane view
// only for a CCkDoc.
std::unique_ptr<CKwDocTemplate> MakeCkVoucherTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CCkVoucherTemplate>(res::kMenuLedger, CKwDocTemplate::MakeDocument<CCkDoc>(),
                                                CKwDocTemplate::FrameKind::Form, makeCkView, row.module,
                                                row.copyFlag);
}
