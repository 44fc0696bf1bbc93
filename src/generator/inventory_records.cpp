/*
 * Reads and writes the tables of the inventory file, from partners, stock items and options to
 * money accounts, goods documents and cost sheets. The record classes hand their base class
 * columns, rules and follow-up updates, while free functions serve the flat tables. A writer opens
 * a transaction, compares the stored row with the one shown if it was given one, writes, counts
 * the rows under a new code and then commits; returning earlier keeps nothing. Counts stored in
 * SysCsTab decide how many attribute or note columns are selected, so select, record and captions
 * must take them from the same item.
 */
#include "generator/inventory_records.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "core/loaded_copy.h"
#include "core/op_log.h"
#include "core/path_helpers.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "core/typed_value.h"
#include "generator/cost_sheet_marks.h"
#include "generator/inventory_code_relations.h"
#include "generator/inventory_text_width.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

using platform::sqlQuote;

// Bounds for class codes such as 01-02. IsInventoryCode checks the separators, and the KNO field
// rules use both.
constexpr int kMaxCodeSeparators = 7;
constexpr int kMaxCodeLength = 14;

// Text result columns named Expr1000 onward.
void NameTexts(KW_Dbset& set) {
    // An expression such as RTrim(Na) has no name of its own, and Jet numbers such columns from
    // Expr1000 in select order. Text i must therefore be the i-th selected column.
    for (std::size_t i = 0; i < set.m_strTextName.size(); ++i)
        set.m_strTextName[i] = "Expr" + std::to_string(1000 + i);
}

// The count the statement answers with its texts bound (a number read from the inventory file may
// hold any byte, a NUL too).
long BoundCount(CDaoDatabase* db, const std::string& sql, std::initializer_list<std::string_view> values) {
    platform::Statement count(*db, sql);
    // Parameters count from 1, hence the increment before each bind.
    int index = 0;
    for (std::string_view value : values)
        count.bind(++index, value);
    // A statement without a row counts as 0.
    return count.step() ? static_cast<long>(count.int64(0)) : 0;
}

// Every row of the statement with its texts bound, as texts.
std::vector<std::vector<std::string>> BoundRows(CDaoDatabase* db, const std::string& sql,
                                                std::initializer_list<std::string_view> values) {
    platform::Statement rows(*db, sql);
    int index = 0;
    for (std::string_view value : values)
        rows.bind(++index, value);
    std::vector<std::vector<std::string>> out;
    while (rows.step()) {
        std::vector<std::string>& row = out.emplace_back();
        for (int c = 0; c < rows.columnCount(); ++c)
            row.push_back(rows.text(c));
    }
    return out;
}

// Moves the references to the old code and below it in `column` of each table to the new code.
void RenameCodes(CDaoDatabase* db, const std::vector<const char*>& tables, const std::string& column,
                 const std::string& newCode, const std::string& oldCode, const std::string& extra) {
    // The tables are updated one after another, so a failure halfway must be able to undo the
    // earlier ones.
    platform::RequireUnitOfWork(*db, "RenameCodes");
    // Everything after the old code is kept. For 01-02 the tail starts at position 6, so 01-02-03
    // gives "-03" and, renamed to 01-05, becomes 01-05-03; the code itself has an empty tail and
    // becomes just 01-05.
    const std::string tail = std::to_string(platform::gbkLength(oldCode) + 1);
    for (const char* table : tables)
        db->execute(std::string("Update ") + table + " Set " + column + "=" + sqlQuote(newCode) + "||Mid(" +
                        column + "," + tail + ") Where " + code_key::subtreeCondition(column, oldCode) +
                        extra,
                    platform::dbFailOnError);
}

// Class groups ("0") before entries ("1") among the children of one code.
std::string GroupsFirst(std::string order, int mode) {
    // Position 9 is right behind "Order By ", so "Order By KNO" becomes "Order By ISGOODS,KNO".
    // Other modes and an empty order pass unchanged.
    if (mode == scopeChildren && order.starts_with("Order By ")) order.insert(9, "ISGOODS,");
    return order;
}

bool IsInventoryCode(const CKwFieldRule& rule) {
    // The rule applies to the code column; other columns pass here. A code must consist of digits
    // and dashes before its levels are checked.
    if (rule.strColumn != "KNO") return true;
    return rule.strValue.find_first_not_of("0123456789-") == std::string::npos &&
           IsValidClassCode(rule.strValue, kMaxCodeSeparators, '-');
}

// The ten note or attribute texts are as wide as the names.
void SetNoteRules(std::vector<CKwFieldRule>& rules, std::size_t first, const char* caption) {
    // The captions count from 1 while the columns count from NT0, so caption 1 belongs to NT0.
    for (std::size_t i = 0; i < 10; ++i)
        rules[first + i].Set(caption + std::to_string(i + 1), "STRING NOT", kInventoryTextWidth, 0, 1);
}

void SetNoteColumns(std::vector<std::string>& names) {
    for (int i = 0; i < 10; ++i)
        names.push_back("NT" + std::to_string(i));
}

}  // namespace

// ---- CFrd

void CFrd::GetTableInfo(std::string& table, std::vector<std::string>& names) const {
    table = "Frd";
    // The order fixes the field positions: one integer, then the texts in the order of the s...
    // indexes. SizeFields and the rule offsets below must follow it.
    names = {"|CLAS", "#YW", "#-#KNO", "?NA", "ISGOODS", "FNO"};
    SetNoteColumns(names);
}

void CFrd::InitFields() {
    // One integer, no doubles and fifteen texts: the five named above and the ten notes.
    SizeFields(1, 0, 15);
}

void CFrd::GetReferenceSql(std::vector<std::string>& places) const {
    // The same code may stand under another YW, so the kind is part of the condition, and codes
    // below this one count as references too.
    const std::string where =
        " Where " + code_key::subtreeCondition("FNO", GetCode()) + " And YW=" + sqlQuote(m_strValue[sYw]);
    for (const char* table : {"P3", "GdDir", "MoneySheetDir", "MoneySheet"})
        places.push_back(table + where);
}

void CFrd::CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const {
    // The tables are those of GetReferenceSql; one left out here would keep the old code. The kind
    // comes from the old record, since the stored references still carry it.
    RenameCodes(db, {"P3", "GdDir", "MoneySheetDir", "MoneySheet"}, "FNO", GetCode(), oldRecord.GetCode(),
                " And YW=" + sqlQuote(oldRecord.m_strValue[sYw]));
    MoveRelationCodes(db, PartnerCodeKind(oldRecord.m_strValue[sYw]), oldRecord.GetCode(), GetCode());
}

void CFrd::GetFieldRules(std::vector<CKwFieldRule>& rules) const {
    rules[0].Set("级次", "NUMBER 1 9", 1, 0);
    // The 1 skips the single integer column ahead of the texts.
    rules[1 + sKno].Set("客户代码", "CLASSNOSTRING", kMaxCodeSeparators, kMaxCodeLength, 0);
    rules[1 + sNa].Set("客户名称", "MDBSTRING", 50, 0, 0);
    SetNoteRules(rules, 1 + sNt0, "备注");
}

bool CFrd::ValidateField(const CKwFieldRule& rule) const {
    return IsInventoryCode(rule);
}

std::string CFrd::BuildOrderBy(const CKwFieldDesc& desc, int mode) const {
    return GroupsFirst(CKwData::BuildOrderBy(desc, mode), mode);
}

// ---- CChSubt

void CChSubt::GetTableInfo(std::string& table, std::vector<std::string>& names) const {
    table = "CH";
    names = {"|CLAS", "BEN", "TAXRATE", "#-#KNO", "?NA", "ISGOODS"};
    SetNoteColumns(names);
}

void CChSubt::InitFields() {
    // One integer, two doubles (BEN and TAXRATE) and thirteen texts, ten of them attributes.
    SizeFields(1, 2, 13);
}

void CChSubt::GetReferenceSql(std::vector<std::string>& places) const {
    // Stock codes carry no kind, so the code and those below it are enough to find the references.
    const std::string where = " Where " + code_key::subtreeCondition("KNO", GetCode());
    for (const char* table : {"P3", "GdPrice", "GdNum"})
        places.push_back(table + where);
}

void CChSubt::CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const {
    // Runs over the same tables as GetReferenceSql, then moves the relations kept for the stock
    // item.
    RenameCodes(db, {"P3", "GdPrice", "GdNum"}, "KNO", GetCode(), oldRecord.GetCode(), "");
    MoveRelationCodes(db, InventoryCodeKind::StockItem, oldRecord.GetCode(), GetCode());
}

void CChSubt::GetFieldRules(std::vector<CKwFieldRule>& rules) const {
    // The text rules start at 3, behind the integer and the two doubles.
    rules[3 + sKno].Set("代码", "CLASSNOSTRING", kMaxCodeSeparators, kMaxCodeLength, 0);
    rules[3 + sNa].Set("名称", "MDBSTRING", 50, 0, 0);
    SetNoteRules(rules, 3 + sNt0, "属性");
}

bool CChSubt::ValidateField(const CKwFieldRule& rule) const {
    return IsInventoryCode(rule);
}

std::string CChSubt::BuildOrderBy(const CKwFieldDesc& desc, int mode) const {
    return GroupsFirst(CKwData::BuildOrderBy(desc, mode), mode);
}

void CChSubt::SetChildrenTaxRate(CDaoDatabase* db) const {
    platform::RequireUnitOfWork(*db, "CChSubt::SetChildrenTaxRate");
    // The dash before the wildcard restricts the update to codes below this one at any depth: for
    // 01 it reaches 01-02 and 01-02-03 but neither 01 itself nor 010.
    db->execute("Update CH Set TAXRATE=" + FixedText(m_dValue[dTaxRate], 6) + " Where KNO Like '" +
                    code_key::likeLiteral(GetCode()) + "-*'",
                platform::dbFailOnError);
}

// ---- CChOptions

namespace {

// Indexed like m_nOption. The last entry is -1, which FillDefaults treats as a proper value and
// not as a missing one.
constexpr int kDefaultOptions[CChOptions::kCount] = {0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1};
constexpr const char* kDefaultLedgerPattern = ".\\*.CWD";

}  // namespace

CChOptions::CChOptions() : m_sLedgerFile(kDefaultLedgerPattern) {
    std::copy(std::begin(kDefaultOptions), std::end(kDefaultOptions), m_nOption);
}

// Reads the stored values first and lets FillDefaults repair them; it also replaces the ledger
// pattern by the path it finds.
void CChOptions::Parse(CDaoDatabase* db) {
    const CSysCsRow rows(db);
    m_sLedgerFile = rows.GetText(0, 0);
    for (int k = 0; k < kCount; ++k)
        m_nOption[k] = static_cast<int>(rows.GetNumber(1, k));
    FillDefaults(db);
}

void CChOptions::FillDefaults(CDaoDatabase* db) {
    // A negative number stands for a missing option and gets its default. The last option is left
    // out because negative is allowed there.
    for (int k = 0; k < kCount - 1; ++k)
        if (m_nOption[k] < 0) m_nOption[k] = kDefaultOptions[k];
    const int limit = static_cast<int>(CSysCsRow(db).GetNumber(5, 12));
    // The last option must stay below the stored limit: with a limit of 3 the values 0 to 2 remain
    // and 3 becomes -1.
    if (m_nOption[kCount - 1] >= 0 && m_nOption[kCount - 1] >= limit) m_nOption[kCount - 1] = -1;
    if (m_sLedgerFile.empty()) m_sLedgerFile = kDefaultLedgerPattern;
    // Afterwards m_sLedgerFile holds a full path, or is empty when no ledger was found.
    FindLedgerFile(m_sLedgerFile, db);
}

bool CChOptions::FindLedgerFile(std::string& pattern, CDaoDatabase* db) const {
    CRootApp* app = CRootApp::Instance();
    // Without an application the year is 0, and a file would have to be named 0 to match.
    const int year = app ? app->GetDataFile().GetYear() : 0;
    QString text = QString::fromStdString(pattern);
    // Qt separates folders by slashes on each platform, while the stored pattern uses backslashes.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo place(text);
    // A relative pattern is meant from the inventory file's folder, which stays the base of the search
    // instead of becoming the process's working folder.
    if (place.isRelative())
        place = QFileInfo(QDir(QString::fromStdString(GetParentFolder(db->name()))), text);
    // The last part of the pattern serves as a name filter, so *.CWD lists the matching files of
    // that folder by name.
    const QFileInfoList found = place.dir().entryInfoList({place.fileName()}, QDir::Files, QDir::Name);
    // pattern is input and result at once: cleared here, it stays empty unless a ledger is
    // accepted below.
    pattern.clear();
    for (const QFileInfo& file : found) {
        // The name without its last suffix must be the year: for 2005, 2005.CWD matches and
        // 2005.old.CWD does not.
        if (file.completeBaseName().compare(QString::number(year), Qt::CaseInsensitive) != 0) continue;
        CKwDataFile ledger;
        const std::string path = file.absoluteFilePath().toStdString();
        // The right name is not enough: the file must open and hold both tables before its path is
        // accepted.
        if (ledger.Open(path, "101", false, file.suffix().toStdString()) &&
            TableExists(ledger.GetDatabase(), "Subt") && TableExists(ledger.GetDatabase(), "CerDir"))
            pattern = path;
        ledger.Close();
        // The first file named after the year decides, even if it was not accepted; later ones are
        // not tried.
        break;
    }
    return !pattern.empty();
}

bool CChOptions::LoadAndFindLedger(CDaoDatabase* db) {
    // Parse has already searched once. If the stored pattern found nothing it is empty now, and
    // the second FillDefaults searches again with the default pattern; a path already found is
    // simply confirmed.
    Parse(db);
    FillDefaults(db);
    return !m_sLedgerFile.empty();
}

// ---- Attribute columns

int InventoryAttributeCount(CDaoDatabase* db, int countItem) {
    const double n = CSysCsRow(db).GetNumber(5, countItem);
    // The tables have ten columns Nt0 to Nt9, so a larger count is cut to 10. Zero or less means
    // no attributes, and a fraction is dropped.
    return n <= 0 ? 0 : std::min(10, static_cast<int>(n));
}

std::vector<std::string> InventoryAttributeCaptions(CDaoDatabase* db, int group, int count) {
    std::vector<std::string> captions;
    CSysCsRow(db).GetList(group, captions);
    // The result has exactly count entries: surplus captions are cut off and absent ones are
    // filled in.
    captions.resize(static_cast<std::size_t>(count), "未定义");
    return captions;
}

// ---- Warehouses

namespace {

// Item of the stored attribute count; the warehouse chooser must use the same one for its columns.
constexpr int kWarehouseCountItem = 10;

bool WarehouseTextsFit(const CStr2ArrRec& record) {
    std::vector<std::string> captions;
    // The pairs are views, so the texts they point to must stay in place until InventoryTextsFit
    // returns.
    std::vector<std::pair<std::string_view, std::string_view>> texts{{"代码", record.KNo},
                                                                     {"名称", record.Na}};
    for (std::size_t i = 0; i < record.Nt.size(); ++i)
        captions.push_back("属性" + std::to_string(i + 1));
    // Runs after captions is complete. Adding a view while captions still grows would leave it
    // pointing to a string that a reallocation has moved.
    for (std::size_t i = 0; i < record.Nt.size(); ++i)
        texts.emplace_back(captions[i], record.Nt[i]);
    return InventoryTextsFit(texts);
}

bool MoneyAccountTextsFit(const CMoneyDirRec& record) {
    return InventoryTextsFit({{"代码", record.KNo}, {"名称", record.Na}, {"MNo", record.MNo}});
}

// Yields ",RTrim(Nt0),RTrim(Nt1)" for 2 and nothing for 0, so it can follow another column
// directly.
std::string AttributeColumns(int n) {
    std::string columns;
    for (int i = 0; i < n; ++i)
        columns += ",RTrim(Nt" + std::to_string(i) + ")";
    return columns;
}

}  // namespace

bool ReadGdLib(const std::string& code, CStr2ArrRec& record, CDaoDatabase* db) {
    const int n = InventoryAttributeCount(db, kWarehouseCountItem);
    // Nt is emptied and sized even when the warehouse is not found; Na keeps its old value then.
    // KNo is not touched, so a caller may pass record.KNo as the code.
    record.Nt.assign(static_cast<std::size_t>(n), std::string());
    const auto rows =
        BoundRows(db, "Select RTrim(Na)" + AttributeColumns(n) + " From GdLib Where KNo=?", {code});
    if (rows.empty()) return false;
    record.Na = rows[0][0];
    std::copy(rows[0].begin() + 1, rows[0].end(), record.Nt.begin());
    return true;
}

int LoadGdLib(std::vector<CStr2ArrRec>& list, CDaoDatabase* db) {
    const int n = InventoryAttributeCount(db, kWarehouseCountItem);
    // Two texts for code and name, then one for each attribute in use; the number must equal the
    // columns selected below.
    KW_Dbset set(0, 0, n + 2, db);
    NameTexts(set);
    int count = 0;
    // Rows are appended to the list, which is not cleared. The order names GBK because the file's
    // own columns compare by NOCASE, and callers rely on the last row having the highest code.
    for (set.Open("Select RTrim(KNo),RTrim(Na)" + AttributeColumns(n) +
                  " From GdLib Order By KNo Collate GBK");
         !set.IsEOF(); set.MoveNext(), ++count)
        list.push_back(
            {set.m_strValue[0], set.m_strValue[1], {set.m_strValue.begin() + 2, set.m_strValue.end()}});
    return count;
}

bool InsertGdLib(const CStr2ArrRec& record, CDaoDatabase* db) {
    if (!WarehouseTextsFit(record)) return false;
    std::vector<std::string> values{record.KNo, record.Na};
    // The statement has twelve parameters, so attributes beyond those of the record are stored as
    // empty texts.
    for (std::size_t i = 0; i < 10; ++i)
        values.push_back(i < record.Nt.size() ? record.Nt[i] : std::string());
    platform::Transaction work(*db);
    db->execute(
        "Insert Into GdLib(KNo,Na,Nt0,Nt1,Nt2,Nt3,Nt4,Nt5,Nt6,Nt7,Nt8,Nt9) Values(?,?,?,?,?,?,?,?,?,?,?,?)",
        values);
    // Counting after the insert includes the new row, so 2 or more means the code was taken. The
    // return before commit then drops the insert.
    if (BoundCount(db, "Select Count(*) From GdLib Where KNo=?", {record.KNo}) >= 2) return false;
    work.commit();
    return true;
}

namespace {

// The warehouse stored under the shown code against what a window showed.
LoadedCopy::State WarehouseState(const CStr2ArrRec& shown, CDaoDatabase* db) {
    CStr2ArrRec now{shown.KNo, {}, {}};
    // A warehouse deleted or given another code meanwhile counts as gone.
    if (!ReadGdLib(shown.KNo, now, db)) return LoadedCopy::State::Gone;
    // Attributes beyond those in use are not shown: they count as empty.
    CStr2ArrRec expected = shown;
    expected.Nt.resize(now.Nt.size());
    return now.IsSameAs(expected) ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

std::string WarehouseWhat(const std::string& code) {
    return "仓库“" + code + "”";
}

}  // namespace

bool DeleteGdLib(const std::string& code, CDaoDatabase* db, const CStr2ArrRec* shown, std::string* refusal) {
    platform::Transaction work(*db);
    // Compared inside the transaction, so that check and delete belong together. Without shown the
    // delete goes ahead whatever the warehouse now holds.
    if (shown) {
        if (const LoadedCopy::State state = WarehouseState(*shown, db); state != LoadedCopy::State::Same) {
            if (refusal) *refusal = StaleRecordDeleteText(state, WarehouseWhat(code));
            return false;
        }
    }
    // A warehouse that P3 refers to stays. refusal is left untouched, which is how the caller
    // tells this case from a stale record.
    if (BoundCount(db, "Select Count(*) From P3 Where CNo=?", {code}) > 0) return false;
    db->execute("Delete From GdLib Where KNo=?", std::vector<std::string>{code});
    work.commit();
    return true;
}

bool UpdateGdLib(const CStr2ArrRec& before, const CStr2ArrRec& after, CDaoDatabase* db,
                 std::string* refusal) {
    if (!WarehouseTextsFit(after)) return false;
    platform::Transaction work(*db);
    // Comes before the test for equal records, so saving without changes is still refused when the
    // stored warehouse has changed.
    if (const LoadedCopy::State state = WarehouseState(before, db); state != LoadedCopy::State::Same) {
        if (refusal) *refusal = StaleRecordText(state, WarehouseWhat(before.KNo));
        return false;
    }
    // Nothing to write counts as success, and the transaction ends without a commit.
    if (before.IsSameAs(after)) return true;
    if (before.KNo != after.KNo) {
        // The references move together with the warehouse's own row, all in this transaction.
        for (const char* sql : {"Update P3 Set CNo=? Where CNo=?", "Update BenToZw Set CNo=? Where CNo=?",
                                "Update GdLib Set KNo=? Where KNo=?"})
            db->execute(sql, std::vector<std::string>{after.KNo, before.KNo});
        MoveRelationCodes(db, InventoryCodeKind::Warehouse, before.KNo, after.KNo);
        // Two rows now under the new code mean that it belonged to another warehouse. Returning
        // here also undoes the references already moved, which could no longer be told apart from
        // those of the other one.
        if (BoundCount(db, "Select Count(*) From GdLib Where KNo=?", {after.KNo}) > 1) return false;
    }
    std::string sql = "Update GdLib Set Na=?";
    std::vector<std::string> values{after.Na};
    // Just the attributes in the record are set; columns beyond them keep what is stored.
    for (std::size_t i = 0; i < after.Nt.size() && i < 10; ++i) {
        sql += ",Nt" + std::to_string(i) + "=?";
        values.push_back(after.Nt[i]);
    }
    // The row already carries the new code at this point, so the condition must use it and not the
    // old one.
    values.push_back(after.KNo);
    db->execute(sql + " Where KNo=?", values);
    work.commit();
    return true;
}

int GetGdLibIndex(const std::string& code, CDaoDatabase* db) {
    // Counts the codes up to and including this one in the order of LoadGdLib, which gives the
    // list position. With 01, 03 and 05 stored, 03 gives 1, 04 also gives 1, and 00 gives -1.
    const long count = BoundCount(db, "Select Count(*) From GdLib Where KNo<=? Collate GBK", {code});
    return count < 1 ? -1 : static_cast<int>(count - 1);
}

// ---- Money accounts and settlement sheets

namespace {

constexpr int kLastMoneyCode = 9999;
// SheetHead reads these columns by position, and ListMoneySheet puts them before its own; a change
// of order must be made in all three.
constexpr const char* kSheetHeadColumns =
    "Rtrim(Yw),Rtrim(JTT),Rtrim(JT),Rtrim(JNo),Rtrim(FNo),Rtrim(Op2),Rtrim(TT),Rtrim(Cer),Rtrim(Op3)";

CMoneySheetDirRec SheetHead(const std::vector<std::string>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

// Commits when the code is then held by exactly one account.
bool CommitIfUnique(platform::Transaction& work, const std::string& code, CDaoDatabase* db) {
    // Counted after the write: 2 or more means a code already taken, 0 that no row was written
    // under it. Both leave the transaction uncommitted.
    if (BoundCount(db, "Select Count(*) From MoneyDir Where KNo=?", {code}) != 1) return false;
    work.commit();
    return true;
}

}  // namespace

int ListMoneyDir(std::vector<CMoneyDirRec>& list, CDaoDatabase* db) {
    KW_Dbset set(0, 0, 3, db);
    NameTexts(set);
    int count = 0;
    // Rows are appended without clearing the list, and the return value counts those added.
    for (set.Open("Select Trim(KNo),RTrim(Na),Trim(MNo) From MoneyDir Order By KNo,MNo"); !set.IsEOF();
         set.MoveNext(), ++count)
        list.push_back({set.m_strValue[0], set.m_strValue[1], set.m_strValue[2]});
    return count;
}

int FindMoneyDir(const std::string& code, const std::vector<CMoneyDirRec>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].KNo == code) return static_cast<int>(i);
    // An unknown code yields the first position, not an error, so a caller must check for an empty
    // list itself.
    return 0;
}

namespace {

// The account stored under the code against the name a window showed.
LoadedCopy::State MoneyAccountState(const std::string& code, const std::string& shownName, CDaoDatabase* db) {
    const auto names = BoundRows(db, "Select RTrim(Na) From MoneyDir Where Trim(KNo)=?", {code});
    if (names.empty()) return LoadedCopy::State::Gone;
    // More than one row may hold the code, and each must still have the name shown; a single
    // different name makes the account count as changed.
    const bool same = std::ranges::all_of(names, [&](const auto& row) { return row[0] == shownName; });
    return same ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
}

std::string MoneyAccountWhat(const std::string& code) {
    return "账户“" + code + "”";
}

}  // namespace

bool DeleteMoneyDir(const std::string& code, CDaoDatabase* db, const std::string* shownName,
                    std::string* refusal) {
    platform::Transaction work(*db);
    if (shownName) {
        if (const LoadedCopy::State state = MoneyAccountState(code, *shownName, db);
            state != LoadedCopy::State::Same) {
            if (refusal) *refusal = StaleRecordDeleteText(state, MoneyAccountWhat(code));
            return false;
        }
    }
    // An account used on a settlement sheet stays. The caller recognises this by the empty
    // refusal.
    if (BoundCount(db, "Select Count(*) From MoneySheet Where KNo=?", {code}) > 0) return false;
    db->execute("Delete From MoneyDir Where KNo=?", std::vector<std::string>{code});
    work.commit();
    return true;
}

std::string NextMoneyDirCode(CDaoDatabase* db) {
    // The maximum of an empty table is null, so the first code is given outright.
    if (GetSqlLong(db, "Select Count(*) From MoneyDir") == 0) return "1";
    // Compares the codes as numbers: as texts, 9 would come after 10.
    const long last = GetSqlLong(db, "Select Max(Val(KNo)) From MoneyDir");
    // After 12 comes 13. At 9999 the number is not raised further, and the insert then refuses the
    // code as taken while it exists.
    return std::to_string(last >= kLastMoneyCode ? kLastMoneyCode : last + 1);
}

bool InsertMoneyDir(const CMoneyDirRec& record, CDaoDatabase* db) {
    if (!MoneyAccountTextsFit(record)) return false;
    platform::Transaction work(*db);
    db->execute("Insert Into MoneyDir(KNo,Na,MNo) Values(?,?,?)",
                std::vector<std::string>{record.KNo, record.Na, record.MNo});
    return CommitIfUnique(work, record.KNo, db);
}

bool UpdateMoneyDir(const std::string& oldCode, const CMoneyDirRec& record, CDaoDatabase* db,
                    const std::string* shownName, std::string* refusal) {
    if (!MoneyAccountTextsFit(record)) return false;
    platform::Transaction work(*db);
    if (shownName) {
        if (const LoadedCopy::State state = MoneyAccountState(oldCode, *shownName, db);
            state != LoadedCopy::State::Same) {
            if (refusal) *refusal = StaleRecordText(state, MoneyAccountWhat(oldCode));
            return false;
        }
    }
    // MNo belongs to the inventory program and no window here shows it: it stays as stored.
    db->execute("Update MoneyDir Set KNo=?,Na=? Where KNo=?",
                std::vector<std::string>{record.KNo, record.Na, oldCode});
    // With the code unchanged no reference moves, and no count is needed because the update cannot
    // have created a new duplicate.
    if (record.KNo == oldCode) {
        work.commit();
        return true;
    }
    // The sheets and relations follow to the new code before the final count, and a taken code
    // takes all of it back.
    db->execute("Update MoneySheet Set KNo=? Where KNo=?", std::vector<std::string>{record.KNo, oldCode});
    MoveRelationCodes(db, InventoryCodeKind::MoneyAccount, oldCode, record.KNo);
    return CommitIfUnique(work, record.KNo, db);
}

bool LoadMoneySheetDir(int kind, const std::string& number, CMoneySheetDirRec& head, CDaoDatabase* db) {
    const std::string yw = std::to_string(kind);
    const auto rows =
        BoundRows(db, std::string("Select ") + kSheetHeadColumns + " From MoneySheetDir Where Yw=? And JNo=?",
                  {yw, number});
    // head keeps its former content when no sheet is found.
    if (rows.empty()) return false;
    head = SheetHead(rows[0]);
    return true;
}

int ListMoneySheetDir(int kind, const std::string& condition, std::vector<CMoneySheetDirRec>& heads,
                      CDaoDatabase* db) {
    heads.clear();
    KW_Dbset set(0, 0, 9, db);
    NameTexts(set);
    // condition is SQL placed directly behind the kind, so it must be empty or begin with its own
    // " And".
    for (set.Open(std::string("Select ") + kSheetHeadColumns + " From MoneySheetDir Where Yw=" +
                  sqlQuote(std::to_string(kind)) + condition + " Order By JNo Collate GBK");
         !set.IsEOF(); set.MoveNext())
        heads.push_back(SheetHead(set.m_strValue));
    return static_cast<int>(heads.size());
}

int ListMoneySheet(int kind, const std::string& number, std::vector<CMoneySheetRec>& lines,
                   CDaoDatabase* db) {
    lines.clear();
    platform::Statement set(*db,
                            std::string("Select ") + kSheetHeadColumns +
                                ",Rtrim(KNo),Rtrim(PY),Rtrim(PTT),Rtrim(PT),Rtrim(GNo),F,My From MoneySheet "
                                "Where Yw=? And JNo=? Order By GNo Collate GBK");
    // A named string, so that the view bound below has living text behind it while the rows are
    // read.
    const std::string yw = std::to_string(kind);
    set.bind(1, std::string_view(yw)).bind(2, std::string_view(number));
    // Columns count from 0 here: 0 to 8 are the head columns, of which FNo (4) is taken, and 9 to
    // 15 are KNo, PY, PTT, PT, GNo, F and My.
    while (set.step())
        lines.push_back({set.text(4), set.text(9), set.text(10), set.text(11), set.text(12), set.text(13),
                         static_cast<int>(set.int64(14)), set.real(15)});
    return static_cast<int>(lines.size());
}

// ---- Goods-document heads

namespace {

// The number of fixed texts in HeadSelect, which is also the position where the notes begin; the
// select list and the fields in TakeHead must both have this many, in the same order.
constexpr int kHeadTexts = 17;

std::string HeadSelect(int notes) {
    std::string sql =
        "Select Rtrim(Yw),Rtrim(GNo),Rtrim(PTT),Rtrim(PT),Rtrim(TT),Rtrim(T),Rtrim(Cer),Rtrim(STT),Rtrim(ST),"
        "Rtrim(SCer),Rtrim(DPY),Rtrim(DNo),Rtrim(FNo),Rtrim(Op0),Rtrim(Op1),Rtrim(Op2),Rtrim(Op3)";
    for (int i = 0; i < notes; ++i)
        sql += ",RTrim(Nt" + std::to_string(i) + ")";
    return sql + " From GdDir Where ";
}

void TakeHead(const std::vector<std::string>& v, CGdDirRec& h) {
    std::string* fields[kHeadTexts] = {&h.Yw,   &h.GNo, &h.PTT, &h.PT,  &h.TT,  &h.T,   &h.Cer, &h.STT, &h.ST,
                                       &h.SCer, &h.DPY, &h.DNo, &h.FNo, &h.Op0, &h.Op1, &h.Op2, &h.Op3};
    for (int i = 0; i < kHeadTexts; ++i)
        *fields[i] = v[static_cast<std::size_t>(i)];
    // Whatever follows the fixed texts is a note, so Nt gets as many entries as notes were
    // selected.
    h.Nt.assign(v.begin() + kHeadTexts, v.end());
}

int NoteCount(int yw, CDaoDatabase* db) {
    // Each document kind has its own count: kind 3 uses item 43.
    return InventoryAttributeCount(db, yw + 40);
}

}  // namespace

void CGdDirRec::Clear() {
    // The number of notes survives the reset, so a cleared head still has one empty text for each
    // note.
    const std::size_t notes = Nt.size();
    *this = {};
    Nt.assign(notes, std::string());
}

bool ZwReadGdDir(int yw, const std::string& number, CGdDirRec& head, CDaoDatabase* db) {
    const int n = NoteCount(yw, db);
    // Sized before Clear, which keeps that size. A document that is not found therefore leaves an
    // empty head with the right number of notes.
    head.Nt.resize(static_cast<std::size_t>(n));
    head.Clear();
    const auto rows = BoundRows(db, HeadSelect(n) + "Yw=? And GNo=?", {std::to_string(yw), number});
    if (rows.empty()) return false;
    TakeHead(rows[0], head);
    return true;
}

int ZwReadGdDirList(int yw, const std::string& condition, std::vector<CGdDirRec>& heads, CDaoDatabase* db) {
    const int n = NoteCount(yw, db);
    KW_Dbset set(0, 0, n + kHeadTexts, db);
    NameTexts(set);
    int count = 0;
    // As in ListMoneySheetDir, condition follows the kind directly and brings its own " And". Here
    // heads is not cleared, and count covers just the rows added.
    for (set.Open(HeadSelect(n) + "Yw=" + sqlQuote(std::to_string(yw)) + condition +
                  " Order By GNo Collate GBK");
         !set.IsEOF(); set.MoveNext(), ++count) {
        heads.emplace_back();
        TakeHead(set.m_strValue, heads.back());
    }
    return count;
}

int ZwReadGdNoteCaptions(const std::string& kind, std::vector<std::string>& captions, CDaoDatabase* db) {
    captions.clear();
    // Uses the kind plus 40 as NoteCount does, but as the group of the captions; a text that is no
    // number reads as 0.
    return CSysCsRow(db).GetList(std::atoi(kind.c_str()) + 40, captions);
}

// ---- Cost sheets

namespace {

// The group of the cost sheets in SysCsTab, one row a month with CsN as the month. The statements
// in GetLastMonth spell the same number out.
constexpr int kCostSheetGroup = 6;
constexpr int kStockModule = 7;
constexpr int kDeleteCostSheet = 14;

}  // namespace

int CPzMakerCostSheets::GetLastMonth(CDaoDatabase* db) {
    // Without any sheet the maximum would be null; 0 then stands for no month.
    if (GetSqlLong(db, "Select Count(*) From SysCsTab Where Cs=6") < 1) return 0;
    return static_cast<int>(GetSqlLong(db, "Select Max(CsN) From SysCsTab Where Cs=6"));
}

bool CPzMakerCostSheets::CanDelete(int month, bool lastOnly, const std::string& operatorCode,
                                   CDaoDatabase* db) {
    CSysCsRow row;
    // A month without a sheet has nothing that could forbid the delete.
    if (CSysCsRow(db).Read(kCostSheetGroup, month, row) < 1) return true;
    // Any mark in CsNa blocks the delete, and so does a sheet of another operator.
    if (!row.CsNa.empty() || row.CsVal != operatorCode) return false;
    // With lastOnly a later sheet blocks an earlier one: if the last month is 5, month 5 may go
    // and month 4 may not.
    return !lastOnly || GetLastMonth(db) <= month;
}

std::vector<std::vector<std::string>> CPzMakerCostSheets::ListRows(CDaoDatabase* db) {
    std::vector<CSysCsRow> sheets;
    CSysCsRow(db).ReadList(kCostSheetGroup, sheets);
    std::vector<std::vector<std::string>> rows;
    for (const CSysCsRow& sheet : sheets) {
        std::string month = std::to_string(sheet.CsN);
        // Pads the number to three characters so that the months line up: 3 gets two blanks and 12
        // gets one.
        month.resize(std::max<std::size_t>(3, month.size()), ' ');
        std::vector<std::string> row{month + "月", sheet.CsVal};
        // Slots are seven bytes as the stored GBK text counts them; a text of no whole slots is shown whole.
        const bool whole = CostSheetMarks::IsWhole(sheet.CsNa);
        const CostSheetMarks marks = CostSheetMarks::Parse(sheet.CsNa);
        // Each row has the same four mark columns; a text that cannot be split is repeated in all
        // of them.
        for (int k = 0; k < 4; ++k)
            row.push_back(whole ? marks.Slot(k) : sheet.CsNa);
        rows.push_back(std::move(row));
    }
    return rows;
}

void CPzMakerCostSheets::Delete(int month, CDaoDatabase* db) {
    // Deletes without asking CanDelete, so the caller must have done that before.
    CSysCsRow(db).Delete(kCostSheetGroup, month);
    CKwOpLog(kStockModule, kDeleteCostSheet, "删除 " + std::to_string(month) + " 月份成本计算单。");
}
