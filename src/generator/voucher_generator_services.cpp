#include "generator/voucher_generator_services.h"

#include <algorithm>
#include <memory>

#include "generator/attached_file_error.h"
#include "generator/booked_record.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_choosers.h"
#include "generator/pz_maker_source_link.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"

bool GeneratorRunForVoucher(CDaoDatabase* ledger, QWidget* parent, VoucherGeneratorResult& result) {
    CPzMaker maker;
    maker.Init(ledger);
    // The lists show the marks as the year file records them: a file that was away is put right
    // first. A file another program holds is read as it is.
    if (const int current = maker.GetCurrentIndex(); current >= 0) maker.TryAttachSource(current, {}, false);
    std::unique_ptr<CDaoDatabase> source;
    if (!maker.OpenCurrentSource(source)) return false;
    result.kind = maker.CurrentIndex();
    result.key.clear();
    result.lines.clear();
    // Only the built-in inventory source has a run; another source yields no lines.
    if (maker.Kinds()[static_cast<std::size_t>(result.kind)].SourceIndex != 0) return true;
    CPzMakerChooserRun run(maker, source.get(), parent);
    if (run.Run() == 0) return false;
    result.key = run.KeyText();
    result.lines = run.Lines();
    result.readAt = run.ReadAt();
    return true;
}

namespace {

class SourceAttachment : public VoucherSourceAttachment {
  public:
    explicit SourceAttachment(std::unique_ptr<CPzMakerSourceLink> link) : link_(std::move(link)) {}
    std::string NamingTheFile(CDaoDatabase& ledger, const platform::SqlError& error,
                              std::string text) const override {
        // The marks' own steps named it already.
        if (text.find(kFileLine) != std::string::npos) return text;
        return WithFullFile(ledger, error, std::move(text));
    }

  private:
    std::unique_ptr<CPzMakerSourceLink> link_;
};

// The voucher may go on without its file: what it booked follows in the year file, and the marks are
// put right when the file is back (once the record exists).
VoucherSourceAccess UnavailableAccess(CDaoDatabase& ledger, const CPzMakerAttachment& attached) {
    VoucherSourceAccess access;
    access.unavailableFile = attached.file;
    const bool recorded = BookedRecordBuilt(ledger);
    if (!attached.reason.empty())
        access.reason = attached.reason + (recorded ? "单据上的凭证标记在该文件能使用时按凭证改正。" : "");
    else if (recorded)
        access.reason = "关联数据文件“" + attached.file +
                        "”不能打开，单据上的凭证标记暂不能随之改变，在该文件能使用时按凭证改正。";
    return access;
}

}  // namespace

VoucherSourceAccess GeneratorAttachSource(CDaoDatabase* ledger, int kind, const std::string& mark) {
    using State = CPzMakerAttachment::State;
    CPzMaker maker;
    maker.Init(ledger);
    CPzMakerAttachment attached = maker.TryAttachSource(kind, mark);
    VoucherSourceAccess access;
    // A mark of no data source has no documents to follow; documents to claim need their file.
    if (attached.state == State::Attached || attached.state == State::NoSource)
        access.attachment = std::make_unique<SourceAttachment>(std::move(attached.link));
    else if (attached.state == State::Unavailable && kind < 0)
        access = UnavailableAccess(*ledger, attached);
    else if (attached.state == State::Unavailable)
        platform::prompt().message(attached.reason.empty() ? "打开关联数据文件失败！" : attached.reason,
                                   platform::Icon::Stop);
    else if (attached.state == State::Busy)
        platform::prompt().message(platform::kDataFileBusy, platform::Icon::Stop);
    return access;
}

namespace {

// A full disk or a failing device met while the marks are written goes on to the voucher's save or
// delete, which undoes both files, worded with the file it met: the two may lie on different disks.
template <typename Step>
bool NamingTheFailingFile(CDaoDatabase& ledger, Step step) {
    try {
        return step();
    } catch (const platform::SqlError& error) {
        const std::string text = platform::sqlErrorText(error);
        std::string named = WithFullFile(ledger, error, text);
        if (named == text) throw;
        throw platform::SqlError(std::move(named), error.statement(), error.code());
    }
}

}  // namespace

bool GeneratorClaimSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                          const std::string& month, const std::string& number, std::string& mark) {
    CPzMaker maker;
    maker.Init(ledger);
    if (!NamingTheFailingFile(*ledger, [&] { return maker.WriteBackSource(kind, documents, month, number); }))
        return false;
    mark = maker.SourceMark(kind);
    return true;
}

bool GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber) {
    CPzMaker maker;
    maker.Init(ledger);
    return NamingTheFailingFile(
        *ledger, [&] { return maker.MarkSource(mark, oldMonth, oldNumber, newMonth, newNumber); });
}

bool GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number) {
    CPzMaker maker;
    maker.Init(ledger);
    return NamingTheFailingFile(*ledger, [&] { return maker.ClearSource(mark, month, number); });
}

void GeneratorMoveRecord(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber) {
    MoveBookedRecord(*ledger, mark, oldMonth, oldNumber, newMonth, newNumber);
}

namespace {

// The data file attached for a class rename, with the catalogue that moves its marks.
class ClassMarks : public VoucherClassMarks {
  public:
    ClassMarks(std::unique_ptr<CPzMaker> maker, std::unique_ptr<CPzMakerSourceLink> link)
        : maker_(std::move(maker)), link_(std::move(link)) {}
    void Rename(const std::string& oldCode, const std::string& newCode) override {
        maker_->RenameClassMarks(oldCode, newCode);
    }

  private:
    std::unique_ptr<CPzMaker> maker_;
    std::unique_ptr<CPzMakerSourceLink> link_;
};

}  // namespace

VoucherClassMarksAccess GeneratorClassMarks(CDaoDatabase* ledger, const std::string& oldCode) {
    using State = CPzMakerAttachment::State;
    auto maker = std::make_unique<CPzMaker>();
    maker->Init(ledger);
    // Only vouchers of the class that carry a mark of a data source need its file.
    const std::string length = std::to_string(platform::gbkLength(oldCode));
    platform::Statement marks(*ledger, "Select Distinct Trim(LY) From CerDir Where Left(Trim(CER)," + length +
                                           ")=? And LY<>'0' And LY<>''");
    marks.bind(1, std::string_view(oldCode));
    std::string mark;
    const auto& targets = maker->Targets();
    while (mark.empty() && marks.step())
        if (const std::string ly = marks.text(0);
            std::any_of(targets.begin(), targets.end(),
                        [&](const auto& t) { return !ly.empty() && t.Mark == ly[0]; }))
            mark = ly;
    marks.reset();
    VoucherClassMarksAccess access;
    if (mark.empty()) return access;
    CPzMakerAttachment attached = maker->TryAttachSource(-1, mark, false);
    const std::string file = attached.file.empty() ? std::string("（未设置）") : attached.file;
    // Once the year file records what its vouchers booked, the record takes the new code with them
    // and the marks follow when the file can be used again.
    if ((attached.state == State::Unavailable || attached.state == State::Refused) &&
        BookedRecordBuilt(*ledger))
        return access;
    switch (attached.state) {
        case State::Attached:
            access.marks = std::make_unique<ClassMarks>(std::move(maker), std::move(attached.link));
            break;
        case State::NoSource:
            break;
        case State::Busy:
            access.refusal = "关联数据文件“" + file + "”正被其他程序使用，凭证类别未修改，请稍后再试！";
            break;
        case State::Unavailable:
            // Another set's file, or one another copy of this year file wrote, is told as such.
            access.refusal = attached.reason.empty()
                                 ? "关联数据文件“" + file +
                                       "”不能打开（或不属于本账套），生成凭证在单据上的标记不能随之改变，"
                                       "凭证类别未修改！"
                                 : attached.reason + "凭证类别未修改！";
            break;
        case State::Refused:
            access.refusal = "关联数据文件“" + file + "”：" + attached.reason + "凭证类别未修改！";
            break;
    }
    return access;
}

VoucherGeneratorHooks GeneratorVoucherHooks() {
    return {[](CDaoDatabase* ledger, QWidget* parent, VoucherGeneratorResult& result) {
                return GeneratorRunForVoucher(ledger, parent, result);
            },
            GeneratorAttachSource,
            GeneratorClaimSource,
            GeneratorMarkSource,
            GeneratorClearSource,
            GeneratorMoveRecord};
}
