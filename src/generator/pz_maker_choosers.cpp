#include "generator/pz_maker_choosers.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "core/number_text.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "generator/inventory_records.h"
#include "generator/pz_maker_select_dlg.h"
#include "platform/sql_quote.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "res/ui_ids.h"
#include "ui/list_commands.h"

namespace {

constexpr int kConditionGroup = 9000;
constexpr int kDocumentConditions = 150;
constexpr int kSettlementConditions = 160;
constexpr int kChooserList = 1004;
constexpr int kMonthCombo = 1007;
constexpr int kCmdShowWithVoucher = 44226;
constexpr int kCmdShowWithoutVoucher = 44228;

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string VoucherText(const std::string& month, const std::string& number) {
    return number.empty() ? std::string() : month + "_" + number;
}

// The voucher filter text: "1" only documents with a voucher, "2" only those without.
std::string VoucherCondition(const std::string& filter, const std::string& withVoucher,
                             const std::string& withoutVoucher) {
    if (filter == "1") return " And " + withVoucher;
    if (filter == "2") return " And " + withoutVoucher;
    return {};
}

// The month of a cost-sheet row's first column ("3  月").
int RowMonth(const std::string& text) {
    const std::size_t digits = text.find_first_not_of("0123456789");
    return TextToInt(text.substr(0, digits));
}

}  // namespace

CPzMakerChooserList::CPzMakerChooserList(CDaoDatabase* source, int icon, QDialog& dialog, QWidget* parent)
    : CKwListCtrl(parent), source_(source), icon_(icon), dialog_(dialog) {}

void CPzMakerChooserList::AdjustContextMenu(QMenu& popup) {
    QAction* first = nullptr;
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == res::kCmdCut) first = action;
    if (addItems) addItems(popup, first);
    TrimGeneratorListMenu(popup, "打开(&O)\tCtrl+O");
}

std::string CPzMakerChooserList::GetDatabaseName() const {
    return source_->name();
}

void CPzMakerChooserList::GetIcons(std::vector<int>& ids) const {
    ids = {icon_};
}

void CPzMakerChooserList::OpenItem() {
    dialog_.accept();
}

CPzMakerHeadListDlg::CPzMakerHeadListDlg(int dialogId, int kind, std::vector<std::string>& filters,
                                         const std::string& caption, int icon, CDaoDatabase* source,
                                         QWidget* parent)
    : CKwDlg(dialogId, parent),
      kind_(kind),
      filters_(filters),
      source_(source),
      list_(new CPzMakerChooserList(source, icon, *this, this)),
      month_(new QComboBox(this)) {
    setWindowTitle(QString::fromStdString(caption));
    SetEnterMovesFocus(false);
    SetControlId(list_, kChooserList);
    SetControlId(month_, kMonthCombo);
    month_->addItem(QString());
    for (const char* name : {"一  月", "二  月", "三  月", "四  月", "五  月", "六  月", "七  月", "八  月",
                             "九  月", "十  月", "十一月", "十二月"})
        month_->addItem(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(month_);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X关闭")));
    layout->addLayout(buttons);
    if (filters_.size() < 2) filters_.resize(2);
    const int month = TextToInt(filters_[1]);
    month_->setCurrentIndex(month >= 1 && month <= 12 ? month : 0);
    connect(month_, &QComboBox::activated, this, [this](int index) { SetMonthIndex(index); });
    list_->addItems = [this](QMenu& popup, QAction* before) {
        const struct {
            bool with;
            const char* text;
        } items[] = {{true, "显示已作会计凭证的单据"}, {false, "显示未作会计凭证的单据"}};
        for (const auto& item : items) {
            auto* action = new QAction(QString::fromUtf8(item.text), &popup);
            action->setData(item.with ? kCmdShowWithVoucher : kCmdShowWithoutVoucher);
            action->setCheckable(true);
            action->setChecked(VoucherFilter() == (item.with ? "1" : "2"));
            connect(action, &QAction::triggered, this,
                    [this, with = item.with] { ToggleVoucherFilter(with); });
            popup.insertAction(before, action);
        }
        if (before) popup.insertSeparator(before);
    };
}

void CPzMakerHeadListDlg::ToggleVoucherFilter(bool withVoucher) {
    const std::string mine = withVoucher ? "1" : "2";
    filters_[voucherFilter_] = filters_[voucherFilter_] == mine ? "0" : mine;
    Fill();
}

void CPzMakerHeadListDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    if (list_->GetColumnCount() > 0) return;
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({80, 90, 120, 80, 90}, {"单号", "日期", "客户", "制单", "会计凭证"});
    Fill();
    list_->SelectItems({filters_[0]});
    list_->setFocus();
}

void CPzMakerHeadListDlg::SetMonthIndex(int month) {
    month = month >= 1 && month <= 12 ? month : 0;
    month_->setCurrentIndex(month);
    filters_[1] = month == 0 ? std::string() : TwoDigits(month);
    Fill();
}

void CPzMakerHeadListDlg::Fill() {
    list_->DeleteAllItems();
    heads_ = ReadHeads(filters_[1]);
    for (const Head& head : heads_)
        list_->AddRow({head.number, head.date, head.partner, head.maker, head.voucher}, 0);
}

bool CPzMakerHeadListDlg::Validate() {
    chosen_.clear();
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        if (!list_->IsItemSelected(i)) continue;
        const Head& head = heads_[static_cast<std::size_t>(i)];
        if (!head.voucher.empty()) continue;
        chosen_ += DocumentKeyText(head.number);
    }
    const int current = list_->GetFocusedItem();
    if (current >= 0) filters_[0] = heads_[static_cast<std::size_t>(current)].number;
    return true;
}

CPzMakerGdListDlg::CPzMakerGdListDlg(int kind, std::vector<std::string>& filters, const std::string& caption,
                                     int icon, CDaoDatabase* source, QWidget* parent)
    : CPzMakerHeadListDlg(927, kind, filters, caption, icon, source, parent) {
    if (filters_.size() < 7) filters_.resize(7);
    voucherFilter_ = 6;
}

std::vector<CPzMakerHeadListDlg::Head> CPzMakerGdListDlg::ReadHeads(const std::string& monthText) const {
    std::string condition;
    if (!monthText.empty()) condition += " And PTT=" + platform::sqlQuote(monthText);
    condition +=
        VoucherCondition(filters_[6], "((Yw='1' And SCER<>'') Or (Yw<>'1' And CER<>''))",
                         "((Yw='1' And (SCER='' Or SCER Is Null)) Or (Yw<>'1' And (CER='' Or CER Is Null)))");
    std::vector<CGdDirRec> records;
    ZwReadGdDirList(kind_, condition, records, source_);
    std::vector<Head> heads;
    for (const CGdDirRec& r : records)
        heads.push_back(
            {r.GNo, r.PT, r.FNo, r.Op0, kind_ == 1 ? VoucherText(r.STT, r.SCer) : VoucherText(r.TT, r.Cer)});
    return heads;
}

CPzMakerJsListDlg::CPzMakerJsListDlg(int kind, std::vector<std::string>& filters, const std::string& caption,
                                     int icon, CDaoDatabase* source, QWidget* parent)
    : CPzMakerHeadListDlg(935, kind, filters, caption, icon, source, parent) {
    if (filters_.size() < 5) filters_.resize(5);
    voucherFilter_ = 4;
}

std::vector<CPzMakerHeadListDlg::Head> CPzMakerJsListDlg::ReadHeads(const std::string& monthText) const {
    std::string condition;
    if (!monthText.empty()) condition += " And JTT=" + platform::sqlQuote(monthText);
    condition += VoucherCondition(filters_[4], "CER<>''", "(CER='' Or CER Is Null)");
    std::vector<CMoneySheetDirRec> records;
    ListMoneySheetDir(kind_, condition, records, source_);
    std::vector<Head> heads;
    for (const CMoneySheetDirRec& r : records)
        heads.push_back({r.JNo, r.JT, r.FNo, r.Op2, VoucherText(r.TT, r.Cer)});
    return heads;
}

CPzMakerCostDlg::CPzMakerCostDlg(int month, const std::string& caption, int icon, CDaoDatabase* source,
                                 QWidget* parent)
    : CKwDlg(932, parent),
      source_(source),
      list_(new CPzMakerChooserList(source, icon, *this, this)),
      month_(month) {
    setWindowTitle(QString::fromStdString(caption));
    SetEnterMovesFocus(false);
    SetControlId(list_, kChooserList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X关闭")));
    layout->addLayout(buttons);
}

void CPzMakerCostDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    if (list_->GetColumnCount() > 0) return;
    list_->Init();
    list_->SetSingleSelection(true);
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list_->SetColumns({80, 100, 150, 150, 150, 150}, {"月份", "操作员", "销售成本凭证", "内部调拨凭证",
                                                      "领用存货成本凭证", "移库存货成本凭证"});
    for (const std::vector<std::string>& row : CPzMakerCostSheets::ListRows(source_)) {
        const int item = list_->AddRow(row, 0);
        if (RowMonth(row[0]) == month_) list_->SelectItem(item);
    }
    list_->setFocus();
}

bool CPzMakerCostDlg::Validate() {
    const int item = list_->GetFirstSelected();
    if (item < 0) return false;
    chosen_ = RowMonth(list_->GetItemText(item, 0));
    return chosen_ >= 1 && chosen_ <= 12;
}

CPzMakerChooserRun::CPzMakerChooserRun(CPzMaker& maker, CDaoDatabase* source, QWidget* parent)
    : CPzMakerRun(maker, source), source_(source), parent_(parent) {}

int CPzMakerChooserRun::GetMonthOfDate(const std::string& date, CDaoDatabase* source) {
    const long n = GetSqlLong(
        source, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<=" + platform::sqlQuote(date));
    if (n < 13) return static_cast<int>(n);
    // The year's last day still belongs to December.
    return GetSqlLong(source, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)=" +
                                  platform::sqlQuote(date)) == 1
               ? 12
               : 13;
}

std::string CPzMakerChooserRun::TodaysMonth() const {
    const CRootApp* app = CRootApp::Instance();
    const int year = app ? const_cast<CRootApp*>(app)->GetDataFile().GetYear() : QDate::currentDate().year();
    const QDate today = QDate::currentDate();
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, today.month(), today.day());
    const int month = GetMonthOfDate(date, source_);
    return month >= 2 && month <= 12 ? TwoDigits(month) : std::string("01");
}

std::vector<std::string> CPzMakerChooserRun::ReadConditions(int csn, std::size_t count) const {
    std::vector<std::string> texts;
    CSysCsRow(source_).ReadValues(kConditionGroup, csn, 0, texts);
    if (texts.size() == count) return texts;
    texts.resize(count);
    texts[1] = TodaysMonth();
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
    if (last > 12) return false;
    CPzMakerCostDlg sheets(last, "出库成本计算表", 659, source_, parent_);
    if (sheets.exec() != QDialog::Accepted) return false;
    m_strKey = TwoDigits(sheets.ChosenMonth());
    return true;
}
