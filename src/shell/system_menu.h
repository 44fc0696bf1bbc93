#pragma once
// When the system menu's commands are enabled for the logged-on operator.
#include <string_view>

enum class SystemRule {
    Always,
    NoDocument,     // no document window is open
    Administrator,  // the operator is "101"
    Backup,         // "101" or holder of "0006", and no document window is open
    SqlMaintain,    // "101" or holder of "0007", and no document window is open
    DataCheck,      // holder of "0003" or "0004"
    SpecialPrint,   // holder of "0005"
};

struct OperatorContext {
    std::string_view operatorCode;
    std::string_view permissionCodes;  // each code followed by a blank
    bool documentOpen = false;
};

// The rule of a command of the system menu; Always for the others.
SystemRule SystemCommandRule(int id);
bool IsSystemCommandEnabled(SystemRule rule, const OperatorContext& who);
