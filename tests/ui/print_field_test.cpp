/*
 * Checks how a CPrintField is read from the value text of a settings row and written back, how its
 * text is split into lines, and which text it prints. The database test goes the whole way: Save
 * stores fields under a group number, and ReadAll and Read fetch them from the same group. Its
 * saves each run inside a unit of work.
 */
#include <gtest/gtest.h>

#include "common/unit_of_work.h"
#include "core/sys_cs_row.h"
#include "print_test_support.h"
#include "ui/print_field.h"

namespace {

// The number 3 and the name come from the row's own columns; only the layout comes from the value
// text.
CPrintField fromValue(const std::string& value) {
    CSysCsRow row;
    row.Set(7, 3, "金额", value);
    CPrintField field;
    field.FromRow(row);
    return field;
}

}  // namespace

TEST(PrintField, StoredValueTextIsReadNumberByNumber) {
    // The numbers are x, y, height, weight, italic and a combined one, followed by the face. The
    // combined number holds the wrap width in front of its last digit, which is the underline: 201
    // gives wrap 20 and underline 1, and 5 gives wrap 0 and underline 5. A missing or unreadable
    // number keeps its default, such as height 16 or weight 400, and reading goes on with the next
    // word.
    struct Case {
        const char* value;
        int x, y, height, weight, italic, underline, wrap;
        const char* face;
    } cases[] = {
        {"300 500 20 700 0 201 黑体", 300, 500, 20, 700, 0, 1, 20, "黑体"},
        // The reader trims trailing blanks: the last number counts without one after it.
        {"300 500 20 700", 300, 500, 20, 700, 0, 0, 0, "宋体"},
        {"300 500 20 700 1 201", 300, 500, 20, 700, 1, 1, 20, "宋体"},
        {"10 20 30", 10, 20, 30, 400, 0, 0, 0, "宋体"},
        {"300 500 20 700 0 201 ", 300, 500, 20, 700, 0, 1, 20, "宋体"},  // nothing left for the face
        {"x 500  20 y 0 5 楷体_GB2312", 0, 500, 20, 400, 0, 5, 0, "楷体_GB2312"},
        {"", 0, 0, 16, 400, 0, 0, 0, "宋体"},
    };
    for (const Case& c : cases) {
        const CPrintField f = fromValue(c.value);
        EXPECT_EQ(f.number, 3);
        EXPECT_EQ(f.name, "金额");
        EXPECT_EQ((std::vector<int>{f.x, f.y, f.fontHeight, f.weight, f.italic, f.underline, f.wrapWidth}),
                  (std::vector<int>{c.x, c.y, c.height, c.weight, c.italic, c.underline, c.wrap}))
            << c.value;
        EXPECT_EQ(f.face, c.face) << c.value;
    }
    // Writing joins wrap 20 and underline 1 into 201 again.
    EXPECT_EQ(fromValue("300 500 20 700 0 201 黑体").ValueText(), "300 500 20 700 0 201 黑体");
}

TEST(PrintField, SplitLinesNeverCutsACharacter) {
    // A Chinese character counts as two towards the width. For a中文 at width 4, the first two
    // characters use 3 and 文 would make 5, so it moves to the next line and the first stays one
    // short.
    struct Case {
        const char* text;
        int wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab中文字", 4, {"ab中", "文字"}},
        {"a中文", 4, {"a中", "文"}},
        {"abcdef", 0, {"abcdef"}},  // no wrap width: one line
        {"", 0, {""}},              // an empty text is one empty line
        {"a", 0, {"a"}},            // a width of 1 or less becomes 2
        {"中文字", 1, {"中", "文", "字"}},
        {"abcde", 2, {"ab", "cd", "e"}},
    };
    for (const Case& c : cases) {
        CPrintField field;
        field.text = c.text;
        field.wrapWidth = c.wrap;
        // Filled beforehand to show that SplitLines replaces the contents instead of appending.
        std::vector<std::string> lines{"old"};
        EXPECT_EQ(field.SplitLines(lines), static_cast<int>(c.lines.size())) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(PrintField, UserFieldsPrintTheirName) {
    CPrintField field;
    field.name = "单位名称";
    field.text = "值";
    // Tests the boundary from below: 999 still prints the text, and the first user number prints
    // the name.
    field.number = 999;
    EXPECT_EQ(field.PrintedText(), "值");
    field.number = CPrintField::kFirstUserField;
    EXPECT_EQ(field.PrintedText(), "单位名称");
}

TEST(PrintField, SavedFieldsReadBackInNumberOrder) {
    test::SettingsDb s;
    CPrintField paper;
    paper.number = 0;  // the paper row is not a field
    test::InUnitOfWork(s.db, [&] { paper.Save(40, &s.db); });
    // Saved in descending order, so reading them back as 2 and 1001 shows that the result is
    // sorted by number.
    for (int number : {1001, 2}) {
        CPrintField field;
        field.number = number;
        // The apostrophe would break an SQL statement that put the name in unquoted.
        field.name = "O'Neil " + std::to_string(number);
        field.x = number;
        field.underline = 1;
        field.wrapWidth = 12;
        field.face = "黑体";
        test::InUnitOfWork(s.db, [&] { field.Save(40, &s.db); });
    }
    std::vector<CPrintField> fields;
    EXPECT_EQ(CPrintField::ReadAll(40, fields, &s.db), 2);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].number, 2);
    EXPECT_EQ(fields[1].name, "O'Neil 1001");
    EXPECT_EQ(fields[1].x, 1001);
    EXPECT_EQ(fields[1].wrapWidth, 12);
    EXPECT_EQ(fields[1].underline, 1);
    EXPECT_EQ(fields[1].face, "黑体");

    CPrintField one;
    // Read returns the number of fields found: 1 here, and 0 for number 5, which was not saved.
    EXPECT_EQ(one.Read(40, 2, &s.db), 1);
    EXPECT_EQ(one.name, "O'Neil 2");
    EXPECT_EQ(one.Read(40, 5, &s.db), 0);
}
