#pragma once
// The general ledger's module type with project and unit accounting: the ledger's module type with the
// project and unit rights, the PM breakdown of vouchers in the related-table lists, the code lengths of
// project and unit codes loaded at every log-on, and the set-up menu 316.
#include <string>
#include <string_view>
#include <vector>

#include "ledger/zw_data_type.h"
#include "projects/ck_params.h"

class CCkType : public CZwDataType {
  public:
    CCkType();

    // The code-length parameters of the open year file (defaults until the first log-on).
    CCkParamList& Params() { return m_Params; }
    const CCkParamList& Params() const { return m_Params; }

    // The ledger's documents, with the project and unit voucher as 记账凭证 (module 100, so the
    // form settings stored under it stay where they are).
    void RegisterTemplates() override;
    // The eleven kinds of the tab, the project and unit ledger (260), table (261) and balances
    // among them; a kind whose document is not built is left out by the registration.
    std::span<const LedgerTemplateRow> RegisteredRows() const override;
    void CreateTables(CDaoDatabase* db) override;
    void GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) override;
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& columns) override;
    // The ledger's, with the project and unit detail ledger (260) taking the account books' (102).
    void GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) override;
    // The ledger's copy, then with the chart of accounts the project subjects and units, and with the
    // entry templates the project and unit balances.
    void CopyFromYear(int kind, int group, CDaoDatabase* source, CDaoDatabase* target,
                      CStatusText* status) override;

  protected:
    // Menu 316: the ledger's set-up items with the sub-menu "分项目、单位核算".
    std::span<const MenuItem> ModuleMenuItems() const override;
    // The windows of the project frame (voucher, summary, books, project ledger and table, search,
    // balances, interest) show menu 316 as their "设置(&S)"; the balance comparison, the account
    // table and the asset card keep the ledger's menu 309.
    std::span<const MenuItem> TemplateMenuItems(const CKwDocTemplate& docTemplate) const override;

  private:
    CCkParamList m_Params;
};

// The registered project and unit module type (tab index 1); null when the ledger is registered
// without it.
CCkType* GetCkType();
// The parameters the free functions read: the module type's, or the defaults when there is none.
const CCkParamList& CkParams();
// The lengths as the year file holds them now: another operator may have changed them since log-on.
// Read where a code is made, checked or filtered by its length, inside that work's unit; the module
// type's copy follows when `db` is the open year file's, so the free functions below read them too.
CCkParamList StoredCkParams(CDaoDatabase* db);

int GetCkParam(int item);
int GetProjectLevelLength(int kind, int level);
// Without the kind digit; 0 for a negative level.
int GetProjectCodeLength(int kind, int level);
// -2 empty, -1 one character, -3 no level fits.
int GetProjectCodeLevel(const std::string& code);
