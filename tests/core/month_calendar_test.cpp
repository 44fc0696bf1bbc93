/*
 * Exercises the calendar kept in the CS=4 rows of SysCsTab: rows 1 to 12 hold the first day of
 * each month and row 13 the last day of the year, as yyyymmdd text. The fixture gives each test a
 * new database whose table has no calendar yet; the tests write one, alter single rows and read
 * month edges and counts back. A month's last day is not stored: it is the day before the next
 * row's date, except for month 12, which ends on row 13's own date.
 */
#include <gtest/gtest.h>

#include "common/temp_folder.h"
#include "common/unit_of_work.h"
#include "core/month_calendar.h"
#include "core/sys_cs_row.h"

namespace {

struct CalendarTest : ::testing::Test {
    // Must stand before db, whose initializer asks it for a path; members are also destroyed in
    // reverse, so the database goes first.
    test::TempFolder dir;
    CDaoDatabase db{dir.file("2008.yqd"), CDaoDatabase::OpenMode::Create};
    CKwMonthArray months;
    void SetUp() override { CreateSysCsTab(&db); }
    // Changes only a row that exists: before a calendar is written, the Update matches nothing and
    // the test would go on with no calendar.
    void setFirstDay(int row, const std::string& date) {
        db.execute("Update SysCsTab Set CsVal='" + date + "' Where CS=4 And CsN=" + std::to_string(row),
                   platform::dbFailOnError);
    }
};

}  // namespace

TEST_F(CalendarTest, DefaultCalendarRowsAndMonthEdges) {
    CSysCsRow other;
    other.Set(9133, 1, "0", "5");
    test::InUnitOfWork(db, [&] { CSysCsRow(&db).Insert(other); });
    WriteDefaultMonthCalendar(&db, 2007);
    WriteDefaultMonthCalendar(&db, 2008);  // replaces the calendar, leaves other groups alone
    // Only a missing or broken calendar is written in its place: a whole one (another program's
    // meanwhile) stays.
    EXPECT_FALSE(WriteMissingMonthCalendar(&db, 2009));
    months.Load(&db);
    ASSERT_EQ(months.GetSize(), 13);
    EXPECT_EQ(months.GetAt(0), (CKwMonth{1, "一月起始日", "20080101"}));
    EXPECT_EQ(months.GetAt(10), (CKwMonth{11, "十一月起始日", "20081101"}));
    EXPECT_EQ(months.GetAt(12), (CKwMonth{13, "十二月结束日", "20081231"}));
    EXPECT_EQ(CSysCsRow(&db).GetText(9133, 1), "5");
    // One break leaves a value too short for a date, the other a row missing. The second pass
    // relies on the first having made the calendar whole again.
    for (const char* breaks : {"Update SysCsTab Set CsVal='2009' Where CS=4 And CSN=5",
                               "Delete From SysCsTab Where CS=4 And CSN=13"}) {
        SCOPED_TRACE(breaks);
        db.execute(breaks, platform::dbFailOnError);
        EXPECT_TRUE(WriteMissingMonthCalendar(&db, 2008));
        // A new array holds nothing loaded earlier, so these dates must come from the rewritten
        // rows.
        EXPECT_EQ(CKwMonthArray().GetMonthDate(&db, 5, false), "20080501");
        EXPECT_EQ(CKwMonthArray().GetMonthDate(&db, 12, true), "20081231");
    }

    struct Edge {
        int month;
        bool last;
        const char* date;
    };
    // Month 0 is read as the first month and month 13 as the year's end. February's end is the day
    // before 20080301, which gives the leap day without a rule for it.
    for (const Edge& e :
         {Edge{0, false, "20080101"}, Edge{1, true, "20080131"}, Edge{2, true, "20080229"},
          Edge{12, false, "20081201"}, Edge{12, true, "20081231"}, Edge{13, true, "20081231"}}) {
        SCOPED_TRACE(e.month);
        EXPECT_EQ(months.GetMonthDate(&db, e.month, e.last), e.date);
    }

    struct Day {
        const char* date;
        int month;
    };
    // The count is of first days not after the date: 0 before the year, 13 once the date is past
    // row 13. On 20081231 itself it is still 12.
    for (const Day& d : {Day{"20071231", 0}, Day{"20080101", 1}, Day{"20080229", 2}, Day{"20080501", 5},
                         Day{"20080430", 4}, Day{"20081231", 12}, Day{"20090101", 13}}) {
        SCOPED_TRACE(d.date);
        EXPECT_EQ(months.CountMonthsUpTo(d.date, &db), d.month);
    }
}

TEST_F(CalendarTest, MonthsAcrossTheYearsEnd) {
    WriteDefaultMonthCalendar(&db, 2008);
    setFirstDay(1, "20071226");  // the year begins in the previous calendar year
    setFirstDay(2, "20080116");
    setFirstDay(13, "20081225");
    EXPECT_EQ(months.CountMonthsUpTo("20071225", &db), 0);
    EXPECT_EQ(months.CountMonthsUpTo("20071228", &db), 1);
    EXPECT_EQ(months.GetMonthDate(&db, 1, true), "20080115");
    // The last day still belongs to month 12; only the day after it counts as 13.
    EXPECT_EQ(months.CountMonthsUpTo("20081225", &db), 12);
    EXPECT_EQ(months.CountMonthsUpTo("20081226", &db), 13);

    // The same array is asked again after the rows change, and its answer must follow the table.
    setFirstDay(1, "20071201");
    setFirstDay(2, "20080101");  // month 1 then ends on the last day of the previous year
    EXPECT_EQ(months.GetMonthDate(&db, 1, true), "20071231");
}

TEST_F(CalendarTest, MissingOrDamagedRows) {
    months.Load(&db);
    EXPECT_EQ(months.GetSize(), 0);
    EXPECT_EQ(months.GetMonthDate(&db, 3, false), "");
    WriteDefaultMonthCalendar(&db, 2008);
    // Seven characters make no date. Month 3's end is worked out from row 4, so it is month 3 that
    // comes back empty.
    setFirstDay(4, "2008041");
    EXPECT_EQ(months.GetMonthDate(&db, 3, true), "");
    // Twelve of the 13 rows still have full dates: reading did not mend or remove the damaged one.
    EXPECT_EQ(months.QueryLong("Select Count(*) From SysCsTab Where CS=4 And Len(RTrim(CsVal))=8", &db), 12);
}
