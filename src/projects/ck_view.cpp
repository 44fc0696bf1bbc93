#include "projects/ck_view.h"

#include <QHeaderView>
#include <QSplitter>
#include <array>

#include "projects/ck_template_dlg.h"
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

CCkView::CCkView(CCkDoc* doc, QWidget* parent) : CKwzwpzView(doc, parent), m_pCkDoc(doc) {}

void CCkView::FollowLine(int row, std::string_view area) {
    if (area != "TEXT" || row < 0 || row >= static_cast<int>(m_pCkDoc->m_Rows.size())) return;
    m_pCkDoc->SetCurrentLine(row);
    if (m_pAttached) m_pAttached->Refresh();
}

void CCkView::OnEnterCell(int row, int column, std::string_view area) {
    CKwzwpzView::OnEnterCell(row, column, area);
    FollowLine(row, area);
}

void CCkView::OnCellChanged(const std::string& text, int row, int column, std::string_view area) {
    CKwzwpzView::OnCellChanged(text, row, column, area);
    FollowLine(row, area);
}

bool CCkView::RunTemplateUse(const std::string& number, int year, int month, int day,
                             std::vector<CPzLine>& lines) {
    CCkEntryTemplateDlg use(number, year, month, day, m_pCkDoc->GetDatabase(), this);
    if (use.exec() != QDialog::Accepted) return false;
    lines = use.Lines();
    m_pCkDoc->AddPmLines(use.PmLines());
    // The lines are placed after this returns; the attached table follows the caret then.
    QMetaObject::invokeMethod(
        this, [this] { FollowLine(CurrentCell().row, CurrentCell().area); }, Qt::QueuedConnection);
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
    if (m_pVoucher) m_pVoucher->MarkBreakdownChanged();
    // The rows are rebuilt once the edit has finished.
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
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
}

std::unique_ptr<CKwDocTemplate> MakeCkVoucherTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CCkVoucherTemplate>(res::kMenuLedger, CKwDocTemplate::MakeDocument<CCkDoc>(),
                                                CKwDocTemplate::FrameKind::Form, makeCkView, row.module,
                                                row.copyFlag);
}
