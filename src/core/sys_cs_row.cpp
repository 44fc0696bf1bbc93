/*
 * Reads and writes SysCsTab rows, addressing them by the pair (Cs, CsN) and, for lists, also by a
 * number kept as text in CsNa. Most operations take the database argument or fall back on the
 * row's own through pick; InsertList and ReplaceList use only the argument, and GetText, GetNumber
 * and GetList only the row's own. Insert, Update, Delete and DeleteByName call RequireUnitOfWork
 * before they write, while Replace and ReplaceList open a transaction themselves and run the
 * smaller steps inside it.
 */
#include "core/sys_cs_row.h"

#include <cctype>
#include <cstdlib>

#include "core/fixed_text.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

using platform::sqlQuote;

namespace {

std::string where(int cs, int csn) {
    return " Where Cs=" + std::to_string(cs) + " And CsN=" + std::to_string(csn);
}

// CsNa is a text column, so the number is compared as quoted text: 7 becomes '7'.
std::string whereName(int cs, int csn, int n) {
    return where(cs, csn) + " And CsNa=" + sqlQuote(std::to_string(n));
}

// The leading number of a text as "%lf" reads it in the C locale; 0 when the text does not start with one.
double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size()) return 0.0;
    char c = text[i];
    // Only a digit, a sign or a point may start a number here, so words such as "inf" or "nan"
    // give 0 and never reach the parser.
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.') return 0.0;
    return ReadLeadingDouble(std::string_view(text).substr(i)).value_or(0.0);
}

}  // namespace

void CreateSysCsTab(CDaoDatabase* db) {
    // No column is declared unique: several rows may share one (CS, CSN), and the lists rely on
    // that, with one row for each text.
    db->execute("CREATE TABLE SYSCSTAB (CS LONG, CSN LONG, CSNA CHAR(200), CSVAL CHAR(200))",
                platform::dbFailOnError);
    // SQLite keeps index and table names in one space, so the index has a name of its own.
    db->execute("CREATE Index SYSCSTAB_CS On SysCsTab(CS)", platform::dbFailOnError);
}

// The target keeps its own m_pDb, so a row bound to a database stays bound to it after an
// assignment.
CSysCsRow& CSysCsRow::operator=(const CSysCsRow& other) {
    Cs = other.Cs;
    CsN = other.CsN;
    CsNa = other.CsNa;
    CsVal = other.CsVal;
    return *this;
}

void CSysCsRow::Set(int cs, int csn, std::string_view name, std::string_view value) {
    Cs = cs;
    CsN = csn;
    CsNa = name;
    CsVal = value;
}

void CSysCsRow::Clear() {
    Set(0, 0, {}, {});
}

int CSysCsRow::Read(int cs, int csn, CSysCsRow& out, CDaoDatabase* db) const {
    // Cleared before the database is looked for, so `out` is blank whenever the result is -1 or 0.
    out.Clear();
    CDaoDatabase* d = pick(db);
    if (!d) return -1;
    KW_Dbset set(2, 0, 2, d);
    set.m_strLongName = {"Cs", "CsN"};
    // The trimmed columns are computed and go by position, counted from Expr1000: the third and
    // fourth selected are Expr1002 and Expr1003. Adding or moving a column in the Select changes
    // these names.
    set.m_strTextName = {"Expr1002", "Expr1003"};
    set.Open("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab" + where(cs, csn));
    if (set.IsEOF()) return 0;
    out.Set(set.m_lValue[0], set.m_lValue[1], set.m_strValue[0], set.m_strValue[1]);
    return 1;
}

// Appends to `out` without clearing it, unlike ReadValues and GetList; the result counts only the
// rows added by this call.
int CSysCsRow::ReadList(int cs, std::vector<CSysCsRow>& out, CDaoDatabase* db) const {
    CDaoDatabase* d = pick(db);
    if (!d) return -1;
    KW_Dbset set(2, 0, 2, d);
    set.m_strLongName = {"Cs", "CsN"};
    set.m_strTextName = {"Expr1002", "Expr1003"};
    set.Open("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=" + std::to_string(cs) +
             " Order By CsN");
    int count = 0;
    for (; !set.IsEOF(); set.MoveNext(), ++count) {
        CSysCsRow row;
        row.Set(set.m_lValue[0], set.m_lValue[1], set.m_strValue[0], set.m_strValue[1]);
        out.push_back(row);
    }
    return count;
}

std::string CSysCsRow::ReadByName(int cs, int csn, std::string_view name, CDaoDatabase* db) const {
    CDaoDatabase* d = pick(db);
    // The byte 0xFF cannot occur in UTF-8 text, so a caller can tell it from a stored value.
    if (!d) return std::string(1, '\xFF');
    platform::Statement read(*d, "Select Rtrim(CsVal) From SysCsTab" + where(cs, csn) + " And CsNa=?");
    read.bind(1, name);
    return read.step() ? read.text(0) : std::string();
}

void CSysCsRow::Insert(const CSysCsRow& row, CDaoDatabase* db, int options) const {
    CDaoDatabase* d = pick(db);
    if (!d) return;
    platform::RequireUnitOfWork(*d, "CSysCsRow::Insert");
    // Texts are bound: a name or value may hold quotes or a NUL byte. As with execute, a statement
    // that cannot be compiled throws whatever the options; a failing one only with fail-on-error.
    platform::Statement insert(*d, "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)");
    insert.bind(1, std::int64_t{row.Cs}).bind(2, std::int64_t{row.CsN});
    insert.bind(3, std::string_view(row.CsNa)).bind(4, std::string_view(row.CsVal));
    try {
        insert.step();
    } catch (const platform::SqlError&) {
        if (options & platform::dbFailOnError) throw;
    }
}

// Without fail-on-error a row that fails to insert is skipped and the next ones are still tried;
// with it the first failure throws and the rest are not reached.
void CSysCsRow::InsertAll(const std::vector<CSysCsRow>& rows, CDaoDatabase* db, int options) const {
    for (const auto& row : rows)
        Insert(row, db, options);
}

// Changes the value of every row under (cs, csn), whatever its name. When there is none, nothing
// is inserted.
void CSysCsRow::Update(int cs, int csn, std::string_view value, CDaoDatabase* db) const {
    CDaoDatabase* d = pick(db);
    if (!d) return;
    platform::RequireUnitOfWork(*d, "CSysCsRow::Update");
    d->execute("Update SysCsTab Set CsVal=?" + where(cs, csn), {value});
}

void CSysCsRow::Delete(int cs, int csn, CDaoDatabase* db) const {
    CDaoDatabase* d = pick(db);
    if (!d) return;
    platform::RequireUnitOfWork(*d, "CSysCsRow::Delete");
    d->execute("Delete From SysCsTab" + where(cs, csn), platform::dbFailOnError);
}

void CSysCsRow::Replace(const CSysCsRow& row, CDaoDatabase* db) const {
    CDaoDatabase* d = pick(db);
    if (!d) return;
    platform::Transaction work(*d);
    Delete(row.Cs, row.CsN, d);
    // Fail-on-error is essential: without it Insert would swallow a failure, and the commit would
    // then keep the deletion alone.
    Insert(row, d, platform::dbFailOnError);
    work.commit();
}

int CSysCsRow::ReadValues(int cs, int csn, int n, std::vector<std::string>& out, CDaoDatabase* db) const {
    out.clear();
    CDaoDatabase* d = pick(db);
    if (!d) return -1;
    KW_Dbset set(0, 0, 1, d);
    set.m_strTextName = {"Expr1000"};
    // Sorting by CsVal gives the list order because the blank-padded positions sort as text like
    // numbers: "  2" comes before " 10", and that before "100".
    set.Open("Select Rtrim(CsVal) From SysCsTab" + whereName(cs, csn, n) + " Order By CsVal");
    for (; !set.IsEOF(); set.MoveNext())
        out.push_back(set.m_strValue[0].size() > 3 ? set.m_strValue[0].substr(3) : "");
    return static_cast<int>(out.size());
}

// Numbers the texts from 0 and leaves existing rows alone, so the old list must be deleted first,
// as ReplaceList does. The prefix is exactly three characters for positions 0 to 999, which
// ReadValues depends on.
void CSysCsRow::InsertList(int cs, int csn, int n, const std::vector<std::string>& texts,
                           CDaoDatabase* db) const {
    if (!db) return;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        char position[16];
        std::snprintf(position, sizeof position, "%3d", static_cast<int>(i));
        db->execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)",
                    {std::int64_t{cs}, std::int64_t{csn}, std::to_string(n), position + texts[i]});
    }
}

void CSysCsRow::DeleteByName(int cs, int csn, int n, CDaoDatabase* db) const {
    CDaoDatabase* d = pick(db);
    if (!d) return;
    platform::RequireUnitOfWork(*d, "CSysCsRow::DeleteByName");
    d->execute("Delete From SysCsTab" + whereName(cs, csn, n), platform::dbFailOnError);
}

void CSysCsRow::ReplaceList(int cs, int csn, int n, const std::vector<std::string>& texts,
                            CDaoDatabase* db) const {
    if (!db) return;
    platform::Transaction work(*db);
    DeleteByName(cs, csn, n, db);
    InsertList(cs, csn, n, texts, db);
    work.commit();
}

std::string CSysCsRow::GetText(int cs, int csn) const {
    if (!m_pDb) return {};
    return GetSqlText(m_pDb, "SELECT Rtrim(CsVal) FROM SysCsTab" + where(cs, csn));
}

// A value that is there but does not start with a number gives 0, not -1.
double CSysCsRow::GetNumber(int cs, int csn) const {
    std::string text = GetText(cs, csn);
    if (text.empty()) return -1.0;
    return leadingNumber(text);
}

int CSysCsRow::GetList(int cs, std::vector<std::string>& out) const {
    out.clear();
    // The length of list `cs` is itself a parameter, stored as item `cs` of group 5.
    int count = static_cast<int>(GetNumber(5, cs));
    if (count <= 0 || !m_pDb) return 0;
    KW_Dbset set(0, 0, 1, m_pDb);
    set.m_strTextName = {"Expr1000"};
    set.Open("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=" + std::to_string(cs) + " Order By CsN");
    for (int i = 0; i < count; ++i) {
        if (set.IsEOF()) {
            // The result has exactly `count` entries: with a count of 3 and two rows, the third
            // entry is this placeholder, while rows beyond the count are ignored.
            out.push_back("未定义");
            continue;
        }
        out.push_back(set.m_strValue[0]);
        set.MoveNext();
    }
    return count;
}
