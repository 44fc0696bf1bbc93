/*
 * Keeps the project and unit breakdown of a voucher, its PM lines, beside the voucher rows held by
 * the base document. SetCurrentLine reads a row's subject, side and marks, and the table methods
 * then work on the entries of m_arrPm that match that subject and side. Saving takes two steps
 * that must run in order: CheckLineBreakdown resolves every code and fills m_Built, then
 * SaveLineBreakdown stamps m_Built with the voucher head and writes it. Each project or unit code
 * carries the step at which it was read or typed, so a later rename or deletion can be followed
 * before the check.
 */
#include "projects/ck_doc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/number_text.h"
#include "platform/database.h"
#include "platform/sql_quote.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"
#include "projects/ck_type.h"

namespace {

// A PM line whose amount is below kAmountTiny counts as blank and is not written. kSideTiny
// decides whether a debit or credit cell is filled and guards the divisions by quantity.
// kSumTolerance is half a cent: against 100.00 a sum of 100.004 passes and 100.01 is refused.
constexpr double kAmountTiny = 0.001;
constexpr double kSideTiny = 0.00001;
constexpr double kSumTolerance = 0.005;

std::string numberText(double value, int decimals) {
    return PlainNumber(value, 0, decimals);
}

// What Subt says about a subject. k0 and k1 hold the kind of the first and second project as
// number text, and an empty mark means the subject does not ask for that place.
struct SubjectMarks {
    bool found = false;
    bool projectKept = false;
    std::string k0, k1, dw;
};

// An empty code, a null database or a missing row all give found = false with empty marks, so
// callers need no separate check for the database.
SubjectMarks loadMarks(const std::string& code, CDaoDatabase* db) {
    SubjectMarks marks;
    if (code.empty() || !db) return marks;
    platform::Statement row(*db,
                            "Select Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(DW) From Subt Where Rtrim(KNO)=?");
    row.bind(1, std::string_view(code));
    if (!row.step()) return marks;
    marks.found = true;
    const std::string op = row.text(0);
    marks.projectKept = op == "a" || op == "A";
    marks.k0 = row.text(1);
    marks.k1 = row.text(2);
    marks.dw = row.text(3);
    return marks;
}

// Searches the code together with its subtree: exactly one hit that is the code itself means it
// exists and has nothing below it. A project with one child gives two hits and is refused. The
// name is written only on success, so callers clear it first.
bool isProjectLeaf(const std::string& code, std::string* name, CDaoDatabase* db) {
    if (code.size() < 2 || !db) return false;
    std::vector<CCkKm> found;
    if (CCkKm(code).SelectFields(db, found, scopeSubtree) != 1 || found.front().GetCode() != code)
        return false;
    if (name) *name = found.front().Name();
    return true;
}

// How a kind (or the units) resolves a PM line's code at save time: 0 none exists, 1 exactly one
// (its code), 2 several (the line's own code must be valid).
struct CodeChoice {
    int count = 0;
    std::string only;
};

// The code is taken over only when the count is 1; for 0 or several, `only` stays empty and the
// caller has to decide by the count.
CodeChoice projectChoice(const std::string& mark, CDaoDatabase* db) {
    CCkKm only;
    CodeChoice choice;
    choice.count = only.GetOnlyLeaf(TextToInt(mark), db);
    if (choice.count == 1) choice.only = only.GetCode();
    return choice;
}

CodeChoice unitChoice(CDaoDatabase* db) {
    CCkDw only;
    CodeChoice choice;
    choice.count = only.GetOnly(db);
    if (choice.count == 1) choice.only = only.KNO;
    return choice;
}

// What the line lacks when the subject's mode asks for a project of kind `mark` that the line does not
// name and the kind cannot supply alone: "第1项目“0部门”", with a note when the kind has no project
// yet; "" when nothing is missing.
std::string missingProject(int place, const std::string& mark, const CodeChoice& choice,
                           const std::string& code, CDaoDatabase* db) {
    // With several projects to choose from, a code that is present but wrong also returns "", so
    // the caller reports it as invalid rather than as missing.
    if (mark.empty() || choice.count == 1 || (choice.count > 1 && !code.empty())) return {};
    const std::vector<std::string> kinds = GetProjectItemNames(db);
    const std::size_t kind = static_cast<std::size_t>(TextToInt(mark));
    // A kind number beyond the list of names falls back to the mark itself, so the message still
    // identifies the kind.
    std::string text =
        "第" + std::to_string(place) + "项目“" + (kind < kinds.size() ? kinds[kind] : mark) + "”";
    return choice.count == 0 ? text + "（此类尚未建立项目）" : text;
}

// Resolves one code of a PM line; false when the line cannot be written.
bool resolveCode(const std::string& mark, const CodeChoice& choice, std::string& code, bool unit,
                 CDaoDatabase* db) {
    // A place the subject does not ask for is emptied, so a code left on the line from other marks
    // is not written. This test must stay ahead of the count test, because callers pass a count of
    // 0 for an empty mark.
    if (mark.empty()) {
        code.clear();
        return true;
    }
    if (choice.count == 0) return false;
    // A single existing code replaces whatever the line holds. SetCurrentLine hides the column in
    // this case, so the operator had no cell to type it in.
    if (choice.count == 1) {
        code = choice.only;
        return true;
    }
    if (unit) return CCkDw().Load(code, db);
    // The first character of a project code is its kind. With mark "0" the code "1101" is refused
    // even when it is a valid project without children.
    return !code.empty() && code.compare(0, 1, mark) == 0 && isProjectLeaf(code, nullptr, db);
}

std::string sideText(int direction) {
    return direction > 0 ? "借方" : "贷方";
}

}  // namespace

void CCkDoc::OnFormAttached() {
    CKwzwpzDoc::OnFormAttached();
    // The stored settings may be shorter than the positions read here; a missing entry counts as
    // 0. Any other non-zero number becomes 1, because GetAttachedFormNo multiplies these flags.
    const std::vector<std::string>& settings = FormSettings();
    const auto flag = [&](std::size_t at) {
        return at < settings.size() ? (TextToInt(settings[at]) != 0 ? 1 : 0) : 0;
    };
    m_bShowMry = flag(kShowMrySetting);
    m_bShowCode = flag(kShowCodeSetting);
}

void CCkDoc::OnCloseDocument() {
    std::vector<std::string>& settings = FormSettings();
    // The list is grown before it is written by position, since OnFormAttached also accepts a
    // shorter one.
    if (settings.size() < kSettingsSize) settings.resize(kSettingsSize);
    settings[kShowMrySetting] = std::to_string(m_bShowMry);
    settings[kShowCodeSetting] = std::to_string(m_bShowCode);
    CKwzwpzDoc::OnCloseDocument();
}

// Widens the base document's answer: a subject marked to keep projects is open even when the base
// says it is not.
bool CCkDoc::IsAccountOpen(const std::string& code) const {
    return CKwzwpzDoc::IsAccountOpen(code) || IsProjectSubject(code);
}

// The text is left empty and the answer lies in the return value: unsaved edits count only when
// UpdateReadOnly reports that the voucher can be edited.
bool CCkDoc::GetSavePrompt(std::string& text) {
    text.clear();
    return !UpdateReadOnly() && HasUnsavedEdits();
}

// Forgets the PM lines and everything SetCurrentLine derived. An empty m_strSubject makes
// GetPmLineCount return 0 and SetPmCellText do nothing until a row is chosen again. The summary
// and code display flags are kept, as they belong to the form and not to the voucher.
void CCkDoc::ResetPm() {
    m_arrPm.clear();
    m_strSubject.clear();
    m_strK0.clear();
    m_strK1.clear();
    m_strDwMark.clear();
    m_bProjectLine = 0;
    m_nCurrentRow = -1;
    m_bPrj1Col = m_bPrj2Col = m_bDwCol = 0;
    m_bQty = 0;
    m_nDir = 0;
    // The attached table's code widths follow the lengths stored now: another operator may have
    // changed them since log-on.
    if (CDaoDatabase* db = GetDatabase()) StoredCkParams(db);
}

void CCkDoc::NewData() {
    CKwzwpzDoc::NewData();
    ResetPm();
    AddPmLines({CCkPmRec()});
    if (!m_Rows.empty()) SetCurrentLine(0);
}

// The base load comes first because the PM lines are looked up by the TT and CER in m_Head.
// SetCurrentLine comes last, since it may give a side to lines that are already in m_arrPm.
void CCkDoc::LoadVoucher() {
    CKwzwpzDoc::LoadVoucher();
    ResetPm();
    CCkPmRecArray list;
    if (CDaoDatabase* db = GetDatabase()) LoadPmVoucher(list, m_Head.TT, m_Head.CER, db);
    if (list.empty()) list.emplace_back();
    AddPmLines(list);
    if (!m_Rows.empty()) SetCurrentLine(0);
}

// The names are cleared first because a failed lookup leaves them untouched. The Ok flags set here
// are what SumPmAmounts and the lost-code messages rely on later; without a database all three are
// false.
void CCkDoc::RefreshCodes(CCkPmLine& line) const {
    CDaoDatabase* db = GetDatabase();
    line.prj1Name.clear();
    line.prj2Name.clear();
    line.dwName.clear();
    line.prj1Ok = isProjectLeaf(line.rec.KNO0, &line.prj1Name, db);
    line.prj2Ok = isProjectLeaf(line.rec.KNO1, &line.prj2Name, db);
    CCkDw unit;
    line.dwOk = !line.rec.DW.empty() && db && unit.Load(line.rec.DW, db);
    if (line.dwOk) line.dwName = unit.NA;
}

// `readAt` is the step at which the codes in `list` were read, the latest step by default.
// FollowTypedCodes later applies the code changes made after it.
void CCkDoc::AddPmLines(const CCkPmRecArray& list, std::optional<code_moves::Step> readAt) {
    const code_moves::Step now = readAt ? *readAt : code_moves::Latest(GetDatabase());
    for (const CCkPmRec& rec : list) {
        CCkPmLine line;
        line.rec = rec;
        line.prj1At = line.prj2At = line.dwAt = now;
        RefreshCodes(line);
        line.myText = numberText(rec.MY, 2);
        line.nuText = numberText(rec.NU, 4);
        // The price is not taken from the record but worked out: amount 100 and quantity 8 show
        // 12.5. A quantity near zero or a negative result shows 0.
        const double price = std::fabs(rec.NU) < kSideTiny ? 0.0 : rec.MY / rec.NU;
        line.priceText = numberText(price < -kSideTiny ? 0.0 : price, 4);
        m_arrPm.push_back(std::move(line));
    }
}

// Returns 0 and changes nothing when the account, debit or credit column is not displayed,
// otherwise 2. A subject that keeps no projects leaves m_strSubject empty, and the table then has
// no lines.
int CCkDoc::SetCurrentLine(int row) {
    using namespace pz_column;
    if (FindDisplayColumn(kAccount) < 0 || FindDisplayColumn(kDebit) < 0 || FindDisplayColumn(kCredit) < 0)
        return 0;
    CDaoDatabase* db = GetDatabase();
    const SubjectMarks marks = loadMarks(Cell(row, kAccount), db);
    m_nCurrentRow = row;
    m_bProjectLine = marks.projectKept ? 1 : 0;
    m_strSubject = marks.projectKept ? Cell(row, kAccount) : std::string();
    m_strK0 = marks.k0;
    m_strK1 = marks.k1;
    m_strDwMark = marks.dw;
    // The side is 1 for debit, -1 for credit and 0 while neither is filled. The absolute value is
    // used so that negative entries count too: a credit of -50 gives -1.
    m_nDir = std::fabs(CellValue(row, kDebit)) > kSideTiny    ? 1
             : std::fabs(CellValue(row, kCredit)) > kSideTiny ? -1
                                                              : 0;
    // Lines typed before the amount take the side the amount gives.
    if (m_nDir != 0) SetLineSide(m_nDir);
    // Must be reset before projectColumn runs, because that lambda switches it on as soon as
    // either kind of project carries quantities.
    m_bQty = 0;
    const auto projectColumn = [&](const std::string& mark) {
        if (mark.empty()) return 0;
        int quantity = 0;
        std::string name;
        GetSysParamText(TextToInt(mark), quantity, name, db);
        if (quantity != 0) m_bQty = 1;
        CCkKm only;
        // The column is hidden only when the kind has exactly one project without children, which
        // resolveCode fills in by itself. A kind with no project still shows its column.
        return only.GetOnlyLeaf(TextToInt(mark), db) == 1 ? 0 : 1;
    };
    m_bPrj1Col = projectColumn(m_strK0);
    m_bPrj2Col = projectColumn(m_strK1);
    m_bDwCol = m_strDwMark.empty() ? 0 : (CCkDw().GetOnly(db) == 1 ? 0 : 1);
    return 2;
}

// Lines typed before the row had an amount carry side 0 and are counted only while m_nDir is 0,
// until SetLineSide gives them a side.
int CCkDoc::GetPmLineCount() const {
    if (m_strSubject.empty()) return 0;
    return static_cast<int>(std::count_if(m_arrPm.begin(), m_arrPm.end(), [&](const CCkPmLine& line) {
        return line.rec.KNO == m_strSubject && line.rec.F == m_nDir;
    }));
}

// Turns a table row into a position in m_arrPm, where lines of other subjects and sides may lie
// between. If the entries belong to A, B, A and A is current, row 1 gives position 2. A row that
// does not exist gives the size of m_arrPm, which callers must test before indexing.
int CCkDoc::GetPmIndex(int n) const {
    const int size = static_cast<int>(m_arrPm.size());
    if (m_strSubject.empty() || n < 0) return size;
    for (int i = 0; i < size; ++i)
        if (m_arrPm[i].rec.KNO == m_strSubject && m_arrPm[i].rec.F == m_nDir && n-- == 0) return i;
    return size;
}

// Column numbers in GetPmCellText and SetPmCellText are positions in this list, so they shift with
// the flags. With only the second project and quantities on, 0 is the second project, 1 the
// quantity, 2 the price and 3 the amount.
std::vector<CkPmColumn> CCkDoc::ShownColumns() const {
    std::vector<CkPmColumn> columns;
    if (m_bShowMry) columns.push_back(CkPmColumn::Summary);
    if (m_bPrj1Col) columns.push_back(CkPmColumn::FirstProject);
    if (m_bPrj2Col) columns.push_back(CkPmColumn::SecondProject);
    if (m_bDwCol) columns.push_back(CkPmColumn::Unit);
    if (m_bQty) {
        columns.push_back(CkPmColumn::Quantity);
        columns.push_back(CkPmColumn::Price);
    }
    columns.push_back(CkPmColumn::Amount);
    return columns;
}

bool CCkDoc::GetPmCellText(int row, int column, CkPmCell& cell) const {
    const std::vector<CkPmColumn> columns = ShownColumns();
    const int index = GetPmIndex(row);
    if (index >= static_cast<int>(m_arrPm.size()) || column < 0 || column >= static_cast<int>(columns.size()))
        return false;
    const CCkPmLine& line = m_arrPm[index];
    // A stored project code starts with its kind, which the cell leaves out: "0101" is shown as
    // "101". SetPmCellText puts it back.
    const auto withoutKind = [](const std::string& code) { return code.empty() ? code : code.substr(1); };
    switch (columns[column]) {
        case CkPmColumn::Summary:
            cell = {line.rec.Mry, "MDBSTRING", 40, 0};
            break;
        case CkPmColumn::FirstProject:
            cell = {withoutKind(line.rec.KNO0), "STRING DIGIT", GetProjectCodeLength(TextToInt(m_strK0), 5),
                    0};
            break;
        case CkPmColumn::SecondProject:
            cell = {withoutKind(line.rec.KNO1), "STRING DIGIT", GetProjectCodeLength(TextToInt(m_strK1), 5),
                    0};
            break;
        case CkPmColumn::Unit:
            cell = {line.rec.DW, "STRING DIGIT", GetCkParam(101), 0};
            break;
        case CkPmColumn::Quantity:
            cell = {line.nuText, "NUMBER", 14, 4};
            break;
        case CkPmColumn::Price:
            cell = {line.priceText, "NUMBER", 14, 4};
            break;
        case CkPmColumn::Amount:
            cell = {line.myText, "NUMBER", 14, 2};
            break;
    }
    return true;
}

void CCkDoc::SetPmCellText(int row, int column, const std::string& text,
                           std::optional<code_moves::Step> typedAt) {
    if (m_strSubject.empty()) return;
    const std::vector<CkPmColumn> columns = ShownColumns();
    if (column < 0 || column >= static_cast<int>(columns.size())) return;
    // Typing in the row just below the last one adds a line. Rows further down find no position
    // and are ignored by the check that follows.
    if (row == GetPmLineCount()) AppendPmLine();
    const int index = GetPmIndex(row);
    if (index >= static_cast<int>(m_arrPm.size())) return;
    CCkPmLine& line = m_arrPm[index];
    // A cleared cell stays an empty code; adding the kind to it would leave a code made of the
    // kind alone.
    const auto withKind = [&](const std::string& mark) { return text.empty() ? text : mark + text; };
    // The step is noted for the typed code only, so the other codes of the line keep their own
    // steps for FollowTypedCodes.
    const auto typed = [&] { return typedAt ? *typedAt : code_moves::Latest(GetDatabase()); };
    switch (columns[column]) {
        case CkPmColumn::Summary:
            line.rec.Mry = text;
            break;
        case CkPmColumn::FirstProject:
            line.rec.KNO0 = withKind(m_strK0);
            line.prj1At = typed();
            break;
        case CkPmColumn::SecondProject:
            line.rec.KNO1 = withKind(m_strK1);
            line.prj2At = typed();
            break;
        case CkPmColumn::Unit:
            line.rec.DW = text;
            line.dwAt = typed();
            break;
        case CkPmColumn::Quantity:
            line.rec.NU = TextToDouble(text);
            line.nuText = text;
            AmountFromPrice(line);
            break;
        case CkPmColumn::Price:
            line.priceText = text;
            AmountFromPrice(line);
            break;
        case CkPmColumn::Amount:
            line.rec.MY = TextToDouble(text);
            line.rec.F = m_nDir;
            line.myText = text;
            if (m_bQty) PriceFromAmount(line);
            break;
    }
    RefreshCodes(line);
}

// Reads the price from its text, since the record has no price of its own. A negative price leaves
// the amount alone. Quantity 3 at 0.3333 gives 0.9999, rounded to 1.00.
void CCkDoc::AmountFromPrice(CCkPmLine& line) const {
    const double price = TextToDouble(line.priceText);
    if (price < -kSideTiny) return;
    line.rec.MY = RoundTo(line.rec.NU * price, 2);
    line.rec.F = m_nDir;
    line.myText = numberText(line.rec.MY, 2);
}

// The price is only shown again and the amount stays as typed: 100 over 3 shows 33.3333. A zero
// quantity, or a quantity and amount of opposite sign, shows 0.
void CCkDoc::PriceFromAmount(CCkPmLine& line) {
    const double price = std::fabs(line.rec.NU) > kSideTiny ? line.rec.MY / line.rec.NU : 0.0;
    line.priceText = numberText(price < -kSideTiny ? 0.0 : price, 4);
}

void CCkDoc::AppendPmLine() {
    CCkPmLine line;
    line.rec.KNO = m_strSubject;
    line.rec.F = m_nDir;
    m_arrPm.push_back(std::move(line));
}

// A positive n adds blank lines after the last line of the current subject and side, or at the end
// of m_arrPm when there is none. A negative n removes lines from the bottom, so -2 on three lines
// leaves the first.
void CCkDoc::InsertPmLines(int n) {
    if (n > 0) {
        const int count = GetPmLineCount();
        const int at = count == 0 ? static_cast<int>(m_arrPm.size()) : GetPmIndex(count - 1) + 1;
        CCkPmLine empty;
        empty.rec.KNO = m_strSubject;
        empty.rec.F = m_nDir;
        m_arrPm.insert(m_arrPm.begin() + at, n, empty);
        return;
    }
    // The count is taken anew on each pass, as every erase changes both it and the position of the
    // last line.
    for (int i = 0; i < -n && GetPmLineCount() > 0; ++i)
        m_arrPm.erase(m_arrPm.begin() + GetPmIndex(GetPmLineCount() - 1));
    if (GetPmLineCount() == 0) AppendPmLine();
}

// A row that does not exist removes nothing. Removing the last remaining line puts a blank one in
// its place, so the table keeps a line to type in.
void CCkDoc::RemovePmLine(int row) {
    const int index = GetPmIndex(row);
    if (index < static_cast<int>(m_arrPm.size())) m_arrPm.erase(m_arrPm.begin() + index);
    if (GetPmLineCount() == 0) AppendPmLine();
}

void CCkDoc::InsertPmLinesAt(int first, int last, int count) {
    const int rows = GetPmLineCount();
    if (count == 0 || first < 0 || first > last || last >= rows) return;
    std::vector<int> at;  // the positions of the current line's PM lines in m_arrPm
    for (int row = 0; row < rows; ++row)
        at.push_back(GetPmIndex(row));
    std::vector<CCkPmLine> lines;
    for (int index : at)
        lines.push_back(m_arrPm[index]);
    CCkPmLine empty;
    empty.rec.KNO = m_strSubject;
    empty.rec.F = m_nDir;
    if (count > 0) {
        // The move stops at the table's edge. Here and in the other branch the later position is
        // changed first, so that the earlier one is still valid for the second step.
        const int moved = std::min(count, rows - 1 - last);
        lines.erase(lines.begin() + last + 1, lines.begin() + last + 1 + moved);
        lines.insert(lines.begin() + first, moved, empty);
    } else {
        const int moved = std::min(-count, first);
        lines.insert(lines.begin() + last + 1, moved, empty);
        lines.erase(lines.begin() + first - moved, lines.begin() + first);
    }
    // Same number of lines: they go back to the places the current line's lines held.
    for (std::size_t i = 0; i < at.size(); ++i)
        m_arrPm[at[i]] = std::move(lines[i]);
}

std::vector<std::string> CCkDoc::DetailLedgerArguments(int row) const {
    CDaoDatabase* db = GetDatabase();
    const int index = GetPmIndex(row);
    const CCkPmRec line = index < static_cast<int>(m_arrPm.size()) ? m_arrPm[index].rec : CCkPmRec();
    // A hidden column has no typed code to rely on, so the kind's only project is used, or "" when
    // there is not exactly one. A place without a mark is "" as well.
    const auto project = [&](const std::string& mark, int shown, const std::string& code) {
        if (mark.empty()) return std::string();
        if (shown) return code;
        const CodeChoice choice = projectChoice(mark, db);
        return choice.count == 1 ? choice.only : std::string();
    };
    std::string unit;
    if (!m_strDwMark.empty()) {
        const CodeChoice choice = m_bDwCol ? CodeChoice{} : unitChoice(db);
        unit = m_bDwCol ? line.DW : choice.only;
    }
    return {m_strSubject, project(m_strK0, m_bPrj1Col, line.KNO0), project(m_strK1, m_bPrj2Col, line.KNO1),
            unit};
}

// Sums rows from `from` up to but not including `to`. A line is left out when a shown column holds
// a code that was not accepted; hidden columns are not tested, because their code is filled in at
// save time.
double CCkDoc::SumPmAmounts(int from, int to) const {
    double sum = 0;
    for (int row = std::max(from, 0); row < to; ++row) {
        const int index = GetPmIndex(row);
        if (index >= static_cast<int>(m_arrPm.size())) break;
        const CCkPmLine& line = m_arrPm[index];
        if ((m_bPrj1Col && !line.prj1Ok) || (m_bPrj2Col && !line.prj2Ok) || (m_bDwCol && !line.dwOk))
            continue;
        sum += line.rec.MY;
    }
    return sum;
}

// A subject may stand on several rows, so more than one side can be set at once. A single row
// counts once, with debit tested first.
CCkDoc::LineSides CCkDoc::CountLineSides(const std::string& subject) const {
    using namespace pz_column;
    LineSides sides;
    if (FindDisplayColumn(kAccount) < 0 || FindDisplayColumn(kDebit) < 0 || FindDisplayColumn(kCredit) < 0)
        return sides;
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row) {
        if (Cell(row, kAccount) != subject) continue;
        if (CellValue(row, kDebit) > kSideTiny)
            sides.debit = true;
        else if (CellValue(row, kCredit) > kSideTiny)
            sides.credit = true;
        else
            sides.neither = true;
    }
    return sides;
}

bool CCkDoc::IsProjectSubject(const std::string& code) const {
    return loadMarks(code, GetDatabase()).projectKept;
}

// Only lines without a side take the new one. Lines already on the other side keep theirs, so a
// subject used on both sides has two separate breakdowns.
void CCkDoc::SetLineSide(int direction) {
    m_nDir = direction;
    for (CCkPmLine& line : m_arrPm)
        if (line.rec.KNO == m_strSubject && line.rec.F == 0) line.rec.F = direction;
}

// Each flag must be 0 or 1 for the sum to hold: a unit column, one project column and quantities
// without summaries give 10 + 1 + 2 + 8 = 21.
int CCkDoc::GetAttachedFormNo() const {
    return 10 + m_bDwCol + 2 * (m_bPrj1Col + m_bPrj2Col) + 4 * m_bShowMry + 8 * m_bQty;
}

// PM lines find their voucher row by subject code alone, so a changed code must be carried into
// them and into m_strSubject, or the breakdown would no longer match its row.
void CCkDoc::OnAccountFollowed(const std::string& from, const std::string& to) {
    for (CCkPmLine& pm : m_arrPm)
        if (pm.rec.KNO == from) pm.rec.KNO = to;
    if (m_strSubject == from) m_strSubject = to;
}

bool CCkDoc::FollowTypedCodes() {
    CDaoDatabase* db = GetDatabase();
    if (!db || m_arrPm.empty()) return true;
    // The history is read once from the earliest step of any code; each code is then followed from
    // its own step, so changes made before it was typed are not applied to it.
    code_moves::Step earliest = m_arrPm.front().prj1At;
    for (const CCkPmLine& pm : m_arrPm)
        earliest = std::min({earliest, pm.prj1At, pm.prj2At, pm.dwAt});
    const code_moves::Since since(db, earliest);
    bool kept = true;
    for (CCkPmLine& pm : m_arrPm) {
        bool moved = false;
        // The entries refer to the fields of the line itself, so assigning the code or step below
        // changes m_arrPm directly.
        const struct {
            std::string& code;
            code_moves::Step& at;
            code_refs::CodeKind kind;
        } codes[] = {{pm.rec.KNO0, pm.prj1At, code_refs::CodeKind::project},
                     {pm.rec.KNO1, pm.prj2At, code_refs::CodeKind::project},
                     {pm.rec.DW, pm.dwAt, code_refs::CodeKind::unit}};
        for (const auto& each : codes) {
            if (each.code.empty()) continue;
            const auto now = since.Follow(each.kind, each.code, each.at);
            // Follow has three outcomes: no value means the code was not touched, an empty string
            // that it is gone, and any other string is its new code.
            if (now && now->empty()) {
                // Lines without an amount are not written by CheckLineBreakdown, so a lost code on
                // them does not stop the save.
                if (std::fabs(pm.rec.MY) < kAmountTiny) continue;
                m_strLostCodes += "科目" + pm.rec.KNO + sideText(pm.rec.F) + "：" +
                                  code_refs::KindName(each.kind) + "“" + each.code +
                                  "”已不存在（已被改名或删除）\n";
                kept = false;
                continue;
            }
            // The step moves on only for codes that still stand. A lost code keeps its old step,
            // so the next attempt to save finds and reports it again.
            each.at = since.Last();
            if (!now) continue;
            each.code = *now;
            moved = true;
        }
        // Only a carried code is looked up again: the others keep whether they were taken when typed.
        if (moved) RefreshCodes(pm);
    }
    return kept;
}

// Matches each project subject's voucher line with its PM lines, merging lines of the same subject
// and side in `lines` itself. The records to write are gathered in m_Built, which is left empty on
// any refusal. Lost codes end the check at once; other faults are collected so the operator sees
// them together.
bool CCkDoc::CheckLineBreakdown(std::vector<CPzLine>& lines) {
    CDaoDatabase* db = GetDatabase();
    m_Built.clear();
    m_strLostCodes.clear();
    if (!FollowTypedCodes()) return false;
    bool good = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CPzLine& line = lines[i];
        const SubjectMarks marks = loadMarks(line.m_strAccount, db);
        if (!marks.found || !marks.projectKept) continue;
        // One P0 line per subject and side: its breakdown is kept per subject and side.
        for (std::size_t j = lines.size() - 1; j > i; --j) {
            if (lines[j].m_strAccount != line.m_strAccount || lines[j].m_nDirection != line.m_nDirection)
                continue;
            line.m_dAmount += lines[j].m_dAmount;
            line.m_dQuantity += lines[j].m_dQuantity;
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
        }
        // An empty mark leaves a count of 0, which is harmless because resolveCode accepts an
        // empty mark before it looks at the count.
        const CodeChoice first = marks.k0.empty() ? CodeChoice{} : projectChoice(marks.k0, db);
        const CodeChoice second = marks.k1.empty() ? CodeChoice{} : projectChoice(marks.k1, db);
        const CodeChoice units = marks.dw.empty() ? CodeChoice{} : unitChoice(db);
        const std::string where = "科目" + line.m_strAccount + sideText(line.m_nDirection);
        double sum = 0;
        for (const CCkPmLine& pm : m_arrPm) {
            if (pm.rec.KNO != line.m_strAccount || pm.rec.F != line.m_nDirection) continue;
            if (std::fabs(pm.rec.MY) < kAmountTiny) continue;
            // Works on a copy: codes and summary filled in here go to m_Built, while the edited
            // line keeps what was typed and still supplies the code for the messages.
            CCkPmRec rec = pm.rec;
            const bool firstOk = resolveCode(marks.k0, first, rec.KNO0, false, db);
            // The second project is resolved only after the first succeeded, so the message names
            // the first place that fails.
            const bool secondOk = firstOk && resolveCode(marks.k1, second, rec.KNO1, false, db);
            if (!firstOk || !secondOk || !resolveCode(marks.dw, units, rec.DW, true, db)) {
                // A project the mode asks for and the line lacks is told as such: "invalid" would not
                // say which kind is needed, nor that the kind has no project to choose yet.
                const std::string missing =
                    !firstOk ? missingProject(1, marks.k0, first, pm.rec.KNO0, db)
                             : (!secondOk ? missingProject(2, marks.k1, second, pm.rec.KNO1, db) : "");
                InfoAdd(where + "：明细" + numberText(rec.MY, 2) +
                        (missing.empty() ? "的项目或单位无效" : "须指定" + missing));
                // A code the table accepted when it was typed is gone now: renamed or deleted meanwhile.
                const struct {
                    bool accepted;
                    const char* what;
                    const std::string& code;
                } codes[] = {{!firstOk && pm.prj1Ok, "项目", pm.rec.KNO0},
                             {firstOk && !secondOk && pm.prj2Ok, "项目", pm.rec.KNO1},
                             {firstOk && secondOk && pm.dwOk, "单位", pm.rec.DW}};
                for (const auto& code : codes)
                    if (code.accepted)
                        m_strLostCodes +=
                            where + "：" + code.what + "“" + code.code + "”已不存在（已被改名或删除）\n";
                good = false;
                continue;
            }
            if (rec.Mry.empty()) rec.Mry = line.m_strSummary;
            sum += rec.MY;
            m_Built.push_back(std::move(rec));
        }
        // Lines refused above are not in the sum, so one bad code can bring this message as well.
        // Details of 100 and 40 against 150 are refused.
        if (std::fabs(sum - line.m_dAmount) > kSumTolerance) {
            InfoAdd(where + "：明细合计" + numberText(sum, 2) + "与金额" + numberText(line.m_dAmount, 2) +
                    "不符");
            good = false;
        }
    }
    if (!good) m_Built.clear();
    return good;
}

// Writes what the last successful CheckLineBreakdown left in m_Built; the lines passed in are not
// used. The head's fields are filled in only now, so the records follow the head as it is being
// saved.
bool CCkDoc::SaveLineBreakdown(const CVoucherHead& head, const std::vector<CPzLine>& /*lines*/,
                               CDaoDatabase* db) {
    for (CCkPmRec& rec : m_Built) {
        rec.T = head.T;
        rec.TT = head.TT;
        rec.Cer = head.CER;
        rec.Opno = head.OPP;
        rec.LY = head.LY;
        rec.bz = head.bz;
        rec.Mk = TextToInt(head.MK);
    }
    SavePmEntries(0, m_Built, db);
    // Emptied after writing so that another save cannot write the same records without a new
    // check.
    m_Built.clear();
    return true;
}

// Reads the stored PM lines at once and returns a function that writes them back later. The list
// is held by the function itself, so it survives changes to the table or the document, and it is
// written through the database given at that time.
std::function<void(CDaoDatabase*)> CCkDoc::KeepStoredBreakdown(const CVoucherHead& stored) {
    CCkPmRecArray kept;
    if (CDaoDatabase* db = GetDatabase()) LoadPmVoucher(kept, stored.TT, stored.CER, db);
    return [kept = std::move(kept)](CDaoDatabase* db) { SavePmEntries(0, kept, db); };
}

// Sorting by RN gives the rows a settled order from one read to the next.
LoadedCopy CCkDoc::ReadStoredBreakdown(const CVoucherHead& stored, CDaoDatabase* db) const {
    return LoadedCopy::Read(db, "Select * From PM Where TT=" + platform::sqlQuote(stored.TT) +
                                    " And Cer=" + platform::sqlQuote(stored.CER) + " Order By RN");
}

// Lost codes take precedence over the base document's text. They come from the last
// CheckLineBreakdown, one per line, each already ending in a line break.
std::string CCkDoc::BreakdownRefusal() const {
    if (m_strLostCodes.empty()) return CKwzwpzDoc::BreakdownRefusal();
    return m_strLostCodes + "\n请重新选择这些明细的项目或单位。";
}
