/*
 * Describes the account table to the code-keyed record base: its columns, field rules and the
 * places elsewhere that hold account codes. The mode in m_nOption picks the account and line
 * tables and decides whether project, asset and text references count. GetReferenceSql lists where
 * a code or its sub-accounts are used, and CascadeRename carries a changed code into the tables
 * that refer to it. Both add the columns reported by the application's data types.
 */
#include "ledger/account_subject.h"

#include "core/code_key.h"
#include "core/root_app.h"
#include "core/typed_value.h"
#include "ledger/ledger_code_places.h"
#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"

namespace {

// The other modules' (table, column) pairs that hold account codes.
std::vector<std::pair<std::string, std::string>> moduleSubjectColumns() {
    std::vector<std::pair<std::string, std::string>> pairs;
    const CRootApp* app = CRootApp::Instance();
    // Without an application object only the tables named in this class are covered.
    if (!app) return pairs;
    for (const auto& type : app->GetDataTypes()) {
        std::vector<std::string> tables, columns;
        type->GetTableList("SUBT", tables, columns);
        for (std::size_t i = 0; i < tables.size() && i < columns.size(); ++i)
            pairs.emplace_back(tables[i], columns[i]);
    }
    return pairs;
}

}  // namespace

CZwSubt::CZwSubt(int mode) {
    // The order matters: the mode is read through m_nOption.at(0), and Clear writes into text
    // fields that InitFields must have sized first.
    m_nOption = {mode};
    InitFields();
    Clear();
}

std::string CZwSubt::SubjectTable() const {
    return IsLedgerMode() ? "Subt" : "XM";
}
std::string CZwSubt::LineTable() const {
    return IsLedgerMode() ? "P0" : "PX";
}

// A blank account is an ordinary one: no use mark, no auxiliary accounting, no multi-column book.
void CZwSubt::Clear() {
    CKwData::Clear();
    // The mark is "0" rather than empty because GetReferenceSql counts a row with any other OP as
    // in use, and CanBindSubject accepts only '0'.
    m_strValue[sOp] = "0";
    m_strValue[sFz] = "0";
    m_strValue[sDl] = "0";
}

void CZwSubt::GetTableInfo(std::string& table, std::vector<std::string>& names) const {
    table = SubjectTable();
    // The order must match the enums: the first three names are the LongColumn positions, the
    // other nine the TextColumn ones.
    names = {"|CLAS", "DLF", "DLW", "#-#KNO", "?NA", "OP", "FZ", "FZN", "DL", "K0", "K1", "DW"};
}

void CZwSubt::InitFields() {
    SizeFields(3, 0, 9);
}

void CZwSubt::GetFieldRules(std::vector<CKwFieldRule>& rules) const {
    rules[lClas].Set("级次", "NUMBER 1 13", 2, 0);
    rules[lDlf].Set("多栏式子目栏方向", "NUMBER -1 1", 1, 0);
    rules[lDlw].Set("多栏式子目栏的栏宽", "NUMBER 0 99", 2, 0);
    // Text rules come after the three number rules, so the code's rule is at 3 and the name's at
    // 4.
    rules[3 + sKno].Set("账户代码", "CLASSNOSTRING", 13, 25, 0);
    rules[3 + sNa].Set("账户名称", "MDBSTRING", 30, 0, 0);
}

bool CZwSubt::ValidateField(const CKwFieldRule& rule) const {
    if (rule.strColumn != "KNO") return true;
    return IsValidClassCode(rule.strValue, rule.nParam1, '-');
}

void CZwSubt::GetReferenceSql(std::vector<std::string>& places) const {
    const std::string code = GetCode();
    const auto subtree = [&](const std::string& column) { return code_key::subtreeCondition(column, code); };
    places.push_back(LineTable() + " Where " + subtree("KNO"));
    places.push_back("Wbt Where " + subtree("HO"));
    // A marked account, such as a bound one, counts as a reference even when no other table
    // mentions it.
    places.push_back(SubjectTable() + " Where OP<>'0' And " + subtree("KNO"));
    // A delete takes the whole subtree, so project lines and asset cards of a sub-account hold it too.
    if (IsLedgerMode()) {
        places.push_back("PM Where " + subtree("KNO"));
        places.push_back("AST Where " + subtree("KNO"));
        places.push_back("AST Where " + subtree("MO"));
        places.push_back("AST Where " + subtree("ZO"));
    }
    for (const auto& [table, column] : moduleSubjectColumns())
        places.push_back(table + " Where " + subtree(column));
}

// Runs inside the record base's transaction, so a failing statement undoes the whole change of code.
void CZwSubt::CascadeRename(CDaoDatabase* db, const CKwData& oldRecord) const {
    platform::RequireUnitOfWork(*db, "CZwSubt::CascadeRename");
    struct Place {
        std::string table, column;
    };
    std::vector<Place> places = {{LineTable(), "KNO"}, {"Wbt", "HO"}};
    if (IsLedgerMode()) {
        places.insert(places.end(),
                      {{"PzMakerKno", "ZWNO"}, {"PM", "KNO"}, {"AST", "KNO"}, {"AST", "MO"}, {"AST", "ZO"}});
    }
    for (const auto& [table, column] : moduleSubjectColumns())
        places.push_back({table, column});
    const std::string oldCode = oldRecord.GetCode();
    const std::string newCode = GetCode();
    // The list must name every table holding account codes, or a rename leaves the old code behind
    // there. A failing statement raises an error, so the transaction does not go on with only some
    // tables changed.
    for (const Place& place : places)
        db->execute(code_key::renameStatement(place.table, place.column, oldCode, newCode),
                    platform::dbFailOnError);
}

bool CZwSubt::IsNamedInTexts(CDaoDatabase* db) const {
    return IsLedgerMode() && !GetCode().empty() &&
           !TextsNaming(db, code_refs::CodeKind::account, GetCode()).empty();
}

void CZwSubt::AdjustChangeMask(CDaoDatabase* db, CKwData& mask, const CKwData& newValues) {
    if (mask.m_strValue[sFz] != "1" || newValues.m_strValue[sFz] == "0") return;
    // Loading the subtree counts the account itself, so 1 is a leaf and 2 or more a summary
    // account, whose field is then dropped from the change. The clone keeps this record's values
    // from being overwritten. Setting "0" is allowed for both.
    if (Clone()->Load(db, scopeSubtree) > 1) mask.m_strValue[sFz] = "0";
}

void CZwSubt::CopyRows(const std::vector<std::string>& codes, CKwDataArray& records) const {
    records.RemoveAll();
    for (const std::string& code : codes) {
        // Each copy keeps this record's mode and other values; only the code differs.
        CZwSubt copy(*this);
        copy.SetCode(code);
        records.Add(copy);
    }
}

std::string GetCurrencyName(const std::string& code, CDaoDatabase* db) {
    // The stored Wno is trimmed, so padding in the table does not prevent a match.
    return GetSqlText(db, "Select RTrim(NA) From Wbt Where Trim(Wno)=" + platform::sqlQuote(code));
}
