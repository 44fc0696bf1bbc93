/*
 * Describes the note fields to the generic row page as a table of column data and functions. Rows
 * are indexes into def.notes; adding and editing go through CHeadNoteDlg, and the clipboard goes
 * through the functions of head_note_rules.
 */
#include "forms/head_note_page.h"

#include <QDialog>

#include "forms/head_note_dlg.h"
#include "forms/head_note_rules.h"
#include "forms/kw_doc.h"
#include "res/form_edit_ids.h"

namespace {

// Widths, headings, formats and the texts from cells run in parallel, seven each in the same
// order, so a new column needs an entry in all four.
const PublicRowKind kHeadNotes{
    .controlId = res::kIdcHeadNoteList,
    .clipboardFormat = res::kHeadNoteClipboard,
    .icon = res::kIconHeadNoteRow,
    .widths = {100, 75, 50, 40, 50, 75, 50},
    .headings = {"字域提示", "显示内容", "头或尾", "行次", "栏位置", "编辑框长度", "套打吗"},
    .formats = {0, 0, 0, 1, 1, 1, 0},
    .count = [](const CFormDef& def) { return static_cast<int>(def.notes.size()); },
    .cells =
        [](const CFormDef& def, int row) {
            // The index is not checked here; row must be between 0 and count - 1.
            const CFormHeadNote& note = def.notes[static_cast<std::size_t>(row)];
            return std::vector<std::string>{note.sNote,
                                            note.sWords,
                                            note.bIsTail ? "表尾" : "表头",
                                            std::to_string(note.nRow + 1),
                                            std::to_string(note.Position()) + "％",
                                            std::to_string(note.EditLength()),
                                            note.bIsUse ? "套打" : "不套打"};
        },
    // The module's default note fields, from the document.
    .takeDefaults =
        [](CFormDef& def, CKwDoc& doc) {
            // Drops the user's own fields too, so the list starts again from what the document
            // defines.
            def.notes.clear();
            doc.DefineDefaultNotes(&def);
        },
    .edit =
        [](CFormDef& def, CKwDoc& doc, int row, QWidget* parent) {
            // A negative row means a new field. The dialog writes to def itself; the result only
            // tells whether it was accepted.
            CHeadNoteDlg dialog(def, doc, row < 0, row, parent);
            return dialog.exec() == QDialog::Accepted;
        },
    .erase = [](CFormDef& def, int row) { def.notes.erase(def.notes.begin() + row); },
    .copy = HeadNotesClipboardText,
    .paste = PasteHeadNotes,
    // A system field (the document keeps a value cell for it) is never removed.
    .mayDelete =
        [](const CFormDef& def, int row) {
            const CFormHeadNote& note = def.notes[static_cast<std::size_t>(row)];
            return note.bIsSystem == 0;
        },
};

}  // namespace

CKwPublicPage4::CKwPublicPage4(CFormDef& def, CKwDoc& doc, QWidget* parent)
    : CPublicRowPage(def, doc, kHeadNotes, parent) {}
