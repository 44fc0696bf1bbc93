/*
 * Lets a user browse and maintain project subjects of one kind level by level, or shows opening
 * figures per project once SetOpening was called before the dialog opens. The position is kind_
 * plus the current path; Full joins them for lookups, and the kind digit is cut off again before
 * codes reach the list. Filling a level means PrepareFill, which refreshes the lengths and may
 * store one, and then FillLevel, which reads the rows. Commands enter through OnCommand and mostly
 * go on to the base list dialog, whose overrides here do the work. Length changes and pastes check
 * for other operators' recodes inside their unit of work.
 */
#include "projects/ck_km_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/delete_as_shown.h"
#include "core/loaded_copy.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "ledger/ledger_code_places.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "projects/ck_km.h"
#include "projects/ck_km_edit_dlg.h"
#include "projects/ck_type.h"
#include "res/command_ids.h"
#include "res/project_ids.h"
#include "ui/guarded_command.h"

namespace {

// The buttons beside the list and the list commands they send.
struct ButtonCommand {
    // The control id of the button; OnCommand finds the entry by it and sends the list `command`
    // instead, so button and list command share one path.
    int button;
    int command;
    const char* text;
};
constexpr ButtonCommand kButtons[] = {
    {res::kPrjNew, res::kCmdNew, "&A.新增"},
    {res::kPrjModify, res::kCmdModify, "&M.修改"},
    {res::kPrjDelete, res::kCmdDelete, "&D.删除"},
};

// IsListCommandAllowed refuses these to a user without the right. Paste changes codes too but is
// tested there on its own, since opening mode also rules it out.
constexpr int kChangingCommands[] = {res::kCmdNew, res::kCmdModify, res::kCmdDelete};
// Counts the characters of a path without the kind digit, so a full code may be one longer.
constexpr int kLongestPath = 15;

// Without an application object the answer is no, which leaves the dialog read-only. The
// constructor asks once and keeps the answer in mayEdit_ for the dialog's life.
bool HoldsSubjectRight() {
    const CRootApp* app = CRootApp::Instance();
    return app && app->HasPermission("0111");
}

}  // namespace

CCkKmDlg::CCkKmDlg(CDaoDatabase* db, int mode, std::string presetCode, bool kindSelectable, QWidget* parent)
    : CCodeListDlg(res::kDlgProjectSubjects, res::kPrjList, db, mode, parent),
      kindSelectable_(kindSelectable),
      mayEdit_(HoldsSubjectRight()) {
    if (presetCode.empty()) presetCode = "0";
    // "312" gives kind 3 and path "12". A first character that is no digit gives -1, which
    // AfterInit turns into a message and a closed dialog.
    kind_ = presetCode[0] >= '0' && presetCode[0] <= '9' ? presetCode[0] - '0' : -1;
    SetCurrentCode(presetCode.substr(1));
    setWindowTitle(QStringLiteral("项目科目表"));

    // The base dialog's OK and Cancel stay as controls but out of sight: 打开 sends the OK id to the
    // base in OnCommand, and 关闭 takes the place of Cancel.
    control(res::kIdOk)->hide();
    control(res::kIdCancel)->hide();
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // The list leaves the base layout so that it can stand in one row with the buttons. The cast
    // relies on the base dialog having a vertical box layout.
    outer->removeWidget(&CodeList());

    kindBox_ = new QComboBox(this);
    SetControlId(kindBox_, res::kPrjKind);
    lengthBox_ = new QComboBox(this);
    SetControlId(lengthBox_, res::kPrjLevelLength);
    parentEdit_ = new QLineEdit(this);
    parentEdit_->setReadOnly(true);
    SetControlId(parentEdit_, res::kPrjParent);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("&P.项  目："), this));
    top->addWidget(kindBox_, 1);
    top->addWidget(new QLabel(QStringLiteral("&L.当前项目科目级长："), this));
    top->addWidget(lengthBox_);
    top->addWidget(new QLabel(QStringLiteral("位"), this));
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(new QLabel(QStringLiteral("&F.父科目："), this));
    parentRow->addWidget(parentEdit_, 1);

    auto* buttons = new QVBoxLayout;
    for (const ButtonCommand& b : kButtons)
        buttons->addWidget(AddButton(b.button, QString::fromUtf8(b.text)));
    buttons->addWidget(AddButton(res::kPrjKindName, QStringLiteral("项目名")));
    buttons->addWidget(AddButton(res::kPrjOpen, QStringLiteral("&O.打开")));
    closeButton_ = AddButton(res::kPrjBack, QStringLiteral("&X.关闭"));
    buttons->addWidget(closeButton_);
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(&CodeList(), 1);
    middle->addLayout(buttons);
    outer->insertLayout(0, middle, 1);
    totalLabel_ = new QLabel(this);
    SetControlId(totalLabel_, res::kPrjTotalAmount);
    outer->insertWidget(1, totalLabel_);
    // Inserting at 0 pushes down what is there, so the rows are added in reverse: this one lands
    // above the list, then the kind row above this one. From top to bottom the result is kind and
    // length, parent, list with buttons, total.
    outer->insertLayout(0, parentRow);
    outer->insertLayout(0, top);

    // `activated` comes only from a choice by the user, not from setCurrentIndex. AfterInit and
    // FillLevelLengths can therefore fill the boxes without switching the kind or recoding
    // anything.
    connect(kindBox_, &QComboBox::activated, this, [this](int index) { ChangeKind(index); });
    // A length change writes: an error is told and the box shows the stored lengths again.
    connect(lengthBox_, &QComboBox::activated, this, [this](int index) {
        const int length = lengthBox_->itemData(index).toInt();
        if (!ui::RunGuarded("代码长度", [&] { ChangeLevelLength(length); })) FillLevelLengths();
    });
}

void CCkKmDlg::AfterInit() {
    kindBox_->clear();
    // A kind not yet named is only its digit; say so, since the 项目名 button names it.
    for (const std::string& name : GetProjectItemNames(Database()))
        kindBox_->addItem(QString::fromStdString(name.size() == 1 ? name + " 未命名" : name));
    // The index in the box is the kind itself, as the names come in kind order; ChangeKind relies
    // on the same match. Also run again after the names were edited, hence the clear above.
    kindBox_->setCurrentIndex(kind_);
    kindBox_->setEnabled(kindSelectable_);
    control(res::kPrjKindName)->setEnabled(mayEdit_);
    lengthBox_->setEnabled(mayEdit_);
    FillLevelLengths();
    UpdateButtons();
    if (kind_ < 0) {
        platform::prompt().message("异常！", platform::Icon::Stop);
        reject();
    }
}

// Answers 0 at the top of the kind and -1 for a path that ends on no level. With lengths 2 and 3,
// path "12" is level 0 and the answer is 1. A path on the last level gives 6, which
// FillLevelLengths must reject.
int CCkKmDlg::LevelBelow() const {
    if (CurrentCode().empty()) return 0;
    const int level = GetProjectCodeLevel(Full(CurrentCode()));
    return level < 0 ? -1 : level + 1;
}

void CCkKmDlg::FillLevelLengths() {
    lengthBox_->clear();
    const int level = LevelBelow();
    if (level < 0 || level > 5) return;
    const int present = GetProjectLevelLength(kind_, level);
    // The room left by the other levels. If the six lengths add up to 9 and this level has 2, the
    // others take 7 and the box offers 0 to 8.
    const int most = kLongestPath - (GetProjectCodeLength(kind_, 5) - present);
    for (int length = 0; length <= most; ++length)
        lengthBox_->addItem(QString::number(length), length);
    lengthBox_->setCurrentIndex(lengthBox_->findData(present));
}

void CCkKmDlg::StoreLevelLength(int level, int length) {
    const int item = kind_ * CCkParamList::kLevels + level;
    CSysCsRow rows(Database());
    // The old row goes first in every case, so a level never has two rows, and going back to the
    // default leaves none.
    rows.Delete(CCkParamList::kGroup, item);
    if (length != CCkParamList::DefaultValue(item)) {
        CSysCsRow row;
        row.Set(CCkParamList::kGroup, item, "", std::to_string(length));
        rows.Insert(row, Database(), platform::dbFailOnError);
    }
    // GetProjectLevelLength answers from the parameters in memory, so they must be reloaded after
    // each write or the dialog would go on cutting codes at the old length.
    if (CCkType* type = GetCkType()) type->Params().LoadParams(Database());
}

void CCkKmDlg::PrepareLevel(int level) {
    // The lengths were read at log-on: a length another operator stored since is taken as it stands.
    platform::Transaction unit(*Database());
    if (CCkKm::CheckStoredLengths(Database(), kind_, level, 1) != CCkKm::StoredLengths::AsShown) {
        // Nothing has been written yet, so leaving without a commit loses nothing; the reload
        // brings the other operator's length into memory for the fill that follows.
        if (CCkType* type = GetCkType()) type->Params().LoadParams(Database());
        return;
    }
    StoreLevelLength(level, 1);
    unit.commit();
}

void CCkKmDlg::ChangeLevelLength(int newLength) {
    const int level = LevelBelow();
    if (level < 0) return;
    const int oldLength = GetProjectLevelLength(kind_, level);
    if (newLength == oldLength) return;
    // Another operator's change since this window last read the lengths must not be recoded again. The
    // same length changes nothing; another one refuses.
    std::string refusal;
    bool atTarget = false;
    // Runs twice: before the question, to spare the user a pointless one, and again inside the
    // unit of work, because the lengths may change while the question is open. Only Changed sets a
    // refusal; AtTarget passes silently, as the wanted length is already stored.
    const auto stale = [&] {
        const CCkKm::StoredLengths stored = CCkKm::CheckStoredLengths(Database(), kind_, level, newLength);
        atTarget = stored == CCkKm::StoredLengths::AtTarget;
        if (stored == CCkKm::StoredLengths::Changed)
            refusal = StaleCopyText(LoadedCopy::State::Changed, "项目科目代码的长度");
        return stored != CCkKm::StoredLengths::AsShown;
    };
    bool changed = false;
    if (!stale() && platform::prompt().ask("真的要修改项目科目代码的长度吗？")) {
        // The codes, the texts that name them and the stored length change together: a code of the new
        // length never meets the old length in the parameters.
        const auto store = [&] {
            platform::Transaction unit(*Database());
            if (stale()) return false;
            if (!CCkKm::SetCodeLength(Database(), kind_, level, oldLength, newLength, &refusal)) return false;
            // Must follow SetCodeLength within the same unit: a refusal there returns before the
            // length is stored, so codes and parameters stay in step.
            StoreLevelLength(level, newLength);
            unit.commit();
            return true;
        };
        const std::string title = "项目科目代码第" + std::to_string(level + 1) + "级的长度由" +
                                  std::to_string(oldLength) + "改为" + std::to_string(newLength);
        changed = ChangeCodesWithTexts(
            Database(), CCkKm::CodeLengthChanges(Database(), kind_, level, oldLength, newLength), title,
            store);
    }
    if (!refusal.empty()) platform::prompt().message(refusal, platform::Icon::Stop);
    // Done on every outcome, also after a refusal or a "no", so that the length box filled below
    // shows what is stored now.
    if (CCkType* type = GetCkType()) type->Params().LoadParams(Database());
    // With length 0 the level being shown no longer exists, so the view steps up. Otherwise the
    // list is read again, also after a refusal, since its codes may be out of date.
    if ((changed || atTarget) && newLength == 0)
        LevelUp();
    else if (changed || atTarget || !refusal.empty())
        FillList();
    FillLevelLengths();
}

void CCkKmDlg::ChangeKind(int kind) {
    if (kind == kind_ || kind < 0) return;
    kind_ = kind;
    // The path belongs to the old kind, whose level lengths may differ, so the new kind starts at
    // its top level.
    SetCurrentCode({});
    FillLevelLengths();
    FillList();
    CodeList().SelectItem(0);
    UpdateButtons();
}

bool CCkKmDlg::OnCommand(int id) {
    for (const ButtonCommand& b : kButtons) {
        if (b.button != id) continue;
        CodeList().SendCommand(b.command);
        FillLevelLengths();
        UpdateButtons();
        return true;
    }
    // In opening mode a project with nothing below it is edited on 打开. One with codes below falls
    // through to the ordinary open. The count test also keeps front() off an empty vector.
    if (id == res::kPrjOpen && opening_.column >= 0 && CodeList().GetSelectedCount() == 1) {
        std::vector<std::string> codes;
        CodeList().GetSelectedItems(codes);
        if (IsLowestLevel(codes.front())) {
            ModifyCode();
            return true;
        }
    }
    if (id == res::kPrjOpen) {
        const bool result = CCodeListDlg::OnCommand(res::kIdOk);
        FillLevelLengths();
        UpdateButtons();
        return result;
    }
    if (id == res::kPrjKindName) {
        if (!mayEdit_) return true;
        CCkKmNameDlg names(Database(), kind_, this);
        if (names.exec() == Accepted) {
            const int kind = kind_;
            AfterInit();
            kindBox_->setCurrentIndex(kind);
            FillList();
        }
        return true;
    }
    if (id == res::kPrjBack) {
        // At the top level the button closes the dialog; deeper it goes back one level. FillLevel
        // sets its caption by the same test.
        if (CurrentCode().empty()) {
            reject();
        } else {
            LevelUp();
            FillLevelLengths();
            UpdateButtons();
        }
        return true;
    }
    return CCodeListDlg::OnCommand(id);
}

bool CCkKmDlg::IsDialogCommandAllowed(int /*id*/) {
    return true;
}

void CCkKmDlg::SetupColumns() {
    CodeList().setMinimumWidth(470);
}

void CCkKmDlg::PrepareFill() {
    // The list shows the codes of the lengths stored now: another operator may have changed them.
    StoredCkParams(Database());
    const std::string path = CurrentCode();
    // Stepping into a lowest-level subject prepares the level below it.
    if (const int level = path.empty() ? -1 : GetProjectCodeLevel(Full(path));
        mayEdit_ && level >= 0 && level <= 4 && GetProjectLevelLength(kind_, level + 1) == 0)
        PrepareLevel(level + 1);
}

void CCkKmDlg::FillLevel() {
    // Read in one state with the step (FillList): for openings, the step its codes are followed to.
    const std::string path = CurrentCode();
    CCkKm parent(Full(path));
    QString parentText;
    if (!path.empty() && parent.Load(Database(), scopeSelf) > 0)
        parentText = QString::fromStdString("(" + path + ")" + parent.GetName());
    parentEdit_->setText(parentText);
    closeButton_->setText(path.empty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));

    std::string name;
    GetSysParamText(kind_, quantity_, name, Database());
    totalLabel_->setVisible(opening_.column >= 0);
    // Read together with the rows: DeleteCode later hands this over as what the user saw below
    // each project.
    shownBelow_.Read(Database(), CCkKm(Full(path)));
    if (opening_.column >= 0) {
        FillOpeningRows(path);
        return;
    }
    if (quantity_)
        CodeList().SetColumns({100, 250, 50}, {"代码", "名称", "单位"});
    else
        CodeList().SetColumns({100, 300}, {"代码", "名称"});
    std::vector<CCkKm> rows;
    CCkKm(Full(path)).SelectFields(Database(), rows, scopeChildren);
    CodeList().DeleteAllItems();
    for (const CCkKm& row : rows) {
        std::vector<std::string> texts{row.GetCode().substr(1), row.GetName()};
        if (quantity_) texts.push_back(row.Unit());
        CodeList().AddRow(texts);
    }
}

void CCkKmDlg::SetOpening(CkOpeningPlace place) {
    opening_ = std::move(place);
    // A place without a starting point counts as entered now, so that Follow has a point from
    // which to track later recodes.
    if (!opening_.typedAt) opening_.typedAt = code_moves::Latest(Database());
}

void CCkKmDlg::FillOpeningRows(const std::string& path) {
    // The figures of the subject and codes the user chose, under the codes they have now.
    opening_.Follow(Database());
    std::vector<CCkKm> children;
    std::vector<double> amounts, quantities;
    bool withQuantity = false;
    CCkKm(Full(path))
        .SumOpeningBalances(opening_.subject, opening_.otherProject, opening_.unit, opening_.column,
                            Database(), children, amounts, quantities, withQuantity);
    // Has to agree with the columns set next, because GetColumnFormat finds the direction column
    // through it.
    openingQuantity_ = withQuantity;
    if (withQuantity)
        CodeList().SetColumns({100, 150, 50, 50, 60, 70, 100},
                              {"代码", "名称", "单位", "方向", "数量", "单价", "金额"});
    else
        CodeList().SetColumns({100, 150, 50, 100}, {"代码", "名称", "方向", "金额"});
    CodeList().DeleteAllItems();
    double total = 0.0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const double amount = amounts[i];
        const double quantity = quantities[i];
        // Positive is debit, negative credit, and anything within 0.0001 counts as zero. Only when
        // the amount is zero does the quantity decide the side.
        int sign = amount > 0.0001 ? 1 : amount < -0.0001 ? -1 : 0;
        if (sign == 0 && withQuantity) sign = quantity > 0.0001 ? 1 : quantity < -0.0001 ? -1 : 0;
        std::vector<std::string> texts{children[i].GetCode().substr(1), children[i].GetName()};
        if (withQuantity) texts.push_back(children[i].Unit());
        texts.emplace_back(sign > 0 ? "借" : sign < 0 ? "贷" : "");
        if (withQuantity) {
            // Multiplying by the sign shows figures on their own side as positive. Amount -1200
            // with quantity -4 reads 贷, 4, price 300, 1200; with quantity 4 it reads 贷, -4, price
            // -300, 1200.
            texts.push_back(FormatNumber(sign * quantity, 0, 0, 4));
            texts.push_back(std::fabs(quantity) > 1e-6 ? FormatNumber(amount / quantity, 0, 2, 4)
                                                       : std::string());
        }
        texts.push_back(FormatNumber(sign * amount, 0, 2, 2));
        CodeList().AddRow(texts);
        // Adds the signed amount, not the shown one, so the sides offset: 500 debit and 1200
        // credit give 贷 700.
        total += amount;
    }
    const char* direction = total > 0.00001 ? "借" : total < -0.00001 ? "贷" : "平";
    totalLabel_->setText(QString::fromStdString(std::string("年初余额合计：") + direction +
                                                FormatNumber(std::fabs(total), 0, 2, 2)));
}

int CCkKmDlg::GetColumnFormat(int column) const {
    if (opening_.column < 0) return 0;
    const int direction = openingQuantity_ ? 3 : 2;
    // The direction is column 2 after code and name, or 3 when the unit stands before it. Columns
    // to its left keep the default format, those to its right hold figures.
    return column < direction ? 0 : column == direction ? 2 : 1;
}

bool CCkKmDlg::IsListCommandAllowed(int id) const {
    if (!mayEdit_ && std::ranges::find(kChangingCommands, id) != std::end(kChangingCommands)) return false;
    // A cut has nowhere to go.
    if (id == res::kCmdCut) return false;
    if (id == res::kCmdPaste) return mayEdit_ && opening_.column < 0;
    const int selected = CodeList().GetSelectedCount();
    if (id == res::kCmdOpen || id == res::kCmdModify) return selected == 1;
    if (id == res::kCmdDelete) return selected >= 1;
    return true;
}

void CCkKmDlg::AcceptSelection() {
    selected_.clear();
    CodeList().GetSelectedItems(selected_);
    EndDialog(Accepted);
}

bool CCkKmDlg::CodeExists(const std::string& code) {
    return CCkKm(Full(code)).Load(Database(), scopeSelf, false) > 0;
}

bool CCkKmDlg::IsCodeUsed(const std::string& code) {
    return CCkKm(Full(code)).IsReferenced(Database());
}

bool CCkKmDlg::IsLowestLevel(const std::string& code) {
    // Exactly one row in the subtree is the code itself. A code that is gone gives none and so
    // does not count as lowest either.
    return CCkKm(Full(code)).Load(Database(), scopeSubtree, false) == 1;
}

// A subject up to level 4 may be stepped into; a level below of length 0 is given a length as the
// level is shown (FillList), so asking whether the command is enabled changes nothing.
bool CCkKmDlg::HasSubCodes(const std::string& code) {
    const int level = GetProjectCodeLevel(Full(code));
    if (level < 0 || level > 4 || static_cast<int>(code.size()) > kLongestPath) return false;
    // A user with the right may enter even a level of length 0, since PrepareLevel gives it one;
    // others need a length already there.
    return mayEdit_ || GetProjectLevelLength(kind_, level + 1) > 0;
}

std::string CCkKmDlg::GetParentCode(const std::string& code) {
    const std::string parent = CCkKm::GetParentCode(Full(code));
    // With kind 3 and lengths 2 and 2, "0102" becomes "30102", its parent "301", and the answer
    // "01". For a level 0 code the parent is the bare kind digit, answered as an empty path.
    return parent.size() > 1 ? parent.substr(1) : std::string();
}

bool CCkKmDlg::EditCode(std::string& code, bool isNew) {
    // Without the right, new projects are refused, but in opening mode an existing one may still
    // be opened, because there the dialog is given the opening place.
    if (!mayEdit_ && (isNew || opening_.column < 0)) return false;
    CCkKmEditDlg edit(Database(), kind_, CurrentCode(), isNew ? std::string() : code, isNew, this);
    if (!isNew) edit.SetOpening(opening_);
    if (edit.exec() != Accepted) return false;
    code = edit.CodePath();
    return true;
}

bool CCkKmDlg::CanDeleteCode(const std::string& code) {
    std::string message;
    if (!CCkKm(Full(code)).CanDelete(Database(), message)) {
        platform::prompt().message(message);
        return false;
    }
    // Formulas, entry types and template lines that name the project keep it.
    const auto texts = TextsNaming(Database(), code_refs::CodeKind::project, Full(code));
    if (texts.empty()) return true;
    code_refs::TellDeleteRefused(texts,
                                 {code_refs::CodeKind::project, Full(code), {}, code_refs::Match::subtree});
    return false;
}

// Only the project as the list shows it goes, with the projects it had below it when the list was read;
// its references are checked in the same unit of work.
void CCkKmDlg::DeleteCode(const std::string& code) {
    CCkKm project(Full(code));
    DeleteAsShown(project, ShownNameOf(CodeList(), code), shownBelow_.Below(project.GetCode()),
                  "“" + project.GetCode() + "”", Database(), true,
                  [&] { return project.Delete(Database(), true); });
}

void CCkKmDlg::UpdateButtons() {
    const int selected = CodeList().GetSelectedCount();
    control(res::kPrjNew)->setEnabled(mayEdit_);
    control(res::kPrjModify)->setEnabled(mayEdit_ && selected == 1);
    control(res::kPrjDelete)->setEnabled(mayEdit_ && selected >= 1);
}

bool CCkKmDlg::PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                         bool /*move*/) {
    // One unit: the level shown, recoded or deleted since its list was read, is not the project under
    // its code now, and takes no copy. Its refusals are told once the unit has ended.
    platform::HeldMessages held;
    // Declared after `held`, so it is destroyed first: on an early return the unit is undone
    // before the held messages appear.
    platform::Transaction work(*Database());
    std::string code;
    // The source code is read under the kind shown here, whatever kind it was copied from. `code`
    // comes back with the kind digit, hence the substr(1) below.
    if (!CCkKm::CopySubtree(Database(), source, Full(CurrentCode()), Full(oldCode), &code)) return false;
    // Checked after the copy but before the commit, so the rollback takes the whole copied subtree
    // back if the parent was recoded or deleted since the list was read.
    if (code_moves::Since(Database(), ListedAt())
            .Follow(code_refs::CodeKind::project, Full(CurrentCode()), ListedAt())) {
        work.rollback();
        platform::prompt().message("上级“" + CurrentCode() + "”已被其他操作员删除或改了编码，不能插入“" +
                                   code.substr(1) + "”！");
        return false;
    }
    work.commit();
    newCode = code.substr(1);
    return true;
}

void RunProjectSubjects(CDaoDatabase* db) {
    CCkKmDlg dialog(db, kCodeBrowse, "0", true);
    dialog.exec();
}
