#pragma once
// Runs the calling thread in a locale that writes and reads numbers with a decimal comma, as a
// user's desktop locale may. The locale is compiled from a few lines into a temporary folder with
// the C library's localedef, so no installed locale is needed.
#include <locale.h>

namespace test {

class DecimalCommaLocale {
  public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // False when localedef is missing or failed; the caller then skips.
    bool active() const { return locale_ != static_cast<locale_t>(nullptr); }

  private:
    locale_t locale_;  // built once per process: the C library keeps a loaded locale by its name
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

// Makes the decimal-comma locale the whole process's LC_NUMERIC, as the toolkit does with a desktop
// locale that writes a comma: every thread reads and writes numbers with it from then on. False when
// the locale cannot be built.
bool UseDecimalCommaInTheProcess();

}  // namespace test
