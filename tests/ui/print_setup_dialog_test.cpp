// The printer set-up on a machine that may have no printer at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "platform/scripted_prompt.h"
#include "res/command_ids.h"
#include "ui/list_view.h"
#include "ui/print_driver.h"
#include "ui/print_selection.h"

namespace {

// RunAndCancel fills this from the live dialog; fields stay empty when no dialog came up, so the
// tests' comparisons then fail.
struct SeenDialog {
    QString title;
    QString okText;
    QStringList printers;
};

// Runs the set-up and reads the dialog it shows, then cancels it.
SeenDialog RunAndCancel(const std::function<void()>& run) {
    SeenDialog seen;
    // Queued before run() is called, because run() blocks in the dialog's own event loop. That
    // loop is what fires the timer, while the dialog is the active modal widget.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen.title = dialog->windowTitle();
        for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
            if (auto* ok = buttons->button(QDialogButtonBox::Ok)) seen.okText = ok->text();
        for (auto* combo : dialog->findChildren<QComboBox*>())
            if (combo->objectName() == QLatin1String("printers"))
                for (int i = 0; i < combo->count(); ++i)
                    seen.printers << combo->itemText(i);
        // Ends the modal loop so that run() can return. The texts were copied out before this, as
        // the dialog may be gone afterwards.
        dialog->reject();
    });
    run();
    return seen;
}

TEST(PrintSetup, OffersThePdfPrinterAndSaysWhatItsButtonDoes) {
    QtPrinterDriver driver;
    QPrinter printer;
    // A cancelled set-up has to come back as false.
    const SeenDialog seen = RunAndCancel([&] { EXPECT_FALSE(driver.RunPrintSetup(printer)); });
    EXPECT_EQ(seen.title, QStringLiteral("打印机设置"));
    EXPECT_EQ(seen.okText, QStringLiteral("选用此打印机"));
    // Stops the test here if the list is empty, since last() needs at least one entry.
    ASSERT_FALSE(seen.printers.isEmpty());
    EXPECT_TRUE(seen.printers.last().contains(QStringLiteral("PDF")))
        << seen.printers.join('|').toStdString();
}

// The item of a list view's menu opens the set-up of the installed printers.
TEST(PrintSetup, ListViewItemOpensIt) {
    CPrinterSelection printers(std::make_unique<QtPrinterDriver>(false));
    ScopedPrinterSelection installed(printers);
    CKwListView view;
    view.OnInitialUpdate();
    bool handled = false;
    const SeenDialog seen = RunAndCancel([&] { handled = view.OnCommand(res::kCmdPrintSetup); });
    // The command counts as handled although the user cancelled the dialog it opened.
    EXPECT_TRUE(handled);
    EXPECT_EQ(seen.title, QStringLiteral("打印机设置"));
}

}  // namespace
