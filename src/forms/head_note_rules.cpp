/*
 * Detects note fields that collide and converts fields to and from clipboard text. Writer and
 * reader share one fixed line order, so a change to either needs the same change in the other and
 * in kLinesPerNote.
 */
#include "forms/head_note_rules.h"

#include "core/number_text.h"
#include "forms/top_word_rules.h"

namespace {

// Two texts followed by five numbers.
constexpr std::size_t kLinesPerNote = 7;

}  // namespace

bool NotePlaceTaken(const CFormDef& def, int isTail, int row, int position) {
    // The area flags are compared as truth values, so any nonzero bIsTail counts as the tail. Rows
    // count from 0 here.
    for (const CFormHeadNote& note : def.notes)
        if ((note.bIsTail != 0) == (isTail != 0) && note.nRow == row && note.Position() == position)
            return true;
    return false;
}

bool NotePromptTaken(const CFormDef& def, const std::string& prompt, int skip) {
    for (int i = 0; i < static_cast<int>(def.notes.size()); ++i)
        if (i != skip && def.notes[static_cast<std::size_t>(i)].sNote == prompt) return true;
    return false;
}

// Fields are written in the order of indexes, and indexes outside the list are skipped. Each value
// must fit on one line for the text to be read back.
std::string HeadNotesClipboardText(const CFormDef& def, const std::vector<int>& indexes) {
    std::string text;
    for (int index : indexes) {
        if (index < 0 || index >= static_cast<int>(def.notes.size())) continue;
        const CFormHeadNote& n = def.notes[static_cast<std::size_t>(index)];
        text += n.sNote + "\n" + n.sWords + "\n";
        for (int value : {n.bIsTail, n.nRow, n.nColPecent, n.bIsUse, n.bIsSystem})
            text += std::to_string(value) + "\n";
    }
    return text;
}

// 14 lines append two fields; 13 lines append none and leave the definition as it was.
int PasteHeadNotes(CFormDef& def, std::string_view text) {
    const std::vector<std::string> lines = ClipboardLines(text);
    if (lines.size() % kLinesPerNote != 0) return 0;
    for (std::size_t i = 0; i < lines.size(); i += kLinesPerNote) {
        const auto number = [&](std::size_t k) { return TextToInt(lines[i + k]); };
        def.notes.emplace_back().Set(number(2), number(3), number(4), number(5), number(6), lines[i],
                                     lines[i + 1]);
    }
    return static_cast<int>(lines.size() / kLinesPerNote);
}
