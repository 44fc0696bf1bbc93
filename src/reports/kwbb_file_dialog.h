#pragma once
// The report file dialog: the file dialog with the check box "以只读方式打开" below its controls.
// The caller sets the read-only flag before showing it and reads it back after OK.
#include <QFileDialog>
#include <string>
#include <vector>

class QCheckBox;

class CKwbbFileDialog : public QFileDialog {
    Q_OBJECT

  public:
    // `filter` in the system's form "<description>|<patterns>|...||", patterns separated by ";".
    CKwbbFileDialog(bool openDialog, const std::string& defaultExtension, const std::string& fileName,
                    bool multipleSelection, const std::string& filter, QWidget* parent = nullptr);

    // The controls by id (the read-only box is 1089).
    QWidget* control(int id) const;
    std::vector<std::string> SelectedPaths() const;
    void accept() override;

    bool m_bReadOnly = false;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QCheckBox* readOnly_ = nullptr;
};

// The filter "<description>|<patterns>|...||" as Qt's name filters; each pattern is offered in capitals
// and in small letters, since names on this system keep their case.
QStringList ReportFileFilters(const std::string& filter);
