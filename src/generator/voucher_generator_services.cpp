#include "generator/voucher_generator_services.h"

#include <memory>

#include "generator/pz_maker.h"
#include "generator/pz_maker_choosers.h"
#include "generator/pz_maker_source_link.h"
#include "platform/prompt.h"

bool GeneratorRunForVoucher(CDaoDatabase* ledger, QWidget* parent, int& kind, std::string& key,
                            std::vector<CPzLine>& lines) {
    CPzMaker maker;
    maker.Init(ledger);
    std::unique_ptr<CDaoDatabase> source;
    if (!maker.OpenCurrentSource(source)) return false;
    kind = maker.CurrentIndex();
    key.clear();
    lines.clear();
    // Only the built-in inventory source has a run; another source yields no lines.
    if (maker.Kinds()[static_cast<std::size_t>(kind)].SourceIndex != 0) return true;
    CPzMakerChooserRun run(maker, source.get(), parent);
    if (run.Run() == 0) return false;
    key = run.KeyText();
    lines = run.Lines();
    return true;
}

namespace {

class SourceAttachment : public VoucherSourceAttachment {
  public:
    explicit SourceAttachment(std::unique_ptr<CPzMakerSourceLink> link) : link_(std::move(link)) {}

  private:
    std::unique_ptr<CPzMakerSourceLink> link_;
};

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
        access.unavailableFile = attached.file;
    else if (attached.state == State::Unavailable)
        platform::prompt().message("打开关联数据文件失败！", platform::Icon::Stop);
    return access;
}

bool GeneratorClaimSource(CDaoDatabase* ledger, int kind, const std::string& documents,
                          const std::string& month, const std::string& number, std::string& mark) {
    CPzMaker maker;
    maker.Init(ledger);
    if (!maker.WriteBackSource(kind, documents, month, number)) return false;
    mark = maker.SourceMark(kind);
    return true;
}

bool GeneratorMarkSource(CDaoDatabase* ledger, const std::string& mark, const std::string& oldMonth,
                         const std::string& oldNumber, const std::string& newMonth,
                         const std::string& newNumber) {
    CPzMaker maker;
    maker.Init(ledger);
    return maker.MarkSource(mark, oldMonth, oldNumber, newMonth, newNumber);
}

bool GeneratorClearSource(CDaoDatabase* ledger, const std::string& mark, const std::string& month,
                          const std::string& number) {
    CPzMaker maker;
    maker.Init(ledger);
    return maker.ClearSource(mark, month, number);
}

VoucherGeneratorHooks GeneratorVoucherHooks() {
    return {[](CDaoDatabase* ledger, QWidget* parent, VoucherGeneratorResult& result) {
                return GeneratorRunForVoucher(ledger, parent, result.kind, result.key, result.lines);
            },
            GeneratorAttachSource, GeneratorClaimSource, GeneratorMarkSource, GeneratorClearSource};
}
