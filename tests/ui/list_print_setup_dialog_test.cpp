/*
 * Drives the page setup dialog of a list the way a user would: a test opens it on a settings
 * database, fills controls found by their ids and clicks confirm or cancel. The outcome is read in
 * three places: the messages collected by the scripted prompt, the state of the dialog, and the
 * settings loaded again from the database. Accepted input must reach the database and close the
 * dialog, while refused input or a refused write must leave the stored settings alone and the
 * dialog open.
 */
#include "ui/list_print_setup_dialog.h"
#include "common/unit_of_work.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/refused_write.h"
#include "core/sys_cs_row.h"
#include "dialog_fixture.h"
#include "print_test_support.h"
#include "res/print_ids.h"
#include "ui/font_dialog.h"

namespace {

constexpr int kList = 8;

struct PageSetupTest : ::testing::Test {
    test::TestDialogHost host;
    test::SettingsDb s;
    platform::ScopedScriptedPrompt prompt;

    void store(int key, const std::string& value) {
        CSysCsRow row;
        row.Set(CListPrintSettings::kGroup, kList, std::to_string(key), value);
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Insert(row); });
    }
    // The list number selects the stored rows and the title stands in while no title row exists,
    // so both are set before the dialog is shown. The dialog keeps a pointer to the fixture's
    // database; it is a local of each test and therefore goes first.
    std::unique_ptr<CListPageSetupDlg> open() {
        auto dialog = std::make_unique<CListPageSetupDlg>();
        dialog->m_Settings.listNumber = kList;
        dialog->m_Settings.title = "科目表";
        dialog->SetDatabase(&s.db);
        dialog->show();
        return dialog;
    }
    static std::string paperText(CListPageSetupDlg& d) {
        return d.control<QComboBox>(res::kPagePaper)->currentText().toStdString();
    }
    static void confirm(CListPageSetupDlg& d) { d.control<QPushButton>(res::kPageConfirm)->click(); }
    // Loads into a new object, so the checks see what is in the database and not what the dialog
    // holds in memory.
    CListPrintSettings stored() {
        CListPrintSettings settings;
        settings.listNumber = kList;
        settings.Load(&s.db);
        return settings;
    }
};

}  // namespace

TEST_F(PageSetupTest, ShowsTheStoredPaperUpright) {
    // An empty row list means initial settings, A4 upright. With key 50 set to 1, Load gives 2970
    // x 2100, yet the box must still read 2100 x 2970 and only the radio button tells the
    // orientation. A size without a name of its own, such as 1500 x 2000, is shown as 自定义.
    struct Case {
        std::vector<std::pair<int, std::string>> rows;
        std::string paper;
        bool landscape;
    } cases[] = {
        {{}, "2100 x 2970 A4纸", false},
        {{{50, "1"}}, "2100 x 2970 A4纸", true},
        {{{30, "1840"}, {31, "2600"}}, "1840 x 2600 16开", false},
        {{{30, "1500"}, {31, "2000"}, {50, "1"}}, "1500 x 2000 自定义", true},
    };
    for (const Case& c : cases) {
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Delete(CListPrintSettings::kGroup, kList); });
        for (const auto& [key, value] : c.rows)
            store(key, value);
        auto dialog = open();
        EXPECT_EQ(paperText(*dialog), c.paper);
        EXPECT_EQ(dialog->control<QRadioButton>(res::kPageLandscape)->isChecked(), c.landscape) << c.paper;
        // No title row is stored in these cases, so the title given in open() must survive the
        // load.
        EXPECT_EQ(dialog->control<QLineEdit>(res::kPageTitle)->text(), "科目表");
    }
}

TEST_F(PageSetupTest, ThePaperTextIsCheckedBeforeAnythingIsStored) {
    struct Case {
        const char* paper;
        const char* message;  // nullptr: accepted
        // Read for accepted papers only; refused ones leave them 0 and use the focus instead.
        int width, length;
        int focus;
    } cases[] = {
        {"1500*2000", nullptr, 1500, 2000, 0},
        {"  2970 x 4200 A3纸", nullptr, 2970, 4200, 0},
        {"1840", nullptr, 1840, 2970, 0},  // no second number: the length stays
        {"abc", "未录入有效的纸张宽度！", 0, 0, res::kPagePaper},
        {"02100 x 2970", "未录入有效的纸张宽度！", 0, 0, res::kPagePaper},
        {"400 x 2970", "纸张术小！", 0, 0, res::kPagePaper},
        {"2100 x 499", "纸张术小！", 0, 0, res::kPagePaper},
        {"600 x 2970", "纸张宽度无法与纸边距匹配！", 0, 0,
         res::kPageMarginLeft},  // margins 200 + 500 each way
        {"2100 x 600", "纸张长度无法与纸边距匹配！", 0, 0, res::kPageMarginTop},
    };
    for (const Case& c : cases) {
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Delete(CListPrintSettings::kGroup, kList); });
        prompt.clear();
        auto dialog = open();
        dialog->activateWindow();
        // Left and top stay at their initial 200, so each direction needs more than 200 + 500 =
        // 700. A paper side of 600 is large enough for the size check and fails at the margins,
        // which lets the two messages be told apart.
        test::setEditText(*dialog, res::kPageMarginRight, "500");
        test::setEditText(*dialog, res::kPageMarginBottom, "500");
        dialog->control<QComboBox>(res::kPagePaper)->setEditText(QString::fromUtf8(c.paper));
        confirm(*dialog);
        if (!c.message) {
            EXPECT_TRUE(prompt.texts().empty()) << c.paper;
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.paper;
            EXPECT_EQ(stored().paperWidth, c.width) << c.paper;
            EXPECT_EQ(stored().paperLength, c.length) << c.paper;
            continue;
        }
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.message}) << c.paper;
        EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Stop);
        EXPECT_TRUE(dialog->isVisible()) << c.paper;
        EXPECT_EQ(CKwDlg::ControlId(dialog->focusWidget()), c.focus) << c.paper;
        // The 500 typed for this margin is valid by itself; finding the initial 200 shows that one
        // bad field holds back all of them.
        EXPECT_EQ(stored().margins[kMarginRight], 200) << c.paper;  // nothing stored
    }
}

TEST_F(PageSetupTest, ConfirmStoresTheSettingsAndCancelDoesNot) {
    auto dialog = open();
    test::setEditText(*dialog, res::kPageTitle, "明细账");
    dialog->control<QPlainTextEdit>(res::kPageHead)->setPlainText("单位：O'Neil\n第二行");
    test::setEditText(*dialog, res::kPageBodyHeight, "60");
    test::setEditText(*dialog, res::kPageMarginBottom, "150");
    dialog->control<QRadioButton>(res::kPageLandscape)->setChecked(true);
    dialog->control<QComboBox>(res::kPagePaper)->setCurrentIndex(6);  // 16开
    confirm(*dialog);
    ASSERT_TRUE(prompt.texts().empty());
    const CListPrintSettings saved = stored();
    EXPECT_EQ(saved.title, "明细账");
    // The editor separates lines with a line feed alone, the stored text with carriage return and
    // line feed. The quote must arrive unchanged.
    EXPECT_EQ(saved.pageHead, "单位：O'Neil\r\n第二行");
    EXPECT_EQ(saved.lineHeights[kBandBody], 60);
    EXPECT_EQ(saved.margins[kMarginBottom], 150);
    EXPECT_EQ(saved.landscape, 1);
    // Loaded landscape settings have width and length swapped, so the chosen 1840 x 2600 is
    // compared through the upright accessors.
    EXPECT_EQ(saved.UprightWidth(), 1840);
    EXPECT_EQ(saved.UprightLength(), 2600);

    auto cancelled = open();
    test::setEditText(*cancelled, res::kPageTitle, "不要");
    cancelled->control<QPushButton>(res::kIdCancel)->click();
    EXPECT_EQ(stored().title, "明细账");
}

// A settings file that takes no write (an I/O error, another program's lock): the user reads why, the
// dialog stays with what was typed, the stored settings stay, and the same confirm stores them after.
TEST_F(PageSetupTest, ASettingsFileThatTakesNoWriteIsToldWithItsReason) {
    // Each case needs its own title: the first ends by storing its title, and the check that a
    // refused title is not in the database would fail if the second reused it.
    const struct {
        const char* what;
        const char* title;
        const char* reason;
        bool held;
    } cases[] = {
        {"an I/O error", "现金日记账", "读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！", false},
        {"another program's lock", "银行日记账", "数据文件正被其他程序使用！", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = open();
        test::setEditText(*dialog, res::kPageTitle, c.title);
        prompt.clear();
        // A fatal assertion inside a helper only returns from that helper; the wrapper ends the
        // test here, so the checks below never run on a write that was not refused.
        ASSERT_NO_FATAL_FAILURE(test::WriteWhileRefused(s.db, c.held, [&] { confirm(*dialog); }));
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{
                                      std::string("列表的打印设置未能保存，原有设置保持不变：") + c.reason});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(stored().title, c.title);
        // The write is possible again, and nothing is typed anew: the title must still be in the
        // dialog for this to store it.
        confirm(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(stored().title, c.title);
    }
}

TEST_F(PageSetupTest, ABodyRowHeightOfZeroIsRefused) {
    auto dialog = open();
    dialog->activateWindow();
    // The list printer refuses a stored height of 0 with the same message; here it is stopped
    // before it is stored.
    test::setEditText(*dialog, res::kPageBodyHeight, "0");
    confirm(*dialog);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"正文行高必须大于0！"});
    EXPECT_EQ(CKwDlg::ControlId(dialog->focusWidget()), res::kPageBodyHeight);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PageSetupTest, InputStaysWithinTheStoredWidths) {
    auto dialog = open();
    // The limit counts bytes of the stored text, not characters: a Chinese character takes two, so
    // 99 of them and two letters make 198 + 2 = 200, which just fits.
    auto* head = dialog->control<QPlainTextEdit>(res::kPageHead);
    head->setPlainText(QString(99, QChar(0x4E2D)) + "ab");  // 200 bytes
    EXPECT_EQ(head->toPlainText().size(), 101);
    // The break counts as two because it is stored as carriage return and line feed, giving 198 +
    // 2 + 1 = 201.
    head->setPlainText(QString(99, QChar(0x4E2D)) + "\nx");  // 198 bytes, the line break 2 more
    EXPECT_EQ(head->toPlainText().size(), 101);              // refused: the valid text stays
    auto* height = dialog->control<QLineEdit>(res::kPageTitleHeight);
    height->clear();
    test::typeText(height, "12a3");
    EXPECT_EQ(height->text(), "123");  // digits only, three at most
}

TEST_F(PageSetupTest, FontButtonsSetTheirBandsFont) {
    auto dialog = open();
    // Set up before the click below, because the font dialog is modal and the click does not
    // return until it is closed.
    test::answerModal<CKwFontDlg>([](CKwFontDlg& font) {
        auto* sizes = font.control<QComboBox>(res::kFontSize);
        sizes->setCurrentIndex(sizes->findText("28"));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit sizes->activated(sizes->currentIndex());
        font.control<QPushButton>(res::kIdOk)->click();
    });
    dialog->control<QPushButton>(res::kPageBodyFont)->click();
    confirm(*dialog);
    const CListPrintSettings saved = stored();
    EXPECT_EQ(saved.fonts[kBandBody].lfHeight, 28);
    // The title keeps its initial height of 22: the body button touches no other band.
    EXPECT_EQ(saved.fonts[kBandTitle].lfHeight, 22);
}
