#pragma once
// The two lists of the operators dialog: the operators of the year file, and the permission items of
// the selected tab with a check box each for the selected operator. Both change the year file only
// through the operator store.
#include <string>
#include <vector>

#include "shell/logon_types.h"
#include "ui/list_ctrl.h"

class COperatorStore;
class COperatorEditDlg;

class COperatorList : public CKwListCtrl {
    Q_OBJECT

  public:
    COperatorList(COperatorStore& store, QWidget* parent);

    // Reads the operators again, administrator included, and shows one row (code, name) per operator.
    void Fill();
    const CStr3RecArray& Records() const { return records_; }
    // The row showing the code, -1 when none does.
    int FindCode(const std::string& code) const;

    bool IsCommandAllowed(int id) const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void AdjustContextMenu(QMenu& popup) override;
    void NewItem() override;
    void OpenItem() override { ModifyItem(); }
    void ModifyItem() override;
    void DeleteItems() override;

  protected:
    // Runs the operator dialog (a test answers it instead); true for OK.
    virtual bool RunEditDialog(COperatorEditDlg& dialog);

  private:
    void ShowCode(const std::string& code);
    void ShowRow(int row);

    COperatorStore& store_;
    CStr3RecArray records_;
    CStr3Rec current_;
};

class CPermissionList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPermissionList(COperatorStore& store, QWidget* parent);

    // The tabs' code prefixes and the permission items, from the dialog when it opens.
    void SetItems(std::vector<std::string> prefixes, std::vector<std::string> codes,
                  std::vector<std::string> names);
    void SetTab(int tab);
    // The operator as the operator list shows him: his rights are written only while he is stored so.
    void SetOperator(const std::string& code, const std::string& name);
    const std::string& OperatorCode() const { return operator_; }
    int Tab() const { return tab_; }
    // The permission codes of the rows, row by row.
    const std::vector<std::string>& ShownCodes() const { return shownCodes_; }
    // Shows the items of the tab for the operator with their check marks.
    void Fill();

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void AdjustContextMenu(QMenu& popup) override;
    // Writes the grant or revocation at once; the administrator's single item never changes.
    bool OnItemMarkChanging(int item, bool marked) override;

  signals:
    // A mark was refused: the operator listed is no longer stored as listed.
    void Refused();

  private:
    void ToggleSelected();
    bool ShownOnTab(const std::string& code, const std::string& prefix) const;

    COperatorStore& store_;
    int tab_ = 0;
    std::string operator_ = "101";
    std::string operatorName_;
    bool filling_ = false;
    std::vector<std::string> prefixes_;
    std::vector<std::string> codes_;
    std::vector<std::string> names_;
    std::vector<std::string> shownCodes_;
};
