/*
 * Shows the units and departments of a year file as a list and lets the user pick, add, change,
 * copy or delete them. CCkDwDlg holds the mode (directory, chooser or opening balances), and
 * CCkDwList asks it for that mode whenever it fills or checks a command. A change runs through
 * CCkDwEditDlg, after which the list is read again and the saved code selected. Rows and the step
 * of the code changes are read together, and the saves compare against what was shown, so that
 * another operator's recode or edit is noticed. SetOpening has to come before the dialogs are
 * shown, because their initialisation lays out columns and fields by that mode.
 */
#include "projects/ck_dw_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/loaded_copy.h"
#include "core/number_text.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "ledger/ledger_code_places.h"
#include "platform/prompt.h"
#include "projects/ck_pm_rec.h"
#include "projects/ck_type.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/guarded_command.h"
#include "ui/kw_edit.h"
#include "ui/kw_progress_dlg.h"
#include "ui/list_commands.h"
#include "ui/list_padded_number.h"

namespace {

// With no application object the right counts as not held. The list and the dialog each ask once,
// when they are built, and keep the answer in mayEdit_.
bool HoldsSubjectRight() {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission("0111");
}

// The folder of the open year file, against which relative account-set locations are read.
std::filesystem::path YearFolder(CDaoDatabase* db) {
    return std::filesystem::path(db->name()).parent_path();
}

}  // namespace

// ---- CCkDwList

CCkDwList::CCkDwList(CDaoDatabase* db, CCkDwDlg* dialog, QWidget* parent)
    : CKwListCtrl(parent), db_(db), dialog_(dialog), mayEdit_(HoldsSubjectRight()) {}

// A list built without a dialog answers false here and in IsOpening, which is what makes it a
// plain directory.
bool CCkDwList::IsChooser() const {
    return dialog_ && dialog_->IsChooser();
}

bool CCkDwList::IsOpening() const {
    return dialog_ && dialog_->IsOpening();
}

// The opening mode has its own fill because its rows carry a direction and an amount instead of
// the path. Both ways replace shown_ and listedAt_, which DeleteItems and ListedAt() rely on
// afterwards.
void CCkDwList::Fill(const std::string& select) {
    DeleteAllItems();
    if (IsOpening()) {
        FillOpening(select);
        return;
    }
    {
        // The units shown and the code changes' step they were read at are one state of the file: a
        // unit picked from the list is the one it showed, which a change made since may recode.
        std::optional<OneReadState> reading;
        // The optional lets the read state be opened under a condition and still last to the end
        // of the block. The rows are added after it has closed, from shown_ and not from the file.
        if (db_) reading.emplace(*db_);
        listedAt_ = code_moves::Latest(db_);
        shown_.clear();
        CCkDw::LoadAll(shown_, db_);
    }
    for (const CCkDw& unit : shown_)
        AddRow({unit.KNO, unit.NA, unit.Path});
    ClearSelection();
    // Row 0 is selected when there is no code to look for or the code is not in the list, for
    // instance because another operator has deleted it. The search is given an empty code in
    // neither case.
    if (select.empty() || FindItemText(select, false) < 0) SelectItem(0);
}

// The amounts arrive in a vector parallel to the units, so index i must mean the same unit in
// both. FollowOpening has to run before OpeningAt and OpeningPlace are read, since it rewrites the
// codes and moves the step on.
void CCkDwList::FillOpening(const std::string& select) {
    std::vector<CCkDw> units;
    std::vector<double> amounts;
    {
        // The step the codes are followed to and the rows are one state of the file: a change landing
        // between two reads would be shown, yet taken at the save for one made after.
        std::optional<OneReadState> reading;
        if (db_) reading.emplace(*db_);
        // The figures of the subject and projects the user chose, under the codes they have now.
        dialog_->FollowOpening();
        listedAt_ = dialog_->OpeningAt();
        const CCkPmRec& place = dialog_->OpeningPlace();
        CCkDw::LoadOpeningByUnit(place.KNO, place.KNO0, place.KNO1, db_, units, amounts);
    }
    shown_ = units;
    double total = 0.0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const double amount = amounts[i];
        // The sign becomes a word and the figure is shown without it: 120 gives 借 with 120, -30
        // gives 贷 with 30. An amount within 0.0001 of zero gets no direction.
        AddRow({units[i].KNO, units[i].NA,
                amount > 0.0001    ? "借"
                : amount < -0.0001 ? "贷"
                                   : "",
                FormatNumber(std::fabs(amount), 0, 2, 2)});
        // The sum keeps the signs, so 120 and -30 make a total of 90 under 借. A total that cancels
        // out is labelled 平.
        total += amount;
    }
    const char* direction = total > 0.00001 ? "借" : total < -0.00001 ? "贷" : "平";
    dialog_->control(res::kUnitTotal)
        ->setProperty("text", QString::fromStdString(std::string("年初余额合计：") + direction +
                                                     FormatNumber(std::fabs(total), 0, 2, 2)));
    ClearSelection();
    if (select.empty() || FindItemText(select, false) < 0) SelectItem(0);
}

// Decides from the selection, the edit right and the dialog's mode. The item methods below call it
// again themselves, so a command that reaches them by another way than the menu is still checked.
bool CCkDwList::IsCommandAllowed(int id) const {
    const int selected = GetSelectedCount();
    switch (id) {
        case res::kCmdNew:
            return mayEdit_;
        // In a chooser opening means picking, which needs no edit right; elsewhere it means
        // changing the unit.
        case res::kCmdOpen:
            return selected == 1 && (IsChooser() || mayEdit_);
        // Opening mode lets a user without the edit right through, because the edit dialog then
        // changes the opening amount and leaves the unit itself read-only.
        case res::kCmdModify:
            return selected == 1 && (mayEdit_ || IsOpening());
        case res::kCmdDelete:
            return selected == 1 && mayEdit_;
        // Units are copied, never moved.
        case res::kCmdCut:
            return false;
        // A paste would add units, which the opening mode does not offer even to a user with the
        // right.
        case res::kCmdPaste:
            return mayEdit_ && !IsOpening();
        default:
            return true;
    }
}

void CCkDwList::AdjustContextMenu(QMenu& popup) {
    CKwListCtrl::AdjustContextMenu(popup);
    ui::RemoveMenuCommands(popup, {res::kCmdCut});
}

std::string CCkDwList::GetDatabaseName() const {
    return db_->name();
}

// The list is filled after each saved unit, so the next round starts with that unit already shown
// and selected. The edit dialog is not given the opening mode here: a new unit is entered with its
// code, name and path.
void CCkDwList::NewItem() {
    if (!IsCommandAllowed(res::kCmdNew)) return;
    const int row = GetFirstSelected();
    for (;;) {
        CCkDwEditDlg edit(true, row >= 0 ? GetItemText(row, 0) : std::string(), db_, window());
        if (edit.exec() != QDialog::Accepted) break;
        Fill(edit.Code());
    }
}

// In a chooser this takes the same way as the OK button, so the dialog's OnOK does the checking
// and closing.
void CCkDwList::OpenItem() {
    if (IsChooser())
        dialog_->OnCommand(res::kIdOk);
    else
        ModifyItem();
}

void CCkDwList::ModifyItem() {
    if (!IsCommandAllowed(res::kCmdModify)) return;
    CCkDwEditDlg edit(false, GetItemText(GetFirstSelected(), 0), db_, window());
    // This must come before exec, because the edit dialog enables its fields and reads the opening
    // amount while it initialises.
    if (IsOpening()) edit.SetOpening(*dialog_);
    if (edit.exec() == QDialog::Accepted) Fill(edit.Code());
}

// Finds the selected unit among the rows as read, passes that copy along for comparison and
// refills the list only after a successful delete. A refused or abandoned delete leaves list and
// selection as they were.
void CCkDwList::DeleteItems() {
    if (!IsCommandAllowed(res::kCmdDelete)) return;
    const int row = GetFirstSelected();
    // Formulas, entry types and template lines that name the unit keep it: nothing is deleted then.
    const std::string code = GetItemText(row, 0);
    const auto shown = std::ranges::find(shown_, code, &CCkDw::KNO);
    if (shown == shown_.end()) return;
    // Only the unit as the list shows it goes: one changed or recoded meanwhile is refused.
    const CCkDw loaded = *shown;
    std::string refusal;  // told once the unit of work has ended
    // The empty new code stands for a unit that goes away; a recode passes the new code in the
    // same place.
    const bool deleted = ChangeCodeWithTexts(db_, code_refs::CodeKind::unit, code, {},
                                             [&] { return CCkDw::Delete(code, db_, &loaded, &refusal); });
    if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
    if (!deleted) return;
    Fill();
    ClearSelection();
    // The row that moved up into the gap is selected. After deleting row 4 of five, four rows are
    // left and min(4, 3) selects row 3, the new last one. An emptied list selects nothing.
    if (GetItemCount() > 0) SelectItem(std::min(row, GetItemCount() - 1));
}

// Copies units one by one from the clipboard's source file into this one. A unit that can't be
// read, coded or inserted is skipped and the rest go on; at the end the ones that were inserted
// are selected. Clipboard items marked as cut are not taken, as units are copied and not moved.
void CCkDwList::Paste() {
    if (!IsCommandAllowed(res::kCmdPaste)) return;
    Strings codes;
    bool cut = false;
    if (ReadClipboardItems(codes, cut) == 0 || cut) return;
    CDaoDatabase* db = db_;
    // Owns the second database when the items come from another file; source merely points at it
    // or at db. It must live until the loop has ended.
    std::unique_ptr<CDaoDatabase> opened;
    CDaoDatabase* source = db;
    if (SourceName() != db->name()) {
        try {
            opened = std::make_unique<CDaoDatabase>(SourceName(), CDaoDatabase::OpenMode::Existing);
        } catch (const platform::SqlError&) {
            platform::prompt().message("打开源数据库：" + SourceName() + " 失败！");
            return;
        }
        source = opened.get();
    }
    CKwProgressDlg progress;
    progress.Create(static_cast<int>(codes.size()), window());
    progress.Show();
    Strings pasted;
    // The length stored now; each insert checks it again in its own unit.
    const int length = StoredCkParams(db).Param(CCkParamList::kUnitCodeItem);
    for (const std::string& code : codes) {
        progress.Step();
        CCkDw unit;
        if (!unit.Load(code, source)) continue;
        // The unit is looked up under its source code, but stored under one fitted to the length
        // of this file: with a length of 3, code 10 becomes 010.
        std::string newCode = code;
        if (!TextToIntPadded(newCode, length, false)) continue;
        // The temporary unit just tests whether the code is taken. Units inserted earlier in this
        // loop count too, because the test reads the target file each time.
        if (CCkDw().Load(newCode, db)) newCode = NextUnitCode(db);
        unit.KNO = newCode;
        unit.Path.clear();
        // An empty code means that no free one was found, and then nothing is inserted.
        if (!newCode.empty() && unit.Insert(db)) pasted.push_back(newCode);
    }
    progress.Hide();
    Fill();
    ClearSelection();
    SelectItems(pasted);
}

// ---- CCkDwDlg

CCkDwDlg::CCkDwDlg(int chooser, std::string code, CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgUnits, parent),
      chooser_(chooser),
      db_(db),
      mayEdit_(HoldsSubjectRight()),
      list_(new CCkDwList(db, this, this)),
      lengthBox_(new QComboBox(this)) {
    // The list was given this dialog while opening_ was not yet constructed. That works because
    // the list's constructor just stores the pointer; it must not ask for the mode there.
    current_.KNO = std::move(code);
    setWindowTitle(QStringLiteral("单位或部门"));
    SetEnterMovesFocus(false);
    SetControlId(list_, res::kUnitList);
    SetControlId(lengthBox_, res::kUnitCodeLength);
    auto* total = new QLabel(this);
    SetControlId(total, res::kUnitTotal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(total);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("&L.代码长度："), this));
    bottom->addWidget(lengthBox_);
    bottom->addWidget(new QLabel(QStringLiteral("位"), this));
    bottom->addStretch(1);
    bottom->addWidget(AddButton(res::kIdOk, QStringLiteral("&O,打开")));
    bottom->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X,关闭")));
    layout->addLayout(bottom);
    // A length change writes: an error is told and the box shows the stored length again.
    connect(lengthBox_, &QComboBox::activated, this, [this](int index) {
        // Item 0 of the box is length 1, hence index + 1. The activated signal comes from a choice
        // by the user, not from setCurrentIndex, so ShowCodeLength can reset the box without
        // starting another change.
        if (!ui::RunGuarded("代码长度", [&] { ChangeCodeLength(index + 1); })) ShowCodeLength();
    });
}

void CCkDwDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    lengthBox_->clear();
    for (const char* length : {"1", "2", "3", "4"})
        lengthBox_->addItem(QString::fromLatin1(length));
    // Called for its effect alone, and ahead of ShowCodeLength, which takes the length from
    // GetCkParam.
    StoredCkParams(db_);
    ShowCodeLength();
    lengthBox_->setEnabled(mayEdit_);
    list_->Init();
    list_->AddExtendedStyle(0x21);
    if (IsOpening())
        list_->SetColumns({60, 170, 50, 100}, {"代码", "名称", "方向", "金额"});
    else
        list_->SetColumns({60, 170, 170}, {"代码", "名称", "账套位置"});
    // The columns must be set by now, and their number has to match the cells per row: four in the
    // opening mode, three otherwise. The code given to the constructor selects the first unit.
    list_->Fill(current_.KNO);
    list_->setFocus();
}

// A non-empty subject is what switches the opening mode on, as IsOpening tests just that. Without
// a step the codes are taken as current, so later recodes are followed from now.
void CCkDwDlg::SetOpening(std::string subject, std::string first, std::string second,
                          std::optional<code_moves::Step> typedAt) {
    opening_.KNO = std::move(subject);
    opening_.KNO0 = std::move(first);
    opening_.KNO1 = std::move(second);
    openingAt_ = typedAt ? *typedAt : code_moves::Latest(db_);
}

// Carries the subject and project codes over the recodes made since openingAt_, then moves the
// step forward. Without that move the next fill would apply the same recodes again to codes that
// already have them.
void CCkDwDlg::FollowOpening() {
    const code_moves::Since since(db_, openingAt_);
    std::vector<std::string> moved;
    // A code deleted since stays: the save names it.
    opening_.FollowCodes(since, openingAt_, moved);
    openingAt_ = since.Last();
}

// In the directory the button starts a change of the selected unit and the dialog stays open. In a
// chooser it closes the dialog, but not before the picked unit has been loaded.
void CCkDwDlg::OnOK() {
    if (!IsChooser()) {
        list_->SendCommand(res::kCmdModify);
        return;
    }
    if (!list_->IsCommandEnabled(res::kCmdOpen)) return;
    chosen_.clear();
    list_->GetSelectedItems(chosen_);
    // Reading the unit again fills current_ for CurrentUnit(). When it can no longer be read, the
    // dialog stays open for another choice.
    if (chosen_.empty() || !current_.Load(chosen_.front(), db_)) return;
    EndDialog(Accepted);
}

void CCkDwDlg::ShowCodeLength() {
    // The length shown is kept as the starting point that ChangeCodeLength compares with the
    // stored one. Length 3 is item 2 of the box.
    shownLength_ = GetCkParam(CCkParamList::kUnitCodeItem);
    lengthBox_->setCurrentIndex(shownLength_ - 1);
}

void CCkDwDlg::ChangeCodeLength(int newLength) {
    const int oldLength = shownLength_;
    // Another operator's change since the box was filled must not cut or pad every code again. The
    // same length changes nothing; another one refuses.
    std::string refusal;
    // Reads the stored length afresh and reports whether it has left the one shown. With 2 shown
    // and 3 stored, choosing 4 sets a refusal; choosing 3 sets none, as the wish is already met,
    // but still stops the recode.
    const auto stale = [&] {
        CCkParamList stored;
        stored.LoadParams(db_);
        const int length = stored.Param(CCkParamList::kUnitCodeItem);
        if (length != newLength && length != oldLength)
            refusal = StaleCopyText(LoadedCopy::State::Changed, "单位或部门代码的长度");
        return length != oldLength;
    };
    bool changed = false;
    // The conditions run from left to right, so the question is asked just for a real change
    // within 1 to 4 whose starting length still holds.
    if (newLength != oldLength && newLength >= 1 && newLength <= 4 && !stale() &&
        platform::prompt().ask("真的要修改单位或部门代码的长度吗？")) {
        // Every unit code is recoded: the texts that name them go along, with the stored length.
        const auto store = [&] {
            platform::Transaction unit(*db_);
            // The length is tested a second time because another operator may have changed it
            // while the question was open.
            if (stale() || !ChangeUnitCodeLength(oldLength, newLength, db_, &refusal)) return false;
            CSysCsRow rows(db_);
            // The default length is represented by having no row. The old row therefore goes in
            // either case, and a new one is written just for a length that differs from the
            // default.
            rows.Delete(CCkParamList::kGroup, CCkParamList::kUnitCodeItem);
            if (newLength != CCkParamList::DefaultValue(CCkParamList::kUnitCodeItem)) {
                CSysCsRow row;
                row.Set(CCkParamList::kGroup, CCkParamList::kUnitCodeItem, "", std::to_string(newLength));
                rows.Insert(row, db_, platform::dbFailOnError);
            }
            // The recoded units and the stored length are committed together; apart, the codes
            // would no longer fit the length that every input is padded to.
            unit.commit();
            return true;
        };
        const std::string title =
            "单位或部门代码的长度由" + std::to_string(oldLength) + "改为" + std::to_string(newLength);
        changed = ChangeCodesWithTexts(db_, UnitCodeLengthChanges(db_, oldLength, newLength), title, store);
    }
    if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
    StoredCkParams(db_);
    // The refill is also needed when nothing was written here but another operator's length was
    // found, since the listed codes are then out of date. The box is set last, which puts it back
    // after a refusal or a "no".
    if (changed || GetCkParam(CCkParamList::kUnitCodeItem) != oldLength) list_->Fill();
    ShowCodeLength();
}

// ---- CCkDwEditDlg

CCkDwEditDlg::CCkDwEditDlg(bool isNew, std::string code, CDaoDatabase* db, QWidget* parent)
    : CKwPlaceDlg(res::kDlgUnitEdit, parent),
      isNew_(isNew),
      db_(db),
      codeEdit_(new CKwEdit(this)),
      nameEdit_(new CKwEdit(this)),
      pathEdit_(new CKwEdit(this)),
      directionBox_(new QComboBox(this)),
      amountEdit_(new CKwEdit(this)) {
    // In change mode this code is the key OnInitDialog loads by; a new unit does not use it.
    loaded_.KNO = std::move(code);
    SetControlId(directionBox_, res::kUnitEditDirection);
    SetControlId(amountEdit_, res::kUnitEditAmount);
    directionBox_->addItem(QStringLiteral("借"));
    directionBox_->addItem(QStringLiteral("贷"));
    SetControlId(codeEdit_, res::kUnitEditCode);
    SetControlId(nameEdit_, res::kUnitEditName);
    SetControlId(pathEdit_, res::kUnitEditPath);
    auto* layout = new QGridLayout(this);
    const auto row = [&](int r, const char* text, QWidget* edit) {
        layout->addWidget(new QLabel(QString::fromUtf8(text), this), r, 0);
        layout->addWidget(edit, r, 1);
    };
    row(0, "&1.代    码：", codeEdit_);
    row(1, "&2.名    称：", nameEdit_);
    row(2, "&3.账套位置：", pathEdit_);
    auto* figures = new QHBoxLayout;
    figures->addWidget(directionBox_);
    figures->addWidget(amountEdit_);
    layout->addWidget(new QLabel(QStringLiteral("&4.年初余额："), this), 4, 0);
    layout->addLayout(figures, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 5, 0, 1, 2);
}

// Sets the input limits, then fills the fields from a proposed new code or from the unit as
// stored. loaded_ keeps the unit as read for the comparison at the save, while edited_ ends up
// with what was saved.
void CCkDwEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    codeEdit_->SetInputMode("STRING DIGIT", StoredCkParams(db_).Param(CCkParamList::kUnitCodeItem));
    nameEdit_->SetInputMode("MDBSTRING", 40);
    pathEdit_->SetInputMode("STRING NOT *?\"<>|[]'", 255);
    if (isNew_) {
        setWindowTitle(QStringLiteral("新增部门或单位"));
        edited_.Clear();
        edited_.KNO = NextUnitCode(db_);
    } else {
        setWindowTitle(QStringLiteral("修改部门或单位"));
        loaded_.Load(loaded_.KNO, db_);
        edited_ = loaded_;
    }
    codeEdit_->setText(QString::fromStdString(edited_.KNO));
    nameEdit_->setText(QString::fromStdString(edited_.NA));
    pathEdit_->setText(QString::fromStdString(edited_.Path));
    amountEdit_->SetInputMode("NUMBER", 14, 2);
    directionBox_->setEnabled(opening_ != nullptr);
    amountEdit_->setEnabled(opening_ != nullptr);
    // Entering openings changes figures only: the unit itself stays as it is.
    for (CKwEdit* edit : {codeEdit_, nameEdit_, pathEdit_})
        edit->setReadOnly(opening_ != nullptr);
    if (opening_ && !isNew_) {
        double amount = 0.0, quantity = 0.0;
        OpeningLine(edited_.KNO).GetOpening(amount, quantity, db_);
        // Amount and quantity are kept as read, so that SaveOpening can hand over what the user
        // saw along with the new figure.
        shownOpening_ = std::pair{amount, quantity};
        // The box takes the sign and the field the figure without it: -250 shows as 贷 and 250. The
        // small tolerance keeps a rounding remainder just below zero under 借.
        const int sign = amount >= -0.00001 ? 1 : -1;
        directionBox_->setCurrentIndex(sign > 0 ? 0 : 1);
        amountEdit_->setText(QString::fromStdString(PlainNumber(sign * amount, 0, 2)));
    }
    (opening_ ? static_cast<QWidget*>(directionBox_) : codeEdit_)->setFocus();
}

// Checks code, name and location in that order, stops at the first that fails with the focus on
// its field, and then saves. Returning false keeps the dialog open. The opening mode skips all
// this, as the unit's fields are read-only there.
bool CCkDwEditDlg::Validate() {
    if (opening_) return SaveOpening();
    std::string code = codeEdit_->text().toStdString();
    // Padded to the length stored now: "10" typed after another operator made 010 into 10 is 10, which
    // the insert then finds taken. The save checks the length again in its unit of work.
    if (!TextToIntPadded(code, StoredCkParams(db_).Param(CCkParamList::kUnitCodeItem), false)) {
        platform::prompt().message("代码为空或代码不合适！", platform::Icon::Stop);
        codeEdit_->setFocus();
        return false;
    }
    const std::string name = nameEdit_->text().toStdString();
    if (name.empty()) {
        platform::prompt().message("名称不能为空！", platform::Icon::Stop);
        nameEdit_->setFocus();
        return false;
    }
    const std::string path = pathEdit_->text().toStdString();
    if (!path.empty()) {
        std::error_code error;
        // A relative location is tested from the year file's folder. The test takes an error code,
        // so a folder that can't be examined is reported as missing instead of throwing.
        const std::filesystem::path folder =
            std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : YearFolder(db_) / path;
        if (!std::filesystem::is_directory(folder, error)) {
            platform::prompt().message("账套位置不存在！", platform::Icon::Stop);
            pathEdit_->setFocus();
            return false;
        }
    }
    CCkDw unit;
    unit.KNO = code;
    unit.NA = name;
    unit.Path = path;
    std::string refusal;  // told once the unit of work has ended
    // Looks the unit up by its old code and passes the unit as it was loaded, so the update can be
    // refused if the stored one has changed.
    const auto update = [&] { return unit.Update(loaded_.KNO, db_, &loaded_, &refusal); };
    // A new code takes the texts that name the old one along, when the user agrees; the report's unit
    // sub-tables keep their numbers, as the unit list's change of code always left them.
    const bool saved = isNew_ ? unit.Insert(db_, &refusal)
                       : code == loaded_.KNO
                           ? update()
                           : ChangeCodeWithTexts(db_, code_refs::CodeKind::unit, loaded_.KNO, code, update,
                                                 "报表的单位子表不随之改名。");
    if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
    if (!saved) {
        codeEdit_->setFocus();
        return false;
    }
    edited_ = unit;
    return true;
}

// Builds the line for this unit from the list's subject and projects and saves it with the step
// those codes belong to.
bool CCkDwEditDlg::SaveOpening() {
    CCkPmRec line = OpeningLine(edited_.KNO);
    const int sign = directionBox_->currentIndex() == 1 ? -1 : 1;
    const double x = TextToDouble(amountEdit_->text().toStdString());
    // A minus typed in the field turns the chosen direction round. With 贷 and -50 the product is
    // 50, so the line gets F 1 and MY 50; with 贷 and 50 it gets F -1 and MY 50. Zero gives F 1 in
    // both directions.
    line.F = x * sign >= 0 ? 1 : -1;
    line.MY = std::fabs(x);
    // The codes as the list showed them: a recode since is carried, a delete since refuses.
    const bool saved = line.SaveOpening(db_, shownOpening_, opening_->OpeningAt());
    // The code is read back from the line because the save may have carried it to a recoded one;
    // the list then selects the unit under that code.
    edited_.KNO = line.DW;
    return saved;
}

// Needs opening_ to be set. Reading and saving both build their line here, so they address the
// same opening balance.
CCkPmRec CCkDwEditDlg::OpeningLine(const std::string& unit) const {
    CCkPmRec line = opening_->OpeningPlace();
    line.DW = unit;
    return line;
}

// Chooser 0 opens the plain directory, and the empty code selects the first unit. Returns when the
// dialog is closed.
void RunUnits(CDaoDatabase* db) {
    CCkDwDlg dialog(0, {}, db);
    dialog.exec();
}
