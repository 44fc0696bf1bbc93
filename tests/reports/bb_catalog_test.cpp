/*
 * Checks how reports and their trees of sub-tables are looked up, renamed, deleted, copied and
 * pasted, working on real tables and reading the rows back by query. A sub-table number is a path
 * with backslashes, and an empty one means the report itself, so an operation on one number has to
 * carry everything below it. Names are kept in bbInfo7 and sub-table texts in bbInfo6, and most
 * checks compare both so that they cannot drift apart. Refusals come back as false, some with a
 * text in the prompt. The fixture seeds the same two reports before each of its tests.
 */
#include <gtest/gtest.h>

#include "common/unit_of_work.h"
#include "report_fixture.h"
#include "reports/bb_catalog.h"

using test::ReportFixture;
using test::SizedSheet;

namespace {

// Report 5 "利润表" with sub-tables 2, 2\1, 2\1\3 and 4, each with one stored text, and report 9.
struct CatalogFixture : ReportFixture {
    // The base has to set up first, since the seed already works on its database.
    void SetUp() override {
        ReportFixture::SetUp();
        Seed();
    }
    // The reports as above, whatever the report tables held.
    void Seed() {
        // Goes by the prefix of the table names, so the numbered bbInfo tables are emptied as well
        // as bbInfo itself.
        for (const platform::TableInfo& table : db()->tables())
            if (table.name.starts_with("bbInfo"))
                db()->execute("Delete From " + table.name, platform::dbFailOnError);
        AddReport(5, "利润表");
        AddReport(9, "资产表");
        // Each text repeats the number it was stored under. After a move it still tells where it
        // came from: 值2\1\3 found at 7\1\3.
        for (const char* sub : {"2", "2\\1", "2\\1\\3", "4"})
            AddSubTable(5, sub, std::string("值") + sub);
    }
    // The four cells let a test find one by its place, d being at nx 2 and ny 2, and the one
    // variable gives the report its row in KWVAR. An ASSERT that fails in here leaves only this
    // helper, not the test that called it.
    void AddReport(int number, const std::string& name) {
        CKwbbData sheet = SizedSheet(2, 2);
        sheet.sNa = name;
        sheet.aCells = {"a", "b", "c", "d"};
        sheet.varTable.m_vars.push_back({"#v", "1", 4, ""});
        ASSERT_TRUE(sheet.SaveAllToDb(number, "", false, db()));
    }
    // Only the first cell is filled and blank cells store no row, so a sub-table has exactly one
    // row in bbInfo6, or none when the value is empty too.
    void AddSubTable(int number, const std::string& subNo, const std::string& value) {
        CKwbbData sheet = SizedSheet(2, 2);
        sheet.sName = "子" + subNo;
        sheet.aCells = {value, "", "", ""};
        test::InUnitOfWork(*db(), [&] { sheet.WriteSubTexts(number, subNo, true, db()); });
    }
    // Lists the sub-tables in order, without the report's own row, whose number is empty. On
    // bbInfo6 it gives one entry for each stored text, so it agrees with the bbInfo7 list only as
    // long as every sub-table has a single text.
    std::string subNumbers(int number, const std::string& table = "bbInfo7") {
        std::string list;
        platform::Statement row(*db(), "Select rtrim(sSubNo) From " + table + " Where nNo=" +
                                           std::to_string(number) + " And sSubNo<>'' Order By sSubNo");
        while (row.step()) {
            if (!list.empty()) list += ',';
            list += row.text(0);
        }
        return list;
    }
};

}  // namespace

// The key is split at its first backslash, so 12\3\4 is report 12 with sub-table 3\4. No key at
// all gives -1, a number that cannot be read gives 0. The odd starting values 99 and x prove that
// both results are written in every case.
TEST(ReportKey, ParsesNumberAndSubTable) {
    const struct {
        const char* key;
        int number;
        const char* subNo;
    } cases[] = {{"12", 12, ""}, {"12\\3\\4", 12, "3\\4"}, {"", -1, ""}, {"ab\\1", 0, "1"}};
    for (const auto& c : cases) {
        int number = 99;
        std::string subNo = "x";
        ParseReportKey(c.key, number, subNo);
        EXPECT_EQ(number, c.number) << c.key;
        EXPECT_EQ(subNo, c.subNo) << c.key;
    }
}

TEST_F(CatalogFixture, QueryFindAndNames) {
    std::vector<CBbCatalogItem> items;
    // The report's own row counts too: with the order by number the items are the empty one, 2,
    // 2\1, 2\1\3 and 4. That makes five, with 2\1 at index 2.
    EXPECT_EQ(QueryCatalog("Where nNo=5 Order By sSubNo", items, db()), 5);
    CBbCatalogItem found;
    EXPECT_EQ(found.FindCatalogItem(5, "2\\1", items), 2);
    EXPECT_EQ(found.sNa, "子2\\1");
    EXPECT_EQ(found.FindCatalogItem(5, "7", items), -1);
    CBbCatalogItem names;
    EXPECT_TRUE(names.LoadNames(9, "", db()));
    EXPECT_TRUE(names.IsSameAs(CBbCatalogItem(9, "", "资产表", "")));
    // Report 9 has no sub-table 1. The failed load must leave the names read before as they were.
    EXPECT_FALSE(names.LoadNames(9, "1", db()));
    EXPECT_EQ(names.sNa, "资产表");
    EXPECT_TRUE(HasSubTableTexts(5, db()));
    EXPECT_FALSE(HasSubTableTexts(9, db()));
}

TEST_F(CatalogFixture, RenameTable) {
    // A case without a check of its own falls back on a query that gives ok. Moving 2 to 7 takes
    // 2\1 and 2\1\3 along, and 4 then sorts first. A new number of 13 characters is refused
    // because of its deepest sub-table: with \1\3 it would have 17, above the limit of 15. The
    // last two cases are refused without a text.
    const struct {
        const char* what;
        CBbCatalogItem item;
        CBbCatalogItem old;
        bool result;
        const char* message;
        const char* subTables;  // of report 5 afterwards, catalogue and texts alike
        const char* check = "Select 'ok'";
        const char* expected = "ok";
    } cases[] = {
        {"name only",
         {5, "2", "新名", "8"},
         {5, "2"},
         true,
         "",
         "2,2\\1,2\\1\\3,4",
         "Select sNa||'/'||srptNo From bbInfo7 Where nNo=5 And sSubNo='2'",
         "新名/8"},
        {"moves the subtree",
         {5, "7", "子2", ""},
         {5, "2"},
         true,
         "",
         "4,7,7\\1,7\\1\\3",
         "Select sValue From bbInfo6 Where nNo=5 And sSubNo='7\\1\\3'",
         "值2\\1\\3"},
        {"onto an existing one", {5, "4", "x", ""}, {5, "2"}, false, "该子表已存在！", "2,2\\1,2\\1\\3,4"},
        {"17 characters",
         {5, "1234567890123", "x", ""},
         {5, "2"},
         false,
         "修改成目标表号后表号超长！",
         "2,2\\1,2\\1\\3,4"},
        {"below itself",
         {5, "2\\5", "x", ""},
         {5, "2"},
         false,
         "目标表号“2\\5”在源表号“2”之下，不能修改！",
         "2,2\\1,2\\1\\3,4"},
        {"to another report", {9, "2", "x", ""}, {5, "2"}, false, "", "2,2\\1,2\\1\\3,4"},
        {"sub-table to mother", {5, "", "x", ""}, {5, "2"}, false, "", "2,2\\1,2\\1\\3,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seed();  // every case starts from the fixture's catalogue
        prompt.clear();
        EXPECT_EQ(c.item.Rename(c.old, db()), c.result);
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(subNumbers(5), c.subTables);
        // Names and texts must show the same numbers, after a refusal as well: a rename that
        // stopped halfway would leave the two lists different.
        EXPECT_EQ(subNumbers(5, "bbInfo6"), c.subTables);
        EXPECT_EQ(text(c.check), c.expected);
    }
}

// Sub-table numbers are fifteen bytes as the stored GBK text counts them: a Chinese number of ten
// bytes takes its subtree along, and moves on again from its whole text.
TEST_F(CatalogFixture, RenameToAndFromAChineseNumber) {
    // Five characters are ten bytes, and with the four of \1\3 the deepest number has 14, within
    // the limit of 15. The six characters tried next make 12 and 4, so 16, and are refused, though
    // by characters they would fit easily.
    ASSERT_TRUE((CBbCatalogItem{5, "利润利润利", "子2", ""}).Rename({5, "2"}, db()));
    EXPECT_EQ(subNumbers(5), "4,利润利润利,利润利润利\\1,利润利润利\\1\\3");
    EXPECT_FALSE((CBbCatalogItem{5, "利润利润利润", "子2", ""}).Rename({5, "利润利润利"}, db()));
    EXPECT_EQ(prompt.lastText(), "修改成目标表号后表号超长！");
    ASSERT_TRUE((CBbCatalogItem{5, "7", "子2", ""}).Rename({5, "利润利润利"}, db()));
    EXPECT_EQ(subNumbers(5), "4,7,7\\1,7\\1\\3");
    EXPECT_EQ(subNumbers(5, "bbInfo6"), "4,7,7\\1,7\\1\\3");
}

TEST_F(CatalogFixture, RenameMotherTable) {
    // Taking the number of an existing report is refused, and both reports must still be there
    // afterwards.
    EXPECT_FALSE(CBbCatalogItem(5, "", "x", "").Rename(CBbCatalogItem(9, ""), db()));
    EXPECT_EQ(prompt.lastText(), "该报表已存在！");
    EXPECT_EQ(text("Select sNa From bbInfo Where nNo=9"), "资产表");
    EXPECT_EQ(count("Select Count(*) From bbInfo Where nNo=5"), 1);

    // The number stays 5 here, so only name and report number change, and the four sub-table texts
    // stay where they are.
    EXPECT_TRUE(CBbCatalogItem(5, "", "损益表", "R1").Rename(CBbCatalogItem(5, ""), db()));
    EXPECT_EQ(text("Select sNa||'/'||srptNo From bbInfo7 Where nNo=5 And sSubNo=''"), "损益表/R1");
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=5"), 4);

    // With a new number every table that keeps rows by report has to follow. The count above zero
    // under 12 also shows that there was something to move, so the zero under 5 is not empty by
    // chance.
    EXPECT_TRUE(CBbCatalogItem(12, "", "损益表", "R1").Rename(CBbCatalogItem(5, ""), db()));
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo3", "bbInfo5", "bbInfo6", "bbInfo7"}) {
        EXPECT_EQ(count("Select Count(*) From " + std::string(table) + " Where nNo=5"), 0) << table;
        EXPECT_GT(count("Select Count(*) From " + std::string(table) + " Where nNo=12"), 0) << table;
    }
    EXPECT_EQ(count("Select Count(*) From KWVAR Where nSoft=3 And nNo=12"), 1);
}

TEST_F(CatalogFixture, DeleteSubTreeOrWholeReport) {
    // Deleting 2\1 takes 2\1\3 with it but leaves its parent 2. The empty number further down
    // deletes the whole report, variables included, and must not touch report 9.
    DeleteCatalogItem(5, "2\\1", db());
    EXPECT_EQ(subNumbers(5), "2,4");
    EXPECT_EQ(subNumbers(5, "bbInfo6"), "2,4");
    DeleteCatalogItem(5, "", db());
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo5", "bbInfo6", "bbInfo7", "KWVAR"})
        EXPECT_EQ(count("Select Count(*) From " + std::string(table) + " Where nNo=5"), 0) << table;
    EXPECT_EQ(count("Select Count(*) From bbInfo Where nNo=9"), 1);
}

TEST_F(CatalogFixture, CopyReportTwiceAddsOnePrefix) {
    int first = 0;
    ASSERT_TRUE(CBbCatalogItem::CopyReport(5, first, db(), db()));
    // The copy gets the number after the highest in use, 9, and does not fill the gap at 6. Only
    // the report's name gets the prefix; the sub-tables keep theirs.
    EXPECT_EQ(first, 10);
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=10 And sSubNo=''"), "复件_利润表");
    EXPECT_EQ(subNumbers(10, "bbInfo6"), "2,2\\1,2\\1\\3,4");
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=10 And sSubNo='2\\1'"), "子2\\1");
    EXPECT_EQ(text("Select sValue From bbInfo5 Where nNo=10 And nx=2 And ny=2"), "d");
    int second = 0;
    // Copies the copy, whose name already has the prefix, and must not put a second one before it.
    ASSERT_TRUE(CBbCatalogItem::CopyReport(10, second, db(), db()));
    EXPECT_EQ(second, 11);
    EXPECT_EQ(text("Select sNa From bbInfo Where nNo=11"), "复件_利润表");
    int none = 0;
    EXPECT_FALSE(CBbCatalogItem::CopyReport(77, none, db(), db()));
}

TEST_F(CatalogFixture, PasteSubTableStructure) {
    // Report 5's sub-tables below sub-table 1 of report 9, and sub-table 2's below report 9 itself.
    AddSubTable(9, "1", "");
    // The numbers are hung below the target: 2\1 of report 5 becomes 1\2\1 in report 9.
    ASSERT_TRUE(CBbCatalogItem::PasteSubTables(5, "", 9, "1", db(), db()));
    EXPECT_EQ(subNumbers(9), "1,1\\2,1\\2\\1,1\\2\\1\\3,1\\4");
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=9 And sSubNo='1\\2\\1'"), "子2\\1");
    // With a source sub-table its own number is cut off first, so 2\1 becomes 1 and 2\1\3 becomes
    // 1\3.
    ASSERT_TRUE(CBbCatalogItem::PasteSubTables(5, "2", 9, "", db(), db()));
    // 2\1 lands on the existing 1, which takes its name.
    EXPECT_EQ(subNumbers(9), "1,1\\2,1\\2\\1,1\\2\\1\\3,1\\3,1\\4");
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=9 And sSubNo='1'"), "子2\\1");
    // Only the structure is pasted. The new sub-tables have names but no texts in bbInfo6.
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=9 And sSubNo<>'1'"), 0);
}

// Operator B renames or deletes, on a connection of his own, the table operator A's dialog 832 shows;
// then A confirms his new name. A is told what changed, and the catalogue keeps what B left.
TEST_F(CatalogFixture, ARenameWritesOnlyOverTheRowAsTheDialogShowedIt) {
    // Only the refusal for a changed row ends with this advice; the one for a deleted row goes
    // without it.
    const std::string edits = "\n请记下所作的修改，重新打开后再改。";
    const struct {
        const char* subNo;
        const char* change;
        const char* erase;
        std::string toldChanged;
        std::string toldErased;
    } cases[] = {
        {"", "Update bbInfo7 Set srptNo='B1' Where nNo=5 And sSubNo=''",
         "Delete From bbInfo7 Where nNo=5 And sSubNo=''", "报表“5”已被其他操作员修改，不能存盘！" + edits,
         "报表“5”已被其他操作员删除或改了编码，不能存盘！"},
        {"4", "Update bbInfo7 Set sNa='B改' Where nNo=5 And sSubNo='4'",
         "Delete From bbInfo7 Where nNo=5 And sSubNo='4'", "报表“5\\4”已被其他操作员修改，不能存盘！" + edits,
         "报表“5\\4”已被其他操作员删除或改了编码，不能存盘！"},
    };
    // The whole of bbInfo7 as one string, so a stray write to another report would show too. The
    // inner select puts the rows in order before they are joined.
    const auto catalogue = [&] {
        return text(
            "Select Group_Concat(nNo||'/'||sSubNo||'/'||sNa||'/'||srptNo,',') From "
            "(Select * From bbInfo7 Order By nNo,sSubNo)");
    };
    for (const auto& c : cases) {
        for (const char* b : {c.change, c.erase}) {
            SCOPED_TRACE(b);
            CBbCatalogItem shown;
            // Read before B acts, this is the row as A's dialog shows it.
            ASSERT_TRUE(shown.LoadNames(5, c.subNo, db()));
            {
                platform::Database other(db()->name());
                other.execute(b, platform::dbFailOnError);
            }
            const std::string held = catalogue();
            prompt.clear();
            CBbCatalogItem renamed = shown;
            renamed.sNa = "A改";
            // The third argument hands over the row as A saw it, so that Rename can compare it
            // with the stored one. The number stays the same, so the refusal can only come from
            // that comparison.
            EXPECT_FALSE(renamed.Rename(CBbCatalogItem(5, c.subNo), db(), &shown));
            // This compares pointers, not texts. It holds because b was copied from the same
            // members of the case.
            EXPECT_EQ(prompt.lastText(), b == c.change ? c.toldChanged : c.toldErased);
            EXPECT_EQ(catalogue(), held);
            // Put back for the next case.
            db()->execute("Delete From bbInfo7 Where nNo=5 And sSubNo=?", {std::string(c.subNo)});
            // B has either altered the row or removed it. Deleting what is there and inserting
            // what A had loaded gives the same start in both cases.
            db()->execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,?,?,?)",
                          {std::string(c.subNo), shown.sNa, shown.srptNo});
        }
    }
    // With B idle, A's name goes in.
    CBbCatalogItem shown;
    ASSERT_TRUE(shown.LoadNames(5, "4", db()));
    CBbCatalogItem renamed = shown;
    renamed.sNa = "A改";
    EXPECT_TRUE(renamed.Rename(CBbCatalogItem(5, "4"), db(), &shown));
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=5 And sSubNo='4'"), "A改");
}
