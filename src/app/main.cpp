// Entry point: the accounting application starts, runs its message loop and exits.
#include <clocale>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "platform/guarded_application.h"
#include "platform/heap_setup.h"
#include "platform/prompt.h"
#include "platform/qt_prompt.h"
#include "platform/sql_read_error.h"
#include "shell/toolkit_translations.h"

int main(int argc, char** argv) {
    platform::setUpHeap(argv);
    UseChineseLocale();
    // A handler that fails tells why, and the program goes on.
    platform::GuardedApplication app(argc, argv);
    // The toolkit has just set the C library's locale from the desktop, whose numbers may have a decimal
    // comma. Stored numbers always use a point: the core's writers and readers ignore the locale, and
    // this keeps any other library call from reading or writing a comma.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    InstallToolkitTranslations(app);
    platform::QtPrompt qtPrompt;
    platform::installPrompt(&qtPrompt);
    platform::setApplicationTitle("Quibra财务软件(A4.2增强简版)");
    CZwApp accounting;
    // What the toolkit did not take as its own options.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // No error ends the program unexplained: one that reaches this far is told, and the data closed.
    try {
        if (!accounting.InitInstance(arguments)) {
            accounting.ExitInstance();
            return EXIT_FAILURE;
        }
        const int result = app.exec();
        accounting.ExitInstance();
        return result;
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlFailureText(error), platform::Icon::Stop);
    } catch (const std::exception&) {
        platform::prompt().message("程序运行出错，不能继续！", platform::Icon::Stop);
    }
    accounting.ExitInstance();
    return EXIT_FAILURE;
}
