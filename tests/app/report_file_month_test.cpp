// A report kept as files, R.KVZ with its sub-table R/3.WMX, calculated with F5 over the reviewed
// ledger: a formula that leaves the month out takes #y, which such a report has only from its own
// variable table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "fixtures/program_test.h"
#include "fixtures/top_accounts.h"
#include "reports/bb_calc_walk.h"
#include "reports/kwbb_doc.h"
#include "reports/sized_sheet.h"

namespace {

using Strings = std::vector<std::string>;

struct ReportFileMonth : test::ProgramTest {
    test::TempFolder folder{"rep"};

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        test::AddTopAccounts(set->db(), {{"1001", "现金"}});
        // Cash: 1000 at the opening, 300 in February, 120 in March.
        for (const char* line :
             {"'20060101','',1000,'01'", "'20060210','0001',300,'02'", "'20060305','0001',120,'03'"})
            set->db().execute(std::string("Insert Into P0(T,CER,MY,TT,RN,MRY,KNO,F,NU,MK,bz) Values(") +
                                  line + ",1,'现金','1001',1,0,'4','')",
                              platform::dbFailOnError);
    }

    // The mother with the fetch formulas and the report module's default variables, changed as
    // given; the sub-table file of March beside it.
    std::string Files(const std::string& monthExpression) {
        CKwbbData mother = test::SizedSheet(2, 1);
        mother.aCells = {"\x01yjm(1001)",
                         "\x01"
                         "fj(1001)"};
        mother.varTable.nSoft = 3;
        mother.varTable.SetDefaults(&app);
        for (CKwVar& variable : mother.varTable.m_vars)
            if (variable.m_strName == "#y" && !monthExpression.empty()) variable.m_strExp = monthExpression;
        std::filesystem::create_directories(folder.file("R"));
        EXPECT_TRUE(mother.SaveFile(folder.file("R.KVZ")));
        CKwbbData sub = test::SizedSheet(2, 1);
        sub.aCells = {"", ""};
        EXPECT_TRUE(sub.SaveFile(folder.file("R/3.WMX")));
        return folder.file("R/3.WMX");
    }

    // F5 over the whole sub-table: each cell's result, or the message shown for it.
    Strings Calculated(const std::string& path) {
        CKwbbDoc doc;
        EXPECT_TRUE(doc.OpenReportData(path));
        CBbCalcWalk walk(doc);
        Strings shown;
        while (!walk.Ended()) {
            walk.Load();
            walk.Evaluate();
            shown.push_back(walk.Result().empty() ? walk.Prompt() : walk.Result());
            walk.Advance();
        }
        return shown;
    }
};

TEST_F(ReportFileMonth, TheDefaultMonthVariableFailsAndTheFilesNameServesOnceTold) {
    EXPECT_EQ(Calculated(Files({})), (Strings{"数据类型不匹配！", "数据类型不匹配！"}));
    EXPECT_EQ(Calculated(Files("val(left(dirt(),len(dirt())-4))")), (Strings{"1420.00", "120.00"}));
}

}  // namespace
