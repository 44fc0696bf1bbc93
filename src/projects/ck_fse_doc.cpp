/*
 * Fills a balance table for one account and answers the drill-down and the total line that go with
 * it. The conditions live in the members and in a stored parameter list: OnFormAttached reads the
 * list, QueryParameters changes the members and writes them back. FillData loads the account
 * first, because its marks decide whether the rows come from the project and unit query or from
 * the base class. GetAccount, SetAccount and TotalLine follow the same choice and rely on the
 * marks of the last load.
 */
#include "projects/ck_fse_doc.h"

#include <QDialog>
#include <cmath>
#include <unordered_set>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "forms/form_totals.h"
#include "projects/ck_dw.h"
#include "projects/ck_fse_cond_dlg.h"
#include "projects/ck_km.h"
#include "projects/ck_pm_balance_query.h"
#include "projects/ck_type.h"

namespace {

// The base table's nine entries stand first in the stored list and the five added here after them,
// 9 + 5 = 14.
constexpr std::size_t kBaseParameters = 9;
constexpr std::size_t kParameters = 14;

constexpr FormNoteSpec kNotes[] = {
    {0, 0, 1, "限制1", "系统生成"},      {0, 1, 1, "限制2", "系统生成"},   {0, 1, 70, "限制3", "系统生成"},
    {0, 1, 40, "日期", "系统生成"},      {0, 1, 85, "页码", "第 #pp 页"},  {0, 1, 86, "套打页码", "#pp"},
    {1, 0, 0, "主管前导", "会计主管："}, {1, 0, 10, "主管名", "系统生成"}, {1, 0, 80, "制表员前导", "制表："},
    {1, 0, 88, "操作员(制表)", ""},
};

bool IsKept(const CZwSubt& subject) {
    const std::string& mark = subject.m_strValue[CZwSubt::sOp];
    return mark == "a" || mark == "A";
}

// A full project code's code beyond its kind digit.
std::string Typed(const std::string& full) {
    // "10203" gives "0203"; a kind digit alone and an empty text both give an empty code.
    return full.size() > 1 ? full.substr(1) : std::string();
}

// The number of project subjects a full code selects with everything below it.
int SubtreeCount(const std::string& full, CDaoDatabase* db) {
    // The code's own subject is counted too, so 1 means that nothing lies below it.
    return CCkKm(full).Load(db, scopeSubtree, false);
}

}  // namespace

// ---- Parameters.

void CCkFseDoc::OnFormAttached() {
    // The base class works on its own nine entries, so the five added ones are copied out and cut
    // off before its call and appended again after it.
    std::vector<std::string>& saved = FormSettings();
    std::vector<std::string> added = {"", "", "", "", "0"};
    if (saved.size() == kParameters) {
        added.assign(saved.begin() + kBaseParameters, saved.end());
        saved.resize(kBaseParameters);
    } else {
        saved.clear();  // every entry takes its default
    }
    CZwFaShengEDoc::OnFormAttached();
    FormSettings().insert(FormSettings().end(), added.begin(), added.end());
    m_subject = CZwSubt(CZwSubt::ledgerMode);
    m_subject.SetCode(added[0]);
    m_strProjects[0] = added[1];
    m_strProjects[1] = added[2];
    m_strUnit = added[3];
    m_nGroupColumn = TextToInt(added[4]);
}

// The five values must be appended after the base's, in the order in which OnFormAttached reads
// them back: account, first project, second project, unit, column.
void CCkFseDoc::StoreCkParameters() {
    StoreParameters();
    FormSettings().insert(FormSettings().end(), {m_subject.GetCode(), m_strProjects[0], m_strProjects[1],
                                                 m_strUnit, std::to_string(m_nGroupColumn)});
}

bool CCkFseDoc::QueryParameters(int /*mode*/) {
    // Codes are listed by the lengths stored now: another operator may have changed them.
    StoredCkParams(GetDatabase());
    CCkBalanceCondDlg query(GetDatabase(), m_strStartDate, m_strEndDate, m_subject.GetCode(), m_strProjects,
                            m_strUnit, m_nGroupColumn, m_strLevel, m_nIncludeUnreviewed, m_nDropLevel,
                            m_nDropWithout, m_nFullTable == 0 ? 1 : 0);
    // Cancelling returns before any member is assigned, so the table keeps its conditions.
    if (query.exec() != QDialog::Accepted) return false;
    m_nGroupColumn = query.m_nGroupColumn;
    m_strStartDate = query.m_strStartDate;
    m_strEndDate = query.m_strEndDate;
    m_strAccount = query.m_strAccount;
    // Units have no levels: their list always holds every unit below the code.
    m_strLevel = m_nGroupColumn == pmGroupUnit ? "1" : query.m_strLevelMode;
    m_nIncludeUnreviewed = query.m_nIncludeUnreviewed;
    m_nSecondFlag = query.m_nOwnAccount;
    m_nDropLevel = query.m_nDropLevelBalances;
    m_nDropWithout = query.m_nDropWithoutAmounts;
    // The dialog asks for the balance alone, the opposite of m_nFullTable, so the value is
    // inverted here as it was on the way in.
    m_nFullTable = query.m_nBalanceOnly ? 0 : 1;
    m_strProjects[0] = query.m_strProjects[0];
    m_strProjects[1] = query.m_strProjects[1];
    m_strUnit = query.m_strUnit;
    m_subject = CZwSubt(CZwSubt::ledgerMode);
    m_subject.SetCode(query.m_strSubject);
    StoreCkParameters();
    return true;
}

// ---- Definition.

void CCkFseDoc::DefineDefaultNotes(CFormDef* def) {
    AssignNotes(def, kNotes);
}

// ---- Data.

bool CCkFseDoc::IsProjectAccount() const {
    return IsKept(m_subject);
}

// Needs m_subject loaded, since the kinds are read from it. A kind's quantity switch survives only
// if the table lists that kind or if the code chosen stands for exactly one subject; otherwise
// quantities of different projects could be added together.
void CCkFseDoc::MakeHeadTexts(int quantities[2]) {
    CDaoDatabase* db = GetDatabase();
    for (std::string& text : m_strHeadTexts)
        text.clear();
    // With no account chosen the head names none, rather than an empty "()".
    if (!m_subject.GetCode().empty())
        m_strHeadTexts[0] = "账户：(" + m_subject.GetCode() + ")" + m_subject.GetName();
    std::string projects;
    for (int j : {0, 1}) {
        quantities[j] = 0;
        const std::string kind = m_subject.m_strValue[j == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
        if (kind.empty()) continue;
        std::string name;
        GetSysParamText(TextToInt(kind), quantities[j], name, db);
        const std::string typed = Typed(m_strProjects[j]);
        const bool grouped = m_nGroupColumn == j;
        if (typed.empty()) {
            if (!grouped) quantities[j] = 0;
            continue;
        }
        CCkKm project(kind + typed);
        const std::string text =
            project.Load(db, scopeSelf, false) > 0 ? "(" + typed + ")" + project.Name() : typed;
        // A code with three subjects below it counts 4 and turns the switch off; a code with none
        // counts 1 and keeps it.
        if (!grouped && SubtreeCount(kind + typed, db) != 1) quantities[j] = 0;
        projects += (projects.empty() ? "科目：" : "×") + text;
    }
    m_strHeadTexts[1] = projects;
    if (!m_strUnit.empty()) {
        CCkDw unit;
        const std::string text =
            unit.Load(m_strUnit, db) ? "单位：(" + m_strUnit + ")" + unit.NA : "单位：" + m_strUnit;
        m_strHeadTexts[projects.empty() ? 1 : 2] = text;
    }
    // The used texts are moved down by one when the last is empty, so that a gap stands at the
    // top: an account alone ends in the second text, an account with a project in the second and
    // third.
    if (m_strHeadTexts[2].empty()) {
        m_strHeadTexts[2] = m_strHeadTexts[1];
        m_strHeadTexts[1] = m_strHeadTexts[0];
        m_strHeadTexts[0].clear();
    }
}

// An empty prefix lists every unit but no project subject. The results are appended and the
// indenting runs over the whole vectors, so pass them empty: names already there would be indented
// again.
int ListBalanceCodes(CDaoDatabase* db, int groupColumn, const std::string& prefix, bool allLevels,
                     std::vector<std::string>& codes, std::vector<std::string>& names) {
    if (groupColumn == pmGroupUnit) {
        std::vector<CCkDw> units;
        const std::string where =
            prefix.empty() ? std::string()
                           : "Where " + code_key::likeCondition("KNO", code_key::jetLiteral(prefix) + "*");
        CCkDw::LoadAll(units, db, where);
        for (const CCkDw& unit : units) {
            codes.push_back(unit.KNO);
            names.push_back(unit.NA);
        }
    } else if (!prefix.empty()) {
        std::vector<CCkKm> projects;
        if (allLevels)
            CCkKm(prefix).SelectSubtree(db, projects, 5);
        else
            CCkKm(prefix).SelectFields(db, projects, scopeChildren);
        for (const CCkKm& project : projects) {
            codes.push_back(project.GetCode());
            names.push_back(project.Name());
        }
    }
    // Two blanks per listed ancestor; the list is in code order, so ancestors come first.
    const std::unordered_set<std::string> listed(codes.begin(), codes.end());
    // Of "01", "0102" and "010203" the third finds two listed prefixes and gets four blanks. The
    // length stops short of the full code, so that a code is not its own ancestor.
    for (std::size_t i = 0; i < codes.size(); ++i)
        for (std::size_t length = 1; length < codes[i].size(); ++length)
            if (listed.contains(codes[i].substr(0, length))) names[i] = "  " + names[i];
    return static_cast<int>(codes.size());
}

bool CCkFseDoc::FillData() {
    CDaoDatabase* db = GetDatabase();
    const std::string account = m_subject.GetCode();
    CZwSubt probe(CZwSubt::ledgerMode);
    probe.SetCode(account);
    // A separate object is loaded for the count alone: more than 1 means that the account has
    // others below it. m_subject then loads just its own record.
    const int found = account.empty() ? 0 : probe.Load(db, scopeSubtree);
    m_subject = CZwSubt(CZwSubt::ledgerMode);
    m_subject.SetCode(account);
    if (!account.empty() && m_subject.Load(db, scopeSelf) == 0) {
        m_subject = CZwSubt(CZwSubt::ledgerMode);
        m_subject.SetCode(account);
    }
    // An ordinary account without sub-accounts has nothing to list. A kept account passes even
    // then, since its rows come from projects or units.
    if (!account.empty() && found <= 1 && !IsProjectAccount()) {
        m_Rows.clear();
        m_RowMarks.clear();
        return false;
    }
    int quantities[2] = {};
    MakeHeadTexts(quantities);
    if (!IsProjectAccount()) {
        // The base lists by m_strAccount, so it must carry the code chosen here before the call.
        m_strAccount = account;
        return CZwFaShengEDoc::FillData();
    }

    std::vector<std::string> codes, names;
    if (m_nGroupColumn == pmGroupUnit) {
        ListBalanceCodes(db, pmGroupUnit, m_strUnit, false, codes, names);
    } else {
        const int j = m_nGroupColumn == pmGroupSecond ? 1 : 0;
        const std::string kind = m_subject.m_strValue[j == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
        // Without a code the kind digit alone serves as prefix, which lists from the top of that
        // kind.
        ListBalanceCodes(db, m_nGroupColumn, m_strProjects[j].empty() ? kind : m_strProjects[j],
                         m_strLevel == "0", codes, names);
    }
    PmBalanceQuery query;
    query.selection.account = account;
    query.selection.projects[0] = m_strProjects[0];
    query.selection.projects[1] = m_strProjects[1];
    query.selection.unit = m_strUnit;
    query.selection.includeUnreviewed = m_nIncludeUnreviewed != 0;
    query.startDate = m_strStartDate;
    query.endDate = m_strEndDate;
    query.groupColumn = m_nGroupColumn;
    query.quantityProject = quantities[1] != 0 ? 1 : 0;
    query.dropZeroBalances = m_nDropLevel != 0;
    query.dropZeroMovements = m_nDropWithout != 0;
    int shown = quantities[0] != 0 || quantities[1] != 0 ? 1 : 0;
    BalanceSums sums;
    QueryPmBalances(query, db, shown, codes, names, sums);

    // Grouped by the kind that keeps quantities, parents hold no quantities of their sub-codes: the
    // total line then sums none.
    const bool byQuantityKind = m_nGroupColumn != pmGroupUnit && quantities[m_nGroupColumn] != 0;
    m_nQuantityColumns = shown > 0 && !byQuantityKind ? 1 : 0;
    m_nKinds = shown > 0 ? 1 : 0;
    // A full table with quantities is mode 1 + 4 = 5. If the present mode differs, the columns are
    // built again, and that has to happen before FillRows.
    const bool changed = m_nFullTable + 4 * m_nKinds != ColumnMode();
    if (changed) InitDocument();

    m_strAccountName = m_subject.GetName();
    CKwDataArray rows;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        CCkKm row(codes[i]);
        row.SetName(names[i]);
        rows.Add(row);
    }
    FillRows(rows, sums);
    return changed;
}

// ---- Drill-down.

int CCkFseDoc::GetAccount(std::string& code, bool up) {
    // FillData copies m_subject's code over m_strAccount, so m_subject has to follow a move made
    // by the base, or the next load would undo it.
    if (!IsProjectAccount()) {
        const int result = CZwFaShengEDoc::GetAccount(code, up);
        if (result != 0 && up) m_subject.SetCode(m_strAccount);
        return result;
    }
    if (m_nGroupColumn == pmGroupUnit) return 0;
    std::string& full = m_strProjects[m_nGroupColumn == pmGroupSecond ? 1 : 0];
    // The caller receives the code as it stood; only then does `up` move the condition to the
    // parent.
    code = Typed(full);
    if (code.empty()) return 0;
    if (up) full = CCkKm::GetParentCode(full);
    return 1;
}

// With `set` false this only tests whether the code can be opened. A code with no subjects below
// it is refused, as there would be no rows to list.
int CCkFseDoc::SetAccount(const std::string& code, bool set) {
    if (!IsProjectAccount()) {
        const int result = CZwFaShengEDoc::SetAccount(code, set);
        if (result != 0 && set) m_subject.SetCode(m_strAccount);
        return result;
    }
    if (m_nGroupColumn == pmGroupUnit || code.empty()) return 0;
    const int j = m_nGroupColumn == pmGroupSecond ? 1 : 0;
    const std::string kind = m_subject.m_strValue[j == 0 ? CZwSubt::sK0 : CZwSubt::sK1];
    if (kind.empty() || SubtreeCount(kind + code, GetDatabase()) <= 1) return 0;
    if (set) m_strProjects[j] = kind + code;
    return 1;
}

// A kind digit alone restricts nothing and is passed as an empty text. The row's code replaces the
// condition of the listed column; it comes without the kind digit, so kind "1" and row "0203" give
// "10203".
std::vector<std::string> CCkFseDoc::DetailLedgerArgs(const std::string& rowCode) const {
    std::string places[3] = {m_strProjects[0].size() > 1 ? m_strProjects[0] : std::string(),
                             m_strProjects[1].size() > 1 ? m_strProjects[1] : std::string(), m_strUnit};
    if (m_nGroupColumn == pmGroupUnit) {
        places[2] = rowCode;
    } else {
        const int j = m_nGroupColumn == pmGroupSecond ? 1 : 0;
        places[j] = m_subject.m_strValue[j == 0 ? CZwSubt::sK0 : CZwSubt::sK1] + rowCode;
    }
    return {m_subject.GetCode(), places[0], places[1], places[2]};
}

// ---- The total line.

std::vector<std::string> CCkFseDoc::TotalLine(const KwTotalsPage& page) const {
    std::vector<std::string> texts = CZwFaShengEDoc::TotalLine(page);
    if (!IsProjectAccount() || m_nQuantityColumns == 0) return texts;
    // Quantities and prices beside the amounts: balances signed from the hidden cells, the rest as
    // shown; a side's quantity takes the direction of its amount total.
    const int displayed = GetDisplayCount();
    const std::vector<KwTotalColumn> columns = TotalColumnsOf(*this);
    const auto [first, last] = TotalRowRange(page);
    // Adds one column over the totalled rows, from a hidden cell behind the displayed ones if
    // `hiddenCell` is not negative, else from the displayed column `code`. The running total is
    // rounded before each addition, which keeps binary remainders from building up. A column not
    // displayed gives 0.
    const auto sum = [&, first = first, last = last](int code, int hiddenCell, int decimals) {
        const int position = FindDisplayColumn(code);
        const auto cell = static_cast<std::size_t>(hiddenCell < 0 ? position : displayed + hiddenCell);
        double total = 0;
        if (hiddenCell < 0 && position < 0) return total;
        for (int r = first; r <= last && r < static_cast<int>(m_Rows.size()); ++r) {
            const Row& row = m_Rows[static_cast<std::size_t>(r)];
            total = RoundTo(total, decimals) + (cell < row.size() ? TextToDouble(row[cell]) : 0.0);
        }
        return total;
    };
    struct Place {
        int units;  // 0 opening, 3 debit, 4 credit, 6 closing
        int amountHidden, quantityHidden;
    };
    const Place places[] = {
        {0, hidOpening, hidOpeningQty}, {3, -1, -1}, {4, -1, -1}, {6, hidClosing, hidClosingQty}};
    const auto put = [&](int code, double value) {
        const int position = FindDisplayColumn(code);
        if (position < 0) return;
        const KwTotalColumn& column = columns[static_cast<std::size_t>(position)];
        if (!column.Summed()) return;
        texts[static_cast<std::size_t>(position)] =
            FormatNumber(value, 0, column.minDecimals, column.maxDecimals);
    };
    for (const Place& place : places) {
        // The tens of a column code give the measure, 20 amount, 30 quantity, 40 price, and the
        // units the place, so closing has 26, 36 and 46.
        const double amount = sum(20 + place.units, place.amountHidden, 2);
        const double quantity = sum(30 + place.units, place.quantityHidden, 4);
        const double price = std::fabs(quantity) >= 0.00001 ? amount / quantity : 0;
        // An opening amount of -500 with a quantity of -10 gives price 50 and direction -1, so the
        // quantity is shown as 10. Debit and credit have no hidden cell and keep their sign.
        const int direction = place.amountHidden < 0 || SignOf(amount) == 0 ? 1 : SignOf(amount);
        put(30 + place.units, quantity * direction);
        put(40 + place.units, price < -0.00001 ? 0 : price);
    }
    return texts;
}
