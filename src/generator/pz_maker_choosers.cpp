/*
 * Lets the user pick what a voucher is generated from, through one of three modal dialogs over the
 * data file. Each chooser leaves its result in m_strKey and answers true; a cancelled dialog
 * answers false with the key untouched. The two list choosers first load their conditions from the
 * data file and store them again once the dialog is accepted, while the cost chooser keeps no
 * conditions and yields a month.
 */
#include "generator/pz_maker_choosers.h"

#include <algorithm>
#include <cstdio>

#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "generator/inventory_records.h"

namespace {

// Keys of the saved conditions in the data file: other values would miss what is already stored
// there, and the lists would open with defaults.
constexpr int kConditionGroup = 9000;
constexpr int kDocumentConditions = 150;
constexpr int kSettlementConditions = 160;

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

CPzMakerChooserRun::CPzMakerChooserRun(CPzMaker& maker, CDaoDatabase* source, QWidget* parent)
    : CPzMakerRun(maker, source), source_(source), parent_(parent) {}

// The lists first show the month the books are in: the first month not closed (December once all are).
std::string CPzMakerChooserRun::OpenMonth() {
    CRootApp* app = CRootApp::Instance();
    const int closed = app ? app->GetDataFile().GetMonth(true) : 0;
    // Without an application object closed is 0 and the result is "01"; with 12 months closed, 13
    // is held to "12".
    return TwoDigits(std::clamp(closed + 1, 1, 12));
}

std::vector<std::string> CPzMakerChooserRun::ReadConditions(int csn, std::size_t count) const {
    std::vector<std::string> texts;
    CSysCsRow(source_).ReadValues(kConditionGroup, csn, 0, texts);
    // Any other count, such as nothing saved yet, rebuilds the texts from index 1 on; a first text
    // that was read stays. "0" goes to texts 5 and 6 of the documents and to text 4 of the
    // settlements, the rest become empty.
    if (texts.size() == count) return texts;
    texts.resize(count);
    texts[1] = OpenMonth();
    for (std::size_t i = 2; i < count; ++i)
        texts[i] =
            (csn == kDocumentConditions && i >= 5) || (csn == kSettlementConditions && i == 4) ? "0" : "";
    return texts;
}

bool CPzMakerChooserRun::ChooseDocuments() {
    struct Descriptor {
        const char* name;
        int icon;
    };
    const int kind = Maker().CurrentIndex();
    // Kinds other than 0 and 5 fall through to the sales list.
    const Descriptor descriptor = kind == 0   ? Descriptor{"购货单", 653}
                                  : kind == 5 ? Descriptor{"存货损溢单", 657}
                                              : Descriptor{"销货单", 654};
    std::vector<std::string> texts = ReadConditions(kDocumentConditions, 7);
    CPzMakerGdListDlg list(m_nYw, texts, descriptor.name, descriptor.icon, source_, parent_);
    if (list.exec() != QDialog::Accepted) return false;
    m_strKey = list.ChosenNumbers();
    CSysCsRow(source_).ReplaceList(kConditionGroup, kDocumentConditions, 0, texts, source_);
    return true;
}

bool CPzMakerChooserRun::ChooseSettlements() {
    const bool payable = Maker().CurrentIndex() == 7;
    std::vector<std::string> texts = ReadConditions(kSettlementConditions, 5);
    CPzMakerJsListDlg list(m_nYw, texts, payable ? "应付账款结算单" : "应收账款结算单", payable ? 315 : 643,
                           source_, parent_);
    if (list.exec() != QDialog::Accepted) return false;
    m_strKey = list.ChosenNumbers();
    CSysCsRow(source_).ReplaceList(kConditionGroup, kSettlementConditions, 0, texts, source_);
    return true;
}

bool CPzMakerChooserRun::ChooseCostMonth() {
    const int last = CPzMakerCostSheets::GetLastMonth(source_);
    // Past December no dialog opens, and the caller sees the same false as after a cancel.
    if (last > 12) return false;
    CPzMakerCostDlg sheets(last, "出库成本计算表", 659, source_, parent_);
    // The generators 1 to 4 make the sheet's four vouchers in the order of its mark columns.
    const int kind = Maker().CurrentIndex();
    sheets.SetVoucherKind(kind);
    // The file carried over from an earlier year holds that year's marks in its sheets' slots.
    sheets.SetBookedBy([this, kind](int month, const std::string& slot) {
        // "main" because source_ is the data file's own connection here, not an attachment to the
        // year file.
        return Maker().CostVoucherOfMonth(kind, month, slot, *source_, "main");
    });
    if (sheets.exec() != QDialog::Accepted) return false;
    // The key is the month in two digits, so March gives "03".
    m_strKey = TwoDigits(sheets.ChosenMonth());
    return true;
}
