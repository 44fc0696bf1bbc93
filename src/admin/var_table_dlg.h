#pragma once
// The variable table dialog (820) edits a copy of one table of formula variables; its caller loads
// the table before and stores the result after OK. One variable is edited in dialog 822.
#include <optional>
#include <string>
#include <utility>

#include "core/var_table.h"
#include "ui/kw_dlg.h"
#include "ui/kw_place_dlg.h"
#include "ui/list_ctrl.h"

class CKwEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class CVarTableDlg;

class CVarEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `previousName` is empty for a new variable; `table` is the table the name must be unique in.
    CVarEditDlg(std::string caption, std::string previousName, const CKwVarTable& table, CKwVar start,
                QWidget* parent = nullptr);

    const CKwVar& Var() const { return var_; }
    CKwEdit& NameEdit() const { return *name_; }
    QPlainTextEdit& ExpressionEdit() const { return *expression_; }
    CKwEdit& NoteEdit() const { return *note_; }
    QRadioButton& TypeButton(int type) const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    std::string caption_;
    std::string previousName_;
    const CKwVarTable& table_;
    CKwVar var_;
    CKwEdit* name_;
    QPlainTextEdit* expression_;
    CKwEdit* note_;
    QRadioButton* text_;
    QRadioButton* number_;
    QRadioButton* auto_;
};

class CVarTableList : public CKwListCtrl {
    Q_OBJECT

  public:
    CVarTableList(CVarTableDlg& dialog, CKwVarTable table, std::string databaseName, QWidget* parent);

    void Fill();
    const CKwVarTable& Table() const { return table_; }
    void ShowRow(int row);
    // "取默认值": the table emptied and filled with its owner's standard variables.
    void TakeDefaults();

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override { return databaseName_; }
    void GetIcons(std::vector<int>& ids) const override;
    void NewItem() override;
    void OpenItem() override { ModifyItem(); }
    void ModifyItem() override;
    void DeleteItems() override;
    void OnEditCopy() override;
    void Paste() override;
    void SelectAll() override;

  private:
    CKwVar RowVar(int row) const;

    CVarTableDlg& dialog_;
    CKwVarTable table_;
    std::string databaseName_;
};

class CVarTableDlg : public CKwDlg {
    Q_OBJECT

  public:
    // `databaseName` keys the list's saved layout and its clipboard source.
    // `save`, when given, writes the edited table at OK; a refusal keeps the dialog open with the edits.
    CVarTableDlg(const CKwVarTable& table, std::string databaseName, QWidget* parent = nullptr,
                 VarTableSave save = {});

    // The edited table, after OK.
    const CKwVarTable& Result() const { return result_; }
    CVarTableList& List() const { return *list_; }
    // What a failed save calls the table ("分录模板变量表未能保存…").
    void SetSavedName(std::string name) { savedName_ = std::move(name); }
    void UpdateButtons();
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CKwVarTable result_;
    VarTableSave save_;
    std::string savedName_ = "变量表";
    CVarTableList* list_;
    QPushButton* modify_;
    QPushButton* delete_;
};

// Runs the dialog on the table: the edited table after OK, nothing after Cancel.
std::optional<CKwVarTable> RunVarTableDialog(const CKwVarTable& table, const std::string& databaseName,
                                             QWidget* parent = nullptr);
// The same, OK writing the table through `save` first: the dialog stays open when it is refused.
std::optional<CKwVarTable> RunSavingVarTableDialog(const CKwVarTable& table, const std::string& databaseName,
                                                   QWidget* parent, const VarTableSave& save,
                                                   const std::string& savedName = "变量表");
