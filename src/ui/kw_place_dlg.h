#pragma once
// A dialog that opens where the user last left it: its placement is restored by dialog id when it
// opens and stored when it closes with OK (after Validate agreed) or with Cancel.
#include "ui/kw_dlg.h"

class CKwPlaceDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CKwPlaceDlg(int dialogId, QWidget* parent = nullptr, int iconId = res::kIconMain);

    // 0 (the default) restores only a stored top-left corner; another mode is that of ui::Restore.
    void SetPlacementMode(int mode) { placementMode_ = mode; }
    // Set at construction: Cancel stores the placement too.
    void SetSaveOnCancel(bool on) { saveOnCancel_ = on; }

    void reject() override;
    // Puts a dialog with a stored place on its corner before it shows.
    void setVisible(bool visible) override;

  protected:
    void OnInitDialog() override;
    void OnOK() override;

  private:
    void KeepInsideMainWindow();
    void StorePlacement();

    int placementMode_ = 0;
    bool placedBeforeShowing_ = false;
    bool saveOnCancel_ = true;
};
