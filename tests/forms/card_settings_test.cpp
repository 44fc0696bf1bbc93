// The card print settings: the rows they store and read back, the paper text, and the page setup
// dialog 970 with its checks in order.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "card_fixture.h"
#include "common/refused_write.h"
#include "common/unit_of_work.h"
#include "form_view_fixture.h"
#include "forms/card_page_setup_dlg.h"
#include "platform/database.h"
#include "res/card_ids.h"
#include "res/print_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/font_dialog.h"

namespace test {
namespace {

// ParseCardPaper takes the leading number as the width and the one after the x as the length,
// passing over a size name behind them. A missing length is no failure here: "2100" reads as 2100
// and 0, and the dialog's own checks turn such a paper away.
TEST(CardPaper, TheTextGivesWidthAndLength) {
    struct Case {
        const char* text;
        bool read;
        int width;
        int length;
    };
    const Case cases[] = {
        {"2970 x 4200 A3纸", true, 2970, 4200},
        {"2970x4200", true, 2970, 4200},
        {"  1400 x 2030 大32开", true, 1400, 2030},
        {"2500 x 3000 自定义", true, 2500, 3000},
        {"2100", true, 2100, 0},
        {"A4纸", false, 0, 0},
        {"", false, 0, 0},
        {"02100 x 2970", false, 2100, 0},  // not written as the number it starts with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both start at -1, which no case expects, so the rows expecting 0 show that the parser
        // sets its outputs even where it returns false.
        int width = -1;
        int length = -1;
        EXPECT_EQ(ParseCardPaper(c.text, width, length), c.read);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(length, c.length);
    }
}

struct CardSettings : CardFixture {
    // The dialog of a card never set up, shown without being run.
    std::unique_ptr<CCardPageSetupDlg> ShowDialog() {
        // Paper, margins and fonts keep the setting's defaults. Rows already stored under the key
        // are read by the dialog itself, which is how a stored landscape card can show up through
        // this helper.
        CCardPrintSetting setting;
        setting.title = "样品卡片";
        setting.screenWidth = 790;
        setting.screenHeight = 470;
        setting.key = kCardKey;
        auto dialog = std::make_unique<CCardPageSetupDlg>(setting, settings());
        dialog->show();
        return dialog;
    }
};

TEST_F(CardSettings, ConfirmingAnUntouchedCardStoresOnlyTitleScreenAndTheFontsAwayFromTheBaseFont) {
    auto dialog = ShowDialog();
    EXPECT_EQ(dialog->control<QComboBox>(res::kCardPaper)->currentText().toStdString(), "2100 x 2970 A4纸");
    EXPECT_TRUE(dialog->control<QRadioButton>(res::kCardPortrait)->isChecked());
    dialog->OnCommand(res::kCardConfirm);
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Whole maps are compared, so a row too many fails as well as a missing one. Paper (30, 31)
    // and orientation (50) stand at their defaults and leave no row; of the body font only the
    // size 12 is stored, not the face (213).
    const std::map<int, std::string> expected = {{10, "样品卡片"}, {60, "790"},   {61, "470"},
                                                 {100, "24"},      {113, "黑体"}, {200, "12"}};
    EXPECT_EQ(StoredRows(), expected);
}

// A settings file that takes no write (an I/O error, another program's lock): the user reads why, the
// dialog stays, nothing is stored, and the same confirm stores the card's rows after.
TEST_F(CardSettings, ASettingsFileThatTakesNoWriteIsToldWithItsReason) {
    for (const RefusedWrite& c : kRefusedWrites) {
        SCOPED_TRACE(c.what);
        // The case before ended with a successful save. Without this delete the check for an empty
        // store would fail from the second case on.
        test::InUnitOfWork(*settings(),
                           [&] { CSysCsRow(settings()).Delete(CCardPrintSetting::kGroup, kCardKey); });
        auto dialog = ShowDialog();
        prompt.clear();
        // A fatal failure inside the helper would leave only the helper; the macro ends the test
        // as well. The refusal lasts no longer than this call, so the confirm further down can
        // write.
        ASSERT_NO_FATAL_FAILURE(
            WriteWhileRefused(*settings(), c.held, [&] { dialog->OnCommand(res::kCardConfirm); }));
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{
                                      std::string("卡片的打印设置未能保存，原有设置保持不变：") + c.reason});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(StoredRows().empty());
        dialog->OnCommand(res::kCardConfirm);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(StoredRows().at(10), "样品卡片");
    }
}

// One dialog serves all the cases and the successful save at the end, so a refused confirm must
// leave it usable. Each round overwrites all seven edits, and nothing carries over from the case
// before.
TEST_F(CardSettings, DialogRefusesInOrderAndStoresNothingUntilAllChecksPass) {
    struct Case {
        const char* name;
        const char* paper;
        const char* margins[4];  // left, top, right, bottom
        const char* screen[2];
        const char* message;
        int focus;
    };
    // Where several checks could object, the earliest must win: "A4纸" gives width 0, yet the
    // missing width is named and not a paper too small; "2100 x" gives length 0, which margins of
    // 200 + 200 would not fit either, yet the paper is named. The margin cases fail by their sums:
    // 600 + 600 over 1000, 1500 + 1500 over 2970. In the screen case the height 49 is refused, but
    // the focus goes to the width.
    const Case cases[] = {
        {"no width",
         "A4纸",
         {"200", "200", "200", "200"},
         {"790", "470"},
         "未录入有效的纸张宽度！",
         res::kCardPaper},
        {"narrow", "400 x 2970", {"0", "0", "0", "0"}, {"790", "470"}, "纸张太小！", res::kCardPaper},
        {"no length", "2100 x", {"200", "200", "200", "200"}, {"790", "470"}, "纸张太小！", res::kCardPaper},
        {"margins across",
         "1000 x 2970",
         {"600", "200", "600", "200"},
         {"790", "470"},
         "纸张宽度无法与纸边距匹配！",
         res::kCardMarginLeft},
        {"margins down",
         "2100 x 2970",
         {"200", "1500", "200", "1500"},
         {"790", "470"},
         "纸张长度无法与纸边距匹配！",
         res::kCardMarginTop},
        {"screen",
         "2100 x 2970",
         {"200", "200", "200", "200"},
         {"790", "49"},
         "屏幕尺寸太小！",
         res::kCardScreenWidth},
    };
    // The order has to match Case::margins, as one index runs through both.
    const int marginIds[] = {res::kCardMarginLeft, res::kCardMarginTop, res::kCardMarginRight,
                             res::kCardMarginBottom};
    auto dialog = ShowDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog->control<QComboBox>(res::kCardPaper)->setEditText(QString::fromUtf8(c.paper));
        for (int i = 0; i < 4; ++i)
            test::setEditText(*dialog, marginIds[i], c.margins[i]);
        test::setEditText(*dialog, res::kCardScreenWidth, c.screen[0]);
        test::setEditText(*dialog, res::kCardScreenHeight, c.screen[1]);
        prompt.clear();
        dialog->OnCommand(res::kCardConfirm);
        ASSERT_EQ(prompt.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(CKwDlg::ControlId(dialog->focusWidget()), c.focus);
        EXPECT_TRUE(StoredRows().empty());
    }
    // Landscape A3 typed without blanks: stored upright with the flag.
    dialog->control<QComboBox>(res::kCardPaper)->setEditText("2970x4200");
    test::setEditText(*dialog, res::kCardTitle, "新卡片");
    // Replaces the 49 left by the last case, which would be refused again; its margins of 200 and
    // width of 790 stay.
    test::setEditText(*dialog, res::kCardScreenHeight, "300");
    dialog->control<QRadioButton>(res::kCardLandscape)->setChecked(true);
    prompt.clear();
    dialog->OnCommand(res::kCardConfirm);
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const std::map<int, std::string> rows = StoredRows();
    EXPECT_EQ(rows.at(10), "新卡片");
    // The sides are exchanged on loading when row 50 is 1, so rows stored already turned would be
    // turned back.
    EXPECT_EQ(rows.at(30), "2970");
    EXPECT_EQ(rows.at(31), "4200");
    EXPECT_EQ(rows.at(50), "1");
    EXPECT_EQ(rows.at(61), "300");
}

TEST_F(CardSettings, FontButtonsChangeTheirOwnFont) {
    auto dialog = ShowDialog();
    // Registered before the button's command is sent, because the font dialog opens inside that
    // command.
    AnswerModal<CKwFontDlg>([](CKwFontDlg& font) {
        for (const auto& [id, text] : {std::pair{res::kFontFace, "黑体"}, std::pair{res::kFontSize, "20"}}) {
            auto* list = font.control<QComboBox>(id);
            const int index = list->findText(QString::fromUtf8(text));
            ASSERT_GE(index, 0) << text;
            list->setCurrentIndex(index);
            // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the
            // test emits it itself.
            emit list->activated(index);
        }
        font.OnCommand(res::kIdOk);
    });
    dialog->OnCommand(res::kCardBodyFont);
    dialog->OnCommand(res::kCardConfirm);
    const std::map<int, std::string> rows = StoredRows();
    EXPECT_EQ(rows.at(200), "20");
    EXPECT_EQ(rows.at(213), "黑体");
    EXPECT_EQ(rows.at(100), "24");  // the title's font as it was
    EXPECT_EQ(dialog->Setting().bodyFont.lfFaceName, "黑体");
}

TEST_F(CardSettings, FailedSaveKeepsTheStoredRowsAndTheDialogOpen) {
    auto first = ShowDialog();
    first->OnCommand(res::kCardConfirm);
    const std::map<int, std::string> before = StoredRows();
    // With no rows to begin with, the comparison at the end would hold without anything having
    // been kept.
    ASSERT_FALSE(before.empty());
    // The trigger aborts the insert of row 61 and lets the card's other rows through. As a save
    // replaces the rows of its key, whatever it had removed or inserted by then has to be rolled
    // back for the old rows to survive.
    settings()->execute(
        "Create Trigger RefuseScreenHeight Before Insert On SysCsTab When New.CsNa='61' "
        "Begin Select Raise(Abort, 'refused'); End",
        platform::dbFailOnError);
    auto dialog = ShowDialog();
    // A new title makes a half-done save visible: row 10 would otherwise read the same before and
    // after.
    test::setEditText(*dialog, res::kCardTitle, "新卡片");
    prompt.clear();
    dialog->OnCommand(res::kCardConfirm);
    // Another program's trigger refuses the row, in words of its own that are not Chinese.
    EXPECT_EQ(prompt.lastText(), "卡片的打印设置未能保存，原有设置保持不变：数据文件的规则拒绝了这次写入！");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(StoredRows(), before);
}

TEST_F(CardSettings, StoredValuesReadBackWithThePaperTurnedForLandscape) {
    CCardPrintSetting stored;
    stored.key = kCardKey;
    stored.title = "王's 卡";  // a quote is a character like any other
    stored.margins = {150, 200, 250, 300};
    stored.bodyColour = 0x0000FF;
    stored.landscape = 1;
    stored.titleFont.lfItalic = 255;
    stored.bodyFont.lfFaceName = "楷体_GB2312";
    stored.Save(settings());
    CCardPrintSetting other;
    other.key = kCardKey + 1;
    other.Save(settings());
    stored.Save(settings());  // saving again replaces the rows of its own key only
    EXPECT_EQ(StoredRows().count(20), 1u);
    EXPECT_FALSE(StoredRows(kCardKey + 1).empty());
    EXPECT_EQ(StoredRows().at(105), "255");

    CCardPrintSetting loaded;
    loaded.key = kCardKey;
    // 640 differs from the 0 that the saved setting left in its screen width, so the last check on
    // this record shows Load taking a stored 0 like any other value.
    loaded.screenWidth = 640;  // no row: the value stays
    loaded.Load(settings());
    EXPECT_EQ(loaded.title, stored.title);
    EXPECT_EQ(loaded.margins, stored.margins);
    EXPECT_EQ(loaded.bodyColour, stored.bodyColour);
    EXPECT_EQ(loaded.titleFont, stored.titleFont);
    EXPECT_EQ(loaded.bodyFont, stored.bodyFont);
    // The paper was saved upright at its default 2100 x 2970; with the landscape flag set, Load
    // hands it out as 2970 x 2100.
    EXPECT_EQ(loaded.paperWidth, 2970);
    EXPECT_EQ(loaded.paperLength, 2100);
    EXPECT_EQ(loaded.screenWidth, 0);  // stored as 0 by the record above

    // The dialog shows the paper upright, a size off the list as its own.
    auto dialog = ShowDialog();
    EXPECT_EQ(dialog->control<QComboBox>(res::kCardPaper)->currentText().toStdString(), "2100 x 2970 A4纸");
    EXPECT_TRUE(dialog->control<QRadioButton>(res::kCardLandscape)->isChecked());
    dialog->close();
    stored.landscape = 0;
    stored.paperWidth = 2500;
    stored.paperLength = 3000;
    stored.Save(settings());
    dialog = ShowDialog();
    EXPECT_EQ(dialog->control<QComboBox>(res::kCardPaper)->currentText().toStdString(), "2500 x 3000 自定义");
}

// The same layout is loaded twice. Without rows it takes the title and the band height 10 from the
// arguments and keeps its defaults for the rest; with rows, the stored title wins over the
// argument.
TEST_F(CardSettings, LayoutKeepsItsDefaultsWithoutRowsAndTakesStoredOnes) {
    CCardLayout card;
    card.LoadSettings(settings(), kCardKey, 10, "默认标题");
    EXPECT_EQ(card.title.text, "默认标题");
    EXPECT_EQ(card.title.bottom, 10);
    EXPECT_EQ(card.screenWidth, 790);
    EXPECT_EQ(card.screenHeight, 470);
    EXPECT_EQ(card.paperWidth, 2100);
    EXPECT_EQ(card.printMargins.left, 200);
    EXPECT_EQ(card.titleFont.lfFaceName, "黑体");

    CCardPrintSetting stored;
    stored.key = kCardKey;
    stored.title = "存的标题";
    stored.screenWidth = 600;
    stored.screenHeight = 400;
    stored.landscape = 1;
    stored.Save(settings());
    card.LoadSettings(settings(), kCardKey, 10, "默认标题");
    EXPECT_EQ(card.title.text, "存的标题");
    EXPECT_EQ(card.screenWidth, 600);
    EXPECT_EQ(card.paperWidth, 2970);  // printed across the long side
    EXPECT_EQ(card.landscape, 1);
}

}  // namespace
}  // namespace test
