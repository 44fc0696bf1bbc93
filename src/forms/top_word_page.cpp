/*
 * Describes the heading blocks to the general row page, so that CPublicRowPage can handle them as
 * rows of a list. kTopWords holds the list's layout and one function per operation; these work
 * directly on the definition passed in, with the row number as index into topWords.
 */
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

const CFormTopWord& Block(const CFormDef& def, int row) {
    return def.topWords[static_cast<std::size_t>(row)];
}

const PublicRowKind kTopWords{
    .controlId = res::kIdcTopWordList,
    .clipboardFormat = res::kTopWordClipboard,
    .icon = res::kIconTopWordRow,
    .widths = {250, 100, 100},
    .headings = {"栏名", "左上角(栏,行)", "右下角(栏,行)"},
    .formats = {0, 2, 2},
    .count = [](const CFormDef& def) { return static_cast<int>(def.topWords.size()); },
    .cells =
        [](const CFormDef& def, int row) {
            const CFormTopWord& block = Block(def, row);
            return std::vector<std::string>{block.sWords, Cell(block.nCol1, block.nRow1),
                                            Cell(block.nCol2, block.nRow2)};
        },
    // One block per displayed column, from the document.
    .takeDefaults = [](CFormDef& def, CKwDoc& doc) { doc.DefineDefaultTopWords(&def); },
    .edit =
        [](CFormDef& def, CKwDoc&, int row, QWidget* parent) {
            // A negative row asks for a new block. An accepted dialog has already written the
            // block into def, so there is nothing left to store here.
            CTopWordDlg dialog(def, row < 0, row, parent);
            return dialog.exec() == QDialog::Accepted;
        },
    .erase = [](CFormDef& def, int row) { def.topWords.erase(def.topWords.begin() + row); },
    .copy = TopWordsClipboardText,
    // Pasted blocks are taken as they come: the heading-block check at OK sees to the grid.
    .paste = PasteTopWords,
    .mayAdd =
        [](const CFormDef& def) {
            // Refuses once the heading cells are all covered, and also when the grid has no cells,
            // as without displayed columns.
            if (FirstFreeTopCell(def)) return true;
            platform::prompt().message("栏头单元块已被定义完毕！");
            return false;
        },
};

}  // namespace

CKwPublicPage3::CKwPublicPage3(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : CPublicRowPage(def, doc, kTopWords, parent) {}
