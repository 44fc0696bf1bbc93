// Test main of every module: the program's application object on the offscreen platform, and a private
// configuration folder so tests never touch the user's registry stand-in or settings.
// LC_NUMERIC is pinned to "C" as the program's main() does; with --decimal-comma the whole run uses a
// locale with a decimal comma instead, as if a library had set the desktop's locale again.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/decimal_comma.h"
#include "common/program_step.h"
#include "common/second_process_lock.h"
#include "common/temp_folder.h"
#include "platform/guarded_application.h"
#include "platform/held_messages.h"

namespace {

// Takes the option out of the arguments; true when it was there.
bool TakeOption(int& argc, char** argv, std::string_view option) {
    char** end = std::remove_if(argv + 1, argv + argc, [option](const char* a) { return a == option; });
    const bool found = end != argv + argc;
    argc = static_cast<int>(end - argv);
    argv[argc] = nullptr;
    return found;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Memory that fontconfig's font cache (through the toolkit), the C library's locale loader and, for
// the tests run under a window manager, the X11 connection keep until the process ends: not ours to
// free, so the leak checker leaves it out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:__argz_add_sep\nleak:libQt6XcbQpa.so\nleak:libxcb\n";
}
#endif

int main(int argc, char** argv) {
    // Started again by a test as a second program holding a lock on a file.
    if (const auto holderExit = test::RunLockHolderWhenAsked(argc, argv)) return *holderExit;
    // Started again as another copy of the program doing one of its steps on a year file.
    if (const auto stepExit = test::RunProgramStepWhenAsked(argc, argv)) return *stepExit;
    const bool decimalComma = TakeOption(argc, argv, "--decimal-comma");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    test::TempFolder config("config");
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // The program's own application object, so a handler's failure meets the tests as it meets users.
    platform::GuardedApplication app(argc, argv);
    // Every box a test reaches is checked: one shown while a unit of work holds the year file ends the run.
    platform::SetBoxInsideUnit(platform::BoxInsideUnit::Fail);
    std::setlocale(LC_NUMERIC, "C");
    if (decimalComma && !test::UseDecimalCommaInTheProcess()) {
        std::fprintf(stderr, "--decimal-comma: the locale could not be built with localedef\n");
        return EXIT_FAILURE;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
