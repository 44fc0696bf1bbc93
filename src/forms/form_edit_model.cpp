/*
 * Edits the text of one cell, held as UTF-8 while positions are counted in GBK bytes. Offset turns
 * a position into a UTF-8 offset just before the string is touched, and SetCaret snaps and clamps
 * each new position against the current text. The text therefore has to change before the caret is
 * set. Only Insert consults the value check; deletions and Replace go through without it.
 */
#include "forms/form_edit_model.h"

#include <algorithm>

#include "core/number_text.h"
#include "core/typed_value.h"
#include "platform/gbk.h"

CFormEditModel::CFormEditModel(std::string text, int caret, KwCellType type)
    : m_strText(std::move(text)), m_Type(std::move(type)) {
    SetCaret(caret);
}

int CFormEditModel::Length() const {
    return platform::gbkLength(m_strText);
}

// Converting to a UTF-8 offset and back drops a position inside a character to its start: in
// "A中B", caret 2 becomes 1.
int CFormEditModel::SnapCaret(std::string_view text, int caret) {
    if (caret <= 0) return 0;
    return platform::gbkLength(text.substr(0, platform::utf8OffsetOfGbk(text, caret)));
}

int CFormEditModel::PreviousBoundary(std::string_view text, int caret) {
    const std::size_t end = platform::utf8OffsetOfGbk(text, SnapCaret(text, caret));
    if (end == 0) return 0;
    std::size_t start = end - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop backs up to its lead
    // byte. For "A中" with caret 3, the offset goes from 4 to 1 and the answer is 1.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return platform::gbkLength(text.substr(0, start));
}

int CFormEditModel::NextBoundary(std::string_view text, int caret) {
    const std::size_t start = platform::utf8OffsetOfGbk(text, SnapCaret(text, caret));
    if (start >= text.size()) return platform::gbkLength(text);
    char32_t code;
    const std::size_t length = platform::decodeUtf8(text, start, code);
    return platform::gbkLength(text.substr(0, start + length));
}

std::string CFormEditModel::NormaliseTyped(std::string_view typed, const KwCellType& type) {
    if (!type.IsNumber()) return std::string(typed);
    return StrReplace(typed, "。", ".");
}

std::size_t CFormEditModel::Offset(int caret) const {
    return platform::utf8OffsetOfGbk(m_strText, caret);
}

void CFormEditModel::SetCaret(int caret, bool extend) {
    m_nCaret = SnapCaret(m_strText, std::min(caret, Length()));
    if (!extend) m_nAnchor = m_nCaret;
}

// The first call puts both ends at the anchor, the second moves only the caret.
void CFormEditModel::Select(int anchor, int caret) {
    SetCaret(anchor);
    SetCaret(caret, true);
}

bool CFormEditModel::StepLeft(bool extend) {
    if (m_nCaret == 0) return false;
    SetCaret(PreviousBoundary(m_strText, m_nCaret), extend);
    return true;
}

bool CFormEditModel::StepRight(bool extend) {
    if (m_nCaret >= Length()) return false;
    SetCaret(NextBoundary(m_strText, m_nCaret), extend);
    return true;
}

bool CFormEditModel::Insert(std::string_view typed) {
    const std::string text = NormaliseTyped(typed, m_Type);
    if (text.empty()) return false;
    // The check sees the normalised text, exactly what would be inserted. Selected text is not
    // removed here; that takes a DeleteSelection call.
    if (!CheckTypedValue(text, m_strText, m_nCaret, m_Type.spec, m_Type.first, m_Type.second)) return false;
    m_strText.insert(Offset(m_nCaret), text);
    // The advance is measured on the normalised text, since "。" counts two and the "." replacing
    // it one.
    SetCaret(m_nCaret + platform::gbkLength(text));
    return true;
}

// Needs from <= to: the unsigned difference would otherwise wrap and erase everything from a
// onwards.
void CFormEditModel::Erase(int from, int to) {
    const std::size_t a = Offset(from);
    m_strText.erase(a, Offset(to) - a);
    SetCaret(from);
}

bool CFormEditModel::Backspace() {
    if (m_nCaret == 0) return false;
    Erase(PreviousBoundary(m_strText, m_nCaret), m_nCaret);
    return true;
}

bool CFormEditModel::Delete() {
    if (m_nCaret >= Length()) return false;
    Erase(m_nCaret, NextBoundary(m_strText, m_nCaret));
    return true;
}

bool CFormEditModel::DeleteSelection() {
    if (!HasSelection()) return false;
    // The caret may lie on either side of the anchor, so the two are put in order for Erase.
    Erase(std::min(m_nAnchor, m_nCaret), std::max(m_nAnchor, m_nCaret));
    return true;
}

std::string CFormEditModel::SelectedText() const {
    const std::size_t a = Offset(std::min(m_nAnchor, m_nCaret));
    return m_strText.substr(a, Offset(std::max(m_nAnchor, m_nCaret)) - a);
}

void CFormEditModel::Replace(std::string text) {
    m_strText = std::move(text);
    // The old caret and anchor may not be boundaries in the new text, so both return to 0.
    SetCaret(0);
}
