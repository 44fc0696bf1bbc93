/*
 * Runs the project and unit detail table, from its remembered conditions through its column layout
 * to the finished rows. The chosen row elements decide both the key columns and the nesting of the
 * rows, so a stored definition that no longer fits them is rebuilt while the form opens. LoadRows
 * reads captions, key lists and sums first, then builds the row tree, fills the key columns,
 * computes the amounts and at last drops empty rows. These steps depend on that order: the keys
 * stored in each row's hidden cells drive the later ones, and a row can be judged empty only once
 * its amounts exist.
 */
#include "projects/ck_rpt_doc.h"

#include <QDate>
#include <QDialog>
#include <algorithm>

#include "core/month_calendar.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "ledger/account_subject.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "projects/ck_rpt_arrangement.h"
#include "projects/ck_rpt_cond_dlg.h"
#include "projects/ck_type.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_padded_number.h"

namespace {

constexpr FormNoteSpec kNotes[] = {
    {0, 0, 1, "限制1", "系统生成"},      {0, 1, 1, "限制2", "系统生成"},
    {0, 1, 70, "限制3", "系统生成"},     {0, 1, 45, "报告期", "系统生成"},
    {0, 0, 90, "页码", "第 #pp 页"},     {0, 0, 91, "套打页码", "#pp"},
    {1, 0, 0, "主管前导", "会计主管："}, {1, 0, 10, "主管名", "系统生成"},
    {1, 0, 80, "制表员前导", "制表："},  {1, 0, 88, "操作员(制表)", "系统生成"},
};

// The level marks of the heading: place 1 "⑴" to "⑹", place 2 "①" to "⑥".
constexpr const char* kLevelMarks[2][6] = {{"⑴", "⑵", "⑶", "⑷", "⑸", "⑹"}, {"①", "②", "③", "④", "⑤", "⑥"}};

bool IsProject(int element) {
    return element == kCkPlace1 || element == kCkPlace2;
}

// Sum of the level lengths 0..level of a kind.
int LevelSum(int kind, int level) {
    int sum = 0;
    for (int l = 0; l <= level; ++l)
        sum += GetProjectLevelLength(kind, l);
    return sum;
}

}  // namespace

// ---- Conditions.

void CCkRptDoc::OnFormAttached() {
    std::vector<std::string>& saved = FormSettings();
    // Saved texts of any other count are replaced by the defaults, so FromTexts below gets the
    // count it needs.
    if (saved.size() != CCkRptConditions::kCount)
        saved = CCkRptConditions::Defaults(QDate::currentDate().month()).ToTexts();
    m_Cond.FromTexts(saved);
    // The three hidden cells hold a row's key for each level; RowKeys reads them back from behind
    // the displayed cells.
    SetHiddenCount(3);
}

void CCkRptDoc::StoreConditions() {
    FormSettings() = m_Cond.ToTexts();
}

bool CCkRptDoc::QueryParameters(int /*mode*/) {
    // The table's levels follow the lengths stored now: another operator may have changed them.
    StoredCkParams(GetDatabase());
    CCkDetailCondDlg dialog(GetDatabase());
    // The dialog works on a copy, so cancelling leaves the conditions and the remembered texts as
    // they were.
    dialog.m_Cond = m_Cond;
    // The month being kept, whatever month was reported on last.
    IntToPadded(BooksOpenMonth(GetDatabase()), dialog.m_Cond.month, 2, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    m_Cond = dialog.m_Cond;
    StoreConditions();
    return true;
}

// ---- Definition.

void CCkRptDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "项目、单位明细表";
    def->nOpen = 0;
    // Two heading rows let DefineDefaultTopWords put the title in one and the level marks in the
    // other.
    def->nTopNum = 2;
}

void CCkRptDoc::DefineDefaultColumns(CFormDef* def) {
    // The stored columns are read through a copy, since def->columns is about to be cleared. Those
    // with code 0 are the amount columns, which survive a change of the row layout.
    CFormDef stored(*def);
    stored.LoadColumns();
    std::vector<CFormColumn> amounts;
    for (const CFormColumn& column : stored.columns)
        if (column.Code() == 0) amounts.push_back(column);
    CKwDataArray subjects;
    // Subjects are loaded only when there are no stored amount columns to keep; otherwise the list
    // stays empty and the loop below adds nothing.
    if (amounts.empty()) CZwSubt(CZwSubt::ledgerMode).LoadBoundSubjects(GetDatabase(), subjects);

    def->columns.clear();
    const auto add = [def](int type, int widths, int less, int more, const std::string& spec) {
        def->columns.emplace_back().Set(type, widths, less, more, spec);
    };
    for (const KeyColumn& key : KeyColumns())
        add(key.type, key.widths, 0, 0, key.spec);
    add(100 + kNameColumn, 3030, 0, 0, "名    称/STRING/LEFT");
    for (int i = 0; i < subjects.GetSize(); ++i) {
        // "/" separates the parts of a column specification, so one inside a subject name would
        // shift the parts after it.
        const std::string name = StrReplace(subjects[i].GetName(), "/", "\\");
        add(100, 1515, 0, 2, name + "/NUMBER/RIGHT/1/0/y(" + subjects[i].GetCode() + ")");
    }
    def->columns.insert(def->columns.end(), amounts.begin(), amounts.end());
    NormaliseDisplayFlags(def);
}

// The key columns in the order of the row elements. This list serves both to define the layout and
// to check a stored one, so the two cannot drift apart.
std::vector<CCkRptDoc::KeyColumn> CCkRptDoc::KeyColumns() const {
    std::vector<KeyColumn> columns;
    for (const int element : m_Cond.elements) {
        if (element == kCkUnit) columns.push_back({121, 303, "单\\位/STRING/MID"});
        if (element == kCkSubject) columns.push_back({kSubjectColumn, 505, "会计\\科目/STRING/LEFT"});
        if (!IsProject(element)) continue;
        const std::string place = std::to_string(element + 1);
        columns.push_back({kProjectColumn + element, 808, "第" + place + "项目/STRING/LEFT"});
        // The level counts from 0 and is included: level 1 gives two columns, types 101 and 102
        // for place 1, 111 and 112 for place 2. FillKeyColumns looks these columns up by the same
        // scheme.
        for (int level = 0; level <= m_Cond.levels[static_cast<std::size_t>(element)]; ++level)
            columns.push_back({101 + 10 * element + level, 202,
                               "第" + place + "项目第" + std::to_string(level + 1) + "级/STRING/MID"});
    }
    return columns;
}

// Compares the key columns by code and order. Name and amount columns are left out, so editing the
// amounts does not cause a rebuild. An empty definition is not treated as a changed one.
void CCkRptDoc::OnDefinitionLoaded(CFormDef* def) {
    std::vector<int> stored, wanted;
    for (const CFormColumn& column : def->columns)
        if (column.Code() != 0 && column.Code() != kNameColumn) stored.push_back(column.Code());
    for (const KeyColumn& key : KeyColumns())
        wanted.push_back(key.type % 100);
    m_bLayoutRebuilt = !def->columns.empty() && stored != wanted;
    if (!m_bLayoutRebuilt) return;
    DefineDefaultColumns(def);
    // The old headings belong to the old column positions; OnInitDocumentDone defines new ones.
    def->topWords.clear();
}

void CCkRptDoc::OnInitDocumentDone(CFormDef* def) {
    if (!m_bLayoutRebuilt) return;
    // Cleared at once, so that one rebuild is saved once.
    m_bLayoutRebuilt = false;
    DefineDefaultTopWords(def);
    // Columns and headings of the new layout replace the stored ones together.
    platform::Transaction work(*GetDatabase());
    def->SaveColumns();
    def->SaveTopWords();
    work.commit();
}

int CCkRptDoc::GetColumnDisplayRule(CFormDef* def, int column) {
    return def->columns.at(static_cast<std::size_t>(column)).Code() == kNameColumn ? 1 : 2;
}

void CCkRptDoc::DefineDefaultNotes(CFormDef* def) {
    AssignNotes(def, kNotes);
}

void CCkRptDoc::DefineDefaultTopWords(CFormDef* def) {
    CKwDoc::DefineDefaultTopWords(def);
    int first = -1;
    std::vector<int> codes;
    const bool run = ApplyColumnListV(def, first, codes, {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16});
    const int n = static_cast<int>(codes.size());
    // A single level column, or level columns that do not form a run, keep the standard headings.
    if (!run || n <= 1) return;
    // p is the first level column counted from 1. With two heading rows half is 1: the title fills
    // row 1 and the marks row 2.
    const int p = first + 1, rows = def->nTopNum, half = rows / 2;
    // The level columns get the two-row heading in place of their own blocks.
    std::erase_if(def->topWords, [p, n](const CFormTopWord& w) { return w.nCol1 >= p && w.nCol2 < p + n; });
    CFormTopWord& title = def->topWords.emplace_back();
    title.Set(p, 1, p + n - 1, half, "科目");
    for (int i = 0; i < n; ++i) {
        const int code = codes[static_cast<std::size_t>(i)];
        CFormTopWord& mark = def->topWords.emplace_back();
        // The tens of the code choose the place and the units the level: code 12 gives
        // kLevelMarks[1][1], "②". The code list passed above keeps both indexes in range.
        mark.Set(p + i, half + 1, p + i, rows, kLevelMarks[code / 10][code % 10 - 1]);
    }
}

// Fills the system-made head fields when they are shown; other notes keep their text. Month "05"
// of 2024 reads "2024年 05月".
std::string CCkRptDoc::HeadText(const std::string& note, const std::string& text) const {
    constexpr const char* kLimits[] = {"限制1", "限制2", "限制3"};
    for (std::size_t i = 0; i < 3; ++i)
        if (note == kLimits[i]) return m_Captions[i];
    if (note == "报告期") {
        CRootApp* app = CRootApp::Instance();
        const int year = app ? app->GetDataFile().GetYear() : 0;
        return std::to_string(year) + "年 " + m_Cond.month + "月";
    }
    return text;
}

// ---- Loading.

void CCkRptDoc::LoadData() {
    LoadRows();
    // An empty table would look like a fault: the user is told why it has no rows.
    if (m_Rows.empty())
        platform::prompt().message(
            CkEmptyTableReason(m_Cond, ReadCkSubjectMode(m_Cond.subject, GetDatabase())),
            platform::Icon::Information);
}

void CCkRptDoc::LoadRows() {
    CKwWaitWnd wait;
    CDaoDatabase* db = GetDatabase();
    m_Captions = BuildCkLimitCaptions(m_Cond, db);
    CRootApp* app = CRootApp::Instance();
    const std::string ownName = app ? app->GetDataFile().GetUnitName(true) : std::string();
    // One list per row level, read once: BuildRows walks the same list again under each row of the
    // level above. An unused level gets an empty list.
    for (std::size_t level = 0; level < 3; ++level)
        m_KeyLists[level] = LoadCkKeyList(m_Cond, m_Cond.elements[level], db, ownName);
    QueryCkPmGroups(m_Cond, db, m_Groups);
    m_Rows.clear();
    m_RowMarks.clear();
    CkRowKeys keys;
    std::array<int, 3> levels = {0, 0, 0};
    BuildRows(0, FindDisplayColumn(kNameColumn), keys, levels);
    FillKeyColumns();
    ComputeAmounts();
    RemoveEmptyRows();
}

CkRowKeys CCkRptDoc::RowKeys(const Row& row) const {
    CkRowKeys keys;
    const auto first = static_cast<std::size_t>(GetDisplayCount());
    // A row shorter than expected leaves the remaining keys empty.
    for (std::size_t i = 0; i < 3 && first + i < row.size(); ++i)
        keys[i] = row[first + i];
    return keys;
}

bool CCkRptDoc::HasMatchingGroup(const CkRowKeys& keys) const {
    for (std::size_t i = 0; i < m_Groups.Size(); ++i)
        if (CkGroupInRow(m_Groups, i, m_Cond.elements, keys)) return true;
    return false;
}

// Walks the key list of one level and calls itself for the next, with keys and levels holding the
// path down to the current row.
void CCkRptDoc::BuildRows(std::size_t level, int namePosition, CkRowKeys& keys, std::array<int, 3>& levels) {
    // The first unused level ends the descent, so the elements must be packed to the front; a gap
    // would hide the levels after it.
    if (level > 2 || m_Cond.elements[level] < 0) return;
    const int element = m_Cond.elements[level];
    const std::vector<CkKeyEntry>& list = m_KeyLists[level];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CkKeyEntry& entry = list[i];
        keys[level] = entry.code;
        levels[level] = IsProject(element) ? GetProjectCodeLevel(entry.code) : 0;
        // Deeper keys are still empty here, so the test covers the entry as a whole. Skipping it
        // also skips the rows that would be nested under it.
        if (m_Cond.suppress[static_cast<std::size_t>(element)] && !HasMatchingGroup(keys)) continue;
        Row row;
        std::string mark;
        const auto displayed = static_cast<std::size_t>(MakeEmptyRow(row, mark));
        std::copy(keys.begin(), keys.end(), row.begin() + static_cast<std::ptrdiff_t>(displayed));
        if (namePosition >= 0) {
            // Two spaces for each row level and each project level on the path: a row on level 1
            // under a project of code level 1 is indented by 2 * (1 + 1) = 4.
            const int indent = 2 * (static_cast<int>(level) + levels[0] + levels[1] + levels[2]);
            row[static_cast<std::size_t>(namePosition)] =
                std::string(static_cast<std::size_t>(std::max(0, indent)), ' ') + entry.name;
        }
        // The row is stored before the rows below it are built, which gives the tree order that
        // RemoveEmptyRows relies on.
        m_Rows.push_back(std::move(row));
        m_RowMarks.push_back(std::move(mark));
        // A project with lower projects in the list gets the next level's rows under its lowest ones.
        if (IsProject(element) && i + 1 < list.size() && list[i + 1].code.starts_with(entry.code)) continue;
        BuildRows(level + 1, namePosition, keys, levels);
    }
    // Clears this level on the way back. A key left over here would make the next upper row look
    // like a deeper one to DeepestLevel and narrow its match.
    keys[level].clear();
    levels[level] = 0;
}

int CCkRptDoc::DeepestLevel(const CkRowKeys& keys) const {
    for (int level = 2; level >= 0; --level)
        if (m_Cond.elements[static_cast<std::size_t>(level)] >= 0 &&
            !keys[static_cast<std::size_t>(level)].empty())
            return level;
    return -1;
}

// Writes only the key of the row's own, deepest level; the upper keys stand in the rows above it.
void CCkRptDoc::FillKeyColumns() {
    const int unitColumn = FindDisplayColumn(kUnitColumn), subjectColumn = FindDisplayColumn(kSubjectColumn);
    for (Row& row : m_Rows) {
        const CkRowKeys keys = RowKeys(row);
        const int level = DeepestLevel(keys);
        if (level < 0) continue;
        const std::string& key = keys[static_cast<std::size_t>(level)];
        const int element = m_Cond.elements[static_cast<std::size_t>(level)];
        const auto put = [&row](int position, std::string text) {
            // A column that is not displayed has a negative position and is passed over.
            if (position >= 0) row[static_cast<std::size_t>(position)] = std::move(text);
        };
        if (element == kCkUnit) put(unitColumn, key);
        if (element == kCkSubject) put(subjectColumn, key);
        if (!IsProject(element)) continue;
        // The first character is the kind digit. With level lengths 2 and 3, key "012345" has n =
        // 5, which equals LevelSum for level 1. The project column then shows " 12345", indented
        // by one space, and the column of level 2 shows "345", the part after the first two
        // digits.
        const int n = static_cast<int>(key.size()) - 1, kind = key[0] - '0';
        int found = -1;
        for (int l = 0; l <= 5 && found < 0; ++l)
            if (LevelSum(kind, l) == n) found = l;
        // A code whose length ends on none of the six levels leaves its key columns blank.
        if (found < 0) continue;
        put(FindDisplayColumn(kProjectColumn + element),
            std::string(static_cast<std::size_t>(found), ' ') + key.substr(1));
        put(FindDisplayColumn(kLevelColumn + 10 * element + found),
            key.substr(static_cast<std::size_t>(1 + (found > 0 ? LevelSum(kind, found - 1) : 0))));
    }
}

void CCkRptDoc::ComputeAmounts() {
    CCkCaculate calc;
    calc.m_pGroups = &m_Groups;
    calc.m_pConditions = &m_Cond;
    // The formula columns are the same for all rows, so they are collected once before the loop.
    std::vector<int> formulas;
    for (int position = 0; position < GetDisplayCount(); ++position)
        if (DisplayedWork(position).kind == kFormulaColumn && !DisplayedWork(position).formula.empty())
            formulas.push_back(position);
    for (Row& row : m_Rows) {
        calc.m_Keys = RowKeys(row);
        for (const int position : formulas) {
            std::string value;
            int type = 0;
            // A formula that fails leaves a blank cell, which RemoveEmptyRows counts as empty.
            if (!calc.Calculate(DisplayedWork(position).formula, value, type)) value.clear();
            row[static_cast<std::size_t>(position)] = value;
        }
    }
}

// Compares only the levels where the upper row has a key: "012" has both "01234" and "012" with a
// unit key below it. An empty upper key sets no limit.
bool CCkRptDoc::IsBelow(const Row& upper, const Row& lower) const {
    const CkRowKeys above = RowKeys(upper), below = RowKeys(lower);
    for (std::size_t level = 0; level < 3; ++level)
        if (m_Cond.elements[level] >= 0 && !above[level].empty() && !below[level].starts_with(above[level]))
            return false;
    return true;
}

void CCkRptDoc::RemoveEmptyRows() {
    std::vector<int> numbers;
    for (int position = 0; position < GetDisplayCount(); ++position)
        if (DisplayedWork(position).type.starts_with("NUMBER")) numbers.push_back(position);
    // Goes from the last row up, so lower rows are gone before the row above them is judged, and a
    // parent left without any can go too. Erasing also leaves the positions still to be visited
    // unchanged.
    for (std::size_t r = m_Rows.size(); r-- > 0;) {
        const Row& row = m_Rows[r];
        // Empty means blank text, not a zero amount. If no number column is displayed, the test
        // holds for every row.
        const bool empty =
            std::ranges::all_of(numbers, [&row](int p) { return row[static_cast<std::size_t>(p)].empty(); });
        if (!empty) continue;
        // Rows are in tree order: anything below a row follows it at once.
        if (r + 1 < m_Rows.size() && IsBelow(row, m_Rows[r + 1])) continue;
        // The "消空行" box of the row's own element decides; a row without any key stays.
        const int level = DeepestLevel(RowKeys(row));
        if (level < 0 ||
            !m_Cond.suppress[static_cast<std::size_t>(m_Cond.elements[static_cast<std::size_t>(level)])])
            continue;
        m_Rows.erase(m_Rows.begin() + static_cast<std::ptrdiff_t>(r));
        // Marks and rows share their index, so both are erased together.
        m_RowMarks.erase(m_RowMarks.begin() + static_cast<std::ptrdiff_t>(r));
    }
}
