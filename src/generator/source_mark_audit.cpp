// The marks are read against the record with one statement per marked column (each head joined to
// the living voucher that booked it and to a kept row), then the cost sheets; putting right is the
// generator's own mirror of the record, after the chosen kept marks are let go.
#include "generator/source_mark_audit.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "generator/attached_file_error.h"
#include "generator/booked_record.h"
#include "generator/booked_record_sql.h"
#include "generator/cost_sheet_marks.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_source_link.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_read_error.h"

namespace {

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// A head table whose column pair carries marks of one kind of voucher, and the lines that follow it.
struct MarkedHeads {
    const char* marks;  // SQL list of the vouchers' source marks
    const char* kinds;  // SQL list of the documents' Yw
    const char* table;
    const char* key;
    const char* month;
    const char* number;
    const char* place;
    bool cost;
};

// In the order of the generator's marked columns (booked::Columns()).
constexpr MarkedHeads kHeads[] = {
    {"'1'", "'0','5'", "GdDir", "GNo", "TT", "CER", "单据及其明细上的凭证号", false},
    {"'6'", "'1'", "GdDir", "GNo", "STT", "SCER", "单据上的销售收入凭证号", false},
    {"'7'", "'0','1'", "MoneySheetDir", "JNo", "TT", "CER", "结算单及其明细上的凭证号", false},
    {"'2','3','4','5'", "'1','2','3','4'", "GdDir", "GNo", "TT", "CER", "单据及其明细上的成本凭证号", true},
};

// As the generator's mirror counts them (booked_record_sql.h): a row of a living voucher, and a row
// that keeps its mark as it is (kept, or of a voucher whose head is gone).
constexpr const char* kLivingRow =
    "b.St='' And b.CER<>'' And Exists(Select 1 From main.CerDir c Where c.TT=b.TT And c.CER=b.CER And "
    "Trim(c.LY)=b.LY)";
constexpr const char* kHeldNotLiving =
    "(b.St='K' Or (b.St='' And b.CER<>'' And Not Exists(Select 1 From main.CerDir c Where c.TT=b.TT And "
    "c.CER=b.CER And Trim(c.LY)=b.LY)))";

std::string KindName(const MarkedHeads& heads, const std::string& yw) {
    static const char* const goods[] = {"购货单",     "销货单",     "内部调拨单",
                                        "存货领用单", "存货移库单", "存货损溢单"};
    static const char* const settlements[] = {"应付账款结算单", "应收账款结算单"};
    const int kind = yw.size() == 1 && yw[0] >= '0' && yw[0] <= '9' ? yw[0] - '0' : -1;
    const bool goodsTable = std::string_view(heads.table) == "GdDir";
    if (goodsTable && kind >= 0 && kind < 6) return goods[kind];
    if (!goodsTable && kind >= 0 && kind < 2) return settlements[kind];
    return "单据(Yw=" + yw + ")";
}

std::string Voucher(const std::string& month, const std::string& number) {
    return number.empty() ? std::string() : CostMarkOf(month, number);
}

// A mark no living voucher books on a document dated before the year file's year is that year's,
// not to be freed here, unless a voucher of this year file booked it and went without the program, the
// inventory file notes it as one this year file wrote (`own`), or the record keeps it naming the mark
// (a kept row of number "*": this year file could not tell it from that year's). A cost voucher of this year
// file books no document of an earlier year, whatever month they share.
std::string EarlierYears(const MarkedHeads& h, const booked::MarkedColumns& c, const std::string& heldKey,
                         const std::string& year, const std::string& own) {
    const std::string earlier = booked::HeadDatedBefore("d." + std::string(c.date), year);
    if (h.cost) return earlier;
    return "(" + earlier + " And Not " + own +
           " And Not Exists(Select 1 From main.PzMakerBooked b Where b.LY In (" + h.marks + ") And " +
           heldKey + " And b.St In ('','K') And b.CER<>''))";
}

void ListHeads(CDaoDatabase& db, const MarkedHeads& h, const booked::MarkedColumns& c,
               const std::string& year, std::vector<StaleSourceMark>& out) {
    const std::string m = std::string("Coalesce(d.") + h.month + ",'')",
                      n = std::string("Coalesce(d.") + h.number + ",'')";
    // As the mirror: a cost voucher rewrites only the marks its month's documents already carry; any
    // other voucher the document it booked, known by its date and partner.
    const std::string key =
        h.cost ? "w.Yw=d.Yw And w.PTT=d.PTT And Trim(" + n + ")<>'' And Not " +
                     booked::HeadDatedBefore("d." + std::string(c.date), year)
               : std::string("w.Yw=d.Yw And w.GNo=d.") + h.key + " And " + booked::SameDocument(c, "d", "w");
    const std::string heldKey =
        h.cost ? "b.Yw=d.Yw And b.GNo='' And b.PTT=d.PTT"
               : std::string("b.Yw=d.Yw And b.GNo=d.") + h.key + " And " + booked::SameDocument(c, "d", "b");
    // A file the mirror has not met since it kept which marks are this year file's notes none; the
    // check itself writes nothing.
    const bool notesKept = booked::KeepsOwnEarlierMarks(db);
    const std::string own = notesKept ? booked::OwnEarlierMark(c, h.key) : std::string("0");
    // A document of an earlier year that this year's voucher booked bears a mark of that number the
    // inventory file does not note as this year file's: the earlier year booked it too, under the same
    // number, and its documents came over again.
    const std::string sameNumberOfEarlierYear =
        notesKept && !h.cost
            ? " Or (" + booked::HeadDatedBefore("d." + std::string(c.date), year) + " And Not " + own + ")"
            : std::string();
    const std::string held = "(Select b.LY From main.PzMakerBooked b Where b.LY In (" + std::string(h.marks) +
                             ") And " + heldKey + " And " + kHeldNotLiving + " Limit 1)";
    // Another writer's mark kept over a living voucher of this year file that books the document too
    // (the file taken over): listed as kept, so that putting it right lets the voucher's mark go on.
    const std::string keptOver =
        h.cost ? std::string("0")
               : "Exists(Select 1 From main.PzMakerBooked k Where k.Yw=d.Yw And k.GNo=d." +
                     std::string(h.key) + " And k.St='K' And k.LY In (" + h.marks + "))";
    platform::Statement read(
        db, std::string("Select d.Yw,d.") + h.key + (h.cost ? ",Coalesce(d.PTT,'')," : ",'',") + m + "," + n +
                ",Coalesce(w.TT,''),Coalesce(w.CER,''),w.LY," + held + "," + keptOver + " From chd." +
                h.table +
                " d Left Join (Select b.LY,b.Yw,b.GNo,b.PTT,b.TT,b.CER,b.PT,b.FNo From main.PzMakerBooked b "
                "Where "
                "b.LY In (" +
                h.marks + ") And b.GNo" + (h.cost ? "=''" : "<>''") + " And " + kLivingRow + ") w On " + key +
                " Where d.Yw In (" + h.kinds + ") And ((w.LY Is Not Null And (" + m + "<>w.TT Or " + n +
                "<>w.CER" + sameNumberOfEarlierYear + ")) Or (w.LY Is Null And Trim(" + n + ")<>'' And Not " +
                EarlierYears(h, c, heldKey, year, own) + ")) Order By d.Yw,d." + h.key);
    while (read.step()) {
        StaleSourceMark row;
        row.yw = read.text(0);
        row.number = read.text(1);
        row.document = KindName(h, row.yw);
        row.voucher = Voucher(read.text(3), read.text(4));
        row.booker = Voucher(read.text(5), read.text(6));
        row.kept = (read.isNull(7) && !read.isNull(8)) || read.int64(9) != 0;
        row.ly = row.kept ? read.text(8) : !read.isNull(7) ? read.text(7) : std::string(h.marks).substr(1, 1);
        if (h.cost) {
            row.ly = std::string(1, static_cast<char>(row.yw.empty() ? '2' : row.yw[0] + 1));
            row.ptt = read.text(2);
        }
        row.place = h.place;
        out.push_back(std::move(row));
    }
}

// Documents a living voucher booked that the inventory file no longer holds: deleted, or entered
// again under the same number (another date or partner). Their marks are never written.
void ListGone(CDaoDatabase& db, const MarkedHeads& h, const booked::MarkedColumns& c,
              std::vector<StaleSourceMark>& out) {
    if (h.cost) return;
    platform::Statement read(db, std::string("Select b.Yw,b.GNo,b.TT,b.CER,b.LY From main.PzMakerBooked b "
                                             "Where b.LY In (") +
                                     h.marks + ") And b.GNo<>'' And b.PT Is Not Null And " + kLivingRow +
                                     " And Not Exists(Select 1 From chd." + h.table +
                                     " d Where d.Yw=b.Yw And d." + h.key + "=b.GNo And " +
                                     booked::SameDocument(c, "d", "b") + ") Order By b.Yw,b.GNo");
    while (read.step()) {
        StaleSourceMark row;
        row.yw = read.text(0);
        row.number = read.text(1);
        row.document = KindName(h, row.yw);
        row.booker = Voucher(read.text(2), read.text(3));
        row.gone = true;
        row.ly = read.text(4);
        row.place = h.place;
        out.push_back(std::move(row));
    }
}

std::string TwoDigits(std::int64_t month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

void ListSheets(CDaoDatabase& db, const CPzMaker& maker, const std::string& year,
                std::vector<StaleSourceMark>& out) {
    std::map<std::pair<int, std::string>, std::string> booked;
    std::set<std::pair<int, std::string>> kept;
    platform::Statement read(db,
                             std::string("Select b.LY,b.PTT,b.TT,b.CER,") + kHeldNotLiving +
                                 " From main.PzMakerBooked b Where b.GNo='' And b.LY In ('2','3','4','5') "
                                 "And (b.St='K' Or (b.St='' And b.CER<>''))");
    while (read.step()) {
        const std::pair<int, std::string> key{read.text(0)[0] - '2', read.text(1)};
        if (read.int64(4) != 0)
            kept.insert(key);
        else
            booked.emplace(key, CostMarkOf(read.text(2), read.text(3)));
    }
    read.reset();
    for (const auto& [key, voucher] : booked)
        kept.erase(key);
    platform::Statement sheets(db, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        const std::string month = TwoDigits(sheets.int64(0));
        const CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        for (int slot = 0; slot < 4; ++slot) {
            const auto found = booked.find({slot, month});
            const std::string want = found == booked.end() ? std::string() : found->second;
            const bool keptSlot = kept.contains({slot, month});
            if (marks.Slot(slot) == want && !keptSlot) continue;
            if (keptSlot && marks.Slot(slot).empty()) continue;
            // An earlier year's slot is that year's, whether or not this year booked the month too.
            if (!marks.Slot(slot).empty() &&
                booked::SlotOfEarlierYear(db, slot, sheets.int64(0), marks.Slot(slot), year))
                continue;
            StaleSourceMark row;
            row.document = "出库成本计算表";
            row.number = month;
            row.voucher = marks.Slot(slot);
            row.booker = want;
            row.kept = keptSlot;
            row.place =
                "成本计算表上“" + maker.Kinds()[static_cast<std::size_t>(1 + slot)].Name + "”的凭证号";
            row.ly = std::string(1, static_cast<char>('2' + slot));
            row.yw = std::string(1, static_cast<char>('1' + slot));
            row.ptt = month;
            out.push_back(std::move(row));
        }
    }
}

std::vector<UnnamedGeneratedVoucher> ListUnnamedVouchers(CDaoDatabase& db, const CPzMaker& maker) {
    std::string marks;
    for (const CPzMakerTarget& target : maker.Targets())
        marks += std::string(marks.empty() ? "" : ",") + "'" + target.Mark + "'";
    std::vector<UnnamedGeneratedVoucher> unnamed;
    platform::Statement read(db, "Select TT,CER,T,Trim(LY) From main.CerDir c Where Trim(c.LY) In (" + marks +
                                     ") And Not Exists(Select 1 From main.PzMakerBooked b Where b.St='' And "
                                     "b.TT=c.TT And b.CER=c.CER And b.LY=Trim(c.LY)) Order By TT,CER");
    while (read.step()) {
        const std::string mark = read.text(3);
        std::string generator;
        for (const CPzMakerKind& kind : maker.Kinds())
            if (maker.Targets()[static_cast<std::size_t>(kind.TargetIndex)].Mark == mark[0])
                generator += (generator.empty() ? "" : "、") + kind.Name;
        unnamed.push_back({CostMarkOf(read.text(0), read.text(1)), read.text(2), mark, generator});
    }
    return unnamed;
}

// The inventory file attached to the year file's connection for one audit or putting right; its
// marks are left as they are until the user chooses.
class Attachment {
  public:
    explicit Attachment(CDaoDatabase& ledger) { maker_.Init(&ledger); }
    const CPzMaker& Maker() const { return maker_; }

    // False when the file cannot be used now; the user was told why.
    bool Attach(const char* purpose, bool writing) {
        constexpr int kInventorySource = 0;
        const std::string named = maker_.SourceFileName(kInventorySource);
        // A purchase voucher's way to its file: the inventory file serves every generator.
        CPzMakerAttachment attached = maker_.TryAttachSource(0, {}, true, false);
        switch (attached.state) {
            case CPzMakerAttachment::State::Attached:
                link_ = std::move(attached.link);
                return true;
            case CPzMakerAttachment::State::Refused:
                return false;
            case CPzMakerAttachment::State::Busy:
                // Held by another program: busy, not missing.
                Stop(writing ? platform::kDataFileBusy : platform::kDataFileUnreadable);
                return false;
            default:
                break;
        }
        if (!attached.reason.empty()) {
            Stop(attached.reason);
            return false;
        }
        const std::string file = attached.file.empty() ? named : attached.file;
        Stop("存货数据文件“" + file + "”不存在或不能打开，不能" + purpose + "！");
        return false;
    }

  private:
    CPzMaker maker_;
    std::unique_ptr<CPzMakerSourceLink> link_;
};

// A read blocked by another program's lock is told as such; a write failure as undone, a full disk
// with the file that could not grow (told while the inventory file is still attached).
void TellFailure(CDaoDatabase& ledger, const platform::SqlError& error, bool writing) {
    if (CPzMakerSourceLink::IsOwnRefusal(error))
        Stop(error.what());
    else
        Stop(WithFullFile(ledger, error,
                          writing ? platform::sqlErrorText(error) : platform::sqlFailureText(error)));
}

constexpr const char* kAuditPurpose = "检查单据上的凭证标记";
constexpr const char* kPutRightPurpose = "改正单据上的凭证标记";

}  // namespace

std::optional<SourceMarkAudit> AuditSourceMarks(CDaoDatabase& ledger) {
    try {
        Attachment attachment(ledger);
        if (!attachment.Attach(kAuditPurpose, false)) return std::nullopt;
        if (!BookedRecordBuilt(ledger)) {
            platform::Transaction work(ledger);
            BuildBookedRecord(ledger, attachment.Maker());
            work.commit();
        }
        SourceMarkAudit audit;
        const std::string year = booked::YearText(ledger);
        for (std::size_t i = 0; i < std::size(kHeads); ++i) {
            ListHeads(ledger, kHeads[i], booked::Columns()[i], year, audit.stale);
            ListGone(ledger, kHeads[i], booked::Columns()[i], audit.stale);
        }
        ListSheets(ledger, attachment.Maker(), year, audit.stale);
        audit.unnamed = ListUnnamedVouchers(ledger, attachment.Maker());
        return audit;
    } catch (const platform::SqlError& error) {
        TellFailure(ledger, error, false);
    }
    return std::nullopt;
}

namespace {

bool PutRight(CDaoDatabase& ledger, const Attachment& attachment, const std::vector<StaleSourceMark>& rows) {
    try {
        platform::Transaction work(ledger);
        BuildBookedRecord(ledger, attachment.Maker());
        ledger.execute(
            "Create Temp Table If Not Exists SourceMarkPutRight(LY Text, Yw Text, No Text, PTT Text)",
            platform::dbFailOnError);
        ledger.execute("Delete From temp.SourceMarkPutRight", platform::dbFailOnError);
        for (const StaleSourceMark& row : rows)
            if (row.kept || (row.booker.empty() && !row.gone))
                ledger.execute("Insert Into temp.SourceMarkPutRight(LY,Yw,No,PTT) Values(?,?,?,?)",
                               {std::string_view(row.ly), std::string_view(row.yw),
                                std::string_view(row.ptt.empty() ? row.number : std::string()),
                                std::string_view(row.ptt)});
        CarryRenumberedRows(ledger);
        ReleaseKeptMarks(ledger);
        // Putting right is the user's repair: every mark is checked, journalled or not.
        MirrorBookedRecord(ledger, nullptr, MirrorScope::Whole);
        work.commit();
        return true;
    } catch (const platform::SqlError& error) {
        TellFailure(ledger, error, true);
    }
    return false;
}

}  // namespace

bool PutRightSourceMarks(CDaoDatabase& ledger, const std::vector<StaleSourceMark>& rows) {
    if (rows.empty()) return true;
    try {
        Attachment attachment(ledger);
        if (!attachment.Attach(kPutRightPurpose, true)) return false;
        return PutRight(ledger, attachment, rows);
    } catch (const platform::SqlError& error) {
        TellFailure(ledger, error, true);
    }
    return false;
}
