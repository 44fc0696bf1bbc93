// Special print settings: the paper text, the stored fields read back and the field dialog's checks.
#include "admin/special_print_dlg.h"

#include <gtest/gtest.h>

#include "admin/special_print.h"
#include "common/second_process_lock.h"
#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/admin_ids.h"
#include "ui/kw_edit.h"
#include "ui/print_engine.h"

namespace {

TEST(SpecialPrint, PaperTextsAreReadAsWidthAndLength) {
    struct Case {
        const char* text;
        int width;
        int length;
        const char* error;
        const char* shown;
    };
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

struct SpecialPrintStore : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(set.logOn()); }
    CDaoDatabase* db() { return app.GetYearDatabase(); }

    test::TestApp app;
    test::AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;
};

constexpr int kItem = 4711;

TEST_F(SpecialPrintStore, FieldsAndPaperAreStoredAndReadBack) {
    CSysCsRow row;
    row.Set(kItem, 3, "金额", "10 20 30 700");
    CSysCsRow().Insert(row, db(), platform::dbFailOnError);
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
    SavePrintField(db(), kItem, field, 1000);

    std::vector<CPrintField> fields;
    ASSERT_EQ(CPrintField::ReadAll(kItem, fields, db()), 2);
    // A row of fewer than six numbers keeps the empty field's values for the rest, the face too.
    const std::vector<std::string> module = PrintFieldRowTexts(fields[0]);
    EXPECT_EQ(std::vector<std::string>(module.begin(), module.begin() + 4),
              (std::vector<std::string>{"3", "金额", "(10,20)", "30"}));
    EXPECT_EQ(module[6], "无");
    EXPECT_EQ(module[7], CPrintField().face);
    EXPECT_EQ(PrintFieldRowTexts(fields[1]),
              (std::vector<std::string>{"1005", "备注", "(150,80)", std::to_string(field.fontHeight),
                                        std::to_string(field.weight), "是", "有", "黑体", "24"}));
    EXPECT_EQ(NextUserFieldNumber(db(), kItem), 1006);

    CKwPrinter paper;
    paper.m_nPaperWidth = 2000;
    paper.m_nPaperLength = 3000;
    paper.SavePaperSize(kItem, db());
    CKwPrinter read;
    read.ReadPaperSize(kItem, db());
    EXPECT_EQ(read.m_nPaperWidth, 2000);
    EXPECT_EQ(read.m_nPaperLength, 3000);
}

TEST_F(SpecialPrintStore, TheFieldDialogRefusesLowAndRepeatedNumbers) {
    CSysCsRow row;
    row.Set(kItem, 1000, "甲", "1 2 16 400 0 0 宋体");
    CSysCsRow().Insert(row, db(), platform::dbFailOnError);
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
    CPrintFieldEditDlg edit(db(), kItem, 0, true);
    edit.show();
    test::SecondProcessLock lock(db()->name());
    ASSERT_TRUE(lock.held());
    db()->setBusyTimeout(0);  // the wait has run out at once
    edit.accept();
    EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
    EXPECT_TRUE(edit.isVisible());
    lock.release();
    db()->setBusyTimeout(5000);
    edit.accept();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_TRUE(PrintFieldExists(db(), kItem, 1000));
}

}  // namespace
