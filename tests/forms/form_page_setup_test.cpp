// The form page setup: the checks of dialog 850 in their order, the upright paper of a landscape
// setting, the font list, defaults and spin buttons, and the command storing the setting.
#include "forms/form_page_setup_dlg.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "common/refused_write.h"
#include "core/data_access.h"
#include "core/op_log.h"
#include "form_view_fixture.h"
#include "res/command_ids.h"
#include "res/form_view_ids.h"

namespace test {
namespace {

// In the same order as the fields of a case below, which are filled in by index; a change to one
// must be made in the other.
constexpr int kFieldIds[] = {res::kFormPageWidth, res::kFormPageLength, res::kFormPageRow,
                             res::kFormPageTop,   res::kFormPageBottom, res::kFormPageLeft,
                             res::kFormPageRight};

constexpr const char* kWidthMessage = "无效的页面宽度，\r\r输入另一个数。";
constexpr const char* kLengthMessage = "无效的页面长度，\r\r输入另一个数。";
constexpr const char* kRowMessage = "打印行间距无效，\r\r输入另一个数。";
constexpr const char* kTopMessage = "无效的页头长度，\r\r输入另一个数。";
constexpr const char* kLengthAreaMessage =
    "所给页面除去页头和页脚长度已没有打印区域，\r\r请重新调整页长、页头和页脚之间的长度。";
constexpr const char* kLeftMessage = "无效的页左边距，\r\r输入另一个数。";
constexpr const char* kRightMessage = "无效的页右边距，\r\r输入另一个数。";
constexpr const char* kWidthAreaMessage =
    "所给页面除去左右边距外，已没有打印区域，\r\r请重新调整页宽、页左边距和页右边距之间的长度。";

struct PageSetupTest : KwDocFixture {
    std::string Field(CFormPageSetupDlg& dialog, int id) {
        return dialog.control<QLineEdit>(id)->text().toStdString();
    }
    // 页面设置 in the view: the row spacing typed, OK pressed.
    static void SetUpPage(CKwFormView& view, const char* row) {
        AnswerModal<CFormPageSetupDlg>([row](CFormPageSetupDlg& dialog) {
            dialog.control<QLineEdit>(res::kFormPageRow)->setText(row);
            dialog.OnCommand(res::kIdOk);
        });
        view.OnCommand(res::kCmdPageSetup);
    }
    // The form's set-up as the year file holds it.
    int StoredPageRow() {
        CPrintSetting stored;
        stored.Load(&set.db(), kDocModule, std::to_string(kDocForm));
        return stored.PageRow;
    }
};

// Types seven fields per case, presses OK and compares the one message and the field that gets the
// focus. Where several rules could object, the expected message shows which check comes first.
TEST_F(PageSetupTest, OkChecksTheFieldsInOrderAndStoresWholeTenths) {
    struct Case {
        const char* name;
        std::vector<const char*> fields;  // width, length, line spacing, top, bottom, left, right
        const char* message;              // empty: accepted
        int focus;
    };
    // Width and length must lie between 10.0 and 999.0, and the margins must leave at least 50
    // across and 10 down: 210.0 - 80.1 - 80.0 = 49.9 is refused, while 297.0 - 143.5 - 143.5 =
    // 10.0 passes. The sums must be made in whole tenths: 614 - 1 - 113 is exactly 500, where 61.4
    // - 0.1 - 11.3 in doubles can come out just under 50. An empty field is refused even where 0
    // is allowed.
    const Case cases[] = {
        {"a sound page", {"210.0", "297.0", "5.0", "20.0", "20.0", "20.0", "20.0"}, "", 0},
        {"width 10.0 passes its own check",
         {"10.0", "297.0", "5.0", "20.0", "20.0", "0", "0"},
         kWidthAreaMessage,
         res::kFormPageWidth},
        {"width 9.9", {"9.9", "297.0", "5.0", "20.0", "20.0", "0", "0"}, kWidthMessage, res::kFormPageWidth},
        {"width 999.0", {"999.0", "297.0", "5.0", "20.0", "20.0", "20.0", "20.0"}, "", 0},
        {"width 999.1",
         {"999.1", "297.0", "5.0", "20.0", "20.0", "20.0", "20.0"},
         kWidthMessage,
         res::kFormPageWidth},
        {"length 10.0", {"210.0", "10.0", "5.0", "0", "0", "20.0", "20.0"}, "", 0},
        {"length 9.9",
         {"210.0", "9.9", "5.0", "0", "0", "20.0", "20.0"},
         kLengthMessage,
         res::kFormPageLength},
        {"length 999.1",
         {"210.0", "999.1", "5.0", "0", "0", "20.0", "20.0"},
         kLengthMessage,
         res::kFormPageLength},
        {"no line spacing",
         {"210.0", "297.0", "0", "20.0", "20.0", "20.0", "20.0"},
         kRowMessage,
         res::kFormPageRow},
        {"top as long as the page",
         {"210.0", "297.0", "5.0", "297.0", "0", "20.0", "20.0"},
         kTopMessage,
         res::kFormPageTop},
        {"top and bottom leave 9.9",
         {"210.0", "297.0", "5.0", "143.6", "143.5", "20.0", "20.0"},
         kLengthAreaMessage,
         res::kFormPageBottom},
        {"top and bottom leave 10.0", {"210.0", "297.0", "5.0", "143.5", "143.5", "20.0", "20.0"}, "", 0},
        {"margins leave exactly 50", {"210.0", "297.0", "5.0", "20.0", "20.0", "80.0", "80.0"}, "", 0},
        {"margins leave 50 where doubles would not",
         {"61.4", "297.0", "5.0", "20.0", "20.0", "0.1", "11.3"},
         "",
         0},
        {"top and bottom leave 10 where doubles would not",
         {"210.0", "20.9", "5.0", "1.4", "9.5", "20.0", "20.0"},
         "",
         0},
        {"margins leave 49.9",
         {"210.0", "297.0", "5.0", "20.0", "20.0", "80.1", "80.0"},
         kWidthAreaMessage,
         res::kFormPageWidth},
        {"left wider than the page",
         {"210.0", "297.0", "5.0", "20.0", "20.0", "210.1", "0"},
         kLeftMessage,
         res::kFormPageLeft},
        {"a minus sign",
         {"210.0", "297.0", "5.0", "-5", "20.0", "20.0", "20.0"},
         kTopMessage,
         res::kFormPageTop},
        {"a letter",
         {"210.0", "297.0", "5.0", "20.0", "20.0", "20.0", "2a"},
         kRightMessage,
         res::kFormPageRight},
        {"nothing", {"210.0", "297.0", "5.0", "20.0", "20.0", "", "20.0"}, kLeftMessage, res::kFormPageLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintSetting setting;
        // Kept to show that a refused OK has written nothing, not even the fields that passed
        // before the faulty one.
        const CPrintSetting before = setting;
        CFormPageSetupDlg dialog(&setting, kDocModule);
        dialog.show();
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            dialog.control<QLineEdit>(kFieldIds[i])->setText(QString::fromUtf8(c.fields[i]));
        // The prompt collects messages over all cases, so it is emptied before each OK.
        prompt.clear();
        dialog.OnCommand(res::kIdOk);
        if (*c.message == 0) {
            EXPECT_TRUE(prompt.texts().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            continue;
        }
        ASSERT_EQ(prompt.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompt.messages().back().caption, "Quibra软件-页面设置");
        EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
        // After a refusal the dialog stays open, with the focus on the field to correct.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(CKwDlg::ControlId(dialog.focusWidget()), c.focus);
        EXPECT_TRUE(setting == before);
    }

    // A typed 2.3 is 23 tenths, not 22.
    CPrintSetting setting;
    CFormPageSetupDlg dialog(&setting, kDocModule);
    dialog.show();
    dialog.control<QLineEdit>(res::kFormPageRow)->setText("2.3");
    // 20.3 has no exact binary form either, so a conversion that merely cuts off the fraction
    // could lose a tenth here too.
    dialog.control<QLineEdit>(res::kFormPageLeft)->setText("20.3");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(setting.PageRow, 23);
    EXPECT_EQ(setting.PageLeft, 203);
}

TEST_F(PageSetupTest, LandscapePaperIsShownUprightAndStoredAsLaidOut) {
    CPrintSetting setting;
    setting.PageCopies = 0;
    setting.PageWidth = 2970;
    setting.PageLength = 2100;
    CFormPageSetupDlg dialog(&setting, kDocModule);
    dialog.show();
    EXPECT_EQ(Field(dialog, res::kFormPageWidth), "210.0");
    EXPECT_EQ(Field(dialog, res::kFormPageLength), "297.0");
    EXPECT_TRUE(dialog.control<QRadioButton>(res::kFormPageLandscape)->isChecked());
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(setting.PageWidth, 2970);
    EXPECT_EQ(setting.PageLength, 2100);
    EXPECT_EQ(setting.PageCopies, 0);
}

TEST_F(PageSetupTest, FontListNamesStylesSizesAndColours) {
    CPrintSetting setting;
    // Weight 700 together with italic gives the joint style name, while the text font's 400
    // without italic reads as regular.
    setting.Fonts[CPrintSetting::kHeadFont].lfWeight = 700;
    setting.Fonts[CPrintSetting::kHeadFont].lfItalic = 1;
    setting.Fonts[CPrintSetting::kHeadFont].lfUnderline = 1;
    setting.HeadColor = static_cast<std::int32_t>(Rgb(0, 0, 128));
    // A colour outside the named ones, which the list shows as custom.
    setting.TailColor = static_cast<std::int32_t>(Rgb(1, 2, 3));
    setting.Fonts[CPrintSetting::kTextFont].lfWeight = 400;
    CFormPageSetupDlg dialog(&setting, kDocModule);
    dialog.show();
    CPageFontList& list = dialog.FontList();
    // One row per font: row 1 is the page head, row 2 the body text and row 3 the page tail.
    ASSERT_EQ(list.GetItemCount(), 4);
    const std::vector<std::string> head = {"页头", "楷体_GB2312", "粗斜", "14", "×", "√", "藏青色"};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(list.GetItemText(1, column), head[static_cast<std::size_t>(column)]) << column;
    EXPECT_EQ(list.GetItemText(0, 3), "29");
    EXPECT_EQ(list.GetItemText(2, 2), "常规");
    EXPECT_EQ(list.GetItemText(3, 6), "自定义色");
    for (int id : {43004, 43007, 57634, 57635, 57637, 57642})
        EXPECT_FALSE(list.IsCommandEnabled(id)) << id;

    struct Colour {
        std::uint32_t value;
        const char* name;
    };
    for (const Colour& c : {Colour{Rgb(0, 0, 0), "黑色"}, Colour{Rgb(192, 192, 192), "银色"},
                            Colour{Rgb(255, 0, 255), "紫红色"}, Colour{Rgb(255, 255, 255), "白色"},
                            Colour{Rgb(128, 128, 1), "自定义色"}})
        EXPECT_EQ(PageColourName(c.value), c.name);
}

// Dialog 850 whose colour and font dialogs answer at once, noting whether its buttons were enabled.
class AnsweredPageSetupDlg : public CFormPageSetupDlg {
  public:
    using CFormPageSetupDlg::CFormPageSetupDlg;
    // One entry per chooser call, telling whether OK could be pressed at that moment.
    std::vector<bool> okEnabled;

  protected:
    // Stands in for the chooser, which would wait for a user. Returning true means that a colour
    // was chosen.
    bool ChooseColour(std::int32_t& colour) override {
        okEnabled.push_back(control(res::kIdOk)->isEnabled());
        colour = static_cast<std::int32_t>(Rgb(255, 0, 0));
        return true;
    }
    bool ChooseFont(KwLogFont& font, std::int32_t& colour) override {
        okEnabled.push_back(control(res::kIdOk)->isEnabled());
        font.lfFaceName = "黑体";
        // The height is negative, and the list shows it as the size 20.
        font.lfHeight = -20;
        colour = static_cast<std::int32_t>(Rgb(0, 128, 0));
        return true;
    }
};

TEST_F(PageSetupTest, ColoursAndFontsAreChosenIntoTheCopy) {
    CPrintSetting setting;
    AnsweredPageSetupDlg dialog(&setting, kDocModule);
    dialog.show();
    dialog.OnCommand(res::kFormPageFrameColour);
    // The choice is in the passed setting at once, before any OK. A caller that wants Cancel to
    // undo it must therefore hand in a copy.
    EXPECT_EQ(setting.OutBox, static_cast<std::int32_t>(Rgb(255, 0, 0)));
    EXPECT_NE(setting.FormLine, setting.OutBox);

    // Enter in the list opens the selected row instead of closing the dialog.
    CPageFontList& list = dialog.FontList();
    // Row 2 is the body text, so the font and colour chosen next must land in kTextFont and
    // TextColor.
    list.SelectItem(2);
    dialog.activateWindow();
    // The list must have the focus and the events must have run before the key is sent, since the
    // test is about Enter being taken by the list and not by the dialog's default button.
    list.CurrentView().setFocus();
    QApplication::processEvents();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&list.CurrentView(), &enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(setting.Fonts[CPrintSetting::kTextFont].lfFaceName, "黑体");
    EXPECT_EQ(setting.TextColor, static_cast<std::int32_t>(Rgb(0, 128, 0)));
    EXPECT_EQ(list.GetItemText(2, 1), "黑体");
    EXPECT_EQ(list.GetItemText(2, 3), "20");
    EXPECT_EQ(list.GetItemText(2, 6), "绿色");
    // The rows are refreshed after the choice, and the selection must survive that.
    EXPECT_EQ(list.GetFirstSelected(), 2);
    // Two choosers were opened, one for the frame and one for the font, and OK was disabled during
    // both. It has to be usable again afterwards.
    EXPECT_EQ(dialog.okEnabled, (std::vector<bool>{false, false}));
    EXPECT_TRUE(dialog.control(res::kIdOk)->isEnabled());
}

TEST_F(PageSetupTest, DefaultsAndSpinButtonsRefillTheFields) {
    CPrintSetting setting;
    // Values away from the defaults, so that the defaults button has something to change.
    setting.PageRow = 99;
    setting.PageLeft = 0;
    CFormPageSetupDlg dialog(&setting, kDocModule);
    dialog.show();
    EXPECT_EQ(Field(dialog, res::kFormPageRow), "9.9");
    // A step of -1 raises the field by a tenth and a step of 1 lowers it.
    EXPECT_TRUE(dialog.OnSpin(res::kFormPageWidthSpin, -1));
    EXPECT_EQ(Field(dialog, res::kFormPageWidth), "210.1");
    EXPECT_TRUE(dialog.OnSpin(res::kFormPageRowSpin, 1));
    EXPECT_EQ(Field(dialog, res::kFormPageRow), "9.8");
    // A margin cannot go below 0: the step is refused and the field stays as it was.
    EXPECT_FALSE(dialog.OnSpin(res::kFormPageLeftSpin, 1));
    EXPECT_EQ(Field(dialog, res::kFormPageLeft), "0.0");
    // On a page 210.1 wide this leaves 19.9 to the right of the left margin, so the right margin
    // may not grow.
    dialog.control<QLineEdit>(res::kFormPageLeft)->setText("190.2");
    EXPECT_FALSE(dialog.OnSpin(res::kFormPageRightSpin, -1));

    dialog.OnCommand(res::kFormPageDefaults);
    EXPECT_EQ(Field(dialog, res::kFormPageRow), "2.5");
    EXPECT_EQ(Field(dialog, res::kFormPageLeft), "20.0");
}

TEST_F(PageSetupTest, PageSetupCommandStoresTheSettingAndLogsIt) {
    // Log work is begun first, because the test counts the KwLog row that the command adds.
    ASSERT_TRUE(CKwOpLog::BeginWork(""));
    auto doc = open(SampleColumns(), SampleRows(3));
    CKwFormView view(doc.get());
    view.resize(640, 480);
    view.show();
    AnswerModal<CFormPageSetupDlg>([](CFormPageSetupDlg& dialog) {
        dialog.control<QLineEdit>(res::kFormPageRow)->setText("6.0");
        // The paper was upright, so choosing landscape must also swap the sides, which is why the
        // stored width is 2970 further down.
        dialog.control<QRadioButton>(res::kFormPageLandscape)->setChecked(true);
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdPageSetup));
    EXPECT_EQ(view.PrintSetting().PageRow, 60);
    EXPECT_EQ(view.PrintSetting().PageCopies, 0);

    CPrintSetting stored;
    stored.Load(&set.db(), kDocModule, std::to_string(kDocForm));
    EXPECT_TRUE(stored == view.PrintSetting());
    // The widths of the three sample columns are saved along with the page measures.
    EXPECT_EQ(stored.Widths.size(), 3u);
    EXPECT_EQ(stored.PageWidth, 2970);
    EXPECT_EQ(GetSqlLong(app.GetLogDatabase(),
                         "Select Count(*) From KwLog Where nTaskID=16 And sNote='设置了“样表”的页面属性'"),
              1);

    // A view opened later reads the stored setting.
    CKwFormView again(doc.get());
    EXPECT_EQ(again.PrintSetting().PageRow, 60);

    // Cancel changes nothing and stores nothing.
    AnswerModal<CFormPageSetupDlg>([](CFormPageSetupDlg& dialog) {
        dialog.control<QLineEdit>(res::kFormPageRow)->setText("7.0");
        dialog.OnCommand(res::kIdCancel);
    });
    view.OnCommand(res::kCmdPageSetup);
    EXPECT_EQ(view.PrintSetting().PageRow, 60);
}

// A year file that takes no write (an I/O error, another program's lock): the user reads why, the
// stored setting stays and nothing is logged; the same command stores it once the fault is gone.
TEST_F(PageSetupTest, AYearFileThatTakesNoWriteIsToldWithItsReasonAndNothingIsLogged) {
    ASSERT_TRUE(CKwOpLog::BeginWork(""));
    auto doc = open(SampleColumns(), SampleRows(3));
    CKwFormView view(doc.get());
    view.resize(640, 480);
    view.show();
    const auto setUp = [&] { SetUpPage(view, "6.0"); };
    const auto storedRow = [&] { return StoredPageRow(); };
    const auto logged = [&] {
        return GetSqlLong(app.GetLogDatabase(), "Select Count(*) From KwLog Where nTaskID=16");
    };
    const int before = storedRow();
    // If the stored spacing were already 60, an unchanged value after a refused save would prove
    // nothing.
    ASSERT_NE(before, 60);
    for (const RefusedWrite& c : kRefusedWrites) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        // Runs the set-up while the database refuses writes. The macro is needed because a fatal
        // failure inside a helper ends the helper alone and would let the loop go on.
        ASSERT_NO_FATAL_FAILURE(WriteWhileRefused(set.db(), c.held, setUp));
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{std::string("页面设置未能保存：") + c.reason});
        // Both places are checked: the year file keeps the old spacing, and the log, a separate
        // database, must not report a change that was never stored.
        EXPECT_EQ(storedRow(), before);
        EXPECT_EQ(logged(), 0);
    }
    prompt.clear();
    setUp();
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(storedRow(), 60);
    // A single row after all the attempts: the refused ones left none, and the successful one
    // logged once.
    EXPECT_EQ(logged(), 1);
}

// Two windows of one program on the same form save their page set-up in turn: each save goes in, and
// the other window holds the stored copy. A set-up another operator saved meanwhile refuses the next
// save once; the window then holds that operator's, and a set-up made again goes in.
TEST_F(PageSetupTest, WindowsOfTheProgramShareTheSetUpAndARefusalTakesTheStoredOne) {
    ASSERT_TRUE(CKwOpLog::BeginWork(""));
    // Two documents with a view each, both on the same stored form.
    auto firstDoc = open(SampleColumns(), SampleRows(3));
    auto secondDoc = open(SampleColumns(), SampleRows(3));
    CKwFormView first(firstDoc.get());
    CKwFormView second(secondDoc.get());
    const auto setUp = [](CKwFormView& view, const char* row) { SetUpPage(view, row); };
    const auto storedRow = [&] { return StoredPageRow(); };

    setUp(second, "6.0");
    // The first window was opened before the other one saved 60. This save goes through only if
    // the first window has taken over that stored copy; with its old one it would be refused as
    // out of date.
    setUp(first, "7.0");
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{});
    EXPECT_EQ(storedRow(), 70);
    EXPECT_EQ(second.PrintSetting().PageRow, 70) << "the other window holds the stored copy";

    {
        // A second connection to the same file plays the other operator. Saving through it
        // directly bypasses the views, so the two windows still hold 70 while the file holds 90.
        CDaoDatabase other(set.db().name());
        CPrintSetting theirs;
        // Loaded first, so that this save starts from the current state and is accepted.
        theirs.Load(&other, kDocModule, std::to_string(kDocForm));
        theirs.PageRow = 90;
        theirs.Save(&other, kDocModule, std::to_string(kDocForm));
    }
    setUp(first, "8.0");
    EXPECT_EQ(prompt.texts(),
              std::vector<std::string>{"页面设置未能保存：打印设置已被其他操作员修改，不能存盘！\n"
                                       "窗口已换用现存的页面设置，可重新设置。"});
    // The typed 80 is discarded. The file keeps the other operator's 90, and the window has taken
    // it over.
    EXPECT_EQ(storedRow(), 90);
    EXPECT_EQ(first.PrintSetting().PageRow, 90);

    prompt.clear();
    // The same input now goes in, because the window holds what is stored. The second window,
    // which never saw the 90, must follow to 80 as well.
    setUp(first, "8.0");
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{});
    EXPECT_EQ(storedRow(), 80);
    EXPECT_EQ(second.PrintSetting().PageRow, 80);
}

}  // namespace
}  // namespace test
