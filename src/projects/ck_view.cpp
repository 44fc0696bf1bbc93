#include "projects/ck_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <array>
#include <cmath>

#include "core/number_text.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "res/project_ids.h"

#include "projects/ck_template_dlg.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"

namespace {

constexpr std::array<const char*, 7> kColumnCaptions = {"摘要", "第一项目", "第二项目", "单位或部门",
                                                        "数量", "单价",     "金额"};

class CCkVoucherTemplate : public CKwDocTemplate {
  public:
    using CKwDocTemplate::CKwDocTemplate;

    CKwChildFrm* CreateNewFrame(CKwDoc* document, CKwChildFrm* /*other*/) override {
        auto* frame = new CCkpzChild(GetResourceId(), document);
        if (!frame->OnCreate()) {
            frame->CloseForDocument();
            return nullptr;
        }
        return frame;
    }
};

QWidget* makeCkView(CKwDoc& document, QWidget* parent) {
    auto* doc = dynamic_cast<CCkDoc*>(&document);
    return doc ? new CCkView(doc, parent) : MakeVoucherView(document, parent);
}

}  // namespace

CCkView::CCkView(CCkDoc* doc, QWidget* parent) : CKwzwpzView(doc, parent), m_pCkDoc(doc) {
    Commands().On(res::kCmdSwitchWindow, [this] {
        if (m_pAttached) m_pAttached->setFocus();
    });
}

void CCkView::BuildContextMenu(QMenu& popup) {
    CKwzwpzView::BuildContextMenu(popup);
    QAction* cut = nullptr;
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->data().toInt() == res::kCmdCut) cut = action;
    auto* pane = new QAction(QStringLiteral("窗口切换\tF6"), &popup);
    pane->setData(res::kCmdSwitchWindow);
    connect(
        pane, &QAction::triggered, this, [this] { OnCommand(res::kCmdSwitchWindow); }, Qt::QueuedConnection);
    popup.insertAction(cut, pane);
    popup.insertSeparator(cut);
}

void CCkView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F6 && event->modifiers() == Qt::NoModifier && m_pAttached) {
        m_pAttached->setFocus();
        return;
    }
    CKwzwpzView::keyPressEvent(event);
}

void CCkView::SetFlagBox(QComboBox* box) {
    m_pFlag = box;
    connect(box, &QComboBox::activated, this, [this](int index) { OnFlagChosen(index); });
    ShowFlag();
}

void CCkView::ShowFlag() {
    if (!m_pFlag) return;
    const int flag = TextToInt(m_pCkDoc->m_Head.bz);
    m_pFlag->setCurrentIndex(flag >= 0 && flag <= 9 ? flag : 0);
    m_pFlag->setEnabled(!m_pCkDoc->IsReadOnlyState());
}

void CCkView::OnFlagChosen(int index) {
    if (m_pCkDoc->UpdateReadOnly()) return;
    if (index < 0) index = 0;
    if (index == TextToInt(m_pCkDoc->m_Head.bz)) return;
    m_pCkDoc->m_Head.bz = std::to_string(index);
    MarkBreakdownChanged();
}

void CCkView::TakeBreakdownSum() {
    using namespace pz_column;
    CCkDoc& doc = *m_pCkDoc;
    const int row = doc.m_nCurrentRow;
    if (!doc.m_bProjectLine || row < 0 || row >= static_cast<int>(doc.m_Rows.size())) return;
    const double sum = doc.SumPmAmounts(0, doc.GetPmLineCount());
    if (doc.m_nDir == 0) {
        if (std::fabs(sum) <= 0.0001) return;
        const bool onCredit =
            CurrentCell().area == "TEXT" && CurrentCell().column == doc.FindDisplayColumn(kCredit);
        doc.SetLineSide(onCredit ? -1 : 1);
    }
    const int code = doc.m_nDir > 0 ? kDebit : kCredit;
    const int column = doc.FindDisplayColumn(code);
    if (column < 0) return;
    const std::string text = StrReplace(FormatNumber(sum, 0, 0, 2), ",", "");
    doc.SetCell(row, code, text);
    RecalcEntryLine(text, row, column);
    MarkBreakdownChanged();
    viewport()->update();
}

void CCkView::ResetLayout() {
    CKwzwpzView::ResetLayout();
    // Another voucher (or the same one reloaded): the flag and the first line's breakdown show.
    ShowFlag();
    if (m_pAttached) m_pAttached->Refresh();
}

void CCkView::FollowLine(int row, std::string_view area) {
    if (area != "TEXT" || row < 0 || row >= static_cast<int>(m_pCkDoc->m_Rows.size())) return;
    m_pCkDoc->SetCurrentLine(row);
    if (m_pAttached) m_pAttached->Refresh();
}

void CCkView::OnEnterCell(int row, int column, std::string_view area) {
    using namespace pz_column;
    CKwzwpzView::OnEnterCell(row, column, area);
    FollowLine(row, area);
    CCkDoc& doc = *m_pCkDoc;
    if (area != "TEXT" || !doc.m_bProjectLine || doc.m_nDir != 0) return;
    const bool debit = column == doc.FindDisplayColumn(kDebit);
    if (!debit && column != doc.FindDisplayColumn(kCredit)) return;
    // A subject has one line per side: a second line takes the side the first left free.
    const CCkDoc::LineSides sides = doc.CountLineSides(doc.m_strSubject);
    doc.SetLineSide(sides.debit ? -1 : sides.credit ? 1 : (debit ? 1 : -1));
    if (m_pAttached) m_pAttached->Refresh();
}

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

bool CCkView::RunTemplateUse(const std::string& number, int year, int month, int day,
                             std::vector<CPzLine>& lines) {
    CCkEntryTemplateDlg use(number, year, month, day, m_pCkDoc->GetDatabase(), this);
    if (use.exec() != QDialog::Accepted) return false;
    lines = use.Lines();
    m_pCkDoc->AddPmLines(use.PmLines());
    // The lines and the template's flag are placed after this returns; the table and the box follow.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FollowLine(CurrentCell().row, CurrentCell().area);
            ShowFlag();
        },
        Qt::QueuedConnection);
    return true;
}

CCkKjView::CCkKjView(CCkDoc* doc, CCkView* voucher, QWidget* parent)
    : QTableWidget(parent), m_pDoc(doc), m_pVoucher(voucher) {
    setObjectName(QStringLiteral("记账凭证附表"));
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { OnItemChanged(item); });
    Refresh();
}

void CCkKjView::Refresh() {
    m_bFilling = true;
    const std::vector<CkPmColumn> columns = m_pDoc->ShownColumns();
    const bool lineKept = m_pDoc->m_bProjectLine != 0;
    setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (CkPmColumn column : columns)
        captions << QString::fromUtf8(kColumnCaptions.at(static_cast<std::size_t>(column)));
    setHorizontalHeaderLabels(captions);
    const int lines = lineKept ? m_pDoc->GetPmLineCount() : 0;
    setRowCount(lineKept ? lines + 1 : 0);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            CkPmCell cell;
            m_pDoc->GetPmCellText(row, column, cell);
            auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
            const int index = m_pDoc->GetPmIndex(row);
            if (index < static_cast<int>(m_pDoc->m_arrPm.size())) {
                const CCkPmLine& line = m_pDoc->m_arrPm[index];
                const std::string* name = nullptr;
                switch (columns[column]) {
                    case CkPmColumn::FirstProject:
                        name = &line.prj1Name;
                        break;
                    case CkPmColumn::SecondProject:
                        name = &line.prj2Name;
                        break;
                    case CkPmColumn::Unit:
                        name = &line.dwName;
                        break;
                    default:
                        break;
                }
                if (name) item->setToolTip(QString::fromStdString(*name));
            }
            setItem(row, column, item);
        }
    }
    setEnabled(lineKept);
    m_bFilling = false;
}

void CCkKjView::OnItemChanged(QTableWidgetItem* item) {
    if (m_bFilling || !item) return;
    m_pDoc->SetPmCellText(item->row(), item->column(), item->text().toStdString());
    if (m_pVoucher) m_pVoucher->TakeBreakdownSum();
    // The rows are rebuilt once the edit has finished.
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
}

bool CCkKjView::Writable() const {
    return !m_pDoc->UpdateReadOnly() && m_pDoc->m_bProjectLine != 0;
}

CkPmColumn CCkKjView::CurrentColumn() const {
    const std::vector<CkPmColumn> columns = m_pDoc->ShownColumns();
    const int at = currentColumn();
    return at >= 0 && at < static_cast<int>(columns.size()) ? columns[at] : CkPmColumn::Amount;
}

void CCkKjView::TakeChosen(const std::string& text) {
    m_pDoc->SetPmCellText(currentRow(), currentColumn(), text);
    if (m_pVoucher) m_pVoucher->TakeBreakdownSum();
    const int row = currentRow(), column = currentColumn();
    Refresh();
    setCurrentCell(row, column);
}

void CCkKjView::ChooseProject() {
    const CkPmColumn column = CurrentColumn();
    CDaoDatabase* db = m_pDoc->GetDatabase();
    if (!Writable() || (column != CkPmColumn::FirstProject && column != CkPmColumn::SecondProject) ||
        currentRow() < 0) {
        CCkKmDlg directory(db, kCodeBrowse, "0", true, this);
        directory.exec();
        return;
    }
    const std::string& mark = column == CkPmColumn::FirstProject ? m_pDoc->m_strK0 : m_pDoc->m_strK1;
    const QTableWidgetItem* cell = item(currentRow(), currentColumn());
    const std::string code = cell ? cell->text().toStdString() : std::string();
    CCkKmDlg chooser(db, kCodeChooseLowest, mark + code, false, this);
    if (chooser.exec() == QDialog::Accepted && !chooser.SelectedCodes().empty())
        TakeChosen(chooser.SelectedCodes().front());
}

void CCkKjView::ChooseUnit() {
    CDaoDatabase* db = m_pDoc->GetDatabase();
    if (!Writable() || CurrentColumn() != CkPmColumn::Unit || currentRow() < 0) {
        CCkDwDlg directory(0, {}, db, this);
        directory.exec();
        return;
    }
    const QTableWidgetItem* cell = item(currentRow(), currentColumn());
    CCkDwDlg chooser(1, cell ? cell->text().toStdString() : std::string(), db, this);
    if (chooser.exec() == QDialog::Accepted && !chooser.CurrentUnit().KNO.empty())
        TakeChosen(chooser.CurrentUnit().KNO);
}

void CCkKjView::Choose() {
    switch (CurrentColumn()) {
        case CkPmColumn::FirstProject:
        case CkPmColumn::SecondProject:
            ChooseProject();
            break;
        case CkPmColumn::Unit:
            ChooseUnit();
            break;
        default:
            break;
    }
}

void CCkKjView::ToggleSummary() {
    m_pDoc->m_bShowMry = m_pDoc->m_bShowMry ? 0 : 1;
    Refresh();
}

void CCkKjView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        Choose();
        return;
    }
    if (event->key() == Qt::Key_F6 && m_pVoucher) {
        m_pVoucher->setFocus();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CCkKjView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    if (m_pVoucher)
        menu.addAction(QStringLiteral("窗口切换\tF6"), m_pVoucher.data(), [this] { m_pVoucher->setFocus(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("单位或部门...\tF2"), this, [this] { ChooseUnit(); });
    menu.addAction(QStringLiteral("项目科目...\tF2"), this, [this] { ChooseProject(); });
    QAction* summary = menu.addAction(QStringLiteral("显示摘要栏"), this, [this] { ToggleSummary(); });
    summary->setCheckable(true);
    summary->setChecked(m_pDoc->m_bShowMry != 0);
    menu.exec(event->globalPos());
}

void CCkpzChild::PlaceView(QWidget* view) {
    auto* voucher = dynamic_cast<CCkView*>(view);
    if (!voucher) {
        CFormChildFrm::PlaceView(view);
        return;
    }
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(view);
    auto* attached = new CCkKjView(voucher->CkDoc(), voucher, splitter);
    splitter->addWidget(attached);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    voucher->SetAttachedView(attached);
    CFormChildFrm::PlaceView(splitter);
    if (QToolBar* bar = ToolBar()) {
        auto* flag = new QComboBox(bar);
        flag->setObjectName(QString::number(res::kIdcVoucherFlag));
        for (int digit = 0; digit <= 9; ++digit)
            flag->addItem(QString::number(digit));
        bar->addSeparator();
        bar->addWidget(flag);
        voucher->SetFlagBox(flag);
    }
}

std::unique_ptr<CKwDocTemplate> MakeCkVoucherTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CCkVoucherTemplate>(res::kMenuLedger, CKwDocTemplate::MakeDocument<CCkDoc>(),
                                                CKwDocTemplate::FrameKind::Form, makeCkView, row.module,
                                                row.copyFlag);
}
