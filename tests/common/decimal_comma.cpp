#include "common/decimal_comma.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/temp_folder.h"

namespace test {

namespace {

locale_t BuildDecimalComma() {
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
    // localedef warns of the categories left out; whether the locale loads below is what counts.
    if (std::system(command.c_str()) == -1) return static_cast<locale_t>(nullptr);
    const char* saved = std::getenv("LOCPATH");
    const std::string savedPath = saved ? saved : "";
    setenv("LOCPATH", folder.path().c_str(), 1);
    locale_t built = newlocale(LC_NUMERIC_MASK, "comma", static_cast<locale_t>(nullptr));
    if (saved)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    return built;
}

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    static const locale_t built = BuildDecimalComma();
    locale_ = built;
    if (active()) previous_ = uselocale(locale_);
}

DecimalCommaLocale::~DecimalCommaLocale() {
    if (!active()) return;
    uselocale(previous_);
}

}  // namespace test
