#include "forms/top_word_page.h"

#include <QDialog>

#include "forms/kw_doc.h"
#include "forms/top_word_dlg.h"
#include "forms/top_word_rules.h"
#include "platform/prompt.h"
#include "res/form_edit_ids.h"

namespace {

std::string Cell(int col, int row) {
    return "(" + std::to_string(col) + "," + std::to_string(row) + ")";
}

}  // namespace

CTopWordList::CTopWordList(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : CPublicRowList(def, doc, res::kTopWordClipboard, res::kIconTopWordRow, parent) {}

void CTopWordList::FillList() {
    DeleteAllItems();
    for (const CFormTopWord& block : Definition().topWords)
        AddRow({block.sWords, Cell(block.nCol1, block.nRow1), Cell(block.nCol2, block.nRow2)}, 0);
}

void CTopWordList::TakeDefaults() {
    Document().DefineDefaultTopWords(&Definition());
    FillList();
}

int CTopWordList::GetColumnFormat(int column) const {
    return column == 0 ? 0 : 2;
}

void CTopWordList::NewItem() {
    if (!FirstFreeTopCell(Definition())) {
        platform::prompt().message("栏头单元块已被定义完毕！");
        return;
    }
    CTopWordDlg dialog(Definition(), true, -1, window());
    if (dialog.exec() == QDialog::Accepted) FillAndSelect(static_cast<int>(Definition().topWords.size()) - 1);
}

void CTopWordList::ModifyItem() {
    const int row = SingleSelected();
    if (row < 0) return;
    CTopWordDlg dialog(Definition(), false, row, window());
    if (dialog.exec() == QDialog::Accepted) FillAndSelect(row);
}

void CTopWordList::DeleteItems() {
    const int row = SingleSelected();
    auto& blocks = Definition().topWords;
    if (row < 0 || row >= static_cast<int>(blocks.size())) return;
    blocks.erase(blocks.begin() + row);
    DeleteItem(row);
}

int CTopWordList::RowCount() const {
    return static_cast<int>(Definition().topWords.size());
}

std::string CTopWordList::RowsText(const std::vector<int>& rows) const {
    return TopWordsClipboardText(Definition(), rows);
}

// Pasted blocks are taken as they come: the heading-block check at OK sees to the grid.
int CTopWordList::PasteRows(const std::string& text) {
    return PasteTopWords(Definition(), text);
}

CKwPublicPage3::CKwPublicPage3(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : QWidget(parent), list_(new CTopWordList(def, doc, this)) {
    CPublicRowList::SetUpPage(*this, *list_, res::kIdcTopWordList, {250, 100, 100},
                              {"栏名", "左上角(栏,行)", "右下角(栏,行)"});
}
