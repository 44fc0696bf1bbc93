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
struct Written {
    std::string after;
    std::vector<ReplacedText> texts;
    std::vector<LostText> lost = {};
    bool operator==(const Written&) const = default;
};
// Nothing to put back and nothing to name.
bool PutsBackNothing(const Written& written);
// As the year file keeps it; nothing from a text that is no such record.
std::string EncodeWritten(const Written& written);
std::optional<Written> DecodeWritten(std::string_view text);

// A step as a file takes it: the changes of codes, or, undoing a step the file took, what that step
// wrote put back.
struct FileStep {
    code_refs::CodeChanges changes;
    std::optional<Written> putBack;
    bool operator==(const FileStep&) const = default;
};
// The content steps give and what each wrote; a put-back the content does not allow (the file was
// changed otherwise since the step it undoes) changes nothing and is `refused`.
struct Rewritten {
    std::string content;
    std::vector<Written> written;
    std::vector<bool> refused;
};

// The content with the texts `written` replaced put back, and what that wrote in turn; nothing when
// `mark` (the content's) is not that of the content the step left.
std::optional<Written> PutBack(std::string& content, const std::string& mark, const Written& written);

// One put-back doing what putting back `later` and then `earlier` does (`later` undoes the step that
// followed the one `earlier` undoes): its texts stand where `later`'s do, and put back what `earlier`
// puts back. Nothing where a text of one overlaps one of the other without being the same text. A
// place lost in both is named once: as `later` found it written, with what `earlier` had before.
std::optional<Written> Compose(const Written& later, const Written& earlier);

}  // namespace report_files
