#pragma once
// What the steps of code changes do to one report file, and what they wrote into it: the year file
// keeps it with each step the file took, so that a restore puts back exactly what a step replaced.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_places.h"

namespace report_files {

// What one step wrote into a file: each stored text it replaced (where the new bytes stand in the
// content the step left, and the bytes that were there before), and the mark of that content. A
// restore puts back exactly these texts, and only in a file that still holds that content.
struct ReplacedText {
    std::size_t at = 0;
    std::size_t length = 0;
    std::string was;
    bool operator==(const ReplacedText&) const = default;
};
// A text a step replaced that a report window changed or moved since, so that the record no longer
// finds it: where it stood (a cell "column:row", a variable "#name"), the stored text as the step
// wrote it and as it was before. A restore cannot put it back; it names it instead.
struct LostText {
    std::string place;
    std::string wrote;
    std::string was;
    bool operator==(const LostText&) const = default;
};
// A formula a step rewrote, the unit a restore puts back: where it stands (a cell "column:row", a
// variable "#name"), which layer of a report file's cell (1 the fetch formula, 2 the audit formula; 0
// the whole text of a sub-table cell or a variable), and the formula as the step wrote it and as it
// was before. Values, labels, formats and other layers around it never matter.
struct Formula {
    std::string place;
    int layer = 0;
    std::string wrote;
    std::string was;
    bool operator==(const Formula&) const = default;
};
// Matches the formulas standing where `formula` stands: the same cell or variable, the same layer.
inline auto AtPlaceOf(const Formula& formula) {
    return [&formula](const Formula& each) {
        return each.place == formula.place && each.layer == formula.layer;
    };
}
// What a step wrote: the mark of the content it left, and each formula it rewrote (`formulas`). A
// put-back puts a formula back only where the formula at its place is still what the step wrote, and
// names it otherwise; `named` are formulas a put-back may only name (the file was rewritten otherwise
// between the steps, so the record says nothing of what stands there). Records of earlier versions
// kept the stored texts a step replaced by their position in the content (`texts`) and the ones a
// report window changed (`lost`): they read as before. `retyped`, of a put-back undoing several steps:
// formulas a report window typed over what an earlier step wrote, before a later one rewrote them, as
// the later ones' put-back leaves them (`wrote`) and in the codes of the restored year (`was`); a
// put-back names each at its place.
struct Written {
    std::string after;
    std::vector<ReplacedText> texts;
    std::vector<LostText> lost = {};
    std::vector<Formula> formulas = {};
    std::vector<Formula> named = {};
    std::vector<Formula> retyped = {};
    bool operator==(const Written&) const = default;
};
// The mark of a put-back whose record cannot be read: refused as for a file changed otherwise.
inline constexpr std::string_view kUnreadable = "-";
// The mark of a record that only lists the formulas a change to take leaves as they stand.
inline constexpr std::string_view kLeftOnly = "+";
// Nothing to put back and nothing to name.
bool PutsBackNothing(const Written& written);
// Kept the way earlier versions kept it: by the position of the stored texts in the content.
bool ByPosition(const Written& written);
// As the year file keeps it; nothing from a text that is no such record.
std::string EncodeWritten(const Written& written);
std::optional<Written> DecodeWritten(std::string_view text);

// A step as a file takes it: the changes of codes, or, undoing a step the file took, what that step
// wrote put back.
// `keep`: formulas a change leaves as they stand (a restore's put-back left them on the codes of a
// step this change takes again).
struct FileStep {
    code_refs::CodeChanges changes;
    std::optional<Written> putBack;
    std::vector<Formula> keep = {};
    bool operator==(const FileStep&) const = default;
};
// The content steps give and what each wrote; a put-back the content does not allow (its record
// cannot be read, or the file no longer holds the content the step left: rewritten otherwise since)
// changes nothing and is `refused`, and so is every step after it. A put-back names the formulas it
// leaves (lines " C5的取数公式“yjm(6603,12)+1”：科目“6603”原为“6602”", the code it had as the changes
// after it leave that code): `changed` where the formula at the place is no longer what the step
// wrote, `unchained` for those a step wrote in a file rewritten otherwise since; the changes after it
// leave those formulas as they stand.
struct Rewritten {
    std::string content;
    std::vector<Written> written;
    std::vector<bool> refused;
    std::vector<std::string> changed = {};
    std::vector<std::string> unchained = {};
    std::vector<Formula> told = {};  // the formulas named, at their places, as they stand (`wrote`, `was`)
};

// The content with the texts `written` replaced put back, and what that wrote in turn; nothing when
// `mark` (the content's) is not that of the content the step left.
std::optional<Written> PutBack(std::string& content, const std::string& mark, const Written& written);

// One put-back doing what putting back `later` and then `earlier` does, both kept by formula. Where a
// formula of `earlier` stands where `later` put back another text than `earlier` wrote, a report window
// typed that text between the two: it is `retyped`, and what earlier steps wrote there no longer
// stands. Throughout when `chained` is false (the step after `earlier` found other content than it
// left), the earlier formulas are only named.
Written ComposeFormulas(const Written& later, const Written& earlier, bool chained);

// Every formula the put-back puts back, as it leaves it, taken as retyped there but where `standing`
// holds it as it is left: a step before the ones it undoes did not reach the file, whose content the
// record knew nothing of but the formulas `standing` lists.
void RetypeWhatStands(Written& written, const std::vector<Formula>& standing);
// A `retyped` formula taken back over steps undone: its codes as `changes` give them.
void TakeBack(Formula& retyped, const code_refs::CodeChanges& changes);
void TakeRetypedBack(Written& written, const code_refs::CodeChanges& changes);

// One put-back doing what putting back `later` and then `earlier` does (`later` undoes the step that
// followed the one `earlier` undoes): its texts stand where `later`'s do, and put back what `earlier`
// puts back. Nothing where a text of one overlaps one of the other without being the same text. A
// place lost in both is named once: as `later` found it written, with what `earlier` had before.
std::optional<Written> Compose(const Written& later, const Written& earlier);

}  // namespace report_files
