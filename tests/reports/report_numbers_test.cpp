// A report's numbers under a desktop locale that writes a decimal comma: computed, summed and shown
// with a point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "report_fixture.h"
#include "reports/bb_calc_walk.h"
#include "reports/kwbb_doc.h"

namespace {

using ReportNumbers = test::ReportFixture;

TEST_F(ReportNumbers, KeepTheirPointUnderADecimalCommaLocale) {
    test::DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "localedef could not build the locale";
    CKwbbDoc doc;
    doc.m_dataMain = test::SizedSheet(2, 3);
    doc.m_dataMain.varTable.nSoft = 3;  // the report module's functions, sum() among them
    doc.m_bHasSubTable = true;
    doc.m_nEditMode = 3;
    doc.m_strPathName = "/reports/表.KVZ";
    doc.m_strSubPathName = "/reports/表.WMX";
    const std::vector<std::string> formulas = {"1234.5", "2.5*4", "sum(A1:B1)", "0.25", "sum(A2;C1)", ""};
    for (std::size_t i = 0; i < formulas.size(); ++i)
        doc.SetLayerText(static_cast<int>(i % 3), static_cast<int>(i / 3), formulas[i], 1);

    CBbCalcWalk walk(doc);
    walk.Run(false);
    EXPECT_EQ(walk.Texts(), (std::vector<std::string>{"1234.50", "10.00", "1244.50", "0.25", "1244.75", ""}));
    doc.SetLayerText(0, 0, walk.Texts()[0], 3);
    EXPECT_EQ(doc.GetDisplayText(0, 0, false, true), "1,234.50") << "shown in the cell's number format";
}

}  // namespace
