// Year information: which edits allow saving, what saving writes, and the log switch.
#include "admin/year_file_info_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <ctime>
#include <filesystem>

#include "common/page_limit.h"
#include "common/unit_of_work.h"
#include "core/op_log.h"
#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"

namespace {

struct YearInfo : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        app.SetLogging(false);
        app.SetSettingsDatabase(
            std::make_unique<CDaoDatabase>(dir.file("settings.db"), CDaoDatabase::OpenMode::Create));
        CreateSysCsTab(app.GetSettingsDatabase());
        db().execute("UPDATE SYSTAB SET NA='甲', KJ='李', AN='A1', T1='张'", platform::dbFailOnError);
        app.GetDataFile().GetUnitName(true);
    }
    CDaoDatabase& db() { return *app.GetYearDatabase(); }
    void Type(CYearFileInfoDlg& dlg, int id, const char* text) {
        qobject_cast<QLineEdit*>(dlg.control(id))->setText(QString::fromUtf8(text));
    }
    bool OkEnabled(CYearFileInfoDlg& dlg) { return dlg.control(res::kIdOk)->isEnabled(); }

    test::TestApp app;
    test::AccountSet set{app};
    test::TempFolder dir{"settings"};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(YearInfo, OkNeedsAUnitASupervisorAndAChange) {
    struct Case {
        int control;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {res::kYearInfoUnit, "甲", false},     {res::kYearInfoIdentity, "A2", true},
        {res::kYearInfoLegal, "王", true},     {res::kYearInfoUnit, "", false},
        {res::kYearInfoSupervisor, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CYearFileInfoDlg dlg(&app.GetDataFile());
        dlg.show();
        if (c.control == res::kYearInfoUnit && *c.text == '\0') Type(dlg, res::kYearInfoIdentity, "A9");
        Type(dlg, c.control, c.text);
        EXPECT_EQ(OkEnabled(dlg), c.enabled);
    }
}

TEST_F(YearInfo, SavingWritesTheRowAndTheSwitchRow) {
    CYearFileInfoDlg dlg(&app.GetDataFile());
    dlg.show();
    Type(dlg, res::kYearInfoUnit, "乙公司");
    qobject_cast<QRadioButton*>(dlg.control(res::kYearInfoLogOn))->click();
    ASSERT_TRUE(OkEnabled(dlg));
    dlg.OnCommand(res::kIdOk);
    EXPECT_EQ(GetSqlText(&db(), "SELECT NA FROM SYSTAB"), "乙公司");
    EXPECT_EQ(app.GetDataFile().GetUnitName(), "乙公司");
    EXPECT_TRUE(app.IsLogging());
    EXPECT_EQ(GetSqlLong(app.GetSettingsDatabase(), "SELECT COUNT(*) FROM SysCsTab WHERE CS=0 AND CSN=0"), 0);

    CYearFileInfoDlg off(&app.GetDataFile());
    off.show();
    qobject_cast<QRadioButton*>(off.control(res::kYearInfoLogOff))->click();
    ASSERT_TRUE(OkEnabled(off)) << "the switch alone is a change";
    off.OnCommand(res::kIdOk);
    EXPECT_FALSE(app.IsLogging());
    EXPECT_EQ(CSysCsRow(app.GetSettingsDatabase()).ReadByName(0, 0, "日志开关"), "0");
}

TEST_F(YearInfo, ALogThatCannotBeOpenedLeavesLoggingOffAndTheProgramRunning) {
    // A folder stands where the log database goes, and the names it would be set aside under are taken.
    const std::string log = CKwOpLog::GetFileName();
    std::filesystem::create_directories(log);
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 30; ++s) {
        std::tm local{};
        const std::time_t t = now + s;
        localtime_r(&t, &local);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
        std::filesystem::create_directories(log + "." + stamp + ".bad/taken");
    }
    CYearFileInfoDlg dlg(&app.GetDataFile());
    dlg.show();
    qobject_cast<QRadioButton*>(dlg.control(res::kYearInfoLogOn))->click();
    dlg.OnCommand(res::kIdOk);
    EXPECT_FALSE(app.IsLogging());
    EXPECT_EQ(prompt.lastText(), "日志文件无法打开，日志开关仍为关闭！");
    EXPECT_EQ(CSysCsRow(app.GetSettingsDatabase()).ReadByName(0, 0, "日志开关"), "0");
}

// Switching logging off on a settings file that is full keeps the stored switch whole (its row is not
// deleted without the new one) and logging on, and says why; with room again the same OK stores it.
TEST_F(YearInfo, ASwitchThatCannotBeStoredStaysAsItWas) {
    CDaoDatabase& settings = *app.GetSettingsDatabase();
    settings.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'','1')", platform::dbFailOnError);
    app.SetLogging(true);
    const std::string judged = "Select CsN||':'||CsVal From SysCsTab Where Cs=0 And CsN=0";
    CYearFileInfoDlg dlg(&app.GetDataFile());
    dlg.show();
    qobject_cast<QRadioButton*>(dlg.control(res::kYearInfoLogOff))->click();
    test::FillToPageLimit(settings, [&](int n) {
        CSysCsRow row;
        row.Set(0, 1000 + n, "日志开关", "0");
        test::InUnitOfWork(settings, [&] { CSysCsRow().Insert(row, &settings, platform::dbFailOnError); });
    });
    // Tiny rows take what room is left: the small row the switch deletes leaves none for its own.
    test::FillToPageLimit(settings, [&](int n) {
        settings.execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5," + std::to_string(n) + ",'','')",
                         platform::dbFailOnError);
    });
    dlg.OnCommand(res::kIdOk);
    EXPECT_EQ(GetSqlText(&settings, judged), "0:1");
    EXPECT_TRUE(app.IsLogging());
    EXPECT_TRUE(dlg.isVisible());
    const std::string told = prompt.lastText();
    EXPECT_EQ(told.rfind("日志开关未能保存，日志仍为打开！\n", 0), 0u) << told;
    EXPECT_NE(told.find("磁盘已满"), std::string::npos) << told;

    test::LiftPageLimit(settings);
    dlg.OnCommand(res::kIdOk);
    EXPECT_EQ(GetSqlText(&settings, judged), "0:0");
    EXPECT_FALSE(app.IsLogging());
}

// Operator B changes the row on a connection of its own: before the dialog opens, the dialog shows B's
// row; while it is open, 确认 refuses, the dialog keeps the typed text and the year file keeps B's row.
TEST_F(YearInfo, ASaveWritesOnlyOverTheRowTheDialogShowed) {
    platform::Database other(app.GetDataFile().GetFilePath());
    other.execute("UPDATE SYSTAB SET KJ='赵'", platform::dbFailOnError);
    CYearFileInfoDlg dlg(&app.GetDataFile());
    dlg.show();
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.control(res::kYearInfoSupervisor))->text(), QStringLiteral("赵"));

    Type(dlg, res::kYearInfoUnit, "乙公司");
    other.execute("UPDATE SYSTAB SET T1='钱'", platform::dbFailOnError);
    dlg.OnCommand(res::kIdOk);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(prompt.lastText(),
              "年度文件信息已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.control(res::kYearInfoUnit))->text(), QStringLiteral("乙公司"));
    EXPECT_EQ(GetSqlText(&db(), "SELECT NA||'|'||KJ||'|'||T1 FROM SYSTAB"), "甲|赵|钱");
}

}  // namespace
