/*
 * Lists the units with a mark for those having reported-in rows in the chosen month, and deletes
 * or imports such rows for the selected units. The dialog turns the combo box choice into a
 * two-digit month, hands it to the list and has the list refill, so the month must be set before a
 * fill. A refill also renews the reading in shown_, which the next delete passes along. Deletes
 * and imports end in a refill that selects the same units again. Closing stores the month under
 * the key that OnInitDialog reads.
 */
#include "projects/ck_report_in_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <ctime>
#include <vector>

#include "core/number_text.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "platform/prompt.h"
#include "projects/ck_dw.h"
#include "projects/ck_unit_data.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/guarded_command.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_commands.h"

namespace {

// Answers false when there is no application object, so the commands that depend on a right are
// then refused.
bool Holds(const char* right) {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission(right);
}

// Pads to the fixed width the month texts need: 3 gives "03", 12 gives "12". Expects 1 to 12.
std::string TwoDigits(int month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

// tm_mon counts from 0, hence the 1 added: in March it is 2 and the result is "03".
std::string CurrentMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TwoDigits(local.tm_mon + 1);
}

struct ExtraCommand {
    int id;
    const char* text;
};

// Inserted before 剪切, each group followed by a separator.
constexpr ExtraCommand kDeleteCommands[] = {
    {res::kCmdDeleteMonthData, "删除当月数据 ..."},
    {res::kCmdDeleteYearData, "删除全年数据 ..."},
};
constexpr ExtraCommand kImportCommand = {res::kCmdImportUnitData, "从对应账套汇入项目数据"};

}  // namespace

// ---- CCkReportInList

CCkReportInList::CCkReportInList(CDaoDatabase* db, QWidget* parent) : CCkDwList(db, nullptr, parent) {}

// An empty code becomes an empty selection, not a selection holding one empty code.
void CCkReportInList::Fill(const std::string& select) {
    FillSelecting(select.empty() ? Strings{} : Strings{select});
}

void CCkReportInList::FillSelecting(const Strings& select) {
    setEnabled(false);
    DeleteAllItems();
    std::vector<CCkDw> units;
    std::vector<int> marks;
    // Renewed with every refill, so that a later delete goes by the reading that belongs to the
    // rows on display.
    shown_ = ReadReportedIn(Database());
    CCkDw::ListReportedIn(Database(), month_, units, marks);
    // marks runs parallel to units. The column order matters: GetColumnFormat singles out column
    // 2, the mark, and IsCommandAllowed reads the path back from column 3.
    for (std::size_t i = 0; i < units.size(); ++i)
        AddRow({units[i].KNO, units[i].NA, marks[i] ? "√" : "", units[i].Path});
    ClearSelection();
    SelectItems(select);
    // Enabled before the focus is set, because a disabled widget does not take the keyboard focus.
    setEnabled(true);
    setFocus();
}

bool CCkReportInList::IsCommandEnabled(int id) const {
    switch (id) {
        case res::kCmdDeleteMonthData:
        case res::kCmdDeleteYearData:
        case res::kCmdImportUnitData:
            return IsCommandAllowed(id);
        default:
            return CCkDwList::IsCommandEnabled(id);
    }
}

// Both deletes need a month, a selection and their right, the whole-year one included. A single
// selected unit must have a path to be imported; with several selected the paths are not looked at
// here, and OnImport passes over the units without one.
bool CCkReportInList::IsCommandAllowed(int id) const {
    const int selected = GetSelectedCount();
    switch (id) {
        case res::kCmdDeleteMonthData:
        case res::kCmdDeleteYearData:
            return !month_.empty() && selected > 0 && Holds("0111");
        case res::kCmdImportUnitData:
            return Holds("0141") &&
                   (selected > 1 || (selected == 1 && !GetItemText(GetFirstSelected(), 3).empty()));
        default:
            return CCkDwList::IsCommandAllowed(id);
    }
}

bool CCkReportInList::OnCommand(int id) {
    switch (id) {
        case res::kCmdDeleteMonthData:
            DeleteData(month_);
            return true;
        case res::kCmdDeleteYearData:
            DeleteData({});
            return true;
        case res::kCmdImportUnitData:
            OnImport();
            return true;
        default:
            return CCkDwList::OnCommand(id);
    }
}

void CCkReportInList::AdjustContextMenu(QMenu& popup) {
    // The list base's menu, not the unit list's: the new items go in before 剪切, which goes after.
    CKwListCtrl::AdjustContextMenu(popup);
    // The anchor for the new items. If the menu has no such action it stays null, and insertAction
    // then appends at the end.
    QAction* cut = nullptr;
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == res::kCmdCut) cut = action;
    // Each item goes directly before the same anchor, so the items appear in the order of the
    // calls.
    const auto insert = [&](const ExtraCommand& command) {
        auto* item = new QAction(QString::fromUtf8(command.text), &popup);
        item->setData(command.id);
        popup.insertAction(cut, item);
    };
    for (const ExtraCommand& command : kDeleteCommands)
        insert(command);
    popup.insertSeparator(cut);
    insert(kImportCommand);
    popup.insertSeparator(cut);
    // Must come last, since the insertions above need the action as their anchor.
    ui::RemoveMenuCommands(popup, {res::kCmdCut});
}

int CCkReportInList::GetColumnFormat(int column) const {
    return column == 2 ? 2 : 0;
}

// An empty month stands for the whole year: "03" asks about "03月", "" about "全年". The selected
// codes are taken before the refill, which empties the list, and serve to select the same units
// afterwards.
void CCkReportInList::DeleteData(const std::string& month) {
    Strings codes;
    GetSelectedItems(codes);
    if (codes.empty()) return;
    const std::string period = month.empty() ? std::string("全年") : month + "月";
    if (!platform::prompt().ask("真的要删除被选择单位" + period + "的报入数据吗？")) return;
    try {
        DeleteReportedIn(Database(), month, codes, shown_);
    } catch (const StoreRefusal& refusal) {
        // Nothing went: the list shows what is stored now.
        FillSelecting(codes);
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
        return;
    }
    // Besides updating the marks this renews shown_, so a second delete does not go by the reading
    // from before the first.
    FillSelecting(codes);
    platform::prompt().message("数据删除完毕！", platform::Icon::Information);
}

// Each unit is loaded afresh by its code, so the path used is the stored one and not the text in
// the list. Units that fail to load or have no path are passed over without a message.
void CCkReportInList::OnImport() {
    Strings codes;
    GetSelectedItems(codes);
    {
        // Lives until the end of this block: the wait window covers the import and the refill, and
        // is gone before the closing message opens.
        CKwWaitWnd wait;
        for (const std::string& code : codes) {
            CCkDw unit;
            if (unit.Load(code, Database()) && !unit.Path.empty()) unit.ImportReportedIn(Database());
        }
        FillSelecting(codes);
    }
    platform::prompt().message("数据汇入完毕！", platform::Icon::Information);
}

// ---- CCkReportInDlg

CCkReportInDlg::CCkReportInDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgReportedIn, parent),
      db_(db),
      list_(new CCkReportInList(db, this)),
      month_(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("报入数据管理"));
    SetControlId(list_, res::kReportedInList);
    SetControlId(month_, res::kReportedInMonth);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("&T.月份："), this));
    top->addWidget(month_);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    // activated comes from a choice by the user and not from setCurrentIndex, so filling the box
    // in OnInitDialog does not start a refill.
    connect(month_, &QComboBox::activated, this, [this] { OnMonthChange(); });
}

void CCkReportInDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    month_->clear();
    for (int month = 1; month <= 12; ++month)
        month_->addItem(QString::fromStdString(TwoDigits(month) + " 月"));
    std::string month = CSysCsRow(db_).GetText(unit_data::kGroup, unit_data::kManagedMonthItem);
    if (month.empty()) month = CurrentMonth();
    // The items read "03 月", so a stored "03" is found by its beginning. Without a match the index
    // is -1 and the list gets an empty month, which keeps both deletes disabled.
    const int index = month_->findText(QString::fromStdString(month), Qt::MatchStartsWith);
    month_->setCurrentIndex(index);
    // Set ahead of the Fill below, which queries with the list's month.
    list_->SetMonth(index < 0 ? std::string() : TwoDigits(index + 1));
    list_->Init();
    list_->AddExtendedStyle(0x21);
    list_->SetColumns({60, 150, 80, 300}, {"代码", "名称", "报入数据", "账套位置"});
    // The columns are known only now, after the window took its first size.
    list_->updateGeometry();
    // Grows the dialog to its size hint where it is smaller and never shrinks it.
    resize(size().expandedTo(sizeHint()));
    list_->Fill();
}

void CCkReportInDlg::OnMonthChange() {
    const int index = month_->currentIndex();
    const std::string month = index < 0 ? std::string() : TwoDigits(index + 1);
    // activated also fires when the same month is picked again; the list is then left alone.
    if (month == list_->Month()) return;
    list_->SetMonth(month);
    CCkReportInList::Strings selected;
    // Read before the refill, which deletes the items and the selection with them.
    list_->GetSelectedItems(selected);
    list_->FillSelecting(selected);
}

void CCkReportInDlg::reject() {
    // Esc and the close box reach here off the dialog's buttons: a month that cannot be remembered is
    // told, and the dialog closes all the same.
    ui::RunGuarded("关闭", [this] {
        CSysCsRow row;
        row.Set(unit_data::kGroup, unit_data::kManagedMonthItem, "", list_->Month());
        CSysCsRow(db_).Replace(row);
    });
    CKwDlg::reject();
}

void RunReportedDataManagement(CDaoDatabase* db) {
    CCkReportInDlg dialog(db);
    dialog.exec();
}
