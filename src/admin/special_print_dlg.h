#pragma once
// The special print settings (dialog 819): the paper size and the print fields of each print item
// the module types offer; one field is edited in dialog 821.
#include <string>

#include "core/data_access.h"
#include "ui/kw_dlg.h"
#include "ui/kw_place_dlg.h"
#include "ui/list_ctrl.h"
#include "ui/print_field.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class CSpecialPrintDlg;

class CPrintFieldEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CPrintFieldEditDlg(CDaoDatabase* db, int item, int number, bool isNew, QWidget* parent = nullptr);

    // The field as saved, after OK.
    const CPrintField& Field() const { return field_; }
    CKwEdit& Edit(int id) const;
    QComboBox& FaceList() const { return *face_; }
    QCheckBox& ItalicBox() const { return *italic_; }
    QCheckBox& UnderlineBox() const { return *underline_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    CDaoDatabase* db_;
    int item_;
    int oldNumber_;
    bool new_;
    CPrintField field_;
    CPrintField loaded_;  // the stored field as read, for the save's comparison
    QComboBox* face_;
    QCheckBox* italic_;
    QCheckBox* underline_;
};

class CPrintFieldList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPrintFieldList(CSpecialPrintDlg& dialog, QWidget* parent);

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    void NewItem() override;
    void OpenItem() override { ModifyItem(); }
    void ModifyItem() override;
    void DeleteItems() override;

  private:
    CSpecialPrintDlg& dialog_;
};

class CSpecialPrintDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CSpecialPrintDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    CDaoDatabase* Database() const { return db_; }
    int CurrentItem() const { return item_; }
    CPrintFieldList& List() const { return *list_; }
    QComboBox& Items() const { return *items_; }
    QComboBox& Paper() const { return *paper_; }
    bool EditingPaper() const { return editingPaper_; }

    // Fills the field list of the current item and shows its paper size.
    void FillList();
    // Selects the row of the field number.
    void SelectField(int number);
    // Takes the item from the item list; fills the list when it changed.
    void TakeItem();
    // Button 1009: starts editing the paper, or stores the edited size.
    void OnPaperButton();
    void OnPaperCancel();
    // "恢复默认值": the module's default fields, after a question.
    void RestoreDefaults();
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    // Enter opens the selected field; the dialog closes only through cancel.
    bool Validate() override;

  private:
    void UpdateControls();
    void ShowPaper();
    // What the module of the item supplies as its default fields; none of this system's module types
    // supplies any.
    void SupplyDefaultFields() {}

    CDaoDatabase* db_;
    int item_ = -1;
    bool editingPaper_ = false;
    QComboBox* items_;
    QComboBox* paper_;
    CPrintFieldList* list_;
    QPushButton* paperButton_;
    QPushButton* cancelButton_;
};

// Prints the coordinate chart: squares every 5 mm and a number every 20 mm, on the default printer.
void PrintCoordinateChart();
