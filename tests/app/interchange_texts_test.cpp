// The standard interface's reports and texts as a user meets them: what the program exports comes back
// as the format's readers keep it, texts that would split a line are written so that they come back, and
// the export says what it could not write as it stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/number_text.h"
#include "interchange_fixture.h"
#include "ledger/interchange_data.h"
#include "reports/kwbb_data.h"
#include "reports/sized_sheet.h"

namespace {

using namespace exchange_test;

using CellValue = std::function<std::string(const std::string& subNo, int row, int column)>;

// Report `number` of rows x columns with the given first-level sub-tables, each cell holding its
// sub-table value.
void AddReport(CDaoDatabase& db, int number, const std::string& name, int rows, int columns,
               const Strings& subTables, const CellValue& value) {
    CKwbbData sheet = test::SizedSheet(rows, columns);
    sheet.sNa = name;
    ASSERT_TRUE(sheet.SaveAllToDb(number, "", false, &db));
    for (const std::string& subNo : subTables) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                sheet.aCells[static_cast<std::size_t>(r * columns + c)] =
                    "\x01\x01\x01" + value(subNo, r + 1, c + 1);
        ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, number, subNo, &db));
    }
}

Strings FileLines(const std::string& path) {
    Strings lines = ledger::SplitAt(ReadBytes(path), '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The lines a reader of the format keeps: those `passedOver` does not take (fields as written).
Strings LinesKept(const Strings& lines, const std::function<bool(const Strings& fields)>& passedOver) {
    Strings kept;
    for (const std::string& line : lines)
        if (!passedOver(ledger::SplitAt(line, '\t'))) kept.push_back(line);
    return kept;
}

Strings Messages(const std::vector<platform::Message>& messages) {
    Strings texts;
    for (const platform::Message& message : messages)
        texts.push_back(message.text);
    return texts;
}

// A report of 3 rows and 27 columns (a sheet may have 60) with months 1 and 2, and one with month 1
// and a unit's sub-table "001": the wide one comes back as the format's readers keep it (26 columns),
// the unit's sub-table as itself, the summary says what was passed over, and the imported year exports
// the same lines. From a description that names no sub-tables (another program's) the unit's lines are
// passed over and told, never glued to a month's.
TEST_F(InterchangeFlow, WideReportsComeBackAsTheReaderKeepsThemAndUnitSubTablesAsThemselves) {
    CDaoDatabase& db = *app.GetYearDatabase();
    AddReport(db, 1, "宽表", 3, 27, {"1", "2"}, [](const std::string& subNo, int r, int c) {
        return "月" + subNo + "行" + std::to_string(r) + "列" + std::to_string(c);
    });
    AddReport(db, 2, "单位表", 2, 2, {"1", "001"}, [](const std::string& subNo, int r, int c) {
        return subNo == "1" ? "1月" + std::to_string(r * 10 + c)
                            : "U" + subNo + "-" + std::to_string(r * 10 + c);
    });
    Export(exported);
    const Strings wide = FileLines(exported.file("报表1.txt"));
    const Strings units = FileLines(exported.file("报表2.txt"));
    ASSERT_EQ(wide.size(), 2u * 3 * 27);
    ASSERT_EQ(units.size(), 8u);

    test::AccountSet target(app, 2006);
    LogOnTo(target);
    Import(exported.path());
    Strings told = Messages(prompt.messages());
    ASSERT_EQ(told.size(), 2u) << prompt.lastText();
    const std::string wideNote =
        "数据文件“报表1.txt”中有6行没有导入：6行的行号超出1至999或列号超出1至26。\n\n";
    EXPECT_EQ(told[1], "标准接口数据已导入。\n\n" + wideNote + kNotCarriedText);
    CDaoDatabase& imported = *app.GetYearDatabase();
    EXPECT_EQ(test::ColumnValues(imported,
                                 "Select nNo||':'||sNa||':'||nRowNum||'x'||nColNum From bbInfo Order By nNo"),
              (Strings{"1:宽表:3x26", "2:单位表:2x2"}));
    const char* unitCells =
        "Select sSubNo||'/'||ny||'/'||nx||':'||sValue From bbInfo6 Where nNo=2 Order By sSubNo,ny,nx";
    EXPECT_EQ(test::ColumnValues(imported, unitCells),
              (Strings{"001/1/1:U001-11", "001/1/2:U001-12", "001/2/1:U001-21", "001/2/2:U001-22",
                       "1/1/1:1月11", "1/1/2:1月12", "1/2/1:1月21", "1/2/2:1月22"}));

    test::TempFolder again("again");
    Export(again);
    EXPECT_EQ(FileLines(again.file("报表1.txt")),
              LinesKept(wide, [](const Strings& fields) { return fields[3] == "27"; }));
    EXPECT_EQ(FileLines(again.file("报表2.txt")), units);

    // The same folder as another program writes it: no mark, no record, no sub-tables named.
    WriteBytes(exported.file("Format.int"), [&] {
        std::string text;
        for (const std::string& line :
             ledger::SplitAt(Utf8Lines(AsAnotherProgramWrote(ReadBytes(exported.file("Format.int")))), '\n'))
            if (!line.empty() && !line.starts_with("子表=")) text += line + "\n";
        return Gb18030Lines(text);
    }());
    app.answers.clear();
    Import(exported.path());
    told = Messages(prompt.messages());
    ASSERT_EQ(told.size(), 2u) << prompt.lastText();
    EXPECT_EQ(told[1],
              "标准接口数据已导入。\n\n" + wideNote +
                  "数据文件“报表2.txt”中有4行没有导入：4行不是1至12月的表页（如单位、部门的子表）。\n\n" +
                  kNotCarriedText);
    EXPECT_EQ(test::ColumnValues(*app.GetYearDatabase(), unitCells),
              (Strings{"1/1/1:1月11", "1/1/2:1月12", "1/2/1:1月21", "1/2/2:1月22"}));
}

// A tab or a line break in a name, a summary or a report cell would split its line: each is written as
// a blank, the export says so, and the folder comes back with the blanks.
TEST_F(InterchangeFlow, ATabOrLineBreakInATextIsWrittenAsABlankAndTheExportComesBack) {
    CDaoDatabase& db = *app.GetYearDatabase();
    const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
    sql("Update Subt Set NA='库存'||char(9)||'现金' Where KNO='1001'");
    sql("Update Wbt Set NA='美'||char(13)||char(10)||'元' Where WNO='0001'");
    sql("Update P0 Set MRY='货'||char(10)||'款' Where TT='01' And CER='收01'");
    sql("Update SysTab Set NA='[甲]'||char(10)||'公司'");
    app.GetDataFile().GetUnitName(true);
    AddReport(db, 1, "表", 1, 2, {"1"}, [](const std::string&, int, int c) {
        return c == 1 ? std::string("甲\t乙") : std::string("丙");
    });
    Export(exported);
    EXPECT_EQ(prompt.lastText(),
              "标准接口数据已导出到：\n" + exported.path() +
                  "\n\n名称、摘要或报表单元格中的制表符和换行符已写成空格（否则导入时会拆开字段或"
                  "行）。\n\n" +
                  kNotCarriedText);

    test::AccountSet target(app, 2006);
    LogOnTo(target);
    Import(exported.path());
    ASSERT_EQ(Messages(prompt.messages()).size(), 2u) << prompt.lastText();
    CDaoDatabase& imported = *app.GetYearDatabase();
    // The description's blanks carry no meaning: the unit name comes back without its blank.
    EXPECT_EQ(test::ColumnValues(imported, "Select NA From SysTab"), Strings{"[甲]公司"});
    EXPECT_EQ(test::ColumnValues(imported, "Select NA From Subt Where KNO='1001'"), Strings{"库存 现金"});
    EXPECT_EQ(test::ColumnValues(imported, "Select NA From Wbt Where WNO='0001'"), Strings{"美  元"});
    EXPECT_EQ(test::ColumnValues(imported, "Select Distinct MRY From P0 Where TT='01' And KNO='6001'"),
              Strings{"货 款"});
    EXPECT_EQ(test::ColumnValues(imported, "Select sValue From bbInfo6 Where nNo=1 Order By nx"),
              (Strings{"甲 乙", "丙"}));
}

// An export into a folder holding an earlier one leaves none of the data files the earlier description
// recorded and the new one does not write (a report since deleted); a file it never recorded stays. A
// report that cannot be read is told in the export's summary.
TEST_F(InterchangeFlow, AnExportReplacesTheEarlierOneWholeAndSaysWhatItCouldNotRead) {
    CDaoDatabase& db = *app.GetYearDatabase();
    const auto cell = [](const std::string&, int, int) { return std::string("1"); };
    AddReport(db, 1, "甲表", 1, 1, {"1"}, cell);
    AddReport(db, 2, "乙表", 1, 1, {"1"}, cell);
    Export(exported);
    WriteBytes(exported.file("报表9.txt"), "mine\r\n");
    ASSERT_TRUE(fs::exists(exported.file("报表2.txt")));

    for (const char* table : {"bbInfo", "bbInfo3", "bbInfo6", "bbInfo7"})
        db.execute(std::string("Delete From ") + table + " Where nNo=2", platform::dbFailOnError);
    // A catalogued report whose sheet is gone.
    db.execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'','坏表','')", platform::dbFailOnError);
    db.execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'1','月','')", platform::dbFailOnError);
    prompt.clear();
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdExportInterface));
    EXPECT_EQ(prompt.lastText(),
              "标准接口数据已导出到：\n" + exported.path() +
                  "\n\n报表“坏表”的表页“1”不能完整读出，数据文件“报表5.txt”中它的数据不全或没有"
                  "。\n\n" +
                  kNotCarriedText);
    EXPECT_FALSE(fs::exists(exported.file("报表2.txt")));
    EXPECT_TRUE(fs::exists(exported.file("报表1.txt")));
    EXPECT_EQ(ReadBytes(exported.file("报表9.txt")), "mine\r\n");
}

}  // namespace
