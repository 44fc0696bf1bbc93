/*
 * Shows the columns of a form definition as a checkable report list and changes the definition
 * directly, without a copy of its own. List rows and definition columns share the same index, so
 * every change in number or order is followed by a complete refill. Columns with a non-zero code
 * are built in: they cannot be deleted, and the document's display rule decides whether their
 * check mark may be changed. The page widget only creates the list and sets up its style and
 * headings.
 */
#include "forms/kw_public_page2.h"

#include <QDialog>
#include <QVBoxLayout>

#include "forms/column_dlg.h"
#include "forms/kw_doc.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/list_ids.h"
#include "ui/kw_dlg.h"

namespace {

// Widths, headings and the texts given to AddRow in FillList belong together by position, twelve
// of each; a new column needs an entry in all three.
const std::vector<int> kWidths{50, 100, 100, 50, 50, 60, 60, 60, 75, 75, 75, 70};
const std::vector<std::string> kHeadings{"栏序",       "栏名称",     "栏公式",   "栏类型",
                                         "值类型",     "对齐方式",   "显示宽度", "编辑宽度",
                                         "至少小数位", "至多小数位", "放缩因子", "合计栏"};

// Any kind other than fixed or formula is labelled as computed.
const char* KindText(int kind) {
    return kind == kFixedColumn || kind == kFormulaColumn ? ColumnKindLabel(kind)
                                                          : ColumnKindLabel(kComputedColumn);
}

const char* TotalText(int mode) {
    return mode == kNoTotal ? "" : mode == kVerticalTotal ? "√↓" : "√→";
}

// An empty alignment counts as left, and anything other than left or right as centred.
const char* AlignText(const std::string& align) {
    return align.empty() || align == "LEFT" ? "居左" : align == "RIGHT" ? "居右" : "居中";
}

}  // namespace

CColumnList::CColumnList(CFormDef& def, CKwDoc& doc, QWidget* parent) : CPublicPageList(def, doc, parent) {}

void CColumnList::FillList() {
    // Setting the marks below can call OnItemMarkChanging; the flag makes it accept them without
    // writing to the definition.
    filling_ = true;
    CFormDef& def = Definition();
    DeleteAllItems();
    for (int i = 0; i < static_cast<int>(def.columns.size()); ++i) {
        CFormColumn& column = def.columns[static_cast<std::size_t>(i)];
        if (const int code = column.Code(); code != 0) {
            const int rule = Document().GetColumnDisplayRule(&def, i);
            // The 100 added to the code marks a column as displayed. A built-in column with code 7
            // becomes 107 under rule 1 and 7 under rule 0; under other rules it keeps the
            // operator's choice.
            if (rule == 1) column.nType = code + 100;
            if (rule == 0) column.nType = code;
        }
        const CColumnSpec spec = column.ParseColumnSpec();
        const int row =
            AddRow({std::to_string(i + 1), spec.name, spec.formula, KindText(spec.kind),
                    ValueTypeLabel(spec.type), AlignText(spec.align), std::to_string(column.DisplayWidth()),
                    std::to_string(column.EditWidth()), std::to_string(column.nLess),
                    std::to_string(column.nMore), ScaleLabel(spec.scale), TotalText(spec.totalMode)},
                   0);
        SetItemMark(row, column.IsDisplayed() ? 1 : 0);
    }
    filling_ = false;
}

// Drops all present columns, including those the operator added, before the document defines its
// own again.
void CColumnList::TakeDefaults() {
    Definition().columns.clear();
    Document().DefineDefaultColumns(&Definition());
    FillList();
}

void CColumnList::AdjustContextMenu(QMenu& popup) {
    TrimMenu(popup, {res::kCmdOpen, res::kCmdCut, res::kCmdCopy, res::kCmdPaste, res::kCmdSelectAll,
                     res::kCmdInvertSelection});
}

bool CColumnList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdModify:
            return SingleSelected() >= 0;
        case res::kCmdDelete: {
            const int row = SingleSelected();
            // Only columns with code 0 may be deleted, the same test that DeleteItems makes again.
            return row >= 0 && Definition().columns[static_cast<std::size_t>(row)].Code() == 0;
        }
        case res::kCmdOpen:
        case res::kCmdCut:
        case res::kCmdCopy:
        case res::kCmdPaste:
            return false;
        default:
            return true;
    }
}

int CColumnList::GetColumnFormat(int column) const {
    return column < 3 ? 0 : 2;
}

void CColumnList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconColumnRow};
}

void CColumnList::NewItem() {
    // With nothing selected the first row serves as the starting place.
    RunColumnDialog(std::max(GetFirstSelected(), 0), true);
}

void CColumnList::ModifyItem() {
    if (const int row = SingleSelected(); row >= 0) RunColumnDialog(row, false);
}

void CColumnList::RunColumnDialog(int start, bool isNew) {
    CColumnDlg dialog(Definition(), Document(), start, isNew, window());
    if (dialog.exec() != QDialog::Accepted) return;
    // The dialog counts positions from 1 and the list from 0, so position 4 selects row 3.
    FillAndSelect(dialog.Position() - 1);
}

// Built-in columns stay: their data come from the module.
void CColumnList::DeleteItems() {
    const int row = SingleSelected();
    auto& columns = Definition().columns;
    if (row < 0 || columns[static_cast<std::size_t>(row)].Code() != 0) return;
    columns.erase(columns.begin() + row);
    // The selection stays on the same row number, or moves to the new last row: deleting row 4 of
    // five selects row 3. An emptied list gives -1.
    FillAndSelect(std::min(row, static_cast<int>(columns.size()) - 1));
}

// Returning false refuses the change of the check mark; an accepted change is written to the
// column at once.
bool CColumnList::OnItemMarkChanging(int item, bool marked) {
    if (filling_) return true;
    CFormDef& def = Definition();
    if (item < 0 || item >= static_cast<int>(def.columns.size())) return false;
    CFormColumn& column = def.columns[static_cast<std::size_t>(item)];
    const int code = column.Code();
    // A built-in column can be switched only under rule 2. Columns with code 0 are free and take
    // 100 or 0.
    if (code != 0 && Document().GetColumnDisplayRule(&def, item) != 2) return false;
    column.nType = code + (marked ? 100 : 0);
    return true;
}

// The list is created as a child of the page, so Qt deletes it together with the page.
CKwPublicPage2::CKwPublicPage2(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : QWidget(parent), list_(new CColumnList(def, doc, this)) {
    CKwDlg::SetControlId(list_, res::kIdcColumnList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    list_->Init();
    list_->SetViewStyle(res::kViewReport);
    list_->SetSingleSelection(true);
    list_->AddExtendedStyle(res::kListGridLines | res::kListCheckBoxes | res::kListFullRowSelect);
    list_->SetColumns(kWidths, kHeadings);
}
