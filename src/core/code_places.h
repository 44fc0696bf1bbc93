#pragma once
// The map of where codes stand inside stored texts of a year file: report formulas, variables,
// check topics, entry-type patterns, template lines and formulas. Each module registers the text
// columns it keeps (the map lives here, below every module, so that the ledger's commands can ask it
// about the reports' and the administration's texts). A command that renames, recodes, moves, merges
// or deletes a code asks the map before anything is written, tells the user where the code is still
// named and, when the user agrees, carries the texts along in its own unit of work.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
    std::string path;   // on disk
    std::string name;   // as the user reads it
    std::string bytes;  // its whole content once the change is carried; empty for a delete
    std::string read;   // its content when it was searched, to see a change made since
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
};
inline constexpr std::size_t kOutsidePlace = static_cast<std::size_t>(-1);

// Changed files written beside the old ones before the year file's unit of work commits; Replace
// puts them in place after the commit. Destroyed without Replace, it removes what it wrote.
class PendingFiles {
  public:
    virtual ~PendingFiles() = default;
    // Tells the user of any file left with the old code.
    virtual void Replace() = 0;
};

// Texts kept in files outside the year file (a module registers them; core reads no file format).
// `find` appends the references to the change; `prepare` writes the new contents of the files the
// references name and answers null, after telling the user why, when nothing may change; `note` is
// said in every question about a change.
struct OutsidePlaces {
    std::function<void(CDaoDatabase* db, const CodeChange& change, std::vector<TextReference>& found)> find;
    std::function<std::unique_ptr<PendingFiles>(const std::vector<TextReference>& references,
                                                const CodeChange& change)>
        prepare;
    std::string note;
};
// Replaces what was set before; harmless to call again.
void SetOutsidePlaces(OutsidePlaces places);

// Every stored text that names the changed code: one statement per place (a table missing from the
// file is skipped), then the outside places' files.
// `only`, when given, limits the search to the places it accepts (and leaves the files out).
std::vector<TextReference> FindTextReferences(CDaoDatabase* db, const CodeChange& change,
                                              const std::function<bool(const TextPlace&)>& only = {});
// Writes the rewritten texts of the year file; each place's update is prepared once. Fail-on-error:
// runs inside the caller's unit of work, and an engine error leaves as platform::SqlError. Texts kept
// in files are left to ChangeWithTexts.
void CarryTextReferences(CDaoDatabase* db, const std::vector<TextReference>& references);

// The list of places as the question and refusals show it (at most `limit` lines, then a count).
std::string DescribeReferences(const std::vector<TextReference>& references, std::size_t limit = 20);

// Asks whether the texts naming the code go along with the change: "是" (the default) carries them,
// "否" cancels the command. `note` is said below the list (what the command leaves as it is), may be
// empty. True when there is nothing to ask or the user agrees.
bool AskToCarry(const std::vector<TextReference>& references, const CodeChange& change,
                const std::string& note = {});
// Tells why a delete cannot go on while texts name the code.
void TellDeleteRefused(const std::vector<TextReference>& references, const CodeChange& change);

// Runs a change of code with the texts that name it: finds them, asks (a delete with references is
// refused), then runs `work` (the command's own writes) and carries the texts in one unit of work.
// Changed files are written beside the old ones first and put in place once the unit has committed.
// `work` answers false when it refused (its message shown); nothing is written then. False when the
// user cancelled or `work` refused. Engine errors leave as platform::SqlError after the rollback.
bool ChangeWithTexts(CDaoDatabase* db, const CodeChange& change, const std::function<bool()>& work,
                     const std::string& note = {});

// Codes named in texts that the year file does not have, each with where it stands. The code lists
// are read once, whatever the number of texts checked.
class MissingCodeCheck {
  public:
    explicit MissingCodeCheck(CDaoDatabase* db);
    // The lines "<where>：<kind>“<code>”不存在" for the codes of the text that are missing.
    std::vector<std::string> Check(const std::string& where, std::string_view text,
                                   TextSyntax syntax = TextSyntax::formula) const;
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
