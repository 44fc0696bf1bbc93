#pragma once
// The codes the year file's changes moved or gave up, step by step in the order made. A window that
// holds codes the user typed and has not saved keeps the step each was typed at; its save reads where
// each code went since (recoded, moved, merged into its parent, deleted), so that a line typed on
// 6602-1 is never booked on the account that took 6602-1 afterwards, in this program or another.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/code_references.h"
#include "core/data_access.h"

namespace code_moves {

using Step = std::int64_t;

// The table of the steps. Steps never start again in a file: a backup leaves the table out, and a
// restore, an import of other data or a maintenance statement that writes notes its replacement as the
// step after the replaced file's last (NoteReplacement), which no code typed before it follows across.
inline constexpr const char* kTable = "KwCodeMove";

// The last step written, 0 before any.
Step Latest(CDaoDatabase* db);

// Inside the change's unit of work: the changes made at once, as one step. An empty new code is a
// delete. Nothing while a OneStep lives: its owner notes the step whole.
void Note(CDaoDatabase* db, const std::vector<code_refs::CodeChange>& changes);

// Inside the unit of work that put other data in the file's place (a restore, an import) or changed
// them in ways the program cannot follow (a maintenance statement that writes), once they are in: the
// step after `replaced`, the last step before. Every code typed before it named an account of those
// data, and is refused at its save as one deleted.
void NoteReplacement(CDaoDatabase* db, Step replaced);

// While one lives, the code changes of the records (CKwData's re-key, delete, merge and take-over)
// are part of a change that notes its step whole once its work is done (a rename with the texts it
// carries along): their own notes are left out. Scopes nest.
class OneStep {
  public:
    OneStep();
    ~OneStep();
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;
};

// The steps after the earliest one a window's codes were typed at, read once for all its codes.
class Since {
  public:
    Since(CDaoDatabase* db, Step earliest);
    // Where `code`, typed at `typedAt`, stands now: nothing when no step touched it, "" when a step
    // deleted it.
    std::optional<std::string> Follow(code_refs::CodeKind kind, const std::string& code, Step typedAt) const;
    // The text, typed at `typedAt`, with each code token carried to where the steps since took it; a
    // token whose code was deleted since stays, and is added to `gone`.
    std::string FollowText(std::string_view text, code_refs::TextSyntax syntax, Step typedAt,
                           std::vector<std::string>& gone) const;
    Step Last() const { return last_; }
    // Whether other data were put in the file's place (restored, imported) after `typedAt`: every code
    // typed then is followed to "".
    bool Replaced(Step typedAt) const { return replaced_ > typedAt; }

  private:
    struct Move {
        Step step;
        code_refs::CodeChange change;
    };
    std::vector<Move> moves_;
    Step last_ = 0;
    Step replaced_ = 0;  // the last replacement step read, 0 for none
};

// A field of a window holding what the user typed: one code of a kind (typed without `prefix`, the
// project kind digit the window shows apart), or a text naming codes in a syntax (patterns, formulas).
struct TypedField {
    std::string text;  // as the field holds it, without the prefix
    std::variant<code_refs::CodeKind, code_refs::TextSyntax> holds;
    Step* typedAt;  // the step it was typed at
    // Puts the carried text into the field (and into the window's copy of it).
    std::function<void(const std::string&)> show;
    std::string prefix{};
};

// What the window asks the user to press again (“确认”), and what a single sentence names when texts
// moved ("科目代码": "其他操作员修改了科目代码，…"); codes typed alone are each named in a sentence.
struct FollowedWords {
    std::string button;
    std::string texts{};
};

// Inside the unit of work of the window's save: each field typed before a change read by `since`,
// carried to where the changes took its codes and shown so. Answers what to tell the user once ("" when
// every code stands as typed): the save stops then, and its next press takes the fields as they show.
// A code deleted since stays in its field, and is told. Every field's step becomes `since.Last()`.
std::string FollowTypedFields(const Since& since, std::span<const TypedField> fields,
                              const FollowedWords& words);

// The lines of the program's open windows that hold codes the changes give up ("凭证 记-0001 第1行：
// 科目“6602-1”"), as each kind of window answers; told after the change's commit.
using HeldCodes = std::function<std::vector<std::string>(CDaoDatabase* db,
                                                         const std::vector<code_refs::CodeChange>& changes)>;
// `window` names the kind of window; adding it again replaces it.
void AddHeldCodes(const std::string& window, HeldCodes held);
// After the change's commit: tells the user which unsaved lines of open windows the change carries
// along at their save.
void TellHeldCodes(CDaoDatabase* db, const std::vector<code_refs::CodeChange>& changes);

}  // namespace code_moves
