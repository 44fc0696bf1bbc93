#include "generator/inventory_file.h"

#include "core/sys_cs_row.h"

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
    };
    return tables;
}

}  // namespace

std::unique_ptr<CDaoDatabase> CreateInventoryFile(const std::string& path) {
    auto db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
    platform::Transaction work(*db);
    for (const Table& table : Schema()) {
        std::string sql = std::string("Create Table ") + table.name + "(";
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            sql += std::string(i ? "," : "") + table.columns[i].name + " " + table.columns[i].type;
        db->execute(sql + ")", platform::dbFailOnError);
    }
    CreateSysCsTab(db.get());
    // The inventory program's operators, whom the document lists filter by. Older files may lack the
    // table: the lists then offer no operator, so the check above leaves it out.
    db->execute("Create Table Opr(Opno Char(3),Na Char(8),Psd Char(10))", platform::dbFailOnError);
    work.commit();
    return db;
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
    if (!TableExists(db, "SysCsTab")) missing.emplace_back("SysCsTab");
    return missing;
}
