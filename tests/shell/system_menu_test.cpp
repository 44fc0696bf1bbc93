/*
 * Checks the rules for system menu commands without an app or a database: SystemCommandRule gives
 * the rule for a command, and IsSystemCommandEnabled applies it to an operator code, a permission
 * text and the document state. The same rules are tried on a running frame in the tests of the
 * command route.
 */
#include <gtest/gtest.h>

#include "res/command_ids.h"
#include "res/menu_ids.h"
#include "shell/system_menu.h"

namespace {

TEST(SystemMenuRules, WhoMayUseWhat) {
    struct Case {
        const char* name;
        int command;
        const char* operatorCode;
        // Four-digit codes, each followed by a blank, the last one too, as in "0003 0004 ".
        const char* permissions;
        bool documentOpen;
        bool enabled;
    };
    // The cases come in pairs that differ in one condition, so a failure points to the part of the
    // rule concerned. Code "1010" begins with the administrator's "101" and must not pass for it.
    // Backup is open to 101 and to holders of 0006, but an open document bars both.
    const Case cases[] = {
        {"log-on without a document", res::kCmdLogOn, "102", "", false, true},
        {"log-on with a document", res::kCmdLogOn, "101", "", true, false},
        {"operators for 101", res::kCmdOperators, "101", "0001 ", false, true},
        {"operators for another", res::kCmdOperators, "102", "0003 0004 0005 0006 0007 ", false, false},
        {"administrator code compared exactly", res::kCmdRestore, "1010", "", false, false},
        {"backup for a holder of 0006", res::kCmdBackup, "102", "0006 ", false, true},
        {"backup for a holder with a document", res::kCmdBackup, "102", "0006 ", true, false},
        {"backup for 101 with a document", res::kCmdBackup, "101", "", true, false},
        {"backup for 101", res::kCmdBackup, "101", "", false, true},
        {"SQL for a holder of 0007", res::kCmdSqlMaintain, "103", "0007 ", false, true},
        {"SQL without 0007", res::kCmdSqlMaintain, "103", "0006 ", false, false},
        {"data check for 0004", res::kCmdDataCheck, "102", "0004 ", true, true},
        {"data check not for 101 alone", res::kCmdDataCheck, "101", "0001 ", false, false},
        {"special print for 0005", res::kCmdSpecialPrint, "102", "0005 ", false, true},
        {"special print not for 101 alone", res::kCmdSpecialPrint, "101", "0001 ", false, false},
        {"password always", res::kCmdPassword, "102", "", true, true},
        {"calculator always", res::kCmdCalculator, "", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsSystemCommandEnabled(SystemCommandRule(c.command),
                                         {c.operatorCode, c.permissions, c.documentOpen}),
                  c.enabled);
    }
}

}  // namespace
