#include <gtest/gtest.h>

#include "fixtures/test_app.h"
#include "res/command_ids.h"
#include "ui/print_selection.h"

// The application holds one printer selection for the run; print jobs find it once it is installed.
TEST(AppPrinter, OneSelectionServesPaperChoiceAndPrintSetup) {
    test::TestApp app;
    EXPECT_TRUE(app.QueryCommand(res::kCmdPrintSetup).IsEnabled());
    app.InstallPrinters();
    EXPECT_EQ(printerSelection(), &app.Printers());

    PrinterResolution resolution;
    ASSERT_TRUE(app.SelectPaper(2100, 2970, resolution));  // the PDF printer stands in on a bare machine
    EXPECT_GT(resolution.x, 0);
    EXPECT_EQ(app.GetMinMarginX(), app.Printers().MinMarginX());
    app.SetPrintOrientation(1);
    ASSERT_TRUE(app.Printers().Mode().has_value());
}
