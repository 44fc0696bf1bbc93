#include "common/decimal_comma.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/temp_folder.h"

namespace test {

namespace {

// The folder holding the compiled locale "comma", built once per process; empty when localedef failed.
std::string BuildDecimalComma() {
    static TempFolder folder("locale");
    // A character map of ASCII and a locale whose only category of note is LC_NUMERIC.
    {
        std::ofstream charmap(folder.file("ascii.cm"));
        charmap << "<code_set_name> TEST_ASCII\n<escape_char> /\n<comment_char> %\n<mb_cur_min> 1\n"
                   "<mb_cur_max> 1\nCHARMAP\n";
        for (int c = 0; c < 128; ++c) {
            char line[32];
            std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
            charmap << line;
        }
        charmap << "END CHARMAP\n";
        std::ofstream source(folder.file("comma.src"));
        source << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                  "END LC_NUMERIC\n";
    }
    const std::string command = "localedef -c -i '" + folder.file("comma.src") + "' -f '" +
                                folder.file("ascii.cm") + "' '" + folder.file("comma") + "' >/dev/null 2>&1";
    // localedef warns of the categories left out; whether the locale loads is what counts.
    if (std::system(command.c_str()) == -1) return {};
    return folder.path();
}

// Runs `load` with LOCPATH naming the folder of the built locale, restoring LOCPATH afterwards.
template <typename Load>
auto WithLocalePath(Load load, decltype(load()) failed) -> decltype(load()) {
    static const std::string folder = BuildDecimalComma();
    if (folder.empty()) return failed;
    const char* saved = std::getenv("LOCPATH");
    const std::string savedPath = saved ? saved : "";
    setenv("LOCPATH", folder.c_str(), 1);
    const auto result = load();
    if (saved)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    return result;
}

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    static const locale_t built =
        WithLocalePath([] { return newlocale(LC_NUMERIC_MASK, "comma", static_cast<locale_t>(nullptr)); },
                       static_cast<locale_t>(nullptr));
    locale_ = built;
    if (active()) previous_ = uselocale(locale_);
}

DecimalCommaLocale::~DecimalCommaLocale() {
    if (!active()) return;
    uselocale(previous_);
}

bool UseDecimalCommaInTheProcess() {
    return WithLocalePath([] { return std::setlocale(LC_NUMERIC, "comma") != nullptr; }, false);
}

}  // namespace test
