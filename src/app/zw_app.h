#pragma once
// The accounting application: the program's names and the module types it registers.
#include "shell/kw_app.h"

class CZwApp : public CKwApp {
  public:
    CZwApp() = default;

    void SetProgramNames() override;
    // The ledger with project and unit accounting, then the reports; their order is the tabs' order.
    void RegisterModuleTypes() override;
};
