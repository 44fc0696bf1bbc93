#include "forms/top_word_page.h"

#include <QDialog>
#include <QVBoxLayout>

#include "core/clipboard_text.h"
#include "forms/kw_doc.h"
#include "forms/top_word_dlg.h"
#include "forms/top_word_rules.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/list_ids.h"
#include "ui/kw_dlg.h"

namespace {

std::string Cell(int col, int row) {
    return "(" + std::to_string(col) + "," + std::to_string(row) + ")";
}

}  // namespace

CTopWordList::CTopWordList(CFormDef& def, CKwDoc& doc, QWidget* parent) : CPublicPageList(def, doc, parent) {}

void CTopWordList::FillList() {
    DeleteAllItems();
    for (const CFormTopWord& block : Definition().topWords)
        AddRow({block.sWords, Cell(block.nCol1, block.nRow1), Cell(block.nCol2, block.nRow2)}, 0);
}

void CTopWordList::TakeDefaults() {
    Document().DefineDefaultTopWords(&Definition());
    FillList();
}

void CTopWordList::AdjustContextMenu(QMenu& popup) {
    TrimMenu(popup, {res::kCmdOpen, res::kCmdCut});
}

bool CTopWordList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdModify:
        case res::kCmdDelete:
            return SingleSelected() >= 0;
        case res::kCmdOpen:
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

unsigned CTopWordList::GetClipboardFormat() const {
    return res::kTopWordClipboard;
}

int CTopWordList::GetColumnFormat(int column) const {
    return column == 0 ? 0 : 2;
}

void CTopWordList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconTopWordRow};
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

void CTopWordList::CopyItems(bool) {
    const std::vector<int> rows = GetSelectedIndexes();
    if (!rows.empty()) CopyTextToClipboard(TopWordsClipboardText(Definition(), rows), res::kTopWordClipboard);
}

// Pasted blocks are taken as they come: the heading-block check at OK sees to the grid.
void CTopWordList::Paste() {
    std::string text;
    if (!GetClipboardText(text, res::kTopWordClipboard)) return;
    const int first = static_cast<int>(Definition().topWords.size());
    if (const int added = PasteTopWords(Definition(), text); added > 0) FillAndSelect(first, added);
}

CKwPublicPage3::CKwPublicPage3(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : QWidget(parent), list_(new CTopWordList(def, doc, this)) {
    CKwDlg::SetControlId(list_, res::kIdcTopWordList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    list_->Init();
    list_->SetViewStyle(res::kViewReport);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({250, 100, 100}, {"栏名", "左上角(栏,行)", "右下角(栏,行)"});
}
