#include "forms/head_note_page.h"

#include <QDialog>

#include "forms/head_note_dlg.h"
#include "forms/head_note_rules.h"
#include "forms/kw_doc.h"
#include "res/form_edit_ids.h"

CHeadNoteList::CHeadNoteList(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : CPublicRowList(def, doc, res::kHeadNoteClipboard, res::kIconHeadNoteRow, parent) {}

void CHeadNoteList::FillList() {
    DeleteAllItems();
    for (const CFormHeadNote& note : Definition().notes)
        AddRow({note.sNote, note.sWords, note.bIsTail ? "表尾" : "表头", std::to_string(note.nRow + 1),
                std::to_string(note.Position()) + "％", std::to_string(note.EditLength()),
                note.bIsUse ? "套打" : "不套打"},
               0);
}

void CHeadNoteList::TakeDefaults() {
    Definition().notes.clear();
    Document().DefineDefaultNotes(&Definition());
    FillList();
}

bool CHeadNoteList::MayDelete(int row) const {
    return !IsSystemRow(row);
}

bool CHeadNoteList::IsSystemRow(int row) const {
    const auto& notes = Definition().notes;
    return row >= 0 && row < static_cast<int>(notes.size()) &&
           notes[static_cast<std::size_t>(row)].bIsSystem != 0;
}

int CHeadNoteList::GetColumnFormat(int column) const {
    return column >= 3 && column <= 5 ? 1 : 0;
}

void CHeadNoteList::NewItem() {
    CHeadNoteDlg dialog(Definition(), Document(), true, -1, window());
    if (dialog.exec() == QDialog::Accepted) FillAndSelect(static_cast<int>(Definition().notes.size()) - 1);
}

void CHeadNoteList::ModifyItem() {
    const int row = SingleSelected();
    if (row < 0) return;
    CHeadNoteDlg dialog(Definition(), Document(), false, row, window());
    if (dialog.exec() == QDialog::Accepted) FillAndSelect(row);
}

void CHeadNoteList::DeleteItems() {
    const int row = SingleSelected();
    if (row < 0 || IsSystemRow(row)) return;
    auto& notes = Definition().notes;
    notes.erase(notes.begin() + row);
    DeleteItem(row);
}

int CHeadNoteList::RowCount() const {
    return static_cast<int>(Definition().notes.size());
}

std::string CHeadNoteList::RowsText(const std::vector<int>& rows) const {
    return HeadNotesClipboardText(Definition(), rows);
}

int CHeadNoteList::PasteRows(const std::string& text) {
    return PasteHeadNotes(Definition(), text);
}

CKwPublicPage4::CKwPublicPage4(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : QWidget(parent), list_(new CHeadNoteList(def, doc, this)) {
    CPublicRowList::SetUpPage(*this, *list_, res::kIdcHeadNoteList, {100, 75, 50, 40, 50, 75, 50},
                              {"字域提示", "显示内容", "头或尾", "行次", "栏位置", "编辑框长度", "套打吗"});
}
