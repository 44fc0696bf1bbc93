// The project and unit detail ledger: parameters, choice of form, head texts and lines. The condition
// dialog is in ck_book_doc_query.cpp.
#include "projects/ck_book_doc.h"

#include <iterator>

#include "core/number_text.h"
#include "projects/ck_columns.h"
#include "projects/ck_type.h"

namespace {

// Read by position: the first seven entries are the base book's, the rest follow CkParameter from
// ckAccount on. A new book so starts without an account, in the ordinary form, with the first
// project as dimension and empty columns hidden.
const char* const kDefaultParameters[CCkBookDoc::ckCount] = {"01", "12", "", "0", "1", "0", "1",
                                                             "",   "",   "", "",  "0", "0", "1"};

struct DefaultNote {
    int tail;
    int row;
    int percent;
    const char* name;
    const char* text;
};

// CCkBookView::PrepareNoteField finds 限制1 to 限制3 by name and replaces their text with the lines of
// m_strHead, so prefix and digit must stay as they are.
constexpr DefaultNote kNotes[] = {
    {0, 0, 1, "限制1", "系统生成"},      {0, 1, 1, "限制2", "系统生成"},   {0, 1, 70, "限制3", "系统生成"},
    {0, 1, 45, "日期", "系统生成"},      {0, 0, 90, "页码", "第 #pp 页"},  {0, 0, 91, "套打页码", "#pp"},
    {1, 0, 0, "主管前导", "会计主管："}, {1, 0, 10, "主管名", "系统生成"},
};

// The subject's kind digit of project place k, "" when the subject keeps no such project.
std::string KindOf(const CZwSubt& subject, int k) {
    return subject.m_strValue[k == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
}

// A project code as PM holds it: kind digit first. A code that only fits a level once the kind digit
// is put before it is taken as written without it.
std::string WithKindDigit(const std::string& kind, const std::string& code) {
    if (code.empty()) return kind;
    // With kind 2, the code 2101 is kept if it fits a level, and 101 becomes 2101 if that fits. A
    // code that fits neither way comes back unchanged; without the kind digit in front,
    // ResolveProject later reduces it to the kind alone.
    if (code.starts_with(kind) && GetProjectCodeLevel(code) >= 0) return code;
    if (GetProjectCodeLevel(kind + code) >= 0) return kind + code;
    return code;
}

}  // namespace

void CCkBookDoc::OnFormAttached() {
    std::vector<std::string>& parameters = FormSettings();
    if (parameters.size() != ckCount)
        parameters.assign(std::begin(kDefaultParameters), std::end(kDefaultParameters));
    // FormSettings hands out the stored list itself, so the resize below changes it. This copy
    // brings the entries back after the base call and is what the members are then read from.
    const std::vector<std::string> stored = parameters;
    // The base book reads its entries from a list of its own length; ours follow it.
    parameters.resize(parCount);
    CZwSanLDoc::OnFormAttached();
    parameters = stored;
    m_subject = CZwSubt(CZwSubt::ledgerMode);
    m_subject.SetCode(stored[ckAccount]);
    // Only codes are set here; BuildPeriodCaptions looks up the records behind them.
    m_prj[0] = CCkKm(stored[ckFirstProject]);
    m_prj[1] = CCkKm(stored[ckSecondProject]);
    m_dw.Clear();
    m_dw.KNO = stored[ckUnit];
    m_bMultiColumn = TextToInt(stored[ckMultiColumn]);
    m_nDimension = TextToInt(stored[ckDimension]);
    m_bHideEmpty = TextToInt(stored[ckHideEmpty]);
}

void CCkBookDoc::DefineDefaultTitle(CFormDef* def) {
    def->sFna = "项目、单位明细账";
    def->nOpen = 0;
    def->nTopNum = 3;
}

void CCkBookDoc::DefineDefaultNotes(CFormDef* def) {
    def->notes.clear();
    for (const DefaultNote& n : kNotes) {
        CFormHeadNote note;
        note.Set(n.tail, n.row, n.percent, 1, 0, n.name, n.text);
        def->notes.push_back(note);
    }
}

bool CCkBookDoc::OpenWithArguments(const std::vector<std::string>& args) {
    if (args.size() != 4 || args[0].empty()) return false;
    // Looked up in a local object first, so that a refused call leaves the document's present
    // choice as it was.
    CZwSubt subject(CZwSubt::ledgerMode);
    if (!GetDatabase() || !subject.FindBoundSubject(args[0], GetDatabase())) return false;
    m_subject = subject;
    m_strAccount = args[0];
    for (int k : {0, 1}) {
        const std::string kind = KindOf(subject, k);
        m_prj[k] = CCkKm(kind.empty() ? std::string() : WithKindDigit(kind, args[k + 1]));
    }
    m_dw.Clear();
    m_dw.KNO = args[3];
    // One line's account, projects and unit: the ordinary ledger of exactly that.
    m_bMultiColumn = 0;
    return true;
}

CkPmSelection CCkBookDoc::Selection() const {
    CkPmSelection selection;
    selection.account = m_strAccount;
    // Expects ResolveProject to have run for the present subject: it leaves at least the kind
    // digit in a kept place, so "all projects of kind 2" is passed on as the prefix 2.
    for (int k : {0, 1})
        selection.projects[k] = m_prj[k].GetCode();
    selection.unit = m_dw.KNO;
    selection.includeUnreviewed = m_bIncludeUnreviewed != 0;
    return selection;
}

// Brings the choice in line with the subject's record and derives the head texts, the form and the
// detail flag from it. The order counts: ResolveProject reads the subject's kinds, and ChooseKind
// reads the aggregation flags set by ResolveProject and the unit check.
void CCkBookDoc::BuildPeriodCaptions() {
    CDaoDatabase* db = GetDatabase();
    if (!m_strAccount.empty() && db && !m_subject.FindBoundSubject(m_strAccount, db)) {
        m_subject = CZwSubt(CZwSubt::ledgerMode);
        m_subject.SetCode(m_strAccount);
    }
    bool lowest[2] = {false, false};
    bool quantities[2] = {false, false};
    for (int k : {0, 1})
        ResolveProject(k, lowest[k], quantities[k]);
    const std::string unit = m_dw.KNO;
    m_dw.Clear();
    const bool keepsUnits = !m_subject.m_strValue[CZwSubt::sDw].empty();
    // The unit was cleared above, so a subject without units drops it. A code that has no record
    // is put back bare, which keeps the selection on that code instead of widening it to all
    // units.
    if (keepsUnits && !unit.empty() && db && !m_dw.Load(unit, db)) m_dw.KNO = unit;
    m_bAllUnits = keepsUnits && unit.empty();
    BuildHeadTexts(lowest);

    m_bSummaryAccount = m_bProjectAggregated[0] || m_bProjectAggregated[1] || m_bAllUnits;
    m_strPeriodCaption = m_strYear + " 年 " + m_strStartMonth + " 月";
    if (m_strStartMonth != m_strEndMonth) m_strPeriodCaption += "至 " + m_strEndMonth + " 月";

    const int kind = ChooseKind(quantities);
    if (kind == kMultiColumnBook) {
        // Its columns come from the data: LoadBookLines rebuilds it.
        SetKind(kind);
    } else if (kind != Kind()) {
        SetKind(kind);
        InitDocument();
    }
    // Mode 0 lets the choice decide: entries for the multi-column form or for a single project and
    // unit, monthly totals as soon as one of them is summed. Mode 1 asks for entries, any other
    // value for totals.
    if (m_nOutputMode == 0)
        m_bDetail = kind == kMultiColumnBook || !m_bSummaryAccount;
    else
        m_bDetail = m_nOutputMode == 1;
}

void CCkBookDoc::ResolveProject(int k, bool& lowest, bool& quantities) {
    CDaoDatabase* db = GetDatabase();
    const std::string kind = KindOf(m_subject, k);
    m_bProjectAggregated[k] = !kind.empty();
    if (kind.empty()) {
        m_prj[k].Clear();
        return;
    }
    const std::string code = m_prj[k].GetCode();
    // The kind digit alone, or a code left from a subject with another kind, stands for all
    // projects of this kind. The aggregated flag set above then stays true and the caller's two
    // flags stay false.
    if (code.size() <= 1 || !code.starts_with(kind) || !db) {
        m_prj[k] = CCkKm(kind);
        return;
    }
    // An existing lowest-level code is one project; any other code sums the projects below it.
    CCkKm own(code);
    const bool exists = own.Load(db, scopeSelf, false) == 1;
    if (exists) m_prj[k] = own;
    // A second object does the subtree load, so the record just put into m_prj is not disturbed.
    // Both loads must answer 1 for the code to count as lowest.
    lowest = exists && CCkKm(code).Load(db, scopeSubtree, false) == 1;
    m_bProjectAggregated[k] = !lowest;
    int quantity = 0;
    std::string name;
    GetSysParamText(TextToInt(kind), quantity, name, db);
    quantities = lowest && quantity != 0;
}

int CCkBookDoc::ChooseKind(const bool lowestWithQuantity[2]) const {
    // One project counted by quantity goes before the multi-column switch.
    if (lowestWithQuantity[0] || lowestWithQuantity[1]) return kQuantityBook;
    if (!m_bMultiColumn) return kAmountBook;
    // Columns need a dimension that is being summed: split by unit with one unit chosen, the book
    // falls back to the amount form. The test for the two project dimensions also keeps the index
    // within the two flags.
    const bool aggregated = m_nDimension == kByUnit
                                ? m_bAllUnits
                                : (m_nDimension == kByFirstProject || m_nDimension == kBySecondProject) &&
                                      m_bProjectAggregated[m_nDimension];
    return aggregated ? kMultiColumnBook : kAmountBook;
}

void CCkBookDoc::BuildHeadTexts(const bool lowest[2]) {
    const std::string& code = m_subject.GetCode();
    m_strHead = {code.empty() ? std::string() : "账户：(" + code + ")" + m_subject.GetName(), "", ""};
    for (int k : {0, 1}) {
        const std::string code = m_prj[k].GetCode();
        if (code.size() <= 1) continue;
        // The kind digit is cut off for display: 2101 reads (101) and the name. Two projects are
        // joined on one line by ×, and the unit takes the second line when no project stands
        // there, otherwise the third.
        std::string text = "(" + code.substr(1) + ")" + m_prj[k].Name();
        if (lowest[k] && !m_prj[k].Unit().empty()) text += "(" + m_prj[k].Unit() + ")";
        m_strHead[1] += (m_strHead[1].empty() ? "科目：" : "×") + text;
    }
    if (!m_dw.KNO.empty()) {
        const std::string text = "单位：(" + m_dw.KNO + ")" + m_dw.NA;
        (m_strHead[1].empty() ? m_strHead[1] : m_strHead[2]) = text;
    }
    // With the third line free, the texts move down by one: account, projects, nothing becomes
    // nothing, account, projects.
    if (m_strHead[2].empty()) m_strHead = {"", m_strHead[0], m_strHead[1]};
}

int CCkBookDoc::LoadBookLines() {
    // Reset for every form, so that an amount or quantity book keeps no column counts from an
    // earlier multi-column one.
    m_nColumnCount = 0;
    m_nDebitColumns = 0;
    CDaoDatabase* db = GetDatabase();
    int filled = 0;
    switch (Kind()) {
        case kMultiColumnBook:
            filled = LoadColumnBook();
            break;
        case kQuantityBook: {
            std::vector<CZwBookQtyLine> lines;
            QueryPmQtyLedger(Selection(), m_strStartMonth, m_strEndMonth, lines, db);
            filled = FillQuantityRows(lines);
            break;
        }
        default: {
            if (m_bDetail) {
                filled = LoadDetailRows([&](CZwBookLineSink& rows) {
                    QueryPmLedger(Selection(), m_strStartMonth, m_strEndMonth, rows, db);
                });
                break;
            }
            std::vector<CZwBookLine> lines;
            QueryPmMonthLedger(Selection(), m_strStartMonth, m_strEndMonth, lines, db);
            filled = FillAmountRows(lines);
            break;
        }
    }
    // The row added to an empty book is not part of the returned count.
    if (m_Rows.empty()) AppendEmptyRow();
    Recalculate();
    RecalculateNumbers();
    return filled;
}

int CCkBookDoc::LoadColumnBook() {
    CDaoDatabase* db = GetDatabase();
    CkColumnList columns;
    // ChooseKind lets only a summed dimension get here, so a project dimension is 0 or 1 and its
    // code is the prefix whose projects become columns.
    if (m_nDimension == kByUnit)
        ListUnitColumns(columns, db);
    else
        ListProjectColumns(m_prj[m_nDimension].GetCode(), columns, db);
    m_ColumnCodes = std::move(columns.codes);
    m_ColumnNames = std::move(columns.names);
    m_ColumnWidths = std::move(columns.widths);
    m_nColumnCount = static_cast<int>(m_ColumnCodes.size());
    // A negative lDlf marks a credit subject: its amounts are asked for with sign -1 and none of
    // its columns counts as a debit column. For another subject with five columns all five do.
    const bool credit = m_subject.m_lValue[CZwSubt::lDlf] < 0;
    m_nDebitColumns = credit ? 0 : m_nColumnCount;

    CkColumnQuery query;
    query.selection = Selection();
    query.sign = credit ? -1 : 1;
    query.dimension = m_nDimension;
    query.columnCodes = m_ColumnCodes;
    query.startMonth = m_strStartMonth;
    query.endMonth = m_strEndMonth;
    query.byMonth = !m_bDetail;
    std::vector<CZwBookColLine> lines;
    LoadPmColumnLines(query, lines, db);
    // Which columns are empty shows only once the lines are read, so the layout is built after
    // this step and not before the query.
    if (m_bHideEmpty) DropEmptyColumns(lines);
    InitDocument();
    return FillMultiColumnRows(m_nColumnCount, lines);
}
