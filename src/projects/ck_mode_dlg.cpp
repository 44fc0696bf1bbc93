/*
 * Shows the accounts that carry a project or unit mode, lets the user add, change or remove a
 * mode, and converts sub-accounts to projects or units and back. The list dialog opens the edit
 * dialog and refills itself after each accepted edit, while the conversion dialog is run by
 * itself. Codes shown or typed are kept together with the code changes' step they were read at.
 * Before something is written, the code is followed from that step inside the transaction, so an
 * account recoded meanwhile is not mistaken for the one that has its code now. Messages raised
 * inside a transaction are held until it has ended.
 */
#include "projects/ck_mode_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "core/loaded_copy.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "projects/ck_convert.h"
#include "projects/ck_km.h"
#include "projects/ck_typed_codes.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_commands.h"

namespace {

// Without an application object the answer is no. CCkModeDlg asks once, when it is built, and
// keeps the answer for as long as it is open.
bool HoldsSubjectRight() {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission("0111");
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

void stop(const char* text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

// "1名称×3×单位": the kinds' texts and the unit, as the list shows a mode.
std::string ModeText(const CKwData& subject, const std::vector<std::string>& kinds) {
    std::string text;
    // The sign goes in only between parts, so a mode with one part has none in front of it.
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "×") + part; };
    for (int column : {CZwSubt::sK0, CZwSubt::sK1}) {
        const std::string& kind = subject.m_strValue[static_cast<std::size_t>(column)];
        // The stored text is an index into the kinds' names, and the remainder keeps it within the
        // vector: with 10 names, index 12 would show the name at 2. The vector must not be empty,
        // since its size is the divisor.
        if (!kind.empty()) add(kinds[static_cast<std::size_t>(TextToInt(kind)) % kinds.size()]);
    }
    if (!subject.m_strValue[CZwSubt::sDw].empty()) add("单位");
    return text;
}

// The subject's full name, "" when the code names no subject.
std::string SubjectName(const std::string& code, CDaoDatabase* db) {
    CZwSubt subject(CZwSubt::ledgerMode);
    subject.SetCode(code);
    std::string fullName;
    std::vector<std::string> codes, names;
    // The empty code is turned away before a load is tried, and a load that does not return 1
    // gives an empty name as well. CCkConvertDlg::Validate relies on this to tell whether the
    // account exists.
    if (code.empty() || subject.Load(db, scopeSelf) != 1) return {};
    subject.GetFullName(db, fullName, codes, names);
    return fullName;
}

// The "..." button beside a subject field: the account chooser, opened at the code typed so far.
void ChooseSubjectInto(CKwEdit& edit, CDaoDatabase* db, int codeListMode, code_moves::Step* typedAt) {
    // When the chooser is cancelled the field and its step stay as they were. A chosen code brings
    // the step its list was read at, so it is later followed from there and not from the moment of
    // the click. The focus returns to the field in both cases.
    if (const auto chosen = ChooseAccount(db, codeListMode, edit.text().toStdString(), edit.window()))
        TakeChosenCode(&edit, chosen->code, chosen->listedAt, typedAt);
    edit.setFocus();
}

// The bound account stored under the code against the list's row of it: Gone when it has no mode any
// more, Changed when its mode, direction or name differ.
LoadedCopy::State ShownModeState(CDaoDatabase* db, const CKwDataArray& shown, const std::string& code) {
    CZwSubt now(CZwSubt::ledgerMode);
    if (!now.FindBoundSubject(code, db)) return LoadedCopy::State::Gone;
    for (int i = 0; i < shown.GetSize(); ++i)
        if (shown[i].GetCode() == code)
            return SameRecordValues(now, shown[i]) ? LoadedCopy::State::Same : LoadedCopy::State::Changed;
    // The code has a mode now but was not among the rows shown, so the user never saw this mode.
    // Calling it changed makes the deletion refuse.
    return LoadedCopy::State::Changed;
}

}  // namespace

// ---- CCkModeList

CCkModeList::CCkModeList(CCkModeDlg& dialog, QWidget* parent) : CKwListCtrl(parent), dialog_(dialog) {}

// Reloads the list and selects the row of the given code; with no code, or one not in the list,
// the first row is selected.
void CCkModeList::Fill(const std::string& select) {
    DeleteAllItems();
    const std::vector<std::string> kinds = GetProjectItemNames(dialog_.Database());
    {
        // The accounts shown and the code changes' step they were read at are one state of the file: a
        // code picked from the list names the account it showed, which a change made since may recode.
        std::optional<OneReadState> reading;
        // The read state is opened only when there is a database, and it ends with this block,
        // before the rows are built from what was read.
        if (dialog_.Database()) reading.emplace(*dialog_.Database());
        listedAt_ = code_moves::Latest(dialog_.Database());
        CZwSubt reader(CZwSubt::ledgerMode);
        // The records stay in shown_ after the rows are made, because DeleteItems compares the
        // stored mode with them.
        reader.LoadBoundSubjects(dialog_.Database(), shown_);
    }
    for (int i = 0; i < shown_.GetSize(); ++i) {
        const CKwData& subject = shown_[i];
        AddRow({subject.GetCode(), subject.GetName(), ModeText(subject, kinds),
                subject.m_lValue[CZwSubt::lDlf] < 0 ? "贷" : "借"});
    }
    ClearSelection();
    if (select.empty() || FindItemText(select, false) < 0) SelectItem(0);
}

// Opening needs exactly one selected row, and outside a chooser the edit right too, because
// OpenItem then leads to a modification. Commands not named here are allowed.
bool CCkModeList::IsCommandAllowed(int id) const {
    const bool one = GetSelectedCount() == 1;
    switch (id) {
        case res::kCmdNew:
            return dialog_.MayEdit();
        case res::kCmdOpen:
            return one && (dialog_.IsChooser() || dialog_.MayEdit());
        case res::kCmdModify:
        case res::kCmdDelete:
            return one && dialog_.MayEdit();
        case res::kCmdCopy:
        case res::kCmdCut:
        case res::kCmdPaste:
            return false;
        default:
            return true;
    }
}

// Cut, copy and paste are refused by IsCommandAllowed in any case, so they are taken out of the
// menu as well.
void CCkModeList::AdjustContextMenu(QMenu& popup) {
    CKwListCtrl::AdjustContextMenu(popup);
    ui::RemoveMenuCommands(popup, {res::kCmdCut, res::kCmdCopy, res::kCmdPaste});
}

// The edit dialog comes up again after each accepted mode, so several accounts can be entered in a
// row, and cancelling ends the loop. The list is refilled every time round with the new account
// selected.
void CCkModeList::NewItem() {
    if (!IsCommandAllowed(res::kCmdNew)) return;
    for (;;) {
        CCkModeEditDlg edit(true, {}, dialog_.Database(), window());
        if (edit.exec() != QDialog::Accepted) break;
        Fill(edit.Code());
    }
}

void CCkModeList::OpenItem() {
    // In a chooser, opening a row means choosing it, which is the same as pressing OK. Otherwise
    // it means changing it, and ModifyItem checks the right itself.
    if (dialog_.IsChooser())
        dialog_.OnCommand(res::kIdOk);
    else
        ModifyItem();
}

void CCkModeList::ModifyItem() {
    if (!IsCommandAllowed(res::kCmdModify)) return;
    CCkModeEditDlg edit(false, GetItemText(GetFirstSelected(), 0), dialog_.Database(), window());
    // The list's step has to be handed over before exec, since the dialog takes its starting step
    // while it initialises. Without it, a recode made after the list was read would go unnoticed.
    edit.SetListedAt(listedAt_);
    if (edit.exec() == QDialog::Accepted) Fill(edit.Code());
}

// Removes the mode of the one selected account. The deletion goes ahead only if the account has
// kept its code since the list was read and its stored mode still equals the row shown.
void CCkModeList::DeleteItems() {
    if (!IsCommandAllowed(res::kCmdDelete)) return;
    const int row = GetFirstSelected();
    const std::string code = GetItemText(row, 0);
    CDaoDatabase* db = dialog_.Database();
    CZwSubt subject(CZwSubt::ledgerMode);
    subject.SetCode(code);
    {
        // Only the mode as the list shows it goes: one another operator changed or removed stays. A
        // refusal is told once the unit has ended.
        platform::HeldMessages held;
        // Declared after the held messages and so destroyed before them: whichever way the block
        // is left, the unit ends first and the boxes come up afterwards.
        platform::Transaction work(*db);
        const bool recoded = code_moves::Since(db, listedAt_)
                                 .Follow(code_refs::CodeKind::account, code, listedAt_)
                                 .has_value();
        // A recoded account counts as gone without a look at the code, which may belong to another
        // account by now.
        if (const LoadedCopy::State state =
                recoded ? LoadedCopy::State::Gone : ShownModeState(db, shown_, code);
            state != LoadedCopy::State::Same) {
            work.rollback();
            stop(StaleRecordDeleteText(state, "“" + code + "”").c_str());
            return;
        }
        // A refused removal leaves here without the commit, and the list stays as it was.
        if (!subject.UnbindSubject(db)) return;
        work.commit();
    }
    Fill();
    ClearSelection();
    // Fill has selected the first row, so the selection is cleared and put where the removed row
    // was. Removing the last of five rows, row 4, leaves four, and the minimum gives row 3.
    if (GetItemCount() > 0) SelectItem(std::min(row, GetItemCount() - 1));
}

// ---- CCkModeDlg

CCkModeDlg::CCkModeDlg(int mode, std::string preset, CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgAccountingModes, parent),
      mode_(mode),
      preset_(std::move(preset)),
      db_(db),
      mayEdit_(HoldsSubjectRight()),
      list_(new CCkModeList(*this, this)) {
    setWindowTitle(QStringLiteral("设置核算模式"));
    SetEnterMovesFocus(false);
    SetControlId(list_, res::kModeList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(AddButton(res::kIdOk, QStringLiteral("&O.打开")));
    bottom->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(bottom);
}

void CCkModeDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    list_->Init();
    list_->AddExtendedStyle(0x21);
    // The four columns stand in the order in which Fill adds the texts of a row: code, name, mode
    // and balance direction.
    list_->SetColumns({90, 180, 160, 60}, {"会计科目", "名称", "核算方式", "余额方向"});
    // The columns are known only now, after the window took its first size.
    list_->updateGeometry();
    // The larger of the present and the wanted size is taken in each dimension, so the window can
    // grow here but not shrink.
    resize(size().expandedTo(sizeHint()));
    // The rows come after the columns have been set up, and a preset code is the one selected at
    // the start.
    list_->Fill(preset_);
    list_->setFocus();
}

// Outside a chooser the OK button only sends the modify command, and the dialog stays open.
void CCkModeDlg::OnOK() {
    if (!IsChooser()) {
        list_->SendCommand(res::kCmdModify);
        return;
    }
    if (list_->GetSelectedCount() != 1) return;
    chosen_.clear();
    list_->GetSelectedItems(chosen_);
    CZwSubt subject(CZwSubt::ledgerMode);
    // The list may be older than the file, so the chosen account is looked up again. If it has no
    // mode any more, the dialog does not close with it.
    if (chosen_.empty() || !subject.FindBoundSubject(chosen_.front(), db_)) return;
    EndDialog(Accepted);
}

// ---- CCkModeEditDlg

CCkModeEditDlg::CCkModeEditDlg(bool isNew, std::string code, CDaoDatabase* db, QWidget* parent)
    : CKwPlaceDlg(res::kDlgAccountingModeEdit, parent),
      isNew_(isNew),
      code_(std::move(code)),
      db_(db),
      loaded_(CZwSubt::ledgerMode),
      stored_(CZwSubt::ledgerMode),
      subjectEdit_(new CKwEdit(this)),
      nameLabel_(new QLabel(this)),
      chooseSubject_(AddButton(res::kModeChooseSubject, QStringLiteral("..."))),
      firstBox_(new QComboBox(this)),
      secondBox_(new QComboBox(this)),
      unitCheck_(new QCheckBox(QStringLiteral("单位"), this)),
      debit_(new QRadioButton(QStringLiteral("借"), this)),
      credit_(new QRadioButton(QStringLiteral("贷"), this)) {
    SetControlId(subjectEdit_, res::kModeSubject);
    SetControlId(nameLabel_, res::kModeSubjectName);
    SetControlId(firstBox_, res::kModeFirstKind);
    SetControlId(secondBox_, res::kModeSecondKind);
    SetControlId(unitCheck_, res::kModeUnit);
    SetControlId(debit_, res::kModeDebit);
    SetControlId(credit_, res::kModeCredit);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&K.会计科目："), this), 0, 0);
    layout->addWidget(subjectEdit_, 0, 1, 1, 4);
    layout->addWidget(chooseSubject_, 0, 5);
    layout->addWidget(new QLabel(QStringLiteral("&M.名    称："), this), 1, 0);
    layout->addWidget(nameLabel_, 1, 1, 1, 5);
    layout->addWidget(new QLabel(QStringLiteral("&H.核算方式："), this), 2, 0);
    layout->addWidget(firstBox_, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("×"), this), 2, 2);
    layout->addWidget(secondBox_, 2, 3);
    layout->addWidget(new QLabel(QStringLiteral("×"), this), 2, 4);
    layout->addWidget(unitCheck_, 2, 5);
    layout->addWidget(new QLabel(QStringLiteral("&Y.余额方向："), this), 3, 0);
    layout->addWidget(debit_, 3, 1);
    layout->addWidget(credit_, 3, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 4, 0, 1, 6);
    // textChanged also fires when the chooser puts a code into the field, which textEdited would
    // not, so the name keeps up with both ways of filling it.
    connect(subjectEdit_, &QLineEdit::textChanged, this, [this] { ShowName(); });
    // Only a new mode has a code that can be typed. For an existing one the field is disabled and
    // OnInitDialog sets the step.
    if (isNew_) KeepTypedAt(subjectEdit_, db_, &typedAt_);
}

void CCkModeEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    subjectEdit_->SetInputMode("MDBSTRING 0123456789-", 25);
    subjectEdit_->setEnabled(isNew_);
    chooseSubject_->setEnabled(isNew_);
    for (QComboBox* box : {firstBox_, secondBox_}) {
        box->clear();
        // The blank first entry stands for no project, which shifts the kinds by one: kind 0 is at
        // index 1 and kind 3 at index 4. Validate subtracts the one again.
        box->addItem(QString());
        for (const std::string& kind : GetProjectItemNames(db_))
            box->addItem(Q(kind));
    }
    CZwSubt subject(CZwSubt::ledgerMode);
    // Declared at this level so that the read state lasts to the end of the method and takes in
    // the name lookup in ShowName.
    std::optional<OneReadState> reading;
    if (isNew_) {
        setWindowTitle(QStringLiteral("将某一会计科目指定成分项目或单位核算..."));
        // Nothing is proposed: a kind the user did not choose would be stored with the unit he ticked,
        // and every voucher line of the subject would then need a project of it.
        firstBox_->setCurrentIndex(0);
        secondBox_->setCurrentIndex(0);
        debit_->setChecked(true);
    } else {
        setWindowTitle(QStringLiteral("修改核算模式..."));
        // The step, the account and its name shown are one state of the file: a change landing between
        // two reads would be shown, yet taken at the save for one made after.
        if (db_) reading.emplace(*db_);
        // A mode picked from the list names the account the list showed: followed from the list's step.
        typedAt_ = listedAt_ ? *listedAt_ : code_moves::Latest(db_);
        // Two copies are kept for the save: loaded_ is the mode as found, which RebindSubject is
        // given, and stored_ is the account's record, which RecheckRecord compares.
        subject.FindBoundSubject(code_, db_);
        loaded_ = subject;
        stored_.SetCode(code_);
        stored_.Load(db_, scopeSelf, false);
        // No stored kind selects the blank entry at 0, and a stored "3" selects index 4.
        const auto selection = [&](int column) {
            const std::string& kind = subject.m_strValue[static_cast<std::size_t>(column)];
            return kind.empty() ? 0 : TextToInt(kind) + 1;
        };
        firstBox_->setCurrentIndex(selection(CZwSubt::sK0));
        secondBox_->setCurrentIndex(selection(CZwSubt::sK1));
        unitCheck_->setChecked(subject.m_strValue[CZwSubt::sDw] == "1");
        (subject.m_lValue[CZwSubt::lDlf] < 0 ? credit_ : debit_)->setChecked(true);
    }
    subjectEdit_->setText(Q(code_));
    // setText sends no signal when the text does not change, as with the empty code of a new mode,
    // so the name is also shown from here.
    ShowName();
}

// The command counts as handled even when the subject is fixed, but the chooser opens only for a
// new mode.
bool CCkModeEditDlg::OnCommand(int id) {
    if (id != res::kModeChooseSubject) return CKwPlaceDlg::OnCommand(id);
    // Only a lowest-level subject can take a mode.
    if (isNew_) ChooseSubjectInto(*subjectEdit_, db_, kCodeChooseLowest, &typedAt_);
    return true;
}

void CCkModeEditDlg::ShowName() {
    nameLabel_->setText(Q(SubjectName(subjectEdit_->text().toStdString(), db_)));
}

// Checks the choices, puts them into a fixed order and then binds a new mode or replaces the
// existing one. The dialog is accepted only when that write has been committed.
bool CCkModeEditDlg::Validate() {
    const std::string code = subjectEdit_->text().toStdString();
    if (code.empty()) {
        stop("应指定一个存在的会计科目！");
        return false;
    }
    int a = firstBox_->currentIndex();
    int b = secondBox_->currentIndex();
    // Two blank entries are equal as well, so only equal kinds above index 0 are refused here.
    if (a == b && a > 0) {
        stop("核算方式中两组项目应不同！");
        return false;
    }
    if (a <= 0 && b <= 0 && !unitCheck_->isChecked()) {
        stop("核算方式应至少选一！");
        return false;
    }
    // Puts the lower kind first and a single kind into the first place, so the same pair is stored
    // alike however it was picked. Indexes 4 and 2 become 2 and 4, stored as "1" and "3"; 0 and 2
    // become 2 and 0.
    if (b > 0 && (a <= 0 || b < a)) std::swap(a, b);
    // A box without a current entry reports -1, which the swap may have moved here; it counts as
    // no project.
    if (b < 0) b = 0;
    int quantities = 0;
    for (int selection : {a, b}) {
        if (selection <= 0) continue;
        int quantity = 0;
        std::string name;
        GetSysParamText(selection - 1, quantity, name, db_);
        // The comparison adds 1 for a kind that keeps quantities and 0 for another, whatever
        // nonzero value its switch has.
        quantities += quantity != 0;
    }
    if (quantities > 1) {
        stop("两个核算项目中只能有一个是按数量金额核算的！");
        return false;
    }
    // The new mode is put together in a record of its own, so loaded_ still holds the old one when
    // RebindSubject needs both.
    CZwSubt subject(CZwSubt::ledgerMode);
    subject.SetCode(code);
    subject.m_strValue[CZwSubt::sK0] = a > 0 ? std::to_string(a - 1) : std::string();
    subject.m_strValue[CZwSubt::sK1] = b > 0 ? std::to_string(b - 1) : std::string();
    subject.m_strValue[CZwSubt::sDw] = unitCheck_->isChecked() ? "1" : "";
    subject.m_lValue[CZwSubt::lDlf] = debit_->isChecked() ? 1 : -1;
    if (isNew_) {
        std::string moved;
        {
            // The subject is followed under the write lock the binding takes: no change comes in between.
            platform::HeldMessages held;
            platform::Transaction work(*db_);
            const CkTypedField fields[] = {{subjectEdit_, code_refs::CodeKind::account, &typedAt_}};
            moved = FollowTypedFields(db_, fields, "确认");
            // A text in moved means that the typed account has changed since, and then nothing is
            // bound. The text is shown after the block and the dialog stays open, so the user can
            // look at the account and confirm again.
            if (moved.empty() && !subject.BindSubject(db_)) return false;
            work.commit();
        }
        if (!moved.empty()) {
            stop(moved.c_str());
            subjectEdit_->setFocus();
            return false;
        }
    } else {
        // The account as it was read when the dialog opened, compared inside the change's unit of work
        // (one recoded since is not taken for the account that has its code now); a refusal is told once
        // the unit has ended.
        platform::HeldMessages held;
        platform::Transaction work(*db_);
        const bool recoded = code_moves::Since(db_, typedAt_)
                                 .Follow(code_refs::CodeKind::account, code_, typedAt_)
                                 .has_value();
        if (const LoadedCopy::State state = recoded ? LoadedCopy::State::Gone : RecheckRecord(db_, stored_);
            state != LoadedCopy::State::Same) {
            work.rollback();
            stop(StaleRecordText(state, "“" + code + "”").c_str());
            return false;
        }
        // The old mode goes along with the new one. A refusal returns before the commit and leaves
        // the dialog open.
        if (!subject.RebindSubject(loaded_, db_)) return false;
        work.commit();
    }
    // Reached only after a commit, so the code the list selects when it refills is one that was
    // saved.
    code_ = code;
    return true;
}

// ---- CCkConvertDlg

CCkConvertDlg::CCkConvertDlg(int mode, CDaoDatabase* db, QWidget* parent)
    : CKwPlaceDlg(res::kDlgConvert, parent),
      mode_(mode),
      db_(db),
      subjectEdit_(new CKwEdit(this)),
      nameLabel_(new QLabel(this)),
      bySubject_(new QRadioButton(QStringLiteral("按科目"), this)),
      byUnit_(new QRadioButton(QStringLiteral("按单位"), this)),
      kindBox_(new QComboBox(this)) {
    SetControlId(subjectEdit_, res::kConvertSubject);
    SetControlId(nameLabel_, res::kConvertSubjectName);
    SetControlId(bySubject_, res::kConvertBySubject);
    SetControlId(byUnit_, res::kConvertByUnit);
    SetControlId(kindBox_, res::kConvertKind);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&K.会计科目："), this), 0, 0);
    layout->addWidget(subjectEdit_, 0, 1, 1, 2);
    layout->addWidget(AddButton(res::kConvertChooseSubject, QStringLiteral("...")), 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("&M.名    称："), this), 1, 0);
    layout->addWidget(nameLabel_, 1, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("&H.核算方式："), this), 2, 0);
    layout->addWidget(bySubject_, 2, 1);
    layout->addWidget(kindBox_, 2, 2);
    layout->addWidget(byUnit_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.关闭")));
    layout->addLayout(buttons, 4, 0, 1, 4);
    connect(subjectEdit_, &QLineEdit::textChanged, this,
            [this] { nameLabel_->setText(Q(SubjectName(subjectEdit_->text().toStdString(), db_))); });
    // The box matters only for a conversion by project, so choosing the unit button greys it out.
    connect(bySubject_, &QRadioButton::toggled, kindBox_, &QWidget::setEnabled);
    KeepTypedAt(subjectEdit_, db_, &typedAt_);
}

// The same box has two meanings. In mode 0 it lists the project kinds without a blank entry, so
// its index is the kind itself; otherwise it offers the first or second project place of the
// account, whose mode is to be undone.
void CCkConvertDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    subjectEdit_->SetInputMode("MDBSTRING 0123456789-", 25);
    kindBox_->clear();
    if (mode_ == 0) {
        setWindowTitle(QStringLiteral("将会计科目的子目项目化或单位化 ..."));
        for (const std::string& kind : GetProjectItemNames(db_))
            kindBox_->addItem(Q(kind));
    } else {
        setWindowTitle(QStringLiteral("撤销会计科目的分项目、单位核算模式 ..."));
        kindBox_->addItem(QStringLiteral("第一项目"));
        kindBox_->addItem(QStringLiteral("第二项目"));
    }
    kindBox_->setCurrentIndex(0);
    bySubject_->setChecked(true);
    // Set outright, because toggled is not sent when the button was already checked.
    kindBox_->setEnabled(true);
}

bool CCkConvertDlg::OnCommand(int id) {
    if (id != res::kConvertChooseSubject) return CKwPlaceDlg::OnCommand(id);
    // The subject converted is the parent of the sub-accounts: any level.
    ChooseSubjectInto(*subjectEdit_, db_, kCodeChooseAny, &typedAt_);
    return true;
}

// Returns false even after a conversion, so the dialog stays open for the next account and is left
// with its close button.
bool CCkConvertDlg::Validate() {
    const std::string code = subjectEdit_->text().toStdString();
    if (SubjectName(code, db_).empty()) {
        stop("应指定一个存在的会计科目！");
        subjectEdit_->setFocus();
        return false;
    }
    const int selection = kindBox_->currentIndex();
    // The unit conversion does not use the box, so a missing selection matters only for projects.
    if (!byUnit_->isChecked() && selection < 0) {
        stop(mode_ == 0 ? "应指定项目类型！" : "应指定撤销哪个项目核算！");
        return false;
    }
    // Picks one of four conversions from the mode and the radio buttons. In mode 1 with the
    // project button checked, index 0 undoes the first project place and index 1 the second. It is
    // only defined here and runs below, inside the transaction.
    const auto convert = [&] {
        if (byUnit_->isChecked())
            return mode_ == 0 ? ConvertToUnits(code, db_) : UndoConversion(code, CkPlace::Unit, db_);
        if (mode_ == 0) return ConvertToProjects(code, selection, db_);
        return UndoConversion(code, selection == 0 ? CkPlace::First : CkPlace::Second, db_);
    };
    std::string moved;
    {
        // The subject is followed in the conversion's unit of work (its own nests in this one): the
        // sub-accounts converted are those of the account the user saw. Its boxes wait for the unit's end.
        platform::HeldMessages held;
        platform::Transaction work(*db_);
        const CkTypedField fields[] = {{subjectEdit_, code_refs::CodeKind::account, &typedAt_}};
        moved = FollowTypedFields(db_, fields, "确认");
        // Nothing is converted when the account was recoded or deleted after it was typed; the
        // user is told below and can confirm again.
        if (moved.empty()) convert();
        work.commit();
    }
    if (!moved.empty()) {
        stop(moved.c_str());
        subjectEdit_->setFocus();
    }
    // The field's text may be the same as before, in which case no signal refreshes the label, so
    // the name is looked up again here.
    nameLabel_->setText(Q(SubjectName(subjectEdit_->text().toStdString(), db_)));
    return false;
}

void RunAccountingModes(CDaoDatabase* db) {
    // No account is preset, so the list opens with its first row selected.
    CCkModeDlg dialog(0, {}, db);
    dialog.exec();
}

void RunConvertSubAccounts(CDaoDatabase* db) {
    // Mode 0 turns sub-accounts into projects or units.
    CCkConvertDlg dialog(0, db);
    dialog.exec();
}

void RunCancelAccountingMode(CDaoDatabase* db) {
    // Mode 1 is the way back: it undoes a project or unit mode.
    CCkConvertDlg dialog(1, db);
    dialog.exec();
}
