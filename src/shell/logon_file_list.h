#pragma once
// The year-file list of the log-on dialog: its context menu keeps open, the separator after it and
// the find, print and view items; open, allowed with exactly one row selected, presses the dialog's
// OK; every row shows icon 608.
#include <functional>

#include "ui/list_ctrl.h"

class CLogOnFileList : public CKwListCtrl {
    Q_OBJECT

  public:
    explicit CLogOnFileList(std::function<void()> pressOk, QWidget* parent = nullptr);

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;

  private:
    std::function<void()> pressOk_;
};
