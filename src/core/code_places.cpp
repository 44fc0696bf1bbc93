/*
 * Keeps texts that name codes in step with changes to those codes, and runs each such change as
 * one unit of work. Places in the year file sit in a registry of tables and columns; places
 * outside it are reached through a set of optional callbacks. ChangeWithTexts is the main path: it
 * searches, refuses or asks, then does the work, notes the step, rewrites and records inside a
 * transaction, and tells windows and outside files only after the commit. A found reference
 * carries the index of its place, so registered places must keep their positions. MissingCodeCheck
 * answers from code lists read once at its construction.
 */
#include "core/code_places.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/code_moves.h"
#include "core/imported_year_places.h"
#include "core/text_basics.h"
#include "core/year_end_places.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/unit_of_work.h"

namespace code_refs {
namespace {

// Entries are appended or replaced where they stand, never removed, so the index a TextReference
// holds stays good. A reference or iterator into the vector does not survive an append.
std::vector<TextPlace>& Registry() {
    static std::vector<TextPlace> places;
    return places;
}

// Starts out with empty callbacks, so each use tests its callback first; a program that sets none
// still changes codes, with the year file's texts alone.
OutsidePlaces& Outside() {
    static OutsidePlaces outside;
    return outside;
}

// The text a code token always contains, for a first cut in SQL: the code itself, or the number of
// an entry type (written 0001 or 1).
std::string SearchText(const CodeChange& change) {
    // Entry type 0012 is searched as "12", which both spellings, 0012 and 12, contain; a code of
    // zeros alone is searched as "0". The cut may let through too much (12 is also in 112), since
    // Names decides afterwards, but it must not lose a spelling.
    if (change.kind != CodeKind::entryType) return change.oldCode;
    const std::size_t digit = change.oldCode.find_first_not_of('0');
    return digit == std::string::npos ? std::string("0") : change.oldCode.substr(digit);
}

// The statement reading a place's texts; with `cut` only those holding one of the two bound texts (the
// old and the new code) or a wildcard.
std::string SelectStatement(const TextPlace& place, bool cut) {
    // Column order matters to FindStored: 0 is the rowid, 1 the text, and the keys follow from 2
    // in the order the place lists them.
    std::string sql = "Select rowid," + place.column;
    for (const std::string& key : place.keys)
        sql += "," + key;
    const std::string& c = place.column;
    // Wildcard texts pass the cut because a pattern can cover a code without containing it, as 66*
    // covers 6602. Without the cut the condition is a plain 1, so that the place's own condition
    // can follow with And in either case.
    sql += " From " + place.table + " Where " +
           (cut ? "(Instr(" + c + ",?)>0 Or Instr(" + c + ",?)>0 Or Instr(" + c + ",'*')>0 Or Instr(" + c +
                      ",'?')>0)"
                : std::string("1"));
    // The parentheses keep an Or inside the place's condition from escaping the cut before it.
    if (!place.condition.empty()) sql += " And (" + place.condition + ")";
    return sql;
}

// The year file's texts of the places `only` accepts that name the changes, as stored now.
void FindStored(CDaoDatabase* db, const CodeChanges& changes,
                const std::function<bool(const TextPlace&)>& only, std::vector<TextReference>& found) {
    // One change: a first cut in SQL on the text its tokens contain; many (a code length): every text.
    const bool cut = changes.size() == 1;
    const std::string search = cut ? SearchText(changes.front()) : std::string();
    // The new code is searched as well, because a text that already names it can fetch other
    // figures once the old code joins it. A delete has no new code; the old search text then fills
    // the second parameter too.
    const std::string searchNew =
        cut && !changes.front().newCode.empty()
            ? SearchText({changes.front().kind, changes.front().newCode, {}, changes.front().match})
            : search;
    // With deletes alone there is nothing to rewrite to, so each reference keeps its text
    // unchanged.
    const bool deletes = std::ranges::all_of(changes, [](const CodeChange& c) { return c.newCode.empty(); });
    const auto& places = TextPlaces();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TextPlace& place = places[i];
        // A table the year file does not have is passed over, so a place may be registered whether
        // or not its table was ever made.
        if ((only && !only(place)) || !TableExists(db, place.table)) continue;
        platform::Statement row(*db, SelectStatement(place, cut));
        if (cut) row.bind(1, std::string_view(search)).bind(2, std::string_view(searchNew));
        std::vector<std::string> keys(place.keys.size());
        while (row.step()) {
            std::string text = row.text(1);
            // Names is the real test, by the place's syntax; the SQL cut only spares reading rows
            // that cannot matter.
            const bool names = Names(text, place.syntax, changes);
            // A search limited to some places serves a command of its own, which carries only names.
            if (!names && (only || !FiguresChange(text, place.syntax, changes))) continue;
            for (std::size_t k = 0; k < keys.size(); ++k)
                keys[k] = row.text(static_cast<int>(k + 2));
            // A text that only changes its figures also keeps its wording here, and
            // CarryTextReferences leaves out references whose two texts are equal.
            std::string rewritten = deletes || !names ? text : Rewrite(text, place.syntax, changes);
            // The last member marks a figures-only reference; Split later uses it to list such
            // texts apart from those that will be rewritten.
            found.push_back(
                {i, row.int64(0), place.describe(keys), std::move(text), std::move(rewritten), {}, !names});
        }
    }
}

// The keys come in the order RegisterCoreTextPlaces gives them: nSoft, nNo, then the name. The
// second is shown only for reports (nSoft 3); changing the order there changes the meaning here.
std::string VariableWhere(const std::vector<std::string>& keys) {
    const std::string& owner = keys.at(0);
    const std::string& name = keys.at(2);
    if (owner == "0") return "数据关系检测变量" + name;
    if (owner == "1") return "分录模板变量" + name;
    if (owner == "3") return "报表(" + keys.at(1) + ")的变量" + name;
    return "变量" + name + "（模块" + owner + "）";
}

// Sorted here by bytes, not by the database's collation, because the binary searches in Exists
// compare std::string values. A missing table gives an empty list, so each code of that kind then
// counts as missing.
std::vector<std::string> ReadCodes(CDaoDatabase* db, const char* table) {
    std::vector<std::string> codes;
    if (!TableExists(db, table)) return codes;
    platform::Statement row(*db, std::string("Select RTrim(KNO) From ") + table);
    while (row.step())
        codes.push_back(row.text(0));
    std::ranges::sort(codes);
    return codes;
}

// Codes beginning with the prefix stand together from the first entry not less than it, so one
// look is enough: in 11, 1201, 13 the prefix 12 lands on 1201, while 14 lands on the end and
// fails.
bool HasCodeBeginningWith(const std::vector<std::string>& sorted, const std::string& prefix) {
    const auto at = std::ranges::lower_bound(sorted, prefix);
    return at != sorted.end() && at->starts_with(prefix);
}

// The declared width of a text column, 0 when it has none.
int ColumnWidth(CDaoDatabase* db, const TextPlace& place) {
    // Names are compared without regard to ASCII case, since a file may declare the column in
    // another case than the place was registered with.
    for (const platform::FieldInfo& field : db->fields(place.table))
        if (ToUpperAscii(field.name) == ToUpperAscii(place.column)) return field.size;
    return 0;
}

// The references whose rewritten text no longer fits its column.
std::vector<TextReference> TooLong(CDaoDatabase* db, const std::vector<TextReference>& references) {
    std::vector<TextReference> refused;
    // One width for each place, read at its first reference: -1 stands for not read yet, 0 for a
    // column without a declared width, which refuses nothing.
    std::vector<int> widths(TextPlaces().size(), -1);
    for (const TextReference& reference : references) {
        // An outside reference has no column and its place is no index into the registry, so it
        // must be skipped before widths is indexed.
        if (reference.place == kOutsidePlace) continue;
        int& width = widths[reference.place];
        if (width < 0) width = ColumnWidth(db, TextPlaces()[reference.place]);
        // The width is held against the text's GBK length, not size(), which counts the bytes of
        // the string as held in memory.
        if (width > 0 && platform::gbkLength(reference.rewritten) > width) refused.push_back(reference);
    }
    return refused;
}

}  // namespace

// Table, column and condition together identify a place: registering the same three again replaces
// the entry in its position, so no text is found twice. The same column may be registered more
// than once under different conditions, for instance where rows differ in syntax.
void RegisterTextPlace(TextPlace place) {
    auto& places = Registry();
    const auto same = std::ranges::find_if(places, [&](const TextPlace& p) {
        return p.table == place.table && p.column == place.column && p.condition == place.condition;
    });
    if (same != places.end())
        *same = std::move(place);
    else
        places.push_back(std::move(place));
}

// Replaces the whole set, callbacks and note alike; a callback left empty in the new set is
// switched off.
void SetOutsidePlaces(OutsidePlaces places) {
    Outside() = std::move(places);
}

const std::vector<TextPlace>& TextPlaces() {
    return Registry();
}

// The order of the keys is the one VariableWhere reads by position.
void RegisterCoreTextPlaces() {
    RegisterTextPlace(
        {"KWVAR", "SEXP", "", {"nSoft", "nNo", "RTrim(SVAR)"}, VariableWhere, TextSyntax::variable});
}

// The gaps are dropped here, so a caller that must stop on unreadable files needs the overload
// that returns them.
std::vector<TextReference> FindTextReferences(CDaoDatabase* db, const CodeChange& change,
                                              const std::function<bool(const TextPlace&)>& only) {
    SearchGaps gaps;
    return FindTextReferences(db, CodeChanges{change}, only, gaps);
}

std::vector<TextReference> FindTextReferences(CDaoDatabase* db, const CodeChanges& changes,
                                              const std::function<bool(const TextPlace&)>& only,
                                              SearchGaps& gaps) {
    std::vector<TextReference> found;
    CodeChanges named;
    // A change without an old code, such as a newly added one, has nothing to be found by.
    // Dropping it can also leave a single change, which then gets the SQL cut in FindStored.
    std::ranges::copy_if(changes, std::back_inserter(named),
                         [](const CodeChange& c) { return !c.oldCode.empty(); });
    if (named.empty()) return found;
    FindStored(db, named, only, found);
    // Outside places are searched only when the search is not limited; `only` judges registered
    // places and cannot choose among the others.
    if (!only && Outside().find) Outside().find(db, named, found, gaps);
    return found;
}

// Searches afresh instead of using the references shown to the user, because the work done in
// between may have altered texts. It is all or nothing: one text too long for its column and none
// is written, the refused ones being returned for the caller to roll back.
std::vector<TextReference> RewriteStoredTexts(CDaoDatabase* db, const CodeChanges& changes) {
    std::vector<TextReference> stored;
    FindStored(db, changes, {}, stored);
    std::vector<TextReference> refused = TooLong(db, stored);
    if (refused.empty()) CarryTextReferences(db, stored);
    return refused;
}

// Writes by rowid, so the references must come from the same unit of work or from data not changed
// since they were found.
void CarryTextReferences(CDaoDatabase* db, const std::vector<TextReference>& references) {
    platform::RequireUnitOfWork(*db, "CarryTextReferences");
    const auto& places = TextPlaces();
    // Going place by place lets one prepared statement serve all rows of a column. References to
    // outside places equal no index here and are left to the outside callbacks.
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::optional<platform::Statement> update;
        for (const TextReference& reference : references) {
            if (reference.place != i || reference.rewritten == reference.text) continue;
            // Prepared only at the first text that really changes, so a place without one costs no
            // statement.
            if (!update)
                update.emplace(*db,
                               "Update " + places[i].table + " Set " + places[i].column + "=? Where rowid=?");
            update->bind(1, std::string_view(reference.rewritten)).bind(2, reference.rowid);
            update->step();
            // The statement must be reset after its step before new values can be bound for the
            // next row.
            update->reset();
        }
    }
}

// The closing line gives the full count, not the remainder: five references with a limit of two
// make two lines and then 共5处.
std::string DescribeReferences(const std::vector<TextReference>& references, std::size_t limit) {
    std::string list;
    const auto& places = TextPlaces();
    for (std::size_t i = 0; i < references.size() && i < limit; ++i) {
        const TextReference& reference = references[i];
        // For a registered place only the part that names codes is shown, by the place's syntax;
        // an outside reference has no syntax here and is shown whole.
        const std::string_view text = reference.place < places.size()
                                          ? NamingPart(reference.text, places[reference.place].syntax)
                                          : std::string_view(reference.text);
        list += reference.where + "：" + std::string(text) + "\n";
    }
    if (references.size() > limit) list += "……共" + std::to_string(references.size()) + "处\n";
    return list;
}

namespace {

std::string ChangeTitle(const CodeChange& change) {
    return KindName(change.kind) + "“" + change.oldCode + "”改为“" + change.newCode + "”";
}

// What a change touches, as its question lists it.
struct Touched {
    std::vector<TextReference> naming;   // texts naming a changed code: rewritten
    std::vector<TextReference> figures;  // texts whose figures change all the same: listed only
    // Names of files found but not writable now. They do not stop the change; the question says
    // their rewriting is left for later.
    std::vector<std::string> unwritable;
};

// Keeps the search order within each group, so the lists read place by place.
Touched Split(const std::vector<TextReference>& references, std::vector<std::string> unwritable = {}) {
    Touched touched;
    for (const TextReference& reference : references)
        (reference.figuresOnly ? touched.figures : touched.naming).push_back(reference);
    touched.unwritable = std::move(unwritable);
    return touched;
}

std::string FileLines(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
        list += "报表文件“" + name + "”\n";
    return list;
}

// True means go on. Nothing is asked when no text is touched, even if some files are unwritable,
// since none of the listed references would then need them.
bool Ask(const Touched& touched, const std::string& title, const std::string& named,
         const std::string& newCodes, const std::string& note) {
    if (touched.naming.empty() && touched.figures.empty()) return true;
    std::string text = title + "，";
    if (!touched.naming.empty())
        text += "下列地方还引用着" + named + "：\n" + DescribeReferences(touched.naming) + "\n";
    if (!touched.figures.empty())
        text += "下列公式没有写着" + named + "，修改后取得的数却会改变（通配的科目，或已写着" + newCodes +
                "），公式不随着修改：\n" + DescribeReferences(touched.figures) + "\n";
    if (!touched.unwritable.empty())
        text += "下列报表文件现在不能改写：\n" + FileLines(touched.unwritable) +
                "选“是”后其中仍是原来的代码，记为待改，到下次登录、修改代码或打开报表时能改写再改。\n";
    if (!note.empty()) text += note + "\n";
    if (!Outside().note.empty()) text += Outside().note + "\n";
    // The closing words follow what Yes will do: with figures-only texts it continues the change
    // without rewriting anything, so it must not promise that references are carried.
    text += touched.naming.empty() ? std::string("选“是”继续修改，选“否”取消这次修改。")
                                   : "选“是”把这些引用一并改为" + newCodes + "，选“否”取消这次修改。";
    return platform::prompt().ask(text, {}, platform::Icon::Question, 0);
}

std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
        list += name + "\n";
    return list;
}

}  // namespace

bool AskToCarry(const std::vector<TextReference>& references, const CodeChange& change,
                const std::string& note) {
    return Ask(Split(references), ChangeTitle(change), "“" + change.oldCode + "”", "“" + change.newCode + "”",
               note);
}

void TellDeleteRefused(const std::vector<TextReference>& references, const CodeChange& change) {
    platform::prompt().message(KindName(change.kind) + "“" + change.oldCode +
                                   "”还在下列地方被引用，不能删除！\n" + DescribeReferences(references),
                               platform::Icon::Stop);
}

// Several changes are named by the kind of the first alone, so a list is expected to hold a single
// kind.
std::string ChangedCodes(const CodeChanges& changes) {
    if (changes.empty()) return {};
    const CodeChange& first = changes.front();
    if (changes.size() == 1) return KindName(first.kind) + "“" + first.oldCode + "”";
    return KindName(first.kind) + "代码";
}

void CompletePendingChanges(CDaoDatabase* db) {
    if (Outside().complete) Outside().complete(db, Completion::atLogOn);
}

// An empty code is not passed on, so the callback can count on a real one.
void RecordCodeTaken(CDaoDatabase* db, CodeKind kind, const std::string& code) {
    if (Outside().taken && !code.empty()) Outside().taken(db, kind, code);
}

// Compares without regard to ASCII case, so SUBT and Subt both give the account kind; a table that
// keeps no codes gives nothing.
std::optional<CodeKind> KindKeptIn(std::string_view table) {
    static constexpr std::pair<std::string_view, CodeKind> kTables[] = {{"Subt", CodeKind::account},
                                                                        {"PRG", CodeKind::project},
                                                                        {"CKDW", CodeKind::unit},
                                                                        {"Flxz", CodeKind::entryType}};
    for (const auto& [name, kind] : kTables)
        if (ToUpperAscii(std::string(name)) == ToUpperAscii(std::string(table))) return kind;
    return std::nullopt;
}

// The result is opaque here: it is what SettleRestoredChanges later hands back as `before`, so it
// must be taken before the other data are put in place. Without a callback it is an empty
// std::any.
std::any PendingOutsideChanges(CDaoDatabase* db) {
    return Outside().pending ? Outside().pending(db) : std::any();
}

std::string SettleRestoredChanges(CDaoDatabase* db, const std::any& before) {
    return Outside().settleRestored ? Outside().settleRestored(db, before) : std::string();
}

void CompleteRestoredChanges(CDaoDatabase* db) {
    if (Outside().complete) Outside().complete(db, Completion::afterRestore);
}

namespace {

std::function<void(CDaoDatabase*, const std::any&)>& ImportedYearSettle() {
    static std::function<void(CDaoDatabase*, const std::any&)> settle;
    return settle;
}

}  // namespace

void SetImportedYearSettle(std::function<void(CDaoDatabase* db, const std::any& before)> settle) {
    ImportedYearSettle() = std::move(settle);
}

// Does nothing until SetImportedYearSettle has supplied the function.
void SettleImportedChanges(CDaoDatabase* db, const std::any& before) {
    if (ImportedYearSettle()) ImportedYearSettle()(db, before);
}

namespace {

YearCarry& Carry() {
    static YearCarry carry;
    return carry;
}

}  // namespace

void SetYearCarry(YearCarry carry) {
    Carry() = std::move(carry);
}

// Without a carry function set, the new year is left as it was made.
void CarryIntoNewYear(CDaoDatabase* source, CDaoDatabase* made, const std::string& madeName) {
    if (Carry()) Carry()(source, made, madeName);
}

namespace {

// By change: whether its new code was named before it, by the year (its code list) or by a text; the
// change then merges the two, and undoing it cannot tell them apart. A code another change of the same
// step gives up is free again.
std::vector<bool> Merges(CDaoDatabase* db, const CodeChanges& changes,
                         const std::vector<TextReference>& references) {
    // Reads the code lists as they stand now, so this must run before the work; afterwards a
    // renamed code would be in the list and look like a merge.
    const MissingCodeCheck before(db);
    std::vector<bool> merges;
    for (const CodeChange& change : changes) {
        // A change of the new code onto itself lets Names answer whether a text already names that
        // code.
        const CodeChange onto{change.kind, change.newCode, change.newCode, change.match};
        const auto namesIt = [&](const TextReference& reference) {
            // Outside references have no entry in the registry to give their syntax and are read
            // as variable formulas.
            const TextSyntax syntax = reference.place < TextPlaces().size()
                                          ? TextPlaces()[reference.place].syntax
                                          : TextSyntax::variable;
            return Names(reference.text, syntax, onto);
        };
        // With 102 in the year, 101 to 102 is a merge. If the same list also moves 102 to 103, the
        // code 102 is given up in that step, and 101 to 102 counts as a plain rename.
        merges.push_back(
            !change.newCode.empty() &&
            std::ranges::none_of(changes,
                                 [&](const CodeChange& other) { return other.oldCode == change.newCode; }) &&
            (before.Exists({change.kind, change.newCode}) || std::ranges::any_of(references, namesIt)));
    }
    return merges;
}

}  // namespace

bool ChangeWithTexts(CDaoDatabase* db, const CodeChange& change, const std::function<bool()>& work,
                     const std::string& note) {
    return ChangeWithTexts(db, CodeChanges{change}, ChangeTitle(change), work, note);
}

// Returns true only when the work succeeded and was committed. The checks run from cheapest for
// the user to dearest: unreadable files, references that forbid a delete, texts too long, windows
// that object, and only then the question.
bool ChangeWithTexts(CDaoDatabase* db, const CodeChanges& changes, const std::string& title,
                     const std::function<bool()>& work, const std::string& note) {
    // Without changes the work runs bare: no transaction is opened here and no step is noted, so
    // it must provide its own unit if it needs one.
    if (changes.empty()) return work();
    // What an earlier change left for the files is made first: its record is read before this one's.
    CompletePendingChanges(db);
    const CodeChange& first = changes.front();
    // The first change decides for the whole list, so deletes and renames must not be mixed in one
    // call.
    const bool deletes = first.newCode.empty();
    SearchGaps gaps;
    const std::vector<TextReference> references = FindTextReferences(db, changes, {}, gaps);
    const std::string what = ChangedCodes(changes);
    // A file that cannot be read might name the code, so the change stops altogether; a file that
    // can be read but not written is only mentioned in the question.
    if (!gaps.unreadable.empty()) {
        platform::prompt().message("下列文件或文件夹不能读取，无法查找其中是否引用着" + what + "，" +
                                       (deletes ? "不能删除" : "不能修改") + "！\n" + Listed(gaps.unreadable),
                                   platform::Icon::Stop);
        return false;
    }
    Touched touched = Split(references, gaps.unwritable);
    // Only texts that name the code forbid a delete; those whose figures would merely change do
    // not.
    if (deletes && !touched.naming.empty()) {
        TellDeleteRefused(touched.naming, first);
        return false;
    }
    const auto tooLong = [&](const std::vector<TextReference>& refused) {
        platform::prompt().message(
            title + "后，下列地方的文字超长，不能修改！\n" + DescribeReferences(refused),
            platform::Icon::Stop);
    };
    // Checked before asking, so the user is not asked to agree to something that must then be
    // refused. RewriteStoredTexts checks again, because the work may change texts in between.
    if (const auto refused = TooLong(db, touched.naming); !refused.empty()) {
        tooLong(refused);
        return false;
    }
    // A window that would write the old code back refuses before the user reads the list.
    if (!deletes && Outside().mayChange && !Outside().mayChange(db, touched.naming, changes)) return false;
    const bool one = changes.size() == 1;
    if (!deletes && !Ask(touched, title, one ? "“" + first.oldCode + "”" : "这些代码",
                         one ? "“" + first.newCode + "”" : "新的代码", note))
        return false;
    // Taken before the transaction, while the lists still show the state before the change;
    // Outside().record receives it later.
    const std::vector<bool> merges = Merges(db, changes, references);
    {
        // The work's own refusals are told once the unit has ended and the year file is free again.
        platform::HeldMessages held;
        // Declared after `held` and so destroyed before it: the transaction has ended by the time
        // the held messages are let go.
        platform::Transaction unit(*db);
        {
            // The records' own steps are this change's: it notes them whole below.
            const code_moves::OneStep whole;
            // The inner scope ends OneStep before the step is noted, as Note writes nothing while
            // one lives. When the work refuses, the function leaves without a commit.
            if (!work()) return false;
        }
        // Windows holding codes typed before this change find where they went at their save.
        code_moves::Note(db, changes);
        // A delete got this far only because no text names the code, so there is nothing to
        // rewrite or record.
        if (!deletes) {
            if (const auto refused = RewriteStoredTexts(db, changes); !refused.empty()) {
                // Undoes the work and the noted step together, so a refused rewrite leaves neither
                // the new code nor a step that windows would follow.
                unit.rollback();
                tooLong(refused);
                return false;
            }
            // Recorded inside the transaction, so the record of what the files still need is kept
            // or lost together with the change itself.
            if (Outside().record) Outside().record(db, changes, merges, touched.naming);
        }
        unit.commit();
    }
    // Windows and files come after the commit, when the change can no longer be rolled back.
    code_moves::TellHeldCodes(db, changes);
    if (Outside().complete) Outside().complete(db, Completion::afterChange);
    return true;
}

// A snapshot: codes added or removed later are not seen, so make a new one after a change.
MissingCodeCheck::MissingCodeCheck(CDaoDatabase* db)
    : accounts_(ReadCodes(db, "Subt")),
      projects_(ReadCodes(db, "PRG")),
      units_(ReadCodes(db, "CKDW")),
      entryTypes_(ReadCodes(db, "Flxz")) {}

// Accounts and entry types must match in full. Projects and units also exist as a beginning: 12
// counts as present when 1201 is in the list.
bool MissingCodeCheck::Exists(const NamedCode& code) const {
    switch (code.kind) {
        case CodeKind::account:
            return std::ranges::binary_search(accounts_, code.code);
        case CodeKind::project:
            return HasCodeBeginningWith(projects_, code.code);
        case CodeKind::unit:
            return HasCodeBeginningWith(units_, code.code);
        case CodeKind::entryType:
            return std::ranges::binary_search(entryTypes_, code.code);
    }
    return false;
}

std::vector<std::string> MissingCodeCheck::Missing(std::string_view text, TextSyntax syntax) const {
    std::vector<std::string> lines;
    // Codes are looked up one by one, patterns below against the accounts; a text can yield lines
    // from both, and an empty result means nothing is missing.
    for (const NamedCode& code : NamedCodes(text, syntax))
        if (!Exists(code)) lines.push_back(KindName(code.kind) + "“" + code.code + "”不存在");
    // A wildcard that no longer matches any account fetches nothing, as a missing code does.
    for (const std::string& pattern : WildcardAccounts(text, syntax))
        if (std::ranges::none_of(
                accounts_, [&](const std::string& account) { return MatchesPattern(pattern, account); }))
            lines.push_back("科目“" + pattern + "”不存在");
    return lines;
}

std::vector<std::string> MissingCodeCheck::Check(const std::string& where, std::string_view text,
                                                 TextSyntax syntax) const {
    std::vector<std::string> lines = Missing(text, syntax);
    for (std::string& line : lines)
        line.insert(0, where + "：");
    return lines;
}

// Numbering without a zero digit, hence the n - 1: 26 gives Z, 27 gives AA. For 28, 27 % 26 = 1
// puts B, then 27 / 26 = 1 puts A before it: AB. Zero or a negative column gives an empty text.
std::string ColumnLetters(int column) {
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

}  // namespace code_refs
