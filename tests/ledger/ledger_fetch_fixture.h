#pragma once
// A logged-on account set with a small ledger (opening rows, reviewed and unreviewed voucher lines
// in P0, a few project and unit lines in PM, two entry types) and a module type whose formula
// functions are the ledger's fetch functions.
#include <gtest/gtest.h>

#include <string>

#include "core/data_type.h"
#include "core/fixed_text.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/acc_calc.h"
#include "ledger/ledger_fetch.h"
#include "ledger/ledger_schema.h"
#include "platform/sql_quote.h"

namespace ledgertest {

class FetchModule : public CKwDataType {
  public:
    int EvaluateFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                         std::string& result, int& type) override {
        return EvaluateLedgerFunction(calculator, name, arguments, result, type);
    }
};

struct LedgerFetchTest : ::testing::Test {
    test::TestApp app;
    FetchModule& module = app.add<FetchModule>();
    test::AccountSet set{app};
    CCaculateChild calc;

    void SetUp() override {
        UpdateLedgerSchema(&set.db());
        Fill(set.db());
        ASSERT_TRUE(set.logOn());
        calc.m_VarTable.SetDefaults();  // #z is the open year file
        for (auto& variable : calc.m_VarTable.m_vars)
            if (variable.m_strName == "#y") variable.m_strExp = "3";  // the default period: March
    }

    static void Sql(CDaoDatabase& db, const std::string& sql) { db.execute(sql, platform::dbFailOnError); }

    // One P0 line: date, voucher (empty for an opening row), account, direction, amount,
    // quantity, review mark and flag.
    static void Line(CDaoDatabase& db, const std::string& date, const std::string& cer,
                     const std::string& kno, int f, double my, double nu = 0, const std::string& mk = "4",
                     const std::string& bz = "") {
        Sql(db, "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) Values(" + platform::sqlQuote(date) + "," +
                    platform::sqlQuote(cer) + ",1,''," + platform::sqlQuote(kno) + "," + std::to_string(f) +
                    "," + FixedText(my, 6) + "," + FixedText(nu, 6) + "," + platform::sqlQuote(mk) + "," +
                    platform::sqlQuote(date.substr(4, 2)) + "," + platform::sqlQuote(bz) + ")");
    }
    // One PM line of an account, first project and unit.
    static void ProjectLine(CDaoDatabase& db, const std::string& date, const std::string& cer,
                            const std::string& kno0, const std::string& dw, int f, double my) {
        Sql(db, "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,bz,JC) Values(" +
                    platform::sqlQuote(date) + "," + platform::sqlQuote(cer) + ",1,'','1001'," +
                    platform::sqlQuote(kno0) + ",''," + platform::sqlQuote(dw) + "," + std::to_string(f) +
                    "," + FixedText(my, 6) + ",0,'4'," + platform::sqlQuote(date.substr(4, 2)) + ",'','')");
    }

    static void Fill(CDaoDatabase& db) {
        // Opening balances.
        Line(db, "20060101", "", "1001", 1, 1000, 10);
        Line(db, "20060101", "", "1002-01", 1, 500);
        Line(db, "20060101", "", "1002-02", -1, 200);
        Line(db, "20060101", "", "2001", -1, 1300);
        // January: 300 borrowed into cash, both lines flagged 1.
        Line(db, "20060110", "A001", "1001", 1, 300, 3, "4", "1");
        Line(db, "20060110", "A001", "2001", -1, 300, 0, "4", "1");
        // February: 100 from cash to the bank, flagged 2, and an unreviewed voucher.
        Line(db, "20060215", "A001", "1002-01", 1, 100, 0, "4", "2");
        Line(db, "20060215", "A001", "1001", -1, 100, 0, "4", "2");
        Line(db, "20060216", "A002", "1001", 1, 9999, 0, "0");
        Line(db, "20060216", "A002", "2001", -1, 9999, 0, "0");
        // March: cash debited 120, from the bank 80 and from the loan 40.
        Line(db, "20060305", "A001", "1001", 1, 120);
        Line(db, "20060305", "A001", "1002-01", -1, 80);
        Line(db, "20060305", "A001", "2001", -1, 40);
        // April: further lines on both sides, which no transfer can pair.
        Line(db, "20060405", "A001", "1001", 1, 10);
        Line(db, "20060405", "A001", "5001", 1, 20);
        Line(db, "20060405", "A001", "1002-02", -1, 15);
        Line(db, "20060405", "A001", "6001", -1, 15);

        ProjectLine(db, "20060101", "", "P1", "D1", 1, 600);
        ProjectLine(db, "20060101", "", "P2", "D1", 1, 400);
        ProjectLine(db, "20060110", "A001", "P1", "D1", 1, 300);
        ProjectLine(db, "20060215", "A001", "P2", "D2", -1, 500);

        Sql(db, "Insert Into Flxz(KNO,NA,KNOj,KNOd,Use0,Use1) Values('0001','借款','1001','2001','1','1')");
        Sql(db, "Insert Into Flxz(KNO,NA,KNOj,KNOd,Use0,Use1) Values('0002','存款','1002','1001','1','1')");
    }

    // The formula's value, or "error <code>" when it fails.
    std::string eval(const std::string& formula) {
        std::string value;
        int type = 0;
        if (!calc.Calculate(formula, value, type)) return "error " + std::to_string(calc.m_nError);
        return value;
    }
};

}  // namespace ledgertest
