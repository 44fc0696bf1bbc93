#pragma once
// Year-end transfer (dialog 809): carries the chosen transfer items from the previous year's file
// into the open year file, showing the module types' progress texts.
#include <memory>
#include <string>
#include <vector>

#include "admin/year_end.h"
#include "core/data_type.h"
#include "ui/kw_place_dlg.h"
#include "ui/list_ctrl.h"

class CKwDataFile;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class CYearEndDlg;

// The transfer items; opening one runs the transfer.
class CYearEndList : public CKwListCtrl {
    Q_OBJECT

  public:
    CYearEndList(CYearEndDlg& dialog, QWidget* parent) : CKwListCtrl(parent), dialog_(dialog) {}

  protected:
    void AdjustContextMenu(QMenu& popup) override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;

  private:
    CYearEndDlg& dialog_;
};

class CYearEndDlg : public CKwPlaceDlg, public CStatusText {
    Q_OBJECT

  public:
    explicit CYearEndDlg(CKwDataFile* file, QWidget* parent = nullptr);
    ~CYearEndDlg() override;

    // False when no source file was found (the user was told); the dialog is then not shown.
    bool HasSource() const { return source_ != nullptr; }
    void FillItems();
    void Transfer();
    const std::vector<TransferItem>& Items() const { return items_; }
    CKwListCtrl& List() const { return *list_; }

    void SetStatusText(std::string_view text) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CKwDataFile* file_;
    std::unique_ptr<CDaoDatabase> source_;
    std::string sourceYear_;
    std::vector<TransferItem> items_;
    CYearEndList* list_;
    QLabel* status_;
    QLabel* arrow_;
    QProgressBar* progress_;
    QPushButton* okButton_;
    QTimer* timer_;
};
