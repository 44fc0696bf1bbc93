/*
 * Shows the monthly cost sheets that CPzMakerCostSheets reads, lets one be deleted, and on OK
 * keeps the month of the selected one. The list hands its menu, command states and delete requests
 * to the dialog through the owner interface. A refill reads the database anew, and the month of a
 * row is not stored apart but read back from the text of its first column, so the format of that
 * column ties Fill, SelectedMonth, DeleteListItems and Validate together. The voucher kind and the
 * optional bookedBy_ callback steer Validate and have to be set before OK is pressed.
 */
#include "generator/pz_maker_cost_dlg.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/number_text.h"
#include "core/root_app.h"
#include "generator/chooser_refusals.h"
#include "generator/inventory_records.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/list_ids.h"
#include "res/ui_ids.h"
#include "ui/list_commands.h"

namespace {

// The month of a row's first column ("3  月", "12 月"): the number in its first two characters.
int RowMonth(const std::string& text) {
    // For "3  月" the two characters are "3 ", and the padding is trimmed before the conversion;
    // "12 月" gives "12" as it stands.
    std::string head = text.substr(0, 2);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    return TextToInt(head);
}

std::string OperatorCode() {
    const CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetOperatorCode() : std::string();
}

}  // namespace

CPzMakerCostDlg::CPzMakerCostDlg(int month, const std::string& caption, int icon, CDaoDatabase* source,
                                 QWidget* parent)
    : CKwDlg(932, parent),
      source_(source),
      list_(new CPzMakerChooserList(source, icon, *this, *this, this)),
      month_(month) {
    setWindowTitle(QString::fromStdString(caption));
    SetEnterMovesFocus(false);
    SetControlId(list_, res::kCostSheetList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("打开(&S)")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("关闭(&X)")));
    layout->addLayout(buttons);
}

void CPzMakerCostDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // Columns exist once the list is built, so a repeated call must not set it up and fill it
    // again.
    if (list_->GetColumnCount() > 0) return;
    list_->Init();
    list_->SetSingleSelection(true);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({80, 100, 150, 150, 150, 150}, {"月份", "操作员", "销售成本凭证", "内部调拨凭证",
                                                      "领用存货成本凭证", "移库存货成本凭证"});
    list_->WidenToColumns();
    Fill();
    list_->setFocus();
}

void CPzMakerCostDlg::Fill() {
    list_->DeleteAllItems();
    for (const std::vector<std::string>& row : CPzMakerCostSheets::ListRows(source_)) {
        const int item = list_->AddRow(row, 0);
        // Preselects the sheet of the month the caller passed in; when no row has that month,
        // nothing is selected here.
        if (RowMonth(row[0]) == month_) list_->SelectItem(item);
    }
}

int CPzMakerCostDlg::SelectedMonth() const {
    // 0 is no month, so callers can test the result without asking for the selection again.
    if (list_->GetSelectedCount() != 1) return 0;
    return RowMonth(list_->GetItemText(list_->GetFirstSelected(), 0));
}

void CPzMakerCostDlg::AdjustListMenu(QMenu& popup) {
    ui::RemoveMenuCommands(popup, {res::kCmdCopy, res::kCmdNew, res::kCmdModify});
}

bool CPzMakerCostDlg::RulesCommand(int id, bool& enabled) const {
    // Delete is the one command ruled here; for the others the list applies its own state.
    if (id != res::kCmdDelete) return false;
    const int month = SelectedMonth();
    // With no single row selected the month is 0 and CanDelete is not asked at all.
    enabled = month > 0 && CPzMakerCostSheets::CanDelete(month, true, OperatorCode(), source_);
    return true;
}

void CPzMakerCostDlg::DeleteListItems() {
    bool enabled = false;
    // The state the menu showed may be out of date, so the rule is asked again before anything is
    // deleted.
    RulesCommand(res::kCmdDelete, enabled);
    if (!enabled) return;
    const int month = SelectedMonth();
    std::vector<std::string> shown;
    // Keeps the full text of the row as the user saw it; a difference in a single column below
    // counts as a change and stops the delete.
    for (int column = 0; column < list_->GetColumnCount(); ++column)
        shown.push_back(list_->GetItemText(list_->GetFirstSelected(), column));
    const std::string name = std::to_string(month) + "月份成本计算单";
    std::string refusal;
    try {
        // Only the sheet as the list showed it goes, and only while it may still go: another operator
        // may have booked, changed or deleted it meanwhile.
        platform::Transaction work(*source_);
        const auto rows = CPzMakerCostSheets::ListRows(source_);
        const auto now =
            std::ranges::find_if(rows, [month](const auto& row) { return RowMonth(row.at(0)) == month; });
        if (now == rows.end())
            refusal = name + "已被其他操作员删除！";
        else if (*now != shown || !CPzMakerCostSheets::CanDelete(month, true, OperatorCode(), source_))
            refusal = name + "已被其他操作员修改，不能删除！";
        // The checks and the delete share one transaction, and a refusal or an SqlError leaves it
        // without reaching the commit.
        if (refusal.empty()) {
            CPzMakerCostSheets::Delete(month, source_);
            work.commit();
        }
    } catch (const platform::SqlError& error) {
        refusal = platform::sqlErrorText(error);
    }
    if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
    // Refilled after a refusal too, so that the list shows what the other operator did.
    Fill();
}

// A sheet whose voucher of the run's kind is made already cannot be chosen again, nor one whose rows of
// that kind hold amounts a voucher cannot; either is said.
bool CPzMakerCostDlg::Validate() {
    const int item = list_->GetFirstSelected();
    if (list_->GetSelectedCount() != 1 || item < 0) return false;
    // Set before the checks, so ChosenMonth counts only once the dialog has been accepted.
    chosen_ = RowMonth(list_->GetItemText(item, 0));
    // Without a voucher kind from 1 to 4 there is no voucher to check, and one selected sheet is
    // enough.
    if (voucherKind_ < 1 || voucherKind_ > 4) return true;
    // The voucher columns follow month and operator: kind 1 reads column 2, kind 4 reads column 5.
    std::string mark = list_->GetItemText(item, voucherKind_ + 1);
    while (!mark.empty() && mark.back() == ' ')
        mark.pop_back();
    // The callback may turn a filled slot into "", which makes the sheet count as not booked.
    if (bookedBy_) mark = bookedBy_(chosen_, mark);
    // The run's kind reads the rows of the same business kind.
    const std::string refusal = mark.empty() ? UnbookableCostSheetText(source_, voucherKind_, chosen_)
                                             : BookedCostSheetText(chosen_, mark);
    if (refusal.empty()) return true;
    platform::prompt().message(refusal, platform::Icon::Stop);
    return false;
}
