#pragma once
// Year information (dialog 816): the open year file, its year and the unit data of its SYSTAB row
// (unit name, legal representative, supervisor, identity code), and the installation's log switch.
#include <string>

#include "core/loaded_copy.h"
#include "ui/kw_dlg.h"

class CKwDataFile;
class CKwEdit;
class QLabel;
class QPushButton;
class QRadioButton;

class CYearFileInfoDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CYearFileInfoDlg(CKwDataFile* file, QWidget* parent = nullptr);

    void UpdateOkButton();

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool SaveYearInfo();
    // False when the switch could not be stored (the user is told; logging stays as it was).
    bool SetLogSwitch(bool on);

    CKwDataFile* file_;
    std::string unit_;
    std::string legal_;
    std::string supervisor_;
    std::string identity_;
    bool logOn_ = true;
    LoadedCopy shown_;  // the SYSTAB row as the dialog opened on it
    QLabel* pathLabel_;
    QLabel* yearLabel_;
    CKwEdit* unitEdit_;
    CKwEdit* legalEdit_;
    CKwEdit* supervisorEdit_;
    CKwEdit* identityEdit_;
    QRadioButton* onButton_;
    QRadioButton* offButton_;
    QPushButton* okButton_;
};
