// The marked columns come from the generator's write-back targets: a column pair several targets
// write (GdDir.TT/CER for the purchase and the four cost vouchers) belongs to any of their marks, so
// a document's mark names a voucher when the year file holds a voucher of that month and number
// with one of those marks.
#include "generator/source_mark_audit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <tuple>

#include "generator/cost_sheet_marks.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_source_link.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"
#include "platform/sql_read_error.h"

namespace {

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// A column pair of the inventory file that holds voucher marks, and the marks of the vouchers that
// write it.
struct MarkField {
    std::string table, month, number, marks;
};

bool SameName(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<MarkField> MarkFields(const CPzMaker& maker) {
    std::vector<MarkField> fields;
    for (const CPzMakerTarget& target : maker.Targets())
        for (std::size_t j = 0; j < target.Tables.size(); ++j) {
            const MarkField field{target.Tables[j], target.MonthFields[j], target.NumberFields[j], {}};
            auto found = std::ranges::find_if(fields, [&field](const MarkField& f) {
                return SameName(f.table, field.table) && SameName(f.month, field.month) &&
                       SameName(f.number, field.number);
            });
            if (found == fields.end()) found = fields.insert(fields.end(), field);
            found->marks += target.Mark;
        }
    return fields;
}

// The document tables: their key column and the names of their kinds by Yw.
struct DocumentTable {
    const char* table;
    const char* key;
    std::vector<const char*> kinds;
};

const DocumentTable* DocumentTableOf(const std::string& table) {
    static const std::vector<const char*> goods = {"购货单",     "销货单",     "内部调拨单",
                                                   "存货领用单", "存货移库单", "存货损溢单"};
    static const std::vector<const char*> settlements = {"应付账款结算单", "应收账款结算单"};
    static const DocumentTable tables[] = {{"GdDir", "GNo", goods},
                                           {"P3", "GNO", goods},
                                           {"MoneySheetDir", "JNo", settlements},
                                           {"MoneySheet", "JNo", settlements}};
    for (const DocumentTable& t : tables)
        if (SameName(t.table, table)) return &t;
    return nullptr;
}

std::string KindName(const DocumentTable& table, const std::string& yw) {
    const int kind = yw.size() == 1 && yw[0] >= '0' && yw[0] <= '9' ? yw[0] - '0' : -1;
    if (kind >= 0 && kind < static_cast<int>(table.kinds.size()))
        return table.kinds[static_cast<std::size_t>(kind)];
    return "单据(Yw=" + yw + ")";
}

// "'1','2'": the marks as a list of quoted texts.
std::string QuotedMarks(const std::string& marks) {
    std::string list;
    for (char mark : marks)
        list += (list.empty() ? "" : ",") + platform::sqlQuote(std::string(1, mark));
    return list;
}

// The test that a mark in row `row` names no voucher of the field's marks.
std::string NamesNoVoucher(const MarkField& field, const std::string& row) {
    return "Not Exists(Select 1 From main.CerDir c Where c.TT=" + row + "." + field.month +
           " And c.CER=" + row + "." + field.number + " And Trim(c.LY) In (" + QuotedMarks(field.marks) +
           "))";
}

// The four slots of a cost sheet belong to the cost generators (kinds 1 to 4) in order.
constexpr int kCostSlots = 4;
constexpr int kFirstCostKind = 1;

char SlotMark(const CPzMaker& maker, int slot) {
    const auto& kinds = maker.Kinds();
    const std::size_t kind = static_cast<std::size_t>(kFirstCostKind + slot);
    if (kind >= kinds.size()) return '\0';
    return maker.Targets()[static_cast<std::size_t>(kinds[kind].TargetIndex)].Mark;
}

std::string SlotName(const CPzMaker& maker, int slot) {
    return maker.Kinds()[static_cast<std::size_t>(kFirstCostKind + slot)].Name;
}

std::string TwoDigits(int month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

struct Sheet {
    int month = 0;
    CostSheetMarks marks;
};

struct CostVoucher {
    char mark;
    std::string text;  // month_number
};

std::vector<Sheet> ReadSheets(CDaoDatabase& db) {
    std::vector<Sheet> sheets;
    platform::Statement read(db, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (read.step())
        sheets.push_back({static_cast<int>(read.int64(0)), CostSheetMarks::Parse(read.text(1))});
    return sheets;
}

std::vector<CostVoucher> ReadCostVouchers(CDaoDatabase& db, const CPzMaker& maker) {
    std::string marks;
    for (int slot = 0; slot < kCostSlots; ++slot)
        if (const char mark = SlotMark(maker, slot)) marks += mark;
    std::vector<CostVoucher> vouchers;
    if (marks.empty()) return vouchers;
    platform::Statement read(
        db, "Select Trim(LY),TT,CER From main.CerDir Where Trim(LY) In (" + QuotedMarks(marks) + ")");
    while (read.step()) {
        const std::string mark = read.text(0);
        vouchers.push_back({mark.empty() ? '\0' : mark[0], CostMarkOf(read.text(1), read.text(2))});
    }
    return vouchers;
}

bool SlotNamesVoucher(const CostSheetMarks& sheet, int slot, char mark,
                      const std::vector<CostVoucher>& vouchers) {
    return std::ranges::any_of(
        vouchers, [&](const CostVoucher& v) { return v.mark == mark && sheet.Holds(slot, v.text); });
}

// The inventory file attached to the year file's connection for one audit or clear.
class Attachment {
  public:
    explicit Attachment(CDaoDatabase& ledger) { maker_.Init(&ledger); }
    const CPzMaker& Maker() const { return maker_; }

    // False when the file cannot be used now; the user was told why.
    bool Attach(const char* purpose, bool writing) {
        constexpr int kInventorySource = 0;
        const std::string named = maker_.SourceFileName(kInventorySource);
        // A purchase voucher's way to its file: the inventory file serves every generator.
        CPzMakerAttachment attached = maker_.TryAttachSource(0, {});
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
        const std::string file = attached.file.empty() ? named : attached.file;
        Stop("存货数据文件“" + file + "”不存在或不能打开，不能" + purpose + "！");
        return false;
    }

  private:
    CPzMaker maker_;
    std::unique_ptr<CPzMakerSourceLink> link_;
};

// A read blocked by another program's lock is told as such; a write failure as undone.
void TellFailure(const platform::SqlError& error, bool writing) {
    if (CPzMakerSourceLink::IsWriteAheadLogRefusal(error))
        Stop(error.what());
    else
        Stop(writing ? platform::sqlErrorText(error) : platform::sqlFailureText(error));
}

void ListStaleDocuments(CDaoDatabase& db, const std::vector<MarkField>& fields,
                        std::vector<StaleSourceMark>& out) {
    using Key = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;
    std::map<Key, StaleSourceMark> found;
    for (const MarkField& field : fields) {
        const DocumentTable* table = DocumentTableOf(field.table);
        if (!table) continue;
        const std::string m = "d." + field.month, n = "d." + field.number, k = std::string("d.") + table->key;
        platform::Statement read(db, "Select Coalesce(d.Yw,'')," + k + "," + m + "," + n + " From chd." +
                                         field.table + " d Where Trim(Coalesce(" + n + ",''))<>'' And " +
                                         NamesNoVoucher(field, "d") + " Group By 1,2,3,4");
        while (read.step()) {
            StaleSourceMark row;
            row.yw = read.text(0);
            row.number = read.text(1);
            row.month = read.text(2);
            row.voucherNumber = read.text(3);
            row.document = KindName(*table, row.yw);
            const Key key{field.marks, table->kinds.front(), row.yw, row.number,
                          row.month,   row.voucherNumber};
            StaleSourceMark& kept = found.try_emplace(key, row).first->second;
            kept.marks = field.marks;
            kept.voucher = CostMarkOf(row.month, row.voucherNumber);
            kept.tables.push_back(field.table);
            kept.place +=
                (kept.place.empty() ? "" : "、") + field.table + "." + field.month + "/" + field.number;
        }
    }
    for (auto& [key, row] : found)
        out.push_back(std::move(row));
}

void ListStaleSheets(CDaoDatabase& db, const CPzMaker& maker, std::vector<StaleSourceMark>& out) {
    const std::vector<CostVoucher> vouchers = ReadCostVouchers(db, maker);
    for (const Sheet& sheet : ReadSheets(db))
        for (int slot = 0; slot < kCostSlots; ++slot) {
            const std::string text = sheet.marks.Slot(slot);
            const char mark = SlotMark(maker, slot);
            if (text.empty() || !mark || SlotNamesVoucher(sheet.marks, slot, mark, vouchers)) continue;
            StaleSourceMark row;
            row.document = "出库成本计算表";
            row.number = TwoDigits(sheet.month);
            row.voucher = text;
            row.place = "SysCsTab.CsNa " + SlotName(maker, slot);
            row.marks = std::string(1, mark);
            row.sheet = sheet.month;
            row.slot = slot;
            out.push_back(std::move(row));
        }
}

std::vector<UnnamedGeneratedVoucher> ListUnnamedVouchers(CDaoDatabase& db, const CPzMaker& maker) {
    std::vector<Sheet> sheets;
    std::vector<UnnamedGeneratedVoucher> unnamed;
    for (const CPzMakerTarget& target : maker.Targets()) {
        std::string sql = "Select TT,CER,T From main.CerDir c Where Trim(c.LY)=?";
        for (std::size_t j = 0; j < target.Tables.size(); ++j)
            sql += " And Not Exists(Select 1 From chd." + target.Tables[j] + " d Where d." +
                   target.MonthFields[j] + "=c.TT And d." + target.NumberFields[j] + "=c.CER)";
        int slot = -1;
        for (int s = 0; s < kCostSlots; ++s)
            if (SlotMark(maker, s) == target.Mark) slot = s;
        if (slot >= 0 && sheets.empty()) sheets = ReadSheets(db);
        std::string generator;
        for (const CPzMakerKind& kind : maker.Kinds())
            if (maker.Targets()[static_cast<std::size_t>(kind.TargetIndex)].Mark == target.Mark)
                generator += (generator.empty() ? "" : "、") + kind.Name;
        platform::Statement read(db, sql);
        read.bind(1, std::string_view(&target.Mark, 1));
        while (read.step()) {
            const std::string voucher = CostMarkOf(read.text(0), read.text(1));
            // A cost voucher is named by its cost sheet too.
            if (slot >= 0 &&
                std::ranges::any_of(sheets, [&](const Sheet& s) { return s.marks.Holds(slot, voucher); }))
                continue;
            unnamed.push_back({voucher, read.text(2), std::string(1, target.Mark), generator});
        }
    }
    std::ranges::sort(unnamed, {}, &UnnamedGeneratedVoucher::voucher);
    return unnamed;
}

void ClearDocuments(CDaoDatabase& db, const std::vector<MarkField>& fields,
                    const std::vector<StaleSourceMark>& rows) {
    db.execute(
        "Create Temp Table If Not Exists SourceMarkClear(Marks Text, Tbl Text, Yw Text, No Text, TT Text, "
        "CER Text)",
        platform::dbFailOnError);
    db.execute("Delete From temp.SourceMarkClear", platform::dbFailOnError);
    for (const StaleSourceMark& row : rows)
        for (const std::string& table : row.tables)
            db.execute("Insert Into temp.SourceMarkClear(Marks,Tbl,Yw,No,TT,CER) Values(?,?,?,?,?,?)",
                       {std::string_view(row.marks), std::string_view(table), std::string_view(row.yw),
                        std::string_view(row.number), std::string_view(row.month),
                        std::string_view(row.voucherNumber)});
    for (const MarkField& field : fields) {
        const DocumentTable* table = DocumentTableOf(field.table);
        if (!table) continue;
        // The mark is cleared only while it is still the listed one and its voucher still gone.
        db.execute("Update chd." + field.table + " As d Set " + field.month + "=''," + field.number +
                       "='' Where (Coalesce(d.Yw,''),d." + table->key + ",d." + field.month + ",d." +
                       field.number +
                       ") In (Select Yw,No,TT,CER From temp.SourceMarkClear Where Marks=?1 And Tbl=?2) And " +
                       NamesNoVoucher(field, "d"),
                   {std::string_view(field.marks), std::string_view(field.table)});
    }
}

void ClearSheets(CDaoDatabase& db, const CPzMaker& maker, const std::vector<StaleSourceMark>& rows) {
    if (std::ranges::none_of(rows, [](const StaleSourceMark& r) { return r.sheet > 0; })) return;
    const std::vector<CostVoucher> vouchers = ReadCostVouchers(db, maker);
    for (Sheet& sheet : ReadSheets(db)) {
        bool changed = false;
        for (const StaleSourceMark& row : rows) {
            if (row.sheet != sheet.month || row.slot < 0 || sheet.marks.Slot(row.slot) != row.voucher)
                continue;
            const char mark = SlotMark(maker, row.slot);
            if (!mark || SlotNamesVoucher(sheet.marks, row.slot, mark, vouchers)) continue;
            sheet.marks.Set(row.slot, {});
            changed = true;
        }
        if (changed)
            db.execute("Update chd.SysCsTab Set CsNa=? Where Cs=6 And CsN=?",
                       {std::string_view(sheet.marks.Text()), static_cast<std::int64_t>(sheet.month)});
    }
}

constexpr const char* kAuditPurpose = "检查单据上的凭证标记";
constexpr const char* kClearPurpose = "清除单据上的凭证标记";

}  // namespace

std::optional<SourceMarkAudit> AuditSourceMarks(CDaoDatabase& ledger) {
    try {
        Attachment attachment(ledger);
        if (!attachment.Attach(kAuditPurpose, false)) return std::nullopt;
        // Only reads: another program may write meanwhile, and a clear checks each mark again.
        SourceMarkAudit audit;
        ListStaleDocuments(ledger, MarkFields(attachment.Maker()), audit.stale);
        ListStaleSheets(ledger, attachment.Maker(), audit.stale);
        audit.unnamed = ListUnnamedVouchers(ledger, attachment.Maker());
        return audit;
    } catch (const platform::SqlError& error) {
        TellFailure(error, false);
    }
    return std::nullopt;
}

bool ClearStaleSourceMarks(CDaoDatabase& ledger, const std::vector<StaleSourceMark>& rows) {
    if (rows.empty()) return true;
    try {
        Attachment attachment(ledger);
        if (!attachment.Attach(kClearPurpose, true)) return false;
        platform::Transaction work(ledger);
        ClearDocuments(ledger, MarkFields(attachment.Maker()), rows);
        ClearSheets(ledger, attachment.Maker(), rows);
        work.commit();
        return true;
    } catch (const platform::SqlError& error) {
        TellFailure(error, true);
    }
    return false;
}
