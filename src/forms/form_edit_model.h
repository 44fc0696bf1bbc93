#pragma once
// The editing of one grid cell without a window: its text, the caret and the in-cell selection,
// typed insertions checked against the cell's value type, and deletions. The caret is a GBK byte
// index (a Chinese character counts two) on the UTF-8 text, always on a character boundary, so a
// step, a deletion or an insertion never splits a character.
#include <string>
#include <string_view>

// The value type of a cell: its specification text and the two integers of the value check.
struct KwCellType {
    std::string spec;
    int first = 0;
    int second = 0;
    bool IsNumber() const { return spec.find("NUMBER") != std::string::npos; }
};

class CFormEditModel {
  public:
    CFormEditModel() = default;
    CFormEditModel(std::string text, int caret, KwCellType type = {});

    const std::string& Text() const { return m_strText; }
    int Caret() const { return m_nCaret; }
    // The other end of the in-cell selection; equal to the caret when nothing is selected.
    int SelectionAnchor() const { return m_nAnchor; }
    bool HasSelection() const { return m_nAnchor != m_nCaret; }
    int Length() const;

    // Places the caret on the nearest character boundary at or before `caret`; `extend` keeps the
    // selection anchor.
    void SetCaret(int caret, bool extend = false);
    void Select(int anchor, int caret);
    // One whole character; false when the caret is already at that end.
    bool StepLeft(bool extend = false);
    bool StepRight(bool extend = false);
    void Home(bool extend = false) { SetCaret(0, extend); }
    void End(bool extend = false) { SetCaret(Length(), extend); }

    // Puts typed text at the caret when the value check accepts it there; the caret goes behind it
    // and the selection collapses. A refused insertion changes nothing. In a NUMBER cell "。" is ".".
    bool Insert(std::string_view typed);
    // The character before the caret; false at the start.
    bool Backspace();
    // The character at the caret; false at the end.
    bool Delete();
    // The selected characters; the caret goes to the selection's start. False without a selection.
    bool DeleteSelection();
    // The selected text ("" without a selection).
    std::string SelectedText() const;
    // The whole text replaced, caret 0 (the calculator's result, unchecked).
    void Replace(std::string text);

    // The caret of a text snapped to a character boundary at or before `caret`, within the text.
    static int SnapCaret(std::string_view text, int caret);
    // The boundary before (or after) the character next to the caret.
    static int PreviousBoundary(std::string_view text, int caret);
    static int NextBoundary(std::string_view text, int caret);
    // What typing `typed` puts into a cell of the type: "。" becomes "." in a NUMBER cell.
    static std::string NormaliseTyped(std::string_view typed, const KwCellType& type);

  private:
    std::size_t Offset(int caret) const;
    void Erase(int from, int to);

    std::string m_strText;
    int m_nCaret = 0;
    int m_nAnchor = 0;
    KwCellType m_Type;
};
