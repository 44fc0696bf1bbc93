#include "generator/inventory_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/journal_mode.h"

namespace {

struct Column {
    const char* name;
    const char* type;
};

struct Table {
    const char* name;
    std::vector<Column> columns;
};

constexpr Column Text(const char* name) {
    return {name, "Char(50)"};
}

constexpr const char* kNotes[10] = {"NT0", "NT1", "NT2", "NT3", "NT4", "NT5", "NT6", "NT7", "NT8", "NT9"};

// The columns followed by the ten note or attribute columns NT0 to NT9.
std::vector<Column> WithNotes(std::vector<Column> columns) {
    for (const char* name : kNotes)
        columns.push_back(Text(name));
    return columns;
}

const std::vector<Column>& SheetHead() {
    static const std::vector<Column> columns = {Text("Yw"),  Text("JTT"), Text("JT"),
                                                Text("JNo"), Text("FNo"), Text("Op2"),
                                                Text("TT"),  Text("Cer"), Text("Op3")};
    return columns;
}

std::vector<Column> SheetLine() {
    std::vector<Column> columns = SheetHead();
    for (const Column& c : {Text("KNo"), Text("PY"), Text("PTT"), Text("PT"), Text("GNo"),
                            Column{"F", "Long"}, Column{"My", "Double"}})
        columns.push_back(c);
    return columns;
}

const std::vector<Table>& Schema() {
    static const std::vector<Table> tables = {
        {"CH", WithNotes({{"CLAS", "Long"},
                          {"BEN", "Double"},
                          {"TAXRATE", "Double"},
                          Text("KNO"),
                          Text("NA"),
                          Text("ISGOODS")})},
        {"GdPrice", {Text("KNO")}},
        {"GdNum", {Text("KNO")}},
        {"GdLib", WithNotes({Text("KNo"), Text("Na")})},
        {"BenToZw", {Text("CNo")}},
        {"Frd",
         WithNotes({{"CLAS", "Long"}, Text("YW"), Text("KNO"), Text("NA"), Text("ISGOODS"), Text("FNO")})},
        {"MoneyDir", {Text("KNo"), Text("Na"), Text("MNo")}},
        {"MoneySheetDir", SheetHead()},
        {"MoneySheet", SheetLine()},
        {"GdDir", WithNotes({Text("Yw"), Text("GNo"), Text("PTT"), Text("PT"), Text("TT"), Text("T"),
                             Text("Cer"), Text("STT"), Text("ST"), Text("SCer"), Text("DPY"), Text("DNo"),
                             Text("FNo"), Text("Op0"), Text("Op1"), Text("Op2"), Text("Op3")})},
        {"P3",
         {Text("YW"),        Text("GNO"),       Text("PTT"),      Text("PT"),        Text("TT"),
          Text("T"),         Text("CER"),       Text("FNO"),      Text("OP0"),       Text("OP1"),
          Text("OP2"),       Text("OP3"),       Text("CNO"),      Text("KNO"),       Text("MRY"),
          {"NU", "Double"},  {"F", "Long"},     {"MY", "Double"}, {"MYM", "Double"}, {"MyPercent", "Double"},
          {"MYS", "Double"}, {"TAX", "Double"}, {"RN", "Long"}}},
        {"SysCsTab", {{"CS", "Long"}, {"CSN", "Long"}, {"CSNA", "Char(200)"}, {"CSVAL", "Char(200)"}}},
    };
    return tables;
}

// The lookups of the generator: documents by kind and number, a month's cost rows, the settings.
struct Index {
    const char* name;
    const char* table;
    const char* columns;
};

constexpr Index kIndexes[] = {
    {"GdDir_Yw_GNo", "GdDir", "Yw,GNo"},
    // A cost month's documents, and the documents a voucher's number marks, found without a scan.
    {"GdDir_PTT_Yw", "GdDir", "PTT,Yw"},
    {"GdDir_TT_Cer", "GdDir", "TT,Cer"},
    {"GdDir_STT_SCer", "GdDir", "STT,SCer"},
    {"P3_Yw_GNo", "P3", "YW,GNO"},
    {"P3_PTT_Yw", "P3", "PTT,YW"},
    {"MoneySheetDir_Yw_JNo", "MoneySheetDir", "Yw,JNo"},
    {"MoneySheetDir_TT_Cer", "MoneySheetDir", "TT,Cer"},
    {"MoneySheet_Yw_JNo", "MoneySheet", "Yw,JNO"},
    {"SYSCSTAB_CS", "SysCsTab", "CS"},
};

bool IsTextType(std::string type) {
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
    return type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos;
}

// Texts compare without regard to ASCII case, as the inventory program's own files did, through
// SQLite's built-in NOCASE: any SQLite client has it. Ordering by GBK is left to this program's queries.
std::string ColumnDefinition(const std::string& name, const std::string& type) {
    return name + " " + type + (IsTextType(type) ? " Collate NOCASE" : "");
}

void CreatePlainTable(CDaoDatabase& db, const std::string& name, const std::vector<Column>& columns) {
    std::string sql = "Create Table " + name + "(";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? "," : "") + ColumnDefinition(columns[i].name, columns[i].type);
    RunPlain(db, sql + ")");
}

void CreateIndex(CDaoDatabase& db, const Index& index) {
    RunPlain(db, std::string("Create Index If Not Exists ") + index.name + " On " + index.table + "(" +
                     index.columns + ")");
}

// An index is made on a table that has all its columns: a file of another layout may lack some, and
// is refused for them elsewhere, by name.
bool Indexable(CDaoDatabase& db, const Index& index) {
    if (!TableExists(&db, index.table)) return false;
    const std::string columns = index.columns;
    for (std::size_t from = 0; from <= columns.size();) {
        const std::size_t to = std::min(columns.find(',', from), columns.size());
        if (!FieldExists(&db, index.table, columns.substr(from, to - from))) return false;
        from = to + 1;
    }
    return true;
}

// Whether a table was created with this program's collation or length check (files before the
// schema became plain).
bool NeedsRebuild(CDaoDatabase& db, const std::string& table) {
    platform::Statement sql(db, "Select sql From sqlite_master Where type='table' And name=? Collate NOCASE");
    sql.bind(1, std::string_view(table));
    if (!sql.step()) return false;
    std::string text = sql.text(0);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text.find("COLLATE GBK") != std::string::npos || text.find("LEN(") != std::string::npos;
}

bool IsOwnIndex(const std::string& name) {
    return std::ranges::any_of(
        kIndexes, [&](const Index& index) { return sqlite3_stricmp(index.name, name.c_str()) == 0; });
}

// The definitions of the indexes and triggers another program made on the table, indexes first: the
// table's drop takes them along. Our own indexes are made again by name.
std::vector<std::string> OutsideDefinitions(CDaoDatabase& db, const std::string& table) {
    std::vector<std::string> definitions;
    platform::Statement found(db,
                              "Select name,sql From sqlite_master Where type In ('index','trigger') And "
                              "tbl_name=? Collate NOCASE And sql Is Not Null Order By type='trigger',rowid");
    found.bind(1, std::string_view(table));
    while (found.step())
        if (!IsOwnIndex(found.text(0))) definitions.push_back(found.text(1));
    return definitions;
}

// Rebuilds the table with its own columns (every one, also those another program added) declared plain,
// with the other program's indexes and triggers on it made again as they were.
void RebuildPlain(CDaoDatabase& db, const std::string& table) {
    const std::vector<std::string> outside = OutsideDefinitions(db, table);
    std::vector<Column> columns;
    std::vector<std::string> names, types;
    {
        platform::Statement info(db, "Select name,type From pragma_table_info(?)");
        info.bind(1, std::string_view(table));
        while (info.step()) {
            names.push_back(info.text(0));
            types.push_back(info.text(1));
        }
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        columns.push_back({names[i].c_str(), types[i].c_str()});
        list += (i ? "," : "") + names[i];
    }
    const std::string rebuilt = table + "_plain";
    CreatePlainTable(db, rebuilt, columns);
    RunPlain(db, "Insert Into " + rebuilt + "(" + list + ") Select " + list + " From " + table);
    RunPlain(db, "Drop Table " + table);
    // Another program's triggers on other tables may name the table, which is gone for this moment: the
    // engine's renaming would check them and refuse. The names stay as they were, so nothing needs
    // rewriting.
    RunPlain(db, "PRAGMA legacy_alter_table=ON");
    try {
        RunPlain(db, "Alter Table " + rebuilt + " Rename To " + table);
    } catch (const platform::SqlError&) {
        RunPlain(db, "PRAGMA legacy_alter_table=OFF");
        throw;
    }
    RunPlain(db, "PRAGMA legacy_alter_table=OFF");
    for (const std::string& definition : outside)
        RunPlain(db, definition);
}

}  // namespace

void RunPlain(CDaoDatabase& db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : db.lastError();
        sqlite3_free(error);
        throw platform::SqlError(message, sql, sqlite3_extended_errcode(db.handle()));
    }
}

std::unique_ptr<CDaoDatabase> CreateInventoryFile(const std::string& path) {
    auto db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
    platform::Transaction work(*db);
    for (const Table& table : Schema())
        CreatePlainTable(*db, table.name, table.columns);
    for (const Index& index : kIndexes)
        CreateIndex(*db, index);
    // The inventory program's operators, whom the document lists filter by. Older files may lack the
    // table: the lists then offer no operator, so the checker leaves it out.
    CreatePlainTable(*db, "Opr", {{"Opno", "Char(3)"}, {"Na", "Char(8)"}, {"Psd", "Char(10)"}});
    work.commit();
    return db;
}

void UpgradeInventoryFile(CDaoDatabase& db) {
    // Another client may have left the file on a write-ahead log, under which one transaction over the
    // year file and this one no longer commits both or neither. The engine changes the mode back only
    // while no other connection has the file open; if one has, a save that needs both files refuses.
    platform::leaveWriteAheadLog(db);
    std::vector<std::string> rebuild;
    for (const Table& table : Schema())
        if (NeedsRebuild(db, table.name)) rebuild.emplace_back(table.name);
    std::vector<const Index*> missing;
    for (const Index& index : kIndexes) {
        platform::Statement found(
            db, "Select Count(*) From sqlite_master Where type='index' And name=? Collate NOCASE");
        found.bind(1, std::string_view(index.name));
        if (found.step() && found.int64(0) == 0 && Indexable(db, index)) missing.push_back(&index);
    }
    if (rebuild.empty() && missing.empty()) return;
    // A failure leaves the file as it was and reaches the caller, which tells a file another program
    // holds from one it cannot open.
    platform::Transaction work(db);
    for (const std::string& table : rebuild)
        RebuildPlain(db, table);
    for (const Index& index : kIndexes)
        if (Indexable(db, index)) CreateIndex(db, index);
    work.commit();
}

std::vector<std::string> MissingInventoryParts(CDaoDatabase* db) {
    std::vector<std::string> missing;
    for (const Table& table : Schema()) {
        if (!TableExists(db, table.name)) {
            missing.emplace_back(table.name);
            continue;
        }
        for (const Column& column : table.columns)
            if (!FieldExists(db, table.name, column.name))
                missing.push_back(std::string(table.name) + "." + column.name);
    }
    return missing;
}
