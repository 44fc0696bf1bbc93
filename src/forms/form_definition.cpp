// The records of a form definition and the rules that need no database.
#include "forms/form_definition.h"

#include <algorithm>

namespace {

// GetStoredTitle puts this mark in front and SetStoredTitle takes it off, so its value is part of
// the stored data. With another value, flagged titles already stored would load with the tab left
// in sFna and the flag off.
constexpr char kPageSumMark = '\t';

}  // namespace

// The packed numbers are compared whole, so hiding a column or changing only its edit width makes
// it differ, and CFormDef::IsEqual with it.
bool CFormColumn::operator==(const CFormColumn& other) const {
    return nType == other.nType && nFact == other.nFact && nLess == other.nLess && nMore == other.nMore &&
           sFormula == other.sFormula;
}

// The widths arrive already packed: 1210 means 12 characters displayed and 10 for editing.
void CFormColumn::Set(std::int32_t type, std::int32_t widths, std::int32_t less, std::int32_t more,
                      const std::string& formula) {
    nType = type;
    nFact = widths;
    nLess = less;
    nMore = more;
    sFormula = formula;
}

CColumnSpec CFormColumn::ParseColumnSpec() const {
    // The leading :: is required, because the member of the same name hides the free function.
    return ::ParseColumnSpec(sFormula);
}

void CFormColumn::BuildColumnSpec(const CColumnSpec& spec) {
    sFormula = FormatColumnSpec(spec);
    // A column the module does not fill has no code: only the display hundreds stay.
    if (spec.kind == kFormulaColumn || spec.kind == kComputedColumn) nType = nType / 100 * 100;
}

bool CFormTopWord::operator==(const CFormTopWord& other) const {
    return nCol1 == other.nCol1 && nRow1 == other.nRow1 && nCol2 == other.nCol2 && nRow2 == other.nRow2 &&
           sWords == other.sWords;
}

void CFormTopWord::Set(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2,
                       const std::string& words) {
    nCol1 = col1;
    nRow1 = row1;
    nCol2 = col2;
    nRow2 = row2;
    sWords = words;
}

bool CFormHeadNote::operator==(const CFormHeadNote& other) const {
    return bIsTail == other.bIsTail && nRow == other.nRow && nColPecent == other.nColPecent &&
           bIsUse == other.bIsUse && bIsSystem == other.bIsSystem && sNote == other.sNote &&
           sWords == other.sWords;
}

void CFormHeadNote::Set(std::int32_t isTail, std::int32_t row, std::int32_t colPercent, std::int32_t isUse,
                        std::int32_t isSystem, const std::string& note, const std::string& words) {
    bIsTail = isTail;
    nRow = row;
    nColPecent = colPercent;
    bIsUse = isUse;
    bIsSystem = isSystem;
    sNote = note;
    sWords = words;
}

CFormDef::CFormDef(CDaoDatabase* db, int flag, int form) : nFlag(flag), nForm(form), m_pDb(db) {}

void CFormDef::Set(CDaoDatabase* db, int flag, int form) {
    m_pDb = db;
    nFlag = flag;
    nForm = form;
}

bool CFormDef::IsEqual(const CFormDef& other) const {
    return nFlag == other.nFlag && nForm == other.nForm && sFna == other.sFna && nOpen == other.nOpen &&
           nTopNum == other.nTopNum && bPageSum == other.bPageSum && columns == other.columns &&
           topWords == other.topWords && notes == other.notes;
}

std::string CFormDef::GetStoredTitle() const {
    return bPageSum ? kPageSumMark + sFna : sFna;
}

void CFormDef::SetStoredTitle(const std::string& stored) {
    // The empty test comes first because front() on an empty string is undefined.
    bPageSum = !stored.empty() && stored.front() == kPageSumMark;
    sFna = bPageSum ? stored.substr(1) : stored;
}

// Note rows count from 0 and gaps count as lines: notes on rows 0 and 2 answer 3.
int CFormDef::GetNoteRowCount(bool tail, bool includeAll) const {
    int rows = 0;
    for (const CFormHeadNote& note : notes)
        if ((note.bIsTail != 0) == tail && (includeAll || note.bIsUse != 0))
            rows = std::max(rows, note.nRow + 1);
    return rows;
}

// Hidden columns are found too, as Code() ignores the display hundreds. With nType values 5 and
// 103, code 3 gives 1 here but 0 from FindDisplayColumn, which passes over the hidden first
// column.
int CFormDef::FindColumn(int code) const {
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [code](const CFormColumn& c) { return c.Code() == code; });
    return found == columns.end() ? -1 : static_cast<int>(found - columns.begin());
}

int CFormDef::FindDisplayColumn(int code) const {
    int position = 0;
    for (const CFormColumn& column : columns) {
        if (!column.IsDisplayed()) continue;
        if (column.Code() == code) return position;
        ++position;
    }
    return -1;
}

// Earlier columns are dropped, and an empty table leaves none. The spec text is copied into each
// column, so the table need not outlive the call, but its pointers must not be null.
void AssignColumns(CFormDef* def, std::span<const FormColumnSpec> columns) {
    def->columns.assign(columns.size(), CFormColumn());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FormColumnSpec& c = columns[i];
        def->columns[i].Set(c.type, c.widths, c.less, c.more, c.spec);
    }
}

void AssignNotes(CFormDef* def, std::span<const FormNoteSpec> notes) {
    def->notes.assign(notes.size(), CFormHeadNote());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const FormNoteSpec& n = notes[i];
        // The constants 1 and 0 set bIsUse and bIsSystem. The percent goes in unpacked, so a value
        // below 100 leaves the edit length at 0: 35 means position 35, length 0.
        def->notes[i].Set(n.tail, n.row, n.percent, 1, 0, n.note, n.words);
    }
}
