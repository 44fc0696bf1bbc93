// The reports' share of the standard interface: the "[报表]" section of the description file and one
// data file "报表<number>.txt" per report with the cells of its first-level sub-tables (the periods).
// Data files are GB18030 text with CRLF line ends, as every data file of the interface.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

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
constexpr int kNameBytes = 60;
constexpr int kValueBytes = 250;
constexpr int kLastRow = 999;
constexpr int kLastColumn = 26;
constexpr int kMonths = 12;
constexpr int kRowHeight = 70;
constexpr int kColumnWidth = 400;
constexpr std::string_view kBlanks = " \t\r\n";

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
void ExportReport(CDaoDatabase* db, int number, int year) {
    platform::CheckedTextFile file(DataFileName(number));
    std::vector<CBbCatalogItem> subTables;
    QueryCatalog(bb::WithNumber("Where nNo=%d And sSubNo<>'' And Instr(sSubNo,'\\')=0 Order By nNo", number),
                 subTables, db);
    for (const CBbCatalogItem& subTable : subTables) {
        CKwbbData sheet;
        try {
            sheet.LoadFromDb(number, subTable.sSubNo, false, db);
        } catch (const platform::SqlError&) {
            continue;
        }
        const auto cells = static_cast<int>(sheet.aCells.size());
        for (int k = 0; k < cells && sheet.nColNum > 0; ++k) {
            const std::string& cell = sheet.aCells[static_cast<std::size_t>(k)];
            std::string value = CellLayer(cell, 0);
            if (TrimChars(value, kBlanks).empty()) value = CellLayer(cell, 3);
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
    int period = 0, row = 0, column = 0;
    std::string value;
};

bool IsMonth(int period) {
    return period >= 1 && period <= kMonths;
}

bool IsWholeNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<ReportCell> ReadReportCells(const std::string& file, const FieldPositions& positions, int year) {
    ledger::FieldColumns columns;
    columns.count = positions.count;
    const ledger::CheckedFile checked = ledger::ReadCheckedDataFile(file, columns);
    std::vector<ReportCell> cells;
    for (const ledger::CheckedLine& line : checked.lines) {
        const auto field = [&](Field f) {
            return TrimChars(
                line.fields[static_cast<std::size_t>(positions.index[static_cast<std::size_t>(f)])], kBlanks);
        };
        if (positions.index[kYear] >= 0 && TextToInt(field(kYear)) != year) continue;
        // A first-level sub-table that is no month (a unit's, or one numbered 13) is written by the
        // export as every other; the reports take months alone.
        if (const std::string period = field(kPeriod); IsWholeNumber(period) && !IsMonth(TextToInt(period)))
            continue;
        ReportCell cell{TextToInt(field(kPeriod)), TextToInt(field(kRow)), TextToInt(field(kColumn)), {}};
        if (!IsMonth(cell.period) || cell.row < 1 || cell.row > kLastRow || cell.column < 1 ||
            cell.column > kLastColumn)
            ledger::RefuseLine(file, line.number, "的期间、行号或列号超出范围");
        cell.value =
            platform::gbkLeft(line.fields[static_cast<std::size_t>(positions.index[kValue])], kValueBytes);
        if (!cell.value.empty()) cells.push_back(std::move(cell));
    }
    return cells;
}

void ImportReport(CDaoDatabase* db, int number, const std::string& name,
                  const std::vector<ReportCell>& cells) {
    platform::Transaction work(*db);
    bb::RowWriter values(db, "Insert into bbInfo6(nNo,sSubNo,nx,ny,sValue) \t\t\t\tValues(?,?,?,?,?)");
    bb::RowWriter subTables(db, "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,'月','')");
    std::set<int> catalogued;
    for (const ReportCell& cell : cells) {
        const std::string subNo = std::to_string(cell.period);
        values.Write(number, subNo, cell.column, cell.row, cell.value);
        // Each period is looked up in the catalogue once, not once per line.
        if (!catalogued.insert(cell.period).second) continue;
        platform::Statement known(
            *db, "Select Count(*) From bbInfo7 Where nNo=" + std::to_string(number) + " And sSubNo=?");
        known.bind(1, std::string_view(subNo));
        if (known.step() && known.int64(0) == 0) subTables.Write(number, subNo);
    }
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

}  // namespace

std::string CBbDataType::GetExportDescription() {
    CDaoDatabase* db = YearDatabase();
    std::vector<CBbCatalogItem> reports;
    if (db) QueryCatalog(kMotherTables, reports, db);
    std::string text = "[报表]\n报表数=" + std::to_string(reports.size()) + "\n";
    for (const CBbCatalogItem& report : reports)
        text += "报表名=" + report.sNa + "," + DataFileName(report.nNo) + "\n";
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
            ExportReport(db, report.nNo, year);
    } catch (const platform::SqlError& error) {
        platform::prompt().message("报表数据未能导出：\n" + platform::sqlErrorReason(error),
                                   platform::Icon::Stop);
    }
}

void CBbDataType::ImportText(const std::string& description) {
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    const std::string section = IniReadSection(description, "报表");
    const FieldPositions positions = ReadFieldPositions(section);
    for (Field required : {kPeriod, kRow, kColumn, kType, kValue})
        if (positions.index[static_cast<std::size_t>(required)] < 0) return;
    // The declared count comes from the file: the entries that are there bound it.
    const int count =
        std::min(TextToInt(IniReadValue(section, "报表数", 0)), IniValueCount(section, "报表名"));
    const int year = DataFileYear();
    // Every report's file is read and checked before the first report is stored.
    std::vector<std::pair<std::string, std::vector<ReportCell>>> reports;
    for (int i = 0; i < count; ++i) {
        const std::string entry = IniReadValue(section, "报表名", i);
        const std::string name =
            platform::gbkLeft(TrimChars(GetField(entry, 0, ',', 0), kBlanks), kNameBytes);
        const std::string file = TrimChars(GetField(entry, 1, ',', 0), kBlanks);
        reports.emplace_back(name, ReadReportCells(file, positions, year));
    }
    for (std::size_t i = 0; i < reports.size(); ++i)
        ImportReport(db, FreeReportNumber(db, static_cast<int>(i) + 1), reports[i].first, reports[i].second);
}
