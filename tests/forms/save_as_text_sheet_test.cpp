/*
 * Drives the pages of a save-as-text dialog without a user: ticking columns, previewing the text,
 * then naming the file. The sheet is built on an open document, and commands are sent to it
 * through OnCommand as its buttons would send them. Ticks decide whether Next is enabled and which
 * columns reach the preview, and Finish closes the sheet only when a file was written. Messages
 * are read back from the fixture's prompt.
 */
#include "forms/save_as_text_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>
#include <filesystem>
#include <fstream>

#include "forms/save_as_text.h"
#include "kw_doc_fixture.h"
#include "res/save_text_ids.h"

namespace {

using test::DocColumn;

// The trailing 4 on the amount column is its scale: the list shows it as 万倍, and a stored 3
// appears in the text as 30000.
const std::vector<DocColumn> kColumns = {
    {101, "名称/STRING/LEFT"}, {102, "金额/NUMBER/RIGHT/10/4"}, {103, "备注/STRING/CENTER"}};

struct SaveAsTextSheetTest : test::KwDocFixture {
    bool enabled(const CSaveAsTextSheet& sheet, int id) {
        return sheet.control<QPushButton>(id)->isEnabled();
    }
    CTextColumnList& list(const CSaveAsTextSheet& sheet) {
        // Casting to a reference throws if the control has another type, so a wrong control ends
        // the test instead of being used.
        return dynamic_cast<CTextColumnList&>(*sheet.control(res::kSaveTextColumnList));
    }
};

TEST_F(SaveAsTextSheetTest, ListsDisplayedColumnsAndNeedsATickToGoOn) {
    const auto doc = open(kColumns, {{"甲", "1", ""}});
    CSaveAsTextSheet sheet(*doc);
    sheet.show();

    ASSERT_EQ(list(sheet).GetItemCount(), 3);
    // Row 1 is the second column, hence the 2 in its first cell: list rows count from zero, the
    // displayed numbers from one.
    const std::vector<std::string> amount = {"2",  "金额", "",  "固定栏", "数值", "居右",
                                             "10", "10",   "0", "2",      "万倍"};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(list(sheet).GetItemText(1, c), amount[c]) << "column " << c;
    EXPECT_EQ(list(sheet).GetItemText(2, 5), "居中");

    // A form never saved as text: nothing ticked, Next disabled until a column is.
    EXPECT_TRUE(sheet.TickedPositions().empty());
    EXPECT_FALSE(enabled(sheet, res::kWizardNext));
    list(sheet).ChangeItemMark(2, true);
    EXPECT_TRUE(enabled(sheet, res::kWizardNext));
    list(sheet).ChangeItemMark(2, false);
    EXPECT_FALSE(enabled(sheet, res::kWizardNext));
}

TEST_F(SaveAsTextSheetTest, RemembersTicksPreviewsAndFinishesOnANewFileOnly) {
    const auto doc = open(kColumns, {{"甲", "", "注"}, {"乙", "3", ""}});
    // This has to happen before the sheet is built, because the ticks it opens with come from the
    // remembered positions.
    save_as_text::RememberPositions(*doc, {0, 1});
    CSaveAsTextSheet sheet(*doc);
    sheet.show();
    EXPECT_EQ(sheet.TickedPositions(), (std::vector<int>{0, 1}));

    sheet.OnCommand(res::kWizardNext);
    ASSERT_EQ(sheet.CurrentPage(), CSaveAsTextSheet::kPreviewPage);
    // The amount column carries scale 4: the text is the scaled one the document shows.
    EXPECT_EQ(sheet.PreviewText(), "甲\t0\r\n乙\t30000\r\n");
    // The widget hands its text back with bare line feeds, so the carriage returns in PreviewText
    // are not expected here.
    EXPECT_EQ(sheet.control<QPlainTextEdit>(res::kSaveTextPreview)->toPlainText().toStdString(),
              "甲\t0\n乙\t30000\n");
    EXPECT_TRUE(enabled(sheet, res::kWizardBack));

    sheet.OnCommand(res::kWizardNext);
    ASSERT_EQ(sheet.CurrentPage(), CSaveAsTextSheet::kFilePage);
    EXPECT_TRUE(enabled(sheet, res::kWizardFinish));
    auto* name = sheet.control<QLineEdit>(res::kSaveTextFileName);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("/样表.TXT")));

    const std::string existing = set.folder() + "/in.TXT";
    std::ofstream(existing) << "x";
    name->setText(QString::fromStdString(existing));
    // Finish on an existing name only reports it and leaves the sheet open, so that another name
    // can be entered below.
    sheet.OnCommand(res::kWizardFinish);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(prompt.lastText(), "文件名已存在！");

    const std::string fresh = set.folder() + "/out.TXT";
    name->setText(QString::fromStdString(fresh));
    sheet.OnCommand(res::kWizardFinish);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(prompt.lastText(), "保存完毕！");
}

TEST_F(SaveAsTextSheetTest, FileNameRefusesWildcardsAndPipes) {
    const auto doc = open(kColumns);
    CSaveAsTextSheet sheet(*doc);
    sheet.show();
    auto* name = sheet.control<QLineEdit>(res::kSaveTextFileName);
    EXPECT_EQ(name->maxLength(), 260);
    // The validator takes its text and position by non-const reference, so both need to be
    // variables.
    QString text = QStringLiteral("a?b");
    int pos = 0;
    // Invalid, unlike Intermediate, makes the line edit reject the character as it is typed.
    EXPECT_EQ(name->validator()->validate(text, pos), QValidator::Invalid);
    text = QStringLiteral("/tmp/账簿.TXT");
    EXPECT_EQ(name->validator()->validate(text, pos), QValidator::Acceptable);
}

}  // namespace
