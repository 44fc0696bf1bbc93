// A code a change gave up and 新增 then gave to a new account: report files shared by the year files of
// the folder, or kept across a restore, never have a formula moved onto an account other than the one it
// named when written. Where the year logged on to cannot write the file so (the new account is not
// there, and its code names the old one), the file is left as it is and its formulas named. Judged by
// the account each formula's code names in the year logged on to, and what the user is told.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <functional>

#include "admin/backup_restore.h"
#include "admin/new_year_file.h"
#include "admin/year_end.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "report_file_years_fixture.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr const char* kShared = "rp/m.KVZ";  // the report that gets a row for the new account
constexpr const char* kPlain = "rp/c.KVZ";   // one that never names it

struct ReportFileTakenCode : ReportFileYearsFixture {
    void SetUp() override {
        StartIn2024([&] {
            Write(kShared, {{"管理费用", "6602"}, {"财务费用", "6603"}, {"销售费用", "6601"}});
            Write(kPlain, {{"管理费用", "6602"}});
        });
    }
    // 会计科目 → 新增 of a top-level account.
    bool Add(const char* code, const char* name) {
        CZwSubtEditInput input;
        input.sLevel = code;
        input.sName = name;
        std::string full;
        bool focus = false;
        return CZwSubtEdit(CZwSubt::ledgerMode, Db()).SaveNew(input, full, focus);
    }
    // The 6602 管理费用 → 6610 and 新增 6602 新科目 of the year logged on to; then in a report window the
    // last row of the shared report is retyped for the new account and saved.
    void GiveUpAndTake() {
        ASSERT_TRUE(Rename("6602", "6610"));
        ASSERT_TRUE(Add("6602", "新科目"));
        EditInWindow(kShared, [](CKwbbDoc& doc) {
            doc.SetLayerText(1, 2, "新科目", 0);
            doc.SetLayerText(0, 2, "yjm(6602,12)", 1);
            doc.CountChange(true, 1, 0);
        });
    }
    // A report window on the file: `edit`, then 保存.
    void EditInWindow(const std::string& relative, const std::function<void(CKwbbDoc&)>& edit) {
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        ASSERT_TRUE(reports);
        CKwbbDoc* doc = reports->OpenReportDocument(Path(relative), 0, -1, "", false);
        ASSERT_TRUE(doc);
        edit(*doc);
        doc->CountChange(true, 0, 0);
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* frame = qobject_cast<CKwbbChildFrm*>(widget); frame && &frame->Document() == doc) {
                EXPECT_TRUE(frame->DocCommands().DoFileSave()) << prompt.lastText();
                frame->close();
                delete frame;
                break;
            }
    }
    void SaveInWindow(const std::string& relative) {
        EditInWindow(relative, [](CKwbbDoc&) {});
    }
    Strings Fetched(const std::string& relative = kShared) { return FetchedIn(relative); }
    std::string Told() const {
        std::string told;
        for (const platform::Message& message : prompt.messages())
            told += message.text;
        return told;
    }
};

const Strings kIn2025{"管理费用 6610 管理费用", "财务费用 6603 财务费用", "新科目 6602 新科目"};
// 2024 has no 新科目, and its 6602 is 管理费用: the file stays as written, both formulas named.
const Strings kLeftIn2024{"管理费用 6610 ", "财务费用 6603 财务费用", "新科目 6602 管理费用"};
const char* const kNamed =
    "报表文件“rp/m.KVZ” A1的取数公式“yjm(6610,12)”：科目“6610”不存在\n"
    "报表文件“rp/m.KVZ” A3的取数公式“yjm(6602,12)”：科目“6602”现为管理费用\n";

// In 2025 6602 管理费用 → 6610, then 新增 6602 新科目 and a row for it. Each of 2024's log-ons leaves the
// file as written and names its two formulas; 2025 finds each formula on its account. A report that never
// names the new account is carried to each year's codes as before.
TEST_F(ReportFileTakenCode, TheOtherYearNeverMovesTheNewAccountsFormulaOntoTheOldOne) {
    YearEnd();
    GiveUpAndTake();
    EXPECT_EQ(Fetched(), kIn2025);
    EXPECT_EQ(Fetched(kPlain), Strings{"管理费用 6610 管理费用"});

    for (int round = 0; round < 2; ++round) {
        prompt.clear();
        LogOn(2024);
        EXPECT_EQ(Fetched(), kLeftIn2024);
        EXPECT_EQ(Fetched(kPlain), Strings{"管理费用 6602 管理费用"});
        EXPECT_NE(Told().find(kNamed), std::string::npos) << Told();
        prompt.clear();
        LogOn(2025);
        EXPECT_EQ(Fetched(), kIn2025);
        EXPECT_EQ(Fetched(kPlain), Strings{"管理费用 6610 管理费用"});
        EXPECT_EQ(Told().find("rp/m.KVZ"), std::string::npos) << Told();
    }
}

// The same in one year: 数据恢复 of a backup from before the rename leaves the file as written and
// names it, as each log-on does; with the rename and the 新增 made again each formula fetches its account
// and only the new account's is named (its 新增 is another than the one it was typed for), until a
// window's save takes the file in the year's codes.
TEST_F(ReportFileTakenCode, ARestoreFromBeforeTheRenameNeverMovesTheNewAccountsFormula) {
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(Db()).WriteFile(media.file("2024.bak")));
    GiveUpAndTake();
    EXPECT_EQ(Fetched(), kIn2025);

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("2024.bak")));
    EXPECT_EQ(Fetched(), kLeftIn2024);
    EXPECT_EQ(Fetched(kPlain), Strings{"管理费用 6602 管理费用"});
    EXPECT_NE(Told().find(kNamed), std::string::npos) << Told();
    prompt.clear();
    LogOn(2024);
    EXPECT_NE(Told().find(kNamed), std::string::npos) << Told();

    ASSERT_TRUE(Rename("6602", "6610"));
    ASSERT_TRUE(Add("6602", "新科目"));
    prompt.clear();
    LogOn(2024);
    EXPECT_EQ(Fetched(), kIn2025);
    EXPECT_EQ(Fetched(kPlain), Strings{"管理费用 6610 管理费用"});
    EXPECT_NE(Told().find("报表文件“rp/m.KVZ” A3的取数公式“yjm(6602,12)”：科目“6602”现为新科目\n"),
              std::string::npos)
        << Told();
    EXPECT_EQ(Told().find("A1的取数公式"), std::string::npos) << Told();

    SaveInWindow(kShared);
    prompt.clear();
    LogOn(2024);
    EXPECT_EQ(Fetched(), kIn2025);
    EXPECT_EQ(Told().find("rp/m.KVZ"), std::string::npos) << Told();
}

// A code no change gave up adds nothing to the record: the files stay at the year's codes.
TEST_F(ReportFileTakenCode, ANewCodeNoChangeGaveUpAddsNoNode) {
    ASSERT_TRUE(Rename("6603", "6630"));
    const std::int64_t nodes = GetSqlLong(Db(), "Select Count(*) From bbCodeNode");
    ASSERT_TRUE(Add("6690", "其他费用"));
    EXPECT_EQ(GetSqlLong(Db(), "Select Count(*) From bbCodeNode"), nodes);
    ASSERT_TRUE(Add("6603", "研发费用"));
    EXPECT_EQ(GetSqlLong(Db(), "Select Count(*) From bbCodeNode"), nodes + 1);
}

}  // namespace
