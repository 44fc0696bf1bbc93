// Report files kept in the account set's folder are opened by every year file of it: each year computes
// each formula on the account the formula named when it was written, whichever year wrote the file
// last. A file out of sight during a change is placed when it comes back, and a restore names the
// formulas on codes it takes away. Judged by the account each formula's code names in the year logged
// on to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/backup_restore.h"
#include "admin/new_year_file.h"
#include "admin/year_end.h"
#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "platform/connection_wait.h"
#include "report_file_years_fixture.h"
#include "reports/kwbb_data.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr const char* kReport = "rp/m.KVZ";

struct ReportFileYears : ReportFileYearsFixture {
    void SetUp() override {
        StartIn2024([&] {
            Write(kReport, {{"管理费用", "6602"}, {"财务费用", "6603"}, {"销售费用", "6601"}});
        });
    }
    Strings Fetched(const std::string& relative = kReport) { return FetchedIn(relative); }
    std::string Bytes(const std::string& relative) {
        std::ifstream in(Path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Told(const std::string& text) const {
        return std::ranges::any_of(prompt.messages(), [&](const platform::Message& m) {
            return m.text.find(text) != std::string::npos;
        });
    }
    // 2025 takes 6603 → 6620, then 6602 → 6603: the file then reads 管理 6603, 财务 6620.
    void RotateIn2025() {
        YearEnd();
        ASSERT_TRUE(Rename("6603", "6620"));
        ASSERT_TRUE(Rename("6602", "6603"));
    }
    const Strings in2024{"管理费用 6602 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"};
    const Strings in2025{"管理费用 6603 管理费用", "财务费用 6620 财务费用", "销售费用 6601 销售费用"};
    bool Asked() const {
        return std::ranges::any_of(
            prompt.messages(), [](const platform::Message& m) { return m.buttons != platform::Buttons::Ok; });
    }
};

// Another program holds the old year file while the year end would note the new one in it: the old year
// would place nothing the new one writes, so the year end stops and says so, and no new year file is
// left; once the file is free the same year end goes through.
TEST_F(ReportFileYears, AYearEndTheOldYearCannotNoteIsToldAndMadeOnceItIsFree) {
    {
        const platform::ScopedConnectionWait shortWait(200);
        test::SecondProcessLock lock(set->yearFile(2024), test::LockKind::Write);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(BuildYearFile(app, set->folder(), "2025", {"2024"}).error, NewYearFileError::CannotCopy);
        EXPECT_FALSE(fs::exists(set->yearFile(2025)));
    }
    YearEnd();
    EXPECT_TRUE(Rename("6602", "6620"));
    LogOn(2024);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6602 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"}));
}

// In 2025 6603 → 6620, then 6602 → 6603. Each year's log-on brings the file to its own codes, and
// switching years asks nothing.
TEST_F(ReportFileYears, EachYearFetchesTheAccountsTheFormulasNamedAfterARotationInTheNewYear) {
    YearEnd();
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6603 管理费用", "财务费用 6620 财务费用", "销售费用 6601 销售费用"}));

    for (int round = 0; round < 2; ++round) {
        prompt.clear();
        LogOn(2024);
        EXPECT_EQ(Fetched(),
                  (Strings{"管理费用 6602 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"}));
        EXPECT_FALSE(Asked()) << prompt.lastText();
        prompt.clear();
        LogOn(2025);
        EXPECT_EQ(Fetched(),
                  (Strings{"管理费用 6603 管理费用", "财务费用 6620 财务费用", "销售费用 6601 销售费用"}));
        EXPECT_FALSE(Asked()) << prompt.lastText();
    }
}

// A year file from before the record: the year end takes up the folder's files in it first, so that
// both years know them. In 2025 the file is out of sight during the changes and still placed; 2024
// places what 2025 wrote.
TEST_F(ReportFileYears, AYearFromBeforeTheRecordSharesItsFilesWithTheYearItMakes) {
    for (const char* table : {"bbCodeNode", "bbCodeHead", "bbCodeMark", "bbCodeMove", "bbCodeYear"})
        Sql(std::string("Drop Table ") + table);
    YearEnd();
    const test::TempFolder outside{"own"};
    fs::rename(Path(kReport), outside.file("m.KVZ"));
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    fs::rename(outside.file("m.KVZ"), Path(kReport));
    LogOn(2025);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6603 管理费用", "财务费用 6620 财务费用", "销售费用 6601 销售费用"}));
    LogOn(2024);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6602 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"}));
}

// A plain rename in 2025, then one in 2024 after the year end: the histories part at the year end and
// each year still places what the other wrote.
TEST_F(ReportFileYears, RenamesInBothYearsAfterTheYearEndAreTakenEachInItsYear) {
    YearEnd();
    EXPECT_TRUE(Rename("6602", "6610"));
    LogOn(2024);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6602 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"}));
    EXPECT_TRUE(Rename("6603", "6630"));
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6602 管理费用", "财务费用 6630 财务费用", "销售费用 6601 销售费用"}));
    LogOn(2025);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6610 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"}));
    LogOn(2024);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6602 管理费用", "财务费用 6630 财务费用", "销售费用 6601 销售费用"}));
}

// 2024's backup from before the year end restored while the file holds what 2025 wrote (another
// program on 2025 changed codes after 2024's log-on).
TEST_F(ReportFileYears, ARestoreOfABackupFromBeforeTheYearEndPlacesWhatTheNewYearWrote) {
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(Db()).WriteFile(media.file("2024.bak")));
    EXPECT_TRUE(Rename("6601", "6611"));
    YearEnd();
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    ASSERT_TRUE(app.GetDataFile().Open(set->yearFile(2024), "101", false, app.GetDataExtension()));
    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("2024.bak")));
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6602 管理费用", "财务费用 6603 财务费用", "销售费用 6601 销售费用"}));
}

// A file out of sight while the codes change (moved out of the folder, into a folder the search does
// not reach, or written back from the user's own copy) is placed when it comes back, also after later
// log-ons that did not see it.
struct OutOfSight {
    const char* id;
    bool copy;         // a copy the user took outside is written back over the file
    const char* deep;  // moved below the folder, deeper than the search goes ("" out of the folder)
};
struct OutOfSightFlow : ReportFileYears, ::testing::WithParamInterface<OutOfSight> {};

TEST_P(OutOfSightFlow, AFileThatComesBackIsPlaced) {
    const test::TempFolder outside{"own"};
    const std::string away = *GetParam().deep ? Path(GetParam().deep) : outside.file("m.KVZ");
    fs::create_directories(fs::path(away).parent_path());
    if (GetParam().copy)
        fs::copy_file(Path(kReport), away);
    else
        fs::rename(Path(kReport), away);
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    LogOn(2024);
    fs::remove(Path(kReport));
    fs::rename(away, Path(kReport));
    LogOn(2024);
    EXPECT_EQ(Fetched(),
              (Strings{"管理费用 6603 管理费用", "财务费用 6620 财务费用", "销售费用 6601 销售费用"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, OutOfSightFlow,
                         ::testing::Values(OutOfSight{"MovedOutOfTheFolder", false, ""},
                                           OutOfSight{"MovedDeepDown", false, "1/2/3/4/5/m.KVZ"},
                                           OutOfSight{"CopiedBackFromTheUsersCopy", true, ""}),
                         [](const auto& info) { return std::string(info.param.id); });

// A sub-account added after the backup and typed into a report: the restore names the formula, and
// only that one; a formula on a code both have is not named.
TEST_F(ReportFileYears, ARestoreNamesTheFormulasOnCodesItTakesAway) {
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(Db()).WriteFile(media.file("2024.bak")));
    Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('6602-7','差旅费',2,'0','0','','0',"
        "1,0,'','','')");
    Write("rp/sub.KVZ", {{"差旅费", "6602-7"}, {"管理费用", "6602"}});
    LogOn(2024);
    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("2024.bak")));
    Strings texts = prompt.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.at(texts.size() - 2),
              "下列报表文件的公式没有改写，其中的代码在恢复的数据中另有所指或已不存在，请打开报表改为要取数的"
              "代码：\n"
              "报表文件“rp/sub.KVZ” A1的取数公式“yjm(6602-7,12)”：科目“6602-7”不存在\n");
    EXPECT_EQ(texts.back(), "数据恢复成功！\n  请退出重新注册。");
    // Named once: the next log-on leaves it to F5.
    prompt.clear();
    LogOn(2024);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
}

// A formula on a sub-account the year lacks, under an account renamed: the change's question lists it
// as one it rewrites, and 是 rewrites it as the year file's own texts are.
TEST_F(ReportFileYears, AFormulaOnACodeTheYearLacksIsRewrittenAsTheQuestionSaid) {
    Write("rp/x.KVZ", {{"差旅费", "6602-9"}, {"管理费用", "6602"}});
    prompt.clear();
    EXPECT_TRUE(Rename("6602", "6610"));
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_NE(prompt.messages().front().text.find("报表文件“rp/x.KVZ” A1的取数公式：yjm(6602-9,12)"),
              std::string::npos)
        << prompt.messages().front().text;
    EXPECT_EQ(Fetched("rp/x.KVZ"), (Strings{"差旅费 6610-9 ", "管理费用 6610 管理费用"}));
}

// Another program holds 2025.yqd past the wait (a long restore there) after 2025's rotation. 2024 cannot
// tell in which year's codes the file is: its log-on leaves it and says why, a change that would rewrite
// it stops, a window that opens it says so and its 保存 asks; once 2025 is free the log-on places it.
TEST_F(ReportFileYears, WhileTheOtherYearIsHeldItsFileIsNamedAndNeverTakenAsThisYears) {
    RotateIn2025();
    const std::string wrote = Bytes(kReport);
    {
        const platform::ScopedConnectionWait shortWait(200);
        test::SecondProcessLock lock(set->yearFile(2025), test::LockKind::Exclusive);
        ASSERT_TRUE(lock.held());
        prompt.clear();
        LogOn(2024);
        EXPECT_EQ(Bytes(kReport), wrote);
        EXPECT_TRUE(Told("报表文件“rp/m.KVZ”：年度文件“2025.yqd”正被其他程序占用")) << prompt.lastText();

        prompt.clear();
        EXPECT_FALSE(Rename("6603", "6630"));
        EXPECT_EQ(NameOf("6603"), "财务费用");
        EXPECT_TRUE(Told("（年度文件“2025.yqd”正被其他程序占用）：\n报表文件“rp/m.KVZ”\n"))
            << prompt.lastText();
        EXPECT_EQ(Bytes(kReport), wrote);

        CKwbbDoc doc;
        CKwbbDocCommands commands{doc};
        prompt.clear();
        ASSERT_TRUE(doc.OpenReportData(Path(kReport)));
        EXPECT_TRUE(Told("不能确定其中的公式取哪个科目（年度文件“2025.yqd”正被其他程序占用）"))
            << prompt.lastText();
        doc.SetLayerText(0, 1, "备注", 0);
        ++doc.m_nChangeCount[0];
        prompt.clear();
        prompt.queueAnswer(platform::Answer::No);
        EXPECT_FALSE(commands.DoFileSave());
        EXPECT_TRUE(Told("按本年度现在的代码存盘吗")) << prompt.lastText();
        EXPECT_EQ(Bytes(kReport), wrote);
    }
    LogOn(2024);
    EXPECT_EQ(Fetched(), in2024);
    LogOn(2025);
    EXPECT_EQ(Fetched(), in2025);
}

// 2025.yqd removed after its rotation, as a user does to make the year end again: 2024 leaves the file,
// naming each formula with what it fetches in 2024, at each log-on and in the year made again, until the
// user saves it in a window, which takes it in that year's codes.
TEST_F(ReportFileYears, AFileOfARemovedYearIsNamedWithWhatItFetchesUntilSavedInAWindow) {
    RotateIn2025();
    const std::string wrote = Bytes(kReport);
    fs::remove(set->yearFile(2025));
    for (int round = 0; round < 2; ++round) {
        prompt.clear();
        LogOn(2024);
        EXPECT_EQ(Bytes(kReport), wrote);
        EXPECT_TRUE(Told("报表文件“rp/m.KVZ”：年度文件“2025.yqd”已不在账套文件夹中")) << prompt.lastText();
        EXPECT_TRUE(Told("报表文件“rp/m.KVZ” A1的取数公式“yjm(6603,12)”：科目“6603”现为财务费用"))
            << prompt.lastText();
    }
    YearEnd();
    prompt.clear();
    LogOn(2025);
    EXPECT_EQ(Bytes(kReport), wrote);
    EXPECT_TRUE(Told("报表文件“rp/m.KVZ”：年度文件“2025.yqd”已不在账套文件夹中")) << prompt.lastText();

    CKwbbDoc doc;
    CKwbbDocCommands commands{doc};
    ASSERT_TRUE(doc.OpenReportData(Path(kReport)));
    doc.SetLayerText(0, 1, "备注", 0);
    ++doc.m_nChangeCount[0];
    prompt.clear();
    prompt.queueAnswer(platform::Answer::Yes);
    EXPECT_TRUE(commands.DoFileSave()) << prompt.lastText();
    prompt.clear();
    LogOn(2025);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
    // Taken as the user saw it: what it fetches in 2025 is now what it fetches in 2024 too, the code
    // neither year has named once.
    prompt.clear();
    LogOn(2024);
    EXPECT_EQ(Fetched(), (Strings{"管理费用 6603 财务费用", "财务费用 6620 ", "销售费用 6601 销售费用"}));
    EXPECT_TRUE(Told("报表文件“rp/m.KVZ” A2的取数公式“yjm(6620,12)”：科目“6620”不存在")) << prompt.lastText();
}

// In 2024 6602 管理费用 → 6610, a code a formula of mg/m.KVZ named: a merge. A restore of a copy from
// before it cannot tell which account either formula meant: it names both and leaves them, and 2024's
// log-on after it says nothing more. The year end made then starts 2025 from that record: 2025 has not
// told them, so its first log-on names them (6610 fetches nothing there), then neither year again.
TEST_F(ReportFileYears, FormulasAnUndoneMergeLeftAreNamedOnceInTheYearTheYearEndMakes) {
    Write("mg/m.KVZ", {{"管理费用", "6602"}, {"预留", "6610"}});
    LogOn(2024);
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(Db()).WriteFile(media.file("2024.bak")));
    ASSERT_TRUE(Rename("6602", "6610"));
    ASSERT_TRUE(RestoreYearFile(app, media.file("2024.bak")));
    const Strings left{"管理费用 6610 ", "预留 6610 "};
    EXPECT_EQ(Fetched("mg/m.KVZ"), left);
    prompt.clear();
    LogOn(2024);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();

    prompt.clear();
    YearEnd();
    for (const char* row : {"A1", "A2"})
        EXPECT_TRUE(
            Told("报表文件“mg/m.KVZ” " + std::string(row) + "的取数公式“yjm(6610,12)”：科目“6610”不存在"))
            << prompt.lastText();
    EXPECT_EQ(Fetched("mg/m.KVZ"), left);
    for (const int year : {2025, 2024, 2025}) {
        prompt.clear();
        LogOn(year);
        EXPECT_TRUE(prompt.messages().empty()) << year << prompt.lastText();
        EXPECT_EQ(Fetched("mg/m.KVZ"), left) << year;
    }
}

// ro.KVZ (x yjm(6602,12)) is read-only through 6602 管理费用 → 6610, so its rewrite stays pending; the
// user deletes it, 6603 财务费用 → 6602 follows, and he writes a new ro.KVZ with the same text, meaning
// 财务费用 now. The bytes cannot tell it from the old file come back: the log-on leaves it and names what
// it fetches either way, until a window's save takes it. Beside it, a file read-only through both
// changes and made writable again is rewritten and told.
TEST_F(ReportFileYears, TheSameTextWrittenAfterAPendingFileWasDeletedIsNamedNotRewritten) {
    Write("ro/ro.KVZ", {{"x", "6602"}});
    Write("ro/w.KVZ", {{"管理费用", "6602"}});
    const std::string text = Bytes("ro/ro.KVZ");
    LogOn(2024);
    for (const char* file : {"ro/ro.KVZ", "ro/w.KVZ"})
        fs::permissions(Path(file), fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(Rename("6602", "6610"));
    fs::remove(Path("ro/ro.KVZ"));
    ASSERT_TRUE(Rename("6603", "6602"));
    Write("ro/ro.KVZ", {{"x", "6602"}});
    ASSERT_EQ(Bytes("ro/ro.KVZ"), text);
    fs::permissions(Path("ro/w.KVZ"), fs::perms::owner_read | fs::perms::owner_write);
    for (int round = 0; round < 2; ++round) {
        prompt.clear();
        LogOn(2024);
        EXPECT_EQ(Bytes("ro/ro.KVZ"), text);
        EXPECT_TRUE(
            Told("报表文件“ro/ro.KVZ” A1的取数公式“yjm(6602,12)”：现在取科目“6602”现为财务费用；"
                 "若是原来的文件，应取科目“6610”现为管理费用"))
            << prompt.lastText();
        EXPECT_EQ(Told("下列报表文件已按此前修改的代码改好：\n报表文件“ro/w.KVZ”\n"), round == 0)
            << prompt.lastText();
    }
    EXPECT_EQ(Fetched("ro/w.KVZ"), Strings{"管理费用 6610 管理费用"});

    CKwbbDoc doc;
    CKwbbDocCommands commands{doc};
    ASSERT_TRUE(doc.OpenReportData(Path("ro/ro.KVZ")));
    doc.SetLayerText(0, 0, "备注", 0);
    ++doc.m_nChangeCount[0];
    prompt.clear();
    EXPECT_TRUE(commands.DoFileSave()) << prompt.lastText();
    prompt.clear();
    LogOn(2024);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
    EXPECT_EQ(Fetched("ro/ro.KVZ"), Strings{"x 6602 财务费用"});
}

}  // namespace
