/*
 * Edits one entry type, new or existing, and stores it together with whatever its change of code
 * entails. OnInitDialog reads the type into stored_ and edited_ and notes in typedAt_ the step of
 * code changes that the texts belong to. DoDataExchange moves values between edited_ and the
 * controls, and Validate checks edited_ before it stores anything. The store runs in one
 * transaction: account codes changed by others since typedAt_ are followed first, then the row is
 * inserted, or updated against stored_. ChooseAccounts appends picked accounts to a pattern list
 * and may set typedAt_ back.
 */
#include "ledger/entry_type_dlg_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <optional>

#include "core/loaded_copy.h"
#include "core/read_state.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/ledger_code_places.h"
#include "platform/database.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "res/ledger_setup_dlg_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_padded_number.h"

namespace {

constexpr int kCodeWidth = 4;

// Pieces that never stand in a well-formed pattern list, and the ends it may not have.
constexpr std::array<std::string_view, 5> kBadPieces = {";;", ";-", "-;", "--", "-0"};
// Tested against both the first and the last character, so "-1001" and "1001;" are refused alike.
constexpr std::string_view kBadEnds = ";-";

// Blanks inside the text go too, not only those at its ends: "1001 ; 20 02" becomes "1001;2002".
std::string WithoutBlanks(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    return text;
}

}  // namespace

// Tests the shape alone, not whether the accounts exist or which characters occur; the edit fields
// limit the characters. "1001;2001-2005" passes, while "1001;;2001" and "1001-0" each contain a
// bad piece. An empty list is refused, so both sides of an entry need a pattern.
bool IsEntryPatternListSuitable(std::string_view patterns) {
    if (patterns.empty()) return false;
    if (kBadEnds.find(patterns.front()) != std::string_view::npos ||
        kBadEnds.find(patterns.back()) != std::string_view::npos)
        return false;
    return std::ranges::none_of(
        kBadPieces, [&](std::string_view piece) { return patterns.find(piece) != std::string_view::npos; });
}

CEntryTypeEditDlg::CEntryTypeEditDlg(bool add, std::string code, CDaoDatabase* db, QWidget* parent)
    : CKwPlaceDlg(res::kDlgEntryTypeEdit, parent),
      add_(add),
      code_(std::move(code)),
      db_(db),
      codeEdit_(new CKwEdit(this)),
      nameEdit_(new CKwEdit(this)),
      debitEdit_(new CKwEdit(this)),
      creditEdit_(new CKwEdit(this)),
      useCombo_(new QComboBox(this)),
      reverseCombo_(new QComboBox(this)) {
    SetControlId(codeEdit_, res::kEntryTypeCodeEdit);
    SetControlId(nameEdit_, res::kEntryTypeNameEdit);
    SetControlId(debitEdit_, res::kEntryTypeDebitEdit);
    SetControlId(creditEdit_, res::kEntryTypeCreditEdit);
    SetControlId(useCombo_, res::kEntryTypeUseCombo);
    SetControlId(reverseCombo_, res::kEntryTypeReverseCombo);
    codeEdit_->SetInputMode("STRING DIGIT", kCodeWidth);
    nameEdit_->SetInputMode("MDBSTRING", 250);
    debitEdit_->SetInputMode("STRING 0123456789-;?*", 250);
    creditEdit_->SetInputMode("STRING 0123456789-;?*", 250);
    // The position of an item is the stored usage: 0 forbidden, 1 fetchable. DoDataExchange copies
    // indexes directly, so the order must not change.
    for (QComboBox* combo : {useCombo_, reverseCombo_})
        combo->addItems({QStringLiteral("禁止使用"), QStringLiteral("分录取数")});
    // Only the reverse entry may be left unspecified, as usage 2; the limits in Validate match
    // this.
    reverseCombo_->addItem(QStringLiteral("不指定"));
    // Both records carry the code from the start, because Load leaves a record as it was when the
    // type is not found.
    stored_.m_strCode = edited_.m_strCode = code_;

    auto* layout = new QGridLayout(this);
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    layout->addWidget(label("代码："), 0, 0);
    layout->addWidget(codeEdit_, 0, 1);
    layout->addWidget(label("名称："), 1, 0);
    layout->addWidget(nameEdit_, 1, 1, 1, 2);
    layout->addWidget(label("借方科目："), 2, 0);
    layout->addWidget(debitEdit_, 2, 1);
    layout->addWidget(AddButton(res::kEntryTypeChooseDebit, QStringLiteral("...")), 2, 2);
    layout->addWidget(label("贷方科目："), 3, 0);
    layout->addWidget(creditEdit_, 3, 1);
    layout->addWidget(AddButton(res::kEntryTypeChooseCredit, QStringLiteral("...")), 3, 2);
    layout->addWidget(label("&B.本分录："), 4, 0);
    layout->addWidget(useCombo_, 4, 1);
    layout->addWidget(label("&R.反向分录："), 5, 0);
    layout->addWidget(reverseCombo_, 5, 1);
    layout->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")), 6, 1);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 6, 2);
}

bool CEntryTypeEditDlg::OnCommand(int id) {
    if (id == res::kEntryTypeChooseDebit || id == res::kEntryTypeChooseCredit) {
        // The same routine serves both buttons; the id decides which pattern list receives the
        // accounts.
        ChooseAccounts(id == res::kEntryTypeChooseDebit ? debitEdit_ : creditEdit_);
        return true;
    }
    return CKwPlaceDlg::OnCommand(id);
}

// The dialog is run again after each OK of New: it keeps the texts of the entry just stored and
// takes only a fresh code.
void CEntryTypeEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    // Reading happens on the first run alone. A later run of New would otherwise overwrite the
    // texts the user just stored with those of the type it started from.
    if (!loaded_) {
        // The step and the type are one state of the file: a change landing between two reads would
        // be shown, yet taken at the save for one made after.
        std::optional<OneReadState> reading;
        // Optional, because the read state needs a database to refer to; it lasts to the end of
        // this block and so spans both reads.
        if (db_) reading.emplace(*db_);
        typedAt_ = code_moves::Latest(db_);
        // stored_ keeps the row as loaded for the comparison at the save, while edited_ takes the
        // user's changes.
        if (!code_.empty() && stored_.Load(code_, db_)) edited_.Assign(stored_);
    }
    loaded_ = true;
    if (add_) {
        setWindowTitle(QStringLiteral("新增分录类型"));
        // Replaces the code of the type that served as pattern, and on later runs the one just
        // stored; the other texts stay.
        edited_.m_strCode = CEntryType::NextCode(db_);
    } else {
        setWindowTitle(QStringLiteral("修改分录类型"));
    }
    DoDataExchange(false);
}

void CEntryTypeEditDlg::DoDataExchange(bool save) {
    if (save) {
        edited_.m_strCode = codeEdit_->text().toStdString();
        edited_.m_strName = nameEdit_->text().toStdString();
        edited_.m_strDebit = debitEdit_->text().toStdString();
        edited_.m_strCredit = creditEdit_->text().toStdString();
        // The index is -1 when nothing is chosen, which Validate refuses.
        edited_.m_nUse0 = useCombo_->currentIndex();
        edited_.m_nUse1 = reverseCombo_->currentIndex();
        return;
    }
    codeEdit_->setText(QString::fromStdString(edited_.m_strCode));
    nameEdit_->setText(QString::fromStdString(edited_.m_strName));
    debitEdit_->setText(QString::fromStdString(edited_.m_strDebit));
    creditEdit_->setText(QString::fromStdString(edited_.m_strCredit));
    // A usage the combo has no item for shows as no choice. An entry with usage 2, for instance,
    // gives -1 here, and the user must pick one of the two items before the type can be saved.
    useCombo_->setCurrentIndex(edited_.m_nUse0 >= 0 && edited_.m_nUse0 <= 1 ? edited_.m_nUse0 : -1);
    reverseCombo_->setCurrentIndex(edited_.m_nUse1 >= 0 && edited_.m_nUse1 <= 2 ? edited_.m_nUse1 : -1);
}

// Always answers false, so that a check can report, move the focus and leave Validate in one
// statement.
bool CEntryTypeEditDlg::Refuse(const std::string& text, QWidget* field) {
    platform::prompt().message(text, platform::Icon::Stop);
    field->setFocus();
    return false;
}

// Works on edited_, so the controls must have been read into it beforehand. False keeps the dialog
// open.
bool CEntryTypeEditDlg::Validate() {
    std::string& code = edited_.m_strCode;
    // The length is tested before the conversion. code refers to the field in edited_, so the text
    // the conversion leaves there is both shown again and stored.
    if (code.size() > kCodeWidth || !TextToIntPadded(code, kCodeWidth, false))
        return Refuse("代码为空或代码不合适！", codeEdit_);
    codeEdit_->setText(QString::fromStdString(code));
    // Blanks go before the tests, so a name made of nothing but blanks counts as empty.
    edited_.m_strName = WithoutBlanks(edited_.m_strName);
    edited_.m_strDebit = WithoutBlanks(edited_.m_strDebit);
    edited_.m_strCredit = WithoutBlanks(edited_.m_strCredit);
    if (edited_.m_strName.empty()) return Refuse("名称不能为空！", nameEdit_);

    // Pairs each pattern list with a usage merely to run the same tests twice; the usage belongs
    // to the entry or its reverse, not to the debit or credit side.
    struct Side {
        const char* word;
        const std::string& patterns;
        CKwEdit* edit;
        QComboBox* combo;
        int usage;
        int highestUsage;
    };
    const Side sides[] = {
        {"借", edited_.m_strDebit, debitEdit_, useCombo_, edited_.m_nUse0, 1},
        {"贷", edited_.m_strCredit, creditEdit_, reverseCombo_, edited_.m_nUse1, 2},
    };
    // Stops at the first problem, in the order of the fields the tests go through: debit list,
    // entry usage, credit list, reverse usage.
    for (const Side& side : sides) {
        if (!IsEntryPatternListSuitable(side.patterns))
            return Refuse(std::string(side.word) + "方科目不合适！", side.edit);
        if (side.usage < 0 || side.usage > side.highestUsage)
            return Refuse("分录使用情况不正确！", side.combo);
    }

    // Filled inside store and read after it: a text here means the save stopped because codes had
    // changed, and tells that case from other refusals.
    std::string moved;
    const auto store = [&] {
        // Must be declared before the transaction: locals are destroyed in reverse order, so the
        // transaction ends first and the held messages appear afterwards, with no lock kept while
        // the user reads.
        platform::HeldMessages held;  // a refusal is told once the unit has ended
        // The codes are followed under the write lock the store takes: no change comes in between.
        platform::Transaction work(*db_);
        moved = FollowTypedCodes();
        // Nothing is written once moved has a text, because the right side is then not evaluated.
        // Leaving here skips the commit.
        if (!moved.empty() || !(add_ ? edited_.Insert(db_) : edited_.Update(code_, db_, &stored_)))
            return false;
        work.commit();
        return true;
    };
    // A new code takes the formulas that name the old one along (tp, tpp), when the user agrees.
    const bool stored =
        add_ || edited_.m_strCode == code_
            ? store()
            : ChangeCodeWithTexts(db_, code_refs::CodeKind::entryType, code_, edited_.m_strCode, store);
    // A message that starts with the word for entry type concerns the type itself and leads to the
    // code field; others concern account codes, and the focus goes to the debit list.
    if (!moved.empty()) return Refuse(moved, moved.starts_with("分录类型") ? codeEdit_ : debitEdit_);
    // Insert and Update give their own messages for a refusal, so only the focus is set here.
    if (!stored) {
        codeEdit_->setFocus();
        return false;
    }
    return true;
}

// Brings the account codes in both lists up to date with changes made since typedAt_. Answers an
// empty text when the save may go on, otherwise the message for the user. Validate calls it inside
// the store's transaction, before the row is written.
std::string CEntryTypeEditDlg::FollowTypedCodes() {
    const code_moves::Since since(db_, typedAt_);
    // The type this dialog changes, recoded or deleted since it was shown, is not the one under its
    // code now.
    if (!add_ && since.Follow(code_refs::CodeKind::entryType, code_, typedAt_))
        return StaleRecordText(LoadedCopy::State::Gone, "分录类型“" + code_ + "”");
    // The loaded copy must follow along with the typed text, since Update compares it with the
    // row. If account 1001 became 1002 meanwhile, the row now says 1002; a copy still holding 1001
    // would make that look like someone's edit and the save would be refused.
    const struct {
        std::string* typed;
        std::string* stored;  // as loaded: the other program's change rewrote the stored row alike
        CKwEdit* field;
    } lists[] = {
        {&edited_.m_strDebit, &stored_.m_strDebit, debitEdit_},
        {&edited_.m_strCredit, &stored_.m_strCredit, creditEdit_},
    };
    std::vector<code_moves::TypedField> fields;
    for (const auto& list : lists) {
        // Collected because the call asks for it, but not reported: the message to the user comes
        // from the typed lists.
        std::vector<std::string> storedGone;
        *list.stored = since.FollowText(*list.stored, code_refs::TextSyntax::pattern, typedAt_, storedGone);
        // The callback takes list by copy, as it outlives the loop round; the pointers inside
        // still lead to edited_ and the edit field, so both get the new text.
        fields.push_back(
            {*list.typed, code_refs::TextSyntax::pattern, &typedAt_, [list](const std::string& now) {
                 *list.typed = now;
                 list.field->setText(QString::fromStdString(now));
             }});
    }
    return code_moves::FollowTypedFields(since, fields, {.button = "确认", .texts = "科目代码"});
}

void CEntryTypeEditDlg::ChooseAccounts(CKwEdit* list) {
    const auto chosen = ChooseLedgerAccounts(db_, this);
    // Cancelling the chooser leaves the list and typedAt_ untouched.
    if (!chosen || chosen->empty()) return;
    std::string text = list->text().toStdString();
    // Adds a separator only where one is missing: "1001" and "1001;" both become "1001;1002;2001"
    // when 1002 and 2001 are chosen.
    if (!text.empty() && !text.ends_with(';')) text += ';';
    for (std::size_t i = 0; i < chosen->size(); ++i) {
        text += (i ? ";" : "") + (*chosen)[i].code;
        // The fields share one step: a chosen code counts from the step its list was read at.
        typedAt_ = std::min(typedAt_, (*chosen)[i].listedAt);
    }
    list->setText(QString::fromStdString(text));
    list->setFocus();
}

// Answers nothing when the chooser is cancelled, otherwise at least one element. Each code carries
// the step at which the chooser read its list, which ChooseAccounts needs to lower typedAt_.
std::optional<std::vector<ChosenCode>> ChooseLedgerAccounts(CDaoDatabase* db, QWidget* parent) {
    CZwSubtDlg chooser(CZwSubt::ledgerMode, db, kCodeChooseLowest, {}, false, false, false, false, false,
                       false, parent);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<ChosenCode> chosen;
    for (const std::string& code : chooser.SelectedCodes())
        chosen.push_back({code, chooser.ListedAt()});
    // With no rows selected, the current one counts as the choice.
    if (chosen.empty()) chosen.push_back({chooser.CurrentCode(), chooser.ListedAt()});
    return chosen;
}
