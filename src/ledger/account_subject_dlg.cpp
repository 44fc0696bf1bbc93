/*
 * Shows one level of the account tree and runs commands on it, against the database the dialog was
 * given. Buttons become list commands; the base class drives the level, the edits and the
 * clipboard and calls back here for the account-specific tests and writes. CurrentCode() names the
 * account whose children are listed, and FillLevel reloads rows, caption and the subtree snapshot
 * for it. That snapshot and ListedAt() let deletes, pastes and attribute changes notice what other
 * operators did after the list was read. On acceptance the state of the controls is copied to
 * members, which the caller reads once the dialog has closed.
 */
#include "ledger/account_subject_dlg.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/code_key.h"
#include "core/code_moves.h"
#include "core/delete_as_shown.h"
#include "core/loaded_copy.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "ledger/account_attr_dlg.h"
#include "ledger/account_edit_dlg.h"
#include "ledger/account_subject_rows.h"
#include "ledger/ledger_code_places.h"
#include "ledger/opening_balance.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"
#include "res/account_subject_ids.h"
#include "res/command_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_commands.h"

namespace {

// CanEnterCode offers no sub-level once a code is this long, since a longer code would be needed
// below it.
constexpr int kLongestCode = 25;
// The operation type that deleting, moving and copying accounts share in the operation log.
constexpr int kOperationSubjects = 0;

// The buttons beside the list and the list commands they send.
struct ButtonCommand {
    int button;
    int command;
    const char* text;
};
// BuildControls creates the buttons in this order, OnCommand looks up what a button sends, and
// UpdateButtons enables each one by its command. A new row is therefore enough for a button whose
// command the list handles; opening and attributes have branches of their own in OnCommand.
constexpr ButtonCommand kButtons[] = {
    {res::kSubtNewButton, res::kCmdNew, "&A.新增"},
    {res::kSubtModifyButton, res::kCmdModify, "&M.修改"},
    {res::kSubtDeleteButton, res::kCmdDelete, "&D.删除"},
    {res::kSubtEnterButton, res::kCmdForward, "&I.进子目"},
    {res::kSubtAttributeButton, res::kCmdAccountAttributes, "&P.属性"},
    {res::kSubtOpenButton, res::kCmdOpen, "&O.打开"},
};

// Commands the operator needs the right to change accounts for.
constexpr int kChangingCommands[] = {res::kCmdNew,    res::kCmdModify, res::kCmdAccountAttributes,
                                     res::kCmdDelete, res::kCmdPaste,  res::kCmdCut};

// Ledger and item accounts have separate rights, told apart by the first argument. Without an
// application object the answer is false, so the dialog then shows accounts but changes none.
bool HoldsRight(int mode) {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission(MakePermissionCode(mode == CZwSubt::ledgerMode ? 1 : 2, "11"));
}

// The cast is unchecked: pass only a CKwEdit.
std::string Text(const QWidget* edit) {
    return static_cast<const CKwEdit*>(edit)->text().toStdString();
}

}  // namespace

// The right to change accounts is looked up once, here, and holds for the life of the dialog. The
// five option flags only give the first states of the check boxes; AcceptSelection overwrites four
// of the members from the boxes.
CZwSubtDlg::CZwSubtDlg(int mode, CDaoDatabase* db, int codeListMode, std::string presetCode, bool query,
                       bool opening, bool unreviewed, bool ownBook, bool multiColumn, bool hideEmpty,
                       QWidget* parent)
    : CCodeListDlg(res::kDlgAccountSubject, res::kSubtList, db, codeListMode, parent),
      subjectMode_(mode),
      query_(query),
      opening_(opening),
      mayChange_(HoldsRight(mode)),
      unreviewed_(unreviewed),
      ownBook_(ownBook),
      multiColumn_(multiColumn),
      hideEmpty_(hideEmpty) {
    // A preset may end in separators with nothing after them: "1001--" becomes "1001", and a
    // preset of hyphens alone becomes empty.
    while (presetCode.ends_with('-'))
        presetCode.pop_back();
    SetCurrentCode(std::move(presetCode));
    BuildControls();
    // Connected after BuildControls because the handler writes to currentEdit_ and to the buttons.
    // The connection belongs to the selection model the view has now, so it would have to be made
    // again if the view were given another model.
    connect(CodeList().CurrentView().selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
}

void CZwSubtDlg::BuildControls() {
    // The base's own OK and Cancel give way to the buttons of this dialog.
    control(res::kIdOk)->hide();
    control(res::kIdCancel)->hide();
    // Relies on the base class having laid itself out in a QVBoxLayout. The list is taken out of
    // that layout but stays a child of the dialog, and goes back in below, next to the column of
    // buttons.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->removeWidget(&CodeList());

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("父科目："), this));
    parentLabel_ = new QLabel(this);
    SetControlId(parentLabel_, res::kSubtParentStatic);
    top->addWidget(parentLabel_, 1);

    auto* buttons = new QVBoxLayout;
    // The texts are UTF-8 literals, hence fromUtf8; the letter after "&" is the keyboard shortcut.
    for (const ButtonCommand& b : kButtons)
        buttons->addWidget(AddButton(b.button, QString::fromUtf8(b.text)));
    closeButton_ = AddButton(res::kSubtCloseButton, QStringLiteral("&X.关闭"));
    buttons->addWidget(closeButton_);
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(&CodeList(), 1);
    middle->addLayout(buttons);

    // One widget holds the months, options, totals and current account, so that InitMode can hide
    // them together when the dialog is neither a query nor an opening.
    lowerArea_ = new QWidget(this);
    auto* lower = new QGridLayout(lowerArea_);
    lower->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](int id, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), lowerArea_);
        // An id of 0 marks a caption that no other code looks up, so it gets no control id.
        if (id > 0) SetControlId(l, id);
        return l;
    };
    const auto edit = [this](int id) {
        auto* e = new CKwEdit(lowerArea_);
        SetControlId(e, id);
        return e;
    };
    const auto check = [this](int id, const char* text, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(text), lowerArea_);
        SetControlId(c, id);
        c->setChecked(on);
        return c;
    };
    firstMonthEdit_ = edit(res::kSubtFirstMonth);
    lastMonthEdit_ = edit(res::kSubtLastMonth);
    for (CKwEdit* e : {firstMonthEdit_, lastMonthEdit_}) {
        e->SetInputMode("STRING DIGIT", 2);
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    }
    auto* months = new QHBoxLayout;
    months->addWidget(label(res::kSubtPeriodLabel, ""));
    months->addWidget(firstMonthEdit_);
    months->addWidget(label(res::kSubtMonthToStatic, "月至"));
    months->addWidget(lastMonthEdit_);
    months->addWidget(label(res::kSubtMonthStatic, "月"));
    months->addStretch(1);
    lower->addLayout(months, 0, 0, 1, 6);

    unreviewedCheck_ = check(res::kSubtUnreviewedCheck, "&P.包含未复核凭证", unreviewed_);
    ownBookCheck_ = check(res::kSubtOwnBookCheck, "本账", ownBook_);
    // Starts from the same flag as the unreviewed box: the two share one member, InitMode shows
    // only one of them in a query, and AcceptSelection reads the one that fits the kind of
    // account.
    otherSideCheck_ = check(res::kSubtOtherSideCheck, "对方账户", unreviewed_);
    multiColumnCheck_ = check(res::kSubtMultiColumnCheck, "多栏账", multiColumn_);
    hideEmptyCheck_ = check(res::kSubtHideEmptyCheck, "隐藏空栏", hideEmpty_);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* c :
         {unreviewedCheck_, ownBookCheck_, otherSideCheck_, multiColumnCheck_, hideEmptyCheck_})
        checks->addWidget(c);
    checks->addStretch(1);
    lower->addLayout(checks, 1, 0, 1, 6);

    lower->addWidget(label(res::kSubtDebitLabel, "借方："), 2, 0);
    lower->addWidget(label(res::kSubtDebitTotal, ""), 2, 1);
    lower->addWidget(label(res::kSubtCreditLabel, "贷方："), 2, 2);
    lower->addWidget(label(res::kSubtCreditTotal, ""), 2, 3);
    lower->addWidget(label(res::kSubtDifferenceLabel, "借－贷："), 2, 4);
    lower->addWidget(label(res::kSubtDifference, ""), 2, 5);

    currentEdit_ = edit(res::kSubtCurrentEdit);
    // Accepts more than the digits and hyphens of a code because a query may take a typed pattern.
    currentEdit_->SetInputMode("STRING 0123456789-;*?", 200);
    lower->addWidget(label(0, "当前科目："), 3, 0);
    lower->addWidget(currentEdit_, 3, 1, 1, 5);

    // Inserted at positions 0 to 2, so whatever else the base class put in its layout stays
    // underneath. Only the middle row stretches, which gives extra height to the list.
    outer->insertLayout(0, top);
    outer->insertLayout(1, middle, 1);
    outer->insertWidget(2, lowerArea_);

    // Typing and setText both arrive here, so the options follow a selected row as well as a typed
    // code. In a query each change to a non-empty text costs one count in the database.
    connect(currentEdit_, &QLineEdit::textChanged, this, [this] { UpdateLedgerChecks(); });
    connect(multiColumnCheck_, &QCheckBox::clicked, this, [this] { UpdateLedgerChecks(); });
}

// The same split as in HoldsRight: 1 for ledger accounts, 2 for item accounts.
int CZwSubtDlg::LogModule() const {
    return subjectMode_ == CZwSubt::ledgerMode ? 1 : 2;
}

long CZwSubtDlg::CountSql(const std::string& sql) const {
    return GetSqlLong(Database(), sql);
}

// ---- Opening.

void CZwSubtDlg::InitMode() {
    // In the other uses the field only mirrors the selected row.
    currentEdit_->setEnabled(query_ && Mode() == 3);
    setWindowTitle(QString::fromUtf8(query_     ? "查询选取账户"
                                     : opening_ ? "设置修改账户、调整年初账户余额"
                                                : "设置或修改账户"));
    if (query_) {
        // The months are cut out of "YYYYFFLL" by position: a period ending in 0312 after its year
        // gives 03 and 12. The length tests come first because substr throws when it starts beyond
        // the end; a shorter period leaves the field empty.
        firstMonthEdit_->setText(QString::fromStdString(period_.size() >= 6 ? period_.substr(4, 2) : ""));
        lastMonthEdit_->setText(QString::fromStdString(period_.size() >= 8 ? period_.substr(6, 2) : ""));
        control<QLabel>(res::kSubtPeriodLabel)
            ->setText(QString::fromStdString(
                "查询时间：" + period_.substr(0, std::min<std::size_t>(4, period_.size())) + " 年"));
    }
    // These are first states only: AfterInit calls UpdateButtons, which sets each button again
    // from the list's own answer. The lasting rule is in IsListCommandAllowed and, for adding and
    // modifying, in EditCode.
    if (!mayChange_) {
        for (int id :
             {res::kSubtNewButton, res::kSubtModifyButton, res::kSubtDeleteButton, res::kSubtAttributeButton})
            control(id)->setEnabled(false);
    }
    // Disabling as well as hiding keeps the shortcut letters of these controls from acting.
    const auto hideAndDisable = [this](std::initializer_list<int> ids) {
        for (int id : ids) {
            control(id)->hide();
            control(id)->setEnabled(false);
        }
    };
    // Covers maintenance and the plain chooser alike. The current account field is hidden with the
    // rest but still follows the selection, so AcceptSelection can read it.
    if (!query_ && !opening_) {
        firstMonthEdit_->setEnabled(false);
        lastMonthEdit_->setEnabled(false);
        hideAndDisable({res::kSubtUnreviewedCheck, res::kSubtOwnBookCheck, res::kSubtOtherSideCheck});
        lowerArea_->hide();
    } else if (opening_) {
        firstMonthEdit_->setEnabled(false);
        lastMonthEdit_->setEnabled(false);
        for (int id : {res::kSubtFirstMonth, res::kSubtLastMonth, res::kSubtPeriodLabel,
                       res::kSubtMonthToStatic, res::kSubtMonthStatic, res::kSubtUnreviewedCheck,
                       res::kSubtOwnBookCheck, res::kSubtOtherSideCheck})
            control(id)->hide();
    } else {
        // Item accounts ask for the other side where ledger accounts ask for unreviewed vouchers.
        if (subjectMode_ == CZwSubt::ledgerMode)
            hideAndDisable({res::kSubtOwnBookCheck, res::kSubtOtherSideCheck});
        else
            hideAndDisable({res::kSubtUnreviewedCheck});
        // Counts through the ids of the totals and their captions, so these must stay one run from
        // the first to the last named here. An id in between that has no control is skipped.
        for (int id = res::kSubtDebitTotal; id <= res::kSubtDifferenceLabel; ++id)
            if (QWidget* w = control(id)) w->hide();
    }
}

void CZwSubtDlg::AfterInit() {
    // Runs before the size is fitted, since it decides whether the multi-column and hide-empty
    // boxes are shown.
    UpdateLedgerChecks();
    UpdateButtons();
    // The size follows the columns and the controls this use shows.
    adjustSize();
}

// Both sets have six columns, in the order in which FillOpeningRows and FillAttributeRows add
// their texts; GetColumnFormat also goes by these positions. The opening widths add up to 536
// within 560 and the others to 546 within 570, leaving 24 in each case. A wider column needs a
// wider minimum.
void CZwSubtDlg::SetupColumns() {
    // Room for every column without scrolling.
    CodeList().setMinimumWidth(opening_ ? 560 : 570);
    if (opening_)
        CodeList().SetColumns({95, 145, 68, 68, 50, 110},
                              {"代码", "名称", "数量/外币", "单价/汇率", "借/贷", "金额余额"});
    else
        CodeList().SetColumns({120, 170, 68, 68, 50, 70},
                              {"代码", "名称", "辅助核算", "多栏账", "多栏方向", "多栏宽"});
}

// Sets apart the columns of the opening list: 4 is the debit or credit side, while 2, 3 and 5 hold
// quantity, price and balance. The attribute list uses one format throughout.
int CZwSubtDlg::GetColumnFormat(int column) const {
    if (!opening_) return 0;
    if (column == 4) return 2;
    return column == 2 || column == 3 || column == 5 ? 1 : 0;
}

void CZwSubtDlg::GetIcons(std::vector<int>& ids) const {
    ids = {res::kIconAccountList};
}

// Separate formats keep ledger accounts and item accounts apart on the clipboard.
unsigned CZwSubtDlg::GetClipboardFormat() const {
    return subjectMode_ == CZwSubt::ledgerMode ? res::kLedgerSubjectListFormat : res::kItemSubjectListFormat;
}

// ---- The level shown.

void CZwSubtDlg::FillLevel() {
    // An empty code means the top level: there is no parent to load, the caption stays blank and
    // the button closes the dialog. Below the top the same button goes back, matching the test in
    // OnCloseOrBack. A parent that cannot be loaded also leaves the caption blank, and its
    // children count as having no multi-column parent.
    const std::string parentCode = CurrentCode();
    CZwSubt parent(subjectMode_);
    bool multiColumnParent = false;
    QString parentText;
    if (!parentCode.empty()) {
        parent.SetCode(parentCode);
        if (parent.Load(Database(), scopeSelf) == 1) {
            parentText = QString::fromStdString(parentCode + "  " + parent.GetName());
            multiColumnParent = parent.m_strValue[CZwSubt::sDl] == "1";
        }
    }
    parentLabel_->setText(parentText);
    closeButton_->setText(parentCode.empty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));

    CKwDataArray level;
    CZwSubt children(subjectMode_);
    children.SetCode(parentCode);
    // Taken afresh with every fill, just before the rows are loaded, because DeleteCode compares
    // the stored sub-accounts with this snapshot. A list refilled without it would be checked
    // against the level shown before.
    shownBelow_.Read(Database(), children);
    children.LoadAll(Database(), level, scopeChildren);
    CodeList().DeleteAllItems();
    if (opening_)
        FillOpeningRows(level);
    else
        FillAttributeRows(level, multiColumnParent);
    CodeList().setFocus();
}

void CZwSubtDlg::FillOpeningRows(const CKwDataArray& level) {
    COpeningList figures;
    // The figures have to match the level row for row, since the loop below uses one index for
    // both.
    CZwOpening(subjectMode_).ReadTree(CurrentCode(), level, figures, Database());
    COpeningTotals totals;
    for (int i = 0; i < level.GetSize(); ++i) {
        std::vector<std::string> texts = {level[i].GetCode(), level[i].GetName()};
        // The totals are passed through every row and shown after the loop, so they cover just the
        // level listed, not the whole chart. The difference is debit minus credit: 500 against 300
        // gives 200, and a larger credit gives a negative figure.
        for (std::string& text : OpeningColumnTexts(figures[static_cast<std::size_t>(i)], totals))
            texts.push_back(std::move(text));
        CodeList().AddRow(texts, 0);
    }
    control<QLabel>(res::kSubtDebitTotal)->setText(QString::fromStdString(OpeningTotalText(totals.dDebit)));
    control<QLabel>(res::kSubtCreditTotal)->setText(QString::fromStdString(OpeningTotalText(totals.dCredit)));
    control<QLabel>(res::kSubtDifference)
        ->setText(QString::fromStdString(OpeningTotalText(totals.dDebit - totals.dCredit)));
}

void CZwSubtDlg::FillAttributeRows(const CKwDataArray& level, bool multiColumnParent) {
    // Loaded once for the whole level instead of once for each row.
    const auto currencyNames = LoadCurrencyNames(Database());
    for (int i = 0; i < level.GetSize(); ++i) {
        std::vector<std::string> texts = {level[i].GetCode(), level[i].GetName()};
        for (std::string& text : AttributeColumnTexts(level[i], multiColumnParent, currencyNames))
            texts.push_back(std::move(text));
        CodeList().AddRow(texts, 0);
    }
}

// ---- Code tests.

bool CZwSubtDlg::CodeExists(const std::string& code) {
    // Matches the one code exactly, where IsLeafCode counts the code together with what lies below
    // it.
    return CountSql("Select Count(*) From " + CZwSubt(subjectMode_).SubjectTable() +
                    " Where KNO=" + platform::sqlQuote(code)) > 0;
}

bool CZwSubtDlg::IsCodeUsed(const std::string& code) {
    CZwSubt account(subjectMode_);
    account.SetCode(code);
    return account.IsReferenced(Database());
}

bool CZwSubtDlg::IsLeafCode(const std::string& code) {
    // The condition takes in the account itself, so a count of 1 is a leaf and 3 is an account
    // with two below it. A code that is not stored counts 0 and is no leaf either.
    return CountSql("Select Count(*) From " + CZwSubt(subjectMode_).SubjectTable() + " Where " +
                    code_key::subtreeCondition("KNO", code)) == 1;
}

// Decides in steps: a code of full length has no room below it, an account that already has
// sub-accounts may be entered at once, and a leaf must pass the tests on what refers to it. A code
// of 25 is refused even if the rest would allow it, while one of 24 goes on to the database.
bool CZwSubtDlg::CanEnterCode(const std::string& code) {
    if (static_cast<int>(platform::gbkLength(code)) >= kLongestCode) return false;
    CZwSubt account(subjectMode_);
    account.SetCode(code);
    const int subtree = account.Load(Database(), scopeSubtree);
    if (subtree > 1) return true;
    // A single hit may be some other account from the subtree range, so its code is compared
    // before its fields are trusted to describe this one.
    if (subtree == 0 || account.GetCode() != code) return false;
    // Sub-accounts would take over what refers to the leaf: never an asset card's account, an account
    // with auxiliary accounting, or one that is bound or used by the voucher generator.
    if (subjectMode_ == CZwSubt::ledgerMode &&
        CountSql("Select Count(*) From AST Where KNO=" + platform::sqlQuote(code)) > 0)
        return false;
    // An empty auxiliary field counts as none, just like "0"; the operation field has to be
    // exactly "0".
    const std::string& fz = account.m_strValue[CZwSubt::sFz];
    return (fz == "0" || fz.empty()) && account.m_strValue[CZwSubt::sOp] == "0";
}

// ---- Commands.

bool CZwSubtDlg::OnCommand(int id) {
    for (const ButtonCommand& b : kButtons) {
        if (b.button != id) continue;
        // Opening from the button takes the base class's OK path, although the OK button itself is
        // hidden.
        if (id == res::kSubtOpenButton) return CCodeListDlg::OnCommand(res::kIdOk);
        // Called directly instead of being sent through the list; OnAttributes makes the enabled
        // test itself.
        if (id == res::kSubtAttributeButton) {
            OnAttributes();
            return true;
        }
        CodeList().SendCommand(b.command);
        UpdateButtons();
        return true;
    }
    if (id == res::kSubtCloseButton) {
        OnCloseOrBack();
        return true;
    }
    return CCodeListDlg::OnCommand(id);
}

// Attributes, and opening in the opening use, are carried out right here and then answered with
// false, so that they are not handled a second time.
bool CZwSubtDlg::IsDialogCommandAllowed(int id) {
    if (id == res::kCmdAccountAttributes) {
        OnAttributes();
        return false;
    }
    if (id == res::kCmdOpen && opening_) {
        // Opening balances are entered on leaves; a summary account shows its children's sums.
        if (CodeList().GetSelectedCount() == 1) {
            const std::string code = CodeList().GetItemText(CodeList().GetFirstSelected(), 0);
            if (IsLeafCode(code))
                ModifyCode();
            else
                LevelDown();
            UpdateButtons();
        }
        // Refused even with no row or several rows selected: in this use opening means editing a
        // balance or going down a level, not answering with a code.
        return false;
    }
    return true;
}

bool CZwSubtDlg::IsListCommandAllowed(int id) const {
    // Comes before the selection tests, so without the right no selection makes a changing command
    // available. Copying, opening and moving between levels are not in that table and stay
    // possible.
    if (!mayChange_ && std::ranges::find(kChangingCommands, id) != std::end(kChangingCommands)) return false;
    const int selected = CodeList().GetSelectedCount();
    if (id == res::kCmdAccountAttributes) return selected >= 1;
    if (id == res::kCmdOpen || id == res::kCmdModify) return selected == 1;
    return true;
}

bool CZwSubtDlg::IsAddedListCommand(int id) const {
    return id == res::kCmdAccountAttributes;
}

void CZwSubtDlg::AdjustContextMenu(QMenu& popup, CCodeListCtrl& /*list*/) {
    // Stays null when the menu has no delete entry; insertAction then appends the new entry at the
    // end.
    QAction* before = nullptr;
    for (QAction* action : popup.actions())
        if (ui::MenuCommandId(*action) == res::kCmdDelete) before = action;
    auto* attributes = new QAction(QStringLiteral("属性(&K)"), &popup);
    attributes->setData(res::kCmdAccountAttributes);
    popup.insertAction(before, attributes);
}

void CZwSubtDlg::OnSelectionChanged() {
    // With no row or several selected the text is left alone, so a typed pattern is not wiped out
    // by a change of selection.
    if (CodeList().GetSelectedCount() == 1)
        currentEdit_->setText(
            QString::fromStdString(CodeList().GetItemText(CodeList().GetFirstSelected(), 0)));
    UpdateButtons();
    UpdateLedgerChecks();
}

void CZwSubtDlg::UpdateButtons() {
    for (const ButtonCommand& b : kButtons)
        control(b.button)->setEnabled(CodeList().IsCommandEnabled(b.command));
}

void CZwSubtDlg::UpdateLedgerChecks() {
    const std::string code = currentEdit_->text().toStdString();
    // The options make sense only for an account with others below it, so the count has to exceed
    // 1. Outside a query the test stops at the first condition and no SQL is run.
    const bool summary = query_ && !code.empty() &&
                         CountSql("Select Count(*) From " + CZwSubt(subjectMode_).SubjectTable() + " Where " +
                                  code_key::subtreeCondition("KNO", code)) > 1;
    multiColumnCheck_->setVisible(summary);
    multiColumnCheck_->setEnabled(summary);
    // Depends on two things at once: the account has sub-accounts and the multi-column box is
    // ticked.
    const bool hideEmpty = summary && multiColumnCheck_->isChecked();
    hideEmptyCheck_->setVisible(hideEmpty);
    hideEmptyCheck_->setEnabled(hideEmpty);
}

void CZwSubtDlg::OnCloseOrBack() {
    if (!CurrentCode().empty())
        LevelUp();
    else
        reject();
    UpdateButtons();
}

void CZwSubtDlg::OnAttributes() {
    // This is reached from the button and from the command handler, so the right and the selection
    // are tested here for both.
    if (!CodeList().IsCommandEnabled(res::kCmdAccountAttributes)) return;
    Strings codes;
    CodeList().GetSelectedItems(codes);
    CZwSubtAttrDlg attributes(subjectMode_, Database(), CurrentCode(), codes, this);
    attributes.SetListedAt(ListedAt());
    if (attributes.exec() != Accepted) return;
    // Refilling replaces the rows and with them the selection; the codes gathered before the
    // dialog opened bring it back.
    FillList();
    CodeList().SelectItems(codes);
    CodeList().setFocus();
}

// ---- Accounts changed.

bool CZwSubtDlg::EditCode(std::string& code, bool isNew) {
    if (!mayChange_) return false;
    CZwSubtEditDlg edit(subjectMode_, Database(), code, CurrentCode(), isNew, this);
    edit.SetOpeningMode(opening_);
    edit.SetLastDirection(lastDirection_);
    if (isNew) edit.SetParentListedAt(ListedAt());
    if (edit.exec() != Accepted) return false;
    code = edit.FullCode();
    lastDirection_ = edit.Direction();
    return true;
}

bool CZwSubtDlg::CanDeleteCode(const std::string& code) {
    CZwSubt account(subjectMode_);
    account.SetCode(code);
    std::string refusal;
    // 0 means refused, with the reason in the text. Other results let the deletion go on,
    // including 2, which DeleteCode treats as a merge into the parent.
    if (account.CheckDelete(Database(), refusal) != 0) return true;
    // Say where formulas, entry types and template lines still name it.
    if (subjectMode_ == CZwSubt::ledgerMode)
        if (const auto texts = TextsNaming(Database(), code_refs::CodeKind::account, code); !texts.empty())
            refusal += "\n" + code_refs::DescribeReferences(texts);
    platform::prompt().message(refusal);
    return false;
}

void CZwSubtDlg::DeleteCode(const std::string& code) {
    CZwSubt account(subjectMode_);
    account.SetCode(code);
    std::string refusal;
    // Only the account as the list shows it goes, with the sub-accounts it had when the list was read.
    const std::string shown = ShownNameOf(CodeList(), code);
    // A merge into the parent takes the texts that name the account to the parent.
    const bool merge = subjectMode_ == CZwSubt::ledgerMode && account.CheckDelete(Database(), refusal) == 2;
    // Kept as one callable so that the same checked deletion can run alone or inside the change of
    // texts that a merge needs.
    const auto remove = [&] {
        return DeleteAsShown(account, shown, shownBelow_.Below(code), "“" + code + "”", Database(), true,
                             [&] { return account.DeleteWithCheck(Database(), true); });
    };
    const bool done = merge ? ChangeCodeWithTexts(Database(), code_refs::CodeKind::account, code,
                                                  code_key::parentOf(code), remove)
                            : remove();
    // A deletion that did not happen is neither logged nor announced.
    if (!done) return;
    if (subjectMode_ == CZwSubt::ledgerMode && !merge)
        code_moves::TellHeldCodes(Database(),
                                  {{code_refs::CodeKind::account, code, {}, code_refs::Match::subtree}});
    CKwOpLog(LogModule(), kOperationSubjects, "删除科目：" + code);
}

// Replaces the selected codes by their whole subtrees: two codes with subtrees of 3 and 1 give 4.
// Duplicates are not removed, so the codes passed should not lie below one another. A code with
// nothing stored adds nothing.
int CZwSubtDlg::CollectCodes(CDaoDatabase* db, Strings& codes) {
    Strings expanded;
    for (const std::string& code : codes) {
        CKwDataArray subtree;
        CZwSubt account(subjectMode_);
        account.SetCode(code);
        account.LoadAll(db, subtree, scopeSubtree);
        for (int i = 0; i < subtree.GetSize(); ++i)
            expanded.push_back(subtree[i].GetCode());
    }
    codes = std::move(expanded);
    return static_cast<int>(codes.size());
}

void CZwSubtDlg::CopyItems(bool cut) {
    CCodeListDlg::CopyItems(cut);
    Strings codes;
    // A plain copy hands over an empty list, so only a cut keeps records for PasteCode to take.
    if (cut) CodeList().GetSelectedItems(codes);
    CutRecords::Keep(Database(), CZwSubt(subjectMode_), codes);
}

// The new code is both the wish and the answer: it is rewritten only on success, with the code the
// account really got. The source may be a different database from the one shown.
bool CZwSubtDlg::PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                           bool move) {
    CZwSubt old(subjectMode_);
    old.SetCode(oldCode);
    bool done = false;
    if (move) {
        // The account as this program cut it; one cut elsewhere is taken as it is stored now.
        if (const std::unique_ptr<CKwData> cut = CutRecords::Take(source->name(), old))
            old.CopyFrom(*cut);
        else if (old.Load(source, scopeSelf) != 1)
            return false;
        // A full copy in which only the code is changed; the old record stays as it was, because
        // ModifyAsLoaded needs it as the state the stored account must still have.
        CZwSubt moved(old);
        moved.SetCode(newCode);
        // Its refusals are told once its unit (or the one carrying the texts along) has ended.
        const auto modify = [&] {
            platform::HeldMessages held;
            return !LevelMovedSinceListed(newCode) && ModifyAsLoaded(moved, Database(), old, true);
        };
        // Texts follow only a ledger account that gets a different code within the same database.
        // A move from another file, or one that keeps its code, is a plain modification.
        const bool carries =
            subjectMode_ == CZwSubt::ledgerMode && source == Database() && moved.GetCode() != old.GetCode();
        done = carries ? ChangeCodeWithTexts(Database(), code_refs::CodeKind::account, old.GetCode(),
                                             moved.GetCode(), modify)
                       : modify();
        if (done) newCode = moved.GetCode();
    } else {
        // The copy and the clearing of its bindings are one unit: an import between them is told. Its
        // refusals are told once the unit has ended, so no box holds the file's write lock.
        platform::HeldMessages held;
        // Declared after the held messages and therefore destroyed before them, which is what lets
        // the transaction end before any message appears. Swapping the two declarations would undo
        // that.
        platform::Transaction work(*Database());
        CZwSubt target(subjectMode_);
        target.SetCode(newCode);
        // The level is tested first, inside the transaction; if it has moved, the paste is not
        // attempted.
        done = !LevelMovedSinceListed(newCode) && target.Paste(Database(), source, old, true);
        if (done) {
            // Has to be set before the update below, which picks the copied subtree by this code.
            newCode = target.GetCode();
            // A copy is an ordinary account: bindings and generator marks stay with the original.
            if (subjectMode_ == CZwSubt::ledgerMode)
                Database()->execute("Update Subt Set OP='0',K0='',K1='',DW='' Where " +
                                        code_key::subtreeCondition("KNO", newCode) + " And OP<>'0'",
                                    platform::dbFailOnError);
        }
        work.commit();
    }
    if (done)
        CKwOpLog(LogModule(), kOperationSubjects,
                 std::string(move ? "移动：" : "复制：") + "科目：" + oldCode + "->" + newCode);
    return done;
}

bool CZwSubtDlg::LevelMovedSinceListed(const std::string& newCode) const {
    const std::string level = CurrentCode();
    // The top level has no parent code that could change, and only ledger accounts are followed
    // here.
    if (level.empty() || subjectMode_ != CZwSubt::ledgerMode) return false;
    // A result from Follow means the level's code was changed or deleted after the list was read;
    // no result means the paste may go on.
    if (!code_moves::Since(Database(), ListedAt()).Follow(code_refs::CodeKind::account, level, ListedAt()))
        return false;
    platform::prompt().message("上级“" + level + "”已被其他操作员删除或改了编码，不能插入“" + newCode +
                               "”！");
    return true;
}

// ---- Closing with a result.

void CZwSubtDlg::AcceptSelection() {
    if (query_) {
        std::string first = Text(firstMonthEdit_);
        std::string last = Text(lastMonthEdit_);
        std::string message;
        bool focusLast = false;
        // The check may rewrite both months, so the fields and the results below take its values
        // and not the raw input. On failure it also says which field to return to.
        if (!CheckMonthRange(first, last, message, focusLast)) {
            // The code chosen stays a row of the level shown.
            SetCurrentCode(code_key::parentOf(CurrentCode()));
            platform::prompt().message(message);
            (focusLast ? lastMonthEdit_ : firstMonthEdit_)->setFocus();
            return;
        }
        firstMonthEdit_->setText(QString::fromStdString(first));
        lastMonthEdit_->setText(QString::fromStdString(last));
        firstMonth_ = first;
        lastMonth_ = last;
    }
    selected_.clear();
    CodeList().GetSelectedItems(selected_);
    currentAccount_ = Text(currentEdit_);
    // One result serves both kinds of account, read from the box that belongs to the kind shown.
    unreviewed_ =
        subjectMode_ == CZwSubt::ledgerMode ? unreviewedCheck_->isChecked() : otherSideCheck_->isChecked();
    ownBook_ = ownBookCheck_->isChecked();
    multiColumn_ = multiColumnCheck_->isChecked();
    hideEmpty_ = hideEmptyCheck_->isChecked();
    EndDialog(Accepted);
}

// ---- Entry points.

std::optional<ChosenCode> ChooseAccount(CDaoDatabase* db, int codeListMode, const std::string& presetCode,
                                        QWidget* parent, int mode) {
    // Neither query nor opening, so only the list and its buttons appear and no months are checked
    // on acceptance.
    CZwSubtDlg chooser(mode, db, codeListMode, presetCode, false, false, false, false, false, false, parent);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return ChosenCode{chooser.CurrentCode(), chooser.ListedAt()};
}

void RunAccountSubjects(CDaoDatabase* db, bool opening) {
    // The result of exec is not needed, since accounts are written while the dialog is open.
    CZwSubtDlg accounts(CZwSubt::ledgerMode, db, kCodeBrowse, {}, false, opening);
    accounts.exec();
}
