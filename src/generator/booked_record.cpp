// The record is one table of the year file; the marks it mirrors are written by set statements, one
// per marked column and direction (rewrite to the recording voucher, free what nothing records), so
// no statement runs per document. The few cost sheets are read and written one by one.
#include "generator/booked_record.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "generator/cost_sheet_marks.h"

namespace {

constexpr int kRecordGroup = 9132;
constexpr int kCostSlots = 4;

// A column pair of the inventory file that carries marks of one kind of voucher, with the tables that
// hold it: the heads first, then the lines that follow them.
struct MarkedColumns {
    const char* marks;  // the source marks of the vouchers that write it, as an SQL list
    const char* kinds;  // the documents' Yw, as an SQL list
    const char* month;
    const char* number;
    std::vector<std::pair<const char*, const char*>> tables;  // table, key column
    bool cost;  // a cost voucher books the documents of its kind costed in its sheet's month
};

const std::vector<MarkedColumns>& Columns() {
    static const std::vector<MarkedColumns> columns = {
        {"'1'", "'0','5'", "TT", "CER", {{"GdDir", "GNo"}, {"P3", "GNO"}}, false},
        {"'6'", "'1'", "STT", "SCER", {{"GdDir", "GNo"}}, false},
        {"'7'", "'0','1'", "TT", "CER", {{"MoneySheetDir", "JNo"}, {"MoneySheet", "JNo"}}, false},
        {"'2','3','4','5'", "'1','2','3','4'", "TT", "CER", {{"GdDir", "GNo"}, {"P3", "GNO"}}, true},
    };
    return columns;
}

// Whether the record row `b` is held by a living voucher: a head of its month, number and mark in
// CerDir, or the voucher being saved (?1, ?2, ?3). A voucher's rows go with its deletion, so rows
// whose number no head holds are those of a voucher whose head is still to be written in the same
// unit of work; a head of another mark on that number (typed by hand since) holds none of them.
constexpr const char* kLiving =
    "(b.St='' And b.CER<>'' And (Exists(Select 1 From main.CerDir c Where c.TT=b.TT And c.CER=b.CER And "
    "Trim(c.LY)=b.LY) Or Not Exists(Select 1 From main.CerDir c Where c.TT=b.TT And c.CER=b.CER) Or "
    "(b.TT=?1 And b.CER=?2 And b.LY=?3)))";

std::vector<std::string> PendingValues(const BookedVoucher* pending) {
    // No mark is empty: without a voucher being saved the second test matches nothing.
    if (!pending) return {std::string(), std::string(), std::string()};
    return {pending->month, pending->number, pending->mark};
}

// A mark column holding more than blanks; the length test first spares most rows, which carry no
// mark, the call of Trim.
std::string Marked(const std::string& column) {
    return "Length(" + column + ")>0 And Trim(" + column + ")<>''";
}

std::string Matching(const MarkedColumns& c, const std::string& key) {
    return c.cost ? "b.GNo='' And b.PTT=d.PTT" : "b.GNo=d." + key;
}

void MirrorColumns(CDaoDatabase& db, const MarkedColumns& c, const std::vector<std::string>& pending) {
    const std::string m = c.month, n = c.number;
    for (const auto& [table, key] : c.tables) {
        const std::string k = key;
        const std::string wanted =
            std::string("Select b.Yw,b.GNo,b.PTT,b.TT,b.CER From main.PzMakerBooked b Where b.LY In (") +
            c.marks + ") And " + (c.cost ? "b.GNo=''" : "b.GNo<>''") + " And " + kLiving;
        // A cost voucher's record names a month, not documents: only marks already there are
        // rewritten, so a document entered after the costing is not claimed by it.
        const std::string joined =
            c.cost ? "d.Yw=w.Yw And d.PTT=w.PTT And " + Marked("d." + n) : "d.Yw=w.Yw And d." + k + "=w.GNo";
        db.execute("Update chd." + std::string(table) + " As d Set " + m + "=w.TT," + n + "=w.CER From (" +
                       wanted + ") As w Where " + joined + " And (Coalesce(d." + m +
                       ",'')<>w.TT Or Coalesce(d." + n + ",'')<>w.CER)",
                   pending);
        db.execute("Update chd." + std::string(table) + " As d Set " + m + "=''," + n +
                       "='' Where d.Yw In (" + c.kinds + ") And " + Marked("d." + n) +
                       " And Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=d.Yw And " +
                       Matching(c, k) + " And b.LY In (" + c.marks + ") And (b.St='K' Or " + kLiving + "))",
                   pending);
    }
}

std::string TwoDigits(std::int64_t month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

using SlotKey = std::pair<int, std::string>;  // slot, sheet month as the documents write it

void MirrorSheets(CDaoDatabase& db, const std::vector<std::string>& pending) {
    std::map<SlotKey, std::string> recorded;
    std::set<SlotKey> kept;
    platform::Statement read(db,
                             std::string("Select b.LY,b.PTT,b.TT,b.CER,b.St From main.PzMakerBooked b "
                                         "Where b.GNo='' And b.LY In ('2','3','4','5') And (b.St='K' Or ") +
                                 kLiving + ")");
    for (std::size_t i = 0; i < pending.size(); ++i)
        read.bind(static_cast<int>(i + 1), std::string_view(pending[i]));
    while (read.step()) {
        const SlotKey key{read.text(0)[0] - '2', read.text(1)};
        if (read.text(4) == "K")
            kept.insert(key);
        else
            recorded.emplace(key, CostMarkOf(read.text(2), read.text(3)));
    }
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
            marks.Set(slot, want);
            differs = true;
        }
        if (differs) changed.emplace_back(sheets.int64(0), marks.Text());
    }
    sheets.reset();
    for (const auto& [sheet, text] : changed)
        db.execute("Update chd.SysCsTab Set CsNa=? Where Cs=6 And CsN=?", {std::string_view(text), sheet});
}

// ---- Building the record from the marks.

struct CostVoucher {
    char mark;
    std::string month, number;
};

std::vector<CostVoucher> LivingCostVouchers(CDaoDatabase& db) {
    std::vector<CostVoucher> vouchers;
    platform::Statement read(db,
                             "Select Trim(LY),TT,CER From main.CerDir Where Trim(LY) In ('2','3','4','5')");
    while (read.step())
        vouchers.push_back({read.text(0)[0], read.text(1), read.text(2)});
    return vouchers;
}

void InsertRow(CDaoDatabase& db, const std::string& month, const std::string& number, char mark,
               const std::string& sheet, const char* state) {
    const std::string ly(1, mark), yw(1, static_cast<char>(mark - 1));
    db.execute("Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Values(?,?,?,?,'',?,?)",
               {std::string_view(month), std::string_view(number), std::string_view(ly), std::string_view(yw),
                std::string_view(sheet), std::string_view(state)});
}

// A cost sheet's slot names the voucher whose mark it holds; a slot the earlier layout cut may fit
// several, and then the voucher whose mark the sheet's documents carry.
void BuildCostRecord(CDaoDatabase& db) {
    const std::vector<CostVoucher> vouchers = LivingCostVouchers(db);
    std::map<SlotKey, std::set<std::string>> documentMarks;  // number of the voucher the documents name
    platform::Statement documents(
        db,
        "Select Distinct Yw,PTT,TT,CER From chd.GdDir Where Yw In ('1','2','3','4') "
        "And Trim(Coalesce(CER,''))<>''");
    while (documents.step())
        documentMarks[{documents.text(0)[0] - '1', documents.text(1)}].insert(
            CostMarkOf(documents.text(2), documents.text(3)));
    documents.reset();
    std::map<SlotKey, std::pair<const CostVoucher*, bool>> settled;  // the voucher, or kept
    platform::Statement sheets(db, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        const std::string month = TwoDigits(sheets.int64(0));
        const CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        for (int slot = 0; slot < kCostSlots; ++slot) {
            if (marks.Slot(slot).empty()) continue;
            std::vector<const CostVoucher*> fits;
            for (const CostVoucher& v : vouchers)
                if (v.mark == '2' + slot && marks.Holds(slot, CostMarkOf(v.month, v.number)))
                    fits.push_back(&v);
            if (fits.size() > 1) {
                const std::set<std::string>& named = documentMarks[{slot, month}];
                std::erase_if(fits, [&](const CostVoucher* v) {
                    return !named.contains(CostMarkOf(v->month, v->number));
                });
            }
            settled[{slot, month}] = {fits.size() == 1 ? fits.front() : nullptr, fits.size() != 1};
        }
    }
    sheets.reset();
    // A sheet the inventory program deleted leaves its documents to name the voucher.
    for (const auto& [key, named] : documentMarks) {
        if (settled.contains(key)) continue;
        const CostVoucher* found = nullptr;
        for (const CostVoucher& v : vouchers)
            if (v.mark == '2' + key.first && named.contains(CostMarkOf(v.month, v.number)) && !found)
                found = &v;
        settled[key] = {found, found == nullptr};
    }
    for (const auto& [key, outcome] : settled) {
        const char mark = static_cast<char>('2' + key.first);
        if (outcome.first)
            InsertRow(db, outcome.first->month, outcome.first->number, mark, key.second, "");
        else
            InsertRow(db, "", "", mark, key.second, "K");
    }
}

void BuildDocumentRecord(CDaoDatabase& db) {
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        const auto& [table, key] = c.tables.front();
        const std::string m = c.month, n = c.number, k = key;
        const std::string mark = std::string(c.marks).substr(1, 1);
        const std::string named = "Exists(Select 1 From main.CerDir v Where v.TT=d." + m + " And v.CER=d." +
                                  n + " And Trim(v.LY)='" + mark + "')";
        const std::string from = std::string(" From chd.") + table + " d Where d.Yw In (" + c.kinds +
                                 ") And " + Marked("d." + n) + " And ";
        db.execute("Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Select Distinct d." + m + ",d." +
                       n + ",'" + mark + "',d.Yw,d." + k + ",'',''" + from + named,
                   platform::dbFailOnError);
        db.execute("Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Select Distinct '','','" + mark +
                       "',d.Yw,d." + k + ",'','K'" + from + "Not " + named,
                   platform::dbFailOnError);
    }
}

}  // namespace

bool BookedRecordBuilt(CDaoDatabase& ledger) {
    return GetSqlLong(&ledger, "Select Count(*) From main.SysCsTab Where Cs=" + std::to_string(kRecordGroup) +
                                   " And CsN=0") > 0;
}

void RecordClaim(CDaoDatabase& ledger, int kind, char mark, const std::string& costMonth,
                 const std::string& month, const std::string& number) {
    // Detached rows named by month and number both, so that the index serves the whole delete.
    ledger.execute(
        "Delete From main.PzMakerBooked Where St='' And ((TT=?1 And CER=?2) Or (TT='' And CER=''))",
        {std::string_view(month), std::string_view(number)});
    if (kind >= 1 && kind <= 4) {
        InsertRow(ledger, month, number, mark, costMonth, "");
        return;
    }
    const std::string ly(1, mark);
    const std::string yw = kind == 6                ? "1"
                           : kind == 7 || kind == 8 ? std::to_string(kind - 7)
                                                    : std::to_string(kind);
    ledger.execute(
        "Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St) Select ?1,?2,?3,?4,No,'','' From "
        "temp.PzMakerChosen",
        {std::string_view(month), std::string_view(number), std::string_view(ly), std::string_view(yw)});
}

void MoveBookedRecord(CDaoDatabase& ledger, const std::string& mark, const std::string& oldMonth,
                      const std::string& oldNumber, const std::string& newMonth,
                      const std::string& newNumber) {
    // Rows a deletion from the voucher list detached (month and number emptied) are gone for good;
    // both columns named, so that the index finds them in a record of many years.
    ledger.execute("Delete From main.PzMakerBooked Where St='' And TT='' And CER=''",
                   platform::dbFailOnError);
    if (newNumber.empty()) {
        ledger.execute("Delete From main.PzMakerBooked Where St='' And TT=? And CER=? And LY=?",
                       {std::string_view(oldMonth), std::string_view(oldNumber), std::string_view(mark)});
        return;
    }
    if (newMonth == oldMonth && newNumber == oldNumber) return;
    // Rows of a voucher that had the new number before are not this one's.
    ledger.execute("Delete From main.PzMakerBooked Where St='' And TT=? And CER=?",
                   {std::string_view(newMonth), std::string_view(newNumber)});
    ledger.execute("Update main.PzMakerBooked Set TT=?1,CER=?2 Where St='' And TT=?3 And CER=?4 And LY=?5",
                   {std::string_view(newMonth), std::string_view(newNumber), std::string_view(oldMonth),
                    std::string_view(oldNumber), std::string_view(mark)});
}

void BuildBookedRecord(CDaoDatabase& ledger, const CPzMaker&) {
    if (BookedRecordBuilt(ledger)) return;
    ledger.execute("Delete From main.PzMakerBooked", platform::dbFailOnError);
    BuildDocumentRecord(ledger);
    BuildCostRecord(ledger);
    ledger.execute("Insert Into main.SysCsTab(Cs,CsN,CsNa,CsVal) Values(" + std::to_string(kRecordGroup) +
                       ",0,'生成凭证的单据记录','1')",
                   platform::dbFailOnError);
}

void MirrorBookedRecord(CDaoDatabase& ledger, const BookedVoucher* pending) {
    const std::vector<std::string> values = PendingValues(pending);
    for (const MarkedColumns& c : Columns())
        MirrorColumns(ledger, c, values);
    MirrorSheets(ledger, values);
}

void ReleaseKeptMarks(CDaoDatabase& ledger) {
    ledger.execute(
        "Delete From main.PzMakerBooked As b Where b.St='K' And Exists(Select 1 From temp.SourceMarkPutRight "
        "r "
        "Where r.LY=b.LY And r.Yw=b.Yw And r.No=b.GNo And r.PTT=b.PTT)",
        platform::dbFailOnError);
}

// ---- A file another account set registered, taken over.

namespace {

// The cost sheets' slots that no row of the record keeps or a living voucher books.
std::vector<std::pair<char, std::string>> UnrecordedSlots(CDaoDatabase& db) {
    std::set<SlotKey> known;
    platform::Statement read(db, std::string("Select b.LY,b.PTT From main.PzMakerBooked b Where b.GNo='' And "
                                             "b.LY In ('2','3','4','5') And (b.St='K' Or ") +
                                     kLiving + ")");
    for (int i = 1; i <= 3; ++i)
        read.bind(i, std::string_view(""));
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

void KeepUnrecordedMarks(CDaoDatabase& ledger) {
    for (const auto& [mark, month] : UnrecordedSlots(ledger))
        InsertRow(ledger, "", "", mark, month, "K");
    const std::vector<std::string> none(3);
    for (const MarkedColumns& c : Columns()) {
        const std::string n = c.number;
        for (const auto& [table, key] : c.tables) {
            const std::string k = key;
            // A cost voucher's row names the month of its kind's documents; any other the document.
            const std::string kept = c.cost
                                         ? "Cast(d.Yw+1 As Text),d.Yw,'',d.PTT"
                                         : "'" + std::string(c.marks).substr(1, 1) + "',d.Yw,d." + k + ",''";
            ledger.execute(
                "Insert Into main.PzMakerBooked(LY,Yw,GNo,PTT,TT,CER,St) Select Distinct " + kept +
                    ",'','','K' From chd." + table + " d Where d.Yw In (" + c.kinds +
                    ") And Trim(Coalesce(d." + n +
                    ",''))<>'' And Not Exists(Select 1 From main.PzMakerBooked b Where b.Yw=d.Yw And " +
                    Matching(c, k) + " And b.LY In (" + c.marks + ") And (b.St='K' Or " + kLiving + "))",
                none);
        }
    }
}
