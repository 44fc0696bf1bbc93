// The accounting program from start to re-log-on and a second start, with its real log-on dialogs:
// every log-on proposes the operator logged on last.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <optional>

#include "app/zw_app.h"
#include "platform/scripted_prompt.h"
#include "res/logon_ids.h"
#include "res/menu_ids.h"
#include "shell/file_dlg.h"
#include "shell/frame_fixture.h"
#include "shell/logon_dlg.h"
#include "shell/logon_fixture.h"
#include "shell/main_frame.h"

namespace {

// The accounting application whose end of the process is only recorded.
class StartedApp : public CZwApp {
  public:
    StartedApp() { SetProgramNames(); }

  protected:
    void EndProcess(int) override {}
};

// Records the operator the dialog proposes on opening, then opens as `choose` (ticking the box that
// switches the next log-on's dialog when `switchDialog`) or, with no choice, cancels.
struct Answer {
    std::string choose;
    bool switchDialog = false;
    std::string proposed = "<not opened>";
};

template <class Dialog>
void AnswerWith(Answer& answer, int operatorsId, int switchId) {
    logontest::AnswerWhenOpen<Dialog>([&answer, operatorsId, switchId](Dialog& dialog) {
        auto* operators = dialog.template control<QComboBox>(operatorsId);
        answer.proposed = operators->currentData().toString().toStdString();
        if (answer.choose.empty()) {
            dialog.reject();
            return;
        }
        operators->setCurrentIndex(operators->findData(QString::fromStdString(answer.choose)));
        dialog.template control<QCheckBox>(switchId)->setChecked(answer.switchDialog);
        dialog.accept();
    });
}

void AnswerLogOnDlg(Answer& answer) {
    AnswerWith<CLogOnDlg>(answer, res::kLogOnOperators, res::kLogOnNextWithFileDialog);
}

void AnswerFileDlg(Answer& answer) {
    AnswerWith<CKwzwFileDlg>(answer, res::kPanelOperators, res::kPanelNextWithLogOnDialog);
}

void Exit(StartedApp& app) {
    app.GetMainFrame()->close();
    app.ExitInstance();
}

TEST(LogOnOperator, EachLogOnProposesTheOperatorLoggedOnLast) {
    shelltest::TemporaryHome folders;
    std::optional<StartedApp> app(std::in_place);
    logontest::ScopedHome home(*app);
    const std::string file = home.dataFolder() + "甲/2006.yqd";
    std::filesystem::create_directories(home.dataFolder() + "甲");
    test::AccountSet::createYearFile(*app, file, 2006);
    platform::Database(file).execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','')",
                                     platform::dbFailOnError);
    platform::ScopedScriptedPrompt prompt;
    prompt.queueAnswer(platform::Answer::Yes);  // upgrade the fresh file's data version

    Answer first{"103"};
    AnswerLogOnDlg(first);
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_EQ(first.proposed, "102");  // nothing remembered: the first after the administrator
    ASSERT_EQ(app->GetDataFile().GetOperatorCode(), "103");

    Answer relogon{"101"};
    AnswerLogOnDlg(relogon);
    EXPECT_TRUE(app->ExecuteCommand(res::kCmdLogOn));
    EXPECT_EQ(relogon.proposed, "103");
    ASSERT_EQ(app->GetDataFile().GetOperatorCode(), "101");

    Answer again{""};
    AnswerLogOnDlg(again);
    EXPECT_TRUE(app->ExecuteCommand(res::kCmdLogOn));
    EXPECT_EQ(again.proposed, "101");
    Exit(*app);

    // A second start proposes the operator of the last log-on.
    app.reset();
    app.emplace();
    Answer second{"102", true};
    AnswerLogOnDlg(second);
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_EQ(second.proposed, "101");

    Answer inFileDialog{"103"};
    AnswerFileDlg(inFileDialog);
    EXPECT_TRUE(app->ExecuteCommand(res::kCmdLogOn));
    EXPECT_EQ(inFileDialog.proposed, "102");
    Exit(*app);

    app.reset();
    app.emplace();
    Answer third{""};
    AnswerFileDlg(third);
    EXPECT_FALSE(app->InitInstance({}));
    EXPECT_EQ(third.proposed, "103");
}

}  // namespace
