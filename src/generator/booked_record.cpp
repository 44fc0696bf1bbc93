// The record is one table of the year file; the marks it mirrors are written by set statements, one
// per marked column and direction (rewrite to the recording voucher, free what nothing records), so
// no statement runs per document. The few cost sheets are read and written one by one.
#include "generator/booked_record.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "generator/booked_record_journal.h"
#include "generator/booked_record_sql.h"
#include "generator/cost_sheet_marks.h"

namespace booked {

const std::vector<MarkedColumns>& Columns() {
    static const std::vector<MarkedColumns> columns = {
        {"'1'", "'0','5'", "TT", "CER", {{"GdDir", "GNo"}, {"P3", "GNO"}}, false, "PT"},
        {"'6'", "'1'", "STT", "SCER", {{"GdDir", "GNo"}}, false, "PT"},
        {"'7'", "'0','1'", "TT", "CER", {{"MoneySheetDir", "JNo"}, {"MoneySheet", "JNo"}}, false, "JT"},
        {"'2','3','4','5'", "'1','2','3','4'", "TT", "CER", {{"GdDir", "GNo"}, {"P3", "GNO"}}, true, "PT"},
    };
    return columns;
}

std::string Marked(const std::string& column) {
    return "Length(" + column + ")>0 And Trim(" + column + ")<>''";
}

std::string SameDocument(const MarkedColumns& c, const std::string& h, const std::string& b) {
    return "(" + b + ".PT Is Null Or (" + b + ".PT=Trim(Coalesce(" + h + "." + c.date + ",'')) And " + b +
           ".FNo=Trim(Coalesce(" + h + ".FNo,''))))";
}

std::string Identified(const MarkedColumns& c, const std::string& table, const std::string& key,
                       const std::string& b) {
    const auto& [head, headKey] = c.tables.front();
    if (table == head) return SameDocument(c, "d", b);
    return "Exists(Select 1 From chd." + std::string(head) + " h Where h.Yw=d.Yw And h." + headKey + "=d." +
           key + " And " + SameDocument(c, "h", b) + ")";
}

std::string Matching(const MarkedColumns& c, const std::string& table, const std::string& key) {
    return c.cost ? "b.GNo='' And b.PTT=d.PTT" : "b.GNo=d." + key + " And " + Identified(c, table, key, "b");
}

std::string YearText(CDaoDatabase& ledger) {
    const long year = GetSqlLong(&ledger, "Select PY From main.SYSTAB");
    return year >= 1000 && year <= 9999 ? std::to_string(year) : std::string("0000");
}

std::string HeadDatedBefore(const std::string& dateColumn, const std::string& year) {
    // A document without a date is of no earlier year (and the test is never null).
    const std::string date = "Trim(Coalesce(" + dateColumn + ",''))";
    return "(" + date + " Glob '[0-9][0-9][0-9][0-9]*' And Substr(" + date + ",1,4)<'" + year + "')";
}

std::string DatedBefore(const MarkedColumns& c, const std::string& table, const std::string& key,
                        const std::string& year) {
    const auto& [head, headKey] = c.tables.front();
    if (table == head) return HeadDatedBefore("d." + std::string(c.date), year);
    return "Exists(Select 1 From chd." + std::string(head) + " h Where h.Yw=d.Yw And h." + headKey + "=d." +
           key + " And " + HeadDatedBefore("h." + std::string(c.date), year) + ")";
}

std::string OwnEarlierMark(const MarkedColumns& c, const std::string& key) {
    const std::string head = c.tables.front().first;
    return "Exists(Select 1 From chd.PzMakerOwnMarks o Where o.Yw=d.Yw And o.GNo=d." + key + " And o.Col='" +
           head + "." + c.number + "' And o.TT=Coalesce(d." + c.month + ",'') And o.CER=Coalesce(d." +
           c.number + ",'') And o.Ledger=(Select Trim(CsVal) From main.SysCsTab Where Cs=" +
           std::to_string(kIdentityGroup) + " And CsN=0))";
}

bool KeepsOwnEarlierMarks(CDaoDatabase& ledger) {
    return GetSqlLong(&ledger, "Select Count(*) From chd.sqlite_master Where name='PzMakerOwnMarks'") > 0;
}

bool SheetOfEarlierYear(CDaoDatabase& ledger, int slot, std::int64_t sheet, const std::string& month,
                        const std::string& number, const std::string& year, const char* documents) {
    platform::Statement read(ledger, "Select Count(*),Total(" + HeadDatedBefore("PT", year) + ") From " +
                                         documents + ".GdDir Where Yw=? And PTT=? And TT=? And CER=?");
    read.bind(1, std::string_view(std::to_string(slot + 1)))
        .bind(2, std::string_view(TwoDigits(sheet)))
        .bind(3, std::string_view(month))
        .bind(4, std::string_view(number));
    read.step();
    const std::int64_t count = read.int64(0);
    const bool earlier = count > 0 && static_cast<std::int64_t>(read.real(1)) == count;
    read.reset();
    return earlier;
}

namespace {

// The cost mark of the record row `b` was on the document `d` until another program cleared it since
// the last mirror, and no row was entered under the document's number since (which would make it
// another document, or a line costing never saw).
std::string ClearedSince(const std::string& key, const std::string& b) {
    const std::string journal =
        "Select 1 From chd.PzMakerMarkJournal j Where j.Yw=d.Yw And j.GNo=d." + key + " And ";
    return "(Exists(" + journal + "j.Act='C' And Trim(Coalesce(j.WasTT,''))=" + b +
           ".TT And Trim(Coalesce(j.WasCer,''))=" + b + ".CER) And Not Exists(" + journal +
           "j.Act In ('A','N')))";
}

// The cost voucher of row `b` lost its documents' marks together with its sheet's slot (deleted, then
// the year file restored from before the deletion): none of the kind's documents of the month and of
// this year bears a mark, and the month's sheet is there without the voucher's.
std::string MonthClearedWhole(const std::string& b, const std::string& year) {
    // Read from the lines, which the mirror writes after the heads.
    return "(Not Exists(Select 1 From chd.P3 x Where x.YW=" + b + ".Yw And x.PTT=" + b + ".PTT And " +
           Marked("x.CER") +
           " And Not Exists(Select 1 From chd.GdDir h Where h.Yw=x.YW And h.GNo=x.GNO And " +
           HeadDatedBefore("h.PT", year) + ")) And Exists(Select 1 From chd.SysCsTab s Where s.Cs=6 And " +
           "s.CsN=Cast(" + b + ".PTT As Integer) And Instr(Coalesce(s.CsNa,'')," + b + ".TT||'_'||" + b +
           ".CER)=0))";
}

// A cost voucher's record names a month, not documents: it rewrites the marks already there and
// those it is known to have had, so that a document entered after the costing is not claimed by it.
// The month's documents of an earlier year (the inventory file carried over) are that year's costing.
std::string CostMarked(const MarkedColumns& c, const std::string& table, const std::string& key,
                       const std::string& b, const std::string& year) {
    return "(" + Marked("d." + std::string(c.number)) + " Or " + ClearedSince(key, b) + " Or " +
           MonthClearedWhole(b, year) + ") And Not " + DatedBefore(c, table, key, year);
}

}  // namespace

bool SlotOfEarlierYear(CDaoDatabase& ledger, int slot, std::int64_t sheet, const std::string& mark,
                       const std::string& year, const char* documents) {
    const std::size_t cut = mark.find('_');
    return cut != std::string::npos && SheetOfEarlierYear(ledger, slot, sheet, mark.substr(0, cut),
                                                          mark.substr(cut + 1), year, documents);
}

std::string TwoDigits(std::int64_t month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

void InsertCostRow(CDaoDatabase& db, const std::string& month, const std::string& number, char mark,
                   const std::string& sheet, const char* state) {
    const std::string ly(1, mark), yw(1, static_cast<char>(mark - 1));
    db.execute("Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Values(?,?,?,?,'',?,?)",
               {std::string_view(month), std::string_view(number), std::string_view(ly), std::string_view(yw),
                std::string_view(sheet), std::string_view(state)});
}

}  // namespace booked

using namespace booked;

namespace {

std::vector<std::string> PendingValues(const BookedVoucher* pending) {
    // No mark is empty: without a voucher being saved the second test matches nothing.
    if (!pending) return {std::string(), std::string(), std::string()};
    return {pending->month, pending->number, pending->mark};
}

// The rows of `t` whose marks the keys journalled since the last mirror may change: the documents of
// a touched key and, for a cost kind, of a touched month; found through the documents' indexes.
void CollectTouchedRows(CDaoDatabase& db, const MarkedColumns& c, const std::string& t,
                        const std::string& k) {
    db.execute("Delete From temp.PzMakerRows", platform::dbFailOnError);
    db.execute(
        "Insert Or Ignore Into temp.PzMakerRows(R) Select d.rowid From temp.PzMakerTouched x Cross Join "
        "chd." +
            t + " d On d.Yw=x.Yw And d." + k + "=x.GNo Where x.GNo<>'' And x.Yw In (" + c.kinds + ")",
        platform::dbFailOnError);
    if (c.cost)
        db.execute(
            "Insert Or Ignore Into temp.PzMakerRows(R) Select d.rowid From temp.PzMakerTouched x Cross "
            "Join chd." +
                t + " d On d.Yw=x.Yw And d.PTT=x.PTT Where x.GNo='' And x.Yw In (" + c.kinds + ")",
            platform::dbFailOnError);
}

// The mark of `d` is one this year file's rows of its document had since the last mirror (renumbered,
// renamed, re-dated, let go): the year file's journal says so (temp.PzMakerMoved, empty when the
// journal cannot be believed).
std::string HadSinceLastMirror(const MarkedColumns& c, const std::string& k) {
    return "Exists(Select 1 From temp.PzMakerMoved x Where x.Yw=d.Yw And x.GNo=d." + k +
           " And x.WasTT=Coalesce(d." + c.month + ",'') And x.WasCer=Coalesce(d." + c.number + ",''))";
}

// What the mirror goes by: the voucher being saved, the year file's year, and whether the inventory
// file's notes of this year file's marks on earlier years' documents are to be believed (they were
// kept before this mirror: a file that had none notes what the record names).
struct MirrorPass {
    std::vector<std::string> pending;
    std::string year;
    bool notesKept = false;
};

// A mark on a document of an earlier year is that year's unless the inventory file notes it as this
// year file's (written by this year file, not written over since), or a row of the record that holds
// it no longer (let go) is one the user freed (PTT ""). So a mark the earlier year wrote over this
// year's (the file carried over again) stays when this year's voucher goes, also under the same
// number, and one no row names stays as the record's first build keeps such marks. Without notes the
// row's voucher (PTT "03_转01"; "" for any) or a number the journal knows the row had stands for
// them. A cost row names a month, which the earlier year's documents share with this year's: no cost
// row of this year file is theirs.
std::string EarlierYearKept(const MarkedColumns& c, const std::string& t, const std::string& k,
                            const MirrorPass& pass) {
    if (c.cost) return " And Not " + DatedBefore(c, t, k, pass.year);
    const std::string mark =
        "Coalesce(d." + std::string(c.month) + ",'')||'_'||Coalesce(d." + c.number + ",'')";
    const std::string letGo = pass.notesKept
                                  ? std::string("b.PTT=''")
                                  : "(b.PTT='' Or b.PTT=" + mark + " Or " + HadSinceLastMirror(c, k) + ")";
    return " And Not (" + DatedBefore(c, t, k, pass.year) + " And Not " + OwnEarlierMark(c, k) +
           " And Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=d.Yw And " + Matching(c, t, k) +
           " And b.LY In (" + c.marks + ") And " + letGo + "))";
}

// A mark on a document of an earlier year that the inventory file does not note as this year file's
// was written by that year (the file carried over again after that year booked the document too): it
// is not written over, and the data-relationship check lists the document with this year's voucher.
// So also in a whole check (putting right, either file put back from a copy). Without notes a mark
// this year's voucher had since the last mirror (renumbered, renamed, re-dated) is taken for its own.
std::string EarlierYearsMarkStays(const MarkedColumns& c, const std::string& t, const std::string& k,
                                  const MirrorPass& pass) {
    if (c.cost) return {};
    return " And Not (" + Marked("d." + std::string(c.number)) + " And " + DatedBefore(c, t, k, pass.year) +
           (pass.notesKept ? std::string() : " And Not " + HadSinceLastMirror(c, k)) + " And Not " +
           OwnEarlierMark(c, k) + ")";
}

// A document whose mark is kept (St 'K': another writer's, met when the file was taken over) keeps
// it even where a living voucher of this year file books the document too: both are listed by the
// data-relationship check, and the user, not the mirror, chooses which goes.
std::string KeptMarkStays(const MarkedColumns& c, const std::string& k) {
    if (c.cost) return {};
    return std::string(" And Not Exists(Select 1 From main.PzMakerBooked x Where x.Yw=d.Yw And x.GNo=d.") +
           k + " And x.St='K' And x.LY In (" + c.marks + "))";
}

// Every marked row of `c`'s tables: the record's rows lead, each written onto its document.
void MirrorColumns(CDaoDatabase& db, const MarkedColumns& c, const MirrorPass& pass) {
    const std::vector<std::string>& pending = pass.pending;
    const std::string& year = pass.year;
    const std::string m = c.month, n = c.number;
    for (const auto& [table, key] : c.tables) {
        const std::string k = key, t = table;
        const std::string wanted =
            std::string(
                "Select b.Yw,b.GNo,b.PTT,b.TT,b.CER,b.PT,b.FNo From main.PzMakerBooked b Where b.LY In (") +
            c.marks + ") And " + (c.cost ? "b.GNo=''" : "b.GNo<>''") + " And " + kLiving;
        const std::string joined = c.cost ? "d.Yw=w.Yw And d.PTT=w.PTT And " + CostMarked(c, t, k, "w", year)
                                          : "d.Yw=w.Yw And d." + k + "=w.GNo And " + Identified(c, t, k, "w");
        db.execute("Update chd." + t + " As d Set " + m + "=w.TT," + n + "=w.CER From (" + wanted +
                       ") As w Where " + joined + " And (Coalesce(d." + m + ",'')<>w.TT Or Coalesce(d." + n +
                       ",'')<>w.CER)" + EarlierYearsMarkStays(c, t, k, pass) + KeptMarkStays(c, k),
                   pending);
        db.execute("Update chd." + t + " As d Set " + m + "=''," + n + "='' Where d.Yw In (" + c.kinds +
                       ") And " + Marked("d." + n) +
                       " And Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=d.Yw And " +
                       Matching(c, t, k) + " And b.LY In (" + c.marks + ") And " + kHeld + ")" +
                       EarlierYearKept(c, t, k, pass),
                   platform::dbFailOnError);
    }
}

// The same for the touched rows alone (temp.PzMakerRows): each row leads, found by its rowid, and
// looks up the record's rows of its key, so nothing is scanned.
void MirrorTouchedColumns(CDaoDatabase& db, const MarkedColumns& c, const MirrorPass& pass) {
    const std::vector<std::string>& pending = pass.pending;
    const std::string& year = pass.year;
    const std::string m = c.month, n = c.number;
    for (const auto& [table, key] : c.tables) {
        const std::string k = key, t = table;
        CollectTouchedRows(db, c, t, k);
        const std::string recorded =
            std::string("From main.PzMakerBooked b Where b.LY In (") + c.marks + ") And " + kLiving +
            " And " +
            (c.cost ? "b.GNo='' And b.Yw=d.Yw And b.PTT=d.PTT And " + CostMarked(c, t, k, "b", year)
                    : "b.GNo<>'' And b.Yw=d.Yw And b.GNo=d." + k + " And " + Identified(c, t, k, "b"));
        const std::string touched = " Where d.rowid In (Select R From temp.PzMakerRows) And ";
        db.execute("Update chd." + t + " As d Set (" + m + "," + n + ")=(Select b.TT,b.CER " + recorded +
                       " Limit 1)" + touched + "Exists(Select 1 " + recorded + " And (Coalesce(d." + m +
                       ",'')<>b.TT Or Coalesce(d." + n + ",'')<>b.CER))" +
                       EarlierYearsMarkStays(c, t, k, pass) + KeptMarkStays(c, k),
                   pending);
        db.execute("Update chd." + t + " As d Set " + m + "=''," + n + "=''" + touched + "+d.Yw In (" +
                       c.kinds + ") And " + Marked("d." + n) +
                       " And Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=d.Yw And " +
                       Matching(c, t, k) + " And b.LY In (" + c.marks + ") And " + kHeld + ")" +
                       EarlierYearKept(c, t, k, pass),
                   platform::dbFailOnError);
    }
}

// A cost row's Yw is its mark's kind ('1' to '4'), named so that the record's index finds the few
// cost rows among the documents' many.
void MirrorSheets(CDaoDatabase& db, const std::vector<std::string>& pending, const std::string& year) {
    std::map<SlotKey, std::string> recorded;
    std::set<SlotKey> kept;
    platform::Statement read(db, std::string("Select b.LY,b.PTT,b.TT,b.CER,") + kLiving +
                                     " From main.PzMakerBooked b Where b.Yw In ('1','2','3','4') And "
                                     "b.GNo='' And b.LY In ('2','3','4','5') And " +
                                     kHeld);
    for (std::size_t i = 0; i < pending.size(); ++i)
        read.bind(static_cast<int>(i + 1), std::string_view(pending[i]));
    while (read.step()) {
        const SlotKey key{read.text(0)[0] - '2', read.text(1)};
        if (read.int64(4) == 0)
            kept.insert(key);
        else
            recorded.emplace(key, CostMarkOf(read.text(2), read.text(3)));
    }
    // A slot one row books is written even when a held row of an earlier voucher names the month.
    for (const auto& [key, mark] : recorded)
        kept.erase(key);
    read.reset();
    std::vector<std::pair<std::int64_t, std::string>> changed;
    platform::Statement sheets(db, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        const std::string month = TwoDigits(sheets.int64(0));
        CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        bool differs = false;
        for (int slot = 0; slot < kCostSlots; ++slot) {
            const SlotKey key{slot, month};
            if (kept.contains(key)) continue;
            const auto found = recorded.find(key);
            const std::string want = found == recorded.end() ? std::string() : found->second;
            if (marks.Slot(slot) == want) continue;
            // A slot whose mark only an earlier year's documents bear is that year's, whether or not a
            // voucher of this year booked the month too.
            if (!marks.Slot(slot).empty() &&
                SlotOfEarlierYear(db, slot, sheets.int64(0), marks.Slot(slot), year))
                continue;
            marks.Set(slot, want);
            differs = true;
        }
        if (differs) changed.emplace_back(sheets.int64(0), marks.Text());
    }
    sheets.reset();
    for (const auto& [sheet, text] : changed)
        db.execute("Update chd.SysCsTab Set CsNa=? Where Cs=6 And CsN=?", {std::string_view(text), sheet});
}

}  // namespace

namespace {

// A note of a document deleted and entered again bearing the noted mark: the inventory program saved
// it, or carried an earlier year's copy of it over again, which that year may have booked under the
// very same number.
struct EnteredAgain {
    std::int64_t rowid = 0;
    std::string yw, number, month, voucher, documentYear, date, partner;
    char mark = 0;
    bool theirs = false;
};

std::vector<EnteredAgain> NotesEnteredAgain(CDaoDatabase& ledger, const std::string& journalled) {
    std::vector<EnteredAgain> notes;
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        const auto& [head, key] = c.tables.front();
        const std::string date = "Trim(Coalesce(h." + std::string(c.date) + ",''))";
        platform::Statement read(
            ledger, "Select o.rowid,o.Yw,o.GNo,o.TT,o.CER,Substr(" + date + ",1,4)," + date +
                        ",Trim(Coalesce(h.FNo,'')) From chd.PzMakerOwnMarks o Join chd." + head +
                        " h On h.Yw=o.Yw And h." + key + "=o.GNo Where o.Col='" + head + "." + c.number +
                        "' And " + journalled + " And j.Act In ('A','R')) Group By o.rowid");
        while (read.step())
            notes.push_back({read.int64(0), read.text(1), read.text(2), read.text(3), read.text(4),
                             read.text(5), read.text(6), read.text(7), c.marks[1]});
        read.reset();
    }
    return notes;
}

// Looks for each note in the year files of this folder: one whose record books the document under the
// noted number makes the mark that year's. `known` gets the years whose files were read.
void LookInOtherYears(CDaoDatabase& ledger, std::vector<EnteredAgain>& notes, std::set<std::string>& known) {
    for (const std::string& path : OtherYearFiles(ledger)) {
        try {
            CDaoDatabase year(path);
            if (GetSqlLong(&year, "Select Count(*) From sqlite_master Where name='PzMakerBooked'") == 0)
                continue;
            platform::Statement booked(
                year,
                "Select 1 From PzMakerBooked b Join CerDir c On c.TT=b.TT And c.CER=b.CER "
                "And Trim(c.LY)=b.LY Where b.Yw=? And b.GNo=? And b.TT=? And b.CER=? And "
                "b.St='' Limit 1");
            for (EnteredAgain& note : notes) {
                for (int i = 0;
                     const std::string* value : {&note.yw, &note.number, &note.month, &note.voucher})
                    booked.bind(++i, std::string_view(*value));
                note.theirs = note.theirs || booked.step();
                booked.reset();
            }
            known.insert(YearText(year));
        } catch (const platform::SqlError&) {
            // Held, or not a year file: its year tells nothing.
        }
    }
}

// Every year from the document's to the one before this year file's was read: only those years' files
// may have carried a copy of the document into this inventory file.
bool EveryYearRead(const EnteredAgain& note, const std::set<std::string>& known, const std::string& year) {
    const auto number = [](const std::string& text) {
        int value = 0;
        for (const char digit : text)
            value = value * 10 + (digit - '0');
        return value;
    };
    if (note.documentYear.size() != 4 || year.size() != 4) return false;
    for (int y = number(note.documentYear); y < number(year); ++y)
        if (!known.contains(std::to_string(y))) return false;
    return true;
}

// A mark this year file can no longer tell as its own (it may be an earlier year's of the same number,
// whose year file is not in this folder to say) is kept as it is: the mirror neither frees nor writes
// over it, and the data-relationship check lists it until the user frees it. Such a kept row has the
// number "*" and no month, where a kept row of the record's first build or of a takeover has neither:
// no voucher's number, so a deletion or renumbering of this year's voucher passes it by.
void KeepMarkNotToldApart(CDaoDatabase& ledger, const EnteredAgain& note) {
    const std::string ly(1, note.mark);
    ledger.execute(
        "Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) Select '','*',?1,?2,?3,'','K',?4,?5 "
        "Where Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=?2 And b.GNo=?3 And b.LY=?1 And "
        "b.St='K')",
        {std::string_view(ly), std::string_view(note.yw), std::string_view(note.number),
         std::string_view(note.date), std::string_view(note.partner)});
}

// The inventory file's journal (whoever writes the documents: the inventory program carrying an
// earlier year's documents over again) names the documents written since the last mirror, by other
// programs alone (a claim's own writes are not journalled): their marks are no longer the ones this or
// any year file wrote there. A document changed in place with its mark as it was keeps its note; one
// renumbered, given another mark on the way, or no longer bearing the mark does not. One deleted and
// entered again bearing the noted mark (as the inventory program saves a carried document, and as it
// carries the earlier year's copy over again) keeps its note only where this year file can tell that no
// earlier year booked it under that very number: every year from the document's on has its year file
// in this folder, read, and none of them books it so. A year that booked it takes the mark; a year that
// cannot be read, or lies elsewhere, leaves the mark kept and listed. The journal keeps the goods mark
// a row had, not a sale's revenue mark: a note of that goes at any change in place.
void ForgetMarksWrittenElsewhere(CDaoDatabase& ledger) {
    std::string bearsNoted;
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        const auto& [head, key] = c.tables.front();
        bearsNoted += " Or (o.Col='" + std::string(head) + "." + c.number +
                      "' And Exists(Select 1 From chd." + head + " h Where h.Yw=o.Yw And h." + key +
                      "=o.GNo And Coalesce(h." + c.month + ",'')=o.TT And Coalesce(h." + c.number +
                      ",'')=o.CER))";
    }
    const std::string journalled =
        "Exists(Select 1 From chd.PzMakerMarkJournal j Where j.Yw=o.Yw And j.GNo=o.GNo";
    ledger.execute(
        "Delete From chd.PzMakerOwnMarks As o Where " + journalled + ") And (" + journalled +
            " And (j.Act='N' Or (j.Act='C' And (o.Col='GdDir.SCER' Or Coalesce(j.WasTT,'')<>o.TT Or "
            "Coalesce(j.WasCer,'')<>o.CER)))) Or Not (0" +
            bearsNoted + "))",
        platform::dbFailOnError);
    std::vector<EnteredAgain> enteredAgain = NotesEnteredAgain(ledger, journalled);
    if (enteredAgain.empty()) return;
    std::set<std::string> known;
    LookInOtherYears(ledger, enteredAgain, known);
    const std::string year = YearText(ledger);
    for (const EnteredAgain& note : enteredAgain) {
        if (!note.theirs && EveryYearRead(note, known, year)) continue;
        ledger.execute("Delete From chd.PzMakerOwnMarks Where rowid=?", {note.rowid});
        if (!note.theirs) KeepMarkNotToldApart(ledger, note);
    }
}

// Where the inventory file's journal sequence stands.
std::int64_t MarkJournalSequence(CDaoDatabase& ledger) {
    return GetSqlLong(
        &ledger, "Select Coalesce((Select seq From chd.sqlite_sequence Where name='PzMakerMarkJournal'),0)");
}

// Rows of a voucher gone go; those of documents of an earlier year are let go (St 'R') instead, so
// that the next mirror frees their marks, which are this year file's, and not keep them as the
// earlier year's (it drops them after). A row let go remembers the voucher it was let go from ("03_转01"
// in PTT, which a document's row leaves empty), so that only that voucher's mark is freed: the earlier
// year may have written its own over it. A row a deletion from the list detached takes `detachedFrom`,
// the voucher being deleted ("" when not known). `where` numbers its parameters (?1...).
void LetGo(CDaoDatabase& ledger, const std::string& where, std::vector<std::string> values,
           const std::string& detachedFrom = {}) {
    std::vector<std::string> withVoucher = values;
    withVoucher.push_back(detachedFrom);
    ledger.execute("Update main.PzMakerBooked Set St='R',PTT=Case When CER<>'' Then TT||'_'||CER Else ?" +
                       std::to_string(withVoucher.size()) + " End,TT='',CER='' Where " + where + " And " +
                       HeadDatedBefore("PT", YearText(ledger)),
                   withVoucher);
    ledger.execute("Delete From main.PzMakerBooked Where " + where, values);
}

const MarkedColumns& ColumnsOfKind(int kind) {
    return Columns()[kind == 6 ? 1 : kind == 7 || kind == 8 ? 2 : 0];
}

}  // namespace

void RecordClaim(CDaoDatabase& ledger, int kind, char mark, const std::string& costMonth,
                 const std::string& month, const std::string& number) {
    // Detached rows named by month and number both, so that the index serves the whole delete.
    LetGo(ledger, "St='' And ((TT=?1 And CER=?2) Or (TT='' And CER=''))", {month, number});
    const std::string ly(1, mark);
    if (kind >= 1 && kind <= 4) {
        // What held the free sheet's slot before (a kept mark since freed, a voucher gone) is over.
        ledger.execute(
            "Delete From main.PzMakerBooked As b Where b.LY=?1 And b.GNo='' And b.PTT=?2 And (b.St='K' Or " +
                std::string(kHeadless) + ")",
            {std::string_view(ly), std::string_view(costMonth)});
        // Its marks are written with it: the next mirror has nothing to find in the new row.
        const UnheardClaim unheard(ledger);
        InsertCostRow(ledger, month, number, mark, costMonth, "");
        return;
    }
    const std::string yw = kind == 6                ? "1"
                           : kind == 7 || kind == 8 ? std::to_string(kind - 7)
                                                    : std::to_string(kind);
    // Only free documents are claimed: rows kept for them, or left by a voucher gone, are over.
    ledger.execute(
        "Delete From main.PzMakerBooked As b Where b.LY=?1 And b.Yw=?2 And b.GNo In (Select No From "
        "temp.PzMakerChosen) And (b.St='K' Or " +
            std::string(kHeadless) + ")",
        {std::string_view(ly), std::string_view(yw)});
    // The document's date and partner tell it from another the inventory program enters under its number.
    const MarkedColumns& c = ColumnsOfKind(kind);
    const auto& [head, key] = c.tables.front();
    const std::string of =
        std::string(" From chd.") + head + " d Where d.Yw=?4 And d." + key + "=c.No Limit 1),'')";
    // Their marks are written with them: the next mirror has nothing to find in the new rows.
    const UnheardClaim unheard(ledger);
    ledger.execute(
        "Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) Select ?1,?2,?3,?4,c.No,'','',"
        "Coalesce((Select Trim(Coalesce(d." +
            std::string(c.date) + ",''))" + of + ",Coalesce((Select Trim(Coalesce(d.FNo,''))" + of +
            " From temp.PzMakerChosen c",
        {std::string_view(month), std::string_view(number), std::string_view(ly), std::string_view(yw)});
}

void NoteOwnEarlierMarks(CDaoDatabase& ledger, const std::string& keys,
                         const std::vector<std::string>& values, std::optional<std::int64_t> writtenAfter) {
    // Made with the journals at the first mirror; a claim before it has nothing to keep them in.
    const std::string identity = LedgerIdentity(ledger);
    if (identity.empty() || !KeepsOwnEarlierMarks(ledger)) return;
    std::vector<std::string> bound = {identity};
    bound.insert(bound.end(), values.begin(), values.end());
    const std::string year = YearText(ledger);
    const auto keyed = [&](const std::string& of) {
        return keys.empty() ? std::string() : " And (" + of + ".Yw," + of + ".GNo) In (" + keys + ")";
    };
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        const auto& [head, key] = c.tables.front();
        const std::string column = std::string(head) + "." + c.number;
        // The documents of an earlier year whose mark a row of the record holds: rows of a living voucher
        // and of a head gone without the program alike. Rows that know their document's date are
        // narrowed by it before the document is read.
        const std::string held =
            " From main.PzMakerBooked b Join chd." + std::string(head) + " d On d.Yw=b.Yw And d." + key +
            "=b.GNo And " + SameDocument(c, "d", "b") + " Where b.LY In (" + c.marks + ") And b.Yw In (" +
            c.kinds + ") And b.GNo<>'' And b.St='' And b.CER<>'' And (b.PT Is Null Or " +
            HeadDatedBefore("b.PT", year) + ") And " + HeadDatedBefore("d." + std::string(c.date), year) +
            " And Coalesce(d." + c.month + ",'')=b.TT And Coalesce(d." + c.number + ",'')=b.CER";
        // A note goes once its document no longer bears the mark, or no row holds it.
        ledger.execute("Delete From chd.PzMakerOwnMarks As o Where o.Ledger=?1 And o.Col='" + column + "'" +
                           keyed("o") + " And Not Exists(Select 1" + held + " And d.Yw=o.Yw And d." + key +
                           "=o.GNo And b.TT=o.TT And b.CER=o.CER)",
                       bound);
        // A mark is noted when this year file wrote it: the claim's, or one the mirror wrote since the
        // inventory file's journal stood at `writtenAfter`. A mark that equals the row's without this
        // year file having written it (the earlier year booked the document under the same number, and
        // it came over again) is not this year file's.
        const std::string written =
            writtenAfter ? " And Exists(Select 1 From chd.PzMakerMarkJournal j Where j.Seq>" +
                               std::to_string(*writtenAfter) + " And j.Yw=d.Yw And j.GNo=d." + key + ")"
                         : std::string();
        ledger.execute(
            "Insert Into chd.PzMakerOwnMarks(Ledger,Col,Yw,GNo,TT,CER) Select Distinct ?1,'" + column +
                "',d.Yw,d." + key + ",b.TT,b.CER" + held + keyed("b") + written +
                " And Not Exists(Select 1 From chd.PzMakerOwnMarks o Where o.Ledger=?1 And o.Col='" + column +
                "' And o.Yw=d.Yw And o.GNo=d." + key + " And o.TT=b.TT And o.CER=b.CER)",
            bound);
    }
}

void MoveBookedRecord(CDaoDatabase& ledger, const std::string& mark, const std::string& oldMonth,
                      const std::string& oldNumber, const std::string& newMonth,
                      const std::string& newNumber) {
    // Rows a deletion from the voucher list detached (month and number emptied) are gone for good;
    // both columns named, so that the index finds them in a record of many years.
    // A deletion from the list detached its own voucher's.
    LetGo(ledger, "St='' And TT='' And CER=''", {}, newNumber.empty() ? oldMonth + "_" + oldNumber : "");
    if (newNumber.empty()) {
        LetGo(ledger, "St='' And TT=?1 And CER=?2 And LY=?3",
              {std::string(oldMonth), std::string(oldNumber), std::string(mark)});
        return;
    }
    if (newMonth == oldMonth && newNumber == oldNumber) return;
    // Rows of a voucher that had the new number before are not this one's.
    LetGo(ledger, "St='' And TT=?1 And CER=?2", {std::string(newMonth), std::string(newNumber)});
    ledger.execute("Update main.PzMakerBooked Set TT=?1,CER=?2 Where St='' And TT=?3 And CER=?4 And LY=?5",
                   {std::string_view(newMonth), std::string_view(newNumber), std::string_view(oldMonth),
                    std::string_view(oldNumber), std::string_view(mark)});
}

void MirrorBookedRecord(CDaoDatabase& ledger, const BookedVoucher* pending, MirrorScope scope) {
    // Collected in any case: the journals are made where missing. Putting right, the user's repair,
    // writes every mark from the record.
    const bool notesKept = KeepsOwnEarlierMarks(ledger);
    const HeardChanges heard = CollectTouchedKeys(ledger);
    const bool changedOnly = scope == MirrorScope::Changed;
    const MirrorPass pass{PendingValues(pending), YearText(ledger), notesKept};
    // What another program wrote since the last mirror is no longer this year file's; what this
    // mirror writes is journalled after `before`.
    if (notesKept) ForgetMarksWrittenElsewhere(ledger);
    const std::int64_t before = MarkJournalSequence(ledger);
    for (const MarkedColumns& c : Columns())
        (heard.touchedOnly && changedOnly ? MirrorTouchedColumns : MirrorColumns)(ledger, c, pass);
    MirrorSheets(ledger, pass.pending, pass.year);
    // Only what was heard may change a note: nothing heard (a mirror right after a claim), nothing to do.
    const bool keyed = heard.touchedOnly && changedOnly;
    if (!keyed || GetSqlLong(&ledger, "Select Count(*) From (Select 1 From temp.PzMakerTouched Limit 1)") > 0)
        NoteOwnEarlierMarks(ledger, keyed ? "Select Yw,GNo From temp.PzMakerTouched" : "", {},
                            notesKept ? std::optional<std::int64_t>(before) : std::nullopt);
    // Rows let go have freed their marks; both columns named, so that the index finds them.
    ledger.execute("Delete From main.PzMakerBooked Where TT='' And CER='' And St='R'",
                   platform::dbFailOnError);
    WriteMirrorToken(ledger);
}

void ReleaseKeptMarks(CDaoDatabase& ledger) {
    // Let go rather than deleted: a mark the user frees is freed on a document of an earlier year too.
    // A row whose head is gone stays while a generated voucher of its kind (of any month) that no row
    // names may be that head renumbered or moved.
    ledger.execute(
        "Update main.PzMakerBooked As b Set St='R',TT='',CER='' Where (b.St='K' Or (" +
            std::string(kHeadless) + " And Not " + kUnnamedOfRow +
            ")) And Exists(Select 1 From temp.SourceMarkPutRight r Where r.LY=b.LY And r.Yw=b.Yw And "
            "r.No=b.GNo And r.PTT=b.PTT)",
        platform::dbFailOnError);
}

// ---- A file another account set registered, taken over.

namespace {

// The cost sheets' slots that no row of the record keeps or a living voucher books.
std::vector<std::pair<char, std::string>> UnrecordedSlots(CDaoDatabase& db) {
    std::set<SlotKey> known;
    platform::Statement read(
        db, std::string("Select b.LY,b.PTT From main.PzMakerBooked b Where b.Yw In "
                        "('1','2','3','4') And b.GNo='' And b.LY In ('2','3','4','5') And ") +
                kHeld);
    while (read.step())
        known.insert({read.text(0)[0] - '2', read.text(1)});
    read.reset();
    std::vector<std::pair<char, std::string>> unrecorded;
    platform::Statement sheets(db, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        const std::string month = TwoDigits(sheets.int64(0));
        const CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        for (int slot = 0; slot < kCostSlots; ++slot)
            if (!marks.Slot(slot).empty() && !known.contains({slot, month}))
                unrecorded.emplace_back(static_cast<char>('2' + slot), month);
    }
    return unrecorded;
}

}  // namespace

void KeepOtherWritersMarks(CDaoDatabase& ledger) {
    for (const auto& [mark, month] : UnrecordedSlots(ledger))
        InsertCostRow(ledger, "", "", mark, month, "K");
    for (const MarkedColumns& c : Columns()) {
        const std::string m = c.month, n = c.number;
        for (const auto& [table, key] : c.tables) {
            const std::string k = key, t = table;
            const bool head = t == c.tables.front().first;
            // A cost voucher's row names the month of its kind's documents; any other the document,
            // by its date and partner where the table has them.
            const std::string kept =
                c.cost
                    ? "Cast(d.Yw+1 As Text),d.Yw,'',d.PTT,Null,Null"
                    : "'" + std::string(c.marks).substr(1, 1) + "',d.Yw,d." + k + ",''," +
                          (head ? "Trim(Coalesce(d." + std::string(c.date) + ",'')),Trim(Coalesce(d.FNo,''))"
                                : std::string("Null,Null"));
            // A document's mark is this record's only when a row holds that very mark (or keeps it);
            // a row of the document with another voucher does not make the mark its own.
            const std::string sameMark = c.cost ? std::string()
                                                : " And (b.St='K' Or (b.TT=Trim(Coalesce(d." + m +
                                                      ",'')) And b.CER=Trim(Coalesce(d." + n + ",''))))";
            ledger.execute(
                "Insert Into main.PzMakerBooked(LY,Yw,GNo,PTT,PT,FNo,TT,CER,St) Select Distinct " + kept +
                    ",'','','K' From chd." + t + " d Where d.Yw In (" + c.kinds + ") And Trim(Coalesce(d." +
                    n + ",''))<>'' And Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=d.Yw And " +
                    Matching(c, t, k) + " And b.LY In (" + c.marks + ") And " + kHeld + sameMark + ")",
                platform::dbFailOnError);
        }
    }
}

std::vector<std::string> KeptOverLivingVouchers(CDaoDatabase& ledger) {
    std::vector<std::string> listed;
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        const auto& [head, key] = c.tables.front();
        platform::Statement read(
            ledger, "Select Distinct Trim(d." + std::string(key) + "),Trim(Coalesce(d." + c.month +
                        ",''))||'_'||Trim(Coalesce(d." + c.number + ",'')),b.TT||'_'||b.CER From chd." +
                        head + " d Join main.PzMakerBooked k On k.Yw=d.Yw And k.GNo=d." + key +
                        " And k.St='K' And k.LY In (" + c.marks +
                        ") Join main.PzMakerBooked b On b.Yw=d.Yw And " + "b.GNo=d." + key +
                        " And b.St='' And b.CER<>'' And b.LY In (" + c.marks + ") And " +
                        SameDocument(c, "d", "b") + " Where d.Yw In (" + c.kinds + ") And " +
                        Marked("d." + std::string(c.number)) + " Order By 1");
        while (read.step())
            listed.push_back("单据" + read.text(0) + "：标记" + read.text(1) + "，本账套凭证" + read.text(2));
        read.reset();
    }
    return listed;
}
