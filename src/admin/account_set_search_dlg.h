#pragma once
// The account-set search (dialog 808) of the log-on dialogs: finds the folders that hold year data
// files, lists the years of the chosen one and hands one year file back. The walk runs off the GUI
// thread; Cancel stops it.
#include <atomic>
#include <string>
#include <thread>

#include "ui/kw_dlg.h"

class CKwEdit;
class QListWidget;
class QPushButton;

class CNewAccountSetDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CNewAccountSetDlg(bool allowOpen, QWidget* parent = nullptr);
    ~CNewAccountSetDlg() override;

    // The chosen year file and its folder after OK.
    const std::string& YearFilePath() const { return yearFilePath_; }
    const std::string& Location() const { return location_; }

    bool OnCommand(int id) override;
    void StartSearch();
    bool IsSearching() const { return worker_.joinable() && !finished_; }
    // Blocks until a running search has ended and its results are shown (tests).
    void WaitForSearch();
    void ChooseFolder(int row);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;
    void reject() override;

  private:
    void OnSearchDone();
    void ListYears(const std::string& folder);
    void SetSearching(bool on);
    void StopSearch();

    bool allowOpen_;
    std::string location_;
    std::string searchedLocation_;
    std::string yearFilePath_;
    CKwEdit* locationEdit_;
    QListWidget* folders_;
    QListWidget* years_;
    QPushButton* searchButton_;
    QPushButton* openButton_;
    QPushButton* browseButton_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{true};
    std::thread worker_;
};
