#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "common/unit_of_work.h"
#include "core/sys_cs_row.h"
#include "print_test_support.h"
#include "ui/list_printer.h"

namespace {

constexpr int kList = 5;
constexpr int kPrint = 57607;  // the print command: dialog or output file

// A list of accounts: code, name and a right-aligned balance.
class AccountList : public CListPrintSource {
  public:
    explicit AccountList(int items) : items_(items) {}
    bool GetPrintColumn(int index, ListPrintColumn& column) const override {
        if (index >= static_cast<int>(columns.size())) return false;
        column = columns[index];
        return true;
    }
    int GetPrintItemCount() const override { return items_; }
    std::string GetPrintItemText(int item, int column) const override {
        char text[32];
        const char* const formats[] = {"K%04d", "科目%04d", "%d.00"};
        std::snprintf(text, sizeof text, formats[column], item);
        return text;
    }
    std::vector<ListPrintColumn> columns{{80, "代码", 0}, {200, "科目名称", 2}, {120, "余额", 1}};

  private:
    int items_;
};

struct ListPrinterTest : ::testing::Test {
    test::SettingsDb s;
    test::PdfPrinting printing;
    std::string pdf = s.dir.file("列表.pdf");

    void store(int key, const std::string& value) {
        CSysCsRow row;
        row.Set(CListPrintSettings::kGroup, kList, std::to_string(key), value);
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Insert(row); });
    }
    bool print(const CListPrintSource& list, const std::string& title = "科目余额表") {
        CListPrinter job;
        job.m_Settings.listNumber = kList;
        job.m_Settings.title = title;
        job.SetList(&list);
        job.SetDatabase(&s.db);
        printing.prompt.queuePath(pdf);
        return job.Print(kPrint);
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(ListPrinterTest, ALongListPrintsOnAsManyPagesAsItNeeds) {
    ASSERT_TRUE(print(AccountList(28)));
    EXPECT_TRUE(printing.prompt.texts().empty());
    const auto pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);  // 27 rows a page on A4 with the initial settings
    EXPECT_TRUE(contains(pages[0], "科目余额表"));
    for (const char* heading : {"代码", "科目名称", "余额"})
        EXPECT_TRUE(contains(pages[0], heading)) << heading;
    EXPECT_TRUE(contains(pages[0], "科目0000"));
    EXPECT_TRUE(contains(pages[0], "科目0026"));
    EXPECT_FALSE(contains(pages[0], "科目0027"));
    EXPECT_TRUE(contains(pages[0], "第 1/2 页"));
    EXPECT_TRUE(contains(pages[1], "科目0027"));
    EXPECT_TRUE(contains(pages[1], "27.00"));
    EXPECT_TRUE(contains(pages[1], "第 2/2 页"));
    EXPECT_TRUE(contains(pages[1], "余额"));  // every page has its heading row
}

TEST_F(ListPrinterTest, StoredSettingsShapeThePages) {
    store(10, "明细表");                        // a stored title replaces the list's
    store(11, "单位：甲公司\r\n币种：人民币");  // two page head lines: 26 rows a page
    store(12, "共%1页 第%0页");
    store(50, "1");  // landscape A4
    ASSERT_TRUE(print(AccountList(27)));
    const auto pages = test::PdfPages(pdf);
    // Landscape leaves 2100 - 400 - (120 + 2 * 80 + 80 + 80) = 1260 for rows of 80: 15 a page.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(contains(pages[0], "明细表"));
    EXPECT_FALSE(contains(pages[0], "科目余额表"));
    EXPECT_TRUE(contains(pages[0], "单位：甲公司"));
    EXPECT_TRUE(contains(pages[0], "币种：人民币"));
    EXPECT_TRUE(contains(pages[1], "共2页 第2页"));
    EXPECT_TRUE(contains(pages[1], "科目0015"));
    // The paper was selected upright and the job turned it.
    const auto& mode = printing.printers.Mode();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->paperWidth, 2100);
    EXPECT_EQ(mode->orientation, DeviceMode::kLandscape);
}

TEST_F(ListPrinterTest, AnEmptyListPrintsOnePageWithItsTable) {
    ASSERT_TRUE(print(AccountList(0)));
    const auto pages = test::PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(contains(pages[0], "科目名称"));
    EXPECT_TRUE(contains(pages[0], "第 1/1 页"));
}

TEST_F(ListPrinterTest, PrintsNothingWhenThePageCannotBeLaidOut) {
    struct Case {
        const char* name;
        int key;
        const char* value;
        bool noColumns;
        const char* message;
    } cases[] = {
        {"paper too short for one row", 31, "800", false, "纸张长度太小！"},
        {"body rows of height 0", 3, "0", false, "正文行高必须大于0！"},
        {"no column to print", 31, "2970", true, "列表没有可打印的列！"},
    };
    for (const Case& c : cases) {
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Delete(CListPrintSettings::kGroup, kList); });
        store(c.key, c.value);
        AccountList list(3);
        if (c.noColumns)
            for (auto& column : list.columns)
                column.width = 0;
        printing.prompt.clear();
        EXPECT_FALSE(print(list)) << c.name;
        EXPECT_EQ(printing.prompt.texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(std::filesystem::exists(pdf)) << c.name;
    }
}

TEST_F(ListPrinterTest, WithoutAPrinterNothingIsPrinted) {
    installPrinterSelection(nullptr);  // the scoped selection puts its own back afterwards
    EXPECT_FALSE(print(AccountList(3)));
    EXPECT_EQ(printing.prompt.texts(), std::vector<std::string>{"未安装打印机！"});
    EXPECT_EQ(printing.prompt.messages()[0].icon, platform::Icon::Stop);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ListPrinterTest, CancellingTheOutputFilePrintsNothing) {
    CListPrinter job;
    AccountList list(3);
    job.m_Settings.listNumber = kList;
    job.SetList(&list);
    job.SetDatabase(&s.db);
    printing.prompt.queuePath(std::nullopt);
    EXPECT_FALSE(job.Print(kPrint));
    EXPECT_TRUE(printing.prompt.texts().empty());
}

TEST(ListPrinterMargins, MarginsBelowThePrintersMinimumAreAWarningOnly) {
    test::SettingsDb s;
    auto owned = std::make_unique<test::FakeDriver>();
    owned->papers = {{9, 2100, 2970}};  // printable 200 x 288 mm: minimum margins 50 and 45
    CPrinterSelection printers(std::move(owned));
    ScopedPrinterSelection installed(printers);
    platform::ScopedScriptedPrompt prompt;
    for (const auto& [key, value] : {std::pair{20, "40"}, {21, "30"}, {22, "50"}}) {
        CSysCsRow row;
        row.Set(CListPrintSettings::kGroup, kList, std::to_string(key), value);
        test::InUnitOfWork(s.db, [&] { CSysCsRow(&s.db).Insert(row); });
    }
    AccountList list(3);
    CListPrinter job;
    job.m_Settings.listNumber = kList;
    job.SetList(&list);
    job.SetDatabase(&s.db);
    const std::string pdf = s.dir.file("margins.pdf");
    prompt.queuePath(pdf);
    EXPECT_TRUE(job.Print(kPrint));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"左上边纸边距太小！"});
    EXPECT_EQ(test::PdfPages(pdf).size(), 1u);
}

namespace {

// Runs the steps of a job one by one, to see its page range between them.
class SteppedListPrinter : public CListPrinter {
  public:
    using CListPrinter::OnBeginPrinting;
    using CListPrinter::OnPreparePrinting;
    using CListPrinter::OnPrint;
};

}  // namespace

TEST_F(ListPrinterTest, PagesFollowTheRowsThatFitInPrinterPixels) {
    store(31, "3000");  // 3000 - 400 - 360 leaves room for exactly 28 rows of 80
    AccountList list(28);
    SteppedListPrinter job;
    job.m_Settings.listNumber = kList;
    job.SetList(&list);
    job.SetDatabase(&s.db);
    CPrintInfo info;
    ASSERT_TRUE(job.OnPreparePrinting(info));
    EXPECT_EQ(info.range.maxPage, 1);

    // A printer of 600 by 300 dpi: title and foot scale across, the page down, and fewer rows fit.
    QImage page(100, 100, QImage::Format_RGB32);
    CPrintDC dc(page, PrinterCaps{600, 300, 4961, 3544, 210, 300}, true);
    job.OnBeginPrinting(dc, info);
    EXPECT_EQ(info.range.maxPage, 2);  // the last rows get a page instead of being left out
    EXPECT_EQ(info.range.toPage, 2);
}

TEST_F(ListPrinterTest, ARightAlignedColumnEndsFivePixelsBeforeItsRule) {
    AccountList list(1);
    SteppedListPrinter job;
    job.m_Settings.listNumber = kList;
    job.SetList(&list);
    job.SetDatabase(&s.db);
    CPrintInfo info;
    ASSERT_TRUE(job.OnPreparePrinting(info));
    // 127 dpi: half a pixel a tenth of a millimetre. Margins 100 pixels, the table 850 wide, so the
    // last column's rule stands at 950; the title takes 60 pixels, the page head 40, each row 40.
    QImage page(1050, 1485, QImage::Format_RGB32);
    page.fill(Qt::white);
    CPrintDC dc(page, PrinterCaps{127, 127, 1050, 1485, 210, 297}, true);
    job.OnBeginPrinting(dc, info);
    ASSERT_TRUE(dc.StartDoc());
    job.OnPrint(dc, info);
    dc.EndDoc();
    int inkRight = -1;
    for (int y = 242; y < 278; ++y)  // the first body row, inside its rules
        for (int x = 700; x < 948; ++x)
            if (qGray(page.pixel(x, y)) < 128) inkRight = std::max(inkRight, x);
    EXPECT_LE(inkRight, 945);
    EXPECT_GE(inkRight, 938);
}
