/*
 * Checks how a paper is chosen for a requested size and how CPrinterSelection keeps the chosen
 * printer, its device mode and its margins. SelectPaper asks the driver for the papers and
 * measurements and fills the resolution; SetPrintOrientation and CreatePrinter then work with the
 * stored result. Most tests use a fake driver that the selection owns, and some keep a reference
 * to it to change its answers between calls. Sizes are in tenths of a millimetre.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "print_test_support.h"
#include "ui/print_paper_choice.h"

namespace {

// Paper number, width and length: A4 is number 9 and measures 210 by 297 mm.
const PrinterPaper kA4{9, 2100, 2970};
const PrinterPaper kA3{8, 2970, 4200};
const PrinterPaper kLetter{1, 2159, 2794};
// Its own size is 0 by 0 because the requested size is filled in when it is chosen.
const PrinterPaper kUser{kUserDefinedPaper, 0, 0};

}  // namespace

TEST(ChoosePaper, ThreePassesTakeTheFirstPaperThatQualifies) {
    // The first pass accepts a paper within one tenth in both directions, the second the
    // user-defined paper, and both return the requested size. The third takes the first paper
    // larger in at least one direction, with its own size. For 2100 by 2970 the wider Letter comes
    // first in the list, but A4 wins because the passes run one after the other. At 2102 A4 is two
    // off, so the third pass takes A3.
    struct Case {
        const char* name;
        std::vector<PrinterPaper> papers;
        int width, length;
        std::optional<PrinterPaper> chosen;
    } cases[] = {
        {"exact A4", {kLetter, kA4}, 2100, 2970, kA4},
        {"within one keeps the request", {kLetter, kA4}, 2101, 2969, PrinterPaper{9, 2101, 2969}},
        {"two off is not a match", {kA3, kA4}, 2102, 2970, kA3},
        {"user size beats a larger paper earlier",
         {kA3, kA4, kUser},
         1840,
         2600,
         PrinterPaper{kUserDefinedPaper, 1840, 2600}},
        {"without user size the first larger paper", {kLetter, kA4, kA3}, 1840, 2600, kLetter},
        {"larger in one direction only", {kA4}, 2500, 2000, kA4},
        {"larger than every paper", {kLetter, kA4}, 5000, 5000, std::nullopt},
        {"no papers", {}, 2100, 2970, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePaper(c.papers, c.width, c.length), c.chosen) << c.name;
}

TEST(PrinterSelection, NoPrinterInstalledFailsTheSelection) {
    auto driver = std::make_unique<test::FakeDriver>();
    driver->printer = std::nullopt;
    CPrinterSelection printers(std::move(driver));
    PrinterResolution resolution{1, 1};
    EXPECT_FALSE(printers.SelectPaper(2100, 2970, resolution));
    EXPECT_FALSE(printers.DeviceName());
    EXPECT_EQ(printers.CreatePrinter(), nullptr);
}

TEST(PrinterSelection, SelectsThePaperAndMeasuresThePrinter) {
    auto owned = std::make_unique<test::FakeDriver>();
    // Moving the unique_ptr hands over ownership but leaves the object in place, so this reference
    // stays valid as long as the selection keeps the driver.
    test::FakeDriver& driver = *owned;
    driver.papers = {kLetter, kA4, kA3};
    CPrinterSelection printers(std::move(owned));
    PrinterResolution resolution;
    // Both sides are one tenth off A4, so the mode gets paper number 9 with the requested size.
    ASSERT_TRUE(printers.SelectPaper(2101, 2969, resolution));
    EXPECT_EQ(printers.DeviceName(), "测试打印机");
    ASSERT_TRUE(printers.Mode());
    EXPECT_EQ(*printers.Mode(),
              (DeviceMode{DeviceMode::kPaperSizeField, DeviceMode::kPortrait, 9, 2101, 2969}));
    EXPECT_EQ(resolution.x, 600);
    EXPECT_EQ(resolution.y, 600);
    // Half of paper less printable area: (2101 - 2000) / 2 and (2969 - 2880) / 2, truncated.
    EXPECT_EQ(printers.MinMarginX(), 50);
    EXPECT_EQ(printers.MinMarginY(), 44);

    // The low half of 0x10000 is 0, which means portrait.
    printers.SetPrintOrientation(0x10000);  // only the low 16 bits count
    EXPECT_EQ(printers.Mode()->orientation, DeviceMode::kPortrait);
    printers.SetPrintOrientation(1);
    EXPECT_EQ(printers.Mode()->orientation, DeviceMode::kLandscape);
    EXPECT_TRUE(printers.Mode()->fields & DeviceMode::kOrientationField);

    // Larger than every paper: the printer's current paper stays and is measured.
    ASSERT_TRUE(printers.SelectPaper(9000, 9000, resolution));
    EXPECT_EQ(printers.Mode()->paperWidth, 2100);
    EXPECT_EQ(printers.Mode()->paperLength, 2970);
    EXPECT_EQ(printers.MinMarginX(), 50);
    // The margin is now (2970 - 2880) / 2 = 45, taken from the current paper and not from the 9000
    // asked for.
    EXPECT_EQ(printers.MinMarginY(), 45);
}

TEST(PrinterSelection, AFailingMeasureLeavesNoDeviceModeButKeepsTheMargins) {
    auto owned = std::make_unique<test::FakeDriver>();
    test::FakeDriver& driver = *owned;
    driver.papers = {kA4};
    CPrinterSelection printers(std::move(owned));
    PrinterResolution resolution;
    ASSERT_TRUE(printers.SelectPaper(2100, 2970, resolution));
    // Taken away only after a successful selection, so that there are earlier margins to keep.
    driver.caps = std::nullopt;
    // The return value stays true although the measurement failed; the missing mode and the zero
    // resolution are what reveal it.
    EXPECT_TRUE(printers.SelectPaper(2100, 2970, resolution));
    EXPECT_FALSE(printers.Mode());
    EXPECT_EQ(resolution.x, 0);
    EXPECT_EQ(printers.MinMarginX(), 50);
    printers.SetPrintOrientation(1);  // without a device mode nothing happens
    EXPECT_FALSE(printers.Mode());
}

TEST(PrinterSelection, ThePdfPrinterTakesAnyPaperSize) {
    CPrinterSelection printers(std::make_unique<QtPrinterDriver>(false));
    PrinterResolution resolution;
    ASSERT_TRUE(printers.SelectPaper(1840, 2600, resolution));
    EXPECT_TRUE(printers.WritesFiles());
    // No standard paper has this size, so it is carried as user-defined.
    EXPECT_EQ(printers.Mode()->paperSize, kUserDefinedPaper);
    EXPECT_EQ(printers.MinMarginX(), 0);
    EXPECT_EQ(resolution.x, 600);
    ASSERT_TRUE(printers.SelectPaper(2100, 2970, resolution));
    EXPECT_EQ(printers.Mode()->paperSize, 9);  // A4 by its number
    printers.SetPrintOrientation(1);
    const auto printer = printers.CreatePrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    // The page layout stores size and orientation separately, so the size is still 210 by 297
    // although the page is landscape.
    const QSizeF mm = printer->pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 210.0, 0.5);
    EXPECT_NEAR(mm.height(), 297.0, 0.5);
}

TEST(PrinterSelection, PrintSetupChoosesThePrinterForTheRun) {
    auto owned = std::make_unique<test::FakeDriver>();
    test::FakeDriver& driver = *owned;
    driver.papers = {kA4};
    CPrinterSelection printers(std::move(owned));
    EXPECT_FALSE(printers.PrintSetup());             // cancelled: nothing chosen
    EXPECT_EQ(printers.DeviceName(), "测试打印机");  // the default printer was fetched for the dialog
    // Naming a printer makes the fake dialog end with a choice instead of being cancelled.
    driver.setupChooses = "二号打印机";
    ASSERT_TRUE(printers.PrintSetup());
    EXPECT_EQ(printers.DeviceName(), "二号打印机");
    EXPECT_EQ(printers.Mode()->orientation, DeviceMode::kLandscape);
    EXPECT_EQ(printers.Mode()->paperWidth, 2100);
    PrinterResolution resolution;
    // Selecting a paper must not fall back to the default printer after the user has chosen
    // another.
    ASSERT_TRUE(printers.SelectPaper(2100, 2970, resolution));  // the next job selects on that printer
    EXPECT_EQ(printers.DeviceName(), "二号打印机");
}
