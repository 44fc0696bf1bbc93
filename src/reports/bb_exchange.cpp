// The reports' share of the standard interface: the "[报表]" section of the description file and one
// data file "报表<number>.txt" per report with the cells of its first-level sub-tables. A data line's
// period field is the sub-table's code; the section names each sub-table ("子表=<file>,<code>,<name>",
// a key the format's readers pass over), so a unit's or a quarter's sub-table, whose code may look like
// a month's, comes back as itself. A file the section names no sub-tables of is read by months.
// Data files are GB18030 text with CRLF line ends, as every data file of the interface.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "core/import_notes.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/text_basics.h"
#include "core/text_file.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/whole_file.h"
#include "reports/bb_catalog.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_sql.h"
#include "shell/interchange_file.h"

using platform::dbFailOnError;

namespace {

constexpr std::string_view kMotherTables = "Where sSubNo='' Order By nNo";
constexpr std::string_view kFirstLevelSubTables =
    "Where sSubNo<>'' And Instr(sSubNo,'\\')=0 Order By nNo,sSubNo";
constexpr int kNameBytes = 60;
constexpr int kValueBytes = 250;
constexpr int kLastRow = 999;
constexpr int kLastColumn = 26;
constexpr int kMonths = 12;
constexpr int kRowHeight = 70;
constexpr int kColumnWidth = 400;
constexpr std::string_view kBlanks = " \t\r\n";
constexpr const char* kMonthSubTableName = "月";
constexpr const char* kSubTableKey = "子表";

enum Field { kYear, kPeriod, kRow, kColumn, kType, kValue, kFieldCount };
constexpr std::array<std::string_view, kFieldCount> kFieldNames{"会计年度", "会计期间", "行号",
                                                                "列号",     "类型",     "值"};

CDaoDatabase* YearDatabase() {
    return CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
}

int DataFileYear() {
    return CRootApp::Instance() ? CRootApp::Instance()->GetDataFile().GetYear(true) : 0;
}

std::string DataFileName(int number) {
    return "报表" + std::to_string(number) + ".txt";
}

// The data file replaces the old one only when it is written whole; platform::FileWriteError names it
// when it cannot be.
void ExportReport(CDaoDatabase* db, const CBbCatalogItem& report, int year) {
    const int number = report.nNo;
    platform::CheckedTextFile file(DataFileName(number));
    std::vector<CBbCatalogItem> subTables;
    QueryCatalog(bb::WithNumber("Where nNo=%d And sSubNo<>'' And Instr(sSubNo,'\\')=0 Order By nNo", number),
                 subTables, db);
    for (const CBbCatalogItem& subTable : subTables) {
        CKwbbData sheet;
        bool whole = false;
        try {
            whole = sheet.LoadFromDb(number, subTable.sSubNo, false, db);
        } catch (const platform::SqlError&) {
            sheet.nColNum = 0;
        }
        // The export goes on with the other sub-tables; its summary says which one is not whole.
        if (!whole)
            CImportNotes::Add("报表“" + report.sNa + "”的表页“" + subTable.sSubNo +
                              "”不能完整读出，数据文件“" + DataFileName(number) + "”中它的数据不全或没有。");
        const auto cells = static_cast<int>(sheet.aCells.size());
        for (int k = 0; k < cells && sheet.nColNum > 0; ++k) {
            const std::string& cell = sheet.aCells[static_cast<std::size_t>(k)];
            std::string value = CellLayer(cell, 0);
            if (TrimChars(value, kBlanks).empty()) value = CellLayer(cell, 3);
            value = InterchangeText(std::move(value));
            const bool numeric = static_cast<std::size_t>(k) < sheet.aNumFormat.size() &&
                                 sheet.aNumFormat[static_cast<std::size_t>(k)].x >= 0 && !value.empty() &&
                                 IsNumberText(value, 0, 0);
            const std::string line =
                std::to_string(year) + "\t" + subTable.sSubNo + "\t" + std::to_string(k / sheet.nColNum + 1) +
                "\t" + std::to_string(k % sheet.nColNum + 1) + "\t" + (numeric ? "1" : "2") + "\t" + value;
            file.writeLine(line);
        }
    }
    file.commit();
}

// Where each known field stands in a data line; -1 when the description does not give it.
struct FieldPositions {
    int count = 0;
    std::array<int, kFieldCount> index{-1, -1, -1, -1, -1, -1};
};

FieldPositions ReadFieldPositions(const std::string& section) {
    FieldPositions positions;
    positions.count = TextToInt(IniReadValue(section, "字段数", 0));
    for (int i = 0;; ++i) {
        const std::string field = IniReadValue(section, "字段", i);
        if (field.empty()) break;
        const std::string name = GetField(field, 0, ',', 0);
        const int index = TextToInt(GetField(field, 1, ',', 0));
        if (index < 0 || index >= positions.count) continue;
        for (int known = 0; known < kFieldCount; ++known)
            if (kFieldNames[static_cast<std::size_t>(known)] == name)
                positions.index[static_cast<std::size_t>(known)] = index;
    }
    return positions;
}

// The number an imported report takes: its place in the description, or, when a report of that
// number is already there, the next number after the highest one in use.
int FreeReportNumber(CDaoDatabase* db, int proposed) {
    const std::string taken =
        "Select Count(*) From bbInfo7 Where nNo=" + std::to_string(proposed) + " And sSubNo=''";
    if (GetSqlLong(db, taken) == 0 &&
        GetSqlLong(db, "Select Count(*) From bbInfo Where nNo=" + std::to_string(proposed)) == 0)
        return proposed;
    const long highest = std::max(GetSqlLong(db, "Select iif(Count(*)>0,max(nNo),0) From bbInfo"),
                                  GetSqlLong(db, "Select iif(Count(*)>0,max(nNo),0) From bbInfo7"));
    return static_cast<int>(highest) + 1;
}

// The cells of a report's data file, read whole and checked before any report is stored.
struct ReportCell {
    std::string subNo;
    int row = 0, column = 0;
    std::string value;
};

// The names of a report's sub-tables the description gives, by code.
using SubTableNames = std::map<std::string, std::string, std::less<>>;

// What the format's readers pass over in a report's data file, counted for the import's summary.
struct PassedOver {
    int otherYear = 0, notMonth = 0, outside = 0;
    int total() const { return otherYear + notMonth + outside; }
};

struct ReportFileCells {
    std::vector<ReportCell> cells;
    PassedOver passedOver;
};

bool IsMonth(int period) {
    return period >= 1 && period <= kMonths;
}

// The period as the format's readers take it, from the first two characters of the trimmed field. A
// longer number is a unit's sub-table ("001", "101"), no month: its cells never join a month's.
int PeriodOf(const std::string& field) {
    const std::size_t digits = std::min(field.find_first_not_of("0123456789"), field.size());
    return digits > 2 ? 0 : TextToInt(platform::gbkLeft(field, 2));
}

std::string CellPlace(const ReportCell& cell) {
    return "表页“" + cell.subNo + "”第" + std::to_string(cell.row) + "行第" + std::to_string(cell.column) +
           "列";
}

// The sub-table a period field names: one the description names, or a month's; empty for neither.
std::string SubTableOf(const std::string& field, const SubTableNames& named) {
    if (named.contains(field)) return field;
    const int period = PeriodOf(field);
    return IsMonth(period) ? std::to_string(period) : std::string();
}

ReportFileCells ReadReportCells(const std::string& file, const FieldPositions& positions, int year,
                                const SubTableNames& named) {
    ledger::FieldColumns columns;
    columns.count = positions.count;
    const ledger::CheckedFile checked = ledger::ReadCheckedDataFile(file, columns);
    ReportFileCells read;
    // A cell given twice would be stored glued: the file is refused naming both lines.
    std::map<std::tuple<std::string, int, int>, int> lineOfCell;
    for (const ledger::CheckedLine& line : checked.lines) {
        const auto field = [&](Field f) {
            return TrimChars(
                line.fields[static_cast<std::size_t>(positions.index[static_cast<std::size_t>(f)])], kBlanks);
        };
        if (positions.index[kYear] >= 0 && TextToInt(field(kYear)) != year) {
            ++read.passedOver.otherYear;
            continue;
        }
        ReportCell cell{
            SubTableOf(field(kPeriod), named), TextToInt(field(kRow)), TextToInt(field(kColumn)), {}};
        if (cell.subNo.empty()) {
            ++read.passedOver.notMonth;
            continue;
        }
        if (cell.row < 1 || cell.row > kLastRow || cell.column < 1 || cell.column > kLastColumn) {
            ++read.passedOver.outside;
            continue;
        }
        const auto [at, added] =
            lineOfCell.emplace(std::make_tuple(cell.subNo, cell.row, cell.column), line.number);
        if (!added)
            ledger::RefuseLine(
                file, line.number,
                "与第" + std::to_string(at->second) + "行是同一单元格（" + CellPlace(cell) + "）");
        cell.value =
            platform::gbkLeft(line.fields[static_cast<std::size_t>(positions.index[kValue])], kValueBytes);
        if (!cell.value.empty()) read.cells.push_back(std::move(cell));
    }
    return read;
}

// The summary's words on the lines of a report's file the import passed over; empty when none.
std::string PassedOverText(const std::string& file, const PassedOver& passed) {
    if (passed.total() == 0) return {};
    std::string why;
    const auto add = [&](int lines, const char* what) {
        if (lines > 0) why += (why.empty() ? "" : "，") + std::to_string(lines) + "行" + what;
    };
    add(passed.notMonth, "不是1至12月的表页（如单位、部门的子表）");
    add(passed.outside, "的行号超出1至999或列号超出1至26");
    add(passed.otherYear, "是其他年度的");
    return "数据文件“" + file + "”中有" + std::to_string(passed.total()) + "行没有导入：" + why + "。";
}

// A report read: its name, the sub-tables the description names and the cells of its file.
struct ReadReport {
    std::string name;
    SubTableNames subTables;
    ReportFileCells read;
};

void ImportReport(CDaoDatabase* db, int number, const ReadReport& report) {
    platform::Transaction work(*db);
    bb::RowWriter values(db, "Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) \t\t\t\tValues(?,?,?,?,?)");
    // Every sub-table the description names, with its name, and each month a cell is in.
    SubTableNames subTables = report.subTables;
    for (const ReportCell& cell : report.read.cells) {
        values.Write(number, cell.subNo, cell.column, cell.row, cell.value);
        subTables.try_emplace(cell.subNo, kMonthSubTableName);
    }
    // Catalogue rows the number already has (left by a report deleted in part) are kept: one read.
    std::set<std::string> catalogued;
    platform::Statement known(*db, "Select sSubNo From bbInfo7 Where nNo=" + std::to_string(number));
    while (known.step())
        catalogued.insert(known.text(0));
    bb::RowWriter catalogue(db, "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')");
    for (const auto& [subNo, subName] : subTables)
        if (!catalogued.contains(subNo))
            catalogue.Write(number, subNo, platform::gbkLeft(subName, kNameBytes));
    const std::string& name = report.name;
    bb::RowWriter(db, "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,'',?,'')").Write(number, name);
    const int columns = static_cast<int>(
        GetSqlLong(db, bb::WithNumber("Select iif(Count(*)>0,max(nx),4) From bbInfo6 Where nNo=%d", number)));
    const int rows = static_cast<int>(GetSqlLong(
        db, bb::WithNumber("Select iif(Count(*)>0,max(ny),10) From bbInfo6 Where nNo=%d", number)));
    bb::RowWriter(db,
                  "Insert into bbInfo(nNo,sNa,sCopyRight,sWritePsd,\t\t\tsReadPsd,nRowNum,nColNum) "
                  "Values(?,?,'','','',?,?)")
        .Write(number, name, rows, columns);
    bb::RowWriter sizes(db, "Insert into bbInfo3(nNo,sFlg,nxy,nValue) \t\t\t\tValues(?,?,?,?)");
    for (int r = 1; r <= rows; ++r)
        sizes.Write(number, std::string("1"), r, kRowHeight);
    for (int c = 1; c <= columns; ++c)
        sizes.Write(number, std::string("0"), c, kColumnWidth);
    work.commit();
}

// The first file of the current folder named as the export names report files ("报表<number>.txt");
// empty when there is none.
std::string FirstReportFileOfFolder() {
    const auto usual = [](std::string_view name) {
        constexpr std::string_view head = "报表", tail = ".txt";
        if (!name.starts_with(head) || !name.ends_with(tail) || name.size() == head.size() + tail.size())
            return false;
        const std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
        return std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string first;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (usual(name) && (first.empty() || name < first)) first = name;
    }
    return first;
}

}  // namespace

std::string CBbDataType::GetExportDescription() {
    CDaoDatabase* db = YearDatabase();
    std::vector<CBbCatalogItem> reports;
    if (db) QueryCatalog(kMotherTables, reports, db);
    std::string text = "[报表]\n报表数=" + std::to_string(reports.size()) + "\n";
    for (const CBbCatalogItem& report : reports)
        text += "报表名=" + InterchangeText(report.sNa, "\r\n") + "," + DataFileName(report.nNo) + "\n";
    std::vector<CBbCatalogItem> subTables;
    if (db) QueryCatalog(kFirstLevelSubTables, subTables, db);
    for (const CBbCatalogItem& subTable : subTables)
        text += std::string(kSubTableKey) + "=" + DataFileName(subTable.nNo) + "," + subTable.sSubNo + "," +
                InterchangeText(subTable.sNa, "\r\n") + "\n";
    text += "字段数=6\n";
    for (int i = 0; i < kFieldCount; ++i)
        text += "字段=" + std::string(kFieldNames[static_cast<std::size_t>(i)]) + "," + std::to_string(i) +
                ",2\n";
    return text;
}

void CBbDataType::ExportText() {
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    try {
        // Every report's data file is written from one state of the year file.
        const OneReadState oneState(*db);
        std::vector<CBbCatalogItem> reports;
        QueryCatalog(kMotherTables, reports, db);
        const int year = DataFileYear();
        for (const CBbCatalogItem& report : reports)
            ExportReport(db, report, year);
    } catch (const platform::SqlError& error) {
        platform::prompt().message("报表数据未能导出：\n" + platform::sqlErrorReason(error),
                                   platform::Icon::Stop);
    }
}

namespace {

std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The values of the key in the "[报表]" section as written: blanks carry no meaning in the format, but a
// report's or sub-table's name holds its own, so each value keeps the blanks inside it. The values as
// IniReadValue reads them when the lines starting with the key do not pair with them.
std::vector<std::string> EntriesAsWritten(const std::string& description, const std::string& section,
                                          const char* key) {
    std::vector<std::string> entries;
    const std::string start = std::string(key) + "=";
    bool inSection = false;
    for (const std::string& line : ledger::SplitAt(description, '\n')) {
        const std::string bare = WithoutBlanks(line);
        if (bare.starts_with('[')) inSection = bare.starts_with("[报表]");
        if (inSection && bare.starts_with(start))
            entries.push_back(TrimChars(line.substr(line.find('=') + 1), kBlanks));
    }
    if (static_cast<int>(entries.size()) == IniValueCount(section, key)) return entries;
    entries.clear();
    for (int i = 0; i < IniValueCount(section, key); ++i)
        entries.push_back(IniReadValue(section, key, i));
    return entries;
}

// The sub-tables the section names, by data file: "<file>,<code>,<name>", the name behind the second
// comma, as it may hold commas of its own, and as the program wrote it there: blanks before it are its
// own (those after it were never kept by the catalogue, whose names are read without them).
std::map<std::string, SubTableNames, std::less<>> ReadSubTableNames(const std::string& description,
                                                                    const std::string& section) {
    std::map<std::string, SubTableNames, std::less<>> named;
    for (const std::string& entry : EntriesAsWritten(description, section, kSubTableKey)) {
        const std::size_t first = entry.find(',');
        const std::size_t second = first == std::string::npos ? first : entry.find(',', first + 1);
        if (second == std::string::npos) continue;
        named[WithoutBlanks(entry.substr(0, first))]
             [WithoutBlanks(entry.substr(first + 1, second - first - 1))] = entry.substr(second + 1);
    }
    return named;
}

}  // namespace

void CBbDataType::ImportText(const std::string& description) {
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    const std::string section = IniReadSection(description, "报表");
    const std::string reportFile = FirstReportFileOfFolder();
    if (section.empty()) {
        if (!reportFile.empty())
            throw ledger::InterchangeRefusal("格式文件中无[报表]段，文件夹中却有数据文件“" + reportFile +
                                             "”：格式文件可能不完整，不能导入！");
        return;
    }
    const FieldPositions positions = ReadFieldPositions(section);
    // A bare heading names no report; one that names reports, or has their files beside it, has to say
    // where each field stands, or its field lines were lost.
    if (IniValueCount(section, "报表名") == 0 && reportFile.empty()) return;
    for (Field required : {kPeriod, kRow, kColumn, kType, kValue})
        if (positions.index[static_cast<std::size_t>(required)] < 0)
            throw ledger::InterchangeRefusal("格式文件中[报表]段缺少字段“" +
                                             std::string(kFieldNames[static_cast<std::size_t>(required)]) +
                                             "”，不能导入！");
    // The declared count comes from the file: the entries that are there bound it.
    const int count =
        std::min(TextToInt(IniReadValue(section, "报表数", 0)), IniValueCount(section, "报表名"));
    const int year = DataFileYear();
    const auto subTables = ReadSubTableNames(description, section);
    const std::vector<std::string> entries = EntriesAsWritten(description, section, "报表名");
    // Every report's file is read and checked before the first report is stored.
    std::vector<ReadReport> reports;
    for (int i = 0; i < count; ++i) {
        // The file's name is behind the last comma: the report's name may hold commas of its own.
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        const std::size_t comma = std::min(entry.rfind(','), entry.size());
        const std::string name = platform::gbkLeft(TrimChars(entry.substr(0, comma), kBlanks), kNameBytes);
        const std::string file =
            TrimChars(WithoutBlanks(entry.substr(std::min(comma + 1, entry.size()))), kBlanks);
        const auto named = subTables.find(file);
        ReadReport& report =
            reports.emplace_back(name, named == subTables.end() ? SubTableNames{} : named->second);
        report.read = ReadReportCells(file, positions, year, report.subTables);
        CImportNotes::Add(PassedOverText(file, report.read.passedOver));
    }
    for (std::size_t i = 0; i < reports.size(); ++i)
        ImportReport(db, FreeReportNumber(db, static_cast<int>(i) + 1), reports[i]);
}
