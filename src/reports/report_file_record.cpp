#include "reports/report_file_record.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/imported_year_places.h"
#include "core/path_helpers.h"
#include "core/year_end_places.h"
#include "platform/database.h"
#include "platform/kept_file.h"
#include "platform/left_files.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_tree.h"
#include "reports/report_sheet_codes.h"

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>

namespace fs = std::filesystem;
using code_refs::CodeChanges;
using code_refs::Completion;
using code_refs::TextReference;
using report_files::Record;

namespace {

constexpr const char* kNote =
    "账套文件夹以外、其下四层以下和隐藏文件夹中保存的报表文件没有查找；sql()的文字和算出的代码不随着修改。"
    "打开任何报表按F5计算时，信息框都会列出其公式中已不存在的代码。";

// What a restore or an import replaces: the record, and the codes the data had.
struct Replaced {
    Record record;
    std::shared_ptr<const code_refs::MissingCodeCheck> codes;
};

// What a completion tells: files brought to the head, files it could not write, and formulas it left
// as they stand, each with the code it names now.
struct Outcome {
    std::vector<std::string> done;
    std::vector<std::string> failed;
    std::vector<std::string> named;
    std::vector<std::string> unplaced;  // files whose codes no readable year file can tell
    std::vector<std::string> doubtful;  // files that may be a file left behind come back, or new
};

// The stamps kept besides those of the contents the folder holds: enough for years of writes, so that
// a file that was out of sight comes back placed.
constexpr std::int64_t kKeptStamps = 20000;

// Past this many lines the box tells counts and the lists go below it.
constexpr std::size_t kListedInText = 20;

std::string Relative(const std::string& folder, const std::string& path) {
    return fs::path(path).lexically_relative(folder).generic_string();
}

// Whether `path` lies inside the folder (its spelling, not where links lead).
bool Inside(const std::string& folder, const std::string& path) {
    const std::string relative =
        fs::path(path).lexically_normal().lexically_relative(folder).generic_string();
    return !relative.empty() && relative != "." && !relative.starts_with("..");
}

// Whether the year file holds any record of the files: a head, or an earlier version's rows.
bool HoldsRecord(CDaoDatabase* db) {
    const auto rows = [&](const char* table) {
        return TableExists(db, table) ? GetSqlLong(db, std::string("Select Count(*) From ") + table) : 0;
    };
    return rows("bbCodeHead") + rows("bbCodeStep") + rows("bbCodeFile") > 0;
}

// The codes the year has and the accounts' names, read once and only when a file is translated or
// named.
class CodeNames {
  public:
    explicit CodeNames(CDaoDatabase* db) : db_(db) {}
    // "科目“6603”现为财务费用", "科目“6620”不存在".
    std::string Now(code_refs::CodeKind kind, const std::string& code) const {
        Read();
        std::string text = code_refs::KindName(kind) + "“" + code + "”";
        if (!check_->Exists({kind, code})) return text + "不存在";
        if (const auto name = accounts_.find(code);
            kind == code_refs::CodeKind::account && name != accounts_.end())
            return text + "现为" + name->second;
        return text;
    }

  private:
    void Read() const {
        if (check_) return;
        check_.emplace(db_);
        if (!TableExists(db_, "Subt")) return;
        platform::Statement row(*db_, "Select RTrim(KNO),RTrim(NA) From Subt");
        while (row.step())
            accounts_[row.text(0)] = row.text(1);
    }
    CDaoDatabase* db_;
    mutable std::optional<code_refs::MissingCodeCheck> check_;
    mutable std::map<std::string, std::string> accounts_;
};

// Whether a token the path leaves as it is, on a code the year lacks, is named all the same: the restore
// took the code away, or the content came from another year file.
using NameIfLacking = std::function<bool(code_refs::CodeKind kind, const std::string& code)>;

// How a translation names what it leaves.
struct Naming {
    bool onlyName = false;  // nothing rewritten: each token the path changes named
    // A token an undone merge leaves is named; else it is left quietly (the restore that undid the
    // merge named it).
    bool undoneMerges = true;
    NameIfLacking lacking;
};

// The file's bytes brought along the path: each token the path changes rewritten, one it cannot tell
// (an undone merge) or that would name a code the year lacks left and named. `leftMerge` tells whether
// an undone merge left a token.
std::string Translate(const std::string& bytes, bool report, const std::vector<report_files::PathStep>& path,
                      const std::string& label, const CodeNames& names, const Naming& naming,
                      Outcome& outcome, bool* leftMerge = nullptr) {
    return report_files::MapFormulas(
        bytes, report, [&](const std::string& text, code_refs::TextSyntax syntax, const std::string& where) {
            std::string told;
            const auto tell = [&](const std::string& now) {
                if (told.find(now) == std::string::npos) told += (told.empty() ? "" : "，") + now;
            };
            std::string rewritten = code_refs::RewriteTokens(
                text, syntax,
                [&](code_refs::CodeKind kind, std::string_view token) -> std::optional<std::string> {
                    const report_files::Followed followed = report_files::Follow(kind, token, path);
                    const std::string code(token);
                    if (!followed.changed && !followed.ambiguous) {
                        if (naming.lacking && naming.lacking(kind, code) &&
                            names.Now(kind, code).ends_with("不存在"))
                            tell(names.Now(kind, code));
                        return std::nullopt;
                    }
                    if (followed.ambiguous && leftMerge) *leftMerge = true;
                    // A token on a code the year lacks already fetches nothing: it follows the path as
                    // the change's question said, like the year file's own texts.
                    const bool lacks = !naming.onlyName && !followed.ambiguous &&
                                       names.Now(kind, followed.code).ends_with("不存在") &&
                                       !names.Now(kind, code).ends_with("不存在");
                    if (!naming.onlyName && !followed.ambiguous && !lacks) return followed.code;
                    if (!followed.ambiguous || naming.undoneMerges) tell(names.Now(kind, code));
                    return std::nullopt;
                });
            if (!told.empty()) outcome.named.push_back(label + where + "“" + text + "”：" + told);
            return rewritten;
        });
}

// The bytes of a file the program wrote at an earlier node, as the completion will leave them: each token
// the path to the head changes rewritten, one it cannot tell left.
std::string AtHead(const Record& record, const std::string& mark, bool report, std::string bytes) {
    const auto stamp = record.marks.find(mark);
    if (stamp == record.marks.end() || stamp->second.year != record.year || stamp->second.node == record.head)
        return bytes;
    const auto path = report_files::PathBetween(record, stamp->second.node, record.head);
    if (!path || path->empty()) return bytes;
    return report_files::MapFormulas(
        bytes, report, [&](const std::string& text, code_refs::TextSyntax syntax, const std::string&) {
            return code_refs::RewriteTokens(
                text, syntax,
                [&](code_refs::CodeKind kind, std::string_view token) -> std::optional<std::string> {
                    const report_files::Followed followed = report_files::Follow(kind, token, *path);
                    if (!followed.changed || followed.ambiguous) return std::nullopt;
                    return followed.code;
                });
        });
}

// A file the completion puts in place once the stamps of the new contents are committed, if it still
// holds the content read (`read`, its mark).
struct Planned {
    std::string path;
    std::string name;
    std::string target;
    std::string beside;
    std::string read;
};

// The files the user let a change rewrite (its question listed them), by this process's connection:
// whatever they hold when its completion reads them is taken as written in the codes before the change
// (`node`), as the user's 是 was for the file at that name.
struct Agreed {
    std::string node;
    std::set<std::string> paths;
};
std::map<const CDaoDatabase*, Agreed>& AgreedByConnection() {
    static std::map<const CDaoDatabase*, Agreed> agreed;
    return agreed;
}

// The codes the data a restore of this process's connection replaced had, until its completion: a
// formula on a code the restore took away is named.
std::map<const CDaoDatabase*, std::shared_ptr<const code_refs::MissingCodeCheck>>& HadByConnection() {
    static std::map<const CDaoDatabase*, std::shared_ptr<const code_refs::MissingCodeCheck>> had;
    return had;
}

// What a completion looks at each file with.
struct Context {
    const Record& record;
    // The path from the head a restore replaced, against which the files the program did not write are
    // named.
    std::optional<std::vector<report_files::PathStep>> restored;
    bool fresh = false;  // the record starts now: a file it does not know is stamped at the head
    const CodeNames& names;
    const Agreed& agreed;
    // The contents stamped only by another year file of the history.
    std::set<std::string> elsewhere;
    // After a restore in this program: the codes the replaced data had.
    std::shared_ptr<const code_refs::MissingCodeCheck> had;
    bool restore = false;              // a restore's completion (one cut off is finished by the log-on)
    report_files::UnreadYears unread;  // the year files of the history that could not be read
};

// The tokens of the content at `mark`, left as they stand, named though on a code the year lacks.
NameIfLacking LackingNamed(const Context& context, const std::string& mark) {
    if (context.elsewhere.contains(mark)) return [](code_refs::CodeKind, const std::string&) { return true; };
    if (!context.had) return {};
    return [had = context.had](code_refs::CodeKind kind, const std::string& code) {
        return had->Exists({kind, code});
    };
}

// Window saves cut off after their stamps were committed are finished: a file beside still there (and
// held by no running save) goes in place; a recorded path outside the folder is forgotten.
void FinishCutSaves(CDaoDatabase* db, const std::string& folder) {
    struct Move {
        std::string path, beside;
    };
    std::vector<Move> moves;
    {
        platform::Statement row(*db, "Select sPath,sBeside From bbCodeMove");
        while (row.step())
            moves.push_back({row.text(0), row.text(1)});
    }
    platform::Statement forget(*db, "Delete From bbCodeMove Where sPath=? And sBeside=?");
    for (const Move& move : moves) {
        const bool ours = Inside(folder, move.path) && Inside(folder, move.beside) &&
                          platform::IsLeftBeside(move.beside) &&
                          fs::path(move.beside).parent_path() == fs::path(move.path).parent_path();
        std::error_code error;
        if (ours && fs::is_regular_file(fs::symlink_status(move.beside, error))) {
            const int lock = platform::TryLockExclusive(move.beside, O_NONBLOCK);
            if (lock < 0) continue;  // a running save holds it
            if (report_files::Replace(move.beside, move.path).empty())
                report_files::SyncFolder(fs::path(move.path).parent_path().string());
            ::close(lock);
        }
        forget.reset();
        forget.bind(1, move.path).bind(2, move.beside);
        forget.step();
    }
}

std::vector<std::string> MovingMarks(CDaoDatabase* db) {
    std::vector<std::string> marks;
    platform::Statement row(*db, "Select sMark From bbCodeMove");
    while (row.step())
        marks.push_back(row.text(0));
    return marks;
}

// A file the completion leaves as it is, its formulas named (`steps`: the changes they would take); one
// that cannot be read names nothing.
void NameOnly(const std::string& path, const std::string& label,
              const std::vector<report_files::PathStep>& steps, const NameIfLacking& lacking,
              const Context& context, Outcome& outcome) {
    const report_files::ReportFile file = report_files::ReadReport(path);
    if (file.failed.empty())
        Translate(file.bytes, GetFileExt(path) == "KVZ", steps, label, context.names, {true, true, lacking},
                  outcome);
}

// Whether a token of the bytes names a record a 新增 gave its code after the path's end: the code names
// another record there, so carrying the other tokens would leave it on that record for good.
bool NamesAGoneRecord(const std::string& bytes, bool report,
                      const std::vector<report_files::PathStep>& path) {
    bool gone = false;
    report_files::MapFormulas(
        bytes, report, [&](const std::string& text, code_refs::TextSyntax syntax, const std::string&) {
            if (!gone)
                code_refs::RewriteTokens(text, syntax, [&](code_refs::CodeKind kind, std::string_view token) {
                    gone = gone || report_files::Follow(kind, token, path).gone;
                    return std::optional<std::string>();
                });
            return text;
        });
    return gone;
}

// The lines "报表文件“m.KVZ” A1的取数公式“yjm(6603,12)”：科目“6603”现为财务费用" of every formula naming a
// code: what each fetches in this year.
std::string NameFetched(const std::string& path, const std::string& label, const CodeNames& names) {
    const std::optional<std::string> bytes = report_files::ReportBytes(path);
    if (!bytes) return {};
    std::string lines;
    report_files::MapFormulas(
        *bytes, GetFileExt(path) == "KVZ",
        [&](const std::string& text, code_refs::TextSyntax syntax, const std::string& where) {
            std::string now;
            code_refs::RewriteTokens(
                text, syntax,
                [&](code_refs::CodeKind kind, std::string_view token) -> std::optional<std::string> {
                    const std::string told = names.Now(kind, std::string(token));
                    if (now.find(told) == std::string::npos) now += (now.empty() ? "" : "，") + told;
                    return std::nullopt;
                });
            if (!now.empty()) lines += "\n" + label + where + "“" + text + "”：" + now;
            return text;
        });
    return lines;
}

// A content no readable year file can place: left as it is and named with why. While no year file of
// the history is held, nothing will place it: its formulas are named with what each fetches now, and the
// user takes it by saving it in a window.
void LeaveUnplaced(const std::string& path, const std::string& name, const report_files::FileStamp& place,
                   const Context& context, Outcome& outcome) {
    const bool forGood = context.unread.held.empty();
    std::string line = "报表文件“" + name + "”：" + report_files::WhyNowhere(place);
    if (forGood)
        line += "；其中的公式在本年度取数如下，请在报表窗口中核对，存盘后按本年度的代码记：" +
                NameFetched(path, "报表文件“" + name + "”", context.names);
    else
        line += "；该年度文件能读取时再按其代码改好";
    outcome.unplaced.push_back(std::move(line));
}

// A content that may be a file a completion left behind come back or a new file with the same text
// (`Doubtful`): rewritten neither way, each formula the way from the old file's node changes named with
// what it fetches either way. One the way changes nothing of reads the same either way: in the head's
// codes from now on.
void LeaveDoubtful(CDaoDatabase* db, const std::string& path, const std::string& name,
                   const std::string& mark, const report_files::FileStamp& place, const Context& context,
                   Outcome& outcome) {
    const Record& record = context.record;
    const std::optional<std::string> bytes = report_files::ReportBytes(path);
    const auto way = report_files::PathBetween(record, report_files::WhyNowhere(place), record.head);
    if (!bytes) return;
    std::vector<std::string> lines;
    if (way)
        report_files::MapFormulas(
            *bytes, GetFileExt(path) == "KVZ",
            [&](const std::string& text, code_refs::TextSyntax syntax, const std::string& where) {
                std::string now;
                std::string then;
                code_refs::RewriteTokens(
                    text, syntax,
                    [&](code_refs::CodeKind kind, std::string_view token) -> std::optional<std::string> {
                        const report_files::Followed followed = report_files::Follow(kind, token, *way);
                        if (!followed.changed) return std::nullopt;
                        now += (now.empty() ? "" : "，") + context.names.Now(kind, std::string(token));
                        then += (then.empty() ? "" : "，") + context.names.Now(kind, followed.code);
                        return std::nullopt;
                    });
                if (!now.empty())
                    lines.push_back("报表文件“" + name + "”" + where + "“" + text + "”：现在取" + now +
                                    "；若是原来的文件，应取" + then);
                return text;
            });
    if (lines.empty() && way) {
        report_files::StampContent(db, mark, record.head, record.year);
        return;
    }
    if (lines.empty()) lines.push_back("报表文件“" + name + "”");
    outcome.doubtful.insert(outcome.doubtful.end(), lines.begin(), lines.end());
}

// One file looked at inside the completion's unit of work.
void LookAt(CDaoDatabase* db, const std::string& path, const std::string& name, const Context& context,
            Outcome& outcome, std::vector<Planned>& planned, std::vector<std::string>& held) {
    const Record& record = context.record;
    const std::optional<std::string> mark = report_files::MarkOf(path);
    if (!mark) return;
    held.push_back(*mark);
    const auto stamp = record.marks.find(*mark);
    const std::optional<report_files::FileStamp> place = report_files::PlaceOf(record, context.unread, *mark);
    if (place && report_files::NowhereOf(*place) == report_files::Nowhere::unplaced) {
        LeaveUnplaced(path, name, *place, context, outcome);
        return;
    }
    if (place && report_files::NowhereOf(*place) == report_files::Nowhere::doubtful) {
        LeaveDoubtful(db, path, name, *mark, *place, context, outcome);
        return;
    }
    std::optional<std::string> node;
    if (place) {
        node = place->node;
    } else if (context.agreed.paths.contains(path)) {
        node = context.agreed.node;
        report_files::StampContent(db, *mark, *node, record.year);
    }
    std::optional<std::vector<report_files::PathStep>> path_;
    if (node) path_ = report_files::PathBetween(record, *node, record.head);
    const std::string label = "报表文件“" + name + "”";
    const bool report = GetFileExt(path) == "KVZ";
    const NameIfLacking lacking = LackingNamed(context, *mark);
    if (!path_) {
        // Not written by this program in this year (or before its record): told, never rewritten.
        if (context.fresh && stamp == record.marks.end())
            report_files::StampContent(db, *mark, record.head, record.year);
        if (context.restored && !context.restored->empty())
            NameOnly(path, label, *context.restored, lacking, context, outcome);
        else if (context.had)
            NameOnly(path, label, {}, lacking, context, outcome);
        return;
    }
    if (*node == record.head) {
        if (lacking) NameOnly(path, label, {}, lacking, context, outcome);
        // Named once: the content is this year file's from now on.
        if (context.elsewhere.contains(*mark))
            report_files::StampContent(db, *mark, record.head, record.year);
        return;
    }
    report_files::AtFault(report_files::FaultPoint::beforeFile, name);
    const report_files::ReportFile file = report_files::ReadReport(path);
    if (!file.failed.empty() || file.mark != *mark) {
        outcome.failed.push_back(name + "”：" +
                                 (file.failed.empty() ? "其他程序同时在改这个文件" : file.failed));
        return;
    }
    // In this year's codes it cannot be written without a token on another record: left whole at its
    // node, and every formula the way changes named each time, until a window's save takes it in this
    // year's codes or the year that has the record writes it.
    if (NamesAGoneRecord(file.bytes, report, *path_)) {
        Translate(file.bytes, report, *path_, label, context.names, {true, true, lacking}, outcome);
        return;
    }
    const bool elsewhere = context.elsewhere.contains(*mark);
    bool leftMerge = false;
    // Told once by each year file (the year end's new year, a file out of the folder during the restore
    // have told nothing yet) and at each restore.
    const bool tellMerges = context.restore || elsewhere || !report_files::MergeNamed(db, *mark);
    const std::string translated = Translate(file.bytes, report, *path_, label, context.names,
                                             {false, tellMerges, lacking}, outcome, &leftMerge);
    if (translated == file.bytes) {
        // A content an undone merge left a token of keeps the node it is written in: each restore of a
        // copy from before the merge names it again, the log-on of a year file that told it leaves it
        // quietly.
        if (!leftMerge || elsewhere) report_files::StampContent(db, *mark, record.head, record.year);
        if (leftMerge && !elsewhere) report_files::NoteMergeNamed(db, *mark);
        report_files::NoteLeft(db, *mark, false);
        return;
    }
    // Left behind read-only, the content is noted: should its file be gone before it is written, the same
    // bytes seen again cannot tell that file from a new one. (A write that failed, a full disk, writes
    // nothing more into the year file.)
    if (file.readOnly) {
        outcome.failed.push_back(name + "”：文件只读");
        report_files::NoteLeft(db, *mark, true);
        return;
    }
    Planned plan{path, name, file.target, {}, *mark};
    if (std::string failed = report_files::WriteBeside(file.target, translated, plan.beside);
        !failed.empty()) {
        outcome.failed.push_back(name + "”：" + failed);
        return;
    }
    report_files::NoteLeft(db, *mark, false);
    // Planned before its stamp: a statement the year file refuses removes the file beside and names it.
    planned.push_back(std::move(plan));
    report_files::AtFault(report_files::FaultPoint::temporaryWritten, name);
    const std::string written = report_files::ContentMark(translated);
    report_files::StampContent(db, written, record.head, record.year);
    held.push_back(written);
}

std::string Lines(const std::vector<std::string>& lines, bool files) {
    std::string text;
    for (const std::string& line : lines)
        text += (files ? "报表文件“" : "") + line + "\n";
    return text;
}

void Tell(const Outcome& outcome, Completion completion) {
    struct Part {
        std::string heading;
        const std::vector<std::string>& lines;
        bool files;
    };
    const bool restore = completion == Completion::afterRestore;
    std::vector<Part> parts;
    if (!outcome.doubtful.empty())
        parts.push_back(
            {"下列报表文件曾因不能改写而没有改好，其后不在账套文件夹中；现在的文件可能是原来的文件放回，"
             "也可能是按现在的代码新写的，没有改写。请打开报表核对，存盘后按本年度的代码记",
             outcome.doubtful, false});
    if (!outcome.unplaced.empty())
        parts.push_back(
            {"下列报表文件可能是另一年度文件按该年度的代码写的，现在不能确定其中的公式取哪个科目，"
             "没有改写",
             outcome.unplaced, false});
    if (completion != Completion::afterChange && !outcome.done.empty())
        parts.push_back(
            {restore ? "下列报表文件已按恢复的数据改回当时的代码" : "下列报表文件已按此前修改的代码改好",
             outcome.done, true});
    if (!outcome.failed.empty())
        parts.push_back({restore ? "下列报表文件未能按恢复的数据改回当时的代码，仍记着待改；"
                                   "下次登录、修改代码或打开报表时会再改"
                                 : "下列报表文件未能按修改的代码改好，其中仍是原来的代码；"
                                   "下次登录、修改代码或打开报表时会再改",
                         outcome.failed, true});
    if (!outcome.named.empty())
        parts.push_back({"下列报表文件的公式没有改写，其中的代码在" +
                             std::string(restore ? "恢复的数据" : "现在的数据") +
                             "中另有所指或已不存在，请打开报表改为要取数的代码",
                         outcome.named, false});
    if (parts.empty()) return;
    std::size_t count = 0;
    for (const Part& part : parts)
        count += part.lines.size();
    platform::Message message;
    message.icon = outcome.failed.empty() && outcome.named.empty() && outcome.unplaced.empty() &&
                           outcome.doubtful.empty()
                       ? platform::Icon::Information
                       : platform::Icon::Exclamation;
    std::string list;
    for (const Part& part : parts) {
        if (count <= kListedInText) {
            message.text += part.heading + "：\n" + Lines(part.lines, part.files);
            continue;
        }
        message.text += part.heading + "，共" + std::to_string(part.lines.size()) + "个。\n";
        list += part.heading + "：\n" + Lines(part.lines, part.files);
    }
    if (list.empty()) {
        platform::prompt().show(message);
        return;
    }
    message.text += "文件的名称见“详细信息”。";
    platform::prompt().showWithList(message, list);
}

// The unit of work of a completion: what it writes beside the files and stamps; nothing is in place yet.
// The other year files are read only when this year's own stamps cannot place a file of the folder, or
// for `everyYear` (the year end: one of them may be made again).
void Stage(CDaoDatabase* db, const std::string& folder, const Agreed& agreed, Outcome& outcome,
           std::vector<Planned>& planned, std::shared_ptr<const code_refs::MissingCodeCheck> had,
           bool everyYear) {
    std::vector<std::string> unreadable;
    std::vector<std::string> left;
    std::vector<std::string> files = report_files::ReportFilesIn(folder, unreadable, &left);
    if (files.empty() && left.empty() && !HoldsRecord(db)) return;  // nothing to record yet
    const bool fresh = report_files::TakeUpRecord(db);
    FinishCutSaves(db, folder);
    // What killed saves and rewrites left beside the files: only files the program named so, and
    // never one a running write holds.
    for (const std::string& each : left)
        platform::RemoveIfLeft(each);
    if (!left.empty()) {
        unreadable.clear();
        files = report_files::ReportFilesIn(folder, unreadable, nullptr);  // a save finished
    }
    // Only the stamps of the contents the folder's files hold are read, here and in the other years.
    std::set<std::string> wanted;
    for (const std::string& path : files)
        if (const auto mark = report_files::MarkOf(path)) wanted.insert(*mark);
    std::set<std::string> elsewhere;
    wanted.insert(report_files::kLostYear);
    report_files::UnreadYears unread;
    Record record = report_files::WithOtherYears(db, report_files::ReadRecord(db, wanted), wanted, everyYear,
                                                 &elsewhere, &unread);
    // A year file gone takes its stamps with it: what no record knows may be its, from now on.
    if (!unread.gone.empty()) {
        report_files::UnreadYears gone{{}, unread.gone};
        report_files::FileStamp lost =
            report_files::NowhereStamp(report_files::Nowhere::unplaced, gone.Why(), record.year);
        report_files::StampContent(db, report_files::kLostYear, lost.node, lost.year);
        record.marks[report_files::kLostYear] = std::move(lost);
    }
    const CodeNames names(db);
    const bool restore = !record.restoredOver.empty() || had;
    Context context{.record = record,
                    .restored = std::nullopt,
                    .fresh = fresh,
                    .names = names,
                    .agreed = agreed,
                    .elsewhere = std::move(elsewhere),
                    .had = std::move(had),
                    .restore = restore,
                    .unread = std::move(unread)};
    // "@" and the head the restore replaced.
    if (record.restoredOver.starts_with('@'))
        context.restored = report_files::PathBetween(record, record.restoredOver.substr(1), record.head);
    const std::vector<std::string> windows = report_files::FilesHeldInWindows();
    std::vector<std::string> held = MovingMarks(db);
    held.push_back(report_files::kLostYear);
    report_files::Progress progress(files.size());
    for (const std::string& path : files) {
        progress.Step();
        if (report_files::HeldIn(path, windows)) {
            // Left to the window's save, which writes it in the head's codes.
            if (const auto mark = report_files::MarkOf(path)) held.push_back(*mark);
            continue;
        }
        LookAt(db, path, Relative(folder, path), context, outcome, planned, held);
    }
    // A file that cannot be read may still hold what was left behind.
    if (unreadable.empty()) report_files::DoubtLeftGone(db, {held.begin(), held.end()});
    report_files::ForgetOldMarks(db, held, kKeptStamps);
    if (!record.restoredOver.empty()) report_files::ForgetRestoredOver(db);
}

// The completion's unit of work; false once a year file that refused it has been told.
bool StageInUnit(CDaoDatabase* db, const std::string& folder, const Agreed& agreed, Outcome& outcome,
                 std::vector<Planned>& planned, Completion completion,
                 const std::shared_ptr<const code_refs::MissingCodeCheck>& had, bool everyYear) {
    try {
        platform::Transaction unit(*db);
        Stage(db, folder, agreed, outcome, planned, had, everyYear);
        unit.commit();
        return true;
    } catch (const platform::SqlError& error) {
        // Nothing goes in place: the files keep their content and their stamps.
        for (const Planned& plan : planned) {
            ::unlink(plan.beside.c_str());
            outcome.failed.push_back(plan.name + "”：" + platform::sqlErrorText(error));
        }
        if (planned.empty()) platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        Tell({{}, outcome.failed, {}, {}, {}}, completion);
        return false;
    }
}

// The planned files put in place, each only while it holds the content read: another program may have
// written it since. Answers those it did not put in place for that reason.
std::vector<Planned> PutInPlace(const std::vector<Planned>& planned, Outcome& outcome) {
    std::vector<Planned> raced;
    std::set<std::string> folders;
    for (const Planned& plan : planned) {
        report_files::AtFault(report_files::FaultPoint::marked, plan.name);
        if (report_files::MarkOf(plan.path) != plan.read) {
            ::unlink(plan.beside.c_str());
            raced.push_back(plan);
            continue;
        }
        if (std::string failed = report_files::Replace(plan.beside, plan.target); !failed.empty()) {
            outcome.failed.push_back(plan.name + "”：" + failed);
            continue;
        }
        folders.insert(fs::path(plan.target).parent_path().string());
        report_files::AtFault(report_files::FaultPoint::replaced, plan.name);
        outcome.done.push_back(plan.name + "”");
    }
    for (const std::string& each : folders)
        report_files::SyncFolder(each);
    return raced;
}

// Lines told once each, in the order first told: a file looked at again names its formulas again.
void KeepFirst(std::vector<std::string>& lines) {
    std::set<std::string> seen;
    std::erase_if(lines, [&](const std::string& line) { return !seen.insert(line).second; });
}

void Complete(CDaoDatabase* db, const std::string& folder, Completion completion, bool everyYear = false) {
    if (completion == Completion::afterChange) report_files::AtFault(report_files::FaultPoint::pending, {});
    Agreed agreed;
    if (completion == Completion::afterChange) agreed = AgreedByConnection()[db];
    AgreedByConnection().erase(db);
    std::shared_ptr<const code_refs::MissingCodeCheck> had;
    if (completion == Completion::afterRestore) had = HadByConnection()[db];
    HadByConnection().erase(db);
    Outcome outcome;
    // A file another program wrote between the read and the rename is looked at again from what it then
    // holds; past a few rounds it is left as it is and named.
    constexpr int kRounds = 3;
    for (int round = 1;; ++round) {
        std::vector<Planned> planned;
        if (!StageInUnit(db, folder, agreed, outcome, planned, completion, had, everyYear)) return;
        const std::vector<Planned> raced = PutInPlace(planned, outcome);
        if (raced.empty()) break;
        // What was named of a file looked at again is named anew from what it then holds.
        for (const Planned& plan : raced)
            std::erase_if(outcome.named, [&](const std::string& line) {
                return line.starts_with("报表文件“" + plan.name + "”");
            });
        if (round < kRounds) continue;
        for (const Planned& plan : raced)
            outcome.failed.push_back(plan.name + "”：其他程序同时在改这个文件");
        break;
    }
    for (auto* lines : {&outcome.failed, &outcome.named, &outcome.unplaced, &outcome.doubtful})
        KeepFirst(*lines);
    Tell(outcome, completion);
}

// A report file a change names, with its content's mark (nothing when it cannot be read).
struct NamedFile {
    std::string path;
    std::string name;
    std::optional<std::string> mark;
};

// The files the references name, each once in the order first named; `rewritten`: only those the change
// rewrites.
std::vector<NamedFile> FilesNamed(const std::vector<TextReference>& references, bool rewritten) {
    std::vector<NamedFile> files;
    std::set<std::string> seen;
    for (const TextReference& reference : references)
        if (reference.file && !(rewritten && reference.figuresOnly) &&
            seen.insert(reference.file->path).second)
            files.push_back(
                {reference.file->path, reference.file->name, report_files::MarkOf(reference.file->path)});
    return files;
}

// The record with the stamps of the files' contents, the year's own or another year file's: what a change
// needs of it, however many stamps the records keep.
Record ReadPlaces(CDaoDatabase* db, const std::vector<NamedFile>& files, report_files::UnreadYears* unread) {
    std::set<std::string> wanted{report_files::kLostYear};
    for (const NamedFile& file : files)
        if (file.mark) wanted.insert(*file.mark);
    return report_files::WithOtherYears(db, report_files::ReadRecord(db, wanted), wanted, false, nullptr,
                                        unread);
}

// Inside the change's unit of work: a node for the change; the files the user let it rewrite that the
// program did not write are stamped at the node before, so that the completion takes them too.
void RecordChange(CDaoDatabase* db, const CodeChanges& changes, const std::vector<bool>& merges,
                  const std::vector<TextReference>& references) {
    const std::string parent = report_files::AddNode(db, changes, merges);
    // A content another year file wrote is placed through its record, not taken as written before this;
    // one no readable year file can place is never stamped (the change stopped before, see
    // MayChangeUnplaced).
    const std::vector<NamedFile> files = FilesNamed(references, true);
    report_files::UnreadYears unread;
    const Record record = ReadPlaces(db, files, &unread);
    std::set<std::string> seen;
    for (const NamedFile& file : files) {
        seen.insert(file.path);
        if (!file.mark) continue;
        // The user's 是 takes a content no record places in the codes before the change; one a held year
        // file may place stopped the change before (MayChangeUnplaced).
        if (const auto place = report_files::PlaceOf(record, unread, *file.mark);
            !place || report_files::NowhereOf(*place) == report_files::Nowhere::doubtful ||
            (report_files::NowhereOf(*place) == report_files::Nowhere::unplaced && unread.held.empty()))
            report_files::StampContent(db, *file.mark, parent, record.year);
    }
    AgreedByConnection()[db] = {parent, std::move(seen)};
}

// The numbers of the reports kept in the year file that report windows show.
std::set<std::int64_t> OpenStoredReports() {
    std::set<std::int64_t> numbers;
    if (!qApp) return numbers;
    for (QWidget* widget : QApplication::allWidgets())
        if (const auto* frame = qobject_cast<const CKwbbChildFrm*>(widget);
            frame && frame->Document().m_nSaveKind != 0 && frame->Document().m_nReportNo >= 0)
            numbers.insert(frame->Document().m_nReportNo);
    return numbers;
}

// The report a year file's text belongs to; -1 for a text of no report.
std::int64_t ReportOf(CDaoDatabase* db, const TextReference& reference) {
    const auto& places = code_refs::TextPlaces();
    if (reference.place >= places.size()) return -1;
    const std::string& table = places[reference.place].table;
    std::string sql;
    if (table == "bbInfo5" || table == "bbInfo6") sql = "Select nNo From " + table + " Where rowid=?";
    if (table == "KWVAR") sql = "Select iif(nSoft=3,nNo,-1) From KWVAR Where rowid=?";
    if (sql.empty()) return -1;
    platform::Statement row(*db, sql);
    row.bind(1, reference.rowid);
    return row.step() ? row.int64(0) : -1;
}

// Before a change's question: false after telling the user when a file it would rewrite is one no
// readable year file can place while the year file that may have written it is held: the change would
// stamp it in this year's codes.
bool MayChangeUnplaced(CDaoDatabase* db, const std::vector<TextReference>& references,
                       const CodeChanges& changes) {
    const std::vector<NamedFile> named = FilesNamed(references, false);
    report_files::UnreadYears unread;
    const Record record = ReadPlaces(db, named, &unread);
    // Once no year file of the history is held, nothing will place it: the question lists it, and the
    // user's 是 takes it in this year's codes.
    if (unread.held.empty()) return true;
    std::string files;
    std::string why;
    for (const NamedFile& file : named) {
        const auto place = file.mark ? report_files::PlaceOf(record, unread, *file.mark) : std::nullopt;
        if (!place || report_files::NowhereOf(*place) != report_files::Nowhere::unplaced) continue;
        files += "报表文件“" + file.name + "”\n";
        if (why.find(report_files::WhyNowhere(*place)) == std::string::npos)
            why += (why.empty() ? "" : "，") + report_files::WhyNowhere(*place);
    }
    if (files.empty()) return true;
    platform::prompt().message(
        "下列报表文件可能是另一年度文件按该年度的代码写的，现在不能确定其中的公式取哪个科目（" + why +
            "）：\n" + files + "请等该年度文件能读取时，或在报表窗口中核对这些报表并存盘后，再修改" +
            code_refs::ChangedCodes(changes) + "。",
        platform::Icon::Stop);
    return false;
}

// The year end: a year that kept no record yet takes up the folder's files first, as its log-on would,
// so that both years know them from the start of the history they share; so does a year end made again
// over a year file that is gone, so that what that year wrote stays unplaced in both.
void CarryIntoNewYear(CDaoDatabase* source, CDaoDatabase* made, const std::string& madeName) {
    const std::optional<std::string> folder = report_files::AccountSetFolder(source);
    if (folder && source->transactionDepth() == 0 &&
        (!HoldsRecord(source) || report_files::ReadTree(source).years.contains(madeName)))
        Complete(source, *folder, Completion::atLogOn, true);
    report_files::CarryRecord(source, made, madeName);
}

}  // namespace

bool MayChangeOpenReports(CDaoDatabase* db, const std::vector<TextReference>& references,
                          const CodeChanges& changes) {
    const std::set<std::int64_t> open = OpenStoredReports();
    if (open.empty()) return true;
    std::set<std::int64_t> named;
    for (const TextReference& reference : references)
        if (const std::int64_t report = ReportOf(db, reference);
            !reference.figuresOnly && open.contains(report))
            named.insert(report);
    if (named.empty()) return true;
    std::string list;
    for (const std::int64_t report : named) {
        platform::Statement row(*db, "Select RTrim(sNa) From bbInfo Where nNo=?");
        row.bind(1, report);
        list += (list.empty() ? "" : "、") + std::string("报表(") + std::to_string(report) + ")" +
                (row.step() ? row.text(0) : std::string());
    }
    platform::prompt().message(
        list + "正在报表窗口中打开，窗口存盘时会写回旧的代码。\n请先关闭报表窗口，再修改" +
            code_refs::ChangedCodes(changes) + "。",
        platform::Icon::Stop);
    return false;
}

void CompleteReportFiles(CDaoDatabase* db, Completion completion) {
    if (!db || db->transactionDepth() != 0) return;
    const std::optional<std::string> folder = report_files::AccountSetFolder(db);
    if (folder) Complete(db, *folder, completion);
}

void RecordFileSave(CDaoDatabase* db, const std::string& path, const std::string& beside,
                    const std::string& read, const std::string& mark, const report_files::FileStamp* sheet) {
    report_files::TakeUpRecord(db);
    // The tree and the stamp of the content read, kept apart: the other year files are asked for theirs.
    Record record = report_files::ReadRecord(db, {read});
    const auto mine = record.marks.extract(read);
    const std::optional<report_files::FileStamp> own =
        mine ? std::optional<report_files::FileStamp>(mine.mapped()) : std::nullopt;
    // The window's formulas are written in the codes of its sheet, whatever the file it writes held (a
    // 另存为 over another file, a file another program's change restamped); a file the save only adjusts
    // keeps the codes of the content it held. Nothing when `record` knows neither node.
    const auto savedAt = [&](const Record& record) -> std::optional<std::string> {
        const auto onTree = [&](const report_files::FileStamp& stamp) {
            return stamp.year == record.year && report_files::PathBetween(record, stamp.node, record.head);
        };
        if (sheet) {
            // A sheet read before the record had a year is in the codes before its first change.
            const report_files::FileStamp state{sheet->node, sheet->year.empty() ? record.year : sheet->year};
            if (onTree(state)) return state.node;
            return std::nullopt;
        }
        if (own && onTree(*own)) return own->node;
        if (const auto theirs = record.marks.find(read);
            theirs != record.marks.end() && onTree(theirs->second))
            return theirs->second.node;
        return std::nullopt;
    };
    std::optional<std::string> node = savedAt(record);
    // A sheet read from what another year file of the history wrote is in that year's codes: the other
    // year files are read only for a node this one's tree does not hold.
    if (!node) {
        const std::set<std::string> wanted{read};
        record = report_files::WithOtherYears(db, std::move(record), wanted, false);
        node = savedAt(record);
    }
    report_files::StampContent(db, mark, node.value_or(record.head), record.year);
    const std::optional<std::string> folder = report_files::AccountSetFolder(db);
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    if (!folder || !Inside(*folder, absolute)) return;
    // An earlier save's move of the file is over: its own second unit left the row, so as to write
    // nothing there (the log-on forgets a row whose file beside is gone), or a save of another program
    // now loses to this one and puts nothing in place.
    platform::Statement done(*db, "Delete From bbCodeMove Where sPath=?");
    done.bind(1, absolute);
    done.step();
    platform::Statement move(*db, "Insert Into bbCodeMove(sPath,sBeside,sMark) Values(?,?,?)");
    move.bind(1, absolute).bind(2, fs::absolute(beside).lexically_normal().string()).bind(3, mark);
    move.step();
}

bool FileSaveRecorded(CDaoDatabase* db, const std::string& path, const std::string& beside) {
    if (!db) return true;
    const std::optional<std::string> folder = report_files::AccountSetFolder(db);
    const std::string absolute = fs::absolute(path).lexically_normal().string();
    if (!folder || !Inside(*folder, absolute)) return true;
    platform::Statement row(*db, "Select Count(*) From bbCodeMove Where sPath=? And sBeside=?");
    row.bind(1, absolute).bind(2, fs::absolute(beside).lexically_normal().string());
    return row.step() && row.int64(0) > 0;
}

void FinishFileSave(CDaoDatabase* db, const std::string& path, const std::string& beside) {
    if (!db || !TableExists(db, "bbCodeMove")) return;
    platform::Statement row(*db, "Delete From bbCodeMove Where sPath=? And sBeside=?");
    row.bind(1, fs::absolute(path).lexically_normal().string())
        .bind(2, fs::absolute(beside).lexically_normal().string());
    row.step();
}

std::any RecordBeforeRestore(CDaoDatabase* db) {
    if (!db) return {};
    if (HoldsRecord(db)) report_files::TakeUpRecord(db);
    return Replaced{report_files::ReadRecord(db), std::make_shared<const code_refs::MissingCodeCheck>(db)};
}

std::string SettleRestoredFiles(CDaoDatabase* db, const std::any& before) {
    const auto* replaced = std::any_cast<Replaced>(&before);
    if (!db || !replaced) return {};
    HadByConnection()[db] = replaced->codes;
    // Neither side recorded anything: the restored tables stay as the backup holds them.
    if (replaced->record.year.empty() && !HoldsRecord(db)) return {};
    const bool fresh = report_files::TakeUpRecord(db);
    Record record = report_files::ReadRecord(db);
    if (!replaced->record.year.empty()) {
        // A backup from before the record was kept: its marks were stamped by this year file.
        if (fresh)
            for (auto& [mark, stamp] : record.marks)
                stamp.year = replaced->record.year;
        record.year = replaced->record.year;
        record.restoredOver = "@" + replaced->record.head;
    }
    for (const auto& [id, node] : replaced->record.nodes)
        record.nodes.emplace(id, node);
    // The files in the folder were written in the replaced data's codes: what it knew of them wins, and
    // its stamps are the newest.
    std::int64_t restoredLast = 0;
    for (const auto& [mark, stamp] : record.marks)
        restoredLast = std::max(restoredLast, stamp.written);
    for (const auto& [mark, stamp] : replaced->record.marks) {
        record.marks[mark] = stamp;
        record.marks[mark].written += restoredLast;
    }
    // A backup from before the year end knows nothing of the year it made.
    record.years.insert(replaced->record.years.begin(), replaced->record.years.end());
    report_files::WriteRecord(db, record);
    return {};
}

void SettleImportedFiles(CDaoDatabase* db, const std::any& before) {
    const auto* kept = std::any_cast<Replaced>(&before);
    const Record* replaced = kept ? &kept->record : nullptr;
    const std::optional<std::string> folder = report_files::AccountSetFolder(db);
    if (!db || !folder) return;
    std::vector<std::string> missing;
    try {
        // An export holds no record of the files, nor says which changes it was made after: the files
        // keep their codes and their record, as the replaced data had it.
        if (replaced) {
            platform::Transaction work(*db);
            report_files::TakeUpRecord(db);
            report_files::WriteRecord(db, *replaced);
            work.commit();
        }
        missing = report_files::MissingCodes(*folder, code_refs::MissingCodeCheck(db));
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return;
    }
    if (missing.empty()) return;
    platform::Message message;
    message.icon = platform::Icon::Exclamation;
    message.text = "报表文件不随导入修改。导入的数据中没有下列报表文件的公式写着的代码，请打开报表修改公式";
    std::string list;
    for (const std::string& line : missing)
        list += line + "\n";
    if (missing.size() <= kListedInText) {
        message.text += "：\n" + list;
        platform::prompt().show(message);
        return;
    }
    message.text += "，共" + std::to_string(missing.size()) + "处。\n文件的名称见“详细信息”。";
    platform::prompt().showWithList(message, list);
}

void RegisterReportFileCodePlaces() {
    const auto find = [](CDaoDatabase* db, const CodeChanges& changes, std::vector<TextReference>& found,
                         code_refs::SearchGaps& gaps) {
        const auto folder = report_files::AccountSetFolder(db);
        if (!folder) return;
        // The stamps of the contents the folder's files hold: their marks were worked out by the
        // completion before the change, and are known while the files stay as they were.
        std::vector<std::string> unreadable;  // the search names them
        std::vector<NamedFile> files;
        for (const std::string& path : report_files::ReportFilesIn(*folder, unreadable, nullptr))
            files.push_back({path, {}, report_files::MarkOf(path)});
        const Record record = ReadPlaces(db, files, nullptr);
        // Only a content the program wrote at another node needs its mark worked out by the search.
        const bool behind = std::ranges::any_of(record.marks, [&](const auto& each) {
            return each.second.year == record.year && each.second.node != record.head;
        });
        report_files::AtHead atHead;
        if (behind)
            atHead = [&](const std::string& mark, bool report, std::string bytes) {
                return AtHead(record, mark, report, std::move(bytes));
            };
        auto more = report_files::FindReferences(*folder, changes, gaps, atHead);
        found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    const auto mayChange = [](CDaoDatabase* db, const std::vector<TextReference>& references,
                              const CodeChanges& changes) {
        return report_files::MayChange(references, changes) && MayChangeUnplaced(db, references, changes) &&
               MayChangeOpenReports(db, references, changes) &&
               report_files::MayChangeOpenSheets(db, changes);
    };
    const auto complete = [](CDaoDatabase* db, Completion completion) {
        report_files::MoveOpenSheets(db, completion);
        CompleteReportFiles(db, completion);
    };
    code_refs::SetOutsidePlaces({find, mayChange, RecordChange, complete, kNote, RecordBeforeRestore,
                                 SettleRestoredFiles, report_files::AddTakenCode});
    code_refs::SetImportedYearSettle(SettleImportedFiles);
    code_refs::SetYearCarry(CarryIntoNewYear);
}
