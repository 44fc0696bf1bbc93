#pragma once
// The operators and permissions dialog (810): the operators of the open year file beside the
// permission items of the selected tab, with a check box per item for the selected operator. Only
// the administrator opens it.
#include <memory>

#include "ui/kw_dlg.h"

class COperatorList;
class COperatorStore;
class CPermissionList;
class CRootApp;
class QLabel;
class QTabBar;

namespace platform {
class Database;
}

class COperatorDlg : public CKwDlg {
    Q_OBJECT

  public:
    COperatorDlg(CRootApp& app, platform::Database& db, QWidget* parent = nullptr);
    ~COperatorDlg() override;

    COperatorList& Operators() const { return *operators_; }
    CPermissionList& Permissions() const { return *permissions_; }
    QTabBar& Tabs() const { return *tabs_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    // OK (Enter) changes the selected operator and leaves the dialog open.
    bool Validate() override;

  private:
    void OnOperatorSelected();
    void OnTabChanged(int tab);
    // The operators and the rights as stored now, the operator shown kept where he still is.
    void ReadAgain();

    CRootApp& app_;
    std::unique_ptr<COperatorStore> store_;
    QTabBar* tabs_;
    COperatorList* operators_;
    CPermissionList* permissions_;
    QLabel* label_;
};
