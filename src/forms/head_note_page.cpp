#include "forms/head_note_page.h"

#include <QDialog>
#include <QVBoxLayout>

#include "core/clipboard_text.h"
#include "forms/head_note_dlg.h"
#include "forms/head_note_rules.h"
#include "forms/kw_doc.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/list_ids.h"
#include "ui/kw_dlg.h"

CHeadNoteList::CHeadNoteList(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : CPublicPageList(def, doc, parent) {}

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

void CHeadNoteList::AdjustContextMenu(QMenu& popup) {
    TrimMenu(popup, {res::kCmdOpen, res::kCmdCut});
}

bool CHeadNoteList::IsSystemRow(int row) const {
    const auto& notes = Definition().notes;
    return row >= 0 && row < static_cast<int>(notes.size()) &&
           notes[static_cast<std::size_t>(row)].bIsSystem != 0;
}

bool CHeadNoteList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdModify:
            return SingleSelected() >= 0;
        case res::kCmdDelete:
            return SingleSelected() >= 0 && !IsSystemRow(SingleSelected());
        case res::kCmdOpen:
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

unsigned CHeadNoteList::GetClipboardFormat() const {
    return res::kHeadNoteClipboard;
}

int CHeadNoteList::GetColumnFormat(int column) const {
    return column >= 3 && column <= 5 ? 1 : 0;
}

void CHeadNoteList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconHeadNoteRow};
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

void CHeadNoteList::CopyItems(bool) {
    const std::vector<int> rows = GetSelectedIndexes();
    if (!rows.empty())
        CopyTextToClipboard(HeadNotesClipboardText(Definition(), rows), res::kHeadNoteClipboard);
}

void CHeadNoteList::Paste() {
    std::string text;
    if (!GetClipboardText(text, res::kHeadNoteClipboard)) return;
    const int first = static_cast<int>(Definition().notes.size());
    if (const int added = PasteHeadNotes(Definition(), text); added > 0) FillAndSelect(first, added);
}

CKwPublicPage4::CKwPublicPage4(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : QWidget(parent), list_(new CHeadNoteList(def, doc, this)) {
    CKwDlg::SetControlId(list_, res::kIdcHeadNoteList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    list_->Init();
    list_->SetViewStyle(res::kViewReport);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({100, 75, 50, 40, 50, 75, 50},
                      {"字域提示", "显示内容", "头或尾", "行次", "栏位置", "编辑框长度", "套打吗"});
}
