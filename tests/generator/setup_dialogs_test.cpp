#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>

#include "generator/pz_maker_link_dlg.h"
#include "generator/pz_maker_link_edit_dlg.h"
#include "generator/pz_maker_select_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "generator/voucher_generator_services.h"
#include "generator_fixture.h"
#include "res/command_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace generatortest {
namespace {

struct SetupDialogs : GeneratorTest {
    std::string Row(CDaoDatabase* d, int cs, int csn) {
        return GetSqlText(d, "Select Rtrim(CsNa)||'|'||Rtrim(CsVal) From SysCsTab Where Cs=" +
                                 std::to_string(cs) + " And CsN=" + std::to_string(csn));
    }
};

TEST_F(SetupDialogs, SourceDialogStoresThePatternAndTellsTheFileWhereTheLedgerIs) {
    CPzMakerSourceDlg dialog(&db);
    test::answerModal<CPzMakerSourceDlg>([](CPzMakerSourceDlg& d) {
        EXPECT_EQ(d.Edit(0)->text(), ".\\*.CHD");
        d.Edit(0)->setText("./nowhere/*.CHD");
        d.accept();
        EXPECT_TRUE(d.isVisible());  // a pattern that finds nothing keeps the dialog open
        d.Edit(0)->setText(".\\*.CHD");
        d.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(prompt.texts(), (Strings{"数据文件“./nowhere/*.CHD”描述不正确！"}));
    EXPECT_EQ(Row(&db, 9130, 0), "存货账套|.\\*.CHD");
    EXPECT_EQ(Row(source.get(), 0, 0), "会计账套|" + set.folder() + "/*.yqd");
}

// Another account set that lies where it registered in the file, while this set's year file wrote the
// file's marks last (it attached the file here since): the file is this set's, nothing is asked or
// taken over, and the registration names this set. The other set's folder beside this set's own
// temporary folder and named after it: the tests run in parallel processes.
TEST_F(SetupDialogs, AFileThisYearFileWroteLastIsItsOwnWhateverItsRegistrationSays) {
    const std::filesystem::path ours(set.folder());
    const std::filesystem::path other = ours.parent_path() / ("另一个账套" + ours.filename().string());
    ASSERT_NE(GeneratorAttachSource(&db, 0, {}).attachment, nullptr);
    std::filesystem::create_directories(other);
    const std::string otherFile = (other / "2006.yqd").string();
    Sql("Vacuum Into " + platform::sqlQuote(otherFile));
    CDaoDatabase(otherFile).execute("Update SysCsTab Set CsVal='另一个' Where Cs=9134 And CsN=0",
                                    platform::dbFailOnError);
    const std::string registered = other.string() + "/*.yqd";
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(0,0,'会计账套'," + platform::sqlQuote(registered) +
        ")");
    CPzMakerSourceDlg dialog(&db);
    test::answerModal<CPzMakerSourceDlg>([](CPzMakerSourceDlg& d) { d.accept(); });
    prompt.clear();
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(prompt.texts(), Strings{});
    EXPECT_EQ(Row(source.get(), 0, 0), "会计账套|" + set.folder() + "/*.yqd");
    ASSERT_NE(GeneratorAttachSource(&db, 0, {}).attachment, nullptr);
    std::filesystem::remove_all(other);
}

TEST_F(SetupDialogs, SelectDialogShowsAndStoresTheGeneratorInUse) {
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','6')");
    {
        CPzMakerSelectDlg dialog(&db);
        test::answerModal<CPzMakerSelectDlg>([](CPzMakerSelectDlg& d) {
            EXPECT_EQ(d.List().GetFirstSelected(), 6);
            EXPECT_EQ(d.List().GetItemText(6, 0), "存货销售收入");
            d.List().SelectItem(2);
            d.accept();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    }
    EXPECT_EQ(Row(&db, 9131, 1), "在使用凭证生成器索引|2");
    // No row chosen: no generator in use.
    CPzMakerSelectDlg dialog(&db);
    test::answerModal<CPzMakerSelectDlg>([](CPzMakerSelectDlg& d) {
        d.List().ClearSelection();
        d.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From SysCsTab Where Cs=9131"), 0);
}

struct LinkDialog : SetupDialogs {
    // Answers the next edit dialog with the texts, then cancels the one that opens after it.
    static void Enter(Strings texts, bool thenCancel = true) {
        test::answerModal<CPzMakerLinkEditDlg>([texts, thenCancel](CPzMakerLinkEditDlg& d) {
            for (std::size_t i = 0; i < texts.size(); ++i)
                d.Edit(static_cast<int>(i))->setText(QString::fromStdString(texts[i]));
            d.accept();
            if (!d.isVisible() && thenCancel)
                test::answerModal<CPzMakerLinkEditDlg>([](CPzMakerLinkEditDlg& e) { e.reject(); });
        });
    }
};

TEST_F(LinkDialog, NewRelationsAreCheckedAndShown) {
    CPzMakerLinkDlg dialog(&db);
    test::answerModal<CPzMakerLinkDlg>([this](CPzMakerLinkDlg& d) {
        EXPECT_EQ(d.SourceCombo().itemText(0), "存货账套  .\\*.CHD");
        EXPECT_EQ(d.Categories().GetItemCount(), 11);
        EXPECT_EQ(d.CategoryIndex(), 0);
        ASSERT_EQ(d.Links().GetColumnCount(), 3);
        EXPECT_EQ(d.Links().GetColumnHeading(2), "存    货");
        // An account with sub-accounts, a missing stock item, then a good relation.
        test::answerModal<CPzMakerLinkEditDlg>([this](CPzMakerLinkEditDlg& e) {
            EXPECT_EQ(e.windowTitle(), "增加凭证生成器数据关联项");
            // Codes of several levels show whole.
            for (int item : {0, 1, 2})
                EXPECT_GE(e.Edit(item)->width(),
                          e.Edit(item)->fontMetrics().horizontalAdvance("1405-1-12-3"));
            e.accept();
            e.Edit(0)->setText("1243");
            e.accept();
            e.Edit(0)->setText("1243-01");
            e.Edit(1)->setText("A");
            e.Edit(2)->setText("09");
            e.accept();
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(prompt.texts(), (Strings{"会计科目不能为空！", "符合条件的会计科目不存在！",
                                               "符合条件的对应科目不存在！"}));
            e.Edit(2)->setText("01");
            e.accept();
            test::answerModal<CPzMakerLinkEditDlg>([](CPzMakerLinkEditDlg& again) {
                // The next one starts empty (the codes just entered would only be refused as a
                // duplicate): the code typed goes in, and Shift+Tab back from the next control
                // selects it again.
                for (int item : {0, 1, 2})
                    EXPECT_EQ(again.Edit(item)->text(), "");
                again.activateWindow();  // as the window manager does with a dialog that opens
                QApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), again.Edit(0));
                test::typeText(again.Edit(0), "1243-02");
                EXPECT_EQ(again.Edit(0)->text(), "1243-02");
                test::pressKey(again.Edit(0), Qt::Key_Tab);
                ASSERT_NE(QApplication::focusWidget(), again.Edit(0));
                test::sendKey(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                ASSERT_EQ(QApplication::focusWidget(), again.Edit(0));
                test::typeText(again.Edit(0), "1243-01");
                EXPECT_EQ(again.Edit(0)->text(), "1243-01");
                again.reject();
            });
        });
        d.Links().NewItem();
        ASSERT_EQ(d.Links().GetItemCount(), 1);
        EXPECT_EQ(d.Links().GetFirstSelected(), 0);
        EXPECT_EQ(Op("1243-01"), "1");
        // Changing nothing writes nothing.
        test::answerModal<CPzMakerLinkEditDlg>([](CPzMakerLinkEditDlg& e) {
            EXPECT_EQ(e.windowTitle(), "修改凭证生成器数据关联项");
            e.accept();
            EXPECT_FALSE(e.isVisible());
        });
        d.Links().ModifyItem();
        // The account marked '1' cannot go into another category.
        d.Categories().SelectItem(1);
        EXPECT_EQ(d.CategoryIndex(), 1);
        EXPECT_EQ(d.Links().GetColumnCount(), 2);
        test::answerModal<CPzMakerLinkEditDlg>([this](CPzMakerLinkEditDlg& e) {
            prompt.clear();
            e.Edit(0)->setText("1243-01");
            e.Edit(1)->setText("");
            e.accept();
            EXPECT_EQ(prompt.lastText(), "符合条件的会计科目不存在！");
            e.reject();
        });
        d.Links().NewItem();
        d.reject();
    });
    dialog.exec();
}

// Codes typed key by key into 增加凭证生成器数据关联项 stay in their fields and are stored: the account,
// then Tab to the warehouse and on to the stock item ("1243-01 Tab A Tab 01-001"), the 浏览 after them.
TEST_F(LinkDialog, CodesTypedIntoTheFieldsStay) {
    CPzMakerLinkDlg dialog(&db);
    test::answerModal<CPzMakerLinkDlg>([this](CPzMakerLinkDlg& d) {
        test::answerModal<CPzMakerLinkEditDlg>([](CPzMakerLinkEditDlg& e) {
            e.activateWindow();  // as the window manager does with a dialog that opens
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), e.Edit(0));
            const char* typed[] = {"1243-01", "A", "01-001"};
            for (int field = 0; field < 3; ++field) {
                SCOPED_TRACE(field);
                ASSERT_EQ(QApplication::focusWidget(), e.Edit(field));
                test::typeText(e.Edit(field), typed[field]);
                test::pressKey(e.Edit(field), Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(e.Edit(field)->text().toStdString(), typed[field]);
            }
            e.accept();
            EXPECT_FALSE(e.isVisible());
            // The next relation, entered in the dialog that opens again, is taken as well.
            test::answerModal<CPzMakerLinkEditDlg>([](CPzMakerLinkEditDlg& again) {
                again.Edit(0)->setText("1243-01");
                again.Edit(1)->setText("A");
                again.accept();
                EXPECT_FALSE(again.isVisible());
                test::answerModal<CPzMakerLinkEditDlg>([](CPzMakerLinkEditDlg& last) { last.reject(); });
            });
        });
        d.Links().NewItem();
        EXPECT_EQ(test::listRows(d.Links()), (Strings{"1243-01|A|01-001", "1243-01|A|"}));
        d.reject();
    });
    dialog.exec();
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(LinkDialog, DeletingSelectsTheRowAtTheSameIndexOrTheLast) {
    CPzMaker maker;
    maker.Init(&db);
    const CPzMakerKno kno(maker);
    for (const char* account : {"1001", "1002-01", "1002-02"})
        ASSERT_TRUE(kno.Insert(0, 6, {account, account, "", "", "", ""}));
    CPzMakerLinkDlg dialog(&db);
    test::answerModal<CPzMakerLinkDlg>([this](CPzMakerLinkDlg& d) {
        d.Categories().SelectItem(6);
        ASSERT_EQ(d.Links().GetItemCount(), 3);
        d.Links().SelectItem(2);
        prompt.queueAnswer(platform::Answer::Yes);
        d.Links().DeleteItems();
        EXPECT_EQ(d.Links().GetItemCount(), 2);
        EXPECT_EQ(d.Links().GetFirstSelected(), 1);
        prompt.queueAnswer(platform::Answer::No);
        d.Links().DeleteItems();
        EXPECT_EQ(d.Links().GetItemCount(), 2);
        // The completeness check from the category list.
        prompt.clear();
        d.Categories().SendCommand(res::kCmdOpen);
        // Payables partner K1 has no relation left.
        EXPECT_NE(prompt.lastText().find("\tK1 \n"), std::string::npos) << prompt.lastText();
        d.reject();
    });
    dialog.exec();
}

TEST_F(LinkDialog, ASourceThatCannotOpenLeavesTheRelationsDisabled) {
    Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套','./nowhere/*.CHD')");
    CPzMakerLinkDlg dialog(&db);
    test::answerModal<CPzMakerLinkDlg>([this](CPzMakerLinkDlg& d) {
        EXPECT_FALSE(d.Links().isEnabled());
        EXPECT_EQ(d.Links().GetColumnCount(), 0);
        EXPECT_FALSE(d.Categories().IsCommandEnabled(res::kCmdOpen));
        EXPECT_TRUE(prompt.texts().empty());
        d.reject();
    });
    dialog.exec();
}

}  // namespace
}  // namespace generatortest
