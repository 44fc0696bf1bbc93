// The journals are fed by triggers, so every writer is heard: this program, its SQL console, another
// copy of it, the inventory program. A trigger found missing (a table rebuilt, a file of an earlier
// program) means changes may have gone unheard: the mirror then checks every mark once.
#include "generator/booked_record_journal.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/year_file_identity.h"
#include "generator/inventory_file.h"
#include "platform/sql_error.h"

namespace booked {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Where the year file lies, as its token names it.
std::string PlaceOf(CDaoDatabase& ledger) {
    return std::filesystem::absolute(ledger.name()).lexically_normal().string();
}

// The journals' triggers hear every write but the program's own claim, which writes each journal's
// entry 0 inside its unit of work and takes it away before the unit ends: no other connection ever sees
// it, and the inventory program's own triggers hear the claim as any write. The test reads only the
// journal the trigger writes into, so no other table the inventory program might drop stops its writes
// or the program's own.
constexpr std::string_view kQuietEntry = " Where Seq=0) ";

std::string Heard(const std::string& journal) {
    return "When Not Exists(Select 1 From " + journal + std::string(kQuietEntry);
}

const std::string kLedgerHeard = Heard("PzMakerJournal");

// Year file: the record's rows, and the voucher heads that decide whether a row is living; with the
// month and number a row had (WasTT, WasCer), which its documents' marks may still carry. A stamp is
// a random number of 31 bits, which a backup keeps as it is (its whole numbers have 32).
const std::vector<std::string>& LedgerJournalObjects() {
    static const std::vector<std::string> objects = {
        "Create Table If Not Exists main.PzMakerJournal(Seq Integer Primary Key AutoIncrement, "
        "Stamp Integer Not Null Default (random()>>33), Yw Text, GNo Text, PTT Text, WasTT Text, WasCer "
        "Text)",
        "Create Trigger If Not Exists main.PzMakerJournal_Added After Insert On PzMakerBooked " +
            kLedgerHeard + "Begin Insert Into PzMakerJournal(Yw,GNo,PTT) Values(new.Yw,new.GNo,new.PTT); End",
        "Create Trigger If Not Exists main.PzMakerJournal_Removed After Delete On PzMakerBooked " +
            kLedgerHeard +
            "Begin Insert Into PzMakerJournal(Yw,GNo,PTT,WasTT,WasCer) "
            "Values(old.Yw,old.GNo,old.PTT,old.TT,old.CER); "
            "End",
        "Create Trigger If Not Exists main.PzMakerJournal_Changed After Update On PzMakerBooked " +
            kLedgerHeard +
            "Begin Insert Into PzMakerJournal(Yw,GNo,PTT,WasTT,WasCer) "
            "Values(old.Yw,old.GNo,old.PTT,old.TT,old.CER); "
            "Insert Into PzMakerJournal(Yw,GNo,PTT) Select new.Yw,new.GNo,new.PTT "
            "Where new.Yw Is Not old.Yw Or new.GNo Is Not old.GNo Or new.PTT Is Not old.PTT; End",
        "Create Trigger If Not Exists main.PzMakerJournal_HeadGone After Delete On CerDir "
        "When Exists(Select 1 From PzMakerBooked Where TT=old.TT And CER=old.CER) "
        "Begin Insert Into PzMakerJournal(Yw,GNo,PTT,WasTT,WasCer) "
        "Select Yw,GNo,PTT,TT,CER From PzMakerBooked Where TT=old.TT And CER=old.CER; End",
        "Create Trigger If Not Exists main.PzMakerJournal_HeadMoved After Update Of TT,CER,LY On CerDir "
        "When new.TT Is Not old.TT Or new.CER Is Not old.CER Or new.LY Is Not old.LY "
        "Begin Insert Into PzMakerJournal(Yw,GNo,PTT,WasTT,WasCer) Select Yw,GNo,PTT,TT,CER From "
        "PzMakerBooked "
        "Where (TT=old.TT And CER=old.CER) Or (TT=new.TT And CER=new.CER); End",
    };
    return objects;
}

// A journal of the year file made before it kept a row's month and number goes with its triggers, so
// that all are made anew (and every mark is checked once).
void DropEarlierLedgerLayout(CDaoDatabase& ledger) {
    if (GetSqlLong(&ledger,
                   "Select Count(*) From main.sqlite_master Where type='table' And name='PzMakerJournal' And "
                   "Instr(sql,'WasCer')=0") == 0)
        return;
    for (const char* trigger : {"Added", "Removed", "Changed", "HeadGone", "HeadMoved"})
        ledger.execute(std::string("Drop Trigger If Exists main.PzMakerJournal_") + trigger,
                       platform::dbFailOnError);
    ledger.execute("Drop Table main.PzMakerJournal", platform::dbFailOnError);
}

// Inventory file: a document's key, or that of a line, whenever anything the mirror reads changes;
// with what happened (A added, R removed, C changed, N the new key of a changed row) and, for a
// change, the mark the row had, so that a mark another program cleared can be told from a row that
// never had one.
struct JournalledTable {
    const char* table;
    const char* yw;
    const char* key;
    const char* month;  // "''" where the table has no cost month
    const char* watched;
};

std::vector<std::string> MarkJournalObjects() {
    static const JournalledTable tables[] = {
        {"GdDir", "Yw", "GNo", "PTT", "Yw,GNo,PTT,PT,FNo,TT,Cer,STT,SCer"},
        {"P3", "YW", "GNO", "PTT", "YW,GNO,PTT,TT,CER"},
        {"MoneySheetDir", "Yw", "JNo", "''", "Yw,JNo,JT,FNo,TT,Cer"},
        {"MoneySheet", "Yw", "JNo", "''", "Yw,JNo,TT,Cer"},
    };
    std::vector<std::string> objects = {
        "Create Table If Not Exists chd.PzMakerMarkJournal(Seq Integer Primary Key AutoIncrement, Yw Text, "
        "GNo Text, PTT Text, Act Text, WasTT Text, WasCer Text)",
        "Create Index If Not Exists chd.PzMakerMarkJournal_Key On PzMakerMarkJournal(Yw,GNo)",
        "Create Table If Not Exists chd.PzMakerMirrored(Ledger Text, Seq Integer, Stamp Integer, MarkSeq "
        "Integer, Path Text, Written Text)",
        "Create Table If Not Exists chd.PzMakerOwnMarks(Ledger Text, Col Text, Yw Text, GNo Text, TT Text, "
        "CER Text)",
        "Create Index If Not Exists chd.PzMakerOwnMarks_Key On PzMakerOwnMarks(Yw,GNo)",
    };
    const std::string heard = Heard("PzMakerMarkJournal");
    for (const JournalledTable& t : tables) {
        const std::string name = std::string("chd.PzMakerMarkJournal_") + t.table;
        const auto row = [&](const char* of) {
            const std::string month =
                t.month[0] == '\'' ? std::string(t.month) : of + std::string(".") + t.month;
            return std::string(of) + "." + t.yw + "," + of + "." + t.key + "," + month;
        };
        const std::string into = "Insert Into PzMakerMarkJournal(Yw,GNo,PTT,Act,WasTT,WasCer) ";
        objects.push_back("Create Trigger If Not Exists " + name + "_Added After Insert On " + t.table + " " +
                          heard + "Begin " + into + "Values(" + row("new") + ",'A',Null,Null); End");
        objects.push_back("Create Trigger If Not Exists " + name + "_Removed After Delete On " + t.table +
                          " " + heard + "Begin " + into + "Values(" + row("old") + ",'R',Null,Null); End");
        objects.push_back("Create Trigger If Not Exists " + name + "_Changed After Update Of " + t.watched +
                          " On " + t.table + " " + heard + "Begin " + into + "Values(" + row("old") +
                          ",'C',old.TT,old.Cer); " + into + "Select " + row("new") +
                          ",'N',Null,Null Where Not (new." + t.yw + " Is old." + t.yw + " And new." + t.key +
                          " Is old." + t.key + "); End");
    }
    return objects;
}

// The objects are named in the statements that make them.
std::string ObjectName(const std::string& statement) {
    static const std::string marker = "If Not Exists ";
    const std::size_t from = statement.find(marker) + marker.size();
    const std::size_t dot = statement.find('.', from) + 1;
    return statement.substr(dot, statement.find_first_of(" (", dot) - dot);
}

// A journal of an earlier layout goes with its triggers, so that all are made anew (and every mark is
// checked once): one without a sequence, what happened and the old mark, or one made with this
// program's collation, through which the inventory program could not write once the journal has an
// index. A token without the journal's sequence, the year file's place and what it wrote goes too.
void DropEarlierLayout(CDaoDatabase& db, const std::vector<std::string>& objects) {
    if (GetSqlLong(&db,
                   "Select Count(*) From chd.sqlite_master Where type='table' And "
                   "name='PzMakerMirrored' And Instr(sql,'Written')=0") > 0)
        db.execute("Drop Table chd.PzMakerMirrored", platform::dbFailOnError);
    if (GetSqlLong(&db,
                   "Select Count(*) From chd.sqlite_master Where type='table' And "
                   "name='PzMakerMarkJournal' And (Instr(Upper(sql),'GBK')>0 Or "
                   "Instr(sql,'WasCer')=0 Or Instr(sql,'AutoIncrement')=0)") == 0)
        return;
    for (const std::string& statement : objects)
        if (statement.starts_with("Create Trigger"))
            db.execute("Drop Trigger If Exists chd." + ObjectName(statement), platform::dbFailOnError);
    db.execute("Drop Table chd.PzMakerMarkJournal", platform::dbFailOnError);
}

// The table a trigger's statement puts it on ("" for any other object).
std::string TriggerTable(const std::string& statement) {
    if (!statement.starts_with("Create Trigger")) return {};
    static const std::string marker = " On ";
    const std::size_t from = statement.find(marker) + marker.size();
    return statement.substr(from, statement.find(' ', from) - from);
}

// Makes what is missing; true when nothing was. A trigger found on another table than its own (the
// engine moves triggers with a renamed table, whose place a new table took) hears nothing of its own
// table: it is made anew there. The inventory file's objects are made `plain`, as written, so that any
// SQLite client writes through them.
bool Ensure(CDaoDatabase& db, const std::string& schema, const std::vector<std::string>& objects,
            bool plain) {
    platform::Statement present(db, "Select tbl_name,sql From " + schema + ".sqlite_master Where name=?");
    bool complete = true;
    for (const std::string& statement : objects) {
        const std::string name = ObjectName(statement), table = TriggerTable(statement);
        present.bind(1, std::string_view(name));
        const bool found = present.step();
        // A trigger made before the claim kept it quiet through its journal's entry 0 (never, or through
        // a table of its own that the inventory program could drop) is made anew too.
        const bool quietable = statement.find(kQuietEntry) != std::string::npos;
        const bool moved = found && !table.empty() &&
                           (!SameName(present.text(0), table) ||
                            (quietable && present.text(1).find(kQuietEntry) == std::string::npos));
        present.reset();
        if (moved) db.execute("Drop Trigger " + schema + "." + name, platform::dbFailOnError);
        complete = found && !moved && complete;
    }
    if (complete) return true;
    for (const std::string& statement : objects) {
        if (plain)
            RunPlain(db, statement);
        else
            db.execute(statement, platform::dbFailOnError);
    }
    return false;
}

// The journal heard every change since the token: its entries run on from the sequence the token
// names, none missing (another program emptied it, or deleted some), and the engine's sequence
// agrees (entries added and deleted since leave it ahead). How many there are, or nothing.
std::optional<std::int64_t> JournalRunsOn(CDaoDatabase& ledger, std::int64_t markSeq) {
    platform::Statement journal(ledger,
                                "Select Count(*),Coalesce(Min(Seq),0),Coalesce((Select seq From "
                                "chd.sqlite_sequence Where name='PzMakerMarkJournal'),0) From "
                                "chd.PzMakerMarkJournal");
    journal.step();
    const std::int64_t count = journal.int64(0), first = journal.int64(1), last = journal.int64(2);
    journal.reset();
    if (last < markSeq || count != last - markSeq || (count > 0 && first != markSeq + 1)) return std::nullopt;
    return count;
}

// Looking up the documents of each journalled row costs some times what the whole check spends on a
// row of the tables it reads: beyond a third of their rows (the inventory program added many
// documents), the whole check is the cheaper.
bool FewerThanTheWholeCheck(CDaoDatabase& ledger, std::int64_t journalled) {
    constexpr std::int64_t kRowsPerJournalled = 3;
    const std::int64_t rows =
        GetSqlLong(&ledger,
                   "Select Coalesce((Select Max(rowid) From chd.GdDir),0)+Coalesce((Select Max(rowid) "
                   "From chd.P3),0)+Coalesce((Select Max(rowid) From chd.MoneySheetDir),0)+Coalesce((Select "
                   "Max(rowid) From chd.MoneySheet),0)");
    return journalled * kRowsPerJournalled <= rows;
}

// The token, as the last mirror wrote it.
struct Token {
    bool present = false;
    std::string ledger, place;
    std::int64_t seq = 0, stamp = 0;
    bool hasMarkSeq = false;
    std::int64_t markSeq = 0;
    std::string written;
};

Token ReadToken(CDaoDatabase& db, const std::string& schema) {
    Token token;
    platform::Statement read(
        db, "Select Ledger,Seq,Stamp,MarkSeq,Path,Written From " + schema + ".PzMakerMirrored Limit 1");
    if (!read.step()) return token;
    token.present = true;
    token.ledger = read.text(0);
    token.seq = read.int64(1);
    token.stamp = read.int64(2);
    token.hasMarkSeq = !read.isNull(3);
    token.markSeq = read.int64(3);
    token.place = read.isNull(4) ? std::string() : read.text(4);
    token.written = read.isNull(5) ? std::string() : read.text(5);
    return token;
}

constexpr const char* kWrittenRow = "Cs=9134 And CsN=1";

// What this year file last wrote into an inventory file's marks, as a random value both keep.
std::string WrittenState(CDaoDatabase& ledger) {
    return GetSqlText(&ledger, std::string("Select Trim(CsVal) From main.SysCsTab Where ") + kWrittenRow);
}

std::string NewWrittenState(CDaoDatabase& ledger) {
    ledger.execute(std::string("Delete From main.SysCsTab Where ") + kWrittenRow, platform::dbFailOnError);
    ledger.execute("Insert Into main.SysCsTab(Cs,CsN,CsNa,CsVal) Values(" + std::to_string(kIdentityGroup) +
                       ",1,'单据标记写入状态',Lower(Hex(RandomBlob(8))))",
                   platform::dbFailOnError);
    return WrittenState(ledger);
}

bool HoldsEntry(CDaoDatabase& ledger, std::int64_t seq, std::int64_t stamp) {
    if (GetSqlLong(&ledger, "Select Count(*) From main.sqlite_master Where name='PzMakerJournal'") == 0)
        return false;
    platform::Statement entry(ledger, "Select 1 From main.PzMakerJournal Where Seq=? And Stamp=?");
    entry.bind(1, seq).bind(2, stamp);
    return entry.step();
}

void MakeTouchedTables(CDaoDatabase& ledger) {
    for (const char* sql :
         {"Create Temp Table If Not Exists PzMakerTouched(Yw Text Collate NoCase, GNo Text Collate NoCase, "
          "PTT "
          "Text Collate NoCase, Unique(Yw,GNo,PTT))",
          "Create Temp Table If Not Exists PzMakerRows(R Integer Primary Key)",
          "Create Temp Table If Not Exists PzMakerMoved(Yw Text Collate NoCase, GNo Text Collate NoCase, "
          "WasTT Text, WasCer Text, Unique(Yw,GNo,WasTT,WasCer))",
          "Delete From temp.PzMakerTouched", "Delete From temp.PzMakerMoved"})
        ledger.execute(sql, platform::dbFailOnError);
}

// The month and number each document row of the record had since the token's entry, which this year
// file still holds as it was.
bool CollectMovedKeys(CDaoDatabase& ledger, const Token& token, const std::string& identity) {
    if (!token.present || token.ledger != identity || !HoldsEntry(ledger, token.seq, token.stamp))
        return false;
    ledger.execute(
        "Insert Or Ignore Into temp.PzMakerMoved(Yw,GNo,WasTT,WasCer) Select "
        "Coalesce(Yw,''),GNo,WasTT,WasCer "
        "From main.PzMakerJournal Where Seq>? And Coalesce(GNo,'')<>'' And Coalesce(WasCer,'')<>''",
        {token.seq});
    return true;
}

// The token names this year file and an entry it still holds, each file holds the value the record
// last wrote into it, and the inventory file's journal heard everything since.
bool TokenHolds(CDaoDatabase& ledger, const Token& token, bool movesKnown) {
    if (!movesKnown || !token.hasMarkSeq || token.written.empty() || token.written != WrittenState(ledger))
        return false;
    const std::optional<std::int64_t> journalled = JournalRunsOn(ledger, token.markSeq);
    if (!journalled || !FewerThanTheWholeCheck(ledger, *journalled)) return false;
    ledger.execute(
        "Insert Or Ignore Into temp.PzMakerTouched(Yw,GNo,PTT) Select Coalesce(Yw,''),Coalesce(GNo,''),"
        "Coalesce(PTT,'') From main.PzMakerJournal Where Seq>?",
        {token.seq});
    ledger.execute(
        "Insert Or Ignore Into temp.PzMakerTouched(Yw,GNo,PTT) Select Coalesce(Yw,''),Coalesce(GNo,''),'' "
        "From chd.PzMakerMarkJournal Where Coalesce(GNo,'')<>''",
        platform::dbFailOnError);
    return true;
}

// A year file of this identity is at `place`, and it is not `ledger` itself under another name. A
// place that no longer exists is this year file moved (the account folder moved, a restore made at
// the new place since); a file there that another identity names is another year file.
bool CopyAt(const std::string& place, const std::string& identity, CDaoDatabase& ledger) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(place, ec)) return false;
    if (std::filesystem::equivalent(place, ledger.name(), ec)) return false;
    try {
        CDaoDatabase other(place);
        return YearFileIdentity(other) == identity;
    } catch (const platform::SqlError&) {
        // Held or unreadable: it may well be the other copy, as the token says.
        return true;
    }
}

}  // namespace

std::string LedgerIdentity(CDaoDatabase& ledger) {
    return YearFileIdentity(ledger);
}

std::string MadeLedgerIdentity(CDaoDatabase& ledger) {
    return MadeYearFileIdentity(ledger);
}

void MakeLedgerJournal(CDaoDatabase& ledger) {
    // A journal already there is the attachment's to check: a trigger missing from it means changes
    // went unheard, which making it here would hide.
    if (TableExists(&ledger, "PzMakerJournal")) return;
    platform::Transaction work(ledger);
    for (const std::string& statement : LedgerJournalObjects())
        ledger.execute(statement, platform::dbFailOnError);
    work.commit();
}

HeardChanges CollectTouchedKeys(CDaoDatabase& ledger) {
    DropEarlierLedgerLayout(ledger);
    const bool heard = Ensure(ledger, "main", LedgerJournalObjects(), false);
    const std::vector<std::string> marks = MarkJournalObjects();
    DropEarlierLayout(ledger, marks);
    const bool seen = Ensure(ledger, "chd", marks, true);
    // A quiet entry is never committed; one that was kept the journals from hearing whatever came since.
    const bool quiet =
        ledger.execute("Delete From main.PzMakerJournal Where Seq=0", platform::dbFailOnError) +
            ledger.execute("Delete From chd.PzMakerMarkJournal Where Seq=0", platform::dbFailOnError) >
        0;
    MakeTouchedTables(ledger);
    const Token token = ReadToken(ledger, "chd");
    HeardChanges changes;
    changes.movesKnown = heard && !quiet && CollectMovedKeys(ledger, token, MadeLedgerIdentity(ledger));
    changes.touchedOnly = seen && !quiet && TokenHolds(ledger, token, changes.movesKnown);
    return changes;
}

UnheardClaim::UnheardClaim(CDaoDatabase& ledger) : ledger_(ledger) {
    // A file without its journal has no trigger to quiet either (the attachment makes both).
    for (const auto& [schema, table] :
         {std::pair{"main", "PzMakerJournal"}, std::pair{"chd", "PzMakerMarkJournal"}}) {
        if (GetSqlLong(&ledger_, std::string("Select Count(*) From ") + schema +
                                     ".sqlite_master Where type='table' And name='" + table + "'") == 0)
            continue;
        const std::string journal = std::string(schema) + "." + table;
        ledger_.execute("Insert Into " + journal + "(Seq) Values(0)", platform::dbFailOnError);
        quieted_.push_back(journal);
    }
}

UnheardClaim::~UnheardClaim() {
    try {
        for (const std::string& journal : quieted_)
            ledger_.execute("Delete From " + journal + " Where Seq=0", platform::dbFailOnError);
    } catch (const platform::SqlError&) {
        // Only a unit of work that failed refuses it, and its rollback takes the rows away.
    }
}

void WriteMirrorToken(CDaoDatabase& ledger) {
    ledger.execute("Delete From chd.PzMakerMarkJournal", platform::dbFailOnError);
    // An entry of no key gives an empty journal a stamp to name.
    if (GetSqlLong(&ledger, "Select Count(*) From (Select 1 From main.PzMakerJournal Limit 1)") == 0)
        ledger.execute("Insert Into main.PzMakerJournal(Yw,GNo,PTT) Values('','','')",
                       platform::dbFailOnError);
    platform::Statement last(ledger, "Select Seq,Stamp From main.PzMakerJournal Order By Seq Desc Limit 1");
    last.step();
    const std::int64_t seq = last.int64(0), stamp = last.int64(1);
    last.reset();
    const std::int64_t markSeq = GetSqlLong(
        &ledger, "Select Coalesce((Select seq From chd.sqlite_sequence Where name='PzMakerMarkJournal'),0)");
    ledger.execute("Delete From main.PzMakerJournal Where Seq<?", {seq});
    ledger.execute("Delete From chd.PzMakerMirrored", platform::dbFailOnError);
    ledger.execute(
        "Insert Into chd.PzMakerMirrored(Ledger,Seq,Stamp,MarkSeq,Path,Written) Values(?,?,?,?,?,?)",
        {std::string_view(LedgerIdentity(ledger)), seq, stamp, markSeq, std::string_view(PlaceOf(ledger)),
         std::string_view(NewWrittenState(ledger))});
}

void NoteMarksWritten(CDaoDatabase& ledger) {
    if (GetSqlLong(&ledger,
                   "Select Count(*) From chd.sqlite_master Where name='PzMakerMirrored' And "
                   "Instr(sql,'Written')>0") == 0)
        return;
    ledger.execute("Update chd.PzMakerMirrored Set Written=?", {std::string_view(NewWrittenState(ledger))});
}

std::vector<std::string> OtherYearFiles(CDaoDatabase& ledger) {
    constexpr std::size_t kYearLength = 4;
    const std::filesystem::path own = std::filesystem::absolute(ledger.name());
    const std::string extension = own.extension().string();
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(own.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        std::error_code kind;
        if (SameName(path.extension().string(), extension) && path.stem().string().size() == kYearLength &&
            it->is_regular_file(kind) && !std::filesystem::equivalent(path, own, kind))
            files.push_back(path.string());
    }
    return files;
}

namespace {

// The token of `file` as the last mirror wrote it; nothing for a file without one (or with a token of
// the layout before it named the place).
std::optional<Token> TokenOfFile(CDaoDatabase& file) {
    if (GetSqlLong(&file,
                   "Select Count(*) From main.sqlite_master Where name='PzMakerMirrored' And "
                   "Instr(sql,'Written')>0") == 0)
        return std::nullopt;
    Token token = ReadToken(file, "main");
    if (!token.present || token.ledger.empty()) return std::nullopt;
    return token;
}

// Another year file of this account set (a file "<year>.<extension>" of the year file's folder) has
// `identity`: the inventory file was carried over a year end, or is shared by the set's years. A file
// that cannot be read now says nothing.
bool YearOfThisSet(CDaoDatabase& ledger, const std::string& identity) {
    for (const std::string& path : OtherYearFiles(ledger)) {
        try {
            CDaoDatabase year(path);
            if (YearFileIdentity(year) == identity) return true;
        } catch (const platform::SqlError&) {
            // Held or not a year file.
        }
    }
    return false;
}

// The place is another file of this year file's folder, the account set's folder: a year of this set
// that was moved out or renamed before this one met the inventory file, or a copy of one. The year
// file's own place with another identity is not: another set lay there before this one was made (an
// import into this year file keeps its identity).
bool InThisFolder(CDaoDatabase& ledger, const std::string& place) {
    if (place.empty()) return false;
    const std::filesystem::path own(PlaceOf(ledger));
    const std::filesystem::path named = std::filesystem::path(place).lexically_normal();
    return named != own && named.parent_path() == own.parent_path();
}

}  // namespace

MarksWriter WriterOfMarks(CDaoDatabase& ledger, CDaoDatabase& file) {
    using Kind = MarksWriter::Kind;
    const std::optional<Token> token = TokenOfFile(file);
    if (!token) return {};
    // This year file put back by hand from a copy made before it had an identity: the token names its
    // very place. As a restore of such a backup, it keeps the identity of the file it replaced.
    if (LedgerIdentity(ledger).empty() && !token->place.empty() && token->place == PlaceOf(ledger)) {
        platform::Transaction work(ledger);
        KeepYearFileIdentity(ledger, token->ledger);
        work.commit();
    }
    if (token->ledger == LedgerIdentity(ledger)) {
        // This year file wrote them, unless another copy of it (cp) at the place the token names did:
        // the copies went their own ways, or may yet, each with the same marks. A place no longer
        // there, or holding another year file, is this year file moved, restored or not.
        const bool elsewhere = !token->place.empty() && token->place != PlaceOf(ledger) &&
                               CopyAt(token->place, token->ledger, ledger);
        return {elsewhere ? Kind::OtherCopy : Kind::ThisSet, token->place};
    }
    return {YearOfThisSet(ledger, token->ledger) || InThisFolder(ledger, token->place) ? Kind::ThisSet
                                                                                       : Kind::OtherSet,
            token->place};
}

}  // namespace booked
