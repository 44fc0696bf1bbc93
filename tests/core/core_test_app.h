#pragma once
// What the core's tests need of an application and a year file, without the shell: an application
// object with the program's names and a few operation names, and a year file holding only the tables
// the core reads (SYSTAB, SysCsTab, OPR, PWR) with the rows a test asks for.
#include <string>
#include <utility>
#include <vector>

#include "core/root_app.h"

namespace coretest {

class CoreApp : public CRootApp {
  public:
    CoreApp();
    void GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override;
    void GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) override;
};

struct Operator {
    std::string code;
    std::string name;
    std::vector<std::string> permissions;
};

// SYSTAB with year `year` (no row when `year` is 0), SysCsTab, and the operators.
void MakeYearFile(const std::string& path, int year, const std::vector<Operator>& operators);

}  // namespace coretest
