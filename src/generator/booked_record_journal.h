#pragma once
// What changed since the inventory file's marks were last written from the record, so that a mirror
// costs what changed and not what the file holds.
//
// The year file journals (PzMakerJournal) the key of every record row that is added, changed or
// deleted, and of every row whose voucher head is deleted or renumbered, with the month and number the
// row had, each entry with a sequence number and a random stamp. The inventory file journals
// (PzMakerMarkJournal) the key of every document or line that is added, deleted, or changes its key, date,
// partner or marks, whoever writes it, with what happened and the mark a changed row had (a cost mark cleared
// by another program is written back; a row entered since is not claimed). After every mirror the inventory
// file holds a token (PzMakerMirrored): the identity of the year file (SysCsTab Cs=9134) and the sequence and
// stamp of its last entry, where the inventory file's journal sequence stood, where the year file lies and a
// random value of what it last wrote, which the year file keeps too. A mirror whose token names this year
// file and an entry it still holds with that stamp, and whose value each file still holds, rewrites only the
// documents of the keys journalled since in either file; any other (no token, another set's year file, an
// older copy of the year file, either file put back from an older copy of itself, entries pruned, a journal
// trigger missing or moved to another table, entries of the inventory file's journal missing, or so many of
// them that the whole check costs less) checks every mark.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/data_access.h"
#include "core/year_file_identity.h"

namespace booked {

inline constexpr int kIdentityGroup = kYearFileIdentityGroup;

// The year file's identity (made with the file); "" while it has none.
std::string LedgerIdentity(CDaoDatabase& ledger);
// The same, made first when the file has none (inside the caller's unit of work).
std::string MadeLedgerIdentity(CDaoDatabase& ledger);

// The year file's journal of the record and its triggers, made where the journal is missing (a new or
// rebuilt year file): the ledger's module type makes them with its tables.
void MakeLedgerJournal(CDaoDatabase& ledger);

// A claim's own writes (its marks and its record rows agree): while it lives, neither file's journal
// hears them, so the next mirror has nothing to find in them; every other trigger (the inventory
// program's own) hears them as any write. Made inside the claim's unit of work before the writes and
// gone before that unit ends. A refusal's writes go with the unit's rollback.
class UnheardClaim {
  public:
    explicit UnheardClaim(CDaoDatabase& ledger);
    ~UnheardClaim();
    UnheardClaim(const UnheardClaim&) = delete;
    UnheardClaim& operator=(const UnheardClaim&) = delete;

  private:
    CDaoDatabase& ledger_;
    std::vector<std::string> quieted_;  // the journals whose entry 0 it wrote
};

// What a mirror may go by. The journal is believed only while each file holds the value the record
// last wrote into it (the inventory file's token, the year file's SysCsTab Cs=9134 CsN=1): a file put
// back from an older copy of itself holds an earlier one.
struct HeardChanges {
    // Only the keys in temp.PzMakerTouched (Yw, GNo, PTT: a document, or with GNo '' a kind's month of
    // cost) need their marks written; otherwise every mark must be checked.
    bool touchedOnly = false;
    // temp.PzMakerMoved (Yw, GNo, WasTT, WasCer) holds every month and number a document row of the
    // record had since the last mirror (renumbered, renamed, re-dated, let go); otherwise any row may
    // have had any.
    bool movesKnown = false;
};

// Inside the caller's unit of work, with the inventory file attached as "chd". Either way the
// journals exist after.
HeardChanges CollectTouchedKeys(CDaoDatabase& ledger);

// Ends the mirror: the inventory file's journal is emptied and its token names the year file's last
// entry, where the journal's sequence stands and where the year file lies; earlier entries of the
// year file go.
void WriteMirrorToken(CDaoDatabase& ledger);

// Marks written outside a mirror (a claim): the token and the year file note it with a new random
// value (SysCsTab Cs=9134, CsN=1; every mirror writes one too), so that a copy of the year file made
// before can tell it did not write them. Inside the caller's unit of work, the inventory file attached.
void NoteMarksWritten(CDaoDatabase& ledger);

// The other year files of this account set: the files "<year>.<extension>" of the year file's folder.
std::vector<std::string> OtherYearFiles(CDaoDatabase& ledger);

// Who last wrote the marks of `file` (the inventory file, opened on its own), as its token tells: this
// account set (this year file from wherever it lay, or another year file of its folder: the file
// carried over a year end), another copy of this year file (a year file of this identity lies at the
// place the token names: a copy made with cp, whose marks go their own way), or another account set (a
// year file of another identity that no year file of this set's folder has). A file without a token
// tells nothing.
struct MarksWriter {
    enum class Kind { Unknown, ThisSet, OtherCopy, OtherSet };
    Kind kind = Kind::Unknown;
    std::string place;  // the year file the token names, or the other copy's place
};
MarksWriter WriterOfMarks(CDaoDatabase& ledger, CDaoDatabase& file);

}  // namespace booked
