/*
 * Builds what the core's tests share: an application object with fixed names and settings, and new
 * year files on disk. MakeYearFile works in one order, tables first, then the SYSTAB row, then
 * each operator followed by that operator's permission codes.
 */
#include "core_test_app.h"

#include "core/print_setting.h"
#include "core/sys_cs_row.h"
#include "platform/sql_quote.h"

namespace coretest {

CoreApp::CoreApp() {
    m_strVersion = "A4.2增强简";
    m_strDataExtension = "yqd";
    m_strProgramName = "Drov";
    m_strProductTitle = "Quibra财务软件";
}

void CoreApp::GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) {
    numbers = {0, 1};
    names = {"操作员注册", "结束工作"};
}

// Form 100 of the tests prints landscape with its own column widths.
void CoreApp::GetDefaultPrintSetting(int form, const std::string& /*mode*/, CPrintSetting& setting) {
    // Another form leaves the setting exactly as the caller passed it in.
    if (form != 100) return;
    setting.PageCopies = 0;
    setting.SetWidths({30, 40, 12, 12});
}

void MakeYearFile(const std::string& path, int year, const std::vector<Operator>& operators) {
    CDaoDatabase db(path, CDaoDatabase::OpenMode::Create);
    db.execute(
        "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),"
        "T13 CHAR(8))",
        platform::dbFailOnError);
    db.execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))", platform::dbFailOnError);
    db.execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))", platform::dbFailOnError);
    CreateSysCsTab(&db);
    // Year 0 leaves SYSTAB present but empty, which is a different state from a wrong year;
    // otherwise MM starts at 0.
    if (year != 0)
        db.execute("INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES('测试单位','张三','A1'," +
                       std::to_string(year) + ",0,'031','李四','')",
                   platform::dbFailOnError);
    for (const auto& op : operators) {
        // Codes and names are spliced into the statement text, so sqlQuote must wrap them or a
        // quote inside one would end the literal.
        db.execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES(" + platform::sqlQuote(op.code) + "," +
                       platform::sqlQuote(op.name) + ",'')",
                   platform::dbFailOnError);
        for (const auto& code : op.permissions)
            db.execute("INSERT INTO PWR(OPNO,PWR) VALUES(" + platform::sqlQuote(op.code) + "," +
                           platform::sqlQuote(code) + ")",
                       platform::dbFailOnError);
    }
}

}  // namespace coretest
