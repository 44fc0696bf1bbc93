#include "ledger/ledger_schema_layouts.h"

#include "platform/database.h"

namespace ledger {
namespace {

constexpr ColumnLayout Text(std::string_view name, int width) {
    return {name, ColumnKind::Text, width};
}
constexpr ColumnLayout Long(std::string_view name) {
    return {name, ColumnKind::Long, 0};
}
constexpr ColumnLayout Double(std::string_view name) {
    return {name, ColumnKind::Double, 0};
}

// An index that older releases named like its table carries the table's name and its columns here.

constexpr ColumnLayout kSubtColumns[] = {
    Text("KNO", 25), Text("NA", 30), Long("CLAS"), Text("OP", 1), Text("FZ", 1), Text("FZN", 10),
    Text("DL", 1),   Long("DLF"),    Long("DLW"),  Text("K0", 1), Text("K1", 1), Text("DW", 1),
};
constexpr IndexLayout kSubtIndexes[] = {{"SUBT_KNO", "KNO"}, {"SUBT1", "CLAS,KNO"}};

constexpr ColumnLayout kP0Columns[] = {
    Text("T", 8),    Text("CER", 4), Long("RN"),    Text("MRY", 40), Text("KNO", 25),
    Long("F"),       Double("MY"),   Double("NU"),  Text("MK", 1),   Text("TT", 2),
    Text("OPNO", 3), Text("LY", 1),  Text("bz", 1),
};
// P04 covers the book, balance and closing sums (account range, month, voucher number for the
// opening rows, review mark, direction, figures), so they never look up the table's rows.
constexpr IndexLayout kP0Indexes[] = {
    {"P0_TT_CER", "TT,CER"}, {"P01", "KNO,T"}, {"P02", "KNO,TT"}, {"P04", "KNO,TT,CER,MK,F,MY,NU"}};

constexpr ColumnLayout kCerDirColumns[] = {
    Text("T", 8),  Text("CER", 4), Text("OPP", 3), Text("OPN", 3), Long("PN"),
    Text("LY", 1), Text("MK", 1),  Text("TT", 2),  Text("bz", 1),
};
constexpr IndexLayout kCerDirIndexes[] = {{"CERDIR_T_CER", "T,CER"}, {"CERDIR1", "TT,CER"}};

constexpr ColumnLayout kCerClsColumns[] = {Text("CNO", 2), Text("NA", 20)};

constexpr ColumnLayout kAutDirColumns[] = {Long("N"), Text("NA", 40), Text("bz", 1)};

constexpr ColumnLayout kAutCerColumns[] = {
    Long("N"), Long("RN"), Text("MRY", 40), Text("KNO", 200), Long("F"), Text("FML", 250), Text("FMLNU", 250),
};

constexpr ColumnLayout kWbtColumns[] = {Text("WNO", 4), Text("NA", 10), Text("HO", 25)};

constexpr ColumnLayout kWbrColumns[] = {Text("WNO", 4), Text("T", 8), Double("MY1"), Double("MY2")};
constexpr IndexLayout kWbrIndexes[] = {{"WBR_WNO_T", "WNO,T"}};

constexpr ColumnLayout kFlxzColumns[] = {
    Text("KNO", 4), Text("NA", 250), Text("KNOj", 250), Text("KNOd", 250), Text("Use0", 1), Text("Use1", 1),
};

constexpr ColumnLayout kPzMakerKnoColumns[] = {
    Long("Fn"),       Long("Rn"),       Text("ZWNO", 25), Text("FNO1", 25),
    Text("FNO2", 25), Text("FNO3", 25), Text("FNO4", 25), Text("FNO5", 25),
};

// What each generated voucher booked in the generator's data file: one row per document, or per
// cost sheet (its month in PTT, the document number empty); St 'K' marks a mark found naming no
// voucher when the record was first built, kept as it was. Number and month are as wide as the
// inventory file may hold them, which checks no widths.
constexpr ColumnLayout kPzMakerBookedColumns[] = {
    Text("TT", 2),   Text("CER", 4), Text("LY", 1),  Text("Yw", 1),   Text("GNo", 50),
    Text("PTT", 50), Text("St", 1),  Text("PT", 50), Text("FNo", 50),
};
constexpr IndexLayout kPzMakerBookedIndexes[] = {{"PzMakerBooked_TT_CER", "TT,CER"},
                                                 {"PzMakerBooked_Yw_GNo", "Yw,GNo"}};

constexpr ColumnLayout kAstColumns[] = {
    Text("KNO", 25), Text("ggtz", 60), Text("cfdd", 60), Text("sybm", 30), Double("uy"),   Double("nu"),
    Text("dw", 10),  Double("mmy"),    Double("Amy"),    Double("zy"),     Text("MO", 25), Text("ZO", 25),
    Text("BT", 6),   Text("K", 1),     Text("gb", 10),   Text("bz", 250),  Double("zt"),   Double("my"),
};
constexpr IndexLayout kAstIndexes[] = {{"AST_KNO", "KNO"}};

constexpr ColumnLayout kPrgColumns[] = {Text("KNO", 16), Text("Na", 40), Text("UN", 10)};
constexpr IndexLayout kPrgIndexes[] = {{"PRG_KNO", "KNO"}};

constexpr ColumnLayout kCkDwColumns[] = {Text("KNO", 4), Text("Na", 40), Text("Path", 255)};
constexpr IndexLayout kCkDwIndexes[] = {{"CKDW_KNO", "KNO"}};

constexpr ColumnLayout kPmColumns[] = {
    Text("T", 8),     Text("CER", 4),  Long("RN"),    Text("MRY", 40), Text("KNO", 25), Text("KNO0", 16),
    Text("KNO1", 16), Text("DW", 4),   Long("F"),     Double("MY"),    Double("NU"),    Text("MK", 1),
    Text("TT", 2),    Text("OPNO", 3), Text("LY", 1), Text("bz", 1),   Text("JC", 1),
};
// PM4 covers the project balance table and the sums of the project ledgers (account, month, date,
// voucher number, review mark, the codes and the figures), so they never look up the table's rows.
constexpr IndexLayout kPmIndexes[] = {
    {"PM_TT_CER", "TT,CER"}, {"PM0", "KNO"}, {"PM1", "KNO0"},
    {"PM2", "KNO1"},         {"PM3", "DW"},  {"PM4", "KNO,TT,T,CER,MK,JC,KNO0,KNO1,DW,F,MY,NU"},
};

std::string TypeText(const ColumnLayout& column) {
    switch (column.kind) {
        case ColumnKind::Long:
            return "LONG";
        case ColumnKind::Double:
            return "DOUBLE";
        case ColumnKind::Text:
            break;
    }
    return "CHAR(" + std::to_string(column.width) + ")";
}

}  // namespace

const TableLayout kSubtLayout{"SUBT", kSubtColumns, kSubtIndexes};
const TableLayout kP0Layout{"P0", kP0Columns, kP0Indexes};
const TableLayout kCerDirLayout{"CERDIR", kCerDirColumns, kCerDirIndexes};
const TableLayout kCerClsLayout{"CERCLS", kCerClsColumns, {}};
const TableLayout kAutDirLayout{"AUTDIR", kAutDirColumns, {}};
const TableLayout kAutCerLayout{"AUTCER", kAutCerColumns, {}};
const TableLayout kWbtLayout{"WBT", kWbtColumns, {}};
const TableLayout kWbrLayout{"WBR", kWbrColumns, kWbrIndexes};
const TableLayout kFlxzLayout{"Flxz", kFlxzColumns, {}};
const TableLayout kPzMakerKnoLayout{"PzMakerKno", kPzMakerKnoColumns, {}};
const TableLayout kPzMakerBookedLayout{"PzMakerBooked", kPzMakerBookedColumns, kPzMakerBookedIndexes};
const TableLayout kAstLayout{"AST", kAstColumns, kAstIndexes};
const TableLayout kPrgLayout{"PRG", kPrgColumns, kPrgIndexes};
const TableLayout kCkDwLayout{"CKDW", kCkDwColumns, kCkDwIndexes};
const TableLayout kPmLayout{"PM", kPmColumns, kPmIndexes};

int TextWidth(const TableLayout& table, std::string_view column) {
    for (const ColumnLayout& each : table.columns)
        if (each.name == column) return each.width;
    return 0;
}

std::string CreateTableStatement(const TableLayout& table) {
    std::string sql = "CREATE TABLE " + std::string(table.name) + "(";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0) sql += ',';
        sql += std::string(table.columns[i].name) + ' ' + TypeText(table.columns[i]);
    }
    return sql + ")";
}

std::string CreateIndexStatement(const TableLayout& table, const IndexLayout& index) {
    return "CREATE INDEX " + std::string(index.name) + " ON " + std::string(table.name) + "(" +
           std::string(index.columns) + ")";
}

void CreateTableWithIndexes(CDaoDatabase* db, const TableLayout& table) {
    db->execute(CreateTableStatement(table), platform::dbFailOnError);
    for (const auto& index : table.indexes)
        db->execute(CreateIndexStatement(table, index), platform::dbFailOnError);
}

std::string AddColumnStatement(std::string_view table, const ColumnLayout& column) {
    std::string name(column.name);
    std::string sql = "Alter Table " + std::string(table) + " Add Column " + name + ' ' + TypeText(column);
    if (column.kind == ColumnKind::Text)
        sql += " COLLATE GBK CHECK(Len(" + name + ")<=" + std::to_string(column.width) + ")";
    return sql;
}

}  // namespace ledger
