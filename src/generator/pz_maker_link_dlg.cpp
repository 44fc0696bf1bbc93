/*
 * Shows the relations between ledger accounts and the items of a data source, and lets the user
 * add, change and delete them. Control runs one way: a pick in the combo box opens the source's
 * file and lists its categories, a selected category sets the columns of the relation list, and
 * that list then loads its rows. Both lists keep no choice of their own but ask the dialog for the
 * current source, category and open file. After each change the relations are read again from the
 * store, not patched on the screen.
 */
#include "generator/pz_maker_link_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "core/op_log.h"
#include "generator/pz_maker_link_edit_dlg.h"
#include "generator/pz_maker_select_dlg.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/list_ids.h"
#include "ui/kw_wait_wnd.h"
#include "ui/list_commands.h"

namespace {

constexpr int kOperationLinks = 10;

}  // namespace

// ---- The category list.

CPzMakerLinkTypeList::CPzMakerLinkTypeList(CPzMakerLinkDlg& dialog, QWidget* parent)
    : CKwListCtrl(parent), dialog_(dialog) {}

void CPzMakerLinkTypeList::AdjustContextMenu(QMenu& popup) {
    TrimGeneratorListMenu(popup, "完备性检测");
}

// Categories are part of the source's definition, so the editing commands are refused here;
// opening one needs the source's file.
bool CPzMakerLinkTypeList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdOpen:
            return dialog_.Source() != nullptr;
        case res::kCmdNew:
        case res::kCmdModify:
        case res::kCmdDelete:
        case res::kCmdCut:
        case res::kCmdCopy:
        case res::kCmdPaste:
            return false;
        default:
            return true;
    }
}

std::string CPzMakerLinkTypeList::GetDatabaseName() const {
    return dialog_.Ledger()->name();
}

void CPzMakerLinkTypeList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconGeneratorCategory};
}

void CPzMakerLinkTypeList::OpenItem() {
    // The category index is negative while none is chosen, and the check reads the source's open
    // file, so both are needed.
    if (!dialog_.Source() || dialog_.CategoryIndex() < 0) return;
    // Lives until the function returns, and so spans the whole check.
    CKwWaitWnd wait;
    dialog_.Maker().CheckComplete(dialog_.SourceIndex(), dialog_.CategoryIndex(), dialog_.Source());
}

// ---- The relation list.

CPzMakerLinkList::CPzMakerLinkList(CPzMakerLinkDlg& dialog, QWidget* parent)
    : CKwListCtrl(parent), dialog_(dialog) {}

// Row i of the list shows rows_[i]; StartTexts, SelectAccount and DeleteItems rely on that, so
// both are emptied and filled together, in the same order.
void CPzMakerLinkList::Refill() {
    rows_.clear();
    DeleteAllItems();
    const CPzMakerCategory* category =
        dialog_.Maker().Category(dialog_.SourceIndex(), dialog_.CategoryIndex());
    if (!category) return;
    dialog_.Maker().LoadLinks(dialog_.SourceIndex(), dialog_.CategoryIndex(), rows_);
    // Only the account and the category's n items are shown: with two captions a row takes texts 0
    // to 2 of the relation, and the rest stay hidden. Each relation must hold at least n + 1
    // texts.
    const std::size_t n = category->ItemCaptions.size();
    for (const PzRelation& row : rows_)
        AddRow(Strings(row.begin(), row.begin() + 1 + static_cast<long>(n)), 0);
}

void CPzMakerLinkList::AdjustContextMenu(QMenu& popup) {
    static constexpr int kDropped[] = {res::kCmdOpen, res::kCmdCut, res::kCmdCopy, res::kCmdPaste,
                                       res::kCmdSelectAll};
    // actions() returns a copy of the list, so removing an action does not disturb the loop.
    for (QAction* action : popup.actions())
        if (std::ranges::find(kDropped, ui::MenuCommandId(*action)) != std::end(kDropped))
            popup.removeAction(action);
}

// Adding needs an open source and a category but no row; changing and deleting need a selected row
// too.
bool CPzMakerLinkList::IsCommandAllowed(int id) const {
    switch (id) {
        case res::kCmdNew:
            return dialog_.Source() && dialog_.CategoryIndex() >= 0;
        case res::kCmdOpen:
        case res::kCmdModify:
        case res::kCmdDelete:
            return dialog_.Source() && GetSelectedCount() > 0;
        case res::kCmdCut:
        case res::kCmdCopy:
        case res::kCmdPaste:
            return false;
        default:
            return true;
    }
}

std::string CPzMakerLinkList::GetDatabaseName() const {
    return dialog_.Ledger()->name();
}

void CPzMakerLinkList::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconGeneratorLink};
}

// With nothing selected the last relation serves as the model, and with no relations six empty
// texts do, the number the edit dialog works with.
PzRelation CPzMakerLinkList::StartTexts() const {
    const int first = GetFirstSelected();
    if (first >= 0 && first < static_cast<int>(rows_.size())) return rows_[static_cast<std::size_t>(first)];
    if (!rows_.empty()) return rows_.back();
    return PzRelation(6);
}

// Matches by account alone: if several relations share the account, the first of them is selected,
// and if none has it, nothing stays selected.
void CPzMakerLinkList::SelectAccount(const std::string& account) {
    ClearSelection();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][0] == account) {
            SelectItem(static_cast<int>(i));
            return;
        }
}

void CPzMakerLinkList::NewItem() {
    const CPzMakerCategory* category =
        dialog_.Maker().Category(dialog_.SourceIndex(), dialog_.CategoryIndex());
    if (!category || !dialog_.Source()) return;
    // The first relation starts from the one selected; each one after starts empty: the codes of the
    // relation just added would only be refused as a duplicate.
    for (bool first = true;; first = false) {
        // Each round uses a fresh dialog, because its controls are built once, when it is first
        // shown; the source, category, mode and texts must therefore be set before exec.
        CPzMakerLinkEditDlg edit(static_cast<int>(category->ItemCaptions.size()), dialog_.Maker(),
                                 dialog_.Source(), this);
        edit.SetSourceIndex(dialog_.SourceIndex());
        edit.SetCategory(dialog_.CategoryIndex());
        edit.SetNewMode(true);
        edit.SetTexts(first ? StartTexts() : PzRelation(6));
        // Cancelling is the way out of the loop. An accepted dialog has already stored its
        // relation in its own Validate, so only the list is left to refresh.
        if (edit.exec() != QDialog::Accepted) break;
        Refill();
        SelectAccount(edit.Texts()[0]);
    }
}

void CPzMakerLinkList::OpenItem() {
    // Without this check StartTexts would hand ModifyItem the last relation although the user
    // selected none.
    if (GetSelectedCount() > 0) ModifyItem();
}

void CPzMakerLinkList::ModifyItem() {
    const CPzMakerCategory* category =
        dialog_.Maker().Category(dialog_.SourceIndex(), dialog_.CategoryIndex());
    // With no rows StartTexts would return a blank relation, which the edit dialog would then take
    // for the one to replace.
    if (!category || !dialog_.Source() || rows_.empty()) return;
    CPzMakerLinkEditDlg edit(static_cast<int>(category->ItemCaptions.size()), dialog_.Maker(),
                             dialog_.Source(), this);
    edit.SetSourceIndex(dialog_.SourceIndex());
    edit.SetCategory(dialog_.CategoryIndex());
    edit.SetNewMode(false);
    edit.SetTexts(StartTexts());
    if (edit.exec() != QDialog::Accepted) return;
    Refill();
    SelectAccount(edit.Texts()[0]);
}

void CPzMakerLinkList::DeleteItems() {
    const int first = GetFirstSelected();
    if (first < 0 || first >= static_cast<int>(rows_.size())) return;
    if (!platform::prompt().ask("真的要删除吗？")) return;
    const PzRelation relation = rows_[static_cast<std::size_t>(first)];
    const CPzMakerKno links(dialog_.Maker());
    links.Delete(dialog_.SourceIndex(), dialog_.CategoryIndex(), relation);
    Refill();
    // Keeps the selection near the deleted row: after deleting row 1 of five, row 1 is selected
    // again and now shows the next relation; after deleting row 4, the last, min(4, 3) selects row
    // 3.
    if (const int rows = GetItemCount(); rows > 0) SelectItem(std::min(first, rows - 1));
    CKwOpLog(1, kOperationLinks, "");
}

// ---- The dialog.

CPzMakerLinkDlg::CPzMakerLinkDlg(CDaoDatabase* ledger, QWidget* parent)
    : CKwDlg(res::kDlgGeneratorLinks, parent),
      ledger_(ledger),
      combo_(new QComboBox(this)),
      types_(new CPzMakerLinkTypeList(*this, this)),
      links_(new CPzMakerLinkList(*this, this)) {
    setWindowTitle(QStringLiteral("设置凭证生成器的数据关联"));
    SetEnterMovesFocus(false);
    SetControlId(combo_, res::kGeneratorSourceCombo);
    SetControlId(types_, res::kGeneratorCategoryList);
    SetControlId(links_, res::kGeneratorLinkList);
    auto* layout = new QGridLayout(this);
    auto* sourceLabel = new QLabel(QStringLiteral("&Z.账套："), this);
    sourceLabel->setBuddy(combo_);
    layout->addWidget(sourceLabel, 0, 0, 1, 2);
    layout->addWidget(combo_, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("&L.类型："), this), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("&G.关联："), this), 2, 1);
    layout->addWidget(types_, 3, 0);
    layout->addWidget(links_, 3, 1);
    // Enter does not close this dialog; the button and Escape do.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    resize(720, 420);
    // This signal reports the user's picks only; setCurrentIndex does not raise it, which is why
    // OnInitDialog calls OnSourceChanged itself.
    connect(combo_, qOverload<int>(&QComboBox::activated), this, [this] { OnSourceChanged(); });
}

CPzMakerLinkDlg::~CPzMakerLinkDlg() = default;

void CPzMakerLinkDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // A repeated initialisation would fill the combo box twice and connect the selection signal
    // twice, running its handler twice for one change.
    if (built_) return;
    built_ = true;
    // The sources are read from the maker below, so it must be tied to the ledger first.
    maker_.Init(ledger_);
    if (maker_.Sources().empty()) {
        platform::prompt().message("无凭证生成器！", platform::Icon::Stop);
        EndDialog(Rejected);
        return;
    }
    for (const CPzMakerSource& source : maker_.Sources())
        combo_->addItem(QString::fromStdString(source.Name + "  " + source.FilePattern));
    combo_->setCurrentIndex(0);
    types_->Init();
    types_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    types_->SetSingleSelection(true);
    types_->SetColumns({180}, {"数据关联类别"});
    links_->Init();
    links_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    // Qt gives a view a new selection model when its model is set, so the connection is made after
    // the list has been set up.
    connect(types_->CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnCategoryChanged(); });
    OnSourceChanged();
}

void CPzMakerLinkDlg::OnSourceChanged() {
    const int chosen = combo_->currentIndex();
    // Choosing the same source again keeps its file open, though the categories are listed anew
    // below. The index starts at -1, so the first real choice opens a file.
    if (chosen != sourceIndex_) {
        sourceIndex_ = chosen;
        if (chosen != -1) maker_.OpenSource(chosen, source_);
    }
    // Forgets the category shown, so that row 0 of the new source counts as a change even if row 0
    // of the old one was shown before.
    category_ = -2;
    types_->DeleteAllItems();
    if (sourceIndex_ >= 0)
        for (const CPzMakerCategory& category :
             maker_.Sources()[static_cast<std::size_t>(sourceIndex_)].Categories)
            types_->AddRow({category.Name}, 0);
    if (types_->GetItemCount() > 0) {
        types_->SelectItem(0);
        types_->setFocus();
    }
    // Selecting row 0 has normally run this already through the selection signal, and the second
    // call then finds the category unchanged and returns. It matters when the source has no
    // categories: the old relations must still be cleared.
    OnCategoryChanged();
}

void CPzMakerLinkDlg::OnCategoryChanged() {
    const int chosen = types_->GetFirstSelected();
    if (chosen == category_) return;
    category_ = chosen;
    RebuildLinks();
}

void CPzMakerLinkDlg::RebuildLinks() {
    // The number of columns depends on the category, so the old ones go first, also when nothing
    // can be shown in their place.
    links_->SetColumns({}, {});
    links_->DeleteAllItems();
    const CPzMakerCategory* category = maker_.Category(sourceIndex_, category_);
    // A source whose file is not open leaves the relation list empty and disabled, while its
    // categories stay listed.
    links_->setEnabled(category && source_);
    if (!category || !source_) return;
    // One column for the account and one for each item: two captions give three columns of width
    // 90, matching the texts Refill puts in a row.
    std::vector<int> widths(category->ItemCaptions.size() + 1, 90);
    CKwListCtrl::Strings headings{"会计科目"};
    headings.insert(headings.end(), category->ItemCaptions.begin(), category->ItemCaptions.end());
    links_->SetColumns(widths, headings);
    links_->Refill();
}
