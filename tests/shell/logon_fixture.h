#pragma once
// What the log-on tests share: a temporary home folder with no remembered log-on, an application
// whose log-on dialog answers from a script and whose ending is recorded, and readers
// of the operation log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/database.h"
#include "platform/registry.h"

namespace logontest {

// HOME in a fresh folder and the registry's log-on values gone, for the lifetime of the object; the
// working folder (a log-on makes the file's folder current) is restored at the end.
class ScopedHome {
  public:
    explicit ScopedHome(const CRootApp& app) : home_("home"), key_(app.GetRegistryKey()) {
        if (const char* home = std::getenv("HOME")) previous_ = home;
        setenv("HOME", home_.path().c_str(), 1);
        platform::Registry::user().deleteKey(key_);
        std::error_code ec;
        cwd_ = std::filesystem::current_path(ec);
    }
    ~ScopedHome() {
        if (previous_)
            setenv("HOME", previous_->c_str(), 1);
        else
            unsetenv("HOME");
        platform::Registry::user().deleteKey(key_);
        std::error_code ec;
        std::filesystem::current_path(cwd_, ec);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const std::string& path() const { return home_.path(); }
    // The group folder the log-on dialog starts from on a first start.
    std::string dataFolder() const { return home_.path() + "/Quibra数据/"; }

  private:
    test::TempFolder home_;
    std::string key_;
    std::optional<std::string> previous_;
    std::filesystem::path cwd_;
};

// The log-on's dialog answers from a queue (no answer: Cancel); what the road pre-selected and how
// the program was ended are recorded. `onDialog`, when set, runs each time the dialog opens, before
// it answers: a fault taken away, another program letting go.
class ScriptedLogOnApp : public test::TestApp {
  public:
    std::deque<std::optional<LogOnChoice>> answers;
    std::vector<LogOnChoice> preselections;
    std::vector<CStr3Rec> previousOperators;
    std::vector<int> exitCodes;
    std::function<void(int)> onDialog;  // with the number of the opening, from 1

    // A choice of a file and an operator in the log-on dialog.
    static LogOnChoice choose(const std::string& file, const std::string& operatorCode, int dialogMode = 0) {
        return {file, operatorCode, "/groups/", dialogMode, 1};
    }

  protected:
    void EndProcess(int exitCode) override { exitCodes.push_back(exitCode); }
    std::optional<LogOnChoice> RunLogOnDialog(const LogOnChoice& preselected,
                                              const CStr3Rec& previous) override {
        if (onDialog) onDialog(static_cast<int>(preselections.size()) + 1);
        preselections.push_back(preselected);
        previousOperators.push_back(previous);
        if (answers.empty()) return std::nullopt;
        std::optional<LogOnChoice> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Runs `answer` on the modal dialog of that class once it is open and visible. A dialog that fills
// itself behind a please-wait window lets timers run before it is the active modal window, so this
// looks again until it is; after a few seconds whatever modal window is open is closed, so a test
// never hangs.
template <class Dialog>
void AnswerWhenOpen(std::function<void(Dialog&)> answer, int triesLeft = 500) {
    QTimer::singleShot(10, [answer, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal); dialog && dialog->isVisible()) {
            answer(*dialog);
        } else if (triesLeft > 0) {
            AnswerWhenOpen<Dialog>(answer, triesLeft - 1);
        } else {
            ADD_FAILURE() << "the expected modal dialog did not open";
            if (modal) modal->close();
        }
    });
}

// The entries of a log file in the order they were written, as "task code note".
inline std::vector<std::string> LogEntries(const std::string& logFile) {
    platform::Database db(logFile);
    platform::Statement rows(db, "SELECT nTask, nTaskID, RTrim(sNote) FROM KwLog ORDER BY rowid");
    std::vector<std::string> entries;
    while (rows.step())
        entries.push_back(std::to_string(rows.int64(0)) + " " + std::to_string(rows.int64(1)) + " " +
                          rows.text(2));
    return entries;
}

// The log file of a year file's folder.
inline std::string LogFileOf(const test::AccountSet& set, int year) {
    return set.folder() + "/" + std::to_string(year) + "_yqd.slg";
}

// Sets an operator's password in a year file.
inline void SetPassword(const std::string& yearFile, const std::string& code, const std::string& password) {
    platform::Database db(yearFile);
    db.execute("UPDATE OPR SET PSD=? WHERE OPNO=?", {password, code});
}

}  // namespace logontest
