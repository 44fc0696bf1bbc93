/*
 * Drives the font dialog through its own controls and checks what it opens with and what ApplyFont
 * reports afterwards. A run passes in a font, a colour and a string of codes naming the attributes
 * that are mixed in the selection. It then lets a test work the controls, presses OK and collects
 * the font, colour and codes that come back. A mixed attribute stays out of the report until the
 * user sets it, so the cases compare the codes going in with those coming out.
 */
#include "ui/font_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "core/print_helpers.h"
#include "dialog_fixture.h"
#include "res/print_ids.h"
#include "ui/colour_picker.h"

namespace {

// Starts each code; one letter follows. In these cases G and H are bold on and off, B is italic
// off, C and D are underline on and off, F is strike-out off, and O, P and Q report face, size and
// colour.
const std::string ESC = "\x1B";

// Weight 700 makes bold the one effect that is on, so an untouched dialog reports G for bold but
// the off codes for the other three.
KwLogFont boldFont() {
    KwLogFont font;
    GetDefaultLogFont(font);
    font.lfWeight = 700;
    return font;
}

// Opens the dialog, lets `act` work on it, presses OK and answers what ApplyFont reports.
struct Outcome {
    KwLogFont font;
    ColorRef colour;
    std::string codes;
};

// An empty `act` means OK is pressed at once. The outcome starts from the caller's own font and
// colour, so what ApplyFont leaves alone comes back as it went in.
Outcome run(const KwLogFont& font, ColorRef colour, const std::string& codes,
            const std::function<void(CKwFontDlg&)>& act = {}) {
    CKwFontDlg dialog(font, colour, codes);
    dialog.show();
    if (act) act(dialog);
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The marker text shows whether ApplyFont wrote the codes at all: an empty report must replace
    // it.
    Outcome out{font, colour, "unchanged"};
    dialog.ApplyFont(out.font, out.colour, out.codes);
    return out;
}

// Picks a list entry as a user would. A missing entry fails the test but returns only from this
// function, so the caller goes on.
void choose(CKwFontDlg& dialog, int listId, const QString& text) {
    auto* list = dialog.control<QComboBox>(listId);
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    // Setting the index in code does not emit activated, which Qt keeps for a user's choice, so it
    // is sent by hand.
    emit list->activated(index);
}

// The effects share one set of radio buttons, so the tab must be selected first; otherwise the
// click would set the effect of the tab shown before.
void setEffect(CKwFontDlg& dialog, int effect, int buttonId) {
    dialog.control<QTabBar>(res::kFontEffectTabs)->setCurrentIndex(effect);
    dialog.control<QRadioButton>(buttonId)->click();
}

}  // namespace

TEST(KwFontDlg, EffectsReportOnOffOrNothingForKeep) {
    test::TestDialogHost host;
    struct Case {
        const char* name;
        std::string codesIn;
        std::function<void(CKwFontDlg&)> act;
        std::string codesOut;
    } cases[] = {
        {"OK at once reports every effect as it is", "", {}, ESC + "G" + ESC + "B" + ESC + "D" + ESC + "F"},
        {"a mixed bold is kept", ESC + "G", {}, ESC + "B" + ESC + "D" + ESC + "F"},
        {"a mixed bold set off", ESC + "H",
         [](CKwFontDlg& d) { setEffect(d, CKwFontDlg::kBold, res::kFontEffectOff); },
         ESC + "H" + ESC + "B" + ESC + "D" + ESC + "F"},
        {"underline on, strike-out kept", "",
         [](CKwFontDlg& d) {
             // With bold 700 going in, this gives G, B and C: bold and italic are reported as they
             // are, underline turns from D to C, and strike-out drops out.
             setEffect(d, CKwFontDlg::kUnderline, res::kFontEffectOn);
             setEffect(d, CKwFontDlg::kStrikeOut, res::kFontEffectKeep);
         },
         ESC + "G" + ESC + "B" + ESC + "C"},
    };
    for (const Case& c : cases) {
        const Outcome out = run(boldFont(), Rgb(0, 0, 255), c.codesIn, c.act);
        EXPECT_EQ(out.codes, c.codesOut) << c.name;
        EXPECT_EQ(out.font.lfFaceName, "宋体") << c.name;  // no face or size was chosen
        EXPECT_EQ(out.font.lfHeight, 16) << c.name;
        EXPECT_EQ(out.colour, Rgb(0, 0, 255)) << c.name;
    }
    // The codes alone do not show that the font was changed too: underline must be set in it while
    // the bold weight stays 700.
    const Outcome underlined = run(boldFont(), 0, "", cases[3].act);
    EXPECT_EQ(underlined.font.lfUnderline, 1);
    EXPECT_EQ(underlined.font.lfWeight, 700);
}

TEST(KwFontDlg, OpensShowingTheFontAndTheMixedAttributes) {
    test::TestDialogHost host;
    CKwFontDlg plain(boldFont(), 0, "");
    plain.show();
    EXPECT_TRUE(plain.control<QRadioButton>(res::kFontEffectOn)->isChecked());  // bold: 需要
    EXPECT_EQ(plain.control<QComboBox>(res::kFontFace)->currentText(), "宋体");
    EXPECT_EQ(plain.control<QComboBox>(res::kFontSize)->currentText(), "16");
    // The same radio buttons now show italic, which is off in this font.
    plain.control<QTabBar>(res::kFontEffectTabs)->setCurrentIndex(CKwFontDlg::kItalic);
    EXPECT_TRUE(plain.control<QRadioButton>(res::kFontEffectOff)->isChecked());

    // Marks bold, face, size and colour as mixed: the effect then opens on keep, both lists have
    // no selection and the colour is unknown.
    CKwFontDlg mixed(boldFont(), 0, ESC + "G" + ESC + "O" + ESC + "P" + ESC + "Q");
    mixed.show();
    EXPECT_TRUE(mixed.control<QRadioButton>(res::kFontEffectKeep)->isChecked());
    EXPECT_EQ(mixed.control<QComboBox>(res::kFontFace)->currentIndex(), -1);
    EXPECT_EQ(mixed.control<QComboBox>(res::kFontSize)->currentIndex(), -1);
    EXPECT_FALSE(mixed.IsColourKnown());
}

TEST(KwFontDlg, ASizeAloneAlsoReportsTheKnownColour) {
    test::TestDialogHost host;
    // The four effects are mixed and stay silent, so the report holds only what the size choice
    // adds: P for the size and Q for the colour, which is known here.
    const Outcome out = run(boldFont(), Rgb(255, 0, 0), ESC + "G" + ESC + "A" + ESC + "C" + ESC + "E",
                            [](CKwFontDlg& d) { choose(d, res::kFontSize, "20"); });
    EXPECT_EQ(out.codes, ESC + "P" + ESC + "Q");
    EXPECT_EQ(out.font.lfHeight, 20);
    EXPECT_EQ(out.colour, Rgb(255, 0, 0));

    // A face chosen in the same state reports O alone; the colour does not come along as it does
    // with a size.
    const Outcome face = run(boldFont(), 0, ESC + "G" + ESC + "A" + ESC + "C" + ESC + "E",
                             [](CKwFontDlg& d) { choose(d, res::kFontFace, "黑体"); });
    EXPECT_EQ(face.codes, ESC + "O");
    EXPECT_EQ(face.font.lfFaceName, "黑体");
}

TEST(KwFontDlg, AMixedColourBecomesKnownOnlyWhenThePickerChoosesOne) {
    test::TestDialogHost host;
    // Four mixed effects and a mixed colour: OK without any choice has nothing to report.
    const std::string allKept = ESC + "G" + ESC + "A" + ESC + "C" + ESC + "E" + ESC + "Q";
    auto pick = [](std::function<void(CColorPickDlg&)> inPicker) {
        return [inPicker](CKwFontDlg& d) {
            // The answer has to be queued before the command, because the command does not return
            // until the picker closes; the timer fires inside the picker's own event loop.
            test::answerModal<CColorPickDlg>(inPicker);
            d.OnCommand(res::kFontColourButton);
        };
    };
    const Outcome chosen =
        run(boldFont(), 0, allKept, pick([](CColorPickDlg& picker) {
                EXPECT_EQ(picker.HotCell(), -1);  // a mixed colour frames no cell
                // The press alone chooses the cell and ends the picker. Cell 13 is the blue that
                // the outcome expects.
                QMouseEvent click(QEvent::MouseButtonPress, QPointF(picker.Cells()[13].center()), QPointF(),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&picker, &click);
            }));
    EXPECT_EQ(chosen.codes, ESC + "Q");
    EXPECT_EQ(chosen.colour, Rgb(0, 0, 255));

    // The keep button leaves the colour unknown, so no Q is reported and the caller's colour
    // returns untouched.
    const Outcome kept =
        run(boldFont(), Rgb(1, 2, 3), allKept,
            pick([](CColorPickDlg& picker) { picker.control<QPushButton>(res::kColorPickKeep)->click(); }));
    EXPECT_EQ(kept.codes, "");
    EXPECT_EQ(kept.colour, Rgb(1, 2, 3));
}

TEST(KwFontDlg, CancelChangesNothing) {
    test::TestDialogHost host;
    CKwFontDlg dialog(boldFont(), 0, "");
    dialog.show();
    choose(dialog, res::kFontFace, "黑体");
    EXPECT_EQ(dialog.PreviewFont().lfFaceName, "黑体");  // the preview follows the selection
    dialog.control<QPushButton>(res::kIdCancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Starts from a fresh font, so the face chosen before Cancel would show here if ApplyFont
    // still handed it over.
    KwLogFont font = boldFont();
    ColorRef colour = 0;
    std::string codes;
    dialog.ApplyFont(font, colour, codes);
    EXPECT_EQ(font.lfFaceName, "宋体");
}
