#pragma once
// A logged-on account set of an application with the report module type, and sheets to store in it.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_data.h"

namespace test {

// A sheet of the given size with every array sized to its defaults (the year file's defaults) and
// each cell's text naming its place ("B3").
inline CKwbbData SizedSheet(int rows, int columns) {
    CKwbbData sheet;
    sheet.nRowNum = rows;
    sheet.nColNum = columns;
    const auto cells = static_cast<std::size_t>(rows * columns);
    const auto points = static_cast<std::size_t>((rows + 1) * (columns + 1));
    sheet.aLineType.assign(points, {1, 1});
    sheet.aLineColor.assign(points, {0, 0});
    sheet.aBackColor.assign(cells, bb::kWhite);
    sheet.aAlign.assign(cells, {});
    sheet.aAlignFrom.assign(cells, {});
    sheet.aAlignTo.assign(cells, {});
    sheet.aNumFormat.assign(cells, {2, 2});
    sheet.aRowHeight.assign(static_cast<std::size_t>(rows), 70);
    sheet.aColWidth.assign(static_cast<std::size_t>(columns), 300);
    sheet.aCells.assign(cells, "");
    return sheet;
}

struct ReportFixture : ::testing::Test {
    TestApp app;
    CBbDataType& type = app.add<CBbDataType>();
    AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;

    void SetUp() override { ASSERT_TRUE(set.logOn()); }

    CDaoDatabase* db() { return app.GetYearDatabase(); }
    long count(const std::string& sql) { return GetSqlLong(db(), sql); }
    std::string text(const std::string& sql) { return GetSqlText(db(), sql); }
};

}  // namespace test
