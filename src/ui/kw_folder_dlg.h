#pragma once
// The folder browser (dialog 804): the user types a folder or picks it in a tree of the file system;
// OK offers to create a folder that does not exist yet. Enter presses OK from every control.
#include <string>

#include "ui/kw_dlg.h"

class QFileSystemModel;
class QLineEdit;
class QTreeView;

class CKwFolderDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CKwFolderDlg(std::string initialPath, QWidget* parent = nullptr);

    // The chosen folder after OK.
    const std::string& GetPath() const { return path_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void OnSelectionChanged();

    QLineEdit* pathEdit_;
    QTreeView* tree_;
    QFileSystemModel* model_;
    std::string path_;
};
