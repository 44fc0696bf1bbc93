// Building the record from the marks, for a year file that has none (made before the record, or a
// new year's). A mark counts as this set's only when the voucher it names, of the right source mark,
// shows the documents' amounts among its lines or its sides' totals: a voucher of another set that
// happens to have the same month and number does not. Marks that do not count are kept (St 'K').
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "generator/booked_record.h"
#include "generator/booked_record_journal.h"
#include "generator/booked_record_sql.h"
#include "generator/cost_sheet_marks.h"
#include "generator/pz_maker_source_link.h"
#include "platform/unit_of_work.h"

using namespace booked;

namespace {

using VoucherKey = std::tuple<char, std::string, std::string>;  // source mark, month, number
using Cents = std::set<std::int64_t>;

std::int64_t CentsOf(double amount) {
    return std::llround(std::fabs(amount) * 100.0);
}

// Of every generated voucher: each line's amount and each side's total, in cents; a voucher without
// lines shows nothing but zero, which documents without amounts come to.
std::map<VoucherKey, Cents> VoucherAmounts(CDaoDatabase& db) {
    std::map<VoucherKey, std::map<std::int64_t, double>> sides;
    std::map<VoucherKey, Cents> amounts;
    platform::Statement read(db,
                             "Select Trim(c.LY),c.TT,c.CER,p.F,Coalesce(p.MY,0) From main.CerDir c Left Join "
                             "main.P0 p On p.TT=c.TT And p.CER=c.CER Where Trim(c.LY) In "
                             "('1','2','3','4','5','6','7')");
    while (read.step()) {
        const VoucherKey key{read.text(0)[0], read.text(1), read.text(2)};
        amounts[key].insert(CentsOf(read.real(4)));
        if (!read.isNull(3)) sides[key][read.int64(3)] += read.real(4);
    }
    for (const auto& [key, totals] : sides)
        for (const auto& [side, total] : totals)
            amounts[key].insert(CentsOf(total));
    return amounts;
}

// A mark naming no generated voucher of its source mark shows nothing, whatever the documents hold.
bool Shows(const std::map<VoucherKey, Cents>& amounts, const VoucherKey& voucher, const Cents& wanted) {
    const auto found = amounts.find(voucher);
    if (found == amounts.end()) return false;
    for (std::int64_t each : wanted)
        if (found->second.contains(each)) return true;
    return false;
}

// The line `l` of P3 is of a document dated before `year`: a cost voucher of this year file does not
// cost it, whatever month they share.
std::string EarlierYearLine(const std::string& l, const std::string& year) {
    return "Exists(Select 1 From chd.GdDir h Where h.Yw=" + l + ".YW And h.GNo=" + l + ".GNO And " +
           HeadDatedBefore("h.PT", year) + ")";
}

// The sums a voucher booking the documents may show, by the line table's amount columns.
struct BookedSums {
    const char* lines;  // line table and key
    const char* key;
    std::vector<const char*> sums;
};

BookedSums SumsOf(const MarkedColumns& c) {
    if (std::string_view(c.number) == "SCER")
        return {"P3", "GNO", {"Coalesce(l.MYS,0)", "Coalesce(l.MYS,0)+Coalesce(l.TAX,0)"}};
    if (std::string_view(c.tables.front().first) == "MoneySheetDir")
        return {"MoneySheet", "JNo", {"Coalesce(l.My,0)"}};
    return {
        "P3",
        "GNO",
        {"Coalesce(l.MY,0)", "Coalesce(l.MY,0)+Coalesce(l.TAX,0)", "Case When l.F=1 Then l.MY Else 0 End",
         "Case When l.F=-1 Then l.MY Else 0 End", "Coalesce(l.MYS,0)", "Coalesce(l.MYS,0)-Coalesce(l.MY,0)"}};
}

std::string SumColumns(const BookedSums& sums) {
    std::string columns;
    for (const char* each : sums.sums)
        columns += std::string(",Total(") + each + ")";
    return columns;
}

Cents ReadSums(const platform::Statement& read, int first, std::size_t count) {
    Cents cents;
    for (std::size_t i = 0; i < count; ++i)
        cents.insert(CentsOf(read.real(first + static_cast<int>(i))));
    // A field the documents leave empty shows nothing of them, unless they come to nothing at all.
    if (cents.size() > 1) cents.erase(0);
    return cents;
}

// The vouchers, named by the marks of column `c`, that show their documents' amounts, into
// temp.BookedOwned.
void FindOwners(CDaoDatabase& db, const MarkedColumns& c, const std::map<VoucherKey, Cents>& amounts) {
    platform::RequireUnitOfWork(db, "FindOwners");
    const auto& [table, key] = c.tables.front();
    const BookedSums sums = SumsOf(c);
    const std::string m = c.month, n = c.number;
    const char mark = c.marks[1];
    platform::Statement read(db, "Select d." + m + ",d." + n + SumColumns(sums) + " From chd." + table +
                                     " d Left Join chd." + sums.lines + " l On l.Yw=d.Yw And l." + sums.key +
                                     "=d." + key + " Where d.Yw In (" + c.kinds + ") And " +
                                     Marked("d." + n) + " Group By d." + m + ",d." + n);
    while (read.step()) {
        const std::string month = read.text(0), number = read.text(1);
        if (!Shows(amounts, {mark, month, number}, ReadSums(read, 2, sums.sums.size()))) continue;
        db.execute("Insert Into temp.BookedOwned(TT,CER) Values(?,?)",
                   {std::string_view(month), std::string_view(number)});
    }
}

void BuildDocumentRecord(CDaoDatabase& db, const std::map<VoucherKey, Cents>& amounts) {
    platform::RequireUnitOfWork(db, "BuildDocumentRecord");
    // Looked up once for every marked document: by its index, not by a scan.
    db.execute("Create Temp Table If Not Exists BookedOwned(TT Text, CER Text)", platform::dbFailOnError);
    db.execute("Create Index If Not Exists temp.BookedOwned_Key On BookedOwned(TT,CER)",
               platform::dbFailOnError);
    const bool notesKept = KeepsOwnEarlierMarks(db);
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        db.execute("Delete From temp.BookedOwned", platform::dbFailOnError);
        FindOwners(db, c, amounts);
        const auto& [table, key] = c.tables.front();
        const std::string m = c.month, n = c.number, k = key;
        const std::string mark = std::string(c.marks).substr(1, 1);
        const std::string owned =
            "Exists(Select 1 From temp.BookedOwned o Where o.TT=d." + m + " And o.CER=d." + n + ")";
        const std::string identity =
            ",Trim(Coalesce(d." + std::string(c.date) + ",'')),Trim(Coalesce(d.FNo,''))";
        const std::string from = std::string(" From chd.") + table + " d Where d.Yw In (" + c.kinds +
                                 ") And " + Marked("d." + n) + " And ";
        db.execute("Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) Select Distinct d." + m +
                       ",d." + n + ",'" + mark + "',d.Yw,d." + k + ",'',''" + identity + from + owned,
                   platform::dbFailOnError);
        // A mark the inventory file notes as this year file's, whose voucher the year file no longer
        // holds (put back from a copy made before the booking), is not kept: with no row naming it,
        // the mirror frees it as this year's own.
        const std::string ownGone = notesKept ? " And Not " + OwnEarlierMark(c, k) : std::string();
        db.execute("Insert Into main.PzMakerBooked(TT,CER,LY,Yw,GNo,PTT,St,PT,FNo) Select Distinct '','','" +
                       mark + "',d.Yw,d." + k + ",'','K'" + identity + from + "Not " + owned + ownGone,
                   platform::dbFailOnError);
    }
}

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

// The sums of each sheet's documents (by kind and month) a cost voucher may show.
std::map<SlotKey, Cents> SheetSums(CDaoDatabase& db) {
    const BookedSums sums = SumsOf(Columns().back());
    std::map<SlotKey, Cents> found;
    platform::Statement read(db, "Select l.Yw,l.PTT" + SumColumns(sums) +
                                     " From chd.P3 l Where l.Yw In ('1','2','3','4') And Not " +
                                     EarlierYearLine("l", YearText(db)) + " Group By l.Yw,l.PTT");
    while (read.step())
        found[{read.text(0)[0] - '1', read.text(1)}] = ReadSums(read, 2, sums.sums.size());
    return found;
}

// A cost sheet's slot names the voucher whose mark it holds; a slot the earlier layout cut may fit
// several, and then the voucher whose mark the sheet's documents carry.
void BuildCostRecord(CDaoDatabase& db, const std::map<VoucherKey, Cents>& amounts) {
    std::vector<CostVoucher> vouchers = LivingCostVouchers(db);
    const std::map<SlotKey, Cents> sheetSums = SheetSums(db);
    const auto showsSheet = [&](const CostVoucher& v, const SlotKey& sheet) {
        static const Cents kNoDocuments{0};
        const auto sums = sheetSums.find(sheet);
        return Shows(amounts, {v.mark, v.month, v.number},
                     sums == sheetSums.end() ? kNoDocuments : sums->second);
    };
    std::map<SlotKey, std::set<std::string>> documentMarks;  // number of the voucher the documents name
    platform::Statement documents(
        db,
        "Select Distinct Yw,PTT,TT,CER From chd.GdDir Where Yw In ('1','2','3','4') "
        "And Trim(Coalesce(CER,''))<>'' And Not " +
            HeadDatedBefore("PT", YearText(db)));
    while (documents.step())
        documentMarks[{documents.text(0)[0] - '1', documents.text(1)}].insert(
            CostMarkOf(documents.text(2), documents.text(3)));
    documents.reset();
    std::map<SlotKey, const CostVoucher*> settled;  // the voucher, or none: kept
    platform::Statement sheets(db, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        const std::string month = TwoDigits(sheets.int64(0));
        const CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        for (int slot = 0; slot < kCostSlots; ++slot) {
            if (marks.Slot(slot).empty()) continue;
            std::vector<const CostVoucher*> fits;
            for (const CostVoucher& v : vouchers)
                if (v.mark == '2' + slot && marks.Holds(slot, CostMarkOf(v.month, v.number)) &&
                    showsSheet(v, {slot, month}))
                    fits.push_back(&v);
            if (fits.size() > 1) {
                const std::set<std::string>& named = documentMarks[{slot, month}];
                std::erase_if(fits, [&](const CostVoucher* v) {
                    return !named.contains(CostMarkOf(v->month, v->number));
                });
            }
            settled[{slot, month}] = fits.size() == 1 ? fits.front() : nullptr;
        }
    }
    sheets.reset();
    // A sheet the inventory program deleted leaves its documents to name the voucher.
    for (const auto& [key, named] : documentMarks) {
        if (settled.contains(key)) continue;
        const CostVoucher* found = nullptr;
        for (const CostVoucher& v : vouchers)
            if (v.mark == '2' + key.first && named.contains(CostMarkOf(v.month, v.number)) &&
                showsSheet(v, key) && !found)
                found = &v;
        settled[key] = found;
    }
    for (const auto& [key, voucher] : settled) {
        const char mark = static_cast<char>('2' + key.first);
        if (voucher)
            InsertCostRow(db, voucher->month, voucher->number, mark, key.second, "");
        else
            InsertCostRow(db, "", "", mark, key.second, "K");
    }
}

// Rows recorded before the record knew its documents' date and partner take them from the document
// whose mark names the row's voucher; rows whose document no longer says so keep taking any document
// of their number. Kept rows take them from the document as it is.
void IdentifyEarlierRows(CDaoDatabase& db) {
    platform::RequireUnitOfWork(db, "IdentifyEarlierRows");
    for (const MarkedColumns& c : Columns()) {
        if (c.cost) continue;
        const auto& [table, key] = c.tables.front();
        const std::string m = c.month, n = c.number;
        db.execute("Update main.PzMakerBooked As b Set PT=Trim(Coalesce(d." + std::string(c.date) +
                       ",'')),FNo=Trim(Coalesce(d.FNo,'')) From chd." + table +
                       " d Where b.PT Is Null And b.GNo<>'' "
                       "And b.LY In (" +
                       c.marks + ") And d.Yw=b.Yw And d." + key + "=b.GNo And (b.St='K' Or (Coalesce(d." + m +
                       ",'')=b.TT And Coalesce(d." + n + ",'')=b.CER))",
                   platform::dbFailOnError);
    }
}

}  // namespace

namespace {

// The note's value: the layout ('1' rows without date and partner, '2' with them), then, since the
// year file has an identity, that of the file the record was built in.
struct RecordNote {
    bool present = false;
    std::string layout, file;
};

RecordNote ReadNote(CDaoDatabase& ledger) {
    platform::Statement read(ledger, "Select Trim(Coalesce(CsVal,'')) From main.SysCsTab Where Cs=" +
                                         std::to_string(kRecordGroup) + " And CsN=0");
    RecordNote note;
    if (!read.step()) return note;
    const std::string value = read.text(0);
    const std::size_t space = value.find(' ');
    note.present = true;
    note.layout = value.substr(0, space);
    if (space != std::string::npos) note.file = value.substr(space + 1);
    return note;
}

void WriteNote(CDaoDatabase& ledger) {
    platform::RequireUnitOfWork(ledger, "WriteNote");
    const std::string group = std::to_string(kRecordGroup);
    ledger.execute("Delete From main.SysCsTab Where Cs=" + group + " And CsN=0", platform::dbFailOnError);
    ledger.execute(
        "Insert Into main.SysCsTab(Cs,CsN,CsNa,CsVal) Values(" + group + ",0,'生成凭证的单据记录',?)",
        {std::string_view("2 " + MadeLedgerIdentity(ledger))});
}

}  // namespace

namespace {

// A new year made before year files had an identity copied the note without the record: its record is
// empty while the inventory file carried along holds marks on documents dated in an earlier year. A
// record this year file emptied itself leaves only marks of its own year's documents.
bool CarriedWithoutRecord(CDaoDatabase& ledger) {
    if (GetSqlLong(&ledger, "Select Count(*) From (Select 1 From main.PzMakerBooked Limit 1)") > 0)
        return false;
    const long year = GetSqlLong(&ledger, "Select PY From main.SYSTAB");
    if (year <= 0) return false;
    const std::string before = std::to_string(year);
    for (const MarkedColumns& c : Columns()) {
        const char* head = c.tables.front().first;
        const std::string date = "Trim(d." + std::string(c.date) + ")";
        platform::Statement earlier(ledger, "Select 1 From chd." + std::string(head) + " d Where d.Yw In (" +
                                                c.kinds + ") And " + Marked("d." + std::string(c.number)) +
                                                " And " + date + " Glob '[0-9][0-9][0-9][0-9]*' And Substr(" +
                                                date + ",1,4)<? Limit 1");
        earlier.bind(1, std::string_view(before));
        if (earlier.step()) return true;
    }
    return false;
}

}  // namespace

// A note naming another file came with a copy of this year file's settings, not with its record.
// One naming no file was written before year files had an identity and is taken as it says, unless it
// shows it came with a new year's copy (CarriedWithoutRecord; only with the inventory file attached).
bool BookedRecordBuilt(CDaoDatabase& ledger) {
    const RecordNote note = ReadNote(ledger);
    if (!note.present) return false;
    if (!note.file.empty()) return note.file == LedgerIdentity(ledger);
    return !(CPzMakerSourceLink::IsAttached(ledger) && CarriedWithoutRecord(ledger));
}

namespace {

// The columns whose marks vouchers of the source mark write.
const MarkedColumns& ColumnsOfMark(char mark) {
    for (const MarkedColumns& c : Columns())
        if (std::string_view(c.marks).find(mark) != std::string_view::npos) return c;
    return Columns().front();
}

// What the documents (or cost sheet) of the rows of one gone head come to, as the build compares them.
Cents HeadlessSums(CDaoDatabase& db, char mark, const std::string& month, const std::string& number) {
    const MarkedColumns& c = ColumnsOfMark(mark);
    const BookedSums sums = SumsOf(c);
    const std::string of =
        c.cost ? "b.Yw=l.Yw And b.GNo='' And b.PTT=l.PTT And Not " + EarlierYearLine("l", YearText(db))
               : std::string("b.Yw=l.Yw And b.GNo=l.") + sums.key;
    platform::Statement read(db, "Select 0" + SumColumns(sums) + " From chd." + sums.lines +
                                     " l Where Exists(Select 1 From main.PzMakerBooked b Where b.St='' And "
                                     "b.LY=?1 And b.TT=?2 And b.CER=?3 And " +
                                     of + ")");
    read.bind(1, std::string_view(std::string(1, mark)))
        .bind(2, std::string_view(month))
        .bind(3, std::string_view(number));
    read.step();
    return ReadSums(read, 1, sums.sums.size());
}

}  // namespace

void CarryRenumberedRows(CDaoDatabase& ledger) {
    platform::RequireUnitOfWork(ledger, "CarryRenumberedRows");
    std::vector<VoucherKey> gone, unnamed;
    platform::Statement heads(ledger, "Select Distinct b.LY,b.TT,b.CER From main.PzMakerBooked b Where " +
                                          std::string(kHeadless) + " And " + kUnnamedOfRow);
    while (heads.step())
        gone.emplace_back(heads.text(0)[0], heads.text(1), heads.text(2));
    heads.reset();
    if (gone.empty()) return;
    platform::Statement vouchers(
        ledger,
        "Select Trim(c.LY),c.TT,c.CER From main.CerDir c Where Trim(c.LY) In ('1','2','3','4','5','6','7') "
        "And Not Exists(Select 1 From main.PzMakerBooked o Where o.St='' And o.TT=c.TT And o.CER=c.CER And "
        "o.LY=Trim(c.LY))");
    while (vouchers.step())
        unnamed.emplace_back(vouchers.text(0)[0], vouchers.text(1), vouchers.text(2));
    vouchers.reset();
    const std::map<VoucherKey, Cents> amounts = VoucherAmounts(ledger);
    for (const auto& [mark, month, number] : gone) {
        const Cents sums = HeadlessSums(ledger, mark, month, number);
        std::vector<std::vector<VoucherKey>::iterator> fits;
        for (auto each = unnamed.begin(); each != unnamed.end(); ++each)
            if (std::get<0>(*each) == mark && Shows(amounts, *each, sums)) fits.push_back(each);
        if (fits.size() != 1) continue;
        ledger.execute(
            "Update main.PzMakerBooked Set TT=?1,CER=?2 Where St='' And TT=?3 And CER=?4 And LY=?5",
            {std::string_view(std::get<1>(*fits.front())), std::string_view(std::get<2>(*fits.front())),
             std::string_view(month), std::string_view(number), std::string_view(std::string(1, mark))});
        unnamed.erase(fits.front());
    }
}

void BuildBookedRecord(CDaoDatabase& ledger, const CPzMaker&) {
    platform::RequireUnitOfWork(ledger, "BuildBookedRecord");
    if (BookedRecordBuilt(ledger)) {
        const RecordNote note = ReadNote(ledger);
        if (note.layout == "2" && !note.file.empty()) return;
        if (note.layout != "2") IdentifyEarlierRows(ledger);
        WriteNote(ledger);
        return;
    }
    ledger.execute("Delete From main.PzMakerBooked", platform::dbFailOnError);
    // A record built anew is mirrored whole: the journal of the record it replaces goes.
    if (GetSqlLong(&ledger, "Select Count(*) From main.sqlite_master Where name='PzMakerJournal'") > 0)
        ledger.execute("Delete From main.PzMakerJournal", platform::dbFailOnError);
    const std::map<VoucherKey, Cents> amounts = VoucherAmounts(ledger);
    BuildDocumentRecord(ledger, amounts);
    BuildCostRecord(ledger, amounts);
    WriteNote(ledger);
}
