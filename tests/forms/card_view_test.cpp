// The card views over a sample card: the form with its controls laid over the boxes, the picture
// view's scrolling and disabled table commands, the page setup command, and the card printed to PDF.
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "card_fixture.h"
#include "common/key_press.h"
#include "form_view_fixture.h"
#include "forms/card_page_setup_dlg.h"
#include "forms/kw_card_frm_view.h"
#include "forms/kw_card_view.h"
#include "res/card_ids.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "ui/print_selection.h"

namespace test {
namespace {

// A module's card form: edits on the two value boxes, a button left of the third caption, and a
// printed page that shows a value the screen leaves to the edit.
class SampleCardForm : public CKwCardFrmView {
  public:
    // The controls are children of Form(), so their positions count in the card's own pixels and
    // Qt deletes them together with it.
    explicit SampleCardForm(SampleCardDoc* doc) : CKwCardFrmView(doc) {
        name = new QLineEdit(Form());
        place = new QLineEdit(Form());
        // Created after the edits, so Qt stacks it above them; it lies over the right end of the
        // place edit.
        choose = new QPushButton("...", Form());
        choose->resize(24, 20);
    }
    void OnUpdate() override {
        CKwCardFrmView::OnUpdate();
        PlaceField(name, 1, 10, true);
        PlaceField(place, 3, 10, true);
        // A negative indent puts the control left of its box: 24 wide and starting 30 before the
        // caption, the button ends 6 pixels short of it. The edits stretch instead, keeping 10
        // pixels free at both ends of their boxes.
        PlaceField(choose, 4, -30, false);
    }
    void OnDraw(CFormDC& dc) override {
        CCardField& value = GetDocument()->Layout().fields[1];
        // The field is a reference into the document's layout, which the screen draws from too.
        // The text is therefore kept here and put back after the base class has drawn; otherwise
        // the printed value would stay on the card.
        const std::string shown = value.text;
        if (dc.IsPrinting()) value.text = "Desk-42";
        CKwCardFrmView::OnDraw(dc);
        value.text = shown;
    }

    QLineEdit* name;
    QLineEdit* place;
    QPushButton* choose;
};

struct CardViews : CardFixture {
    SampleCardDoc doc;
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    // Declared after the selection it refers to, so it is destroyed first, while that selection
    // still exists.
    ScopedPrinterSelection installed{printers};

    std::string PrintedText(const std::function<bool()>& print, const std::string& name) {
        const std::string pdf = set.folder() + "/" + name + ".pdf";
        // The path answers the file prompt that printing raises, so it must be queued before
        // print() runs.
        prompt.queuePath(pdf);
        EXPECT_TRUE(print());
        const std::vector<std::string> pages = PdfPageTexts(pdf);
        EXPECT_EQ(pages.size(), 1u);
        // EXPECT_EQ lets the function go on after a wrong page count, so an empty list must not
        // reach front().
        return pages.empty() ? std::string() : pages.front();
    }
};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CardViews, FormShowsTheBoxesWithTheControlsOverThemAndPrintsTheCard) {
    SampleCardForm form(&doc);
    form.resize(820, 520);
    form.show();
    form.OnInitialUpdate();
    QApplication::processEvents();
    const CCardLayout& card = doc.Layout();
    EXPECT_EQ(card.title.text, "样品卡片");
    EXPECT_EQ(form.Form()->size(), QSize(790, 470));

    struct Case {
        QWidget* control;
        int field;
        int indent;
        bool stretch;
    };
    const Case cases[] = {{form.name, 1, 10, true}, {form.place, 3, 10, true}, {form.choose, 4, -30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const KwRect box = card.GetFieldRect(c.field, false);
        const QRect at = c.control->geometry();
        EXPECT_EQ(at.left(), box.left + c.indent);
        EXPECT_EQ(at.top(), box.top + (box.bottom - box.top - at.height()) / 2);
        if (c.stretch) {
            EXPECT_EQ(at.width(), box.right - box.left - 2 * c.indent);
        }
        EXPECT_TRUE(c.control->isVisible());
    }
    EXPECT_EQ(form.choose->width(), 24);
    // A right click on the form goes to the document's hook.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 6), QPoint(205, 206));
    QApplication::sendEvent(form.Form(), &menu);
    EXPECT_EQ(doc.menus, 1);
    // The hook gets the screen position 206, not the 6 within the form.
    EXPECT_EQ(doc.menuY, 206);

    // The boxes are drawn behind the controls: the double left line of the first caption.
    const QImage page = form.Form()->grab().toImage();
    const KwRect caption = card.GetFieldRect(2, false);
    const int middle = (caption.top + caption.bottom) / 2;
    // A left border of 2 is drawn as two lines one pixel apart, at the box edge and next to it;
    // three pixels in, the box is clear again.
    EXPECT_EQ(page.pixelColor(caption.left, middle), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(caption.left + 1, middle), QColor(Qt::black));
    EXPECT_NE(page.pixelColor(caption.left + 3, middle), QColor(Qt::black));

    const std::string printed =
        PrintedText([&] { return form.PrintCardPage(res::kCmdPrint, false); }, "card");
    // "存放" and "地点" are looked for apart because the backslash in the caption breaks it into two
    // lines.
    for (const char* text : {"样品卡片", "名称", "Desk-42", "存放", "地点", "三楼", "内部编号"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Contains(printed, text));
    }
    // Overlay printing: no title, and only the texts meant for it.
    const std::string overlay =
        PrintedText([&] { return form.PrintCardPage(res::kCmdPrint, true); }, "overlay");
    EXPECT_FALSE(Contains(overlay, "样品卡片"));
    EXPECT_FALSE(Contains(overlay, "内部编号"));
    EXPECT_TRUE(Contains(overlay, "Desk-42"));
    // Overlay holds for one print only, and the text swapped in for printing is gone after both
    // prints.
    EXPECT_FALSE(form.IsOverlayPrinting());
    EXPECT_EQ(card.fields[1].text, "办公桌");
}

TEST_F(CardViews, PictureViewScrollsByPixelsAndLeavesTheCardAsItIs) {
    std::unique_ptr<QWidget> made(MakeCardView(doc, nullptr));
    auto* view = dynamic_cast<CKwCardView*>(made.get());
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    view->show();
    QApplication::processEvents();
    EXPECT_EQ(doc.Layout().title.text, "样品卡片");
    // One scroll step is one pixel: the range is the part of the 790 x 470 card that the viewport
    // can't show.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 790 - view->viewport()->width());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 470 - view->viewport()->height());

    // A copy, as a reference would compare the fields with themselves after the key presses.
    const std::vector<CCardField> before = doc.Layout().fields;
    for (const auto& [key, modifiers, text] : {std::tuple{Qt::Key_C, Qt::ControlModifier, QString()},
                                               std::tuple{Qt::Key_Delete, Qt::NoModifier, QString()},
                                               std::tuple{Qt::Key_A, Qt::NoModifier, QString("a")}}) {
        test::sendKeyPress(view, key, modifiers, text);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(doc.Layout().fields[i].text, before[i].text);
    for (const int id : {res::kCmdCopy, res::kCmdPaste, res::kCmdDelete, res::kCmdUndo, res::kCmdPasteMany}) {
        SCOPED_TRACE(id);
        CommandState state(id);
        // True means the view answers for the command itself; the state must then come back
        // disabled.
        ASSERT_TRUE(view->OnUpdateCommand(state));
        EXPECT_FALSE(state.IsEnabled());
    }
    CommandState saveAsText(res::kCmdSaveAsText);
    ASSERT_TRUE(doc.OnUpdateCommand(saveAsText));
    EXPECT_FALSE(saveAsText.IsEnabled());

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 6), QPoint(105, 106));
    QApplication::sendEvent(view->viewport(), &menu);
    EXPECT_EQ(doc.menus, 1);
    EXPECT_EQ(doc.menuX, 105);

    // Starts at -1 so that a preview that never opened can't pass for one without pages.
    int previewPages = -1;
    CountPreviewPages(previewPages);
    view->OnCommand(res::kCmdPrintPreview);
    EXPECT_EQ(previewPages, 1);
    EXPECT_TRUE(Contains(PrintedText([&] { return view->OnCommand(res::kCmdPrint); }, "view"), "样品卡片"));
}

TEST_F(CardViews, PageSetupCommandChangesTheCardAndStoresIt) {
    std::unique_ptr<QWidget> made(MakeCardView(doc, nullptr));
    auto* view = static_cast<CKwCardView*>(made.get());
    view->resize(400, 300);
    view->show();
    QApplication::processEvents();
    AnswerModal<CCardPageSetupDlg>([](CCardPageSetupDlg& dialog) {
        dialog.control<QLineEdit>(res::kCardTitle)->setText("新标题");
        dialog.control<QLineEdit>(res::kCardScreenWidth)->setText("1000");
        dialog.control<QRadioButton>(res::kCardLandscape)->setChecked(true);
        dialog.OnCommand(res::kCardConfirm);
    });
    ASSERT_TRUE(view->OnCommand(res::kCmdPageSetup));
    // The reference stays in use after the cancelled setup below, so it sees the document's live
    // layout both times.
    const CCardLayout& card = doc.Layout();
    EXPECT_EQ(card.title.text, "新标题");
    EXPECT_EQ(card.screenWidth, 1000);
    EXPECT_EQ(card.paperWidth, 2970);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 1000 - view->viewport()->width());
    EXPECT_EQ(StoredRows().at(60), "1000");

    // A cancelled setup changes nothing.
    AnswerModal<CCardPageSetupDlg>([](CCardPageSetupDlg& dialog) {
        dialog.control<QLineEdit>(res::kCardScreenWidth)->setText("700");
        dialog.reject();
    });
    view->OnCommand(res::kCmdPageSetup);
    EXPECT_EQ(card.screenWidth, 1000);
}

// A PDF printer whose printable area leaves 5 mm on every side of A4.
struct BorderedPdfDriver : QtPrinterDriver {
    BorderedPdfDriver() : QtPrinterDriver(false) {}
    std::optional<PrinterCaps> Measure(const std::string&, const DeviceMode&) override {
        // The printable 200 x 287 mm are A4's 210 x 297 less 5 on each side; at 600 dots per inch
        // 200 mm make 200 / 25.4 * 600 = 4724 dots.
        return PrinterCaps{600, 600, 4724, 6780, 200, 287};
    }
};

TEST_F(CardViews, NarrowMarginsAreNamedAndPrintingGoesOnWithoutAPrinterItStops) {
    SampleCardForm form(&doc);
    form.OnInitialUpdate();
    CPrinterSelection bordered{std::make_unique<BorderedPdfDriver>()};
    {
        ScopedPrinterSelection narrow{bordered};
        // In tenths of a millimetre: left 3 mm and bottom 4 mm fall within the 5 mm border, top
        // and right at 20 mm do not, so the message names just the first two. Set after
        // OnInitialUpdate, which loads the layout.
        doc.Layout().printMargins = {30, 200, 200, 40};
        prompt.queuePath(set.folder() + "/bordered.pdf");
        EXPECT_TRUE(form.PrintCardPage(res::kCmdPrint, false));
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"左下边纸边距太小！"});
    }
    prompt.clear();
    CPrinterSelection* previous = installPrinterSelection(nullptr);
    // EXPECT rather than ASSERT, so that a failure still reaches the next line and the fixture's
    // selection is installed again.
    EXPECT_FALSE(form.PrintCardPage(res::kCmdPrint, false));
    installPrinterSelection(previous);
    EXPECT_EQ(prompt.lastText(), "未安装打印机！");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
}

}  // namespace
}  // namespace test
