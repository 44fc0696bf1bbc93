#pragma once
// The base of the dialogs that browse, maintain and choose from a hierarchical code directory
// (accounts, customers, stock items, project subjects). Codes are texts whose levels are joined by
// "-"; the dialog shows one level at a time, the codes directly under the current code. The base owns
// the navigation, the command rules, the chooser modes and the paste procedure (copy or move, also
// from another database of the same kind); a directory supplies its data through the hooks: columns,
// filling a level, code tests, the edit dialog, deletion and the copy of one code.
//
// A caller constructs the derived dialog (database, mode, parent), may preset SetCurrentCode, runs it
// and on OK reads CurrentCode() as the choice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class CCodeListDlg;

// A code chosen from a directory's list, with the code changes' step the list was read at: the code
// names the entry the list showed then, which a change made while the list was open may have moved.
struct ChosenCode {
    std::string code;
    code_moves::Step listedAt = 0;
};

// The list of a code directory: every hook asks the dialog.
class CCodeListCtrl : public CKwListCtrl {
    Q_OBJECT

  public:
    CCodeListCtrl(CCodeListDlg& dialog, QWidget* parent);

    // A command from a menu or a key runs only when the dialog allows it.
    bool OnCommand(int id) override;

    void AdjustContextMenu(QMenu& popup) override;
    // Open and delete need a selected code, modify exactly one; level up a level below the top,
    // level down exactly one selected code that has sub-codes; then the dialog decides.
    bool IsCommandAllowed(int id) const override;
    // A command the directory adds to the list's own is enabled by the directory alone.
    bool IsCommandEnabled(int id) const override;
    void GetIcons(std::vector<int>& ids) const override;
    int GetColumnFormat(int column) const override;
    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override;
    void CopyItems(bool cut) override;
    int ReadClipboardItems(Strings& out, bool& cut) override;
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void OnEditCut() override;
    void OnEditCopy() override;
    void Paste() override;
    void LevelUp() override;
    void LevelDown() override;

    // The list's own clipboard operations, which the dialog's defaults use.
    void CopyListItems(bool cut) { CKwListCtrl::CopyItems(cut); }
    int ReadListClipboardItems(Strings& out, bool& cut) { return CKwListCtrl::ReadClipboardItems(out, cut); }

  private:
    CCodeListDlg& dialog_;
};

// What the dialog is used for.
enum CodeListMode : int {
    kCodeBrowse = 0,        // browse and maintain
    kCodeChooseLowest = 1,  // choose a lowest-level code
    kCodeChooseAny = 2,     // choose any code (this and every higher mode)
};

class CCodeListDlg : public CKwDlg {
    Q_OBJECT
    friend class CCodeListCtrl;

  public:
    using Strings = std::vector<std::string>;

    // The list becomes the control `listControlId`; Enter in the list presses OK.
    CCodeListDlg(int dialogId, int listControlId, CDaoDatabase* db, int mode, QWidget* parent = nullptr);
    ~CCodeListDlg() override;

    // The level shown (empty: the top level); a preset before the dialog opens, the choice after OK.
    const std::string& CurrentCode() const { return currentCode_; }
    void SetCurrentCode(std::string code) { currentCode_ = std::move(code); }
    int Mode() const { return mode_; }
    int ListControlId() const { return listControlId_; }
    CDaoDatabase* Database() const { return db_; }
    CDaoDatabase* SecondDatabase() const { return secondDb_; }
    void SetSecondDatabase(CDaoDatabase* db) { secondDb_ = db; }
    const std::string& Separator() const { return separator_; }
    // One character 0x19, for the derived directories.
    const std::string& WorkText() const { return workText_; }
    CCodeListCtrl& CodeList() const { return *list_; }
    // The code changes' step the list shown was read at: the step a code chosen from it was typed at.
    code_moves::Step ListedAt() const { return listedAt_; }

    // ---- What the commands do.
    // The one selected code: chosen (modes that allow it), or entered when it has sub-codes.
    void OpenCode();
    void LevelDown();
    void LevelUp();
    // Adds codes one after another until the edit dialog is cancelled.
    void NewCodes();
    void ModifyCode();
    void DeleteCodes();
    void CutOrCopy(bool cut);
    // Copies or moves the codes on the clipboard under the current code.
    void PasteCodes();

  protected:
    // ---- Hooks of the directory.
    virtual bool IsDialogCommandAllowed(int /*id*/) { return true; }
    virtual void SetupColumns() {}
    // What the level needs stored before it is shown, in a unit of work of its own: the list is read
    // in one read state, through which nothing may be written.
    virtual void PrepareFill() {}
    // Fills the list with the codes directly under the current code, code in the first column.
    virtual void FillLevel() {}
    // Fills the list (FillLevel) reading the file's code-change step in the same state: a code chosen
    // from it names the account the list showed, which a change made while the list is open may give
    // to another account.
    void FillList();
    // Menu 300 of the list (the dialog's own menu 301 keeps CKwDlg::AdjustContextMenu).
    virtual void AdjustContextMenu(QMenu& /*popup*/, CCodeListCtrl& /*list*/) {}
    using CKwDlg::AdjustContextMenu;
    virtual bool IsListCommandAllowed(int /*id*/) const { return true; }
    // Commands the directory adds to the list's menu (they have no condition of the list's own).
    virtual bool IsAddedListCommand(int /*id*/) const { return false; }
    virtual void GetIcons(std::vector<int>& /*ids*/) const {}
    virtual int GetColumnFormat(int /*column*/) const { return 0; }
    virtual unsigned GetClipboardFormat() const;
    // Ends the dialog with OK without Validate.
    virtual void AcceptSelection();
    virtual bool CodeExists(const std::string& /*code*/) { return true; }
    virtual bool IsCodeUsed(const std::string& /*code*/) { return true; }
    virtual bool IsLowestLevel(const std::string& /*code*/) { return true; }
    virtual bool HasSubCodes(const std::string& /*code*/) { return true; }
    // The text before the last "-", empty for a top-level code.
    virtual std::string GetParentCode(const std::string& code);
    // Runs the edit dialog for a new code (starting from `code`) or for `code`; true with the code
    // stored in `code`.
    virtual bool EditCode(std::string& /*code*/, bool /*isNew*/) { return false; }
    virtual bool CanDeleteCode(const std::string& /*code*/) { return false; }
    virtual void DeleteCode(const std::string& /*code*/) {}
    // Kept for the derived directories (a database and a list of codes); the base never calls it.
    virtual int CollectCodes(CDaoDatabase* /*db*/, Strings& /*codes*/) { return 0; }
    // Copies (or moves) the old code of the source database to the new code; true with the code
    // actually given in `newCode`.
    virtual bool PasteCode(CDaoDatabase* /*source*/, const std::string& /*oldCode*/, std::string& /*newCode*/,
                           bool /*move*/) {
        return false;
    }
    virtual bool IsMoveAllowed() { return true; }
    virtual void CopyItems(bool cut);
    virtual int ReadClipboardItems(Strings& out, bool& cut);
    virtual void InitMode() {}
    virtual void AfterInit() {}

    void OnInitDialog() override;
    void OnOK() override;

  private:
    // Runs an operation of the directory; an engine error that a hook let through is shown, and the
    // level is shown again as it is stored.
    void RunGuarded(const std::function<void()>& operation);
    // Shows the preset's level, with the preset selected when it is a code of that level.
    void ApplyPreset();
    std::string FirstSelectedCode() const;
    std::string SelectedCodeIfOne() const;
    // The code under the current code that the copied code becomes.
    std::string TargetCode(const std::string& copied, const std::string& sourceLevel) const;
    // Why a move of the code is refused: the message, or empty.
    std::string MoveRefusal(const std::string& copied, const std::string& target) const;
    void ReselectAfterDelete(int firstIndex, const Strings& remaining);

    int listControlId_;
    CCodeListCtrl* list_;
    CDaoDatabase* db_;
    CDaoDatabase* secondDb_;
    int mode_;
    std::string currentCode_;
    code_moves::Step listedAt_ = 0;
    std::string separator_ = "-";
    std::string workText_ = "\x19";
};
