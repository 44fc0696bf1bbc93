// The template list and the line list of dialog 872.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <memory>

#include "core/op_log.h"
#include "core/read_state.h"
#include "ledger/entry_template_dlg.h"
#include "ledger/entry_template_dlg_edit.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/list_clipboard.h"

namespace {

// Both constants go into each operation log entry written below, so template changes and line
// changes are logged under the same module and kind.
constexpr int kLedgerModule = 1;
constexpr int kLogTemplates = 6;

// Shared by both Paste methods, the two places in this part that catch the engine's error
// themselves and show its text.
void ShowFailure(const platform::SqlError& error) {
    platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
}

}  // namespace

// ---- CZwTemplateList

CZwTemplateList::CZwTemplateList(CZwTemplateDlg& dialog, CDaoDatabase* db, QWidget* parent)
    : CKwSetupList(db, {.icons = {res::kIconCurrency}, .clipboardFormat = res::kTemplateClipboardFormat},
                   parent),
      dialog_(dialog) {}

// Rebuilds the rows together with the copies that DeleteItems later hands to the store for
// comparison. A template without lines has no key in shownLines_, because ListAllAutCer makes a
// key only when it meets a line.
void CZwTemplateList::Refill() {
    records_.clear();
    {
        // The heads and the lines a delete compares with are one state of the file.
        OneReadState reading(*db_);
        ListAutDir(records_, db_);
        shownLines_ = ListAllAutCer(db_);
    }
    // What the line list shows is what the user saw of its template, even when read before this.
    if (const CZwTemplateEntryList& lines = dialog_.Lines(); !lines.TemplateNumber().empty())
        shownLines_[lines.TemplateNumber()] = lines.Records();
    // Rows are added in the order of records_, so a row index is also an index into records_.
    // NewItem, ModifyItem and DeleteItems rely on that, so sorting the rows alone would make them
    // act on the wrong template.
    DeleteAllItems();
    for (const CZwTemplateHead& head : records_)
        AddRow({head.m_strNo, head.m_strName, std::to_string(head.m_nFlag)}, 0);
}

// Returns early on an empty list, where no index from the search could name a row. The old
// selection is cleared first, so that the template shown ends up as the single selected one.
void CZwTemplateList::ShowNumber(const std::string& number) {
    if (records_.empty()) return;
    ClearSelection();
    SelectItem(FindAutDir(number, records_));
}

// The base class fills the menu first, since the loop can only rename an action that is already
// there. Separators are skipped before their data is read as a command id.
void CZwTemplateList::AdjustContextMenu(QMenu& popup) {
    CKwSetupList::AdjustContextMenu(popup);
    if (!dialog_.UseMode()) return;
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->data().toInt() == res::kCmdOpen)
            action->setText(QStringLiteral("利用模板生成凭证(&O)"));
}

// Copying needs a selection but no edit right, since it changes nothing here. In use mode opening
// does not ask for the edit right either, only for a voucher side. Cutting is refused in every
// state.
bool CZwTemplateList::IsCommandAllowed(int id) const {
    const bool may = dialog_.MayChange();
    const int selected = GetSelectedCount();
    switch (id) {
        case res::kCmdNew:
            return may;
        case res::kCmdOpen:
            // The voucher made from a template needs a voucher window to go to.
            return selected == 1 && (dialog_.UseMode() ? dialog_.VoucherSide() : may);
        case res::kCmdModify:
            return may && selected == 1;
        case res::kCmdDelete:
            return may && selected > 0;
        case res::kCmdCopy:
            return selected > 0;
        case res::kCmdPaste:
            return may;
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

// Offers the name dialog again after each stored template until the user cancels, each round
// starting from the head just stored. The first round starts from the first selected row, else
// from the last one: with three templates and none selected, row is 2. With no templates row stays
// -1 and a blank head is used.
void CZwTemplateList::NewItem() {
    // Read before the loop, because ShowNumber selects a row after each stored template and the
    // answer would then be different.
    const bool noneSelected = GetSelectedCount() == 0;
    int row = GetFirstSelected();
    if (row < 0) row = static_cast<int>(records_.size()) - 1;
    CZwTemplateHead start = row >= 0 ? records_[static_cast<std::size_t>(row)] : CZwTemplateHead{};
    for (;;) {
        CZwTemplateNameDlg edit(db_, start, true, window());
        if (edit.exec() != QDialog::Accepted) break;
        Refill();
        ShowNumber(edit.Head().m_strNo);
        start = edit.Head();
    }
    if (noneSelected) dialog_.UpdateButtons();
}

void CZwTemplateList::OpenItem() {
    if (dialog_.UseMode())
        dialog_.OnCommand(res::kIdOk);
    else
        ModifyItem();
}

void CZwTemplateList::ModifyItem() {
    // For this command IsCommandAllowed asks for the edit right and exactly one selected row,
    // which is what makes the index taken from GetFirstSelected usable.
    if (!IsCommandEnabled(res::kCmdModify)) return;
    const CZwTemplateHead old = records_[static_cast<std::size_t>(GetFirstSelected())];
    CZwTemplateNameDlg edit(db_, old, false, window());
    // OK on an unchanged head ends here as well, so the rows are not read again and the dialog is
    // not told of a change.
    if (edit.exec() != QDialog::Accepted || edit.Head() == old) return;
    Refill();
    ShowNumber(edit.Head().m_strNo);
    dialog_.OnTemplateChanged();
}

// No question is asked. Deleting the last template ends the dialog.
void CZwTemplateList::DeleteItems() {
    // The row numbers stay valid through the whole loop, because records_ and the rows are left
    // alone until the Refill after it.
    const std::vector<int> selected = GetSelectedIndexes();
    if (selected.empty()) return;
    std::string note = "删除分录模板：";
    bool refused = false;
    for (int row : selected) {
        const CZwTemplateHead& head = records_[static_cast<std::size_t>(row)];
        // For a template that had no lines when the list was read, the lookup adds an empty array,
        // so the store still compares with "no lines" rather than skipping the comparison.
        const CZwTemplateLineArray& lines = shownLines_[head.m_strNo];
        LoadedCopy::State stale = LoadedCopy::State::Same;
        LoadedCopy::State linesStale = LoadedCopy::State::Same;
        // Each template is deleted by its own call, so one refused does not stop those after it.
        // Only the names of deleted templates reach the log note.
        if (DeleteAutDir(head.m_strNo, db_, &head, &stale, &lines, &linesStale)) note += head.m_strName + " ";
        if (stale != LoadedCopy::State::Same)
            platform::prompt().message(StaleTemplateText(stale, head.m_strNo, true), platform::Icon::Stop);
        else if (linesStale != LoadedCopy::State::Same)
            platform::prompt().message(
                StaleRecordDeleteText(linesStale, "分录模板" + head.m_strNo + "的分录"),
                platform::Icon::Stop);
        refused = refused || stale != LoadedCopy::State::Same || linesStale != LoadedCopy::State::Same;
    }
    Refill();
    // The line list shows the lines of a template refused as they are stored now.
    if (refused) dialog_.Lines().Fill();
    CKwOpLog(kLedgerModule, kLogTemplates, note);
    if (records_.empty()) {
        dialog_.CloseEmpty();
        return;
    }
    // Selects the row whose index is the number of rows that were selected, held to the last row.
    // Deleting one of five leaves four and selects row 1; deleting three of five leaves two, and
    // min(3, 1) also gives row 1.
    ClearSelection();
    SelectItem(std::min(static_cast<int>(selected.size()), GetItemCount() - 1));
}

void CZwTemplateList::Paste() {
    Strings numbers;
    bool cut = false;
    if (ReadClipboardItems(numbers, cut) == 0) return;
    if (SourceName() == GetDatabaseName()) {
        platform::prompt().message("不能就地粘贴！", platform::Icon::None);
        return;
    }
    // Opening the source file is inside the try as well, so a file that cannot be opened is
    // reported in the same way as a template that cannot be copied.
    try {
        platform::Database source(SourceName());
        CZwTemplateHead work;
        for (const std::string& number : numbers)
            work.CopyAutTemplate(number, db_, &source);
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    Refill();
    if (records_.empty()) return;
    ShowNumber(numbers.back());
    dialog_.OnTemplateChanged();
    CKwOpLog(kLedgerModule, kLogTemplates, "从" + SourceName() + "粘贴凭证分录模板");
}

// The enabled commands depend on how many rows are selected, so the buttons are set again after
// the base class has selected them.
void CZwTemplateList::SelectAll() {
    CKwListCtrl::SelectAll();
    dialog_.UpdateButtons();
}

// ---- CZwTemplateEntryList

CZwTemplateEntryList::CZwTemplateEntryList(CZwTemplateDlg& dialog, CDaoDatabase* db, QWidget* parent)
    : CKwSetupList(db, {.icons = {res::kIconRate}, .clipboardFormat = res::kTemplateLineClipboardFormat},
                   parent),
      dialog_(dialog) {}

// Reads the lines of template_ again; with no template set the list ends up empty, but the step is
// still read. ListAutCer appends, so records_ has to be cleared first.
void CZwTemplateEntryList::Fill() {
    records_.clear();
    {
        // The lines and the step their codes are read at are one state of the file.
        OneReadState reading(*db_);
        shownAt_ = code_moves::Latest(db_);
        if (!template_.empty()) ListAutCer(template_, records_, db_);
    }
    // Gives the template list the same lines the user now sees, so that deleting the whole
    // template is compared with this reading and not with an older one.
    if (!template_.empty()) dialog_.Templates().KeepShownLines(template_, records_);
    DeleteAllItems();
    // Only direction -1 is shown as credit; a stored direction of 0 therefore appears as debit.
    // The row order equals that of records_, which the other methods index by row.
    for (const CZwTemplateLine& line : records_)
        AddRow({line.m_strNo, line.m_strSummary, line.m_strAccount, line.m_nDirection == -1 ? "贷" : "借",
                line.m_strFormula, line.m_strQuantityFormula},
               0);
}

// An index outside the list leaves the selection as it is. This also covers FindAutCer's answer of
// 0 on an empty list, as 0 is not below an item count of 0.
void CZwTemplateEntryList::ShowRow(int row) {
    if (row < 0 || row >= GetItemCount()) return;
    ClearSelection();
    SelectItem(row);
}

// Every change of lines, deleting and pasting included, needs the edit right.
bool CZwTemplateEntryList::IsCommandAllowed(int id) const {
    const bool may = dialog_.MayChange();
    // New and pasted lines go into template_, so these commands, like changing a line, require
    // that exactly one template is selected in the other list.
    const bool oneTemplate = dialog_.Templates().GetSelectedCount() == 1;
    switch (id) {
        case res::kCmdNew:
            return may && oneTemplate;
        case res::kCmdOpen:
        case res::kCmdModify:
            return may && oneTemplate && GetSelectedCount() == 1;
        case res::kCmdDelete:
            return may;
        case res::kCmdPaste:
            return may && oneTemplate;
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

// Works like the template list's NewItem: every stored line becomes the start of the next, until
// the user cancels.
void CZwTemplateEntryList::NewItem() {
    if (!IsCommandEnabled(res::kCmdNew) || template_.empty()) return;
    int row = GetFirstSelected();
    if (row < 0) row = static_cast<int>(records_.size()) - 1;
    CZwTemplateLine start = row >= 0 ? records_[static_cast<std::size_t>(row)] : CZwTemplateLine{};
    // The step travels with the start line: its account codes are those of that moment, and the
    // dialog is told so. At first that is the step of the list's reading.
    code_moves::Step startAt = shownAt_;
    for (;;) {
        CZwTemplateEditDlg edit(db_, template_, start, true, window(), startAt);
        if (edit.exec() != QDialog::Accepted) break;
        Fill();
        ShowRow(FindAutCer(edit.Line().m_strNo, records_));
        // The next line starts from the codes just stored, so its step must be the one those codes
        // stand at. Keeping the list's older step would pair new codes with an old state.
        start = edit.Line();
        startAt = edit.TypedAt();
    }
    dialog_.UpdateButtons();
}

void CZwTemplateEntryList::ModifyItem() {
    if (!IsCommandEnabled(res::kCmdModify)) return;
    // A copy of the line as shown, taken before the dialog opens; comparing the result with it
    // tells whether anything was changed and the list must be read again.
    const CZwTemplateLine old = records_[static_cast<std::size_t>(GetFirstSelected())];
    CZwTemplateEditDlg edit(db_, template_, old, false, window(), shownAt_);
    if (edit.exec() != QDialog::Accepted || edit.Line() == old) return;
    Fill();
    ShowRow(FindAutCer(edit.Line().m_strNo, records_));
}

void CZwTemplateEntryList::DeleteItems() {
    if (!IsCommandEnabled(res::kCmdDelete)) return;
    const std::vector<int> selected = GetSelectedIndexes();
    // Only the lines as the list shows them go: one changed or renumbered meanwhile stays and is told.
    for (int row : selected) {
        const CZwTemplateLine& line = records_[static_cast<std::size_t>(row)];
        // Reset for every line, because DeleteAutCer leaves it untouched when a number cannot be
        // parsed, and an earlier line's state would then be reported again.
        LoadedCopy::State stale = LoadedCopy::State::Same;
        DeleteAutCer(template_, line.m_strNo, db_, &line, &stale);
        if (stale != LoadedCopy::State::Same)
            platform::prompt().message(StaleTemplateLineText(stale, template_, line.m_strNo, true),
                                       platform::Icon::Stop);
    }
    Fill();
    if (records_.empty()) return;
    ShowRow(GetItemCount() - 1);
    CKwOpLog(kLedgerModule, kLogTemplates, "删除凭证分录模板记录");
}

// The first item is the shown template's number, the others the selected line numbers.
void CZwTemplateEntryList::OnEditCopy() {
    if (template_.empty() || GetSelectedCount() == 0) return;
    Strings items{template_};
    for (int row : GetSelectedIndexes())
        items.push_back(GetItemText(row, 0));
    ui::WriteClipboardItems(GetClipboardFormat(), false, GetDatabaseName(), items);
}

// Lines may come from the same year file (another template, or this one under free numbers).
void CZwTemplateEntryList::Paste() {
    if (!IsCommandEnabled(res::kCmdPaste)) return;
    Strings items;
    bool cut = false;
    // Fewer than two items means that no line number follows the template number, so there is
    // nothing to paste.
    if (ReadClipboardItems(items, cut) < 2) return;
    const std::string sourceTemplate = items.front();
    try {
        // Owns the other year file's connection for as long as the loop copies from it. When the
        // source is this same file it stays empty, and source remains the list's own connection.
        std::unique_ptr<platform::Database> opened;
        CDaoDatabase* source = db_;
        if (SourceName() != GetDatabaseName()) {
            opened = std::make_unique<platform::Database>(SourceName());
            source = opened.get();
        }
        CZwTemplateLine work;
        // Starts at 1, because item 0 is the source template's number and not a line.
        for (std::size_t i = 1; i < items.size(); ++i)
            work.CopyAutCer(template_, db_, sourceTemplate, items[i], source);
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    Fill();
    if (records_.empty()) return;
    ShowRow(FindAutCer(items.back(), records_));
    CKwOpLog(kLedgerModule, kLogTemplates, "从" + SourceName() + "粘贴凭证分录模板记录");
}

void CZwTemplateEntryList::SelectAll() {
    CKwListCtrl::SelectAll();
    dialog_.UpdateButtons();
}
