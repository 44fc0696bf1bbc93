/*
 * Builds two document choosers on a shared base: a list that passes its commands to an owner, a
 * dialog that holds filters, rows and selection, and two derived dialogs that supply columns,
 * queries and menu items. The filter texts are the caller's vector, edited in place, so it has to
 * outlive the dialog and keeps the user's choices. A changed filter leads to Fill, which joins the
 * SQL conditions, has ReadRows fetch the rows and refills the list. List item i stands for
 * rows_[i]; Validate, the command rules and the same-voucher command depend on that.
 */
#include "generator/pz_maker_head_list_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/code_key.h"
#include "core/number_text.h"
#include "generator/inventory_code_dlg.h"
#include "generator/inventory_records.h"
#include "generator/pz_maker.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/list_ids.h"
#include "res/ui_ids.h"
#include "shell/logon_operators.h"
#include "ui/list_commands.h"

namespace {

// These two filters sit at the same index in both dialogs; the places of the others differ and
// come in through FilterPlaces.
constexpr std::size_t kNumberFilter = 0;
constexpr std::size_t kMonthFilter = 1;
constexpr int kRowsShown = 12;

// The toggles of the menu: command, filter text ("confirmation" or "voucher") and the value it sets.
struct Toggle {
    int id;
    bool confirmation;
    const char* value;
};
// Both pairs use the same values "1" and "2" because each pair writes to a filter of its own. The
// same-voucher command is absent here on purpose of its kind: it runs once and keeps no state.
constexpr Toggle kToggles[] = {
    {res::kCmdShowConfirmed, true, "1"},
    {res::kCmdShowUnconfirmed, true, "2"},
    {res::kCmdShowWithVoucher, false, "1"},
    {res::kCmdShowWithoutVoucher, false, "2"},
};

// Gives the form the month filter is compared in: 3 becomes "03", 12 stays "12".
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// "yyyymmdd" as "yyyy_mm_dd".
std::string DocumentDate(const std::string& date) {
    // "20240305" becomes "2024_03_05" and "202403" becomes "2024_03_". Texts under four characters
    // return unchanged, because substr(4, 2) throws when the text ends before position 4.
    if (date.size() < 4) return date;
    return date.substr(0, 4) + "_" + date.substr(4, 2) + "_" + (date.size() > 6 ? date.substr(6) : "");
}

// The month decides: without it the result is "" even when a number is given, and Validate takes
// such a row as free to be booked.
std::string VoucherOf(const std::string& month, const std::string& number) {
    return month.empty() ? std::string() : month + "_" + number;
}

// Returns null when the menu lacks the command, so callers have to test the result or pass it
// where null is allowed.
QAction* FindCommand(const QMenu& popup, int id) {
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == id) return action;
    return nullptr;
}

}  // namespace

// ---- CPzMakerChooserList

CPzMakerChooserList::CPzMakerChooserList(CDaoDatabase* source, int icon, QDialog& dialog,
                                         CPzMakerChooserOwner& owner, QWidget* parent)
    : CKwListCtrl(parent), source_(source), icon_(icon), dialog_(dialog), owner_(owner) {
    // A height in text lines follows the font size, where a fixed pixel height would show fewer
    // rows with a large font.
    setMinimumHeight(fontMetrics().height() * kRowsShown);
}

void CPzMakerChooserList::WidenToColumns() {
    // Column widths alone would leave the last column partly covered, so the vertical scroll bar
    // and the frames are added first.
    int wanted = style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    for (int c = 0; c < GetColumnCount(); ++c)
        wanted += GetColumnWidth(c);
    // Capped at nine tenths of the usable screen width: on 1920 pixels the list asks for 1728 at
    // most.
    if (const QScreen* shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width() * 9 / 10);
    QLayout* layout = window()->layout();
    if (wanted <= width() || !layout) return;
    // The layout widens the window to the list's minimum; the user may narrow it again afterwards.
    setMinimumWidth(wanted);
    layout->activate();
    setMinimumWidth(0);
}

void CPzMakerChooserList::AdjustContextMenu(QMenu& popup) {
    owner_.AdjustListMenu(popup);
}

bool CPzMakerChooserList::IsCommandEnabled(int id) const {
    // The owner is asked first, and its answer is final for the commands it rules; only the others
    // reach the base list.
    bool enabled = true;
    if (owner_.RulesCommand(id, enabled)) return enabled;
    return CKwListCtrl::IsCommandEnabled(id);
}

bool CPzMakerChooserList::IsCommandAllowed(int id) const {
    bool enabled = true;
    // A command the owner does not rule counts as allowed, and a ruled one follows its enabled
    // state. Unlike IsCommandEnabled this does not ask the base list.
    return !owner_.RulesCommand(id, enabled) || enabled;
}

bool CPzMakerChooserList::OnCommand(int id) {
    // The dialog gets the command first, so it can take over ids the base list would handle
    // itself.
    if (owner_.OnListCommand(id)) return true;
    return CKwListCtrl::OnCommand(id);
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

void CPzMakerChooserList::DeleteItems() {
    owner_.DeleteListItems();
}

// ---- CPzMakerHeadListDlg

CPzMakerHeadListDlg::CPzMakerHeadListDlg(int dialogId, int kind, std::vector<std::string>& filters,
                                         const std::string& caption, int icon, CDaoDatabase* source,
                                         FilterPlaces places, QWidget* parent)
    : CKwDlg(dialogId, parent),
      kind_(kind),
      filters_(filters),
      source_(source),
      places_(std::move(places)),
      partnerCaption_(new QLabel(this)),
      list_(new CPzMakerGdList(source, icon, *this, *this, this)),
      month_(new QComboBox(this)),
      partnerText_(new QLabel(this)),
      browse_(nullptr) {
    setWindowTitle(QString::fromStdString(caption));
    SetEnterMovesFocus(false);
    // The caller may pass a short or empty vector. It is grown to the highest index in use, to 7
    // texts for places 4, 5, 6 and to 5 for places 3, 0, 4, so that later indexing stays in range.
    std::size_t count = std::max({places_.partner, places_.confirmation, places_.voucher}) + 1;
    if (filters_.size() < count) filters_.resize(count);
    SetControlId(list_, res::kChooserList);
    SetControlId(month_, res::kChooserMonthCombo);
    SetControlId(partnerText_, res::kChooserPartnerLabel);
    SetControlId(partnerCaption_, res::kChooserPartnerCaption);
    // The blank item at index 0 stands for all months and makes the index equal to the month
    // number.
    month_->addItem(QString());
    for (const char* name : {"一  月", "二  月", "三  月", "四  月", "五  月", "六  月", "七  月", "八  月",
                             "九  月", "十  月", "十一月", "十二月"})
        month_->addItem(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(month_);
    // operators_ is filled in the order of places_.operators, and FillOperators and
    // OnOperatorClosed pair the two by index.
    for (const FilterPlaces::Operator& op : places_.operators) {
        const int id = op.combo;
        auto* combo = new QComboBox(this);
        SetControlId(combo, id);
        operators_.push_back(combo);
        top->addWidget(combo);
        // The id is captured by value since the loop variable is gone when the signal comes. The
        // activated signal comes from a user's choice, so setting an index in code does not start
        // a refill.
        connect(combo, &QComboBox::activated, this, [this, id](int index) { OnOperatorClosed(id, index); });
    }
    top->addWidget(partnerCaption_);
    top->addWidget(partnerText_, 1);
    // Kind 0 (purchases, payable settlements) deals with suppliers, kind 1 with customers.
    browse_ = AddButton(places_.browseButton,
                        kind_ == 0 ? QStringLiteral("浏览供应商") : QStringLiteral("浏览客户"));
    top->addWidget(browse_);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S打开")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X关闭")));
    layout->addLayout(buttons);
    // A month text without a number shows as the month an unchosen combo counts as.
    const std::string& monthText = filters_[kMonthFilter];
    const int month = monthText.find_first_of("0123456789") == std::string::npos ? places_.noMonthIndex
                                                                                 : TextToInt(monthText);
    // "03" selects item 3, while a number outside 1 to 12 falls back to the blank item.
    month_->setCurrentIndex(month >= 1 && month <= 12 ? month : 0);
    connect(month_, &QComboBox::activated, this, [this](int index) { OnMonthClosed(index); });
    // Passes the caller's code through the lookup, so a code that does not load is dropped from
    // the filter before the first Fill.
    SetPartner(filters_[places_.partner]);
}

QComboBox* CPzMakerHeadListDlg::OperatorCombo(int id) const {
    return qobject_cast<QComboBox*>(control(id));
}

std::string CPzMakerHeadListDlg::Quoted(const std::string& text) {
    return platform::sqlQuote(text);
}

void CPzMakerHeadListDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // A list with columns has been set up already, and a second pass would repeat the setup and
    // the query.
    if (list_->GetColumnCount() > 0) return;
    list_->Init();
    list_->AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    // Must come before Fill: the goods list counts its note columns here, and ReadRows uses that
    // count.
    SetupColumns();
    list_->WidenToColumns();
    Fill();
    // Needs the rows in place, so it follows Fill; it brings back the document the caller
    // remembered.
    list_->SelectItems({filters_[kNumberFilter]});
    FillOperators();
    // Decided here and not in the constructor, because a virtual call made there would not reach
    // the override of the derived dialog.
    if (PartnerKind() < 0) {
        partnerText_->hide();
        browse_->hide();
        browse_->setEnabled(false);
    }
    SyncChecks();
    list_->setFocus();
}

// An empty item, then "code_name" of every operator of the data file; the item of the filter's code.
void CPzMakerHeadListDlg::FillOperators() {
    CStr3RecArray operators;
    // A data file without the operator table leaves each combo with its blank item only.
    if (TableExists(source_, "Opr")) GetOperatorList(operators, source_, true);
    for (std::size_t i = 0; i < operators_.size(); ++i) {
        QComboBox& combo = *operators_[i];
        combo.clear();
        combo.addItem(QString());
        const std::string& code = filters_[places_.operators[i].filter];
        int selected = 0;
        for (const CStr3Rec& op : operators) {
            combo.addItem(QString::fromStdString(op.code + "_" + op.name));
            // The filter may hold just the beginning of a code, and the first operator that
            // matches wins. Index 0 is the blank item, so 0 also means that none was found yet.
            if (selected == 0 && !code.empty() && op.code.starts_with(code)) selected = combo.count() - 1;
        }
        combo.setCurrentIndex(selected);
    }
}

void CPzMakerHeadListDlg::OnMonthClosed(int index) {
    // An index outside the list becomes the dialog's default: 0, all months, for the goods list
    // and 1, January, for the settlement list.
    if (index < 0 || index > 12) index = places_.noMonthIndex;
    month_->setCurrentIndex(index);
    const std::string text = index == 0 ? std::string() : TwoDigits(index);
    // Choosing the same month again leaves the rows as they are and saves a query.
    if (text == filters_[kMonthFilter]) return;
    filters_[kMonthFilter] = text;
    Fill();
}

void CPzMakerHeadListDlg::OnOperatorClosed(int comboId, int index) {
    for (std::size_t i = 0; i < operators_.size(); ++i) {
        if (places_.operators[i].combo != comboId) continue;
        QComboBox& combo = *operators_[i];
        if (index < 0) index = 0;
        combo.setCurrentIndex(index);
        // Takes the first three characters of "code_name" as the code. The blank item gives "",
        // which lifts the filter.
        const std::string code = combo.itemText(index).left(3).toStdString();
        std::string& filter = filters_[places_.operators[i].filter];
        if (code == filter) return;
        filter = code;
        Fill();
    }
}

// The partner of the kind with the code: its label, or no partner filter when there is none.
void CPzMakerHeadListDlg::SetPartner(std::string code) {
    // The code comes by value because the caller may pass this very filter text, and clearing it
    // through a reference would wipe the code before the lookup.
    std::string& filter = filters_[places_.partner];
    filter.clear();
    partnerLabel_.clear();
    if (PartnerKind() >= 0 && !code.empty()) {
        CFrd partner(PartnerKind(), code);
        // Filter and label are set only when the record loads, so the two are either both filled
        // or both empty.
        if (partner.Load(source_, scopeSelf, false) > 0) {
            partnerLabel_ = code + " " + partner.GetName();
            filter = std::move(code);
        }
    }
    partnerText_->setText(QString::fromStdString(partnerLabel_));
}

void CPzMakerHeadListDlg::BrowsePartner() {
    if (PartnerKind() < 0) return;
    const std::string current = filters_[places_.partner];
    CFrdSelectDlg partners(source_, 3, PartnerKind(), code_key::parentOf(current, "-"), this);
    // A cancelled dialog or an unchanged partner keeps the filter and the rows.
    if (partners.exec() != Accepted || partners.CurrentCode() == current) return;
    SetPartner(partners.CurrentCode());
    Fill();
}

bool CPzMakerHeadListDlg::OnCommand(int id) {
    if (id == places_.browseButton) {
        BrowsePartner();
        return true;
    }
    return CKwDlg::OnCommand(id);
}

void CPzMakerHeadListDlg::Fill() {
    // Each part starts with " And ", so parts can be left out or joined in any number and ReadRows
    // gets one text to append.
    std::string condition = FilterCondition();
    // Partner "12" matches "12" itself and codes below it such as "12-03", but not "123", because
    // the hyphen belongs to the pattern.
    if (const std::string& partner = filters_[places_.partner]; PartnerKind() >= 0 && !partner.empty())
        condition += " And (Trim(FNo)=" + Quoted(partner) + " Or FNo Like " +
                     Quoted(code_key::likeLiteral(partner) + "-*") + ")";
    for (const FilterPlaces::Operator& op : places_.operators)
        if (const std::string& code = filters_[op.filter]; !code.empty())
            condition += std::string(" And Trim(") + op.column + ")=" + Quoted(code);
    // Empty except during the same-voucher command, and added to the other filters instead of
    // replacing them.
    condition += sameVoucher_;
    list_->DeleteAllItems();
    // rows_ and the list are replaced together and in the same order; changing one alone would
    // make item indexes point to the wrong document.
    rows_ = ReadRows(condition);
    for (const Row& row : rows_)
        list_->AddRow(row.texts, 0);
}

bool CPzMakerHeadListDlg::ToggleOf(int id, std::size_t& filter, const char*& value) const {
    for (const Toggle& t : kToggles)
        if (t.id == id) {
            // A dialog without a confirmation filter does not own these commands. Index 0 can
            // serve as the mark for that since it is the number filter.
            if (t.confirmation && places_.confirmation == 0) return false;
            filter = t.confirmation ? places_.confirmation : places_.voucher;
            value = t.value;
            return true;
        }
    return false;
}

void CPzMakerHeadListDlg::ToggleFilter(std::size_t filter, const char* value) {
    // Choosing the active value again sets "0", which the conditions ignore. Choosing the other
    // value of the pair replaces it: "1" then "2" gives "2", and "2" once more gives "0".
    filters_[filter] = filters_[filter] == value ? "0" : value;
    SyncChecks();
    Fill();
}

void CPzMakerHeadListDlg::SyncChecks() {
    // All toggles are set anew, because turning one on has to clear the check mark of its partner.
    for (const Toggle& t : kToggles) {
        std::size_t filter = 0;
        const char* value = nullptr;
        if (QAction* action = FindCommand(list_->ContextMenu(), t.id);
            action && ToggleOf(t.id, filter, value))
            action->setChecked(filters_[filter] == value);
    }
}

void CPzMakerHeadListDlg::AddToggle(QMenu& popup, QAction* before, int id, const char* text) {
    auto* action = new QAction(QString::fromUtf8(text), &popup);
    action->setData(id);
    std::size_t filter = 0;
    const char* value = nullptr;
    // The same-voucher command is no toggle, so its item gets no check mark.
    if (ToggleOf(id, filter, value)) action->setCheckable(true);
    popup.insertAction(before, action);
}

void CPzMakerHeadListDlg::AdjustListMenu(QMenu& popup) {
    // If the menu has no Cut item the position is null, and Qt then appends the new items at the
    // end.
    AddMenuItems(popup, FindCommand(popup, res::kCmdCut));
}

bool CPzMakerHeadListDlg::RulesCommand(int id, bool& enabled) const {
    std::size_t filter = 0;
    const char* value = nullptr;
    // Toggles need no selection and stay enabled even when the list is empty.
    if (ToggleOf(id, filter, value)) {
        enabled = true;
        return true;
    }
    switch (id) {
        // Answering true with enabled set to false keeps the base list from enabling these by its
        // own rule.
        case res::kCmdDelete:
        case res::kCmdConfirmReceipt:
            enabled = false;
            return true;
        case res::kCmdOpen:
            enabled = list_->GetSelectedCount() > 0;
            return true;
        case res::kCmdShowSameVoucher: {
            const int selected = list_->GetSelectedCount();
            const int first = list_->GetFirstSelected();
            // With several heads selected the dialog's setting decides. With exactly one, the head
            // needs an accountant; with none, the command is off and rows_ is not indexed.
            enabled = selected > 1
                          ? places_.sameVoucherOfSeveral
                          : selected == 1 && !rows_[static_cast<std::size_t>(first)].accountant.empty();
            return true;
        }
        default:
            return false;
    }
}

bool CPzMakerHeadListDlg::OnListCommand(int id) {
    std::size_t filter = 0;
    const char* value = nullptr;
    if (ToggleOf(id, filter, value)) {
        ToggleFilter(filter, value);
        return true;
    }
    // False gives the command back to the list, which then tries its own handling.
    if (id != res::kCmdShowSameVoucher) return false;
    bool enabled = false;
    RulesCommand(id, enabled);
    // Still true, since the command belongs to the dialog even while disabled and must not pass on
    // to the base list.
    if (!enabled) return true;
    // Copied, because Fill replaces rows_ and a reference into it would dangle when the number is
    // selected again.
    const std::string number = rows_[static_cast<std::size_t>(list_->GetFirstSelected())].number;
    std::string accountant;
    if (!SameVoucher(number, sameVoucher_, accountant)) return true;
    Fill();
    // The condition serves one refill only. Left in place it would narrow the list at the next
    // month, partner or toggle change as well.
    sameVoucher_.clear();
    // Puts the selection back on the head the command started from, so the user can see where the
    // group came from.
    list_->ClearSelection();
    list_->SelectItems({number});
    return true;
}

// The numbers of the selected heads without a voucher, six characters each, in list order. OK stays open
// when there is none, saying which chosen heads are booked on which voucher, or when a chosen head
// cannot be booked.
bool CPzMakerHeadListDlg::Validate() {
    // Emptied first, so a refused OK leaves no numbers from an earlier attempt.
    chosen_.clear();
    std::vector<std::string> free;
    std::vector<BookedDocument> booked;
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        if (!list_->IsItemSelected(i)) continue;
        const Row& row = rows_[static_cast<std::size_t>(i)];
        // Booked heads are set aside: selected next to free ones they are left out without a
        // message, and they are named only when no free one remains.
        if (row.voucher.empty())
            free.push_back(row.number);
        else
            booked.push_back({row.number, row.voucher});
    }
    const int current = list_->GetFocusedItem();
    // Remembers the focused document in the caller's texts for the next opening, even when OK is
    // refused below.
    if (current >= 0) filters_[kNumberFilter] = rows_[static_cast<std::size_t>(current)].number;
    const std::string refusal = free.empty() ? BookedDocumentsText(booked)
                                             : UnbookableDocumentsText(source_, Documents(), kind_, free);
    if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
    // The test for an empty choice stands apart from the message, so OK without a usable head
    // keeps the dialog open even if no refusal text came back.
    if (!refusal.empty() || free.empty()) return false;
    for (const std::string& number : free)
        chosen_ += DocumentKeyText(number);
    return true;
}

// ---- CPzMakerGdListDlg

CPzMakerGdListDlg::CPzMakerGdListDlg(int kind, std::vector<std::string>& filters, const std::string& caption,
                                     int icon, CDaoDatabase* source, QWidget* parent)
    : CPzMakerHeadListDlg(927, kind, filters, caption, icon, source,
                          {{{2, res::kChooserMakerCombo, "Op0"}, {3, res::kChooserKeeperCombo, "Op1"}},
                           4,
                           5,
                           6,
                           res::kChooserBrowsePartner,
                           0,
                           false},
                          parent) {
    // Kinds other than 0 and 1 get no caption, in line with kind 5 having no partner.
    partnerCaption_->setText(kind == 0   ? QStringLiteral("&F发货")
                             : kind == 1 ? QStringLiteral("&F收货")
                                         : QString());
}

void CPzMakerGdListDlg::SetupColumns() {
    // The order built here is the order ReadRows has to follow: number, date, partner for kinds 0
    // and 1, maker, keeper, voucher, then the notes. Kind 0 with two notes gives eight columns,
    // kind 5 gives seven.
    std::vector<int> widths{70, 140};
    std::vector<std::string> headings{"流水号", "开单日"};
    if (kind_ == 0 || kind_ == 1) {
        widths.push_back(80);
        headings.emplace_back(kind_ == 0 ? "发货户" : "收货户");
    }
    struct Heading {
        int width;
        const char* text;
    };
    static constexpr Heading kPeople[] = {{60, "开单人"}, {60, "仓管人"}, {120, "会计处理"}};
    for (const Heading& h : kPeople) {
        widths.push_back(h.width);
        headings.emplace_back(h.text);
    }
    // Each kind has its own group of note captions: kind 0 uses 40, kind 5 uses 45.
    const int kindGroup = 40 + kind_;
    const std::vector<std::string> notes =
        InventoryAttributeCaptions(source_, kindGroup, InventoryAttributeCount(source_, kindGroup));
    // Kept so that ReadRows gives each row exactly as many note texts as there are headings.
    notes_ = notes.size();
    for (const std::string& caption : notes) {
        widths.push_back(80);
        headings.push_back(caption);
    }
    List().SetColumns(widths, headings);
}

std::vector<CPzMakerHeadListDlg::Row> CPzMakerGdListDlg::ReadRows(const std::string& condition) const {
    std::vector<CGdDirRec> heads;
    ZwReadGdDirList(kind_, condition, heads, source_);
    std::vector<Row> rows;
    for (const CGdDirRec& h : heads) {
        // Kind 1 takes its voucher from STT and SCer, the other kinds from TT and Cer; SameVoucher
        // makes the same choice and has to stay in step.
        Row row{h.GNo,
                {h.GNo, DocumentDate(h.PT)},
                kind_ == 1 ? VoucherOf(h.STT, h.SCer) : VoucherOf(h.TT, h.Cer),
                h.Op3};
        if (kind_ == 0 || kind_ == 1) row.texts.push_back(h.FNo);
        row.texts.insert(row.texts.end(), {h.Op0, h.Op1, row.voucher});
        // A record with fewer notes than captions is padded with empty texts, and surplus notes
        // are not shown.
        for (std::size_t i = 0; i < notes_; ++i)
            row.texts.push_back(i < h.Nt.size() ? h.Nt[i] : std::string());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CPzMakerGdListDlg::FilterCondition() const {
    std::string c;
    if (const std::string& month = filters_[1]; !month.empty()) c += " And PTT=" + Quoted(month);
    // A filled Op1 is what counts as confirmed. IfNull and Trim make null, empty and blank-only
    // values equal.
    if (filters_[5] == "1") c += " And Trim(IfNull(Op1,''))<>''";
    // Purchases are confirmed on receipt: "only unconfirmed" narrows nothing there.
    if (filters_[5] == "2" && kind_ != 0) c += " And Trim(IfNull(Op1,''))=''";
    // Yw='1' selects the SCER column and other values CER, the counterpart in SQL of the choice by
    // kind in ReadRows. Filter texts other than "1" and "2" add no condition.
    if (filters_[6] == "1")
        c += " And ((Yw='1' And Trim(IfNull(SCER,''))<>'') Or (Yw<>'1' And Trim(IfNull(CER,''))<>''))";
    if (filters_[6] == "2")
        c += " And ((Yw='1' And Trim(IfNull(SCER,''))='') Or (Yw<>'1' And Trim(IfNull(CER,''))=''))";
    return c;
}

bool CPzMakerGdListDlg::SameVoucher(const std::string& number, std::string& condition,
                                    std::string& accountant) const {
    CGdDirRec head;
    // On a failed read the output texts stay untouched, so no half-built condition reaches Fill.
    if (!ZwReadGdDir(kind_, number, head, source_)) return false;
    accountant = head.Op3;
    // Month and number are compared together, the same pair that VoucherOf joins for display; the
    // number alone would also match a voucher of another month.
    condition = kind_ == 1 ? " And Trim(STT)=" + Quoted(head.STT) + " And Trim(SCER)=" + Quoted(head.SCer)
                           : " And Trim(TT)=" + Quoted(head.TT) + " And Trim(CER)=" + Quoted(head.Cer);
    return true;
}

void CPzMakerGdListDlg::AddMenuItems(QMenu& popup, QAction* cut) {
    // Each item goes directly in front of Cut, so the order of the calls is the order in the menu.
    AddToggle(popup, cut, res::kCmdShowWithVoucher, "显示已作会计凭证的单据");
    AddToggle(popup, cut, res::kCmdShowWithoutVoucher, "显示未作会计凭证的单据");
    AddToggle(popup, cut, res::kCmdShowSameVoucher, "显示与选项有相同会计证号的单据");
    popup.insertSeparator(cut);
    AddToggle(popup, cut, res::kCmdShowConfirmed, "显示已办理收发手续的单据");
    AddToggle(popup, cut, res::kCmdShowUnconfirmed, "显示未办理收发手续的单据");
    // The Cut item is reused under a new id, which RulesCommand keeps disabled. It therefore no
    // longer answers to the Cut command, and the removal below does not list Cut.
    if (cut) {
        cut->setText(QStringLiteral("收发手续的确认与取消"));
        cut->setData(res::kCmdConfirmReceipt);
    }
    ui::RemoveMenuCommands(popup, {res::kCmdCopy, res::kCmdPaste, res::kCmdNew, res::kCmdModify});
}

// ---- CPzMakerJsListDlg

CPzMakerJsListDlg::CPzMakerJsListDlg(int kind, std::vector<std::string>& filters, const std::string& caption,
                                     int icon, CDaoDatabase* source, QWidget* parent)
    : CPzMakerHeadListDlg(
          935, kind, filters, caption, icon, source,
          {{{2, res::kChooserMakerCombo, "Op2"}}, 3, 0, 4, res::kChooserBrowseSettled, 1, true}, parent) {
    partnerCaption_->setText(kind == 0 ? QStringLiteral("&F供应商") : QStringLiteral("&F客户"));
    // The base constructor has already added both buttons under these ids, so only their texts
    // change.
    control<QPushButton>(res::kIdOk)->setText(QStringLiteral("打开(&S)"));
    control<QPushButton>(res::kIdCancel)->setText(QStringLiteral("关闭(&X)"));
}

void CPzMakerJsListDlg::SetupColumns() {
    // Both kinds share these six fixed columns, and ReadRows must supply six texts in the same
    // order.
    List().SetColumns({100, 120, 90, 70, 70, 100},
                      {"流水号", "结算日", "结算客户", "操作员", "会计", "会计凭证"});
}

std::vector<CPzMakerHeadListDlg::Row> CPzMakerJsListDlg::ReadRows(const std::string& condition) const {
    std::vector<CMoneySheetDirRec> heads;
    ListMoneySheetDir(kind_, condition, heads, source_);
    std::vector<Row> rows;
    for (const CMoneySheetDirRec& h : heads) {
        // One text serves both the last column and Row::voucher, so what the user sees is what
        // Validate tests.
        const std::string voucher = VoucherOf(h.TT, h.Cer);
        rows.push_back({h.JNo, {h.JNo, h.JT, h.FNo, h.Op2, h.Op3, voucher}, voucher, h.Op3});
    }
    return rows;
}

std::string CPzMakerJsListDlg::FilterCondition() const {
    std::string c;
    if (const std::string& month = filters_[1]; !month.empty()) c += " And JTT=" + Quoted(month);
    // Both kinds keep the voucher in the same column here, so the split by Yw that the goods list
    // needs does not arise.
    if (filters_[4] == "1") c += " And Trim(IfNull(CER,''))<>''";
    if (filters_[4] == "2") c += " And Trim(IfNull(CER,''))=''";
    return c;
}

bool CPzMakerJsListDlg::SameVoucher(const std::string& number, std::string& condition,
                                    std::string& accountant) const {
    CMoneySheetDirRec head;
    // As in the goods list, a head that cannot be read leaves the outputs alone, and the command
    // ends without a refill.
    if (!LoadMoneySheetDir(kind_, number, head, source_)) return false;
    accountant = head.Op3;
    condition = " And Trim(TT)=" + Quoted(head.TT) + " And Trim(CER)=" + Quoted(head.Cer);
    return true;
}

void CPzMakerJsListDlg::AddMenuItems(QMenu& popup, QAction* cut) {
    // The confirmation toggles are not offered, as this dialog passes 0 for the place of that
    // filter.
    AddToggle(popup, cut, res::kCmdShowWithVoucher, "显示已作会计凭证的单据");
    AddToggle(popup, cut, res::kCmdShowWithoutVoucher, "显示未作会计凭证的单据");
    AddToggle(popup, cut, res::kCmdShowSameVoucher, "显示与选项有相同会计证号的单据");
    // Cut goes too, and only at the end: until then it marks the position where the new items are
    // inserted.
    ui::RemoveMenuCommands(popup,
                           {res::kCmdCut, res::kCmdCopy, res::kCmdPaste, res::kCmdNew, res::kCmdModify});
}
