#pragma once
// The voucher generator's catalogue: the one data source (the inventory and receivables data file of
// the year, "存货账套") with its relation categories, the nine voucher generators and the write-back
// targets that record in the source documents which voucher was made from them. Every generator
// operation builds a catalogue of its own, uses it and drops it; nothing of it is kept between
// operations except the SysCsTab rows 9130 and 9131 of the year file.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"

class CPzMakerSourceLink;

struct CPzMakerCategory {
    std::string Name;
    char AccountMark = '0';  // OP of a ledger account related in this category
    std::vector<std::string> ItemCaptions;
};

struct CPzMakerSource {
    std::string Name;
    std::string FilePattern;  // after OpenSource: the file opened, or "" when none was
    std::string CheckTable;
    std::vector<CPzMakerCategory> Categories;
};

struct CPzMakerKind {
    std::string Name;
    int TargetIndex = 0;
    int SourceIndex = 0;
};

struct CPzMakerTarget {
    int SourceIndex = 0;
    char Mark = '0';  // CERDIR.LY of a voucher made through this target
    std::vector<std::string> Tables, MonthFields, NumberFields;
};

// How attaching a data source for a voucher's marks ended.
struct CPzMakerAttachment {
    enum class State {
        Attached,     // `link` holds the attachment (empty when an outer one is in place)
        NoSource,     // the kind or mark belongs to no data source: no marks to keep
        Unavailable,  // the file cannot be opened (moved, renamed, not a data file): `file` names it
        Refused,      // the file opens but cannot be used now: `reason` says why (told when asked to)
        Busy,         // another program holds the file: nothing may change now; `file` names it
    };
    State state = State::Refused;
    std::unique_ptr<CPzMakerSourceLink> link;
    std::string file;
    std::string reason;
};

// Why a data file whose SysCsTab Cs=0 names another existing account set is not used, and the way out.
std::string ForeignSourceText(const std::string& file, const std::string& ledger);
// The same for a file whose marks another copy of this year file (at `copy`) wrote last.
std::string OtherCopySourceText(const std::string& file, const std::string& copy);
// The same for a file whose marks a year file of another account set (at `yearFile`) wrote last.
std::string OtherSetSourceText(const std::string& file, const std::string& yearFile);

// One row of PzMakerKno: account code, then the source codes FNO1-FNO5.
using PzRelation = std::vector<std::string>;

// Whether `code` lies within `parent`: parent empty, equal, or parent followed by the separator
// begins the code.
bool IsCodeWithin(std::string_view code, std::string_view parent, std::string_view separator);

class CPzMaker {
  public:
    CPzMaker() = default;
    virtual ~CPzMaker() = default;
    CPzMaker(const CPzMaker&) = delete;
    CPzMaker& operator=(const CPzMaker&) = delete;

    // Binds the catalogue to the year file (borrowed) and builds the built-in content; the year and
    // folder come from the database's file name.
    void Init(CDaoDatabase* ledger);

    // Finds the year's file of the data source beside the year file (or by its stored pattern) and
    // opens it into `target`, which is closed first. A failure leaves the source's pattern empty,
    // so this catalogue never opens it again. With `busy` given, a file another program holds (locked,
    // or in the middle of a write) is no failure of that kind: *busy is set, the pattern kept.
    bool OpenSource(int source, std::unique_ptr<CDaoDatabase>& target, bool* busy = nullptr);
    // Where OpenSource would find the year's file of a pattern "folder/*.EXT" that finds none: the
    // existing folder, the year and the extension; "" when the pattern names no such place.
    std::string NewSourceFilePath(const std::string& pattern) const;
    // The generator kind in use, -1 when none.
    int GetCurrentIndex() const;
    // Reads the generator in use and opens its data source; tells the user why when it cannot.
    bool OpenCurrentSource(std::unique_ptr<CDaoDatabase>& target);
    int CurrentIndex() const { return m_nCurrent; }

    // The statement listing the source codes of a category, one text column per item caption.
    static std::string ListSourceItems(int category);
    // Whether the code exists among the source items of the category's item (index of its caption).
    bool SourceItemExists(int source, int category, int item, const std::string& code,
                          CDaoDatabase* src) const;

    // Sets *amount to 0 and answers the statement whose one value is the source-side amount of the
    // relation up to the month; "" outside the catalogue.
    std::string SumSourceAmount(int source, int category, const std::string& month,
                                const PzRelation& relation, double* amount) const;

    // ---- Data relations.
    // Appends the relations of (fn, rn) ordered by account; answers how many.
    int LoadLinks(int fn, int rn, std::vector<PzRelation>& rows) const;
    // Checks the relations of a category against the source items; reports its finding.
    bool CheckComplete(int fn, int rn, CDaoDatabase* source) const;

    // ---- Marks of a generated voucher in its source documents. Each operation works on the year
    // file's connection with the data source attached, inside the caller's unit of work when there is
    // one (a voucher save attaches the source first, then claims, writes and commits once), else in
    // one of its own. Engine errors pass on as SqlError; the caller's unit of work then rolls back.
    // Attaches the data source of a generator kind (kind >= 0) or of a source mark; null (the user
    // was told) when it cannot be opened.
    std::unique_ptr<CPzMakerSourceLink> AttachSource(int kind, const std::string& mark);
    // The same, telling the user (when `tell`) only of a file that opens but cannot be used (a
    // write-ahead log): whether a voucher may go on without its marks where the file cannot be opened
    // at all is the caller's question, as is what to say of a file another program holds. A file that
    // another account set or another copy of this year file wrote last, or that names another account
    // set as its ledger (SysCsTab Cs=0) while no year file wrote into it yet, counts as one that
    // cannot be opened.
    // A file attached here (not an outer attachment) gets its marks written from the year file's record
    // first (`mirror`), in a unit of work of its own; the record is built first where it is missing.
    CPzMakerAttachment TryAttachSource(int kind, const std::string& mark, bool tell = true,
                                       bool mirror = true);
    // Why the opened data file is not this account set's to use (the user's words), "" when it is: the
    // marks it holds name who wrote them last; a file without that is known by its registration.
    std::string ForeignWriterText(CDaoDatabase& file) const;
    // Whether the opened data file belongs to this account set: its ledger place (SysCsTab Cs=0,
    // CsN=0) is empty, names the year file's folder, or names a folder that no longer exists.
    bool BelongsToLedger(CDaoDatabase& file) const;
    // The data file of the source as the user knows it: the file found last, else where its pattern
    // points for this year ("<folder>/2006.CHD").
    std::string SourceFileName(int source) const;
    // The source mark of a voucher made by the generator kind; "0" outside the catalogue.
    std::string SourceMark(int kind) const;
    bool CheckSourceFree(int kind, const std::string& documents, std::string& mark);
    // Claims the documents for the voucher: marks them only where still free and refuses (false,
    // nothing marked, the user told) when one is taken or missing.
    bool WriteBackSource(int kind, const std::string& documents, const std::string& month,
                         const std::string& number);
    // False when the marks could not be moved (the user was told).
    bool MarkSource(const std::string& mark, const std::string& oldMonth, const std::string& oldNumber,
                    const std::string& newMonth, const std::string& newNumber);
    // False when the marks could not be cleared (the user was told).
    bool ClearSource(const std::string& mark, const std::string& month, const std::string& number);
    // With the data file attached and inside the caller's unit of work: every mark naming a voucher
    // whose number begins with the old class code takes the new code (one statement per marked
    // column, then the cost sheets whose slots change).
    void RenameClassMarks(const std::string& oldCode, const std::string& newCode);
    // The voucher of this year file that made the cost voucher of `kind` (1 to 4) from the sheet of
    // `month`, "03_转02", or "" while none did: the sheet's slot `held` when it holds a mark, unless
    // only an earlier year's documents bear that mark (the file carried over; read through
    // `documents`, its tables in the schema `schema`), and then what the record books for the month.
    std::string CostVoucherOfMonth(int kind, int month, const std::string& held, CDaoDatabase& documents,
                                   const char* schema);
    // The documents (and cost sheets) whose marks name the voucher, "单据“000001”、…" style; "" for none.
    std::string DocumentsMarkedBy(const std::string& month, const std::string& number);

    CDaoDatabase* Ledger() const { return m_pLedger; }
    const std::vector<CPzMakerSource>& Sources() const { return m_Sources; }
    std::vector<CPzMakerSource>& Sources() { return m_Sources; }
    const std::vector<CPzMakerKind>& Kinds() const { return m_Kinds; }
    const std::vector<CPzMakerTarget>& Targets() const { return m_Targets; }
    // The category, or null outside the catalogue.
    const CPzMakerCategory* Category(int fn, int rn) const;

  private:
    void LoadWriteBackTargets();
    void BuildInventoryGenerator();
    void BuildVoucherKinds();
    bool CheckNotGenerated(int kind, const std::string& documents);
    bool WriteBack(int kind, const std::string& documents, const std::string& month,
                   const std::string& number);
    bool Rekey(const CPzMakerTarget& target, const std::string& oldMonth, const std::string& oldNumber,
               const std::string& newMonth, const std::string& newNumber);
    // False (the user told which documents) when marks already carry the month and number.
    bool NumberFree(const std::string& month, const std::string& number);
    void SetCostSlot(int sheet, int slot, const std::string& value);
    bool HeldByEarlierYear(int kind, int month, const std::string& year);
    const CPzMakerTarget* TargetByMark(char mark) const;
    // A living cost voucher of the mark and month that no record row names ("03_转01"), or "".
    std::string UnrecordedCostVoucher(const std::string& mark, const std::string& month);
    void TellMissingCostSheet(const std::string& mark, const std::string& month, const std::string& number);

    int m_nCurrent = -1;
    CDaoDatabase* m_pLedger = nullptr;
    std::vector<CPzMakerTarget> m_Targets;
    std::vector<CPzMakerKind> m_Kinds;
    std::vector<CPzMakerSource> m_Sources;
};

// The relation table PzMakerKno of the year file, with the marks of related accounts in SUBT.OP.
class CPzMakerKno {
  public:
    explicit CPzMakerKno(const CPzMaker& maker) : maker_(maker) {}
    // False (after telling the user) when the source codes are already related in the category, or,
    // with `accountTypedAt` (the code changes' step the account was typed or chosen at), when a change
    // since moved or deleted the account: its code may name another account now.
    bool Insert(int fn, int rn, const PzRelation& relation,
                std::optional<code_moves::Step> accountTypedAt = std::nullopt) const;
    bool Update(int fn, int rn, const PzRelation& before, const PzRelation& after,
                std::optional<code_moves::Step> accountTypedAt = std::nullopt) const;
    void Delete(int fn, int rn, const PzRelation& relation) const;

  private:
    void Unmark(const std::string& account) const;

    const CPzMaker& maker_;
};

// Jet's Like pattern of the codes below `code` ("code-*"), the code's own wildcard characters taken
// as themselves.
std::string BelowCodePattern(std::string_view code);
// Whether `account` may be related in a category of this mark: it exists with no mark or this one, and
// no sub-account below it is such a one (it is a leaf as far as relations go).
bool AccountRelatable(CDaoDatabase* db, char mark, const std::string& account);
inline constexpr const char* kNoRelatableAccount = "符合条件的会计科目不存在！";

// Document numbers in a key text are six bytes wide as the stored GBK text counts them.
inline constexpr int kDocumentNumberWidth = 6;
// The document numbers of a key text; a shorter remainder is ignored.
std::vector<std::string> SplitDocumentNumbers(std::string_view documents);
// A document number as a key text holds it: cut or padded with blanks to six GBK bytes.
std::string DocumentKeyText(std::string_view number);

// Puts the document numbers of a key text into the connection's temporary table PzMakerChosen
// (Pos, No; each number once, in key order); answers how many it holds.
int FillChosenDocuments(CDaoDatabase& db, std::string_view documents);
