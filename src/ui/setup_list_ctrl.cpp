/*
 * Answers the base list's hooks from traits fixed at construction and from the database, so one
 * class serves several record tables.
 */
#include "ui/setup_list_ctrl.h"

#include <utility>

#include "platform/database.h"
#include "ui/list_commands.h"

CKwSetupList::CKwSetupList(CDaoDatabase* db, SetupListTraits traits, QWidget* parent)
    : CKwListCtrl(parent), db_(db), traits_(std::move(traits)) {}

void CKwSetupList::AdjustContextMenu(QMenu& popup) {
    ui::RemoveMenuCommands(popup, traits_.removedCommands);
}

unsigned CKwSetupList::GetClipboardFormat() const {
    return traits_.clipboardFormat.value_or(CKwListCtrl::GetClipboardFormat());
}

std::string CKwSetupList::GetDatabaseName() const {
    // The database is not owned here and must be non-null whenever its name is asked for.
    return db_->name();
}

void CKwSetupList::GetIcons(std::vector<int>& ids) const {
    ids = traits_.icons;
}

bool CKwSetupList::IsCommandAllowed(int id) const {
    return ui::RecordCommandAllowed(id, GetSelectedCount());
}
