#pragma once
// The accounting application: the program's names, the module types it registers and the commands of
// the ledger's set-up menu.
#include <span>

#include "app/zw_setup_commands.h"
#include "shell/kw_app.h"

class CZwApp : public CKwApp {
  public:
    // The ledger's set-up commands join the route ahead of the system menu's; the ledger's entry-type
    // check gets the voucher store's reader.
    CZwApp();

    void SetProgramNames() override;
    // The ledger with project and unit accounting, then the reports; their order is the tabs' order.
    void RegisterModuleTypes() override;
    // Dialog 813 of the administration tools, run from the log-on dialogs.
    NewYearFileResult RunNewYearFileDialog(const std::string& proposedFolder) override;
    // Dialog 808 of the administration tools, the log-on dialogs' search.
    std::optional<AccountSetChoice> RunAccountSetSearch() override;
    // The system menu's administration commands whose tools are built.
    bool HasAdministrationDialog(int command) const override;
    int RunAdministrationDialog(int command) override;

  private:
    void RegisterSetupCommands();
    void RegisterSetupCommands(std::span<const LedgerSetupCommand> commands);
};
