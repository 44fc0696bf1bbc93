#include "ui/kw_place_dlg.h"

#include "core/window_places.h"
#include "ui/dialog_host.h"
#include "ui/guarded_command.h"
#include "ui/window_placement.h"

CKwPlaceDlg::CKwPlaceDlg(int dialogId, QWidget* parent, int iconId) : CKwDlg(dialogId, parent, iconId) {}

void CKwPlaceDlg::setVisible(bool visible) {
    // Placed before the window shows, so the window manager maps it where it belongs; the client area
    // goes where it was, and the frame, whatever it is, around it.
    if (visible && !isVisible())
        if (const CWindowPlaces* places = ui::dialogHost().WindowPlaces())
            placedBeforeShowing_ = ui::RestorePos(*places, DialogId(), *this) == 1;
    CKwDlg::setVisible(visible);
}

void CKwPlaceDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    if (CWindowPlaces* places = ui::dialogHost().WindowPlaces();
        places && !placedBeforeShowing_ && placementMode_ != ui::kPlaceKeep)
        ui::Restore(*places, DialogId(), *this, placementMode_);
    KeepInsideMainWindow();
}

// A corner outside the main window (a stored place from a larger screen, say) moves the dialog to
// half the main window's width and height, taken as screen coordinates.
void CKwPlaceDlg::KeepInsideMainWindow() {
    const QWidget* main = ui::dialogHost().MainWindow();
    if (!main || main == this) return;
    const QRect mainRect = main->frameGeometry();
    if (!mainRect.contains(frameGeometry().topLeft())) move(mainRect.width() / 2, mainRect.height() / 2);
}

void CKwPlaceDlg::OnOK() {
    UpdateData(true);
    if (!Validate()) return;
    StorePlacement();
    EndDialog(Accepted);
}

void CKwPlaceDlg::reject() {
    // Esc and the close box reach here off the dialog's buttons: a place that cannot be stored is told,
    // and the dialog closes all the same.
    if (saveOnCancel_) ui::RunGuarded("取消", [this] { StorePlacement(); });
    CKwDlg::reject();
}

void CKwPlaceDlg::StorePlacement() {
    if (CWindowPlaces* places = ui::dialogHost().WindowPlaces()) ui::SaveRect(*places, DialogId(), *this);
}
