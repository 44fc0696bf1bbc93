// A report dialog whose own OK fails keeps what the user typed: another program holding the year
// file's write lock, and texts wider than their columns, end as the program's messages.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/store_refusal.h"
#include "platform/database.h"
#include "platform/sql_error.h"
#include "report_fixture.h"
#include "reports/bb_catalog.h"
#include "reports/bb_group.h"
#include "reports/bb_group_dlg.h"
#include "reports/kwbb_catalog_tree.h"
#include "res/command_ids.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "ui/dialog_fixture.h"

namespace {

// The timeout put back after the lock test has set it to zero.
constexpr int kUsualBusyTimeoutMs = 5000;

// The tree is built only after the log-on and filled at once; the group dialog is then opened
// through its command.
struct ReportDialogErrors : test::ReportFixture {
    void SetUp() override {
        ReportFixture::SetUp();
        ASSERT_TRUE(set.logOn("102"));
        tree = std::make_unique<CKwbbTree>(type);
        tree->FillTree();
    }
    std::unique_ptr<CKwbbTree> tree;
};

// Chinese characters of two GBK bytes each.
std::string Wide(int bytes) {
    std::string text;
    // Each character counts two bytes, so Wide(252) is 126 characters and an odd count is rounded
    // down.
    for (int i = 0; i < bytes / 2; ++i)
        text += "表";
    return text;
}

// Two modal dialogs are nested: the command opens the group list, whose handler starts EditGroup,
// which opens the edit dialog. Each handler is therefore set before the call that opens its
// dialog.
TEST_F(ReportDialogErrors, OkWhileAnotherProgramHoldsTheLockTellsItAndKeepsTheDialog) {
    bool storedAfterRelease = false;
    test::answerModal<CBbGroupDlg>([&](CBbGroupDlg& dialog) {
        test::answerModal<CBbGroupEditDlg>([&](CBbGroupEditDlg& edit) {
            test::setEditText(edit, res::kGroupEditNumber, "7");
            test::setEditText(edit, res::kGroupEditName, "月报汇总");
            test::setEditText(edit, res::kGroupEditPath, "r\\<1>\\<2>.kvz");
            {
                // A second connection to the same year file plays the other program; its open
                // transaction holds the write lock until the rollback.
                platform::Database other(db()->name());
                other.beginTrans();
                // Without this the click would wait out the usual timeout before the message came.
                db()->setBusyTimeout(0);  // the wait has run out at once
                edit.control<QPushButton>(res::kIdOk)->click();
                db()->setBusyTimeout(kUsualBusyTimeoutMs);
                EXPECT_EQ(prompt.lastText(), platform::kDataFileBusy);
                EXPECT_TRUE(edit.isVisible());
                EXPECT_EQ(test::editText(edit, res::kGroupEditName), "月报汇总");
                EXPECT_EQ(count("Select Count(*) From SheetTab"), 0);
                other.rollback();
            }
            // The same click now succeeds with the texts still in the fields, so nothing had to be
            // typed again.
            edit.control<QPushButton>(res::kIdOk)->click();
            EXPECT_FALSE(edit.isVisible());
        });
        // Returns once the edit dialog has closed, and true means the group was stored.
        storedAfterRelease = dialog.List().EditGroup(true, -1);
        dialog.reject();
    });
    ASSERT_TRUE(tree->RunCommand(res::kCmdReportGroups));
    EXPECT_TRUE(storedAfterRelease);
    EXPECT_EQ(text("Select N1||'|'||Na||'|'||Pth From SheetTab"), "7|月报汇总|r\\<1>\\<2>.kvz");
}

// Each text is just over its limit in GBK bytes: 252 against 250 for the name, 2 + 250 for the
// path, 102 against 100 for the key name and 21 against 20 for the number.
TEST_F(ReportDialogErrors, TextsWiderThanTheirColumnsAreRefusedBeforeAnythingIsWritten) {
    const int format[3] = {1, 1, 0};
    db()->execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'','资产负债表','')");
    const CBbCatalogItem old(1, "", "资产负债表", "");
    struct Case {
        const char* name;
        std::function<void()> store;
        std::string message;
    } cases[] = {
        {"group name",
         [&] {
             StoreGroup(db(), -1, {8, 1, Wide(252), "r.kvz", {}});
         },
         "报表名称超过250个字节，不能存盘！"},
        {"group path",
         [&] {
             StoreGroup(db(), -1, {8, 1, "月报", "r\\" + Wide(250), {}});
         },
         "路径格式超过250个字节，不能存盘！"},
        {"format key name",
         [&] {
             StoreFormatRow(db(), 1, true, format, {9, Wide(102)});
         },
         "关键字名称超过100个字节，不能存盘！"},
        {"reporting number",
         [&] {
             // The item differs from the stored row only in its reporting number, so that is the
             // one text that can be refused.
             CBbCatalogItem renamed = old;
             renamed.srptNo = std::string(21, '1');
             renamed.Rename(old, db());
         },
         "上报表号超过20个字节，不能存盘！"},
    };
    // The largest srptNo is taken along with the counts, because a rename that went through would
    // change a value but no count.
    const std::string before = text("Select Count(*)||'/'||Coalesce(Max(srptNo),'') From bbInfo7") +
                               text("Select Count(*) From SheetTab") + text("Select Count(*) From FMT2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.store();
            // Reached only when the store call returned without a refusal, which would otherwise
            // pass unnoticed.
            ADD_FAILURE() << "stored";
        } catch (const StoreRefusal& refusal) {
            EXPECT_EQ(std::string(refusal.what()), c.message);
        }
    }
    EXPECT_EQ(text("Select Count(*)||'/'||Coalesce(Max(srptNo),'') From bbInfo7") +
                  text("Select Count(*) From SheetTab") + text("Select Count(*) From FMT2"),
              before);
}

}  // namespace
