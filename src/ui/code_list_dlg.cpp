/*
 * Drives the browsing and upkeep of a code directory one level at a time. The state is
 * currentCode_, the level on show, which OpenCode turns into the choice when it accepts a code.
 * Commands arrive from the list control, which calls back into this dialog; each change calls a
 * directory hook, refills the level with FillList and then restores a selection by code, since row
 * numbers may have shifted. Errors from hooks are caught in RunGuarded around the command.
 */
#include "ui/code_list_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/code_key.h"
#include "core/read_state.h"
#include "platform/prompt.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "ui/guarded_command.h"
#include "ui/kw_wait_wnd.h"

CCodeListDlg::CCodeListDlg(int dialogId, int listControlId, CDaoDatabase* db, int mode, QWidget* parent)
    : CKwDlg(dialogId, parent),
      listControlId_(listControlId),
      list_(new CCodeListCtrl(*this, this)),
      db_(db),
      secondDb_(db),
      mode_(mode) {
    // Enter in the list presses OK, which opens the selected code.
    SetEnterMovesFocus(false);
    // The list answers to the id given by the derived dialog, while the two buttons have fixed
    // ids.
    SetControlId(list_, listControlId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("确定")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

CCodeListDlg::~CCodeListDlg() = default;

unsigned CCodeListDlg::GetClipboardFormat() const {
    return res::kDefaultListClipboardFormat;
}

std::string CCodeListDlg::GetParentCode(const std::string& code) {
    return code_key::parentOf(code, separator_);
}

void CCodeListDlg::AcceptSelection() {
    UpdateData(true);
    // Ends the dialog directly: OnOK here opens the selected code, which would lead back to this
    // method.
    EndDialog(Accepted);
}

void CCodeListDlg::CopyItems(bool cut) {
    list_->CopyListItems(cut);
}

int CCodeListDlg::ReadClipboardItems(Strings& out, bool& cut) {
    return list_->ReadListClipboardItems(out, cut);
}

void CCodeListDlg::RunGuarded(const std::function<void()>& operation) {
    if (ui::RunGuarded(windowTitle().toStdString(), operation)) return;
    // What the list shows may no longer be what the file holds.
    ui::RunGuarded(windowTitle().toStdString(), [this] { FillList(); });
}

void CCodeListDlg::FillList() {
    PrepareFill();
    // Lives until the function returns, so the rows and the step in listedAt_ come from one state.
    // PrepareFill must be over by then, as it may write.
    std::optional<OneReadState> reading;
    if (db_) reading.emplace(*db_);
    FillLevel();
    listedAt_ = code_moves::Latest(db_);
}

// ---- Opening.

void CCodeListDlg::OnInitDialog() {
    CKwWaitWnd wait;
    CKwDlg::OnInitDialog();
    InitMode();
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    // The columns must exist before ApplyPreset fills the rows; AfterInit finds the list filled
    // and selected.
    SetupColumns();
    ApplyPreset();
    AfterInit();
    list_->setFocus();
    UpdateData(false);
    wait.Hide();
}

void CCodeListDlg::ApplyPreset() {
    // In a chooser of lowest codes, a preset "1001-02" without sub-codes shows level "1001" with
    // that row selected, while "1001" with sub-codes is opened itself and its first row selected.
    // A preset that does not exist falls back to the top level.
    std::string select;
    if (!currentCode_.empty() && CodeExists(currentCode_)) {
        // A chooser of lowest-level codes opens a code with sub-codes as its level.
        if (mode_ != kCodeChooseLowest || IsLowestLevel(currentCode_)) {
            select = currentCode_;
            currentCode_ = GetParentCode(select);
        }
    } else {
        currentCode_.clear();
    }
    FillList();
    if (select.empty()) {
        list_->SelectItem(0);
    } else {
        list_->FindItemText(select, false);
    }
}

void CCodeListDlg::OnOK() {
    // The base class is not called, so OK closes the dialog only when OpenCode accepts the code;
    // in browse mode it just enters a level.
    if (IsDialogCommandAllowed(res::kCmdOpen)) list_->OpenItem();
}

// ---- Navigation.

std::string CCodeListDlg::FirstSelectedCode() const {
    const int first = list_->GetFirstSelected();
    return first < 0 ? std::string() : list_->GetItemText(first, 0);
}

std::string CCodeListDlg::SelectedCodeIfOne() const {
    return list_->GetSelectedCount() == 1 ? FirstSelectedCode() : std::string();
}

void CCodeListDlg::OpenCode() {
    if (list_->GetSelectedCount() != 1) return;
    const std::string code = FirstSelectedCode();
    // Mode 2 and above take any code, mode 1 only a lowest one. Everything else is entered when it
    // has sub-codes, and a lowest code in browse mode does nothing.
    if (mode_ >= kCodeChooseAny || (mode_ == kCodeChooseLowest && IsLowestLevel(code))) {
        currentCode_ = code;
        AcceptSelection();
    } else if (HasSubCodes(code)) {
        // Goes through the list's command so that the permission for a level move is tested too.
        list_->OnCommand(res::kCmdForward);
    }
}

void CCodeListDlg::LevelDown() {
    // Tested first because with nothing selected the code below would be empty, which means the
    // top level.
    if (!list_->IsCommandEnabled(res::kCmdForward)) return;
    currentCode_ = FirstSelectedCode();
    FillList();
    list_->SelectItem(0);
}

void CCodeListDlg::LevelUp() {
    if (!list_->IsCommandEnabled(res::kCmdBack)) return;
    const std::string left = currentCode_;
    const std::string parent = GetParentCode(left);
    // A directory may override GetParentCode; if it returns the code itself, the level stays and
    // is only refilled.
    if (parent != left) currentCode_ = parent;
    FillList();
    // Going up from "1001-02" selects that code in the level "1001", so the user sees where they
    // came from.
    list_->FindItemText(left, false);
}

// ---- Maintenance.

void CCodeListDlg::NewCodes() {
    std::string code = FirstSelectedCode();
    // EditCode leaves the stored code in `code`, which is selected and then serves as the starting
    // point of the next new code.
    while (EditCode(code, true)) {
        FillList();
        list_->FindItemText(code, false);
    }
    // The last dialog was cancelled, perhaps after a refusal: the level as stored now.
    Strings selected;
    list_->GetSelectedItems(selected);
    FillList();
    list_->SelectItems(selected);
}

void CCodeListDlg::ModifyCode() {
    std::string code = SelectedCodeIfOne();
    if (code.empty() || !EditCode(code, false)) return;
    FillList();
    // Searches for the code as returned, since editing may have changed it.
    list_->FindItemText(code, false);
}

void CCodeListDlg::DeleteCodes() {
    Strings codes;
    if (list_->GetSelectedItems(codes) == 0) return;
    const int firstIndex = list_->GetFirstSelected();
    if (!platform::prompt().ask("真的要删除吗？")) return;
    bool deleted = false;
    // Backwards, so that erasing does not shift the codes still to be visited. What remains in
    // `codes` are the refused ones: of A, B, C with B refused, B is left. Each code is tested just
    // before its turn, when those after it are already gone.
    for (auto i = static_cast<std::ptrdiff_t>(codes.size()) - 1; i >= 0; --i) {
        const auto code = codes.begin() + i;
        if (!CanDeleteCode(*code)) continue;
        DeleteCode(*code);
        codes.erase(code);
        deleted = true;
    }
    if (deleted) ReselectAfterDelete(firstIndex, codes);
}

void CCodeListDlg::ReselectAfterDelete(int firstIndex, const Strings& remaining) {
    FillList();
    const int count = list_->GetItemCount();
    // Keeps the selection near its old place: first row 4 with 3 rows left selects row 2, the last
    // one.
    if (remaining.empty() && count > 0) list_->SelectItem(std::min(firstIndex, count - 1));
    // An emptied level is left for its parent, with the code that has just lost its sub-codes
    // selected.
    if (count == 0 && !currentCode_.empty()) {
        const std::string left = currentCode_;
        currentCode_ = GetParentCode(left);
        FillList();
        list_->FindItemText(left, false);
    }
    // Codes that could not be deleted stay selected, so the user sees which ones were refused.
    if (!remaining.empty()) list_->SelectItems(remaining);
}

void CCodeListDlg::CutOrCopy(bool cut) {
    if (IsDialogCommandAllowed(cut ? res::kCmdCut : res::kCmdCopy)) CopyItems(cut);
}
