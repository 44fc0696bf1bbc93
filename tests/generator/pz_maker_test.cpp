/*
 * Exercises CPzMaker from its catalogue to the SQL it generates. Init reads the settings from the
 * year file and has to run before anything else is asked; opening a source then turns the file
 * pattern into an actual inventory file, and the outcome stays with that object. The later tests
 * pass an open inventory file to the code lookup and the amount queries, which pick their rule by
 * source and category index. One test without a fixture covers the code hierarchy rule by itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/unit_of_work.h"
#include "generator_fixture.h"

namespace generatortest {
namespace {

using SourceCatalogue = GeneratorTest;

TEST_F(SourceCatalogue, BuildsTheBuiltInSourceKindsAndTargets) {
    CPzMaker maker;
    maker.Init(&db);
    ASSERT_EQ(maker.Sources().size(), 1u);
    EXPECT_EQ(maker.Sources()[0].Name, "存货账套");
    EXPECT_EQ(maker.Sources()[0].FilePattern, ".\\*.CHD");
    // The valid category indexes are therefore 0 to 10; tests further down use 11 as the first one
    // out of range.
    ASSERT_EQ(maker.Sources()[0].Categories.size(), 11u);
    EXPECT_EQ(maker.Sources()[0].Categories[0].ItemCaptions, (Strings{"仓    库", "存    货"}));
    EXPECT_EQ(maker.Sources()[0].Categories[0].AccountMark, '1');
    EXPECT_EQ(maker.Sources()[0].Categories[10].Name, "进销差价(资产类)");
    ASSERT_EQ(maker.Kinds().size(), 9u);
    EXPECT_EQ(maker.Kinds()[6].Name, "存货销售收入");
    // Kind to source mark: purchase and gain/loss '1', the costs '2'-'5', revenue '6', money '7'.
    std::string marks;
    // Each kind reaches its mark through its target index. The nine characters follow the order of
    // the kinds, so the second '1' belongs to kind 5 and the two '7's to kinds 7 and 8.
    for (const CPzMakerKind& kind : maker.Kinds())
        marks += maker.Targets()[kind.TargetIndex].Mark;
    EXPECT_EQ(marks, "123451677");
    // Nothing has been stored as the generator in use, which reads as -1 and not as the first
    // kind.
    EXPECT_EQ(maker.GetCurrentIndex(), -1);
}

TEST_F(SourceCatalogue, OpensTheFileOfTheYearByThePattern) {
    // A stored empty pattern keeps the default one.
    test::InUnitOfWork(db, [&] {
        CSysCsRow row;
        row.Set(9130, 0, "存货账套", "");
        // The row carries the source's name with an empty pattern. If that replaced the default,
        // the search below would have nothing to match.
        CSysCsRow(&db).Insert(row);
    });
    CPzMaker maker;
    maker.Init(&db);
    const QString workingFolder = QDir::currentPath();
    std::unique_ptr<CDaoDatabase> opened;
    ASSERT_TRUE(maker.OpenSource(0, opened));
    ASSERT_TRUE(opened);
    // A successful open replaces the pattern with the path of the file it found.
    EXPECT_EQ(QFileInfo(QString::fromStdString(maker.Sources()[0].FilePattern)).fileName(), "2006.CHD");
    // The year file's folder is the base of the search, not the process's working folder.
    EXPECT_EQ(QDir::currentPath(), workingFolder);
}

TEST_F(SourceCatalogue, FindsOnlyAFileOfTheYearWithTheCheckTable) {
    // A stored pattern relative to the year file's folder, with Windows separators.
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套','.\\sub\\*.CHD')");
    const QString folder = QString::fromStdString(set.folder() + "/sub");
    struct Case {
        const char* name;
        bool folder;   // made as a folder, not a file
        bool noCheck;  // a database without the table CH
        bool opens;
    };
    // The year must match, the case of the extension must not matter, a folder with the right name
    // is no file, and a database without the table CH is rejected even when its name fits.
    const Case cases[] = {
        {"2006.CHD", false, false, true}, {"2006.chd", false, false, true}, {"2005.CHD", false, false, false},
        {"2006.CHD", true, false, false}, {"2006.CHD", false, true, false},
    };
    for (const Case& c : cases) {
        // The folder is emptied for each case so that the file of the previous one cannot be found
        // instead.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const std::string path = (folder + "/" + c.name).toStdString();
        if (c.folder)
            QDir().mkpath(QString::fromStdString(path));
        else if (c.noCheck)
            CDaoDatabase(path, CDaoDatabase::OpenMode::Create).execute("Create Table X(A Long)");
        else
            MakeSourceFile(path);
        // A new object for each case is needed because a failed open is remembered, as the next
        // test shows.
        CPzMaker maker;
        maker.Init(&db);
        std::unique_ptr<CDaoDatabase> opened;
        EXPECT_EQ(maker.OpenSource(0, opened), c.opens) << c.name << c.folder << c.noCheck;
        EXPECT_EQ(opened != nullptr, c.opens);
        if (!c.opens) {
            // A failed search leaves the pattern empty, so the catalogue does not go on showing a
            // path that was not opened.
            EXPECT_EQ(maker.Sources()[0].FilePattern, "");
        }
    }
}

TEST_F(SourceCatalogue, AFailedOpenStaysFailedForTheSameCatalogue) {
    // Closes the fixture's connection first, since an open file cannot be renamed on every
    // platform. The new name no longer fits the pattern.
    source.reset();
    QFile::rename(QString::fromStdString(sourcePath), QString::fromStdString(set.folder() + "/x.dat"));
    CPzMaker first;
    first.Init(&db);
    std::unique_ptr<CDaoDatabase> opened;
    EXPECT_FALSE(first.OpenSource(0, opened));
    QFile::rename(QString::fromStdString(set.folder() + "/x.dat"), QString::fromStdString(sourcePath));
    // The file is back in place, but this object keeps its earlier failure. Only an object that
    // runs Init again searches anew.
    EXPECT_FALSE(first.OpenSource(0, opened));
    CPzMaker second;
    second.Init(&db);
    EXPECT_TRUE(second.OpenSource(0, opened));
}

TEST_F(SourceCatalogue, OpeningTheCurrentSourceTellsWhyItCannot) {
    CPzMaker none;
    none.Init(&db);
    std::unique_ptr<CDaoDatabase> opened;
    EXPECT_FALSE(none.OpenCurrentSource(opened));
    EXPECT_EQ(prompt.lastText(), "未选择在使用凭证生成器");

    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','6')");
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套','./nowhere/*.CHD')");
    CPzMaker wrongPath;
    wrongPath.Init(&db);
    EXPECT_FALSE(wrongPath.OpenCurrentSource(opened));
    // The choice survives the failed open, which is why the message is about the path and no
    // longer about a missing choice.
    EXPECT_EQ(wrongPath.CurrentIndex(), 6);
    EXPECT_EQ(prompt.lastText(), "未选择在使用凭证生成器的相关数据文件路径");

    // Without the stored row the default pattern applies again, while the choice of kind 6
    // remains.
    Sql("Delete From SysCsTab Where Cs=9130");
    CPzMaker fine;
    fine.Init(&db);
    EXPECT_TRUE(fine.OpenCurrentSource(opened));
    EXPECT_TRUE(opened);
}

TEST_F(SourceCatalogue, SourceItemsExistByCategoryAndItem) {
    CPzMaker maker;
    maker.Init(&db);
    struct Case {
        int category, item;
        const char* code;
        bool exists;
    };
    // The category and the item together decide where a code is looked up: A is found as item 0 of
    // category 0 and 01-001 as item 1, while K1 exists in category 6 but not in 7. The last code
    // contains quotes and must be compared as one value.
    const Case cases[] = {
        {0, 0, "A", true},   {0, 0, "01", false},  {0, 1, "01-001", true},
        {1, 0, "02", true},  {3, 0, "U1", true},   {3, 0, "K1", false},
        {6, 0, "K1", true},  {7, 0, "K1", false},  {7, 0, "K2", true},
        {8, 0, "X1", true},  {9, 0, "R1", true},   {10, 0, "K2", false},
        {1, 1, "02", false}, {11, 0, "02", false}, {1, 0, "02' Or '1'='1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maker.SourceItemExists(0, c.category, c.item, c.code, source.get()), c.exists)
            << c.category << "/" << c.item << " " << c.code;
    EXPECT_FALSE(maker.SourceItemExists(1, 1, 0, "02", source.get()));
}

// A prefix alone is not enough: 012 starts with 01 but no separator follows, so it lies outside.
// An empty parent contains every code, while an empty code lies in no named parent.
TEST(CodeWithin, ParentEmptyEqualOrFollowedByTheSeparator) {
    struct Case {
        const char* code;
        const char* parent;
        bool within;
    };
    const Case cases[] = {{"01", "", true},     {"01", "01", true},       {"01-002", "01", true},
                          {"012", "01", false}, {"1", "01", false},       {"01-", "01", true},
                          {"", "01", false},    {"0101-02", "0101", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsCodeWithin(c.code, c.parent, "-"), c.within) << c.code << " " << c.parent;
}

}  // namespace
}  // namespace generatortest

namespace generatortest {
namespace {

TEST_F(SourceCatalogue, SourceAmountsSumTheDocumentsWithinTheRelationUpToTheMonth) {
    Src("Insert Into P3(GNO,Yw,TT,CNO,KNO,FNO,F,MY,MYS,Tax) Values"
        "('1','0','02','A','01-001','K1',1,100,0,17),('2','0','03','A','01','K1',1,40,0,0),"
        "('3','1','02','B','012','K2',-1,30,45,5),('4','0','05','A','01-002','K1',1,9,0,0),"
        "('5','0','','A','01-002','K1',1,1000,0,0)");
    CPzMaker maker;
    maker.Init(&db);
    struct Case {
        int category;
        PzRelation relation;
        double sum;
    };
    // The first entry of a relation is the account, the rest narrow the lines. For month 03 the
    // first case gives 100 + 40 - 30 = 110: the 9 belongs to month 05, and the 1000 has no voucher
    // month. An empty text sorts before 03, so the upper limit alone would let that line in.
    const Case cases[] = {
        {0, {"1243", "", ""}, 110},        // every line with a voucher month up to 03
        {0, {"1243", "", "01"}, 140},      // 01 and 01-001, not 012
        {0, {"1243", "B", ""}, -30},       // one warehouse
        {1, {"5101", "012"}, -45},         // sales revenue: F*Mys of sales
        {4, {"2001", ""}, 17},             // input tax
        {1, {"5101", "0' Or '1'='1"}, 0},  // a code is a value, never SQL
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected below proves the call wrote to it; the sum itself
        // comes from running the returned statement.
        double amount = -1;
        const std::string sql = maker.SumSourceAmount(0, c.category, "03", c.relation, &amount);
        EXPECT_EQ(amount, 0);
        EXPECT_DOUBLE_EQ(GetSqlDouble(source.get(), sql), c.sum) << c.category << " " << sql;
    }
    double amount = 0;
    // An unknown category or source yields an empty statement, so a caller has to check for that
    // before running it.
    EXPECT_EQ(maker.SumSourceAmount(0, 11, "03", {"1"}, &amount), "");
    EXPECT_EQ(maker.SumSourceAmount(1, 0, "03", {"1"}, &amount), "");
}

}  // namespace
}  // namespace generatortest
