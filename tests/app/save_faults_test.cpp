// Saves from the running program's set-up and system menus that meet a year file which takes no
// write: a full disk, an I/O error, another program's lock. The user reads why in Chinese, the year
// file and the operation log keep what they had, and the same save goes through once the fault is
// gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

#include "admin/var_table_dlg.h"
#include "app/zw_app.h"
#include "common/file_size_limit.h"
#include "common/page_limit.h"
#include "common/second_process_lock.h"
#include "core/data_access.h"
#include "fixtures/started_program.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "res/ledger_ids.h"
#include "res/menu_ids.h"
#include "res/operator_ids.h"
#include "shell/frame_fixture.h"
#include "shell/password_dlg.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kFullDisk = "磁盘已满（或数据文件已达到其容许的大小），数据文件不能再写入！";
constexpr const char* kIoError = "读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！";
constexpr const char* kHeld = "数据文件正被其他程序使用！";

enum class Fault { FullDisk, IoError, Held };

struct SaveFaults : test::StartedProgramTest<> {
    CDaoDatabase& Year() { return *app.GetYearDatabase(); }
    Texts Rows(const std::string& sql) {
        Texts rows;
        platform::Statement read(Year(), sql);
        while (read.step())
            rows.push_back(read.isNull(0) ? "<null>" : read.text(0));
        return rows;
    }
    long LogEntries() { return GetSqlLong(app.GetLogDatabase(), "Select Count(*) From KwLog"); }

    // A variable of another owner, `width` bytes long.
    void AddFiller(int n, int width) {
        Year().execute("Insert Into KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(99,0,'#f" +
                           std::to_string(n) + "','" + std::string(static_cast<std::size_t>(width), 'x') +
                           "','',4)",
                       platform::dbFailOnError);
    }

    // Runs `save` while the fault holds the year file. A full disk is the file held to its pages with
    // variables of another owner after the ledger's own, filling the last page with ever smaller rows;
    // an I/O error is every write past the first bytes of a file refused; a lock is another program's,
    // the wait run out.
    void UnderFault(Fault fault, const std::function<void()>& save) {
        switch (fault) {
            case Fault::FullDisk: {
                int next = 0;
                for (; next < 100; ++next)
                    AddFiller(next, 150);
                for (const int width : {150, 30, 1})
                    test::FillToPageLimit(Year(), [&](int) { AddFiller(next++, width); });
                save();
                test::LiftPageLimit(Year());
                Year().execute("Delete From KWVAR Where nSoft=99", platform::dbFailOnError);
                return;
            }
            case Fault::IoError: {
                test::FileSizeLimit limit(64);
                save();
                return;
            }
            case Fault::Held: {
                test::SecondProcessLock lock(Year().name());
                ASSERT_TRUE(lock.held());
                Year().setBusyTimeout(0);
                save();
                Year().setBusyTimeout(5000);
                return;
            }
        }
    }
};

const char* NameOf(Fault fault) {
    return fault == Fault::FullDisk ? "full disk" : fault == Fault::IoError ? "I/O error" : "held";
}

// 设置 → 分录模板 → 分录模板变量表: a variable added and confirmed.
TEST_F(SaveFaults, TheEntryTemplateVariablesAreKeptWholeAndTheReasonIsTold) {
    const std::string sql = "Select SVAR||'='||SEXP From KWVAR Where nSoft=1 And nNo=0 Order By SVAR";
    const Texts before = Rows(sql);
    ASSERT_FALSE(before.empty());
    const std::string expression = std::string(190, '1');  // more than the rows the save deletes
    // A save that fails keeps the table open with the user's edits; the user then cancels it.
    bool stayedOpen = false;
    const auto addVariable = [&] {
        test::answerModal<CVarTableDlg>([&](CVarTableDlg& table) {
            test::answerModal<CVarEditDlg>([&](CVarEditDlg& edit) {
                edit.NameEdit().setText(QStringLiteral("#rate"));
                edit.ExpressionEdit().setPlainText(QString::fromStdString(expression));
                edit.accept();
            });
            table.OnCommand(res::kVarNew);
            table.accept();
            stayedOpen = table.isVisible();
            if (stayedOpen) table.reject();
        });
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdTemplateVariables));
    };
    for (const auto& [fault, reason] :
         {std::pair{Fault::FullDisk, kFullDisk}, {Fault::IoError, kIoError}, {Fault::Held, kHeld}}) {
        SCOPED_TRACE(NameOf(fault));
        prompt.clear();
        const long logged = LogEntries();
        UnderFault(fault, addVariable);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(prompt.texts(),
                  Texts{std::string("分录模板变量表未能保存，原有变量保持不变：\n") + reason});
        EXPECT_EQ(Rows(sql), before);
        EXPECT_EQ(LogEntries(), logged) << "nothing logged that was not stored";
    }
    prompt.clear();
    addVariable();
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(prompt.texts(), Texts{});
    EXPECT_EQ(Rows(sql).size(), before.size() + 1);
    EXPECT_EQ(GetSqlText(&Year(), "Select SEXP From KWVAR Where SVAR='#rate'"), expression);
}

// 系统 → 设置或更改口令: the old password, then the new one twice. The dialog stays open on a failure
// and the same OK stores the password once the fault is gone.
TEST_F(SaveFaults, ThePasswordStaysAsItWasAndTheReasonIsTold) {
    const std::string sql = "Select PSD From OPR Where OPNO='102'";
    const Texts before = Rows(sql);
    for (const auto& [fault, reason] : {std::pair{Fault::IoError, kIoError}, {Fault::Held, kHeld}}) {
        SCOPED_TRACE(NameOf(fault));
        prompt.clear();
        const long logged = LogEntries();
        bool retried = false;
        test::answerModal<CPasswordDlg>([&](CPasswordDlg& dialog) {
            dialog.control<QLineEdit>(res::kPasswordFirst)->setText("");
            dialog.control<QPushButton>(res::kIdOk)->click();
            ASSERT_EQ(dialog.Stage(), 2);
            dialog.control<QLineEdit>(res::kPasswordFirst)->setText("a1b2");
            dialog.control<QLineEdit>(res::kPasswordSecond)->setText("a1b2");
            UnderFault(fault, [&] { dialog.control<QPushButton>(res::kIdOk)->click(); });
            EXPECT_EQ(prompt.texts(), Texts{std::string("口令保存失败，原口令不变：") + reason});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(Rows(sql), before);
            EXPECT_EQ(app.GetDataFile().GetOperatorPassword(), "");
            EXPECT_EQ(LogEntries(), logged);
            // Back to no password, the next case starts as this one did.
            dialog.control<QPushButton>(res::kIdOk)->click();
            retried = !dialog.isVisible();
        });
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdPassword));
        EXPECT_TRUE(retried);
        EXPECT_EQ(Rows(sql), Texts{"a1b2"});
        EXPECT_EQ(prompt.texts().back(), "您的口令设置成功，请牢记之！");
        Year().execute("Update OPR Set PSD='' Where OPNO='102'", platform::dbFailOnError);
        app.GetDataFile().SetOperatorPassword("");
    }
}

}  // namespace
