#pragma once
// The module type: the plug-in through which one accounting module joins the framework. It owns a
// tab of the template box, creates its tables in every year file and answers the framework's
// questions on codes, periods, formula functions, print defaults, exchange and year-end copying.
// Every question has a neutral answer here; the modules override what concerns them.
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

class QWidget;
class QMenu;
class CCaculate;
class CKwVarTable;
class CPrintSetting;
class CKwDocTemplate;

// Where a long copy step writes what it is doing (the caller's progress window).
class CStatusText {
  public:
    virtual ~CStatusText() = default;
    virtual void SetStatusText(std::string_view text) = 0;
};

class CKwDataType {
  public:
    CKwDataType() = default;
    virtual ~CKwDataType() = default;
    CKwDataType(const CKwDataType&) = delete;
    CKwDataType& operator=(const CKwDataType&) = delete;

    int GetIndex() const { return m_nIndex; }  // the module number
    int GetResourceId() const { return m_nResourceId; }
    const std::string& GetLabel() const { return m_strLabel; }
    void SetLabel(std::string_view label) { m_strLabel = label; }
    QWidget* GetTemplateWnd() const { return m_pTemplateWnd; }

    // Hands a document template to the application's document manager; called once, with the first.
    void AddTemplate(CKwDocTemplate* docTemplate);
    // The tab label the user stored under the program's registry key, when there is one.
    void LoadLabel();
    void SaveLabel() const;

    // Registration at start-up.
    virtual void Register();
    virtual void RegisterTemplates();

    // The template box.
    virtual bool CreateTemplateWnd(QWidget* templateBox);
    virtual void RefreshTemplateWnd() {}
    virtual void LoadTemplateWndStyle() {}
    virtual void SaveTemplateWndStyle() {}

    // Tables and rows of a year file.
    virtual void CreateTables(CDaoDatabase* /*db*/) {}
    virtual void InsertDefaultRows(CDaoDatabase* /*db*/, int /*year*/) {}

    // Permission items (two-character item codes) and permission groups (full codes).
    virtual void GetRightList(std::vector<std::string>& /*codes*/, std::vector<std::string>& /*names*/) {}
    virtual void GetPermissionGroups(std::vector<std::string>& /*codes*/,
                                     std::vector<std::string>& /*names*/) {}
    // The (table, column) pairs of this module that hold codes of a kind such as "OPR".
    virtual void GetTableList(std::string_view /*kind*/, std::vector<std::string>& /*tables*/,
                              std::vector<std::string>& /*columns*/) {}
    virtual void GetDefaultPrintSetting(int /*form*/, const std::string& /*mode*/,
                                        CPrintSetting& /*setting*/) {}

    // Copying between year files.
    virtual void CopyTables(CDaoDatabase* /*source*/, CDaoDatabase* /*target*/) {}
    virtual void GetCopyGroups(std::vector<int>& /*codes*/, std::vector<std::string>& /*names*/,
                               std::vector<std::string>& /*tableLists*/) {}
    virtual void CopyFromYear(int /*kind*/, int /*group*/, CDaoDatabase* /*source*/, CDaoDatabase* /*target*/,
                              CStatusText* /*status*/) {}

    // A change of the business-month calendar: row CsN, its new and old first day.
    virtual bool CanChangePeriod(int /*row*/, const std::string& /*newDate*/,
                                 const std::string& /*oldDate*/) {
        return true;
    }
    virtual void OnPeriodChanged(int /*row*/, const std::string& /*newDate*/,
                                 const std::string& /*oldDate*/) {}

    // A formula function the calculator does not know: 1 evaluated, -1 failed, 0 not this module's.
    virtual int EvaluateFunction(CCaculate* /*calculator*/, const std::string& /*name*/,
                                 const std::string& /*arguments*/, std::string& /*result*/, int& /*type*/) {
        return 0;
    }
    virtual void GetSpecialPrintForms(int /*first*/, int /*second*/, std::vector<int>& /*forms*/,
                                      std::vector<std::string>& /*captions*/, int /*last*/) {}

    // Standard-interface exchange.
    virtual std::string GetExportDescription() { return {}; }
    virtual void ExportText() {}
    virtual void ImportText(const std::string& /*description*/) {}

    virtual void GetDefaultVariables(CKwVarTable& /*table*/) {}
    virtual QMenu* GetModuleMenu() { return nullptr; }
    virtual bool OpenLog() { return false; }
    virtual void UpdateModuleState() {}
    virtual void NewDocument() {}
    virtual void OpenDocument() {}

    // Logged operations: the ones shared with module 0, and this module's own by operation number.
    virtual void GetCommonOperationNames(std::vector<int>& /*numbers*/, std::vector<std::string>& /*names*/) {
    }
    virtual void GetOperationNames(std::vector<int>& /*numbers*/, std::vector<std::string>& /*names*/) {}

  protected:
    QWidget* m_pTemplateWnd = nullptr;
    int m_nIndex = -1;
    int m_nResourceId = 0;
    std::string m_strLabel;

  private:
    std::string LabelValueName() const;
};
