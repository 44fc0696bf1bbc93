#include "core/code_moves.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>

#include "core/code_places.h"
#include "platform/database.h"
#include "platform/prompt.h"

namespace code_moves {
namespace {

// The kind a replacement's row carries: no code kind has it.
constexpr std::int64_t kReplacementKind = -1;

std::map<std::string, HeldCodes>& Holders() {
    static std::map<std::string, HeldCodes> holders;
    return holders;
}

int& OneStepDepth() {
    static int depth = 0;
    return depth;
}

void MakeTable(CDaoDatabase* db) {
    if (TableExists(db, kTable)) return;
    db->execute(
        "Create Table KwCodeMove(nStep Long Not Null,nOrder Long Not Null,nKind Long Not Null,"
        "sOld Text Not Null,sNew Text Not Null,nMatch Long Not Null)",
        platform::dbFailOnError);
    db->execute("Create Index KwCodeMove_step On KwCodeMove(nStep)", platform::dbFailOnError);
}

}  // namespace

OneStep::OneStep() {
    ++OneStepDepth();
}

OneStep::~OneStep() {
    --OneStepDepth();
}

Step Latest(CDaoDatabase* db) {
    if (!db || !TableExists(db, kTable)) return 0;
    platform::Statement last(*db, "Select Max(nStep) From KwCodeMove");
    return last.step() && !last.isNull(0) ? last.int64(0) : 0;
}

void Note(CDaoDatabase* db, const std::vector<code_refs::CodeChange>& changes) {
    if (!db || changes.empty() || OneStepDepth() > 0) return;
    MakeTable(db);
    const Step step = Latest(db) + 1;
    platform::Statement row(
        *db, "Insert Into KwCodeMove(nStep,nOrder,nKind,sOld,sNew,nMatch) Values(?,?,?,?,?,?)");
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const code_refs::CodeChange& change = changes[i];
        row.reset();
        row.bind(1, step)
            .bind(2, static_cast<std::int64_t>(i))
            .bind(3, static_cast<std::int64_t>(change.kind))
            .bind(4, change.oldCode)
            .bind(5, change.newCode)
            .bind(6, static_cast<std::int64_t>(change.match));
        row.step();
    }
}

void NoteReplacement(CDaoDatabase* db, Step replaced) {
    if (!db) return;
    MakeTable(db);
    // The data put in place may bring steps of their own (a file copied whole): the numbering goes on
    // from the higher of the two.
    const Step step = std::max(replaced, Latest(db)) + 1;
    platform::Statement row(
        *db, "Insert Into KwCodeMove(nStep,nOrder,nKind,sOld,sNew,nMatch) Values(?,0,?,'','',0)");
    row.bind(1, step).bind(2, kReplacementKind);
    row.step();
}

Since::Since(CDaoDatabase* db, Step earliest) {
    if (!db) return;
    // Steps behind the window's own: the file's steps started again (data put in its place by a program
    // that does not go on with them), and no code typed before can be followed.
    const Step latest = Latest(db);
    if (latest < earliest) {
        replaced_ = std::numeric_limits<Step>::max();
        last_ = latest;
        return;
    }
    if (!TableExists(db, kTable)) return;
    platform::Statement rows(
        *db, "Select nStep,nKind,sOld,sNew,nMatch From KwCodeMove Where nStep>? Order By nStep,nOrder");
    rows.bind(1, earliest);
    while (rows.step()) {
        last_ = rows.int64(0);
        if (rows.int64(1) == kReplacementKind) {
            replaced_ = last_;
            continue;
        }
        moves_.push_back({last_,
                          {static_cast<code_refs::CodeKind>(rows.int64(1)), rows.text(2), rows.text(3),
                           static_cast<code_refs::Match>(rows.int64(4))}});
    }
    // Without a step since, the one read first: a step read again could be one whose moves were not.
    if (last_ == 0) last_ = latest;
}

std::optional<std::string> Since::Follow(code_refs::CodeKind kind, const std::string& code,
                                         Step typedAt) const {
    // Typed in data another restore or import replaced: what the code named then is not known here.
    if (Replaced(typedAt)) return std::string();
    std::optional<std::string> now;
    std::string current = code;
    Step matched = 0;  // a step moves a code once: the first of its changes that names it
    for (const Move& move : moves_) {
        if (move.step <= typedAt || move.step == matched) continue;
        const auto replaced = code_refs::Replaced(kind, current, std::span(&move.change, 1));
        if (!replaced) continue;
        if (move.change.newCode.empty()) return std::string();
        current = *replaced;
        now = current;
        matched = move.step;
    }
    return now;
}

std::string Since::FollowText(std::string_view text, code_refs::TextSyntax syntax, Step typedAt,
                              std::vector<std::string>& gone) const {
    if (moves_.empty() && !Replaced(typedAt)) return std::string(text);
    return code_refs::RewriteTokens(text, syntax, [&](code_refs::CodeKind kind, std::string_view token) {
        std::optional<std::string> now = Follow(kind, std::string(token), typedAt);
        if (now && now->empty()) {
            gone.push_back(code_refs::KindName(kind) + "“" + std::string(token) + "”");
            now.reset();
        }
        return now;
    });
}

namespace {

// One field followed: its lines to tell added to `lines`; true when a text naming codes moved (told in
// one sentence for all).
bool FollowField(const Since& since, const TypedField& field, const std::string& again,
                 std::vector<std::string>& lines) {
    if (const auto* syntax = std::get_if<code_refs::TextSyntax>(&field.holds)) {
        std::vector<std::string> gone;
        const std::string now = since.FollowText(field.text, *syntax, *field.typedAt, gone);
        for (const std::string& code : gone)
            lines.push_back(code + "已被其他操作员删除" + again);
        if (now == field.text) return false;
        field.show(now);
        return true;
    }
    const code_refs::CodeKind kind = std::get<code_refs::CodeKind>(field.holds);
    const std::string code = field.prefix + field.text;
    const auto now = since.Follow(kind, code, *field.typedAt);
    if (!now) return false;
    const std::string named = code_refs::KindName(kind) + "“" + code + "”";
    if (now->empty()) {
        lines.push_back(named + "已被其他操作员删除" + again);
        return false;
    }
    // The field goes without the prefix, as the user typed it.
    field.show(now->starts_with(field.prefix) ? now->substr(field.prefix.size()) : *now);
    lines.push_back(named + "已被其他操作员改为“" + *now + "”，窗口中已随之改为新的代码" + again);
    return false;
}

}  // namespace

std::string FollowTypedFields(const Since& since, std::span<const TypedField> fields,
                              const FollowedWords& words) {
    const std::string again = "，请核对后再按“" + words.button + "”。";
    bool textsMoved = false;
    std::vector<std::string> lines;
    for (const TypedField& field : fields)
        if (!field.text.empty() && FollowField(since, field, again, lines)) textsMoved = true;
    if (textsMoved)
        lines.insert(lines.begin(), "其他操作员修改了" + words.texts + "，窗口中已随之改为新的代码" + again);
    // Told once: the next press takes the fields as they show then.
    for (const TypedField& field : fields)
        *field.typedAt = since.Last();
    std::string told;
    for (const std::string& line : lines)
        told += (told.empty() ? "" : "\n") + line;
    return told;
}

void AddHeldCodes(const std::string& window, HeldCodes held) {
    Holders()[window] = std::move(held);
}

void TellHeldCodes(CDaoDatabase* db, const std::vector<code_refs::CodeChange>& changes) {
    std::string list;
    for (const auto& [window, held] : Holders())
        for (const std::string& line : held(db, changes))
            list += line + "\n";
    if (list.empty()) return;
    platform::prompt().message("下列窗口中尚未存盘的行写着" + code_refs::ChangedCodes(changes) +
                                   "，存盘时按修改后的代码记账，删除了的不能存盘：\n" + list,
                               platform::Icon::Information);
}

}  // namespace code_moves
