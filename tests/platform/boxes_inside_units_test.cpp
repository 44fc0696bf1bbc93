// A box shown while a unit of work of the program holds a connection's transaction: the tests end on
// it, the running program holds a box that only tells until the unit has ended.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "platform/database.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/scripted_prompt.h"
#include "platform/unit_of_work.h"

namespace {

using platform::BoxInsideUnit;
using Strings = std::vector<std::string>;

// The boxes go through platform::prompt(), while the scripted prompt records in texts() what was
// really shown. A test can therefore tell a held box from a shown one by looking at texts() before
// and after a scope ends.
class BoxesInsideUnits : public ::testing::Test {
  protected:
    // The mode is set through a free function and belongs to no fixture member, so Hold set by one
    // test would carry over into the next.
    void TearDown() override { platform::SetBoxInsideUnit(BoxInsideUnit::Fail); }

    test::TempFolder dir;
    platform::Database db{dir.file("year.db"), platform::Database::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;
};

using BoxesInsideUnitsDeathTest = BoxesInsideUnits;

TEST_F(BoxesInsideUnitsDeathTest, ABoxInsideAUnitEndsTheTestsWithItsText) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style runs the test program anew for each death test instead of only forking
    // it. The flag is global, hence the saved value put back at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        void (*show)();
    } boxes[] = {
        {"message", [] { platform::prompt().message("目标对象“1002-7”已存在，不能覆盖！"); }},
        {"question", [] { platform::prompt().ask("目标对象“1002-7”已存在，还要覆盖吗？"); }},
        {"file chooser", [] { platform::prompt().chooseOpenFile("目标对象“1002-7”", "", ""); }},
        {"modal dialog",
         [] {
             QDialog dialog;
             dialog.setWindowTitle("目标对象“1002-7”");
             // Queued before exec(): should the dialog open after all, its own event loop rejects
             // it, and the test fails instead of hanging.
             QTimer::singleShot(0, &dialog, &QDialog::reject);
             dialog.exec();
         }},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        // The unit is opened inside the death statement, so it exists only in the child process
        // and the parent's db stays without one.
        EXPECT_DEATH(
            {
                platform::Transaction work(db);
                box.show();
            },
            "目标对象“1002-7”");
    }
    // A scope that ends inside the unit shows what it held there.
    EXPECT_DEATH(
        {
            platform::Transaction work(db);
            platform::HeldMessages held;
            platform::prompt().message("源对象“6602-7”已不存在，不能粘贴！");
        },
        "源对象“6602-7”");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(BoxesInsideUnits, AScopeAroundTheUnitShowsItsBoxesOnceTheUnitHasEnded) {
    {
        // Declared before both transactions and so destroyed after them; the order of these
        // declarations decides that the boxes appear outside the unit.
        platform::HeldMessages held;
        platform::Transaction work(db);
        platform::Transaction inner(db);
        platform::prompt().message("第一");
        // This ends only the nested level. The outer unit is still open, so the next message is
        // held as well.
        inner.commit();
        platform::prompt().message("第二");
        EXPECT_TRUE(prompt.texts().empty());
        work.commit();
        EXPECT_TRUE(prompt.texts().empty());  // the scope still holds on
    }
    EXPECT_EQ(prompt.texts(), (Strings{"第一", "第二"}));
    EXPECT_FALSE(platform::UnitOfWorkOpen());
}

// A question cannot wait for the unit's end: what the command held before it comes first, in the order
// the command met them.
TEST_F(BoxesInsideUnits, TheProgramHoldsABoxThatOnlyTellsUntilTheUnitHasEndedOrTheNextQuestion) {
    platform::SetBoxInsideUnit(BoxInsideUnit::Hold);
    {
        platform::Transaction work(db);
        platform::prompt().message("已存在");
        EXPECT_TRUE(prompt.texts().empty());
        // Answers are used up in order. The question first brings out the held message, which
        // takes Ok, and then gets No itself, so ask() returns false.
        prompt.queueAnswer(platform::Answer::Ok);  // read first
        prompt.queueAnswer(platform::Answer::No);
        EXPECT_FALSE(platform::prompt().ask("还要覆盖吗？"));
        EXPECT_EQ(prompt.texts(), (Strings{"已存在", "还要覆盖吗？"}));
        platform::prompt().message("已跳过");
        EXPECT_EQ(prompt.texts().size(), 2u);
    }  // rolled back
    EXPECT_EQ(prompt.texts(), (Strings{"已存在", "还要覆盖吗？", "已跳过"}));
}

TEST_F(BoxesInsideUnits, WhatAScopeHeldComesBeforeTheNextQuestionOrChooser) {
    {
        platform::HeldMessages held;
        platform::prompt().message("第一");
        platform::prompt().ask("继续吗？");
        platform::prompt().message("第二");
        platform::prompt().chooseOpenFile("打开", "", "");
        // The chooser brings out "第二" but adds no text of its own, so three entries stand here,
        // not four.
        EXPECT_EQ(prompt.texts(), (Strings{"第一", "继续吗？", "第二"}));
        platform::prompt().message("第三");
        EXPECT_EQ(prompt.texts().size(), 3u);
    }
    EXPECT_EQ(prompt.texts(), (Strings{"第一", "继续吗？", "第二", "第三"}));
}

TEST_F(BoxesInsideUnits, AnotherProgramsTransactionOnTheFileIsNotTheProgramsUnit) {
    platform::Database other(db.name());
    other.beginTrans();
    other.execute("Create Table T(A Integer)", platform::dbFailOnError);
    EXPECT_FALSE(platform::UnitOfWorkOpen());
    platform::prompt().message("数据文件正被其他程序使用！");
    EXPECT_EQ(prompt.texts(), Strings{"数据文件正被其他程序使用！"});
    other.rollback();
}

}  // namespace
