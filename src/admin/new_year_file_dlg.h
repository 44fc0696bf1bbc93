#pragma once
// New year data file (dialog 813): lists the year files of a folder, creates the file of a new year
// and deletes year files with the Delete key. It stays open after a creation, so several years can
// be made in a row; the log-on dialogs read what was created last.
#include <string>
#include <vector>

#include "ui/kw_dlg.h"

class CKwEdit;
class QListWidget;
class QPushButton;

class CNewYearFileDlg : public CKwDlg {
    Q_OBJECT

  public:
    // The path starts as the open year file's folder; before any year file is known, as
    // `folderWhenNoneOpen` (the folder of the log-on dialog that opens this one).
    explicit CNewYearFileDlg(QWidget* parent = nullptr, std::string folderWhenNoneOpen = {});

    // The folder (ending in "/") and the year of the file created last; empty while none was.
    const std::string& CreatedFolder() const { return createdFolder_; }
    const std::string& CreatedYear() const { return createdYear_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    // Creates the year file and keeps the dialog open.
    bool Validate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnPathChanged();
    void OnYearChanged();
    void OnBrowse();
    void OnListKey();
    void FillYearList();
    void CreateYearFile();
    std::vector<std::string> ListedYears() const;
    bool IsListed(const std::string& year) const;
    void ShowStop(const std::string& text);

    CKwEdit* pathEdit_;
    CKwEdit* yearEdit_;
    QListWidget* years_;
    QPushButton* createButton_;
    std::string path_;
    std::string year_;
    std::string createdFolder_;
    std::string createdYear_;
};
