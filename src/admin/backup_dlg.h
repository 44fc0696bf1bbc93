#pragma once
// Backup and restore (dialog 817). A backup unloads the open year file into a dump beside it, then
// copies the dump to a folder of the user's choice as often as wanted. A restore searches a folder
// tree for usable dumps, shows what the chosen one holds and rebuilds the year file from it.
#include <string>

#include <QFileDialog>

#include "ui/kw_dlg.h"

class CKwEdit;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// An open-file dialog that starts in the given folder. A restore takes the file chosen in it; a
// backup only looks through the file system with it, so its Open button stays off.
class CCommonFileBox : public QFileDialog {
    Q_OBJECT

  public:
    CCommonFileBox(const std::string& folder, bool choosing, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool choosing_;
};

class CBackupDlg : public CKwDlg {
    Q_OBJECT

  public:
    enum Mode { kBackup = 0, kRestore = 1 };
    enum State { kNothingUnloaded = 0, kUnloaded = 1, kCopied = 2, kChoosing = 10, kRestored = 11 };

    explicit CBackupDlg(int mode, QWidget* parent = nullptr);

    int GetState() const { return state_; }
    const std::string& GetDefaultName() const { return defaultName_; }
    const std::string& GetFolder() const { return folder_; }
    const std::string& GetTargetPath() const { return targetPath_; }

    bool OnCommand(int id) override;
    // Sets the folder as the browse button would after the folder dialog.
    void ChooseFolder(const std::string& folder);
    // Lists a file chosen in the file box and selects it when it is a usable backup.
    void TakeBackupFile(const std::string& path);
    void OnBackupFileChosen();

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void OnBrowse();
    void OnFileBox();
    bool Unload();
    void Copy();
    void Restore();
    bool SelectedIsUsable();
    // The usable backups under the folder, the first one selected.
    void ListBackups();
    void OfferBackup(int index);
    std::string SavedFolder() const;
    void SetTips(const std::string& text);

    int mode_;
    int state_;
    std::string tips_;
    std::string targetPath_;
    std::string folder_;
    std::string dumpPath_;
    std::string defaultName_;
    QPlainTextEdit* tipsEdit_;
    CKwEdit* targetEdit_;
    QLabel* folderLabel_;
    QComboBox* found_;
    QPushButton* okButton_;
    QPushButton* browseButton_;
    QPushButton* cancelButton_;
};
