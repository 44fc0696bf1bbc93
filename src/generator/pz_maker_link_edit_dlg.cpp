/*
 * Edits one relation: a ledger account in row 0 and up to n_ item codes of the data source below
 * it. The caller sets source, category, mode and texts first, since the controls are built from
 * them when the dialog is first shown. Browsing and validating both begin by copying the edits
 * into texts_, which is otherwise out of date while the user types. Validate checks the codes and
 * stores the relation itself, so an accepted dialog needs no further saving. Beside the account
 * code goes accountAt_, the ledger step at which that code was taken, and the two must stay in
 * line.
 */
#include "generator/pz_maker_link_edit_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <optional>
#include <vector>

#include "core/op_log.h"
#include "generator/inventory_code_dlg.h"
#include "generator/inventory_list_dlg.h"
#include "ledger/account_subject_dlg.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "res/generator_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kOperationLinks = 10;
constexpr int kChooseAny = 2;

enum class Chooser { None, Warehouse, Stock, Partner, Money };

// The kind is read for Partner only; the other choosers ignore it.
struct ItemChooser {
    Chooser chooser;
    int kind;  // partner kind
};

// The chooser of the first item of each category of the inventory data source.
constexpr ItemChooser kFirstItem[] = {
    {Chooser::Warehouse, 0}, {Chooser::Stock, 0},   {Chooser::Stock, 0},   {Chooser::Partner, 3},
    {Chooser::Stock, 0},     {Chooser::Stock, 0},   {Chooser::Partner, 0}, {Chooser::Partner, 1},
    {Chooser::Money, 0},     {Chooser::Partner, 2}, {Chooser::Partner, 2},
};

// Gives no value when the user cancels, so the caller can leave its text alone. The code is read
// while the dialog still exists. Callers name the Dialog type explicitly, because a lambda is not
// converted to a function pointer while the type is being deduced.
template <class Dialog>
std::optional<std::string> Run(Dialog& dialog, std::string (*code)(const Dialog&)) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return code(dialog);
}

// Opens the chooser of a category's item over the source file, positioned on `code`; the chosen code.
std::optional<std::string> ChooseSourceItem(int category, int item, CDaoDatabase* source,
                                            const std::string& code, QWidget* parent) {
    // Categories beyond the table have no chooser.
    if (category < 0 || category >= static_cast<int>(std::size(kFirstItem))) return std::nullopt;
    ItemChooser which = kFirstItem[category];
    // The table covers the first item only. Category 0 pairs a warehouse with a stock item, so its
    // second item gets the stock chooser; a second item elsewhere, say in category 3, gets none.
    if (item == 1) which = category == 0 ? ItemChooser{Chooser::Stock, 0} : ItemChooser{Chooser::None, 0};
    switch (which.chooser) {
        case Chooser::Warehouse: {
            CChDlg dialog(source, code, parent);
            return Run<CChDlg>(dialog, [](const CChDlg& d) { return d.Code(); });
        }
        case Chooser::Stock: {
            CStoreQueryDlg dialog(source, kChooseAny, code, parent);
            return Run<CStoreQueryDlg>(dialog, [](const CStoreQueryDlg& d) { return d.CurrentCode(); });
        }
        case Chooser::Partner: {
            CFrdSelectDlg dialog(source, kChooseAny, which.kind, code, parent);
            return Run<CFrdSelectDlg>(dialog, [](const CFrdSelectDlg& d) { return d.CurrentCode(); });
        }
        case Chooser::Money: {
            CAcctListDlg dialog(source, code, parent);
            return Run<CAcctListDlg>(dialog, [](const CAcctListDlg& d) { return d.Code(); });
        }
        case Chooser::None:
            break;
    }
    return std::nullopt;
}
constexpr int kCodeLimit = 25;
constexpr int kEditMargin = 16;

}  // namespace

CPzMakerLinkEditDlg::CPzMakerLinkEditDlg(int n, const CPzMaker& maker, CDaoDatabase* source, QWidget* parent)
    : CKwPlaceDlg(res::kDlgGeneratorLinkEdit, parent),
      n_(n),
      maker_(maker),
      source_(source),
      texts_(6),
      grid_(new QGridLayout(this)) {}

// Six texts are kept whatever the caller passes, as rows 0 to n_ are read and written by index; n_
// must therefore not exceed 5.
void CPzMakerLinkEditDlg::SetTexts(const PzRelation& texts) {
    texts_ = texts;
    texts_.resize(6);
}

// Null for an index out of range, and for every index until the controls are built.
CKwEdit* CPzMakerLinkEditDlg::Edit(int i) const {
    return i >= 0 && i < static_cast<int>(edits_.size()) ? edits_[static_cast<std::size_t>(i)] : nullptr;
}

// The controls depend on the category and texts set after construction, and are built before the
// dialog is placed and mapped: a dialog its layout resized just after the window manager had mapped it
// now and then came back at the screen's corner.
void CPzMakerLinkEditDlg::setVisible(bool visible) {
    if (visible && edits_.empty()) BuildControls();
    CKwPlaceDlg::setVisible(visible);
}

void CPzMakerLinkEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    setWindowTitle(QString::fromUtf8(add_ ? "增加凭证生成器数据关联项" : "修改凭证生成器数据关联项"));
    // Kept as the relation to replace: Validate compares the edited texts with it and hands it to
    // Update as the old one.
    opening_ = texts_;
    accountAt_ = code_moves::Latest(maker_.Ledger());
    if (!edits_.empty()) edits_.front()->setFocus();
}

void CPzMakerLinkEditDlg::BuildControls() {
    const CPzMakerCategory* category = maker_.Category(fn_, rn_);
    std::vector<QPushButton*> browses;
    // Each row's label, edit and browse button have ids 3 * i above those of the account row, so
    // the browse button of item 2 is the account's plus 6; OnCommand finds the row by the same
    // sum.
    for (int i = 0; i <= n_; ++i) {
        const std::string caption = i == 0 ? "&K.会计科目："
                                           : (category && i <= static_cast<int>(category->ItemCaptions.size())
                                                  ? category->ItemCaptions[static_cast<std::size_t>(i - 1)]
                                                  : std::string()) +
                                                 "：";
        auto* label = new QLabel(QString::fromStdString(caption), this);
        SetControlId(label, res::kGeneratorLinkAccountLabel + 3 * i);
        auto* edit = new CKwEdit(this);
        SetControlId(edit, res::kGeneratorLinkAccountEdit + 3 * i);
        edit->SetInputMode("MDBSTRING", kCodeLimit);
        // Wide enough for a code of several levels ("1405-1-12-3") whatever the font.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00-00-00")) +
                              kEditMargin);
        edit->setText(QString::fromStdString(texts_[static_cast<std::size_t>(i)]));
        label->setBuddy(edit);
        QPushButton* browse = AddButton(res::kGeneratorLinkAccountBrowse + 3 * i,
                                        QString::fromUtf8(i == 0 ? "&B.浏览" : "浏览"));
        // Item codes are picked from the source's file, account codes from the ledger, so only the
        // item buttons depend on the source.
        if (i > 0) browse->setEnabled(source_ != nullptr);
        grid_->addWidget(label, i, 0);
        grid_->addWidget(edit, i, 1);
        grid_->addWidget(browse, i, 2);
        edits_.push_back(edit);
        browses.push_back(browse);
    }
    // An account code typed by hand counts as taken at the latest step, so each change of the text
    // renews it. Connecting after the edits are filled keeps the initial text from raising the
    // signal.
    connect(edits_.front(), &QLineEdit::textChanged, this,
            [this] { accountAt_ = code_moves::Latest(maker_.Ledger()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = AddButton(res::kIdOk, QStringLiteral("&S.确认"));
    QPushButton* cancel = AddButton(res::kIdCancel, QStringLiteral("&X.取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid_->addLayout(buttons, n_ + 1, 0, 1, 3);
    // Tab goes from code to code ("2202-1 Tab 01"), then to the browse buttons and the dialog's own.
    std::vector<QWidget*> order(edits_.begin(), edits_.end());
    order.insert(order.end(), browses.begin(), browses.end());
    order.insert(order.end(), {ok, cancel});
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CPzMakerLinkEditDlg::ReadEdits() {
    for (std::size_t i = 0; i < edits_.size(); ++i)
        texts_[i] = edits_[i]->text().toStdString();
}

bool CPzMakerLinkEditDlg::OnCommand(int id) {
    if (id == res::kGeneratorLinkAccountBrowse && !edits_.empty()) {
        // The chooser is given the text as it now stands in the edit, not as it was when the
        // dialog opened.
        ReadEdits();
        if (const auto chosen = ChooseAccount(maker_.Ledger(), 1, texts_[0], this)) {
            texts_[0] = chosen->code;
            // setText raises textChanged, whose handler sets accountAt_ to the latest step; the
            // step of the chooser's list must be assigned after it, or it would be overwritten.
            edits_[0]->setText(QString::fromStdString(chosen->code));
            // The code names the account the chooser's list showed: chosen at the step it was read at.
            accountAt_ = chosen->listedAt;
        }
        return true;
    }
    // Row numbers start at 1 for items, as row 0 is the account. Any id not matched here goes on
    // to the base class.
    for (int item = 1; item <= n_ && item <= 2; ++item) {
        if (id != res::kGeneratorLinkAccountBrowse + 3 * item) continue;
        ReadEdits();
        // The table of choosers belongs to source 0. For other sources the button does nothing,
        // yet the command still counts as handled.
        if (fn_ == 0 && source_) {
            std::string& text = texts_[static_cast<std::size_t>(item)];
            if (const auto chosen = ChooseSourceItem(rn_, item - 1, source_, text, this)) {
                text = *chosen;
                edits_[static_cast<std::size_t>(item)]->setText(QString::fromStdString(text));
            }
        }
        return true;
    }
    return CKwPlaceDlg::OnCommand(id);
}

// Returns false in every case, so that Validate can report, move the focus to the faulty row and
// refuse in one statement.
bool CPzMakerLinkEditDlg::Fail(const char* text, int edit) {
    platform::prompt().message(text, platform::Icon::Stop);
    edits_[static_cast<std::size_t>(edit)]->setFocus();
    return false;
}

// The account is checked before the items, and the first failure ends the check, so the user sees
// one message at a time.
bool CPzMakerLinkEditDlg::Validate() {
    ReadEdits();
    const CPzMakerCategory* category = maker_.Category(fn_, rn_);
    if (!category) return false;
    const std::string& account = texts_[0];
    if (account.empty()) return Fail("会计科目不能为空！", 0);
    if (!AccountRelatable(maker_.Ledger(), category->AccountMark, account))
        return Fail(kNoRelatableAccount, 0);
    for (int i = 1; i <= n_; ++i) {
        const std::string& code = texts_[static_cast<std::size_t>(i)];
        // An empty item code is allowed. Items count from 0 but their texts from 1: with the texts
        // "1405", "01" and "", the code "01" is looked up as item 0 and the empty one is passed
        // over.
        if (!code.empty() && !maker_.SourceItemExists(fn_, rn_, i - 1, code, source_))
            return Fail("符合条件的对应科目不存在！", i);
    }
    const CPzMakerKno relations(maker_);
    // The result of Insert decides: a relation it refuses makes the validation fail.
    if (add_) return relations.Insert(fn_, rn_, texts_, accountAt_);
    // Unchanged texts are accepted without an update or a log entry.
    if (texts_ == opening_) return true;
    if (!relations.Update(fn_, rn_, opening_, texts_, accountAt_)) return false;
    CKwOpLog(1, kOperationLinks, "");
    return true;
}
