/*
 * Stores entry templates in a year file and checks that they list, renumber, delete and copy
 * correctly. A template is a head row in AutDir plus the AutCer rows that carry the same number,
 * so most operations have to keep two tables in step. The fixture gives each test a fresh year
 * file in a temporary folder. For several refused changes, a text snapshot of both tables is taken
 * beforehand and compared afterwards, so a change that was only half undone shows up as a
 * differing row.
 */
#include "ledger/entry_template.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "ledger/ledger_schema.h"

namespace {

using Texts = std::vector<std::string>;

// Every row of both template tables as text, to see that a refused change touched nothing.
Texts Snapshot(CDaoDatabase& db) {
    Texts rows;
    // The Order By clauses make two snapshots comparable: without them the same rows could come
    // back in another order and look like a change.
    for (const char* sql : {"Select N||'|'||NA||'|'||bz From AutDir Order By N",
                            "Select N||'|'||RN||'|'||MRY||'|'||KNO||'|'||F||'|'||FML||'|'||FMLNU From AutCer "
                            "Order By N,RN"}) {
        platform::Statement st(db, sql);
        while (st.step())
            rows.push_back(st.text(0));
    }
    return rows;
}

// The braces fill CZwTemplateLine member by member, so the parameters must stay in the order in
// which the struct declares its members.
CZwTemplateLine Line(std::string no, std::string summary, std::string account, int direction, int option,
                     std::string formula, std::string quantity = {}) {
    return {std::move(no), std::move(summary), std::move(account), direction,
            option,        std::move(formula), std::move(quantity)};
}

// The database is opened in the initializer list and gets its tables in the constructor body, so a
// constructed object is ready for use as a plain fixture member.
class LedgerYearFile {
  public:
    explicit LedgerYearFile(const test::TempFolder& folder, const std::string& name)
        : db(folder.file(name), CDaoDatabase::OpenMode::Create) {
        UpdateLedgerSchema(&db);
    }
    CDaoDatabase db;
};

// The member order matters: year needs folder when it is built, and as members are destroyed in
// reverse, the database closes before its folder goes. The pointer db refers into year and is
// valid only as long as the fixture.
class EntryTemplates : public ::testing::Test {
  protected:
    test::TempFolder folder{"entry-templates"};
    LedgerYearFile year{folder, "2006.yqd"};
    CDaoDatabase* db = &year.db;

    // Template `number` with two lines, one debit and one credit.
    void AddTemplate(const std::string& number, const std::string& name) {
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // test then goes on with an incomplete template.
        ASSERT_TRUE(InsertAutDir({number, name, 1}, db));
        ASSERT_TRUE(InsertAutCer(number, Line("1", name + "借", "5502", 1, 0, "JE(\"5502\")"), db));
        ASSERT_TRUE(InsertAutCer(number, Line("2", name + "贷", "1001", -1, 0, "JE(\"5502\")"), db));
    }
};

}  // namespace

TEST_F(EntryTemplates, StoredTemplateAndLinesReadBackAsTheyWere) {
    // The apostrophes here and in the lines below would end an SQL text literal early if they were
    // put into a statement unescaped.
    const CZwTemplateHead head{"12", "计提'房租'模板", 7};
    const CZwTemplateLineArray lines{
        Line("1", "计提本月房租", "5502\\03", 1, 0, "QM(\"2191\",'本月')", ""),
        Line("2", "应付'房租'", "2191*", -1, 1, "JE(\"5502\")*1.5", "SL(\"5502\")"),
    };
    ASSERT_TRUE(InsertAutDir(head, db));
    for (const auto& line : lines)
        ASSERT_TRUE(InsertAutCer(head.m_strNo, line, db));

    CZwTemplateHead loaded;
    EXPECT_EQ(loaded.Load("12", db), "计提'房租'模板");
    EXPECT_EQ(loaded, head);
    CZwTemplateHeadArray heads;
    EXPECT_EQ(ListAutDir(heads, db), 1);
    EXPECT_EQ(heads, CZwTemplateHeadArray{head});
    CZwTemplateLineArray read;
    EXPECT_EQ(ListAutCer("12", read, db), 2);
    EXPECT_EQ(read, lines);
    // The answer is a zero-based index into the array: line number 2 is the second entry, so 1.
    EXPECT_EQ(FindAutCer("2", read), 1);
}

TEST_F(EntryTemplates, AMissingTemplateLeavesTheWorkRecordAlone) {
    CZwTemplateHead record{"4", "旧", 3};
    // An absent template answers an empty name and leaves even the number and the third field of
    // the record as they were.
    EXPECT_EQ(record.Load("4", db), "");
    EXPECT_EQ(record, (CZwTemplateHead{"4", "旧", 3}));
    CZwTemplateLineArray lines;
    EXPECT_EQ(ListAutCer("", lines, db), 0);
}

TEST_F(EntryTemplates, NewNumbersFollowTheHighestAndListsComeInNumericOrder) {
    EXPECT_EQ(NextAutDirNumber(db), 1);
    // The numbers go in out of order on purpose. Sorted as text they would read 1, 10, 2, 7, and
    // the highest text would be 7, giving 8 as the next number instead of 11.
    for (const char* number : {"7", "1", "10", "2"})
        ASSERT_TRUE(InsertAutDir({number, "模板", 0}, db));
    EXPECT_EQ(NextAutDirNumber(db), 11);
    CZwTemplateHeadArray heads;
    ListAutDir(heads, db);
    Texts numbers;
    for (const auto& h : heads)
        numbers.push_back(h.m_strNo);
    EXPECT_EQ(numbers, (Texts{"1", "2", "7", "10"}));
    EXPECT_EQ(FindAutDir("7", heads), 2);
    EXPECT_EQ(FindAutDir("99", heads), 0);  // absent answers the first row's index

    EXPECT_EQ(NextAutCerNumber("7", db), 1);
    ASSERT_TRUE(InsertAutCer("7", Line("5", "摘要", "1001", 1, 0, "1"), db));
    // The next line number is the highest plus one, 5 + 1 = 6; the free numbers 1 to 4 are not
    // filled.
    EXPECT_EQ(NextAutCerNumber("7", db), 6);
}

TEST_F(EntryTemplates, PackedDirectionAndOptionReadBack) {
    struct Case {
        int f;
        int direction;
        int option;
    };
    // The sign of F is the direction and its size the option plus one: -2 reads as direction -1,
    // option 1. Zero has no direction and reads as option -1, which is why the check of packing
    // back leaves it out.
    for (const Case c : {Case{1, 1, 0}, {2, 1, 1}, {-1, -1, 0}, {-2, -1, 1}, {0, 0, -1}}) {
        db->execute("Delete From AutCer");
        // Plain SQL puts the exact F into the row, including the 0 that a direction and an option
        // could not express. No head row is needed, since the lines are listed by their number
        // alone.
        db->execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'摘要','1001'," +
                    std::to_string(c.f) + ",'1','')");
        CZwTemplateLineArray lines;
        ASSERT_EQ(ListAutCer("1", lines, db), 1);
        EXPECT_EQ(lines[0].m_nDirection, c.direction) << "F=" << c.f;
        EXPECT_EQ(lines[0].m_nOption, c.option) << "F=" << c.f;
        if (c.f != 0) {
            EXPECT_EQ(lines[0].PackedF(), c.f);
        }
    }
}

TEST_F(EntryTemplates, RenumberingATemplateTakesItsLinesAlong) {
    AddTemplate("3", "工资");
    AddTemplate("9", "折旧");
    // The first argument finds the stored template and the head carries the new number, so this
    // moves 3 to 5 and renames it in one call.
    ASSERT_TRUE(UpdateAutDir("3", {"5", "工资分配", 2}, db));

    CZwTemplateHead moved;
    EXPECT_EQ(moved.Load("5", db), "工资分配");
    EXPECT_EQ(moved.Load("3", db), "");
    CZwTemplateLineArray lines;
    EXPECT_EQ(ListAutCer("5", lines, db), 2);
    EXPECT_EQ(lines[0].m_strSummary, "工资借");
    EXPECT_EQ(ListAutCer("3", lines, db), 0);
    CZwTemplateLineArray others;
    EXPECT_EQ(ListAutCer("9", others, db), 2);
    EXPECT_EQ(others[0].m_strSummary, "折旧借");

    ASSERT_TRUE(UpdateAutCer("5", "2", Line("4", "工资贷", "2151", -1, 1, "JE(\"5502\")"), db));
    // Emptying the array first keeps the indexes below independent of what the earlier calls left
    // in it.
    lines.clear();
    ListAutCer("5", lines, db);
    EXPECT_EQ(lines[1].m_strNo, "4");
    EXPECT_EQ(lines[1].m_strAccount, "2151");
}

TEST_F(EntryTemplates, ARefusedChangeLeavesBothTablesAsTheyWere) {
    AddTemplate("3", "工资");
    AddTemplate("9", "折旧");
    const std::string tooLong(41, 'x');
    struct Case {
        const char* what;
        std::function<bool()> change;
    };
    // The cases run one after another on the same data, so each refusal must leave the tables
    // untouched for the next case to start from the state its name describes.
    const Case cases[] = {
        {"template number taken",
         [&] {
             return InsertAutDir({"9", "重复", 0}, db);
         }},
        {"renumbered onto a taken number",
         [&] {
             return UpdateAutDir("3", {"9", "工资", 1}, db);
         }},
        {"name wider than its column",
         [&] {
             return InsertAutDir({"4", tooLong, 0}, db);
         }},
        {"number that is no number",
         [&] {
             // Joined into a statement as it stands, this text would close the value list and
             // empty AutCer; the snapshot includes AutCer to show that it did not.
             return InsertAutDir({"1);Delete From AutCer;--", "注入", 0}, db);
         }},
        {"line number taken", [&] { return InsertAutCer("3", Line("2", "重复", "1001", 1, 0, "1"), db); }},
        {"line renumbered onto a taken one",
         [&] { return UpdateAutCer("3", "1", Line("2", "工资借", "5502", 1, 0, "1"), db); }},
        {"formula wider than its column",
         [&] { return InsertAutCer("3", Line("3", "摘要", "1001", 1, 0, std::string(251, '1')), db); }},
        {"delete with a number that is no number", [&] { return DeleteAutDir("3 Or 1=1", db); }},
    };
    const Texts before = Snapshot(*db);
    for (const auto& c : cases) {
        EXPECT_FALSE(c.change()) << c.what;
        EXPECT_EQ(Snapshot(*db), before) << c.what;
        // A depth of zero shows that the refused call left no transaction open, which would
        // otherwise swallow the changes that follow it.
        EXPECT_EQ(db->transactionDepth(), 0) << c.what;
    }
}

TEST_F(EntryTemplates, RenumberAndDeleteAreOneUnitOfWork) {
    AddTemplate("3", "工资");
    const Texts before = Snapshot(*db);
    // The engine refuses the second statement of each change: the first must not stay behind.
    db->execute(
        "Create Trigger RefuseLineChange Before Update On AutCer Begin Select Raise(Abort,'refused'); End");
    db->execute(
        "Create Trigger RefuseLineDelete Before Delete On AutCer Begin Select Raise(Abort,'refused'); End");
    EXPECT_FALSE(UpdateAutDir("3", {"5", "工资", 1}, db));
    EXPECT_FALSE(DeleteAutDir("3", db));
    EXPECT_EQ(Snapshot(*db), before);

    // The triggers must go before the real deletions below, as RefuseLineDelete would stop those
    // too.
    db->execute("Drop Trigger RefuseLineChange");
    db->execute("Drop Trigger RefuseLineDelete");
    AddTemplate("4", "福利");
    ASSERT_TRUE(DeleteAutDir("3", db));
    ASSERT_TRUE(DeleteAutCer("4", "1", db));
    EXPECT_EQ(Snapshot(*db), (Texts{"4|福利|1", "4|2|福利贷|1001|-1|JE(\"5502\")|"}));
}

TEST_F(EntryTemplates, TemplatesAndLinesCopyFromAnotherYearFile) {
    LedgerYearFile next{folder, "2007.yqd"};
    CDaoDatabase* dst = &next.db;
    AddTemplate("1", "工资");
    AddTemplate("2", "折旧");
    // The destination's own template 2 has a head but no lines: it blocks the copy of the whole
    // template 2, yet can still take in a single line.
    ASSERT_TRUE(InsertAutDir({"2", "另一个", 5}, dst));

    CZwTemplateHead work;
    // The destination comes before the source in this call, and in CopyAutCer below as well.
    EXPECT_TRUE(work.CopyAutTemplate("1", dst, db));
    CZwTemplateHead copied;
    EXPECT_EQ(copied.Load("1", dst), "工资");
    CZwTemplateLineArray from, to;
    ListAutCer("1", from, db);
    ListAutCer("1", to, dst);
    EXPECT_EQ(to, from);

    // A number the destination has already, or one the source lacks, copies nothing at all.
    const Texts before = Snapshot(*dst);
    EXPECT_FALSE(work.CopyAutTemplate("2", dst, db));
    EXPECT_FALSE(work.CopyAutTemplate("8", dst, db));
    EXPECT_EQ(Snapshot(*dst), before);

    CZwTemplateLine line;
    // The arguments are the destination template and database, then the source template, line
    // number and database. The line keeps its number, and the object ends up holding what was
    // copied.
    EXPECT_TRUE(line.CopyAutCer("2", dst, "2", "2", db));
    EXPECT_EQ(line, Line("2", "折旧贷", "1001", -1, 0, "JE(\"5502\")"));
    EXPECT_FALSE(line.CopyAutCer("2", dst, "2", "2", db));  // that line number is taken there now
    EXPECT_FALSE(line.CopyAutCer("2", dst, "2", "7", db));  // no such line in the source
    to.clear();
    EXPECT_EQ(ListAutCer("2", to, dst), 1);

    // Lines may also be copied between templates of the same year file.
    EXPECT_FALSE(line.CopyAutCer("1", db, "2", "1", db));  // line 1 exists in template 1
    ASSERT_TRUE(InsertAutDir({"6", "空", 0}, db));
    EXPECT_TRUE(line.CopyAutCer("6", db, "2", "1", db));
    EXPECT_EQ(line.m_strSummary, "折旧借");
}
