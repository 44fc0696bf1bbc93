// The balance table's query conditions: the date parts, the open year and the account.
#include "books/book_query.h"
#include "books_fixture.h"
#include "res/books_ids.h"

namespace bookstest {
namespace {

// Passes one set of typed conditions after another to CheckBookQuery and compares the message, the
// control to focus and, where the conditions pass, the start date. No dialog is involved: the
// input is a plain structure of texts, and the database supplies the accounts.
TEST_F(BooksTest, BookQueryChecks) {
    Accounts({{"1001"}, {"1002"}, {"1002-01"}});
    // A failing case shows which check speaks first. 29 February 2008 is a real day, so it gets
    // past the day check and fails on the open year. An end in 2005 lies before the start as well,
    // but the year is reported and not the order.
    const struct {
        const char* name;
        bool balanceOnly;
        const char *sy, *sm, *sd, *ey, *em, *ed, *account;
        const char* message;  // "" when the conditions pass
        // The control that should get the focus, or 0 when nothing is wrong.
        int focus;
        const char* start;
    } cases[] = {
        {"whole year", false, "2006", "1", "1", "2006", "12", "31", "", "", 0, "20060101"},
        {"balance only ignores the start", true, "x", "13", "99", "2006", "6", "30", "1002", "", 0,
         "20060630"},
        {"year 1989", false, "1989", "1", "1", "2006", "1", "31", "", "起始年度不合理，请重输！",
         res::kBookQueryStartYear, ""},
        {"month 13", false, "2006", "13", "1", "2006", "1", "31", "", "起始月份不合理，请重输！",
         res::kBookQueryStartMonth, ""},
        {"30 February", false, "2006", "2", "30", "2006", "3", "31", "", "起始日不合理，请重输！",
         res::kBookQueryStartDay, ""},
        {"29 February of a leap year is a day", false, "2008", "2", "29", "2008", "3", "31", "",
         "输入时间已不在当前会计年度内，请重输！", res::kBookQueryStartYear, ""},
        {"end month 0", false, "2006", "1", "1", "2006", "0", "1", "", "终止月份不合理，请重输！",
         res::kBookQueryEndMonth, ""},
        {"end before the year, not the order", false, "2006", "1", "1", "2005", "12", "31", "",
         "输入时间已不在当前会计年度内，请重输！", res::kBookQueryStartYear, ""},
        {"start after end", false, "2006", "3", "1", "2006", "2", "1", "", "起始时间大于终止时间，请重输！",
         res::kBookQueryStartYear, ""},
        {"account without sub-accounts", false, "2006", "1", "1", "2006", "1", "31", "1001",
         "科目“1001”不存在或没有子科目，请重输！", res::kBookQueryAccount, ""},
        {"missing account", false, "2006", "1", "1", "2006", "1", "31", "10'",
         "科目“10'”不存在或没有子科目，请重输！", res::kBookQueryAccount, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookQueryInput input;
        input.balanceOnly = c.balanceOnly;
        input.startYear = c.sy;
        input.startMonth = c.sm;
        input.startDay = c.sd;
        input.endYear = c.ey;
        input.endMonth = c.em;
        input.endDay = c.ed;
        input.account = c.account;
        const BookQueryCheck check = CheckBookQuery(input, &db);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focus, c.focus);
        // An empty start means that the date is not compared. Where it is, single digits have been
        // padded, "1" and "1" giving 20060101, and balance only has put the end date in its place.
        if (*c.start) {
            EXPECT_EQ(check.startDate, c.start);
        }
    }
}

}  // namespace
}  // namespace bookstest
