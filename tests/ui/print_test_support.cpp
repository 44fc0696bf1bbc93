#include "print_test_support.h"

#include <QPrinter>

#include "core/sys_cs_row.h"

namespace test {

SettingsDb::SettingsDb() {
    db.execute("PRAGMA synchronous=OFF");  // a test's file need not survive a power cut
    CreateSysCsTab(&db);
}

}  // namespace test
