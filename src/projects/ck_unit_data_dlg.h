#pragma once
// Dialog 962: the file dialog of the unit data files with the report month, the report's date and
// operator, the two boxes choosing the rows ("含账簿记录", "含报入报表") and the unit. Mode 0 writes
// a file ("报出数据") and closes; mode 1 loads files ("载入报入数据") under the typed unit code and
// stays open for the next file until Cancel.
#include <QFileDialog>
#include <string>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "projects/ck_unit_data.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CCkDataFileDlg : public QFileDialog {
    Q_OBJECT

  public:
    enum Mode { kReportOut = 0, kLoad = 1 };

    // `filter` in the system's form "<description>(*.ext)|*.ext||".
    CCkDataFileDlg(int mode, std::string defaultExtension, const std::string& filter, std::string fileName,
                   CDaoDatabase* db, QWidget* parent = nullptr);

    int GetMode() const { return mode_; }
    const CkUnitDataParams& Params() const { return params_; }
    // The folder the dialog opened in.
    const std::string& InitialFolder() const { return folder_; }

    // The controls by id, as in every dialog of the system.
    QWidget* control(int id) const;
    template <class T>
    T* control(int id) const {
        return qobject_cast<T*>(control(id));
    }

    // The month chosen (mode 0): the month parameter and the proposed file name follow it.
    void OnMonthCloseUp();
    // A click on one of the boxes (1062, 1063): at least one stays checked.
    void OnRangeClick(int id);
    // The unit code typed (mode 1): its name from CKDW.
    void OnUnitCodeChange();
    // Another file selected (mode 1): its parameters shown.
    void OnFileNameChange(const std::string& path);
    // The OK button's path.
    using QFileDialog::accept;

  protected:
    // OK runs the report-out or the load; only the report-out closes the dialog.
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* BuildPanel();
    void InitParams();
    void OnInitDialog();
    void SetControls();
    void ReadBoxes();
    std::string ReadMonth() const;
    void SelectMonth(const std::string& month);
    void StoreSettings() const;
    bool Execute();

    int mode_;
    std::string defaultExtension_;
    CDaoDatabase* db_;
    CkUnitDataParams params_;
    std::string folder_;
    std::string path_;
    std::string lastPath_;
    bool ownEntries_ = false;
    bool reportedIn_ = false;
    bool initialised_ = false;

    QComboBox* month_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* operator_ = nullptr;
    QCheckBox* ownBox_ = nullptr;
    QCheckBox* reportedInBox_ = nullptr;
    CKwEdit* code_ = nullptr;
    code_moves::Step typedAt_ = 0;  // the code changes' step the unit code was typed (or read) at
    QLineEdit* name_ = nullptr;
};

// The extension and filter of unit data files.
inline constexpr char kUnitDataExtension[] = "ckbb";
inline constexpr char kUnitDataFilter[] = "分项目单位核算数据(*.ckbb)|*.ckbb||";
