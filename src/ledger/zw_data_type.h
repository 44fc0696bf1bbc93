#pragma once
// The general ledger's module type: the one place where the framework meets the ledger. It makes and
// upgrades the ledger tables of every year file, writes a new file's default rows, names the ledger's
// rights, logged operations and copy groups, guards calendar changes, answers the ledger's formula
// functions, exchanges the ledger's standard-interface files and registers the ledger's documents
// under the tab "复式账". Every operation is virtual: project accounting derives its module type
// from this one and extends it.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_data_type.h"
#include "ledger/zw_voucher_exchange.h"

class CKwDocTemplate;

// One document of the ledger's template list: the texts of its form item and what its template is
// built with. Which documents exist is the application's business (it links the modules that hold
// them); see CZwDataType::SetTemplateMaker.
struct LedgerTemplateRow {
    int module;    // the document's module number
    int copyFlag;  // 1: the template list may keep user copies of its forms
    std::string_view name;
    std::string_view title;  // empty: the name
    int noNew;               // 1: only existing data opens, never a new document
    int icon;
    std::string_view permission;
    bool assetFrame;  // the fixed-asset card frame instead of the form frame
};

class CZwDataType : public CFormDataType {
  public:
    // The ledger's module number: permission codes "01xx", log codes 100 and up.
    static constexpr int kModule = 1;

    // Builds the template of one row of the table; null when the document cannot be made.
    using TemplateMaker = std::function<std::unique_ptr<CKwDocTemplate>(const LedgerTemplateRow&)>;

    CZwDataType();
    ~CZwDataType() override;

    // The ledger's documents in the order of the template list.
    static std::span<const LedgerTemplateRow> TemplateRows();
    // The rows this module type registers; a derived ledger may list its own.
    virtual std::span<const LedgerTemplateRow> RegisteredRows() const { return TemplateRows(); }
    // The document of a module exists: its row is registered with the templates. Set before Register.
    void SetTemplateMaker(int module, TemplateMaker maker);
    // The voucher side's files of the standard interface; without it "[凭证]" and "[余额]" are left out.
    void SetVoucherExchange(std::unique_ptr<CZwVoucherTextExchange> exchange);
    // Makes what a module working on the ledger's tables keeps beside them in the year file (the voucher
    // generator's journal of its record, with its triggers on the ledger's tables), after the ledger's
    // tables, in every year file the ledger's tables are made in: a new one, one rebuilt by a restore,
    // one upgraded at log-on. Set before any year file is made.
    using TableMaker = std::function<void(CDaoDatabase&)>;
    void AddTableMaker(TableMaker maker);

    // ---- Registration.
    void RegisterTemplates() override;

    // ---- Tables and rows of a year file.
    void CreateTables(CDaoDatabase* db) override;
    void InsertDefaultRows(CDaoDatabase* db, int year) override;

    // ---- Lists the framework builds.
    void GetRightList(std::vector<std::string>& codes, std::vector<std::string>& names) override;
    void GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names) override;
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& columns) override;
    void GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) override;
    void GetCommonOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override;
    void GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) override;
    void GetDefaultVariables(CKwVarTable& table) override;

    // ---- Copying from another year file.
    void GetCopyGroups(std::vector<int>& codes, std::vector<std::string>& names,
                       std::vector<std::string>& tableLists) override;
    void CopyFromYear(int kind, int group, CDaoDatabase* source, CDaoDatabase* target,
                      CStatusText* status) override;

    // ---- The business-month calendar.
    bool CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) override;
    void OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate) override;

    // ---- Formulas.
    int EvaluateFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                         std::string& result, int& type) override;

    // ---- Standard-interface exchange, in the current folder.
    std::string GetExportDescription() override;
    void ExportText() override;
    void ImportText(const std::string& description) override;

    // ---- The set-up menu "设置(&S)".
    QMenu* GetModuleMenu() override;
    // The ledger's document windows show menu 309, whichever set-up menu a derived type gives the
    // main frame.
    std::span<const MenuItem> TemplateMenuItems(const CKwDocTemplate& docTemplate) const override;

  protected:
    // Menu 309; its one pop-up is the set-up menu.
    std::span<const MenuItem> ModuleMenuItems() const override;
    // The open year file of the application, null when none is open.
    virtual CDaoDatabase* YearDatabase() const;

  private:
    std::map<int, TemplateMaker> m_TemplateMakers;
    std::vector<TableMaker> m_TableMakers;
    std::unique_ptr<CZwVoucherTextExchange> m_pVoucherExchange;
    std::unique_ptr<QMenu> m_pSetupMenu;
};
