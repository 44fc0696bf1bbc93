/*
 * Checks the rows of SysCsTab, addressed by the numbers Cs and CsN and a name, and the lists and
 * window places built on them. Single writes must run inside a unit of work and are refused
 * outside one, so the fixture wraps its inserts, while Replace and the list calls are used here
 * without a wrapper. The tests write rows, read them back by number, name or list, and check what
 * missing rows and odd values give.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/decimal_comma.h"
#include "common/temp_folder.h"
#include "common/unit_of_work.h"
#include "core/sys_cs_row.h"
#include "core/window_places.h"

namespace {

struct SysCsTest : ::testing::Test {
    test::TempFolder dir;
    CDaoDatabase db{dir.file("Drov.PST"), CDaoDatabase::OpenMode::Create};
    CSysCsRow rows{&db};
    void SetUp() override { CreateSysCsTab(&db); }
    // Insert needs an open unit of work, so each row is put in within one of its own.
    void put(int cs, int csn, const std::string& name, const std::string& value) {
        CSysCsRow r;
        r.Set(cs, csn, name, value);
        test::InUnitOfWork(db, [&] { rows.Insert(r); });
    }
};

}  // namespace

TEST_F(SysCsTest, ReadsWritesAndMissingRows) {
    put(1201, -2, "初始模块标签索引", "1");
    CSysCsRow out;
    // The output is filled beforehand to show that Read clears it when no row is found.
    out.Set(7, 7, "x", "y");
    EXPECT_EQ(rows.Read(1201, -1, out), 0);
    EXPECT_EQ(out, CSysCsRow());
    EXPECT_EQ(rows.Read(1201, -2, out), 1);
    EXPECT_EQ(out.CsNa, "初始模块标签索引");
    test::InUnitOfWork(db, [&] { rows.Update(1201, -2, "O'Neil"); });  // a quote in a value works
    EXPECT_EQ(rows.GetText(1201, -2), "O'Neil");
    EXPECT_EQ(rows.ReadByName(1201, -2, "初始模块标签索引"), "O'Neil");
    // Without a database the result is a single 0xFF byte, which can be told from an empty value;
    // Read reports the same case as -1.
    EXPECT_EQ(CSysCsRow().ReadByName(1, 1, "x"), std::string(1, '\xFF'));
    EXPECT_EQ(CSysCsRow().Read(1, 1, out), -1);
    test::InUnitOfWork(db, [&] { rows.Delete(1201, -2); });
    EXPECT_EQ(rows.GetText(1201, -2), "");

    CSysCsRow r;
    r.Set(4, 1, "", "20060101");
    // Replace works whether or not the row exists: the second call leaves one row with the new
    // value.
    rows.Replace(r);
    r.CsVal = "20060102";
    rows.Replace(r);
    std::vector<CSysCsRow> list;
    EXPECT_EQ(rows.ReadList(4, list), 1);
    EXPECT_EQ(rows.ReadList(4, list), 1);  // appends: the array now holds the row twice
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].CsVal, "20060102");
}

// The windows that show these rows compare them inside their unit of work; a write reached without
// one is refused, nothing written, so that an import or a restore in between is never written into.
TEST_F(SysCsTest, AWriteOutsideAUnitOfWorkIsRefused) {
    put(1201, 1, "0", "1");
    // Gives each row as number, name and value, so "1 0 1" is item 1 with name "0" and value "1".
    const auto stored = [&] {
        std::vector<CSysCsRow> list;
        rows.ReadList(1201, list);
        std::vector<std::string> texts;
        for (const CSysCsRow& r : list)
            texts.push_back(std::to_string(r.CsN) + " " + r.CsNa + " " + r.CsVal);
        return texts;
    };
    CSysCsRow second;
    second.Set(1201, 2, "0", "2");
    // The names must match the method names, because the refusal carries them in its statement
    // text.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"Insert", [&] { rows.Insert(second, &db, platform::dbFailOnError); }},
        {"Update", [&] { rows.Update(1201, 1, "9"); }},
        {"Delete", [&] { rows.Delete(1201, 1); }},
        {"DeleteByName", [&] { rows.DeleteByName(1201, 1, 0); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        try {
            write();
            ADD_FAILURE() << "written outside a unit of work";
        } catch (const platform::SqlError& error) {
            EXPECT_EQ(error.statement(), std::string("CSysCsRow::") + name);
        }
        EXPECT_EQ(stored(), std::vector<std::string>{"1 0 1"});
        // A refused write must not leave a transaction open.
        EXPECT_EQ(db.transactionDepth(), 0);
    }
    // The same Insert that was refused above passes inside a unit of work.
    test::InUnitOfWork(db, writes[0].second);
    EXPECT_EQ(stored(), (std::vector<std::string>{"1 0 1", "2 0 2"}));
}

// A unit name read from an exchange file may hold a NUL byte: every write binds it.
TEST_F(SysCsTest, ANulByteIsStoredAsItStands) {
    // The length is given because a plain literal would end at the NUL byte: six bytes for the two
    // Chinese characters, then NUL, quote and x make 9.
    const std::string withNul("分厂\0'x", 9);
    CSysCsRow row;
    row.Set(9010, 2, withNul, withNul);
    rows.Replace(row);
    CSysCsRow out;
    ASSERT_EQ(rows.Read(9010, 2, out), 1);
    EXPECT_EQ(out.CsVal, withNul);
    EXPECT_EQ(rows.ReadByName(9010, 2, withNul), withNul);
    test::InUnitOfWork(db, [&] { rows.Update(9010, 2, std::string("a\0b", 3)); });
    EXPECT_EQ(rows.ReadByName(9010, 2, withNul), std::string("a\0b", 3));
    rows.ReplaceList(9007, 3, 1, {withNul}, &db);
    std::vector<std::string> list;
    rows.ReadValues(9007, 3, 1, list, &db);
    EXPECT_EQ(list, std::vector<std::string>{withNul});
}

TEST_F(SysCsTest, GetNumberReadsTheLeadingNumber) {
    struct Case {
        const char* value;
        double number;
    } cases[] = {{"12abc", 12.0}, {"abc", 0.0}, {"-3.5", -3.5}, {"", -1.0}};
    int item = 0;
    for (const auto& c : cases) {
        put(50, ++item, "", c.value);
        EXPECT_EQ(rows.GetNumber(50, item), c.number) << c.value;
    }
    EXPECT_EQ(rows.GetNumber(50, 99), -1.0);
    // A desktop locale with a decimal comma changes nothing.
    test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "localedef could not build a locale";
    EXPECT_EQ(rows.GetNumber(50, 3), -3.5);
}

TEST_F(SysCsTest, GetListFillsMissingEntries) {
    // The row with Cs 5 and CsN 77 holds the length of list 77. Of its three entries only the
    // first is stored, and the other two are filled with a placeholder text.
    put(5, 77, "", "3");
    put(77, 1, "", "甲");
    std::vector<std::string> out{"old"};
    EXPECT_EQ(rows.GetList(77, out), 3);
    EXPECT_EQ(out, (std::vector<std::string>{"甲", "未定义", "未定义"}));
    // No length is stored for list 78, so the result is 0 and the old entries are cleared.
    EXPECT_EQ(rows.GetList(78, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(SysCsTest, OrderedListsKeepTheirOrderPastTen) {
    std::vector<std::string> texts;
    for (int i = 0; i < 11; ++i)
        texts.push_back("词" + std::to_string(i));
    rows.InsertList(9007, 3, 1, texts, &db);
    // Each value is stored behind its position, padded to three places. Sorted as text, "  2" then
    // comes before " 10", while without the padding 10 would come before 2. ReadValues takes the
    // prefix off again.
    EXPECT_EQ(GetSqlText(&db, "Select CsVal From SysCsTab Where Cs=9007 And CsVal Like '*词10'"), " 10词10");
    std::vector<std::string> read;
    EXPECT_EQ(rows.ReadValues(9007, 3, 1, read), 11);
    EXPECT_EQ(read, texts);
    // All eleven old rows go, not only the first.
    rows.ReplaceList(9007, 3, 1, {"it's"}, &db);
    rows.ReadValues(9007, 3, 1, read);
    EXPECT_EQ(read, (std::vector<std::string>{"it's"}));
}

TEST_F(SysCsTest, WindowPlacesWriteOnlyMovesAndNewDialogs) {
    put(9001, 815, "", "10 20 110 220");
    put(9001, 900, "", "1 2 3 4");
    put(9001, 901, "", "5 6");
    CWindowPlaces places;
    EXPECT_EQ(places.Load(&db), 3);
    // Numbers missing from the stored text count as 0.
    EXPECT_EQ(places.Find(901), (PlaceRect{5, 6, 0, 0}));
    places.SaveRect(815, {10, 20, 500, 500});  // resized only
    places.SaveRect(830, {7, 8, 9, 10});       // never seen before
    places.Save(&db);
    // The left and top edges are unchanged, so the new size alone is not written.
    EXPECT_EQ(rows.GetText(9001, 815), "10 20 110 220");
    EXPECT_EQ(rows.GetText(9001, 830), "7 8 9 10");
    EXPECT_EQ(rows.GetText(9001, 900), "1 2 3 4");
    places.SaveRect(815, {11, 20, 500, 500});  // moved
    places.Save(&db);
    // Once the window has moved, the whole rectangle is written, the new size included.
    EXPECT_EQ(rows.GetText(9001, 815), "11 20 500 500");
    // The three rows put in at the start and the one for dialog 830; the move changed a row and
    // added none.
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From SysCsTab Where Cs=9001"), 4);
}
