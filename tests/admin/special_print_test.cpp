// Special print settings: the paper text, the stored fields read back and the field dialog's checks.
#include "admin/special_print_dlg.h"
#include "common/unit_of_work.h"

#include <gtest/gtest.h>

#include <functional>

#include "admin/special_print.h"
#include "common/second_process_lock.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/admin_ids.h"
#include "ui/kw_edit.h"
#include "ui/print_engine.h"

namespace {

// A refused text gives only an error: the loop stops after comparing it, so the width and length
// in those rows are never compared. An accepted text must also survive the way back through
// PaperText.
TEST(SpecialPrint, PaperTextsAreReadAsWidthAndLength) {
    struct Case {
        const char* text;
        int width;
        int length;
        const char* error;
        const char* shown;
    };
    // Leading blanks and "*" in place of "x" are accepted. "A4" has no leading number and so no
    // width, while "3000" alone gives a width but no length and is told as too small. The paper
    // name typed after 2100 x 2970 is not shown again, and 2000 x 3000 gets 自定义 appended.
    const Case cases[] = {
        {"2100 x 2970 A4纸", 2100, 2970, "", "2100 x 2970"},
        {"  2000*3000", 2000, 3000, "", "2000 x 3000 自定义"},
        {"A4", 0, 0, "未录入有效的纸张宽度！", ""},
        {"499 x 3000", 499, 3000, "纸张太小！", ""},
        {"3000", 3000, 0, "纸张太小！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PaperInput input = ParsePaperText(c.text);
        EXPECT_EQ(input.error, c.error);
        if (*c.error) continue;
        EXPECT_EQ(input.width, c.width);
        EXPECT_EQ(input.length, c.length);
        EXPECT_EQ(PaperText(input.width, input.length), c.shown);
    }
}

// The account set is built on app, so app must be declared before it. Log-on comes first in each
// test, since db() asks app for its year database.
struct SpecialPrintStore : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(set.logOn()); }
    CDaoDatabase* db() { return app.GetYearDatabase(); }

    test::TestApp app;
    test::AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;
};

// The Cs value the fixture's tests store their rows under; the clean-up between cases deletes by
// it.
constexpr int kItem = 4711;

// A holds field 1000 (or a new field 1001) in the field dialog; B, on a connection of B's own, acts on
// the item's fields first; A saves. What B stored stays, A is told, nothing of A's is written.
TEST_F(SpecialPrintStore, AFieldChangedMeanwhileIsNotOverwritten) {
    // B's move relies on this x having three digits at the start of CsVal: Substr(CsVal,4) drops
    // "150" and '999' takes its place. With x = 15 the cut would also take the blank after it.
    CPrintField stored;
    stored.number = 1000;
    stored.name = "备注";
    stored.x = 150;
    const auto sql = [](CDaoDatabase& b, const std::string& text) {
        b.execute(text, platform::dbFailOnError);
    };
    const struct Case {
        const char* name;
        std::function<void(CDaoDatabase&)> bActs;
        int oldNumber;  // 0: A adds field 1001
        std::string told;
        std::vector<std::string> after;  // CsN:x of the item's fields
    } cases[] = {
        {"B moves field 1000",
         [&](CDaoDatabase& b) { sql(b, "Update SysCsTab Set CsVal='999'||Substr(CsVal,4) Where CsN=1000"); },
         1000,
         "字域“备注”已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。",
         {"1000:999"}},
        {"B deletes field 1000",
         [&](CDaoDatabase& b) { sql(b, "Delete From SysCsTab Where CsN=1000"); },
         1000,
         "字域“备注”已被其他操作员删除，不能存盘！",
         {}},
        {"B adds field 1001 first",
         [&](CDaoDatabase& b) {
             // B starts from the same field but takes number 1001 with x = 777, so the row left at
             // the end shows whose field was kept.
             CPrintField other = stored;
             other.number = 1001;
             other.x = 777;
             SavePrintField(&b, kItem, other, 0);
         },
         0,
         "字域序号重复！",
         {"1000:150", "1001:777"}},
        {"nobody else acts", [](CDaoDatabase&) {}, 1000, "", {"1000:300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with field 1000 alone, or what B left in the case before would change
        // the outcome.
        db()->execute("Delete From SysCsTab Where Cs=" + std::to_string(kItem), platform::dbFailOnError);
        SavePrintField(db(), kItem, stored, 0);
        CPrintField loaded;
        ASSERT_EQ(loaded.Read(kItem, 1000, db()), 1);
        // A copy is edited so that loaded keeps the values as read; the save needs them to tell
        // whether the stored row has changed since.
        CPrintField edited = loaded;
        edited.x = 300;
        if (c.oldNumber == 0) edited.number = 1001;
        {
            // B's connection lives only in this block, so B's change is done and the connection
            // closed before A saves.
            CDaoDatabase b(db()->name());
            c.bActs(b);
        }
        std::string told;
        try {
            // An edit passes the old number and the field as first read; an addition passes 0 and
            // null, having no earlier row to compare. The refusal arrives as a StoreRefusal, and
            // told stays empty when the save goes through.
            SavePrintField(db(), kItem, edited, c.oldNumber, c.oldNumber ? &loaded : nullptr);
        } catch (const StoreRefusal& refusal) {
            told = refusal.what();
        }
        EXPECT_EQ(told, c.told);
        std::vector<CPrintField> fields;
        CPrintField::ReadAll(kItem, fields, db());
        std::vector<std::string> after;
        for (const CPrintField& field : fields)
            after.push_back(std::to_string(field.number) + ":" + std::to_string(field.x));
        // The last case must give 1000:300. Without it the refusals would also pass with a save
        // that never writes.
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(SpecialPrintStore, FieldsAndPaperAreStoredAndReadBack) {
    CSysCsRow row;
    // Only four numbers are stored, and the row goes in without SavePrintField, to give ReadAll a
    // short row. The first three come back as position (10,20) and height 30.
    row.Set(kItem, 3, "金额", "10 20 30 700");
    test::InUnitOfWork(*db(), [&] { CSysCsRow().Insert(row, db(), platform::dbFailOnError); });
    // Field 3 does not count towards the next number: user fields start at 1000. Later, with 1005
    // stored, the next is 1006, though 1000 is free again.
    EXPECT_EQ(NextUserFieldNumber(db(), kItem), 1000);

    CPrintField field;
    field.number = 1000;
    field.name = "备注";
    field.x = 150;
    field.y = 80;
    field.italic = 1;
    field.underline = 1;
    field.wrapWidth = 24;
    field.face = "黑体";
    SavePrintField(db(), kItem, field, 0);
    // Renumbering replaces the row in one step.
    field.number = 1005;
    // The last argument is the number the field was stored under. Were the old row left behind,
    // ReadAll would return three fields instead of two.
    SavePrintField(db(), kItem, field, 1000);

    std::vector<CPrintField> fields;
    ASSERT_EQ(CPrintField::ReadAll(kItem, fields, db()), 2);
    // A row of fewer than six numbers keeps the empty field's values for the rest, the face too.
    const std::vector<std::string> module = PrintFieldRowTexts(fields[0]);
    EXPECT_EQ(std::vector<std::string>(module.begin(), module.begin() + 4),
              (std::vector<std::string>{"3", "金额", "(10,20)", "30"}));
    EXPECT_EQ(module[6], "无");
    EXPECT_EQ(module[7], CPrintField().face);
    // The texts run number, name, position, height, weight, italic, underline, face, wrap width.
    // Height and weight were not set above, so the empty field's own values are expected.
    EXPECT_EQ(PrintFieldRowTexts(fields[1]),
              (std::vector<std::string>{"1005", "备注", "(150,80)", std::to_string(field.fontHeight),
                                        std::to_string(field.weight), "是", "有", "黑体", "24"}));
    EXPECT_EQ(NextUserFieldNumber(db(), kItem), 1006);

    CKwPrinter paper;
    paper.m_nPaperWidth = 2000;
    paper.m_nPaperLength = 3000;
    paper.SavePaperSize(kItem, db());
    // A second object reads the size, so 2000 and 3000 can only come from the store.
    CKwPrinter read;
    read.ReadPaperSize(kItem, db());
    EXPECT_EQ(read.m_nPaperWidth, 2000);
    EXPECT_EQ(read.m_nPaperLength, 3000);
}

TEST_F(SpecialPrintStore, TheFieldDialogRefusesLowAndRepeatedNumbers) {
    CSysCsRow row;
    row.Set(kItem, 1000, "甲", "1 2 16 400 0 0 宋体");
    test::InUnitOfWork(*db(), [&] { CSysCsRow().Insert(row, db(), platform::dbFailOnError); });
    // The accepted number stands last on purpose: it stores 1001, after which a new dialog would
    // no longer propose 1001 as the check below expects.
    const std::pair<const char*, const char*> cases[] = {
        {"999", "用户自定义字域的序号应不小于1000！"},
        {"1000", "字域序号重复！"},
        {"1001", ""},
    };
    for (const auto& [number, message] : cases) {
        SCOPED_TRACE(number);
        prompt.clear();
        CPrintFieldEditDlg edit(db(), kItem, 0, true);
        edit.show();
        // The proposal is one above the stored 1000; the test then types over it.
        EXPECT_EQ(edit.Edit(res::kFieldNumber).text(), "1001");
        edit.Edit(res::kFieldNumber).setText(number);
        edit.accept();
        EXPECT_EQ(edit.result() == QDialog::Accepted, *message == '\0');
        if (*message) {
            EXPECT_EQ(prompt.lastText(), message);
        }
    }
    EXPECT_TRUE(PrintFieldExists(db(), kItem, 1001));
}

// Another program holds the year file's write lock: the field is refused in the program's words.
TEST_F(SpecialPrintStore, TheFieldDialogTellsAnotherProgramsLockInWords) {
    // The dialog is built and shown before the lock is taken, so it is the save in accept() that
    // meets the lock.
    CPrintFieldEditDlg edit(db(), kItem, 0, true);
    edit.show();
    test::SecondProcessLock lock(db()->name());
    ASSERT_TRUE(lock.held());
    db()->setBusyTimeout(0);  // the wait has run out at once
    edit.accept();
    EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    // The refused dialog stays open with its field, so the same dialog can be accepted again once
    // the lock is gone.
    EXPECT_TRUE(edit.isVisible());
    lock.release();
    // The wait is put back before the second try, which must now store the field under 1000, the
    // first number for an item without fields.
    db()->setBusyTimeout(5000);
    edit.accept();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_TRUE(PrintFieldExists(db(), kItem, 1000));
}

}  // namespace
