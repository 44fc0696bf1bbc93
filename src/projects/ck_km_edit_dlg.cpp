/*
 * Runs two dialogs: one adds or changes a project subject or, in opening mode, edits its opening
 * balance; the other names a project kind and switches its quantity keeping. OnInitDialog reads
 * the stored data and fills the fields, and Validate checks what was typed and saves it. A copy of
 * what was shown is kept between the two, so the save can be compared with what is stored by then.
 * SetOpening has to come before the dialog initialises, because the column it brings decides which
 * fields appear and which save runs. Stored codes begin with the kind digit, while the code paths
 * passed in and out leave it off.
 */
#include "projects/ck_km_edit_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <utility>

#include "core/loaded_copy.h"
#include "core/number_text.h"
#include "ledger/ledger_code_places.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "projects/ck_pm_rec.h"
#include "projects/ck_type.h"
#include "res/project_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_padded_number.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Text(const CKwEdit* edit) {
    return edit->text().toStdString();
}

}  // namespace

// Both records start with the kind digit put before the code, so kind 2 with code "0103" becomes
// "20103". For a new subject OnInitDialog replaces that code with a proposed one.
CCkKmEditDlg::CCkKmEditDlg(CDaoDatabase* db, int kind, std::string parentPath, std::string code, bool isNew,
                           QWidget* parent)
    : CKwPlaceDlg(res::kDlgProjectSubjectEdit, parent),
      db_(db),
      kind_(kind),
      parentPath_(std::move(parentPath)),
      isNew_(isNew),
      record_(std::to_string(kind) + code),
      old_(std::to_string(kind) + code),
      codeEdit_(new CKwEdit(this)),
      nameEdit_(new CKwEdit(this)),
      unitEdit_(new CKwEdit(this)),
      unitLabel_(new QLabel(QStringLiteral("&3.单    位："), this)),
      parentLabel_(new QLabel(this)),
      quantityLabel_(new QLabel(QStringLiteral("&4.年初数量："), this)),
      priceLabel_(new QLabel(QStringLiteral("&5.年初单价："), this)),
      amountLabel_(new QLabel(QStringLiteral("&6.年初金额："), this)),
      directionBox_(new QComboBox(this)),
      quantityEdit_(new CKwEdit(this)),
      priceEdit_(new CKwEdit(this)),
      amountEdit_(new CKwEdit(this)) {
    SetControlId(priceEdit_, res::kPrjEditPrice);
    // textEdited fires only for what the user types, not for setText. The two handlers write into
    // each other's fields, and with textChanged they would set each other off.
    connect(quantityEdit_, &QLineEdit::textEdited, this, [this] { QuantityOrPriceEdited(); });
    connect(priceEdit_, &QLineEdit::textEdited, this, [this] { QuantityOrPriceEdited(); });
    connect(amountEdit_, &QLineEdit::textEdited, this, [this] { AmountEdited(); });
    SetControlId(directionBox_, res::kPrjEditDirection);
    SetControlId(quantityEdit_, res::kPrjEditQuantity);
    SetControlId(amountEdit_, res::kPrjEditAmount);
    // The order of the two items is relied on: OnInitDialog selects index 0 for a debit balance
    // and 1 for a credit one, and SaveOpening turns index 1 into -1.
    directionBox_->addItem(QStringLiteral("借"));
    directionBox_->addItem(QStringLiteral("贷"));
    SetControlId(parentLabel_, res::kPrjEditParent);
    SetControlId(codeEdit_, res::kPrjEditCode);
    SetControlId(nameEdit_, res::kPrjEditName);
    SetControlId(unitEdit_, res::kPrjEditUnit);
    SetControlId(unitLabel_, res::kPrjEditUnitLabel);
    SetControlId(quantityLabel_, res::kPrjEditQuantityLabel);
    SetControlId(priceLabel_, res::kPrjEditPriceLabel);
    SetControlId(amountLabel_, res::kPrjEditAmountLabel);
    nameEdit_->SetInputMode("MDBSTRING", 40);
    unitEdit_->SetInputMode("MDBSTRING", 10);
    setWindowTitle(isNew_ ? QStringLiteral("增加项目科目...") : QStringLiteral("修改项目科目..."));

    // One row per field; a row whose widgets are hidden takes no room, so the rows below close up.
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&1.代    码："), this), 0, 0);
    auto* code_row = new QHBoxLayout;
    code_row->addWidget(parentLabel_);
    code_row->addWidget(codeEdit_, 1);
    layout->addLayout(code_row, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("&2.名    称："), this), 1, 0);
    layout->addWidget(nameEdit_, 1, 1);
    layout->addWidget(unitLabel_, 2, 0);
    layout->addWidget(unitEdit_, 2, 1);
    auto* quantity_row = new QHBoxLayout;
    quantity_row->addWidget(directionBox_);
    quantity_row->addWidget(quantityEdit_, 1);
    layout->addWidget(quantityLabel_, 3, 0);
    layout->addLayout(quantity_row, 3, 1);
    layout->addWidget(priceLabel_, 4, 0);
    layout->addWidget(priceEdit_, 4, 1);
    layout->addWidget(amountLabel_, 5, 0);
    layout->addWidget(amountEdit_, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 6, 0, 1, 2);
}

void CCkKmEditDlg::OnInitDialog() {
    CKwPlaceDlg::OnInitDialog();
    std::string name;
    // Only the quantity switch is wanted here; the kind's name is read along with it and dropped.
    GetSysParamText(kind_, quantity_, name, db_);
    // The segment edited is the level below the parent (level 0 at the top).
    const CCkParamList stored = StoredCkParams(db_);
    // No parent counts as level -1, so the segment edited is level 0; a parent at level 0 makes it
    // level 1. A result below -1 means the parent's code fits no level, and the segment then gets
    // length 0, which Validate refuses.
    const int parentLevel = parentPath_.empty() ? -1 : stored.CodeLevel(std::to_string(kind_) + parentPath_);
    segmentLength_ = parentLevel < -1 ? 0 : stored.LevelLength(kind_, parentLevel + 1);
    if (isNew_) {
        // The record is given the parent's code first, because NextCode works from the code the
        // record holds. What it returns is only a proposal: the user can overtype the segment.
        record_.Clear();
        record_.SetCode(std::to_string(kind_) + parentPath_);
        const std::string next = record_.NextCode(db_);
        record_.SetCode(next);
    } else {
        // old_ is taken again after the load so that it holds the stored name and unit as well as
        // the code. Validate hands it to ModifyAsLoaded as the state the user saw.
        record_.Load(db_, scopeSelf);
        old_ = record_;
    }
    const std::string full = record_.GetCode();
    // One character for the kind digit plus the parent path. With kind 2, parent "01" and full
    // code "20103" the prefix is 3 and the field shows "03"; a code no longer than the prefix
    // leaves the field empty.
    const std::size_t prefix = 1 + parentPath_.size();
    parentLabel_->setText(Q(parentPath_));
    codeEdit_->SetInputMode("STRING DIGIT", segmentLength_);
    codeEdit_->setText(Q(full.size() > prefix ? full.substr(prefix) : std::string()));
    nameEdit_->setText(Q(record_.GetName()));
    unitEdit_->setText(Q(record_.Unit()));
    const bool opening = opening_.column >= 0;
    const bool withQuantity = quantity_ != 0;
    // Quantity and price need both opening mode and a kind that keeps quantities, whereas the unit
    // depends on the kind alone. An opening for a kind without quantities therefore shows just the
    // direction and the amount.
    const std::pair<QWidget*, bool> shown[] = {
        {unitLabel_, withQuantity},
        {unitEdit_, withQuantity},
        {quantityLabel_, opening},
        {directionBox_, opening},
        {quantityEdit_, opening && withQuantity},
        {priceLabel_, opening && withQuantity},
        {priceEdit_, opening && withQuantity},
        {amountLabel_, opening},
        {amountEdit_, opening},
    };
    for (const auto& [widget, visible] : shown)
        widget->setVisible(visible);
    // Entering openings changes figures only: the subject itself stays as it is.
    for (CKwEdit* edit : {codeEdit_, nameEdit_, unitEdit_})
        edit->setReadOnly(opening);
    if (opening) {
        setWindowTitle(QStringLiteral("修改项目科目..."));
        quantityEdit_->SetInputMode("NUMBER", 14, 4);
        priceEdit_->SetInputMode("NUMBER", 14, 4);
        amountEdit_->SetInputMode("NUMBER", 14, 2);
        double amount = 0.0, quantity = 0.0;
        // Amount and quantity come back signed, with credit negative. The signed pair is kept for
        // SaveOpening, since the fields show it with the sign turned and rounded to their
        // decimals.
        opening_.Line(record_.GetCode()).GetOpening(amount, quantity, db_);
        shownOpening_ = std::pair{amount, quantity};
        // The amount decides the direction, and the quantity does so only when the amount is zero
        // within 0.00001. An amount of 0 with quantity -5 is credit; both zero is debit. The
        // fields are then multiplied by the sign, so -50 and -5 show as credit 50 and 5.
        const int sign = amount >= -0.00001 && (amount > 0.00001 || quantity >= -0.00001) ? 1 : -1;
        directionBox_->setCurrentIndex(sign > 0 ? 0 : 1);
        amountEdit_->setText(Q(PlainNumber(sign * amount, 0, 2)));
        quantityEdit_->setText(Q(PlainNumber(sign * quantity, 0, 4)));
        // The signed values are divided, so the signs cancel: -50 / -5 gives 10. A zero quantity
        // gives price 0 instead of a division by zero, and a negative price, as from 50 / -5, is
        // shown as 0.
        const double price = std::fabs(quantity) > 0.00001 ? amount / quantity : 0.0;
        priceEdit_->setText(Q(PlainNumber(price >= -0.00001 ? price : 0.0, 0, 4)));
    }
    (opening ? static_cast<QWidget*>(directionBox_) : codeEdit_)->setFocus();
    // The size is fitted only after the rows have been hidden, so the window closes up around
    // those that remain.
    adjustSize();
}

// Checks the parent, the segment and the name in that order, each refusal returning false. In
// opening mode none of this applies, as the subject itself cannot be edited there, and the work
// goes to SaveOpening.
bool CCkKmEditDlg::Validate() {
    if (opening_.column >= 0) return SaveOpening();
    // The segment takes the length stored now, not the one the dialog opened with: another operator
    // may have changed it. A parent recoded meanwhile fits no level then; the insert checks again in
    // its unit of work.
    const CCkParamList stored = StoredCkParams(db_);
    const int parentLevel = parentPath_.empty() ? -1 : stored.CodeLevel(std::to_string(kind_) + parentPath_);
    if (parentLevel < -1) {
        platform::prompt().message("上级项目“" + parentPath_ + "”的代码长度已被其他操作员修改，不能存盘！",
                                   platform::Icon::Stop);
        return false;
    }
    segmentLength_ = stored.LevelLength(kind_, parentLevel + 1);
    std::string segment = Text(codeEdit_);
    const bool fits = TextToIntPadded(segment, segmentLength_, false);
    // A segment length of zero or less means there is no level here to hold a code, so it is
    // refused whatever was typed.
    if (segmentLength_ <= 0 || !fits || segment.empty()) {
        platform::prompt().message("代码不合适!", platform::Icon::Stop);
        codeEdit_->setFocus();
        return false;
    }
    const std::string name = Text(nameEdit_);
    if (name.empty()) {
        platform::prompt().message("名称不能为空，请重输!", platform::Icon::Stop);
        nameEdit_->setFocus();
        return false;
    }
    // A fresh record is filled instead of changing record_, so a refused save leaves record_ and
    // old_ as loaded and the user can correct the fields and try again.
    CCkKm edited;
    edited.SetCode(std::to_string(kind_) + parentPath_ + segment);
    edited.SetName(name);
    // For a kind without quantities the unit field is hidden but may still hold a loaded text, so
    // an empty unit is stored instead.
    edited.SetUnit(quantity_ != 0 ? Text(unitEdit_) : std::string());
    // Its refusals are told once its unit (or the one carrying the texts along) has ended.
    const auto modify = [&] {
        platform::HeldMessages held;
        return ModifyAsLoaded(edited, db_, old_, true);
    };
    // A new code takes the texts that name the old one along, when the user agrees.
    const bool done = isNew_ ? edited.Insert(db_, true)
                      : edited.GetCode() == old_.GetCode()
                          ? modify()
                          : ChangeCodeWithTexts(db_, code_refs::CodeKind::project, old_.GetCode(),
                                                edited.GetCode(), modify);
    if (!done) {
        codeEdit_->setFocus();
        return false;
    }
    // Set only once the save went through, and without the kind digit, as CodePath promises.
    codePath_ = parentPath_ + segment;
    return true;
}

// Saves the typed opening as a direction of 1 or -1 with the amount and quantity as typed: credit
// with 50 typed gives -1 and 50. A kind without quantities stores quantity 0, whatever its hidden
// field holds.
bool CCkKmEditDlg::SaveOpening() {
    CCkPmRec line = opening_.Line(record_.GetCode());
    line.F = directionBox_->currentIndex() == 1 ? -1 : 1;
    line.MY = TextToDouble(Text(amountEdit_));
    line.NU = quantity_ != 0 ? TextToDouble(Text(quantityEdit_)) : 0.0;
    // The codes as the list showed them: a recode since is carried, a delete since refuses.
    const bool saved = line.SaveOpening(db_, shownOpening_, opening_.typedAt);
    // The code is read back from the line after the save, because the save may have carried it to
    // a new one. The column tells which of the two project codes is the edited subject's.
    const std::string& code = opening_.column == 0 ? line.KNO0 : line.KNO1;
    codePath_ = code.size() > 1 ? code.substr(1) : std::string();
    return saved;
}

// A quantity of 3 at price 2.5 writes the amount 7.50. A negative price leaves the amount as it
// stands.
void CCkKmEditDlg::QuantityOrPriceEdited() {
    if (quantity_ == 0) return;
    const double price = TextToDouble(Text(priceEdit_));
    if (price < -0.00001) return;
    const double amount = TextToDouble(Text(quantityEdit_)) * price;
    amountEdit_->setText(Q(PlainNumber(amount, 0, 2)));
}

// The reverse way: amount 7.50 with quantity 3 writes price 2.5. A quantity near zero returns
// before the division, and a negative result, as from -7.50 over 3, leaves the old price in its
// field.
void CCkKmEditDlg::AmountEdited() {
    if (quantity_ == 0) return;
    const double quantity = TextToDouble(Text(quantityEdit_));
    if (std::fabs(quantity) < 0.00001) return;
    const double price = TextToDouble(Text(amountEdit_)) / quantity;
    if (price >= -0.00001) priceEdit_->setText(Q(PlainNumber(price, 0, 4)));
}

// With column 0 the given project goes into the first project code and the other project into the
// second; for another column the two change places. Follow undoes the same crossing when it reads
// the codes back.
CCkPmRec CkOpeningPlace::Line(const std::string& project) const {
    CCkPmRec line;
    line.KNO = subject;
    (column == 0 ? line.KNO0 : line.KNO1) = project;
    (column == 0 ? line.KNO1 : line.KNO0) = otherProject;
    line.DW = unit;
    return line;
}

void CkOpeningPlace::Follow(CDaoDatabase* db) {
    if (!typedAt) return;
    const code_moves::Since since(db, *typedAt);
    // The line is built with an empty project, so just the codes belonging to the place itself are
    // followed.
    CCkPmRec line = Line({});
    std::vector<std::string> moved;
    line.FollowCodes(since, *typedAt, moved);
    subject = line.KNO;
    otherProject = column == 0 ? line.KNO1 : line.KNO0;
    unit = line.DW;
    // Moving the step on keeps the next call from applying the same code changes again. It comes
    // from the object the codes were followed with, so a change made after that reading is still
    // left to follow.
    typedAt = since.Last();
}

// The kind's number is a plain label and not a field: the row is read and saved by it.
CCkKmNameDlg::CCkKmNameDlg(CDaoDatabase* db, int kind, QWidget* parent)
    : CKwDlg(res::kDlgProjectKindName, parent),
      db_(db),
      kind_(kind),
      nameEdit_(new CKwEdit(this)),
      quantityCheck_(new QCheckBox(QStringLiteral("数量核算："), this)) {
    setWindowTitle(QStringLiteral("项目名、项目核算方式"));
    auto* number = new QLabel(QString::number(kind), this);
    SetControlId(number, res::kPrjKindNumber);
    SetControlId(nameEdit_, res::kPrjKindNameEdit);
    SetControlId(quantityCheck_, res::kPrjKindQuantity);
    nameEdit_->SetInputMode("MDBSTRING", 40);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("序    号："), this), 0, 0);
    layout->addWidget(number, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("名    称："), this), 1, 0);
    layout->addWidget(nameEdit_, 1, 1);
    layout->addWidget(quantityCheck_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, 3, 0, 1, 2);
}

void CCkKmNameDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    // This copy is read before the texts shown. If another save lands between the two reads, the
    // copy is the older one and the comparison in Validate notices; in the opposite order the old
    // texts could be written over the new ones.
    loaded_ = LoadedCopy::Read(
        db_, "Select CsNa,CsVal From SysCsTab Where Cs=" + std::to_string(kProjectKindGroup) +
                 " And CsN=" + std::to_string(kind_));
    int quantity = 0;
    std::string name;
    GetSysParamText(kind_, quantity, name, db_);
    nameEdit_->setText(QString::fromStdString(name));
    // A nonzero switch shows as ticked, and Validate writes a ticked box back as 1.
    quantityCheck_->setChecked(quantity != 0);
}

// The comparison and the write share one transaction, in that order. Compared before the
// transaction began, the row could change between the check and the write.
bool CCkKmNameDlg::Validate() {
    // Another operator's name or quantity switch saved since the dialog opened is not replaced.
    platform::Transaction work(*db_);
    RefuseStaleCopy(db_, loaded_, "序号" + std::to_string(kind_) + "的项目名、项目核算方式");
    SetSysParamText(db_, kind_, quantityCheck_->isChecked() ? 1 : 0, nameEdit_->text().toStdString());
    work.commit();
    return true;
}
