/*
 * Presents the result of a source-mark audit in two lists and lets a permitted operator correct
 * the marks picked in the first one. The dialog owns its copy of the audit, and Fill turns it into
 * rows, so what is on screen reflects audit_ and not the live files. After a correction
 * ClearSelected runs the audit again, replaces the copy and refills both lists.
 */
#include "admin/data_check_marks_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "core/root_app.h"
#include "platform/prompt.h"
#include "res/admin_ids.h"
#include "res/list_ids.h"
#include "res/ui_ids.h"
#include "ui/list_ctrl.h"

namespace {

// These add up to 700, and OnInitDialog derives the opening width from them, so a changed column
// also changes the window.
constexpr std::initializer_list<int> kStaleWidths = {110, 70, 190, 130, 200};

// What the voucher column says of a mark no living voucher booked.
std::string Booker(const StaleSourceMark& row) {
    if (!row.booker.empty()) return row.booker;
    return row.kept ? "（无，原标记保留）" : "（无）";
}

// Putting right changes the inventory file: held by the operators who maintain the check's topics.
bool MayClear() {
    // Without an application object the answer is no, which leaves the button disabled.
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission("0004");
}

}  // namespace

CDataCheckMarksDlg::CDataCheckMarksDlg(CDaoDatabase* db, SourceMarkAudit audit, QWidget* parent)
    : CKwDlg(res::kDlgDataCheckMarks, parent),
      db_(db),
      audit_(std::move(audit)),
      stale_(new CKwListCtrl(this)),
      unnamed_(new CKwListCtrl(this)),
      clear_(AddButton(res::kMarksClear, QStringLiteral("&C.改正标记"))) {
    setWindowTitle(QStringLiteral("单据上的凭证标记"));
    SetControlId(stale_, res::kMarksStaleList);
    SetControlId(unnamed_, res::kMarksUnnamedList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("凭证标记与生成凭证不符的单据："), this));
    layout->addWidget(stale_, 2);
    layout->addWidget(new QLabel(QStringLiteral("没有单据记有的生成凭证："), this));
    layout->addWidget(unnamed_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear_);
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons);
}

void CDataCheckMarksDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // Columns and size are set up only while the list has none, so a repeated initialisation
    // merely refills the rows.
    if (stale_->GetColumnCount() == 0) {
        for (CKwListCtrl* list : {stale_, unnamed_}) {
            list->Init();
            list->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
        }
        stale_->SetColumns(kStaleWidths, {"单据", "单据号", "记有的凭证", "生成的凭证", "标记位置"});
        unnamed_->SetColumns({100, 90, 200, 70}, {"凭证", "日期", "凭证生成器", "来源标记"});
        // Opened wide enough for its columns, the list's frame and scroll bar and the margins.
        int columns = 0;
        // The sum is 700, so the dialog opens at least 760 wide; a larger present size is kept.
        for (int width : kStaleWidths)
            columns += width;
        resize(std::max(width(), columns + 60), std::max(height(), 360));
    }
    Fill();
}

// Rows are added in the order of audit_.stale, one for each element, because ClearSelected uses
// the row index as an index into that vector. Sorting or skipping rows here would make it correct
// the wrong marks.
void CDataCheckMarksDlg::Fill() {
    stale_->DeleteAllItems();
    for (const StaleSourceMark& row : audit_.stale)
        stale_->AddRow({row.document, row.number, row.gone ? "已被存货程序删除或重新录入" : row.voucher,
                        Booker(row), row.place});
    unnamed_->DeleteAllItems();
    for (const UnnamedGeneratedVoucher& row : audit_.unnamed)
        unnamed_->AddRow({row.voucher, row.date, row.generator, row.mark});
    clear_->setEnabled(!audit_.stale.empty() && MayClear());
}

bool CDataCheckMarksDlg::OnCommand(int id) {
    if (id != res::kMarksClear) return CKwDlg::OnCommand(id);
    ClearSelected();
    return true;
}

// The permission is tested again because this method is public and can be reached without the
// button. The chosen rows are copied out before audit_ is replaced. If the correction fails the
// lists stay as they are; if only the new audit fails, the old one is listed again.
void CDataCheckMarksDlg::ClearSelected() {
    if (!MayClear()) return;
    std::vector<StaleSourceMark> chosen;
    for (int item : stale_->GetSelectedIndexes())
        if (item >= 0 && item < static_cast<int>(audit_.stale.size()))
            chosen.push_back(audit_.stale[static_cast<std::size_t>(item)]);
    if (chosen.empty()) {
        platform::prompt().message("请先选择要改正凭证标记的单据！", platform::Icon::Stop);
        return;
    }
    if (!platform::prompt().ask("真的要改正这 " + std::to_string(chosen.size()) +
                                " 项单据上的凭证标记吗？\n有生成凭证的改记该凭证，没有的清除标记。"))
        return;
    if (!PutRightSourceMarks(*db_, chosen)) return;
    if (auto audit = AuditSourceMarks(*db_)) audit_ = std::move(*audit);
    Fill();
}
