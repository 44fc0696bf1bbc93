/*
 * Generates the SQL for tables whose rows are identified by key columns, and moves the values
 * between those rows and a record's three arrays. GetFieldDesc is the hub: it turns a subclass's
 * marked column names into names, key flags and the positions of code, name and level, which the
 * other methods use to build statements and index values. Columns run longs first, then doubles,
 * then texts, in the arrays, the names and the flags alike, so SizeFields must have fixed the
 * sizes before a description is asked for. Load and LoadAll overwrite the record they are called
 * on with what they read. The row writers demand a unit of work opened by the caller.
 */
#include "core/code_record.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

#include "core/code_key.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_file_error.h"
#include "platform/sql_read_error.h"
#include "platform/unit_of_work.h"

namespace {

// Strips blanks only, so tabs and line ends stay; a string of nothing but blanks becomes empty.
std::string trimmedBlanks(const std::string& s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void showStop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// A query another program's lock kept from reading is no fault of the statement: it is told in words,
// naming the file, as a command's guard tells it.
void showReadFailure(const platform::SqlError& error, const std::string& statementText) {
    showStop(platform::readBlockedByLock(error) ? platform::readFailureText(error) : statementText);
}

}  // namespace

// Leaves strColumn and strValue as they were: they depend on the column and the value under check,
// not on the rule.
void CKwFieldRule::Set(std::string caption, std::string type, int param1, int param2, int allowEmpty) {
    strCaption = std::move(caption);
    strType = std::move(type);
    nParam1 = param1;
    nParam2 = param2;
    bAllowEmpty = allowEmpty;
}

std::unique_ptr<CKwData> CKwData::Clone() const {
    // A subclass that forgot CKwDataOf would be copied as a bare base and lose its table.
    if (typeid(*this) != typeid(CKwData)) throw std::logic_error("code-keyed record without CKwDataOf<>");
    return std::make_unique<CKwData>(*this);
}

// Resets values in place and keeps the array lengths, because GetFieldDesc takes the column counts
// from them. m_nOption is not touched.
void CKwData::Clear() {
    std::fill(m_lValue.begin(), m_lValue.end(), 0);
    std::fill(m_dValue.begin(), m_dValue.end(), 0.0);
    for (auto& s : m_strValue)
        s.clear();
}

void CKwData::GetTableInfo(std::string&, std::vector<std::string>&) const {}
void CKwData::InitFields() {}
void CKwData::GetReferenceSql(std::vector<std::string>&) const {}
void CKwData::CascadeRename(CDaoDatabase*, const CKwData&) const {}
void CKwData::GetFieldRules(std::vector<CKwFieldRule>&) const {}
void CKwData::AdjustChangeMask(CDaoDatabase*, CKwData&, const CKwData&) {}
bool CKwData::ValidateField(const CKwFieldRule&) const {
    return true;
}

void CKwData::SizeFields(int nLong, int nDouble, int nText) {
    m_lValue.resize(static_cast<std::size_t>(nLong));
    m_dValue.resize(static_cast<std::size_t>(nDouble));
    m_strValue.resize(static_cast<std::size_t>(nText));
}

// Reads the markers in front of the column names. "#" marks a key column; a second "#" ends the
// separator and makes a text column the code, so "#-#Code" gives key flag 1, separator "-" and
// name "Code". "?" marks the name column and "|" the level. The description is rebuilt on each
// call, so hold on to one rather than asking again in a loop.
CKwFieldDesc CKwData::GetFieldDesc() const {
    CKwFieldDesc d;
    d.nLong = static_cast<int>(m_lValue.size());
    d.nDouble = static_cast<int>(m_dValue.size());
    d.nText = static_cast<int>(m_strValue.size());
    const int count = d.ColumnCount();
    const int firstText = d.nLong + d.nDouble;
    d.names.assign(static_cast<std::size_t>(count), {});
    d.flags.assign(static_cast<std::size_t>(count), 0);
    GetTableInfo(d.strTable, d.names);
    // GetTableInfo may resize or replace the list; a wrong length would shift the flags and names
    // against the values they belong to.
    if (static_cast<int>(d.names.size()) != count)
        throw std::logic_error("code-keyed record " + d.strTable + ": column names do not match its values");

    for (int i = 0; i < count; ++i) {
        std::string name = trimmedBlanks(d.names[i]);
        if (!name.empty() && name.front() == '#') {
            d.flags[i] = 1;
            name.erase(0, 1);
            // Only the first code column is looked for. Once it is found, a later key column loses
            // just its leading "#".
            std::size_t mark = d.nCodeIndex < 0 ? name.find('#') : std::string::npos;
            if (mark != std::string::npos) {
                // The code index counts among the texts: with 3 longs and no doubles, column 3 is
                // text 0. In a numeric column the marker is removed but no code is set.
                if (i >= firstText) {
                    d.strSeparator = name.substr(0, mark);
                    d.nCodeIndex = i - firstText;
                }
                name.erase(0, mark + 1);
            }
        } else if (d.nNameIndex < 0 && !name.empty() && name.front() == '?') {
            // Reached only while no name column is known, so the first marked text wins. A key
            // column never gets here, as the "#" branch takes it first.
            name.erase(0, 1);
            if (i >= firstText) d.nNameIndex = i - firstText;
        } else if (d.nLevelIndex < 0 && !name.empty() && name.front() == '|') {
            name.erase(0, 1);
            if (i < d.nLong) d.nLevelIndex = i;
        }
        d.names[i] = name;
    }
    return d;
}

// i runs on through all three arrays while k restarts in each, which keeps flags[i] on the right
// column. `other` must have the same array sizes as this record.
void CKwData::CopyKeyedValues(const CKwData& other, const std::vector<int>& flags, int flag) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < m_lValue.size(); ++k, ++i)
        if (flags[i] == flag) m_lValue[k] = other.m_lValue[k];
    for (std::size_t k = 0; k < m_dValue.size(); ++k, ++i)
        if (flags[i] == flag) m_dValue[k] = other.m_dValue[k];
    for (std::size_t k = 0; k < m_strValue.size(); ++k, ++i)
        if (flags[i] == flag) m_strValue[k] = other.m_strValue[k];
}

// Cuts the names at the same borders as the values. SelectStatement lists its columns from the
// same description, so the set's fields and the select list stay in step.
void CKwData::SetDbsetColumnNames(KW_Dbset& set, const CKwFieldDesc& desc) {
    auto from = desc.names.begin();
    set.m_strLongName.assign(from, from + desc.nLong);
    set.m_strDoubleName.assign(from + desc.nLong, from + desc.nLong + desc.nDouble);
    set.m_strTextName.assign(from + desc.nLong + desc.nDouble, desc.names.end());
}

std::string CKwData::GetCode() const {
    const int index = GetFieldDesc().nCodeIndex;
    return index < 0 ? std::string() : m_strValue[static_cast<std::size_t>(index)];
}

// Does nothing for a table without a code column. The level column is not adjusted here; it
// follows when InsertRow or UpdateRow runs.
void CKwData::SetCode(const std::string& code) {
    const int index = GetFieldDesc().nCodeIndex;
    if (index >= 0) m_strValue[static_cast<std::size_t>(index)] = code;
}

std::string CKwData::GetName() const {
    const int index = GetFieldDesc().nNameIndex;
    return index < 0 ? std::string() : m_strValue[static_cast<std::size_t>(index)];
}

void CKwData::SetName(const std::string& name) {
    const int index = GetFieldDesc().nNameIndex;
    if (index >= 0) m_strValue[static_cast<std::size_t>(index)] = name;
}

// Compares key columns only; a table that flags none makes any two of its records equal.
bool CKwData::HasSameKey(const CKwData& other) const {
    const CKwFieldDesc desc = GetFieldDesc();
    std::size_t i = 0;
    for (std::size_t k = 0; k < m_lValue.size(); ++k, ++i)
        if (desc.flags[i] && m_lValue[k] != other.m_lValue[k]) return false;
    // Doubles count as equal within 1e-7, so rounding in storage or arithmetic does not make a key
    // look changed.
    for (std::size_t k = 0; k < m_dValue.size(); ++k, ++i)
        if (desc.flags[i] && std::fabs(m_dValue[k] - other.m_dValue[k]) > 1e-7) return false;
    for (std::size_t k = 0; k < m_strValue.size(); ++k, ++i)
        if (desc.flags[i] && m_strValue[k] != other.m_strValue[k]) return false;
    return true;
}

// Derives the level from the code just before a write, so a level left over from an earlier code
// is not stored.
void CKwData::SetLevelFromCode(const CKwFieldDesc& desc) {
    if (desc.nLevelIndex >= 0 && desc.HasCode())
        m_lValue[static_cast<std::size_t>(desc.nLevelIndex)] =
            code_key::levelOf(GetCode(), desc.strSeparator);
}

void CKwData::CopyRow(const KW_Dbset& set) {
    m_lValue = set.m_lValue;
    m_dValue = set.m_dValue;
    m_strValue = set.m_strValue;
}

// `where` and `order` are whole clauses with their keywords, since none is added here; either may
// be empty.
std::string CKwData::SelectStatement(const CKwFieldDesc& desc, const std::string& where,
                                     const std::string& order) const {
    return "Select " + JoinColumns(desc.names) + " From " + desc.strTable + " " + where + " " + order;
}

// The conditions come from this record's own values, so the key must be set before the call. When
// no row matches, the record keeps what it held.
int CKwData::Load(CDaoDatabase* db, int mode, bool withOrder) {
    const CKwFieldDesc desc = GetFieldDesc();
    const std::string sql =
        SelectStatement(desc, BuildWhere(desc, mode), withOrder ? BuildOrderBy(desc, mode) : std::string());
    KW_Dbset set(desc.nLong, desc.nDouble, desc.nText, db);
    SetDbsetColumnNames(set, desc);
    try {
        set.Open(sql);
        if (set.IsEOF()) return 0;
        // The first row must be taken before MoveLast, which would leave the set on the last one.
        // The move is there for the count: a DAO recordset counts only the rows visited so far.
        CopyRow(set);
        set.MoveLast();
    } catch (const platform::SqlError& error) {
        showReadFailure(error, "错误1：\n" + sql);
        return 0;
    }
    return static_cast<int>(set.GetRecordCount());
}

int CKwData::LoadAll(CDaoDatabase* db, CKwDataArray& list, int mode, const std::string& where,
                     const std::string& order) {
    const CKwFieldDesc desc = GetFieldDesc();
    // Both clauses are built before the loop, because CopyRow then overwrites the values they are
    // made from.
    const std::string sql = SelectStatement(desc, where.empty() ? BuildWhere(desc, mode) : where,
                                            order.empty() ? BuildOrderBy(desc, mode) : order);
    KW_Dbset set(desc.nLong, desc.nDouble, desc.nText, db);
    SetDbsetColumnNames(set, desc);
    try {
        set.Open(sql);
    } catch (const platform::SqlError& error) {
        showReadFailure(error, "错误2：\n" + sql);
        return 0;
    }
    int count = 0;
    while (!set.IsEOF()) {
        CopyRow(set);
        // Add clones the record, so reusing this one as the row buffer does not alter entries
        // already in the list. The list is not emptied first.
        list.Add(*this);
        ++count;
        try {
            set.MoveNext();
        } catch (const platform::SqlError&) {
            showStop("移动记录指针出错！");
            // Rows read before the failure stay in the list and are counted, so the answer can be
            // short of the full result.
            break;
        }
    }
    return count;
}

int CKwData::InsertRow(int options, CDaoDatabase* db) {
    platform::RequireUnitOfWork(*db, "CKwData::InsertRow");
    const CKwFieldDesc desc = GetFieldDesc();
    // Must come before BuildValueList, which writes the level out with the other values.
    SetLevelFromCode(desc);
    // Texts are bound: a name may hold a quote or a NUL byte.
    std::vector<std::string> texts;
    const std::string sql = "Insert Into " + desc.strTable + "(" + JoinColumns(desc.names) + ") Values (" +
                            BuildValueList(texts) + ")";
    // A refused row must count 0 even when another row already carries the key.
    int inserted = 0;
    try {
        inserted = db->execute(sql, texts);
    } catch (const platform::SqlError& error) {
        // Only the row's own values refused make a count of 0; a full disk, a held lock or a damaged
        // file is told as what it is, and the engine may already have ended the transaction.
        if ((options & platform::dbFailOnError) || !platform::refusedByConstraint(error)) throw;
    }
    if (inserted == 0) return 0;
    // Reading the row back leaves the record holding the values as stored, not as they were passed
    // in.
    return Load(db, scopeSelf, true);
}

int CKwData::UpdateRow(CDaoDatabase* db, const CKwData& oldRecord, int mode) {
    platform::RequireUnitOfWork(*db, "CKwData::UpdateRow");
    // Copied before SetLevelFromCode alters this record, so the old values survive even if the
    // caller passes the same object twice.
    const std::unique_ptr<CKwData> old = oldRecord.Clone();
    const CKwFieldDesc desc = GetFieldDesc();
    SetLevelFromCode(desc);
    const std::string set = BuildSetClause(*old, desc);
    // An empty clause means no column to write; the answer 0 then looks the same as no row
    // matching.
    if (set.empty()) return 0;
    // The condition is built from the old record, as the rows still carry the old key when the
    // statement runs.
    return db->execute(
        "Update " + desc.strTable + " " + set + " " + old->BuildWhere(old->GetFieldDesc(), mode),
        platform::dbFailOnError);
}

// Asks nothing about references; a caller that must not orphan any checks IsReferenced beforehand.
int CKwData::DeleteRows(int options, int mode, CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CKwData::DeleteRows");
    const CKwFieldDesc desc = GetFieldDesc();
    return db->execute("Delete From " + desc.strTable + " " + BuildWhere(desc, mode), options);
}

// Each place is a table with its own condition, so it can follow "From" directly. Stops at the
// first place with a hit. Codes named in stored texts are a separate question, put to
// IsNamedInTexts.
bool CKwData::IsReferenced(CDaoDatabase* db) const {
    std::vector<std::string> places;
    GetReferenceSql(places);
    for (const auto& place : places)
        if (GetSqlLong(db, "Select Count(*) From " + place) > 0) return true;
    return false;
}

int CKwData::GetMaxCodeLength(CDaoDatabase* db) const {
    const CKwFieldDesc desc = GetFieldDesc();
    if (!desc.HasCode()) return 0;
    return static_cast<int>(GetSqlLong(db, "Select Max(Len(RTrim(" + desc.CodeName() + "))) From " +
                                               desc.strTable + " " + BuildWhere(desc, scopeSubtree)));
}

// Takes the highest number among the direct children and adds 1, so gaps are not refilled:
// children 1, 2 and 5 give 6, and no children give 1. Nothing reserves the number, so an insert
// made meanwhile can take the same code.
std::string CKwData::NextCode(CDaoDatabase* db) const {
    const CKwFieldDesc desc = GetFieldDesc();
    if (!desc.HasCode()) return {};
    const std::string code = GetCode();
    // Mid counts from 1, so the child's own part starts after code and separator: for "6602" with
    // separator "-" that is 4 + 1 + 1 = 6, and "6602-3" yields 3, making the next code "6602-4".
    const int start =
        code.empty() ? 1 : platform::gbkLength(code) + platform::gbkLength(desc.strSeparator) + 1;
    const long n = GetSqlLong(db, "Select iif(Count(*)>0,Max(val(Mid(Trim(" + desc.CodeName() + ")," +
                                      std::to_string(start) + "))),0) From " + desc.strTable + " " +
                                      BuildWhere(desc, scopeChildren)) +
                   1;
    return code.empty() ? std::to_string(n) : code + desc.strSeparator + std::to_string(n);
}

// Clones through each record's own class; copying as the base would lose the subclass's table
// description.
CKwDataArray::CKwDataArray(const CKwDataArray& other) {
    items_.reserve(other.items_.size());
    for (const auto& item : other.items_)
        items_.push_back(item->Clone());
}

CKwDataArray& CKwDataArray::operator=(const CKwDataArray& other) {
    // The temporary makes this the move assignment, not a call to itself. If a Clone throws, the
    // old list is still whole.
    if (this != &other) *this = CKwDataArray(other);
    return *this;
}
