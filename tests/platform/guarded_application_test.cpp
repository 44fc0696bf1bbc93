// An exception that an event handler lets out meets the application object's dispatch: the user
// reads why, with the file named where the file is at fault, and the program goes on. A failure
// repeated behind the box, or again before the user has acted, opens no further box.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "platform/database.h"
#include "platform/guarded_application.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_file_error.h"
#include "platform/sql_read_error.h"

using namespace platform;

namespace {

using Texts = std::vector<std::string>;

// Reads the file on every event it gets, as a list refilled on a close or a refresh does.
struct Reader : QObject {
    explicit Reader(Database& db) : db_(db) {}
    bool event(QEvent* /*event*/) override {
        Statement read(db_, "SELECT count(*) FROM T");
        read.step();
        return true;
    }
    Database& db_;
};

// A prompt that lets something happen while its box is up, as the box's own event loop does.
struct PromptWithLoop : ScriptedPrompt {
    Answer show(const Message& message) override {
        const Answer answer = ScriptedPrompt::show(message);
        if (whileShown) whileShown();
        return answer;
    }
    std::function<void()> whileShown;
};

struct GuardedDispatch : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
        db.execute("Create Table T (NA Text)", dbFailOnError);
        previous = installPrompt(&prompt);
    }
    void TearDown() override { installPrompt(previous); }

    void Dispatch() {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&reader, &event);
    }
    void PressKey() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&widget, &press);
    }

    test::TempFolder dir;
    std::string path = dir.file("2026年.yqd");
    Database db{path, Database::OpenMode::Create};
    Reader reader{db};
    QWidget widget;
    PromptWithLoop prompt;
    Prompt* previous = nullptr;
};

TEST_F(GuardedDispatch, AReadOfAHeldFileIsToldWithTheFileOnceUntilTheUserActs) {
    test::SecondProcessLock lock(path, test::LockKind::Exclusive);
    ASSERT_TRUE(lock.held());
    db.setBusyTimeout(0);
    const std::string told = std::string(kDataFileUnreadable) + "\n文件：" + path;

    // Behind the box the same handler fails again (a paint under it): no second box.
    prompt.whileShown = [&] { Dispatch(); };
    Dispatch();
    EXPECT_EQ(prompt.texts(), Texts{told});
    prompt.whileShown = nullptr;

    Dispatch();  // repainted once the box is gone
    EXPECT_EQ(prompt.texts(), Texts{told});
    PressKey();
    Dispatch();
    EXPECT_EQ(prompt.texts(), (Texts{told, told}));

    lock.release();
    Dispatch();
    EXPECT_EQ(prompt.texts().size(), 2U) << "the program went on and reads the file again";
}

// A close that failed half-way leaves the window open rather than dropping what is in it.
TEST_F(GuardedDispatch, AWindowWhoseCloseFailedStaysOpen) {
    struct FailingClose : QWidget {
        void closeEvent(QCloseEvent* /*event*/) override { throw std::runtime_error("存盘出错"); }
    } window;
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompt.texts(), Texts{"本次操作未能完成：存盘出错"});
}

TEST(EventFailureText, SaysWhatFailedInTheProgramsWords) {
    const auto textOf = [](auto failure) { return eventFailureText(std::make_exception_ptr(failure)); };
    const std::string constraint =
        textOf(SqlFileError("CHECK constraint failed", "INSERT", SQLITE_CONSTRAINT, "/a/b.yqd"));
    EXPECT_EQ(constraint.find("/a/b.yqd"), std::string::npos) << "the file is not at fault";
    EXPECT_EQ(textOf(SqlFileError("disk I/O error", "INSERT", SQLITE_IOERR, "/a/b.yqd")),
              sqlFailureText(SqlError("", "INSERT", SQLITE_IOERR)) + "\n文件：/a/b.yqd");
    EXPECT_EQ(textOf(std::runtime_error("凭证号重复")), "本次操作未能完成：凭证号重复");
    EXPECT_EQ(textOf(std::runtime_error("vector::_M_range_check")), "程序运行出错，本次操作未能完成！");
    EXPECT_EQ(textOf(42), "程序运行出错，本次操作未能完成！");
}

}  // namespace
