#pragma once
// The voucher document: one accounting voucher at a time, its header as a CVoucherHead and its entry
// lines as the rows of the form grid. It defines the voucher's form, decides who may change the
// voucher, opens vouchers chosen in the voucher list or named by a key, browses a list of keys,
// checks the lines and the date and saves through the voucher store (kwzwpz_doc_save.cpp).
//
// Each grid row carries four hidden cells after the displayed ones: the account name (for a form
// without the name column), the account's auxiliary mark FZ, the quantity or foreign amount and the
// step of the year file's code changes the account was typed (or loaded) at.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/code_places.h"
#include "core/loaded_copy.h"
#include "forms/kw_doc.h"
#include "ledger/pz_line.h"
#include "vouchers/exchange_carry.h"
#include "vouchers/stored_voucher.h"
#include "vouchers/voucher_head.h"

class VoucherSourceAttachment;

class COutBox;

// Column codes of the voucher form.
namespace pz_column {
inline constexpr int kSummary = 1;
inline constexpr int kAccount = 2;
inline constexpr int kAccountName = 3;
inline constexpr int kQuantity = 10;
inline constexpr int kRate = 14;
inline constexpr int kDebit = 20;
inline constexpr int kCredit = 22;
}  // namespace pz_column

// GetNoteFieldValue's directions.
inline constexpr int kShowHead = 0;  // header to field
inline constexpr int kTakeHead = 1;  // field to header

class CKwzwpzDoc : public CKwDoc {
  public:
    static constexpr int kSettingsSize = 14;
    static constexpr int kHiddenName = 0;  // offsets after the displayed cells
    static constexpr int kHiddenFz = 1;
    static constexpr int kHiddenQuantity = 2;
    static constexpr int kHiddenTypedAt = 3;

    CKwzwpzDoc();
    ~CKwzwpzDoc() override;
    CKwzwpzDoc(const CKwzwpzDoc&) = delete;
    CKwzwpzDoc& operator=(const CKwzwpzDoc&) = delete;
    // The unsaved lines of the program's voucher windows whose account the changes move or delete.
    static std::vector<std::string> LinesHolding(CDaoDatabase* db, const code_refs::CodeChanges& changes);

    // ---- CKwDoc.
    void OnFormAttached() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    void OnDefinitionLoaded(CFormDef* def) override;
    void OnInitDocumentDone(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool IsReadOnly() override;
    // Why the voucher may not be changed, "" when it may.
    std::string ReadOnlyReason();
    bool QueryParameters(int mode) override;
    bool OpenWithArguments(const std::vector<std::string>& args) override;
    void NewData() override;
    void LoadData() override;
    void GetNoteFieldValue(int note, std::string& text, int direction) override;
    bool SaveData(bool asNew) override;
    bool GetSavePrompt(std::string& text) override;
    void OnCloseDocument() override;
    // The document's own numbers come from its lines; the computed-column pass has nothing to do.
    void Recalculate() override {}
    void RecalculateNumbers() override {}

    // ---- The voucher's own operations (a derived voucher document replaces both).
    virtual void LoadVoucher();
    // Runs on the collected lines before anything is written (it may merge them); false refuses the
    // save, its reasons in the info box, and nothing is stored.
    virtual bool CheckLineBreakdown(std::vector<CPzLine>& /*lines*/) { return true; }
    // What the user is told when CheckLineBreakdown refused.
    virtual std::string BreakdownRefusal() const { return "分录的明细与金额不符"; }
    // Runs after the header and before the lines are stored; false undoes the save.
    virtual bool SaveLineBreakdown(const CVoucherHead& /*head*/, const std::vector<CPzLine>& /*lines*/,
                                   CDaoDatabase* /*db*/) {
        return true;
    }
    // The stored voucher's breakdown as it stands, for a save that may have to be taken back: what
    // writes it again after the voucher's header and lines are put back; empty when there is none.
    virtual std::function<void(CDaoDatabase*)> KeepStoredBreakdown(const CVoucherHead& /*stored*/) {
        return {};
    }
    // The stored voucher's breakdown rows as the year file holds them, kept with the loaded voucher:
    // a breakdown changed meanwhile leaves the header and lines equal, so the save compares it too.
    virtual LoadedCopy ReadStoredBreakdown(const CVoucherHead& /*stored*/, CDaoDatabase* /*db*/) const {
        return {};
    }

    // Direction 1 walks down the list as the user saw it, 0 up; true when another voucher loaded.
    bool StepVoucher(int direction);
    // The stored voucher as the window shows it, for a command on it (review, its cancel) to compare
    // inside its unit of work; none for a voucher the window did not load from the year file.
    std::optional<ShownVoucher> Shown() const;
    // Inside such a command's unit, after it changed the stored voucher: the window holds it as stored.
    void TakeStoredAgain();
    // The voucher under the window's key read again, as the user asked after a refusal; false (nothing
    // changed) when no voucher is stored under it any more.
    bool ReloadStored();
    // Number of problem rows; the good lines are appended.
    int CollectVoucherLines(std::vector<CPzLine>& lines);
    // Error text, "" for a valid date; sets TT.
    std::string CheckVoucherDate();
    std::string GetDateError();
    bool NeedsForeignColumns() const;
    // Whether lines may be entered on the account; one kept by project or unit (OP 'a') only in a
    // voucher that keeps the breakdown.
    virtual bool IsAccountOpen(const std::string& code) const;
    // A voucher that keeps the breakdown of lines on accounts kept by project or unit; without it
    // such lines (read from a stored voucher) refuse the save, since their breakdown would be lost.
    virtual bool KeepsProjectLines() const { return false; }
    // The first line's account kept by project or unit, "" when none.
    std::string FindProjectKeptAccount(const std::vector<CPzLine>& lines) const;
    // Lines of the rows (keys and hidden cells kept) and back, for a rebuild of the columns.
    struct RowLine {
        CPzLine line;
        std::string mark, name, fz, quantity, typedAt;
    };
    std::vector<RowLine> TakeLinesFromRows();
    void PutLinesIntoRows(const std::vector<RowLine>& lines);
    // Rebuilds the form with the variant flag the lines need; true when it changed.
    bool SwitchVariant();
    void ShowHead() { FillNoteFields(kShowHead); }
    void TakeHead() { FillNoteFields(kTakeHead); }
    bool IsSaveAsEnabled();

    // Row access by column code; "" for a column not displayed.
    std::string Cell(int row, int code) const;
    double CellValue(int row, int code) const;
    void SetCell(int row, int code, const std::string& text);
    std::string& Hidden(int row, int which) { return m_Rows.at(row).at(GetDisplayCount() + which); }
    const std::string& Hidden(int row, int which) const {
        return m_Rows.at(row).at(GetDisplayCount() + which);
    }

    // ---- The info box: lines go to the main frame's box and are kept for whoever reads them.
    void InfoClear();
    void InfoAdd(const std::string& line);
    // TRUE while the main frame's info box is on screen: account details and rate proposals are
    // made only for a user who can see them.
    bool InfoBoxShown() const;
    const std::vector<std::string>& InfoLines() const { return m_Info; }

    CVoucherHead m_Head;
    CVoucherHead m_StoredHead;
    std::string m_strMaker;
    std::string m_strReviewer;
    std::string m_strGeneratorSource;
    int m_nGenerator = 0;
    int m_nBrowse = 0;
    int m_nBrowseIndex = -1;
    std::string m_strBrowseKeys;
    // 0 new voucher, 1 stored in the year file.
    int m_nOpened = 0;
    // 1 while the quantity and foreign-amount columns are shown.
    int m_nVariant = 0;
    // What the exchange carry-overs made in the window were made beside, for the save's look.
    ExchangeCarryBasis m_ExchangeCarryBasis;

  protected:
    // The save carried a row's account typed as `from` to its code now, `to`.
    virtual void OnAccountFollowed(const std::string& /*from*/, const std::string& /*to*/) {}

  private:
    void FailSave(const std::string& text);
    std::string OperatorText(const std::string& code) const;
    // What the window loaded of the stored voucher, for the save's comparison (none once a save
    // deleted it).
    void KeepLoadedVoucher();
    // Inside the save's unit of work, before the stored voucher is replaced: why it must not be, ""
    // when the year file holds it as the window loaded it.
    std::string ChangedSinceLoaded();
    // Why the voucher now stored under the loaded month and number (`now`, null when none is) is not
    // the one the window loaded.
    std::string StoredVoucherChange(const StoredVoucher* now);
    void LoadTexts();
    // Inside the save's unit of work: each row's account typed before a change made since (in this
    // program or another) is carried to the code the change gave that account, and the window shows
    // it; answers the rows whose account was deleted since, named as the save refuses them.
    std::string FollowTypedAccounts();
    // A debit, credit or quantity typed on the row: the save takes it as a line.
    bool HasAmount(int row) const;
    // The stored voucher as the window loaded it, its accounts carried through the changes made since
    // (which carried the stored lines too).
    StoredVoucher LoadedAsChangedSince(CDaoDatabase* db) const;
    // The save's checks, then its writes: false when the save failed (the user was told).
    bool CheckAndWriteVoucher(std::string& logText, std::vector<CPzLine>& lines);
    // Save steps that write, in one unit of work: false when the save failed.
    bool WriteVoucher(std::string& logText, std::vector<CPzLine>& lines);

    // ---- The generator's source documents of the voucher (kwzwpz_doc_generator.cpp). The data file
    // is attached to the year file's connection before the save's unit of work, and the marks are
    // claimed, moved or cleared inside it: they commit with the voucher or not at all.
    // The attachment this save needs (none when no generated documents are involved); false when the
    // data file cannot be opened (the user was told) or the user would not save without the marks.
    bool AttachGeneratorSource(std::unique_ptr<VoucherSourceAttachment>& attachment);
    // Whether saving moves or clears the stored voucher's marks: a new month or number, or no line
    // with an amount left (the voucher is then deleted).
    bool SaveMovesMarks();
    // Inside the save's unit of work, before the header is written, with the voucher as it was
    // stored (when `stored`): false (the user was told) refuses the save.
    bool FollowGeneratorSource(const CVoucherHead& old, bool stored, const std::vector<CPzLine>& lines);

    // For the save under way: the data file of the stored voucher's marks cannot be opened, so they
    // stay as they are; `m_bMarksLeftAgreed` when the user agreed to save without moving them.
    bool m_bSourceUnavailable = false;
    bool m_bMarksLeftAgreed = false;
    // The stored voucher as the window loaded or last saved it; empty for a new voucher and after a
    // save that deleted it.
    std::optional<StoredVoucher> m_LoadedVoucher;
    LoadedCopy m_LoadedBreakdown;     // with m_LoadedVoucher: its breakdown rows
    code_moves::Step m_LoadedAt = 0;  // with m_LoadedVoucher: the code changes' step it was read at
    // Rows whose account the window had accepted and that the chart no longer takes as a lowest-level
    // account (renamed, deleted or given sub-accounts meanwhile), set by CollectVoucherLines.
    std::string m_strLostAccountRows;
    COutBox* m_pInfoBox = nullptr;  // the main frame's; not owned
    std::vector<std::string> m_Info;
};

// The account's full name ("parent/child"), its FZ and the names of its levels; the number of
// accounts the code and the codes below it give (1 for a lowest-level account).
struct AccountInfo {
    int count = 0;
    std::string fullName;
    std::string fz = "0";
    std::vector<std::string> levelNames;
};
AccountInfo LookUpAccount(const std::string& code, CDaoDatabase* db);
