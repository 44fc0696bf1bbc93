#pragma once
// The definition of a form: its title, columns, heading blocks and note fields. Documents own one by
// value; the properties sheet edits a copy. Storage in the KwForm* tables of the year file is in
// form_storage.cpp.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "forms/form_column_text.h"

// One column. nType is the column code (nType mod 100) plus 100 when the column is displayed.
class CFormColumn {
  public:
    CFormColumn() = default;
    virtual ~CFormColumn() = default;
    CFormColumn(const CFormColumn&) = default;
    CFormColumn& operator=(const CFormColumn&) = default;
    bool operator==(const CFormColumn& other) const;

    void Set(std::int32_t type, std::int32_t widths, std::int32_t less, std::int32_t more,
             const std::string& formula);

    int Code() const { return nType % 100; }
    bool IsDisplayed() const { return nType >= 100; }
    int DisplayWidth() const { return nFact / 100; }
    int EditWidth() const { return nFact % 100; }

    // The fields of the column text, each at its default where the text has none.
    CColumnSpec ParseColumnSpec() const;
    // Rewrites the column text; a column of kind 1 or 2 loses its column code.
    void BuildColumnSpec(const CColumnSpec& spec);

    std::int32_t nType = 0;
    std::int32_t nFact = 0;  // display width * 100 + edit width, in characters
    std::int32_t nLess = 0;  // minimum decimals shown
    std::int32_t nMore = 0;  // maximum decimals shown
    std::string sFormula;    // the column text
};

// One block of the column headings, from cell (nCol1, nRow1) to (nCol2, nRow2); columns count display
// positions from 1, rows from 1 to the definition's nTopNum.
class CFormTopWord {
  public:
    CFormTopWord() = default;
    virtual ~CFormTopWord() = default;
    CFormTopWord(const CFormTopWord&) = default;
    CFormTopWord& operator=(const CFormTopWord&) = default;
    bool operator==(const CFormTopWord& other) const;

    void Set(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2,
             const std::string& words);

    std::int32_t nCol1 = 0;
    std::int32_t nRow1 = 0;
    std::int32_t nCol2 = 0;
    std::int32_t nRow2 = 0;
    std::string sWords;
};

// One field of the head notes (above the headings) or tail notes (below the body).
class CFormHeadNote {
  public:
    CFormHeadNote() = default;
    virtual ~CFormHeadNote() = default;
    CFormHeadNote(const CFormHeadNote&) = default;
    CFormHeadNote& operator=(const CFormHeadNote&) = default;
    bool operator==(const CFormHeadNote& other) const;

    void Set(std::int32_t isTail, std::int32_t row, std::int32_t colPercent, std::int32_t isUse,
             std::int32_t isSystem, const std::string& note, const std::string& words);

    int Position() const { return nColPecent % 100; }    // left edge, percent of the table width
    int EditLength() const { return nColPecent / 100; }  // input width in characters

    std::int32_t bIsTail = 0;
    std::int32_t nRow = 0;
    std::int32_t nColPecent = 0;  // edit length * 100 + position percent
    std::int32_t bIsUse = 0;      // printed in overlay printing
    std::int32_t bIsSystem = 0;   // the document keeps a value cell for the field
    std::string sNote;            // the prompt by which the module knows the field
    std::string sWords;           // the content: a label, or the placeholder of a value field
};

class CFormDef {
  public:
    CFormDef() = default;
    CFormDef(CDaoDatabase* db, int flag, int form);
    virtual ~CFormDef() = default;
    CFormDef(const CFormDef&) = default;
    CFormDef& operator=(const CFormDef&) = default;

    // Database and key only; title and arrays stay.
    void Set(CDaoDatabase* db, int flag, int form);
    CDaoDatabase* GetDatabase() const { return m_pDb; }

    // Same key, title, marks, per-page flag and records in order; the database does not count.
    bool IsEqual(const CFormDef& other) const;
    bool operator==(const CFormDef& other) const { return IsEqual(other); }

    // The title as stored: a leading TAB carries the per-page totals flag.
    std::string GetStoredTitle() const;
    void SetStoredTitle(const std::string& stored);

    // Lines of the head (or tail) note area: the highest note line plus one, 0 without notes. Without
    // includeAll only notes printed in overlay printing count.
    int GetNoteRowCount(bool tail, bool includeAll) const;

    // Definition number of the first column with the code; -1 when none.
    int FindColumn(int code) const;
    // Display position (from 0) of the first displayed column with the code; -1 when none.
    int FindDisplayColumn(int code) const;

    // ---- Storage (form_storage.cpp); every statement fails on error with platform::SqlError ----

    // Reads the list row into title, marks and nTopNum; FALSE, all cleared, when the form has none.
    bool Load();
    // Replace the array by the stored rows; answer their number.
    int LoadColumns();
    int LoadTopWords();
    int LoadHeadNotes();
    // Load followed, when the list row exists, by the three arrays.
    bool LoadDefinition();

    // The list row only; the caller makes sure the form has none.
    void InsertListRow();
    // Each replaces the form's stored rows of its table.
    void SaveColumns();
    void SaveTopWords();
    void SaveHeadNotes();
    // List row, columns, heading blocks and notes in one unit of work, for a form not stored yet.
    void StoreDefinition();
    // StoreDefinition unless the form has a list row by the time its unit of work begins (another
    // operator's first opening stored it meanwhile): false then, nothing written.
    bool StoreDefinitionOnce();
    // Removes the stored form with its print settings and stores this definition, in one unit of work.
    void ReplaceDefinition();

    // Removes every row of the form key from the four tables and its print settings, all or nothing.
    static void DeleteForm(int flag, int form, CDaoDatabase* db);
    // DeleteForm of a user form as a list showed it: only while it is stored, as a user form, under
    // the title shown. Otherwise nothing goes and the answer is the stale-delete text.
    static std::string DeleteFormAsShown(int flag, int form, const std::string& shownTitle, CDaoDatabase* db);

    std::int32_t nFlag = 0;
    std::int32_t nForm = 0;
    std::string sFna;        // the title, without the per-page flag
    bool bPageSum = false;   // sum each printed page by itself
    std::int32_t nOpen = 0;  // the form a module opens when not told which
    std::int32_t nTopNum = 0;
    std::vector<CFormColumn> columns;  // index = definition number
    std::vector<CFormTopWord> topWords;
    std::vector<CFormHeadNote> notes;  // head and tail notes together

  private:
    CDaoDatabase& db() const;

    CDaoDatabase* m_pDb = nullptr;  // the open year file's; not owned
};

// One column of a module's built-in definition, as the documents list them in tables.
struct FormColumnSpec {
    std::int32_t type, widths, less, more;
    const char* spec;
};

// Replaces the definition's columns by the table's, in order.
void AssignColumns(CFormDef* def, std::span<const FormColumnSpec> columns);

// One head (tail 0) or foot (tail 1) note of a form table: line, position in percent of the width,
// name and default words; used and not a system note.
struct FormNoteSpec {
    int tail, row, percent;
    const char* note;
    const char* words;
};

// Replaces the definition's notes by the table's, in order.
void AssignNotes(CFormDef* def, std::span<const FormNoteSpec> notes);

inline bool operator!=(const CFormDef& a, const CFormDef& b) {
    return !a.IsEqual(b);
}
