#pragma once
// Note fields of a definition: where two fields collide, and the text in which the fields travel on
// the clipboard.
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_definition.h"

// A field in the same area on the same line at the same position percent, whatever its length.
bool NotePlaceTaken(const CFormDef& def, int isTail, int row, int position);
// Another field (not the one at `skip`, -1 for none) has the prompt.
bool NotePromptTaken(const CFormDef& def, const std::string& prompt, int skip);

// Seven lines per field: sNote, sWords, bIsTail, nRow, nColPecent, bIsUse, bIsSystem.
std::string HeadNotesClipboardText(const CFormDef& def, const std::vector<int>& indexes);
// Appends the fields of the text, system flag included, and answers how many; nothing unless the
// number of lines is a multiple of seven.
int PasteHeadNotes(CFormDef& def, std::string_view text);
