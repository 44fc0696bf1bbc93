#pragma once
// The log-on dialog (815): starting from an account-set group folder it offers the years of the year
// files found below it, the year files of the chosen year with their unit names and supervisors,
// and the operators of the chosen file, and takes the password. It can change the folder (typed or
// pasted into its field, or chosen with 浏览), search for account sets and create a new year file, and
// it shows a running clock. On OK its data file holds the chosen file and operator, the folder as root
// folder and the check box as dialog mode. OK with a folder typed that is not the one listed lists it
// and opens nothing: the user is only ever logged on to a set he saw listed and chose.
#include <string>

#include "core/data_file.h"
#include "shell/logon_types.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class CLogOnFileList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

class CLogOnDlg : public CKwDlg {
    Q_OBJECT

  public:
    CLogOnDlg(std::string operatorCode, std::string file, std::string rootFolder, QWidget* parent = nullptr);

    // The operator the log-on began with, for the password rule.
    void SetPreviousOperator(const CStr3Rec& previous) { previous_ = previous; }
    // The view mode of the file list, set before the dialog runs and read back after OK.
    void SetListStyle(int style) { listStyle_ = style; }
    int GetListStyle() const { return listStyle_; }
    CKwDataFile& DataFile() { return dataFile_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void FillYears();
    void FillFileList();
    void FillOperators();
    bool RereadHeldFile();
    // The folder in the field as typed, without the blanks a paste brings along.
    std::string TypedFolder() const;
    void ListFolder(const std::string& folder);
    std::string SelectedFile() const;
    std::string SelectedOperator() const;
    void OnYearChanged();
    void OnOperatorChanged();
    void OnBrowse();
    void OnSearch();
    void OnNew();
    void OnClock();

    CKwEdit* passwordEdit_;
    QComboBox* years_;
    QComboBox* operators_;
    CLogOnFileList* files_;
    QLineEdit* folderEdit_;
    QCheckBox* nextWithFileDialog_;
    QLabel* clock_;
    QTimer* timer_;

    std::string yearText_;
    std::string operatorCode_;
    std::string folderText_;  // the folder whose years and files are listed
    std::string passwordText_;
    std::string file_;
    CKwDataFile dataFile_;
    CStr3Rec previous_;
    int listStyle_ = 1;  // details
};
