// What the main frame stores in the settings database when it closes, and reads back after a log-on.
#include <QCloseEvent>
#include <QMdiSubWindow>

#include "core/data_type.h"
#include "core/sys_cs_row.h"
#include "platform/sql_error.h"
#include "res/bar_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"
#include "shell/mdi_client.h"
#include "shell/template_box.h"
#include "shell/template_box_placement.h"

namespace {

BarPlacement PlacementOf(const CKwBar& bar) {
    if (bar.IsFloating()) return {bar.FloatSize().width(), bar.FloatSize().height(), res::kDockBarFloating};
    return {bar.VertSize().width(), bar.HorzSize().height(), bar.GetDockBarId()};
}

}  // namespace

void CKwMainFrm::SaveState() {
    if (CDaoDatabase* db = app_.GetSettingsDatabase(); db && templateBox_) {
        const CSysCsRow writer(db);
        CSysCsRow row;
        try {
            row.Set(kTemplateBoxGroup, kTemplateBoxPlacementItem, "",
                    FormatBarPlacement(PlacementOf(*templateBox_)));
            writer.Replace(row);
            const int tab = StoredTabIndex(templateBox_->CurrentTab(), templateBox_->TabCount());
            row.Set(kTemplateBoxGroup, kTemplateBoxTabItem, kTemplateBoxTabName, std::to_string(tab));
            writer.Replace(row);
        } catch (const platform::SqlError&) {
            // Each row is replaced in one unit of work: a failure keeps the row of the last run, and
            // the program still closes.
        }
    }
    for (const auto& type : app_.GetDataTypes())
        type->SaveTemplateWndStyle();
}

void CKwMainFrm::RestoreTemplateBoxPlacement() {
    CDaoDatabase* db = app_.GetSettingsDatabase();
    if (!db || !templateBox_) return;
    CSysCsRow row;
    if (CSysCsRow(db).Read(kTemplateBoxGroup, kTemplateBoxPlacementItem, row) <= 0) return;
    const BarPlacement placement = ReadBarPlacement(row.CsVal, width(), height());
    templateBox_->SetSizes({placement.width, placement.height});
    templateBox_->DockInto(placement.dockBarId);
}

// The state is stored at every close, also when a document window then refuses to close.
void CKwMainFrm::closeEvent(QCloseEvent* event) {
    SaveState();
    client_->closeAllSubWindows();
    if (!client_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
