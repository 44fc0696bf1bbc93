/*
 * Checks the text a page field gets for a given page, and which pages an odd or even print run
 * takes. Page builds a context with fixed names and dates, and FillPageField replaces a note's
 * words in place, going by its prompt and the context. ParityPageSequence works on page numbers
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_definition.h"
#include "forms/form_page_fields.h"

namespace {

KwPageFieldContext Page(bool printing, bool overlay, int firstRow) {
    KwPageFieldContext c;
    c.printing = printing;
    c.overlay = overlay;
    c.bodyRows = 95;
    c.rowsPerPage = 40;
    // The page follows from this row: 80 / 40 + 1 is page 3, and 95 rows at 40 to a page make 3
    // pages in all.
    c.firstRow = firstRow;
    c.unitName = "东方公司";
    c.supervisor = "李主管";
    c.operatorName = "王会计";
    c.operatorCode = "101";
    c.year = 2007;
    c.month = 3;
    c.day = 5;
    // Differs from the calendar year, so a mix-up of #fy and #yy would show.
    c.fiscalYear = 2006;
    return c;
}

}  // namespace

TEST(PageFields, FieldTexts) {
    struct Case {
        const char* name;
        KwPageFieldContext context;
        const char* prompt;
        const char* content;
        const char* expected;
    };
    // An empty content makes the page number fall back to its standard wording. The two page
    // prompts exclude each other: one is filled in plain printing, the other in overlay printing.
    const Case cases[] = {
        {"page number blank on screen", Page(false, false, 0), "页码", "", ""},
        {"first printed page", Page(true, false, 0), "页码", "", "第 1 页"},
        {"second printed page", Page(true, false, 40), "页码", "", "第 2 页"},
        {"last of 95 rows at 40", Page(true, false, 80), "页码", "第 #pp 页 共 #pt 页", "第 3 页 共 3 页"},
        {"page number not overlay-printed", Page(true, true, 0), "页码", "", ""},
        {"overlay page number bare", Page(true, true, 40), "套打页码", "", "2"},
        {"overlay field blank in plain print", Page(true, false, 40), "套打页码", "", ""},
        {"unit", Page(false, false, 0), "主体名称", "x", "东方公司"},
        {"supervisor", Page(false, false, 0), "主管名", "", "李主管"},
        {"operator with code", Page(false, false, 0), "操作员", "", "王会计(101)"},
        {"date without leading zeros", Page(false, false, 0), "当前时间", "#yy年#mm月#dd日", "2007年3月5日"},
        {"accounting year", Page(true, false, 0), "当前时间", "#fy年度", "2006年度"},
        {"other prompt keeps content", Page(true, false, 0), "制表人", "张三", "张三"},
    };
    for (const Case& c : cases) {
        CFormHeadNote note;
        note.Set(1, 0, 1020, 1, 0, c.prompt, c.content);
        FillPageField(c.context, note);
        EXPECT_EQ(note.sWords, c.expected) << c.name;
    }
}

TEST(PageFields, ParityPages) {
    struct Case {
        int mode, from, to;
        std::vector<int> pages;
    };
    // Mode 0 takes all pages, 1 the odd and 2 the even ones. A start above the end counts down,
    // and a start of the wrong parity moves on to the next fitting page: from 7 down to 1 the even
    // run is 6, 4, 2.
    const Case cases[] = {
        {0, 1, 7, {1, 2, 3, 4, 5, 6, 7}},
        {1, 1, 7, {1, 3, 5, 7}},
        {2, 1, 7, {2, 4, 6}},
        {1, 2, 7, {3, 5, 7}},
        {2, 2, 6, {2, 4, 6}},
        {2, 7, 1, {6, 4, 2}},
        {1, 7, 1, {7, 5, 3, 1}},
        {1, 6, 2, {5, 3}},
        {2, 1, 0xFFFF, {2, 4, 6}},  // "to the end" clamped to the last page
        {1, 0, 99, {1, 3, 5, 7}},   // out-of-range limits clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParityPageSequence(c.mode, c.from, c.to, 1, 7), c.pages)
            << "mode " << c.mode << " " << c.from << "-" << c.to;
}
