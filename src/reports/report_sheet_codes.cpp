#include "reports/report_sheet_codes.h"

#include <QApplication>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "core/path_helpers.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_text_bytes.h"

namespace fs = std::filesystem;
using code_refs::CodeChanges;

namespace report_files {
namespace {

// Past this many formulas the refusal tells how many more there are.
constexpr std::size_t kListed = 20;

// By connection: the head the sheets were checked at before this program's change, until the change's
// completion takes them on or another completion shows the change did not go in.
std::map<const CDaoDatabase*, FileStamp>& CheckedAt() {
    static std::map<const CDaoDatabase*, FileStamp> checked;
    return checked;
}

// The documents of this program's report windows.
std::vector<CKwbbDoc*> WindowDocuments() {
    std::vector<CKwbbDoc*> documents;
    if (!qApp) return documents;
    for (QWidget* widget : QApplication::allWidgets())
        if (const auto* frame = qobject_cast<const CKwbbChildFrm*>(widget))
            documents.push_back(&frame->Document());
    return documents;
}

// A sheet read before the record had a year is in the codes before its first change.
bool At(const std::optional<FileStamp>& state, const FileStamp& node) {
    return state && state->node == node.node && (state->year.empty() || state->year == node.year);
}

// Whether following `path` changes a formula of the bytes; a token it cannot tell (an undone merge, a
// record a 新增 gave its code after the path's end) makes the way none: the content has no form in the
// head's codes (the completion named those formulas and left them), the window reads it as it stands,
// and its save takes it so, with what the user types there in the codes he sees.
bool Moves(const std::string& bytes, bool report, const std::vector<PathStep>& path) {
    bool moves = false;
    bool unsure = false;
    MapFormulas(bytes, report,
                [&](const std::string& text, code_refs::TextSyntax syntax, const std::string&) {
                    if (unsure) return text;
                    code_refs::RewriteTokens(
                        text, syntax,
                        [&](code_refs::CodeKind kind, std::string_view token) -> std::optional<std::string> {
                            const Followed followed = Follow(kind, token, path);
                            moves = moves || followed.changed;
                            unsure = unsure || followed.ambiguous;
                            return std::nullopt;
                        });
                    return text;
                });
    return moves && !unsure;
}

// A part of a window's sheet as one of its files holds it, and how the refusal names it.
struct SheetPart {
    std::string label;
    CKwbbData sheet;
    bool report = false;
    const std::optional<FileStamp>* state = nullptr;
};

std::string FileLabel(CDaoDatabase* db, const std::string& path) {
    if (path.empty()) return "新报表文件";
    std::string shown = path;
    if (const auto folder = AccountSetFolder(db)) {
        const std::string relative =
            fs::path(path).lexically_normal().lexically_relative(*folder).generic_string();
        if (!relative.empty() && !relative.starts_with("..")) shown = relative;
    }
    return "报表文件“" + shown + "”";
}

std::string StoredLabel(const CKwbbDoc& doc, bool sub) {
    if (doc.m_nReportNo < 0) return "新报表";
    std::string label = "报表(" + std::to_string(doc.m_nReportNo) + ")" + doc.m_dataMain.sNa;
    return sub ? label + "/" + doc.m_strSubNo : label;
}

std::vector<SheetPart> PartsOf(CDaoDatabase* db, const CKwbbDoc& doc) {
    const bool stored = doc.m_nSaveKind == 1;
    std::vector<SheetPart> parts;
    parts.push_back({stored ? StoredLabel(doc, false) : FileLabel(db, doc.m_strPathName),
                     doc.MotherFileSheet(), true, &doc.m_motherCode});
    if (doc.m_bHasSubTable)
        parts.push_back({stored ? StoredLabel(doc, true) : FileLabel(db, doc.m_strSubPathName),
                         doc.SubFileSheet(), false, &doc.m_subCode});
    return parts;
}

// The lines "报表文件“r.KVZ” A2的取数公式“yjm(6602,12)”" of the part's formulas naming a changed code.
void Naming(const SheetPart& part, const CodeChanges& changes, std::vector<std::string>& lines) {
    std::string bytes;
    if (!part.sheet.FileBytes(part.report ? "sheet.KVZ" : "sheet.WMX", bytes)) return;
    MapFormulas(bytes, part.report,
                [&](const std::string& text, code_refs::TextSyntax syntax, const std::string& where) {
                    if (code_refs::Names(text, syntax, changes))
                        lines.push_back(part.label + where + "“" + ShownText(text) + "”");
                    return text;
                });
}

void TellRefused(const std::vector<std::string>& lines, const CodeChanges& changes) {
    std::string list;
    for (std::size_t i = 0; i < lines.size() && i < kListed; ++i)
        list += lines[i] + "\n";
    if (lines.size() > kListed) list += "……共" + std::to_string(lines.size()) + "处\n";
    platform::prompt().message("下列报表窗口中的公式写着要修改的代码，窗口存盘时会写回旧的代码：\n" + list +
                                   "请先将报表窗口存盘并关闭，再修改" + code_refs::ChangedCodes(changes) +
                                   "。",
                               platform::Icon::Stop);
}

}  // namespace

std::optional<FileStamp> HeadCodeState(CDaoDatabase* db) {
    if (!db) return std::nullopt;
    try {
        const Record tree = ReadTree(db);
        return FileStamp{tree.head, tree.year};
    } catch (const platform::SqlError&) {
        // A save then stamps as it does a file it only adjusts: at the node of what the file held.
        return std::nullopt;
    }
}

std::optional<FileStamp> ReadCodeState(CDaoDatabase* db, const std::string& path, const std::string& mark) {
    if (!db) return std::nullopt;
    try {
        // The other year files of the history as well: a content one of them wrote is in its codes, and
        // one none that can be read now places is in no codes the year knows.
        // Its own stamp and its row telling that a year file of the history was gone; the others only
        // when its own stamp does not place it.
        const std::set<std::string> wanted{mark, kLostYear};
        UnreadYears unread;
        const Record tree = WithOtherYears(db, ReadRecord(db, wanted), wanted, false, nullptr, &unread);
        const FileStamp head{tree.head, tree.year};
        const std::optional<FileStamp> stamp = PlaceOf(tree, unread, mark);
        if (stamp && NowhereOf(*stamp) == Nowhere::unplaced) return stamp;
        if (!stamp || stamp->node == tree.head) return head;
        const auto way = PathBetween(tree, stamp->node, tree.head);
        // A content on no node of the tree is taken as in the head's codes, as the completion leaves it.
        if (!way) return head;
        // A file a window of this program holds is left behind by the completion; what it reads is in the
        // head's codes as well when the way there changes none of its formulas.
        const std::optional<std::string> bytes = ReportBytes(path);
        if (bytes && ContentMark(*bytes) == mark && !Moves(*bytes, GetFileExt(path) == "KVZ", *way))
            return head;
        return stamp;
    } catch (const platform::SqlError&) {
        return std::nullopt;
    }
}

bool MayChangeOpenSheets(CDaoDatabase* db, const CodeChanges& changes) {
    const Record tree = ReadTree(db);
    const FileStamp head{tree.head, tree.year};
    std::vector<std::string> lines;
    for (const CKwbbDoc* doc : WindowDocuments()) {
        if (doc->m_bReadOnly) continue;
        for (const SheetPart& part : PartsOf(db, *doc)) {
            // A sheet behind the head is stamped there by its save and brought along by the completion;
            // one kept in the year file is in the year's codes.
            if (doc->m_nSaveKind == 0 && *part.state && !At(*part.state, head)) continue;
            Naming(part, changes, lines);
        }
    }
    if (!lines.empty()) {
        TellRefused(lines, changes);
        return false;
    }
    CheckedAt()[db] = head;
    return true;
}

void MoveOpenSheets(CDaoDatabase* db, code_refs::Completion completion) {
    const auto checked = CheckedAt().find(db);
    if (checked == CheckedAt().end()) return;
    const FileStamp before = checked->second;
    CheckedAt().erase(checked);
    if (completion != code_refs::Completion::afterChange) return;
    Record tree;
    try {
        tree = ReadTree(db);
    } catch (const platform::SqlError&) {
        // The sheets stay at the node before: their saves are brought along by the completion.
        return;
    }
    // Only the change checked: another program's change since then leaves the sheets behind it.
    const auto node = tree.nodes.find(tree.head);
    if (node == tree.nodes.end() || node->second.parent != before.node) return;
    const FileStamp head{tree.head, tree.year};
    for (CKwbbDoc* doc : WindowDocuments())
        for (std::optional<FileStamp>* state : {&doc->m_motherCode, &doc->m_subCode})
            if (At(*state, before)) *state = head;
}

}  // namespace report_files
