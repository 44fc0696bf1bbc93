#pragma once
// The map of where codes stand inside stored texts of a year file: report formulas, variables,
// check topics, entry-type patterns, template lines and formulas. Each module registers the text
// columns it keeps (the map lives here, below every module, so that the ledger's commands can ask it
// about the reports' and the administration's texts). A command that renames, recodes, moves, merges
// or deletes a code asks the map before anything is written, tells the user where the code is still
// named and, when the user agrees, carries the texts along in its own unit of work.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_references.h"
#include "core/data_access.h"

namespace code_refs {

// One column of stored texts that may name codes.
struct TextPlace {
    std::string table;
    std::string column;
    std::string condition;  // SQL condition on the rows that hold such texts; "" for every row
    // SQL expressions read with each row to say where it stands, and the words made of their values.
    std::vector<std::string> keys;
    std::function<std::string(const std::vector<std::string>& keys)> describe;
    TextSyntax syntax = TextSyntax::formula;
};

// Adds a place; a place of the same table, column and condition is replaced, so registering twice
// is harmless.
void RegisterTextPlace(TextPlace place);
// The registered places, in the order registered.
const std::vector<TextPlace>& TextPlaces();
// The places of the system's own tables (KWVAR: variables of every owner).
void RegisterCoreTextPlaces();

// A file kept outside the year file (a report file in the account set's folder) whose texts name a
// code.
struct OutsideFile {
    std::string path;  // on disk
    std::string name;  // as the user reads it
};

// One stored text that names a code.
struct TextReference {
    std::size_t place = 0;  // index in TextPlaces(), kOutsidePlace for a text kept in a file
    std::int64_t rowid = 0;
    std::string where;      // where it stands, in the user's words
    std::string text;       // as stored
    std::string rewritten;  // with the change applied
    // The file holding it, shared by its texts; null in the year file.
    std::shared_ptr<const OutsideFile> file;
    // Names no changed code, yet its figures change: a wildcard the changed code leaves or enters, or
    // the new code, which the text names before any account has it. Listed, never rewritten.
    bool figuresOnly = false;
};
inline constexpr std::size_t kOutsidePlace = static_cast<std::size_t>(-1);

using CodeChanges = std::vector<CodeChange>;

// What a search of the files found besides the references: files and folders it could not read
// (the change is refused, naming them: a code they name would be left behind).
struct SearchGaps {
    std::vector<std::string> unreadable;
    // Files the change would rewrite that cannot be written now (read-only): the question names them,
    // and a Yes leaves them recorded with the old codes until they can be.
    std::vector<std::string> unwritable;
};

// Who completes the files' pending changes, and so what the user is told.
enum class Completion {
    afterChange,   // the change's own files: only those that could not be rewritten
    atLogOn,       // what an earlier change or restore left: the files completed and those not
    afterRestore,  // the files carried back to the restored codes and those not
};

// Texts kept in files outside the year file (a module registers them; core reads no file format).
// A change is recorded in the year file with the files still to rewrite, in the change's own unit of
// work, and the files are rewritten from that record afterwards: a change cut off, or a second one
// made meanwhile, is completed later from the record, never from a copy read earlier.
struct OutsidePlaces {
    // Appends the references to the changes; names what it could not read.
    std::function<void(CDaoDatabase* db, const CodeChanges& changes, std::vector<TextReference>& found,
                       SearchGaps& gaps)>
        find;
    // False after telling the user why nothing may change (a window holds a text the change rewrites).
    std::function<bool(CDaoDatabase* db, const std::vector<TextReference>& references,
                       const CodeChanges& changes)>
        mayChange;
    // Inside the change's unit of work: records the changes and the files the references name;
    // `merges` tells, by change, that its new code was there before.
    std::function<void(CDaoDatabase* db, const CodeChanges& changes, const std::vector<bool>& merges,
                       const std::vector<TextReference>& references)>
        record;
    // Outside any unit of work: rewrites the recorded files under the year file's write lock; tells
    // what `completion` asks for.
    std::function<void(CDaoDatabase* db, Completion completion)> complete;
    std::string note;
    // A restore: the record the data about to be replaced hold; then, inside the restore's unit of
    // work, the restored record settled against it (answers what to tell the user).
    std::function<std::any(CDaoDatabase* db)> pending;
    std::function<std::string(CDaoDatabase* db, const std::any& before)> settleRestored;
    // Inside the unit of work of a command that gives a new record a code (新增, a paste): a code a
    // change gave up names another account, project, unit or entry type from now on.
    std::function<void(CDaoDatabase* db, CodeKind kind, const std::string& code)> taken;
};
// Replaces what was set before; harmless to call again.
void SetOutsidePlaces(OutsidePlaces places);

// "科目“6602”" for one change, "单位代码" for every code of a kind.
std::string ChangedCodes(const CodeChanges& changes);

// Completes the changes of files recorded in the year file and not yet made (a change cut off, a
// file that could not be written): at log-on and before a report file is opened.
void CompletePendingChanges(CDaoDatabase* db);

// Inside the unit of work of a command that gives a new record `code` (新增, a paste): texts kept outside
// that were written before a change gave the code up are never taken for the new record, nor one
// written for it for the record the code named before.
void RecordCodeTaken(CDaoDatabase* db, CodeKind kind, const std::string& code);
// The code kind a table of codes keeps (Subt, PRG, CKDW, Flxz); nothing for another table.
std::optional<CodeKind> KindKeptIn(std::string_view table);

// A restore of the year file brings back the record of the files' changes as it stood at the backup,
// while the files stay as they are. Read inside the restore's unit of work, before the restore...
std::any PendingOutsideChanges(CDaoDatabase* db);
// ...and after it, in the same unit of work: the restored record made to carry the files back to the
// restored codes. Answers what to tell the user, "" for nothing.
std::string SettleRestoredChanges(CDaoDatabase* db, const std::any& before);
// After the restore's commit: the files carried back, the user told.
void CompleteRestoredChanges(CDaoDatabase* db);

// Every stored text that names the changed code: one statement per place (a table missing from the
// file is skipped), then the outside places' files.
// `only`, when given, limits the search to the places it accepts (and leaves the files out).
std::vector<TextReference> FindTextReferences(CDaoDatabase* db, const CodeChange& change,
                                              const std::function<bool(const TextPlace&)>& only = {});
std::vector<TextReference> FindTextReferences(CDaoDatabase* db, const CodeChanges& changes,
                                              const std::function<bool(const TextPlace&)>& only,
                                              SearchGaps& gaps);
// Writes the rewritten texts of the year file; each place's update is prepared once. Fail-on-error:
// runs inside the caller's unit of work, and an engine error leaves as platform::SqlError. Texts kept
// in files are left to ChangeWithTexts.
void CarryTextReferences(CDaoDatabase* db, const std::vector<TextReference>& references);
// Inside the caller's unit of work: reads the year file's texts that name the changes again and
// rewrites them as they are stored now (another operator may have saved them since the question).
// Answers the texts whose rewritten form no longer fits its column; nothing is written then.
std::vector<TextReference> RewriteStoredTexts(CDaoDatabase* db, const CodeChanges& changes);

// The list of places as the question and refusals show it (at most `limit` lines, then a count).
std::string DescribeReferences(const std::vector<TextReference>& references, std::size_t limit = 20);

// Asks whether the texts naming the code go along with the change: "是" (the default) carries them,
// "否" cancels the command. `note` is said below the list (what the command leaves as it is), may be
// empty. True when there is nothing to ask or the user agrees.
bool AskToCarry(const std::vector<TextReference>& references, const CodeChange& change,
                const std::string& note = {});
// Tells why a delete cannot go on while texts name the code.
void TellDeleteRefused(const std::vector<TextReference>& references, const CodeChange& change);

// Runs a change of code with the texts that name it: completes what earlier changes left pending,
// finds the texts, asks (a delete with references is refused, and so is any change while a file or
// folder cannot be read), then runs `work` (the command's own writes), rewrites the texts as stored
// then and records the files to rewrite in one unit of work; the files are rewritten after the commit.
// `work` answers false when it refused (its message shown); nothing is written then. False when the
// user cancelled or `work` refused. Engine errors leave as platform::SqlError after the rollback.
bool ChangeWithTexts(CDaoDatabase* db, const CodeChange& change, const std::function<bool()>& work,
                     const std::string& note = {});
// The same for codes changed at once (a code length changed: every code of the kind recoded);
// `title` opens the question in place of one code's "科目“a”改为“b”".
bool ChangeWithTexts(CDaoDatabase* db, const CodeChanges& changes, const std::string& title,
                     const std::function<bool()>& work, const std::string& note = {});

// Codes named in texts that the year file does not have, each with where it stands. The code lists
// are read once, whatever the number of texts checked.
class MissingCodeCheck {
  public:
    explicit MissingCodeCheck(CDaoDatabase* db);
    // The lines "<where>：<kind>“<code>”不存在" for the codes of the text that are missing.
    std::vector<std::string> Check(const std::string& where, std::string_view text,
                                   TextSyntax syntax = TextSyntax::formula) const;
    // The same without the place: "科目“9999”不存在".
    std::vector<std::string> Missing(std::string_view text, TextSyntax syntax = TextSyntax::formula) const;
    bool Exists(const NamedCode& code) const;

  private:
    std::vector<std::string> accounts_;
    std::vector<std::string> projects_;
    std::vector<std::string> units_;
    std::vector<std::string> entryTypes_;
};

// The column letters of a report column counted from 1: 1 "A", 27 "AA".
std::string ColumnLetters(int column);

}  // namespace code_refs
