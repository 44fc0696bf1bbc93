// Marks of a generated voucher in its source documents: claimed when the voucher is first saved,
// moved when it is renumbered, cleared when it is deleted. The data file is attached to the year
// file's connection, so the marks and the voucher are one transaction over both files; every step
// is one set statement over the chosen documents (temp.PzMakerChosen), with all texts bound.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string>

#include "core/path_helpers.h"
#include "core/sys_cs_row.h"
#include "generator/attached_file_error.h"
#include "generator/booked_record.h"
#include "generator/booked_record_journal.h"
#include "generator/booked_record_sql.h"
#include "generator/chooser_refusals.h"
#include "generator/cost_sheet_marks.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_source_link.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_quote.h"

namespace {

constexpr const char* kOpenFailed = "打开关联数据文件失败！";

bool IsCostKind(int kind) {
    return kind >= 1 && kind <= 4;
}

int MonthNumber(const std::string& month) {
    return std::atoi(month.c_str());
}

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

std::string NoCostSheet(const std::string& month) {
    return "在存货数据文件中找不到" + month + "月份的成本计算表！";
}

// The free test, the table and the key column of the documents a non-cost kind marks.
struct DocumentTable {
    const char* table;
    const char* key;
    const char* monthColumn;
    const char* numberColumn;
    std::string yw;
};

DocumentTable DocumentsOf(int kind) {
    if (kind == 6) return {"GdDir", "GNO", "STT", "SCER", "1"};
    if (kind == 7 || kind == 8) return {"MoneySheetDir", "JNO", "TT", "CER", std::to_string(kind - 7)};
    return {"GdDir", "GNO", "TT", "CER", std::to_string(kind)};
}

// A chosen document (temp.PzMakerChosen) of `d` is dated before the year file's year.
bool ChosenOfEarlierYear(CDaoDatabase& db, const DocumentTable& d) {
    const std::string date = std::string_view(d.table) == "GdDir" ? "d.PT" : "d.JT";
    platform::Statement earlier(db, std::string("Select 1 From chd.") + d.table + " d Where d.Yw=? And d." +
                                        d.key + " In (Select No From temp.PzMakerChosen) And " +
                                        booked::HeadDatedBefore(date, booked::YearText(db)) + " Limit 1");
    earlier.bind(1, std::string_view(d.yw));
    return earlier.step();
}

// The lines that follow their heads' marks, or "" when the kind marks heads only.
const char* LinesOf(int kind) {
    if (kind == 6) return "";
    return kind == 7 || kind == 8 ? "MoneySheet" : "P3";
}

std::string FreeTest(const DocumentTable& d) {
    return std::string("(d.") + d.numberColumn + "='' Or d." + d.numberColumn + " Is Null)";
}

// The first chosen document (in key order) that is taken or missing; "" when all are free.
std::string FirstTaken(CDaoDatabase& db, const DocumentTable& d) {
    platform::Statement first(db,
                              std::string("Select c.No From temp.PzMakerChosen c Where Not Exists(Select 1 "
                                          "From chd.") +
                                  d.table + " d Where d.Yw=?1 And d." + d.key + "=c.No And " + FreeTest(d) +
                                  ") Order By c.Pos Limit 1");
    first.bind(1, std::string_view(d.yw));
    return first.step() ? first.text(0) : std::string();
}

// Why an attachment that opened the file could not be used: a write-ahead log has its own sentence,
// a full disk or a failing device is told as such, anything else keeps the open-failure one.
std::string AttachFailureText(const platform::SqlError& error) {
    if (CPzMakerSourceLink::IsOwnRefusal(error)) return error.what();
    return platform::failedOnTheFile(error) ? platform::sqlErrorText(error) : std::string(kOpenFailed);
}

// The folder another account set registered in the file, as stored ("" when none).
std::string RegisteredLedger(CDaoDatabase& file) {
    CSysCsRow registered;
    if (CSysCsRow(&file).Read(0, 0, registered) <= 0) return {};
    return QString::fromStdString(registered.CsVal).trimmed().toStdString();
}

}  // namespace

std::string ForeignSourceText(const std::string& file, const std::string& ledger) {
    return "关联数据文件“" + file + "”属于会计账套“" + ledger +
           "”，不是本账套的数据文件。若本账套使用此文件，请在“设置→凭证生成器的数据源文件”中重新确认。";
}

std::string OtherCopySourceText(const std::string& file, const std::string& copy) {
    return "关联数据文件“" + file + "”上的凭证标记由本年度数据文件的另一个副本“" + copy +
           "”写入，两个副本不能共用一个数据文件。若本账套使用此文件，请在“设置→凭证生成器的数据源文件”中"
           "重新确认。";
}

std::string OtherSetSourceText(const std::string& file, const std::string& yearFile) {
    return "关联数据文件“" + file + "”上的凭证标记由其他会计账套的年度数据文件“" + yearFile +
           "”写入，不是本账套的数据文件。若本账套使用此文件，请在“设置→凭证生成器的数据源文件”中重新确认。";
}

const CPzMakerTarget* CPzMaker::TargetByMark(char mark) const {
    for (const CPzMakerTarget& target : m_Targets)
        if (target.Mark == mark) return &target;
    return nullptr;
}

std::string CPzMaker::SourceMark(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(m_Kinds.size())) return "0";
    return std::string(
        1, m_Targets[static_cast<std::size_t>(m_Kinds[static_cast<std::size_t>(kind)].TargetIndex)].Mark);
}

std::unique_ptr<CPzMakerSourceLink> CPzMaker::AttachSource(int kind, const std::string& mark) {
    CPzMakerAttachment attached = TryAttachSource(kind, mark);
    // Another set's file, or one another copy of this year file wrote, is told as such.
    if (attached.state == CPzMakerAttachment::State::Unavailable ||
        attached.state == CPzMakerAttachment::State::NoSource)
        Stop(attached.reason.empty() ? std::string(kOpenFailed) : attached.reason);
    else if (attached.state == CPzMakerAttachment::State::Busy)
        Stop(platform::kDataFileBusy);
    return std::move(attached.link);
}

CPzMakerAttachment CPzMaker::TryAttachSource(int kind, const std::string& mark, bool tell, bool mirror) {
    using State = CPzMakerAttachment::State;
    int source = -1;
    if (kind >= 0 && kind < static_cast<int>(m_Kinds.size()))
        source = m_Kinds[static_cast<std::size_t>(kind)].SourceIndex;
    else if (const CPzMakerTarget* target = TargetByMark(mark.empty() ? '\0' : mark[0]))
        source = target->SourceIndex;
    CPzMakerAttachment attached;
    if (source < 0) {
        attached.state = State::NoSource;
        return attached;
    }
    // Named before the search, which forgets the pattern of a file it cannot open.
    attached.file = SourceFileName(source);
    try {
        if (CPzMakerSourceLink::IsAttached(*m_pLedger)) {
            attached.link = std::make_unique<CPzMakerSourceLink>(*m_pLedger, std::string());
            attached.state = State::Attached;
            return attached;
        }
        std::unique_ptr<CDaoDatabase> file;
        bool busy = false;
        if (!OpenSource(source, file, &busy)) {
            attached.state = busy ? State::Busy : State::Unavailable;
            return attached;
        }
        attached.file = file->name();
        // Another account set's file put in place of this one's: its documents are not this set's, nor
        // are the marks another copy of this year file wrote since the copies parted.
        if (attached.reason = ForeignWriterText(*file); !attached.reason.empty()) {
            attached.state = State::Unavailable;
            return attached;
        }
        file.reset();
        attached.link = std::make_unique<CPzMakerSourceLink>(*m_pLedger, attached.file);
        attached.state = State::Attached;
        // The file is back: its marks are written again from what the year file records.
        if (mirror) {
            platform::Transaction work(*m_pLedger);
            BuildBookedRecord(*m_pLedger, *this);
            MirrorBookedRecord(*m_pLedger);
            work.commit();
        }
    } catch (const platform::SqlError& error) {
        // Named while the file is still attached.
        if (!platform::heldByAnotherConnection(error))
            attached.reason = WithFullFile(*m_pLedger, error, AttachFailureText(error));
        attached.link.reset();
        if (platform::heldByAnotherConnection(error)) {
            attached.state = State::Busy;
            return attached;
        }
        if (tell) Stop(attached.reason);
        attached.state = State::Refused;
    }
    return attached;
}

std::string CPzMaker::ForeignWriterText(CDaoDatabase& file) const {
    using Kind = booked::MarksWriter::Kind;
    const booked::MarksWriter writer = booked::WriterOfMarks(*m_pLedger, file);
    switch (writer.kind) {
        case Kind::ThisSet:
            return {};
        case Kind::OtherCopy:
            return OtherCopySourceText(file.name(), writer.place);
        case Kind::OtherSet:
            return OtherSetSourceText(file.name(), writer.place);
        case Kind::Unknown:
            break;
    }
    return BelongsToLedger(file) ? std::string() : ForeignSourceText(file.name(), RegisteredLedger(file));
}

// A folder that no longer exists is taken for this set moved elsewhere, not for another set.
bool CPzMaker::BelongsToLedger(CDaoDatabase& file) const {
    CSysCsRow registered;
    if (CSysCsRow(&file).Read(0, 0, registered) <= 0) return true;
    QString place = QString::fromStdString(registered.CsVal).trimmed();
    if (place.isEmpty()) return true;
    place.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo pattern(place);
    if (pattern.isRelative())
        pattern = QFileInfo(QDir(QString::fromStdString(GetParentFolder(file.name()))), place);
    const QString named = pattern.dir().canonicalPath();
    return named.isEmpty() ||
           named == QFileInfo(QString::fromStdString(m_pLedger->name())).dir().canonicalPath();
}

bool CPzMaker::CheckSourceFree(int kind, const std::string& documents, std::string& mark) {
    if (kind < 0 || kind >= static_cast<int>(m_Kinds.size())) return false;
    const auto link = AttachSource(kind, {});
    if (!link) return false;
    mark = SourceMark(kind);
    // Its refusal is told once the unit has ended, with the files free.
    platform::HeldMessages held;
    platform::Transaction work(*m_pLedger);
    return CheckNotGenerated(kind, documents);
}

bool CPzMaker::CheckNotGenerated(int kind, const std::string& documents) {
    CDaoDatabase& db = *m_pLedger;
    if (IsCostKind(kind)) {
        platform::Statement sheet(db, "Select CsNa From chd.SysCsTab Where Cs=6 And CsN=?");
        sheet.bind(1, static_cast<std::int64_t>(MonthNumber(documents)));
        if (!sheet.step()) {
            Stop(NoCostSheet(documents));
            return false;
        }
        const std::string held = CostSheetMarks::Parse(sheet.text(0)).Slot(kind - 1);
        sheet.reset();
        if (!CostVoucherOfMonth(kind, MonthNumber(documents), held, db, "chd").empty()) {
            Stop(documents + "月份的此类凭证已生成！");
            return false;
        }
        // A cost voucher of the month that no record names (saved from a copy made before the
        // record, say) may have booked the sheet whose slot was cleared since.
        if (const std::string unnamed = UnrecordedCostVoucher(SourceMark(kind), documents);
            !unnamed.empty()) {
            Stop(BookedCostSheetText(MonthNumber(documents), unnamed));
            return false;
        }
        return true;
    }
    FillChosenDocuments(db, documents);
    if (const std::string taken = FirstTaken(db, DocumentsOf(kind)); !taken.empty()) {
        Stop("单据：“" + taken + "”已生成凭证！");
        return false;
    }
    return true;
}

bool CPzMaker::WriteBackSource(int kind, const std::string& documents, const std::string& month,
                               const std::string& number) {
    if (kind < 0 || kind > 8 || kind >= static_cast<int>(m_Kinds.size())) return false;
    const auto link = AttachSource(kind, {});
    if (!link) return false;
    // Its refusals are told once the unit has ended (inside a voucher's save, once the save's has).
    platform::HeldMessages held;
    platform::Transaction work(*m_pLedger);
    if (!WriteBack(kind, documents, month, number)) return false;
    work.commit();
    return true;
}

bool CPzMaker::WriteBack(int kind, const std::string& documents, const std::string& month,
                         const std::string& number) {
    if (!CheckNotGenerated(kind, documents) || !NumberFree(month, number)) return false;
    CDaoDatabase& db = *m_pLedger;
    if (IsCostKind(kind)) {
        const std::string yw = std::to_string(kind), year = booked::YearText(db);
        // The month's documents of an earlier year (the file carried over) are that year's costing.
        const booked::MarkedColumns& cost = booked::Columns().back();
        const bool earlierSlot = HeldByEarlierYear(kind, MonthNumber(documents), year);
        {
            // The marks written are the record's: the next mirror has nothing to find in them.
            const booked::UnheardClaim unheard(db);
            for (const auto& [table, key] : cost.tables)
                db.execute(std::string("Update chd.") + table +
                               " As d Set TT=?,CER=? Where d.Yw=? And d.PTT=? And Not " +
                               booked::DatedBefore(cost, table, key, year),
                           {std::string_view(month), std::string_view(number), std::string_view(yw),
                            std::string_view(documents)});
        }
        // A slot an earlier year's voucher holds stays that year's; the record books the month.
        if (!earlierSlot) SetCostSlot(MonthNumber(documents), kind - 1, CostMarkOf(month, number));
        RecordClaim(db, kind, SourceMark(kind)[0], documents, month, number);
        booked::NoteMarksWritten(db);
        return true;
    }
    const DocumentTable d = DocumentsOf(kind);
    // The check above filled the chosen documents.
    const long chosen = GetSqlLong(&db, "Select Count(*) From temp.PzMakerChosen");
    const std::string set = std::string(" Set ") + d.monthColumn + "=?1," + d.numberColumn +
                            "=?2 Where Yw=?3 And " + d.key + " In (Select No From temp.PzMakerChosen)";
    {
        // The marks written are the record's: the next mirror has nothing to find in them. A refusal's
        // writes go with the caller's rollback.
        const booked::UnheardClaim unheard(db);
        // Only free heads are taken; fewer than chosen means another voucher got one first.
        const int claimed =
            db.execute(std::string("Update chd.") + d.table + " As d" + set + " And " + FreeTest(d),
                       {std::string_view(month), std::string_view(number), std::string_view(d.yw)});
        if (claimed < chosen) {
            const std::string taken = FirstTaken(db, d);
            Stop("单据：“" + (taken.empty() ? documents.substr(0, 6) : taken) + "”已生成凭证！");
            return false;
        }
        if (const std::string lines = LinesOf(kind); !lines.empty())
            db.execute("Update chd." + lines + set,
                       {std::string_view(month), std::string_view(number), std::string_view(d.yw)});
    }
    RecordClaim(db, kind, SourceMark(kind)[0], {}, month, number);
    // Notes are kept of marks on documents of earlier years only: a claim of this year's documents
    // alone (the common case) has none to write.
    if (ChosenOfEarlierYear(db, d))
        NoteOwnEarlierMarks(db, "Select Yw,GNo From main.PzMakerBooked Where TT=?2 And CER=?3",
                            {month, number});
    booked::NoteMarksWritten(db);
    return true;
}

bool CPzMaker::MarkSource(const std::string& mark, const std::string& oldMonth, const std::string& oldNumber,
                          const std::string& newMonth, const std::string& newNumber) {
    const CPzMakerTarget* target = TargetByMark(mark.empty() ? '\0' : mark[0]);
    if (!target) return true;
    const auto link = AttachSource(-1, mark);
    if (!link) return false;
    // Its refusals are told once the unit has ended (inside a voucher's save, once the save's has).
    platform::HeldMessages held;
    platform::Transaction work(*m_pLedger);
    if (!Rekey(*target, oldMonth, oldNumber, newMonth, newNumber)) return false;
    work.commit();
    return true;
}

bool CPzMaker::ClearSource(const std::string& mark, const std::string& month, const std::string& number) {
    return MarkSource(mark, month, number, "", "");
}

// The record moves first and the marks are written from it: only the documents and cost sheet the
// voucher booked follow, whatever their marks say now, and never onto a number that marks of another
// voucher already carry.
bool CPzMaker::Rekey(const CPzMakerTarget& target, const std::string& oldMonth, const std::string& oldNumber,
                     const std::string& newMonth, const std::string& newNumber) {
    const bool moved = newMonth != oldMonth || newNumber != oldNumber;
    if (moved && !newNumber.empty() && !NumberFree(newMonth, newNumber)) return false;
    const std::string mark(1, target.Mark);
    if (target.Mark >= '2' && target.Mark <= '5' && (moved || newNumber.empty()))
        TellMissingCostSheet(mark, oldMonth, oldNumber);
    MoveBookedRecord(*m_pLedger, mark, oldMonth, oldNumber, newMonth, newNumber);
    // The voucher being saved is not in CerDir yet: what it booked stays booked.
    const BookedVoucher saved{newMonth, newNumber, mark};
    MirrorBookedRecord(*m_pLedger, newNumber.empty() ? nullptr : &saved);
    return true;
}

std::string CPzMaker::CostVoucherOfMonth(int kind, int month, const std::string& held,
                                         CDaoDatabase& documents, const char* schema) {
    if (held.empty()) return {};
    if (!booked::SlotOfEarlierYear(documents, kind - 1, month, held, booked::YearText(*m_pLedger), schema))
        return held;
    platform::Statement read(
        *m_pLedger,
        "Select b.TT,b.CER From main.PzMakerBooked b Where b.LY=? And b.GNo='' And b.PTT=? "
        "And b.St='' And b.CER<>'' Limit 1");
    read.bind(1, std::string_view(SourceMark(kind))).bind(2, std::string_view(booked::TwoDigits(month)));
    return read.step() ? CostMarkOf(read.text(0), read.text(1)) : std::string();
}

// The sheet's slot holds a mark only an earlier year's documents bear.
bool CPzMaker::HeldByEarlierYear(int kind, int month, const std::string& year) {
    platform::Statement read(*m_pLedger, "Select CsNa From chd.SysCsTab Where Cs=6 And CsN=?");
    read.bind(1, static_cast<std::int64_t>(month));
    const std::string held = read.step() ? CostSheetMarks::Parse(read.text(0)).Slot(kind - 1) : std::string();
    read.reset();
    return !held.empty() && booked::SlotOfEarlierYear(*m_pLedger, kind - 1, month, held, year);
}

std::string CPzMaker::UnrecordedCostVoucher(const std::string& mark, const std::string& month) {
    platform::Statement read(*m_pLedger,
                             "Select c.TT,c.CER From main.CerDir c Where Trim(c.LY)=?1 And c.TT=?2 And Not "
                             "Exists(Select 1 From main.PzMakerBooked b Where b.St='' And b.TT=c.TT And "
                             "b.CER=c.CER And b.LY=?1) Order By c.CER Limit 1");
    const int number = MonthNumber(month);
    const std::string twoDigits = (number < 10 ? "0" : "") + std::to_string(number);
    read.bind(1, std::string_view(mark)).bind(2, std::string_view(twoDigits));
    return read.step() ? CostMarkOf(read.text(0), read.text(1)) : std::string();
}

// A cost voucher renumbered or deleted whose sheet the inventory file no longer has: the documents'
// marks follow all the same, and the user hears that the sheet's mark could not. A deletion from the
// voucher list has detached the voucher's rows (month and number emptied) by then.
void CPzMaker::TellMissingCostSheet(const std::string& mark, const std::string& month,
                                    const std::string& number) {
    platform::Statement read(
        *m_pLedger,
        "Select 1 From main.PzMakerBooked b Where b.St='' And ((b.TT=?1 And b.CER=?2) Or (b.TT='' And "
        "b.CER='')) And b.LY=?3 And b.GNo='' And Not Exists(Select 1 From chd.SysCsTab s Where s.Cs=6 And "
        "s.CsN=Cast(b.PTT As Integer)) Limit 1");
    read.bind(1, std::string_view(month)).bind(2, std::string_view(number)).bind(3, std::string_view(mark));
    if (read.step()) Stop("在存货数据文件中找不到成本凭证记录！");
}

// Marks left by a voucher deleted or renumbered without its data file name a number that another
// voucher may take later: joining them would book those documents twice.
bool CPzMaker::NumberFree(const std::string& month, const std::string& number) {
    const std::string marked = DocumentsMarkedBy(month, number);
    if (marked.empty()) return true;
    Stop(marked + "已记有" + month + "月份 " + number +
         "号凭证的标记，不能再记入其他单据，请改用其他凭证号！");
    return false;
}

// A mark on a document dated before the year file's year names a voucher of that year (the inventory
// file carried into this one): it never keeps this year's numbers, nor does a cost sheet whose
// documents bearing its mark are all of that year.
std::string CPzMaker::DocumentsMarkedBy(const std::string& month, const std::string& number) {
    constexpr int kNamed = 5;
    const std::string year = booked::YearText(*m_pLedger);
    platform::Statement documents(
        *m_pLedger, "Select GNO From chd.GdDir Where ((TT=?1 And CER=?2) Or (STT=?1 And SCER=?2)) And Not " +
                        booked::HeadDatedBefore("PT", year) +
                        " Union Select JNO From chd.MoneySheetDir Where TT=?1 And CER=?2 And Not " +
                        booked::HeadDatedBefore("JT", year) + " Order By 1");
    documents.bind(1, std::string_view(month)).bind(2, std::string_view(number));
    std::string named;
    int count = 0;
    for (; documents.step(); ++count)
        if (count < kNamed) named += (named.empty() ? "单据“" : "、“") + documents.text(0) + "”";
    if (count > kNamed) named += "等" + std::to_string(count) + "张单据";
    documents.reset();
    const std::string mark = CostMarkOf(month, number);
    std::vector<std::int64_t> sheetMonths;
    platform::Statement sheets(*m_pLedger, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        const CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        // A mark the earlier layout cut names several numbers at once, none of them for certain.
        for (int slot = 0; slot < static_cast<int>(marks.held.size()); ++slot)
            if (marks.Holds(slot, mark) && !marks.HoldsCutMark(slot, mark) &&
                !booked::SheetOfEarlierYear(*m_pLedger, slot, sheets.int64(0), month, number, year)) {
                sheetMonths.push_back(sheets.int64(0));
                break;
            }
    }
    sheets.reset();
    for (const std::int64_t sheet : sheetMonths)
        named += (named.empty() ? "" : "及") + std::to_string(sheet) + "月份的成本计算表";
    return named;
}

namespace {

// The rows `d` of `table` that are documents, or lines of documents, dated before `year`.
std::string EarlierYearRows(const std::string& table, const std::string& year) {
    for (const booked::MarkedColumns& c : booked::Columns())
        for (const auto& [t, key] : c.tables)
            if (table == t) return booked::DatedBefore(c, t, key, year);
    return "0";
}

}  // namespace

// The marks of an earlier year's documents (the inventory file carried over) name that year's vouchers,
// whose class this year file does not rename.
void CPzMaker::RenameClassMarks(const std::string& oldCode, const std::string& newCode) {
    const std::string length = std::to_string(platform::gbkLength(oldCode));
    const std::string year = booked::YearText(*m_pLedger);
    // A slot holds "month_number": the class code follows the month's "_". Read before the documents'
    // marks change, which tell a slot of the earlier year.
    std::vector<std::pair<std::int64_t, std::string>> changed;
    platform::Statement sheets(*m_pLedger, "Select CsN,CsNa From chd.SysCsTab Where Cs=6 Order By CsN");
    while (sheets.step()) {
        CostSheetMarks marks = CostSheetMarks::Parse(sheets.text(1));
        bool renamed = false;
        for (int slot = 0; slot < static_cast<int>(marks.held.size()); ++slot) {
            const std::string held = marks.Slot(slot);
            const std::size_t cut = held.find('_');
            if (cut == std::string::npos || held.compare(cut + 1, oldCode.size(), oldCode) != 0 ||
                booked::SlotOfEarlierYear(*m_pLedger, slot, sheets.int64(0), held, year))
                continue;
            marks.Set(slot, held.substr(0, cut + 1) + newCode + held.substr(cut + 1 + oldCode.size()));
            renamed = true;
        }
        if (renamed) changed.emplace_back(sheets.int64(0), marks.Text());
    }
    sheets.reset();
    std::vector<std::pair<std::string, std::string>> done;
    for (const CPzMakerTarget& target : m_Targets)
        for (std::size_t j = 0; j < target.Tables.size(); ++j) {
            std::pair<std::string, std::string> column{target.Tables[j], target.NumberFields[j]};
            if (std::find(done.begin(), done.end(), column) != done.end()) continue;
            const std::string& n = column.second;
            m_pLedger->execute("Update chd." + column.first + " As d Set " + n + "=?1||Right(" + n + ",Len(" +
                                   n + ")-" + length + ") Where Left(Trim(" + n + ")," + length +
                                   ")=?2 And Not " + EarlierYearRows(column.first, year),
                               {std::string_view(newCode), std::string_view(oldCode)});
            done.push_back(std::move(column));
        }
    for (const auto& [sheet, text] : changed)
        m_pLedger->execute("Update chd.SysCsTab Set CsNa=? Where Cs=6 And CsN=?",
                           {std::string_view(text), sheet});
    // The record took the new code with the vouchers: whatever the text rename missed follows it.
    MirrorBookedRecord(*m_pLedger);
}

void CPzMaker::SetCostSlot(int sheet, int slot, const std::string& value) {
    CDaoDatabase& db = *m_pLedger;
    platform::Statement read(db, "Select CsNa From chd.SysCsTab Where Cs=6 And CsN=?");
    read.bind(1, static_cast<std::int64_t>(sheet));
    if (!read.step()) {
        Stop(NoCostSheet(sheet < 10 ? "0" + std::to_string(sheet) : std::to_string(sheet)));
        return;
    }
    CostSheetMarks marks = CostSheetMarks::Parse(read.text(0));
    read.reset();
    marks.Set(slot, value);
    db.execute("Update chd.SysCsTab Set CsNa=? Where Cs=6 And CsN=?",
               {std::string_view(marks.Text()), static_cast<std::int64_t>(sheet)});
}
