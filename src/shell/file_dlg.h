#pragma once
// The open-data-file dialog: the file-open dialog extended below its file list by an account-set
// panel (template 806) that shows the chosen file's unit name and year, lists its operators and
// takes the password. Like the log-on dialog it hands back, in its data file, the chosen path and
// operator and the dialog mode for the next log-on.
#include <QFileDialog>
#include <string>

#include "core/data_file.h"
#include "shell/logon_types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CKwzwFileDlg : public QFileDialog {
    Q_OBJECT

  public:
    // `filter` is the data-file filter "<description>(*.<ext>)|*.<ext>||"; the dialog's title is
    // "打开" followed by the description.
    CKwzwFileDlg(std::string operatorCode, bool openDialog, std::string defaultExtension,
                 std::string fileName, std::string filter, QWidget* parent = nullptr);

    void SetPreviousOperator(const CStr3Rec& previous) { previous_ = previous; }
    CKwDataFile& DataFile() { return dataFile_; }
    const std::string& FilterDescription() const { return filterDescription_; }

    // The controls by id, as in every dialog of the system (the file-name edit is 1152).
    QWidget* control(int id) const;
    template <class T>
    T* control(int id) const {
        return qobject_cast<T*>(control(id));
    }

    // Another file selected in the list: it becomes the chosen file when it opens as a year file.
    void OnFileNameChange(const std::string& path);
    // The acceptance of OK: the operator, the password and the data version; false keeps the dialog open.
    bool OnFileNameOK();
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* BuildPanel();
    void OnInitDialog();
    void UpdateData(bool save);
    void FillOperators();
    void EnableChoice();
    void ChooseFile(const std::string& path);
    void OnNew();
    void OnSearch();
    QLineEdit* FileNameEdit() const;

    CKwDataFile dataFile_;
    CStr3Rec previous_;
    std::string dateText_;
    std::string passwordText_;
    std::string unitName_;
    std::string yearText_;
    std::string operatorCode_;
    std::string defaultExtension_;
    std::string filterDescription_;
    std::string initialFile_;

    QComboBox* operators_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* yearLabel_ = nullptr;
    QCheckBox* nextWithLogOnDialog_ = nullptr;
    bool initialised_ = false;
};
