/*
 * Runs the inventory file's record classes and free functions against SQLite files and reads the
 * results back with plain SQL or a fresh load. One group starts from a newly created, empty file;
 * the others take the shared fixture's inventory file and clear or add the rows a test needs. The
 * rename tests change a code in its own table and then look at the tables that refer to it, so
 * both have to move in the same call. The last groups fill SysCsTab, which holds the monthly cost
 * sheets as well as the options, and check what is derived from it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

#include "common/unit_of_work.h"
#include "core/op_log.h"
#include "generator/inventory_records.h"
#include "generator_fixture.h"

namespace generatortest {
namespace {

// The folder is declared before the path because members are initialised in declaration order and
// the path's initialiser asks the folder for a name. Creating the file is left to the test.
struct EmptyInventoryFile : ::testing::Test {
    test::TempFolder folder{"chd"};
    std::string path = folder.file("2006.CHD");
};

// The first half requires the readers to report nothing on empty tables instead of failing; the
// second half writes rows and reads them back. A column that a record names and the creator leaves
// out would make one of these statements fail.
TEST_F(EmptyInventoryFile, IsCompleteAndReadsBackEmptyThroughEveryRecord) {
    auto db = CreateInventoryFile(path);
    EXPECT_TRUE(MissingInventoryParts(db.get()).empty());
    CKwDataArray list;
    EXPECT_EQ(CChSubt().LoadAll(db.get(), list, scopeChildren), 0);
    EXPECT_EQ(CFrd(1, "").LoadAll(db.get(), list, scopeChildren), 0);
    std::vector<CStr2ArrRec> warehouses;
    EXPECT_EQ(LoadGdLib(warehouses, db.get()), 0);
    std::vector<CMoneyDirRec> accounts;
    EXPECT_EQ(ListMoneyDir(accounts, db.get()), 0);
    // With no account in the table the numbering starts at 1, without the leading zeros that the
    // code 0001 inserted further down has.
    EXPECT_EQ(NextMoneyDirCode(db.get()), "1");
    std::vector<CMoneySheetDirRec> heads;
    EXPECT_EQ(ListMoneySheetDir(1, "", heads, db.get()), 0);
    std::vector<CMoneySheetRec> lines;
    EXPECT_EQ(ListMoneySheet(1, "000001", lines, db.get()), 0);
    CGdDirRec head;
    EXPECT_FALSE(ZwReadGdDir(0, "000001", head, db.get()));
    EXPECT_TRUE(head.Nt.empty());
    std::vector<CGdDirRec> documents;
    // The filter starts with And because it continues a condition the function has already begun.
    // The same filter finds one document at the end of the test, whose Op1 is stored empty.
    EXPECT_EQ(ZwReadGdDirList(0, " And Op1=''", documents, db.get()), 0);
    EXPECT_EQ(CPzMakerCostSheets::GetLastMonth(db.get()), 0);
    EXPECT_TRUE(CPzMakerCostSheets::ListRows(db.get()).empty());

    // What the creator made the records write and read again.
    CChSubt item("2-7-1");
    item.SetName("钢材");
    item.TaxRate() = 17;
    ASSERT_TRUE(test::InUnitOfWork(*db, [&] { return item.InsertRow(0, db.get()); }));
    // A second object that knows only the code does the loading, so the name and the numbers come
    // from the table. The insert was given no level, yet 2-7-1 has three parts and its first
    // number must read 3.
    CChSubt loaded("2-7-1");
    ASSERT_EQ(loaded.Load(db.get(), scopeSelf), 1);
    EXPECT_EQ(loaded.m_lValue[0], 3);
    EXPECT_EQ(loaded.GetName(), "钢材");
    ASSERT_TRUE(InsertGdLib({"01", "一库", {"甲"}}, db.get()));
    ASSERT_TRUE(InsertMoneyDir({"0001", "现金", ""}, db.get()));
    db->execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5,40,'','1')", platform::dbFailOnError);
    db->execute("Insert Into GdDir(Yw,GNo,PTT,FNo,Op1,Nt0) Values('0','000002','03','K1','','注')",
                platform::dbFailOnError);
    ASSERT_TRUE(ZwReadGdDir(0, "000002", head, db.get()));
    EXPECT_EQ(head.FNo, "K1");
    EXPECT_EQ(head.Nt, Strings{"注"});
    EXPECT_EQ(ZwReadGdDirList(0, " And Op1=''", documents, db.get()), 1);
}

// The file has one table with two of its columns. A column absent from a present table is reported
// as table.column, an absent table by its name alone, and the order of the list is fixed enough
// for its first and last entries to be compared.
TEST_F(EmptyInventoryFile, TheCheckerNamesWhatAFileLacks) {
    {
        CDaoDatabase db(path, CDaoDatabase::OpenMode::Create);
        db.execute("Create Table CH(KNO Char(14),NA Char(40))", platform::dbFailOnError);
    }
    CDaoDatabase db(path);
    const Strings missing = MissingInventoryParts(&db);
    // Stops the test here if the list is too short, since the first and last elements are read
    // next and neither exists in an empty vector.
    ASSERT_GE(missing.size(), 3u);
    EXPECT_EQ(missing[0], "CH.CLAS");
    EXPECT_NE(std::ranges::find(missing, "GdLib"), missing.end());
    EXPECT_EQ(missing.back(), "SysCsTab");
}

// Starts from the filled inventory file and reads single columns back, so that one comparison
// shows which rows followed a code change and which stayed.
struct Renames : GeneratorTest {
    // The codes of a column, in rowid order.
    Strings Column(const std::string& table, const std::string& column) {
        Strings out;
        // The column may also be an expression such as KNo||Na. Rtrim removes trailing blanks from
        // the whole result only, and rowid order keeps rows comparable with the order in which
        // they were inserted.
        platform::Statement rows(*source, "Select Rtrim(" + column + ") From " + table + " Order By rowid");
        while (rows.step())
            out.push_back(rows.text(0));
        return out;
    }
};

TEST_F(Renames, AStockCodeChangeFollowsIntoLinesPricesAndQuantities) {
    Src("Delete From CH");
    Src("Insert Into CH(CLAS,KNO,NA,ISGOODS) Values(1,'1','组','0'),(2,'1-3','组','0'),(3,'1-3-4','货','1')");
    // The first three codes are the group and its subtree; 10 and 11-2 merely start with the same
    // digit. Changing 1 to 2 must turn 1-3-4 into 2-3-4 and leave 11-2 alone, which a plain prefix
    // replacement would not do.
    const Strings used{"1", "1-3", "1-3-4", "10", "11-2"};
    for (const char* table : {"P3", "GdPrice", "GdNum"})
        for (const std::string& code : used)
            Src(std::string("Insert Into ") + table + "(KNO) Values('" + code + "')");
    CChSubt before("1");
    ASSERT_EQ(before.Load(source.get(), scopeSelf), 1);
    // The copy carries over everything loaded from the row, so the code is the only difference
    // between the two records passed to Modify.
    CChSubt after(before);
    after.SetCode("2");
    ASSERT_TRUE(after.Modify(source.get(), before, false));
    for (const char* table : {"P3", "GdPrice", "GdNum"})
        EXPECT_EQ(Column(table, "KNO"), (Strings{"2", "2-3", "2-3-4", "10", "11-2"})) << table;
    Strings catalogue = Column("CH", "KNO");
    // Sorted because only the set of codes matters here, not the order of the catalogue's rows
    // after the change.
    std::ranges::sort(catalogue);
    EXPECT_EQ(catalogue, (Strings{"2", "2-3", "2-3-4"}));
}

TEST_F(Renames, APartnerCodeChangeFollowsIntoDocumentsAndSettlementsOfItsKind) {
    Src("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(1,'1','3','组','0'),(2,'1','3-1','组','0'),"
        "(3,'1','3-1-5','客','1')");
    // Two pairs must not move: 31 starts with 3 but is not below it, and kind 0 has a partner code
    // 3 of its own. The expected column therefore ends in 31 and 3, while 3-1-5 of kind 1 becomes
    // 7-1-5.
    const std::vector<std::pair<const char*, const char*>> used{
        {"1", "3"}, {"1", "3-1"}, {"1", "3-1-5"}, {"1", "31"}, {"0", "3"}};
    for (const char* table : {"P3", "GdDir", "MoneySheetDir", "MoneySheet"})
        for (const auto& [kind, code] : used)
            Src(std::string("Insert Into ") + table + "(YW,FNO) Values('" + kind + "','" + code + "')");
    CFrd before(1, "3");
    ASSERT_EQ(before.Load(source.get(), scopeSelf), 1);
    CFrd after(before);
    after.SetCode("7");
    ASSERT_TRUE(after.Modify(source.get(), before, false));
    for (const char* table : {"P3", "GdDir", "MoneySheetDir", "MoneySheet"})
        EXPECT_EQ(Column(table, "FNO"), (Strings{"7", "7-1", "7-1-5", "31", "3"})) << table;
    // References block deleting, the group's subtree included.
    EXPECT_TRUE(CFrd(1, "7").IsReferenced(source.get()));
    // The references belong to kind 1, so the same code under kind 2 counts as unused.
    EXPECT_FALSE(CFrd(2, "7").IsReferenced(source.get()));
}

TEST_F(Renames, WarehouseAndMoneyAccountCodesMoveOrAreRefused) {
    Src("Delete From GdLib");
    Src("Insert Into GdLib(KNo,Na) Values('03','三库'),('05','五库')");
    Src("Insert Into P3(CNO,KNO) Values('03','1')");
    Src("Insert Into BenToZw(CNo) Values('03')");
    const CStr2ArrRec three{"03", "三库", {}};
    // Code 05 belongs to another warehouse, so the change is refused, and the stock line must
    // still say 03: a refusal may not leave the references half moved.
    EXPECT_FALSE(UpdateGdLib(three, {"05", "三库", {}}, source.get()));
    EXPECT_EQ(Column("P3", "CNO"), Strings{"03"});
    EXPECT_TRUE(UpdateGdLib(three, {"04", "三库", {}}, source.get()));
    EXPECT_EQ(Column("P3", "CNO"), Strings{"04"});
    EXPECT_EQ(Column("BenToZw", "CNo"), Strings{"04"});
    // The index counts from zero and is -1 for an unknown code. The recoded warehouse still comes
    // before 05.
    EXPECT_EQ(GetGdLibIndex("04", source.get()), 0);
    EXPECT_EQ(GetGdLibIndex("00", source.get()), -1);
    // The stock line now refers to 04, which blocks deleting it; nothing refers to 05.
    EXPECT_FALSE(DeleteGdLib("04", source.get()));
    EXPECT_TRUE(DeleteGdLib("05", source.get()));

    Src("Delete From MoneyDir");
    ASSERT_TRUE(InsertMoneyDir({"0003", "银行", ""}, source.get()));
    ASSERT_TRUE(InsertMoneyDir({"0004", "现金", ""}, source.get()));
    EXPECT_FALSE(InsertMoneyDir({"0004", "又一个", ""}, source.get()));
    Src("Insert Into MoneySheet(Yw,JNo,KNo,F,My) Values('1','000001','0003',1,5)");
    EXPECT_FALSE(UpdateMoneyDir("0003", {"0004", "银行", ""}, source.get()));
    EXPECT_EQ(Column("MoneySheet", "KNo"), Strings{"0003"});
    Src("Update MoneyDir Set MNo='M7' Where KNo='0003'");  // the inventory program's column
    // The record passed in has no field for MNo, so an update has to leave that column as it is.
    // M7 is still there after both the recoding and the renaming.
    EXPECT_TRUE(UpdateMoneyDir("0003", {"0012", "银行", ""}, source.get()));
    EXPECT_EQ(Column("MoneySheet", "KNo"), Strings{"0012"});
    // Keeping the code while changing the name must pass the duplicate check that refused 0004
    // above; an account's own row is no conflict.
    EXPECT_TRUE(UpdateMoneyDir("0012", {"0012", "工商银行", ""}, source.get()));
    EXPECT_EQ(Column("MoneyDir", "MNo"), (Strings{"M7", ""}));
    // The proposal follows the highest code, not the number of accounts: 0012 and 0004 are stored,
    // so the next is 13.
    EXPECT_EQ(NextMoneyDirCode(source.get()), "13");
    EXPECT_FALSE(DeleteMoneyDir("0012", source.get()));
    std::vector<CMoneySheetRec> lines;
    ASSERT_EQ(ListMoneySheet(1, "000001", lines, source.get()), 1);
    EXPECT_EQ(lines[0].KNo, "0012");
    EXPECT_EQ(lines[0].F, 1);
    EXPECT_DOUBLE_EQ(lines[0].My, 5);
}

// Operator B renames or recodes warehouses and money accounts on a connection of its own after A's list
// read them: A's delete takes only what the list showed, and the inventory file keeps B's rows.
TEST_F(Renames, ADeleteTakesOnlyTheWarehouseOrAccountAsShown) {
    Src("Delete From GdLib");
    Src("Delete From MoneyDir");
    Src("Insert Into GdLib(KNo,Na) Values('03','三库'),('05','五库'),('07','七库')");
    ASSERT_TRUE(InsertMoneyDir({"0003", "银行", ""}, source.get()));
    ASSERT_TRUE(InsertMoneyDir({"0004", "现金", ""}, source.get()));
    {
        // A second connection to the same file plays the other operator. It closes at the end of
        // the block, before the deletes start.
        CDaoDatabase desk(source->name());
        for (const char* sql :
             {"Update GdLib Set Na='乙库' Where KNo='03'", "Update GdLib Set KNo='06' Where KNo='05'",
              "Update MoneyDir Set Na='存款' Where KNo='0003'"})
            desk.execute(sql, platform::dbFailOnError);
    }
    const std::string changed = "已被其他操作员修改，不能删除！";
    const struct {
        const char* code;
        std::string told;  // "" when deleted
    } warehouses[] = {
        {"03", "仓库“03”" + changed}, {"05", "仓库“05”已被其他操作员删除或改了编码！"}, {"07", ""}};
    const CStr2ArrRec shownWarehouses[] = {{"03", "三库", {}}, {"05", "五库", {}}, {"07", "七库", {}}};
    for (std::size_t i = 0; i < std::size(warehouses); ++i) {
        std::string refusal;
        CStr2ArrRec shown = shownWarehouses[i];
        // The shown record gets as many empty attributes as the file defines, as a listed row
        // would have. This leaves the name as the only difference for 03 and none for 07, which
        // must be deleted.
        shown.Nt.assign(static_cast<std::size_t>(InventoryAttributeCount(source.get(), 10)), std::string());
        EXPECT_EQ(DeleteGdLib(warehouses[i].code, source.get(), &shown, &refusal),
                  warehouses[i].told.empty());
        EXPECT_EQ(refusal, warehouses[i].told);
    }
    // 07 is gone. The renamed 03 stays, and so does the warehouse recoded from 05 to 06, because a
    // delete by the old code must not reach it.
    EXPECT_EQ(Column("GdLib", "KNo||Na"), (Strings{"03乙库", "06五库"}));

    const std::string bank = "银行";
    const std::string cash = "现金";
    std::string refusal;
    EXPECT_FALSE(DeleteMoneyDir("0003", source.get(), &bank, &refusal));
    EXPECT_EQ(refusal, "账户“0003”" + changed);
    EXPECT_TRUE(DeleteMoneyDir("0004", source.get(), &cash, &refusal));
    EXPECT_EQ(Column("MoneyDir", "KNo||Na"), Strings{"0003存款"});
}

// Four months of cost sheets, the last one made by operator 102 and the others by 101, who is
// logged on. The operation log is opened because deleting a sheet writes to it.
struct CostSheets : GeneratorTest {
    void SetUp() override {
        GeneratorTest::SetUp();
        ASSERT_TRUE(set.logOn("101"));
        ASSERT_TRUE(CKwOpLog::Open());
        // The third text is 28 characters long, 7 of mark and 21 blanks, and is listed as one mark
        // followed by three empty cells. The unpadded ten-character text appears in all four cells
        // instead.
        const std::string marks[] = {"", "", "03_0012" + std::string(21, ' '), "0123456789"};
        for (int month = 1; month <= 4; ++month)
            Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6," + std::to_string(month) + ",'" +
                marks[month - 1] + "','" + (month == 4 ? "102" : "101") + "')");
    }
};

TEST_F(CostSheets, AreListedAndOnlyTheLastFreeOneOfTheOperatorGoes) {
    const auto rows = CPzMakerCostSheets::ListRows(source.get());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (Strings{"1  月", "101", "", "", "", ""}));
    EXPECT_EQ(rows[2], (Strings{"3  月", "101", "03_0012", "", "", ""}));
    EXPECT_EQ(rows[3], (Strings{"4  月", "102", "0123456789", "0123456789", "0123456789", "0123456789"}));
    EXPECT_EQ(CPzMakerCostSheets::GetLastMonth(source.get()), 4);
    // 1 and 2 are not the last; 3 has a voucher; 4 is another operator's.
    for (int month : {1, 2, 3, 4})
        EXPECT_FALSE(CPzMakerCostSheets::CanDelete(month, true, "101", source.get())) << month;
    // With the flag off, month 2 may go although months 3 and 4 follow it; with the flag on it was
    // refused just above.
    EXPECT_TRUE(CPzMakerCostSheets::CanDelete(2, false, "101", source.get()));
    // Removing months 3 and 4 makes 2 the last one, so the strict check now passes for its
    // operator.
    Src("Delete From SysCsTab Where Cs=6 And CsN>2");
    EXPECT_TRUE(CPzMakerCostSheets::CanDelete(2, true, "101", source.get()));
    test::InUnitOfWork(*source, [&] { CPzMakerCostSheets::Delete(2, source.get()); });
    EXPECT_EQ(CPzMakerCostSheets::GetLastMonth(source.get()), 1);
    // Newest entry first, so the first row read is the one the deletion has just written.
    platform::Statement log(*app.GetLogDatabase(),
                            "Select nTaskID, RTrim(sNote) From KwLog Order By rowid Desc");
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.int64(0), 714);
    EXPECT_EQ(log.text(1), "删除 2 月份成本计算单。");
}

struct Options : GeneratorTest {
    void SetUp() override {
        GeneratorTest::SetUp();
        ASSERT_TRUE(set.logOn("101"));
    }
    void Row(int cs, int csn, const std::string& value) {
        // Deletes before inserting so that a second call for the same key replaces the value and
        // does not leave two rows for Parse to choose from.
        Src("Delete From SysCsTab Where Cs=" + std::to_string(cs) + " And CsN=" + std::to_string(csn));
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(" + std::to_string(cs) + "," +
            std::to_string(csn) + ",''," + platform::sqlQuote(value) + ")");
    }
    // Copies the array into a vector so that one comparison covers all the options and a failure
    // prints them.
    std::vector<int> Values(const CChOptions& o) { return {std::begin(o.m_nOption), std::end(o.m_nOption)}; }
};

TEST_F(Options, UnsetValuesTakeTheirDefaultsAndTheLastStaysBelowItsLimit) {
    CChOptions options;
    options.Parse(source.get());
    EXPECT_EQ(Values(options), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 0, 0, -1}));
    Row(1, 2, "0");
    Row(1, 10, "4");
    // The last option is stored under 1,10 and its limit under 5,12. The value 4 is not below a
    // limit of 4 and reads as -1; once the limit is 5, the same 4 is accepted.
    Row(5, 12, "4");
    options.Parse(source.get());
    EXPECT_EQ(options.m_nOption[2], 0);
    EXPECT_EQ(options.m_nOption[10], -1);
    Row(5, 12, "5");
    options.Parse(source.get());
    EXPECT_EQ(options.m_nOption[10], 4);
}

TEST_F(Options, TheLedgerFileOfTheYearIsFoundFromTheInventoryFilesFolder) {
    CChOptions options;
    // The default pattern names *.CWD files: there are none, and a folder of that name does not count.
    ASSERT_TRUE(QDir(QString::fromStdString(set.folder())).mkdir("2006.CWD"));
    EXPECT_FALSE(options.LoadAndFindLedger(source.get()));
    EXPECT_EQ(options.m_sLedgerFile, "");
    const QString workingFolder = QDir::currentPath();
    // The stored pattern has a Windows separator and is resolved from the inventory file's folder,
    // where it finds the year file.
    Row(0, 0, ".\\*.yqd");
    EXPECT_TRUE(options.LoadAndFindLedger(source.get()));
    // Canonical paths are compared because the path found may spell the same file differently, for
    // instance with a dot segment or through a symbolic link.
    EXPECT_EQ(QFileInfo(QString::fromStdString(options.m_sLedgerFile)).canonicalFilePath(),
              QFileInfo(QString::fromStdString(set.yearFile())).canonicalFilePath());
    EXPECT_EQ(QDir::currentPath(), workingFolder);
}

}  // namespace
}  // namespace generatortest
