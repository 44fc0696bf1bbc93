/*
 * Lets the user pick the voucher generator in use and keeps the choice as an index in a parameter
 * row of the ledger. Opening the dialog fills the list from the catalogue held by the list itself
 * and preselects the current kind. Validation compares the selected row with that same catalogue's
 * current index, so the list must be filled before it runs.
 */
#include "generator/pz_maker_select_dlg.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/op_log.h"
#include "core/sys_cs_row.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/list_ids.h"
#include "ui/list_commands.h"

namespace {

constexpr int kOperationSelect = 11;
constexpr int kCurrentGroup = 9131;

}  // namespace

// Works by command id, so entries that are neither dropped nor the open command keep their place
// and text.
void TrimGeneratorListMenu(QMenu& popup, const char* openText) {
    static constexpr int kDropped[] = {res::kCmdNew,  res::kCmdModify, res::kCmdDelete,   res::kCmdCut,
                                       res::kCmdCopy, res::kCmdPaste,  res::kCmdSelectAll};
    // actions() returns its list by value, so removing an action from the menu does not disturb
    // the loop.
    for (QAction* action : popup.actions()) {
        const int id = ui::MenuCommandId(*action);
        if (std::ranges::find(kDropped, id) != std::end(kDropped))
            popup.removeAction(action);
        else if (id == res::kCmdOpen)
            action->setText(QString::fromUtf8(openText));
    }
}

CPzMakerSelectList::CPzMakerSelectList(CDaoDatabase* ledger, CPzMakerSelectDlg& dialog, QWidget* parent)
    : CKwListCtrl(parent), ledger_(ledger), dialog_(dialog) {}

void CPzMakerSelectList::AdjustContextMenu(QMenu& popup) {
    TrimGeneratorListMenu(popup, "选择(&O)\tCtrl+O");
}

std::string CPzMakerSelectList::GetDatabaseName() const {
    return ledger_->name();
}

void CPzMakerSelectList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconGenerator};
}

// Opening a row accepts the dialog with that row as the choice.
void CPzMakerSelectList::OpenItem() {
    dialog_.accept();
}

CPzMakerSelectDlg::CPzMakerSelectDlg(CDaoDatabase* ledger, QWidget* parent)
    : CKwDlg(res::kDlgSelectGenerator, parent),
      ledger_(ledger),
      list_(new CPzMakerSelectList(ledger, *this, this)) {
    setWindowTitle(QStringLiteral("选择当前在使用凭证生成器"));
    SetEnterMovesFocus(false);
    SetControlId(list_, res::kGeneratorSelectList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons);
}

void CPzMakerSelectDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // Columns already present mean the list was filled before; going on would add every generator
    // a second time.
    if (list_->GetColumnCount() > 0) return;
    list_->Maker().Init(ledger_);
    list_->Init();
    list_->SetSingleSelection(true);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({220}, {"凭证生成器"});
    // Rows are added in catalogue order, so a row number doubles as the generator index that
    // Validate stores.
    for (const CPzMakerKind& kind : list_->Maker().Kinds())
        list_->AddRow({kind.Name}, 0);
    const int current = list_->Maker().GetCurrentIndex();
    // An index outside the list leaves no row selected here.
    if (current >= 0 && current < list_->GetItemCount()) list_->SelectItem(current);
    list_->setFocus();
}

// An unchanged choice returns early, with no write and no log entry. Moving from index 2 to 4
// replaces row 1 of the group with "4"; a negative selection deletes that row instead.
bool CPzMakerSelectDlg::Validate() {
    const int chosen = list_->GetFirstSelected();
    if (chosen == list_->Maker().GetCurrentIndex()) return true;
    const CSysCsRow rows(ledger_);
    if (chosen >= 0) {
        CSysCsRow row;
        row.Set(kCurrentGroup, 1, "在使用凭证生成器索引", std::to_string(chosen));
        rows.Replace(row);
    } else if (ledger_) {
        platform::Transaction work(*ledger_);
        rows.Delete(kCurrentGroup, 1);
        work.commit();
    }
    CKwOpLog(1, kOperationSelect, "");
    return true;
}
