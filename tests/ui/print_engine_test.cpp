/*
 * Follows a CKwPrinter job from its fields to the finished output. Print first selects the paper,
 * then asks for a file path and starts the document, and separate tests make it fail at the first
 * and the last of these steps. Successful jobs write a PDF whose text and title are read back,
 * while line placement is measured on an image. Printing tests install a printer selection and
 * queue the path before calling Print, because both are used during the call.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>

#include "core/sys_cs_row.h"
#include "dialog_fixture.h"
#include "print_test_support.h"
#include "res/print_ids.h"
#include "ui/print_engine.h"

namespace {

// The x position is fixed at 200; a test that needs another one changes it afterwards. A wrap of 0
// leaves the text on one line.
CPrintField field(int number, const std::string& name, const std::string& text, int y, int wrap = 0) {
    CPrintField f;
    f.number = number;
    f.name = name;
    f.text = text;
    f.x = 200;
    f.y = y;
    f.wrapWidth = wrap;
    return f;
}

}  // namespace

TEST(PrintEngine, FieldsPrintOnOnePageAtTheirPlaces) {
    test::SettingsDb s;
    test::PdfPrinting printing;
    CKwPrinter job;
    // The size differs from a new job's 2100 by 2970, so the mode checked at the end can only have
    // taken it from this job.
    job.m_nPaperWidth = 1840;
    job.m_nPaperLength = 2600;
    // Number 1000 is a user field, which prints its name in place of its text. In the third field
    // a Chinese character counts as two bytes, so a width of 10 holds five of them and the ten
    // characters fill two lines.
    job.m_Fields = {field(1, "单位", "北京甲有限公司", 300), field(1000, "收款人签章", "ignored", 600),
                    field(2, "摘要", "支付一月份房租水电费", 900, 10)};
    const std::string pdf = s.dir.file("fields.pdf");
    printing.prompt.queuePath(pdf);
    ASSERT_TRUE(job.Print(res::kCmdPrintDirect));  // direct: still asks where the file goes
    const auto pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("北京甲有限公司"), std::string::npos);
    EXPECT_NE(pages[0].find("收款人签章"), std::string::npos);
    EXPECT_EQ(pages[0].find("ignored"), std::string::npos);
    EXPECT_NE(pages[0].find("支付一月份"), std::string::npos);  // wrapped at 10 bytes
    EXPECT_NE(pages[0].find("房租水电费"), std::string::npos);
    EXPECT_EQ(printing.printers.Mode()->paperWidth, 1840);  // the PDF page has the job's size
    EXPECT_EQ(printing.printers.Mode()->paperLength, 2600);
}

TEST(PrintEngine, WrappedLinesAreCentredOnTheFieldsY) {
    // 2000 pixels over 200 mm: one pixel a tenth of a millimetre, so y 500 is pixel row 500.
    QImage page(2000, 2000, QImage::Format_RGB32);
    page.fill(Qt::white);
    CPrintDC dc(page, PrinterCaps{254, 254, 2000, 2000, 200, 200}, true);
    ASSERT_TRUE(dc.StartDoc());
    CKwPrinter job;
    CPrintField f = field(1, "", "ab", 500);
    f.fontHeight = 40;
    job.DrawField(dc, f);
    f.text = "abcdef";
    f.wrapWidth = 2;  // three lines: the middle one centred where the single line was
    // Moves the wrapped text into the right half of the page, so the two drawings can be measured
    // separately.
    f.x = 1000;
    job.DrawField(dc, f);
    dc.EndDoc();
    // Returns the first and last row with a dark pixel between left (included) and right
    // (excluded), or -1 for both if there is none. One dark pixel settles a row, so the break
    // leaves only the inner loop.
    auto inkRows = [&](int left, int right) {
        int top = -1, bottom = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = left; x < right; ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        return std::pair{top, bottom};
    };
    const auto [oneTop, oneBottom] = inkRows(0, 1000);
    const auto [threeTop, threeBottom] = inkRows(1000, 2000);
    // Without ink the rows would be -1, and the comparisons below could pass on an empty page.
    ASSERT_GE(oneTop, 0);
    ASSERT_GE(threeTop, 0);
    EXPECT_GT(oneBottom - oneTop, 20);  // 40 hundredths of an inch at 254 dpi: a line about 100 pixels
    // Compares the middles of the inked rows. The tolerance is there because letters do not fill
    // their line evenly above and below.
    EXPECT_NEAR((oneTop + oneBottom) / 2.0, (threeTop + threeBottom) / 2.0, 12);
    EXPECT_GT(threeBottom - threeTop, 2 * (oneBottom - oneTop));
}

TEST(PrintEngine, PaperSizeRoundTripsThroughItsRow) {
    test::SettingsDb s;
    CKwPrinter job;
    job.ReadPaperSize(31, &s.db);  // no row: unchanged
    EXPECT_EQ(job.m_nPaperWidth, 2100);
    job.m_nPaperWidth = 1480;
    job.m_nPaperLength = 2100;
    job.SavePaperSize(31, &s.db);
    job.SavePaperSize(31, &s.db);  // replaces its row
    std::vector<CSysCsRow> rows;
    CSysCsRow(&s.db).ReadList(31, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CsNa, "纸张尺寸");
    EXPECT_EQ(rows[0].CsVal, "1480 2100");

    // Width and length are read in turn, and reading stops at the first thing that is not a
    // number: 999 alone changes the width and leaves the length at 2970, and x 1 changes neither
    // although a number follows. Tabs, leading blanks and trailing text do no harm.
    struct Case {
        const char* value;
        int width, length;
    } cases[] = {
        {"1820 2570", 1820, 2570}, {" 1400\t2030 x", 1400, 2030}, {"999", 999, 2970}, {"x 1", 2100, 2970}};
    for (const Case& c : cases) {
        CSysCsRow row;
        row.Set(32, 0, "纸张尺寸", c.value);
        CSysCsRow(&s.db).Replace(row);
        // A new job for each case starts from the default size, so a value that was kept cannot
        // come from the case before.
        CKwPrinter read;
        read.ReadPaperSize(32, &s.db);
        EXPECT_EQ(read.m_nPaperWidth, c.width) << c.value;
        EXPECT_EQ(read.m_nPaperLength, c.length) << c.value;
    }
}

TEST(PrintEngine, APaperThatCannotBeSelectedStopsBeforeAnyDialog) {
    platform::ScopedScriptedPrompt prompt;
    auto driver = std::make_unique<test::FakeDriver>();
    // The driver has to be configured before it is moved into the selection.
    driver->printer = std::nullopt;
    CPrinterSelection printers(std::move(driver));
    ScopedPrinterSelection installed(printers);
    CKwPrinter job;
    // The path is queued but not expected to be used: the single message shows that the job ended
    // at the paper selection.
    prompt.queuePath("/nonexistent/never-asked.pdf");
    EXPECT_FALSE(job.Print(57607));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"未安装打印机！"});
}

TEST(PrintEngine, ADocumentThatCannotStartIsReportedAndTheMainWindowComesBack) {
    test::TestDialogHost host;
    QMainWindow window;
    window.setWindowTitle("Quibra财务软件(A4.2增强简版)--一个很长的账套名称");
    host.mainWindow = &window;
    test::PdfPrinting printing;
    CKwPrinter job;
    job.m_Fields = {field(1, "", "x", 300)};
    // The folder does not exist, so the output file cannot be created and the document fails to
    // start.
    printing.prompt.queuePath("/nonexistent-folder/out.pdf");
    EXPECT_FALSE(job.Print(57607));
    EXPECT_EQ(printing.prompt.texts(), std::vector<std::string>{"无法启动打印作业。"});
    EXPECT_TRUE(window.isEnabled());
    // With two bytes for a Chinese character, the parts add up to 6 + 8 + 1 + 4 + 8 + 1 + 2 = 30.
    // The next character would end at byte 32, so it is dropped whole.
    EXPECT_EQ(PrintDocumentName(), "Quibra财务软件(A4.2增强简版)--");  // 30 of 31 bytes: no half character
}

TEST(PrintEngine, PrintingToAFileProposesTheActiveDocumentsCaption) {
    test::TestDialogHost host;
    QMainWindow window;
    window.setWindowTitle("账务处理系统");
    host.mainWindow = &window;
    EXPECT_EQ(PrintFileProposal(), "账务处理系统.pdf");  // no document window: the program's title

    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    QMdiSubWindow* sub = area->addSubWindow(new QWidget);
    sub->setWindowTitle("记账凭证:记/01 2026年12月");
    sub->show();
    // The proposal follows the active document window, so the sub-window must be activated before
    // it is asked for.
    area->setActiveSubWindow(sub);
    // The colon and the slash become underscores, while the blank stays.
    EXPECT_EQ(PrintFileProposal(), "记账凭证_记_01 2026年12月.pdf");
}

namespace {

// The title in the file's document information, as a PDF reader shows it.
std::string PdfTitle(const std::string& path) {
    // Runs the external pdfinfo tool and returns what follows the six characters of Title:. If the
    // tool cannot be started or does not finish, a readable text is returned, so the comparison
    // shows the cause; a file without a title gives an empty string.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(path)});
    if (!info.waitForFinished()) return "(pdfinfo failed)";
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:"))) return line.mid(6).trimmed().toStdString();
    return {};
}

}  // namespace

TEST(PrintEngine, APdfIsTitledByTheDocumentItShowsNotByTheYearFilesPath) {
    test::SettingsDb s;
    test::TestDialogHost host;
    QMainWindow window;
    // The program title contains a file path, which must not end up in the printed document.
    window.setWindowTitle("Quibra财务软件(A4.2增强简版)：一分厂(/home/会计/账套/2006.yqd)");
    host.mainWindow = &window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    QMdiSubWindow* sub = area->addSubWindow(new QWidget);
    sub->setWindowTitle("记账凭证:记/01 2026年12月");
    sub->show();
    area->setActiveSubWindow(sub);

    test::PdfPrinting printing;
    CKwPrinter job;
    job.m_Fields = {field(1, "", "凭证", 300)};
    const std::string pdf = s.dir.file("voucher.pdf");
    printing.prompt.queuePath(pdf);
    ASSERT_TRUE(job.Print(res::kCmdPrintDirect));
    // The caption is used unchanged here, with the colon and slash that the file name proposal
    // replaces.
    EXPECT_EQ(PdfTitle(pdf), "记账凭证:记/01 2026年12月");
}
