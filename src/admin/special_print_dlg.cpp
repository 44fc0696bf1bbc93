/*
 * Lets an operator choose a print item, set its paper size and maintain its print fields.
 * CSpecialPrintDlg holds the current item; CPrintFieldList asks it for that item and the database,
 * and opens CPrintFieldEditDlg for a single field. After a successful change the list has the
 * dialog read the fields again and selects a row by field number or position. The edit dialog
 * moves values between its controls and field_, then saves through SavePrintField. Paper editing
 * is a separate state of the main dialog, during which the item and field lists are locked.
 */
#include "admin/special_print_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "admin/list_menu.h"
#include "admin/special_print.h"
#include "core/fixed_text.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"
#include "res/print_ids.h"
#include "res/ui_ids.h"
#include "ui/kw_edit.h"
#include "ui/list_commands.h"
#include "ui/print_engine.h"

namespace {

constexpr int kIconField = 622;
constexpr std::array<const char*, 4> kFaces{"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"};

// Describes one edit of the field dialog: mode goes to SetInputMode and limit to setMaxLength. The
// constructor creates the edits from this table and OnInitDialog configures them, but
// DoDataExchange names each one, so a new entry must be added there in both directions.
struct EditOf {
    int id;
    const char* label;
    const char* mode;
    int limit;
};

constexpr EditOf kEdits[] = {
    {res::kFieldNumber, "序  号：", "NUMBER 1", 4},
    {res::kFieldName, "字域名：", "MDBSTRING", 50},
    {res::kFieldX, "打印位置坐标：水平", "NUMBER 1", 5},
    {res::kFieldY, "垂直", "NUMBER 1", 5},
    {res::kFieldHeight, "字  高：", "NUMBER 1", 4},
    {res::kFieldWeight, "字粗：", "NUMBER 100 900", 3},
    {res::kFieldWidth, "打印宽度(字符数)：", "NUMBER 0", 3},
};

void ShowFailure(const platform::SqlError& error) {
    platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
}

// Text without a leading number, such as an empty edit, counts as 0, and a fraction is cut off.
int NumberOf(const CKwEdit& edit) {
    return static_cast<int>(ReadLeadingDouble(edit.text().toStdString()).value_or(0.0));
}

// One page of 5 mm squares with the 20 mm marks, in tenths of a millimetre.
class CCoordinateChart : public CKwPrinter {
  protected:
    void OnPrint(CPrintDC& dc, CPrintInfo&) override {
        const PrinterCaps& caps = dc.Caps();
        // Pixels per tenth of a millimetre: 4000 pixels across 200 mm give 4000 * 0.1 / 200 = 2,
        // so a 50 unit step takes 100 pixels. The fallback of 1 avoids dividing by a size of zero.
        const double px = caps.horzSize > 0 ? caps.horzRes * 0.1 / caps.horzSize : 1.0;
        const double py = caps.vertSize > 0 ? caps.vertRes * 0.1 / caps.vertSize : 1.0;
        QPainter& painter = dc.Painter();
        // Squares are 51 units wide on a step of 50, so neighbours overlap by a tenth of a
        // millimetre. The last column starts at 1950 and ends at 2001.
        for (int x = 50; x <= 1950; x += 50)
            for (int y = 50; y <= 2350; y += 50)
                painter.drawRect(QRectF(x * px, y * py, 51 * px, 51 * py));
        // The labels are in tenths of a millimetre too: 200 marks 20 mm. Each is drawn a little
        // before its position, here at 190 for 200, so that the number stands beside its line.
        for (int y = 200; y <= 2400; y += 200)
            dc.TextOut(0, static_cast<int>((y - 10) * py), std::to_string(y));
        for (int x = 200; x <= 2000; x += 200)
            dc.TextOut(static_cast<int>((x - 20) * px), static_cast<int>(20 * py), std::to_string(x));
    }
};

}  // namespace

void PrintCoordinateChart() {
    CCoordinateChart chart;
    chart.Print(res::kCmdPrintDirect);
}

// ---- One field.

CPrintFieldEditDlg::CPrintFieldEditDlg(CDaoDatabase* db, int item, int number, bool isNew, QWidget* parent)
    : CKwPlaceDlg(res::kDlgPrintField, parent),
      db_(db),
      item_(item),
      oldNumber_(number),
      new_(isNew),
      face_(new QComboBox(this)),
      italic_(new QCheckBox(QStringLiteral("斜体"), this)),
      underline_(new QCheckBox(QStringLiteral("下划线"), this)) {
    auto* layout = new QGridLayout(this);
    int row = 0;
    // The ids set here are what Edit() finds the controls by, so each edit must get its id before
    // anything asks for it.
    for (const EditOf& entry : kEdits) {
        auto* edit = new CKwEdit(this);
        SetControlId(edit, entry.id);
        layout->addWidget(new QLabel(QString::fromUtf8(entry.label), this), row, 0);
        layout->addWidget(edit, row++, 1);
    }
    SetControlId(face_, res::kFieldFace);
    SetControlId(italic_, res::kFieldItalic);
    SetControlId(underline_, res::kFieldUnderline);
    layout->addWidget(new QLabel(QStringLiteral("字样名："), this), row, 0);
    layout->addWidget(face_, row++, 1);
    layout->addWidget(italic_, row, 0);
    layout->addWidget(underline_, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, row, 1);
}

// The result is dereferenced unchecked, so the id must be one from kEdits.
CKwEdit& CPrintFieldEditDlg::Edit(int id) const {
    return *control<CKwEdit>(id);
}

// Prepares the controls and then field_, for a new field or a stored one. Both must be ready
// before DoDataExchange(false) shows the values: the face, for instance, can only be selected once
// the list of faces is filled.
void CPrintFieldEditDlg::OnInitDialog() {
    for (const EditOf& entry : kEdits) {
        Edit(entry.id).SetInputMode(entry.mode);
        Edit(entry.id).setMaxLength(entry.limit);
    }
    face_->clear();
    for (const char* face : kFaces)
        face_->addItem(QString::fromUtf8(face));
    if (new_) {
        setWindowTitle(QStringLiteral("增加打印字域"));
        field_.Reset();
        // Only a proposal: the operator may type another number, and somebody else may take this
        // one meanwhile, so Validate and SavePrintField both check it again.
        field_.number = NextUserFieldNumber(db_, item_);
    } else {
        setWindowTitle(QStringLiteral("修改打印字域属性"));
        if (field_.Read(item_, oldNumber_, db_) < 1) {
            platform::prompt().message("该字域不存在！");
            // The reject is queued so that it runs from the event loop, after this method has
            // finished, and not in the middle of the initialisation.
            QMetaObject::invokeMethod(
                this, [this] { reject(); }, Qt::QueuedConnection);
        }
        // This copy stays untouched while field_ takes the typed values; SavePrintField compares
        // it with the stored row to notice another operator's change.
        loaded_ = field_;
    }
    CKwPlaceDlg::OnInitDialog();
    // A module's own field keeps its number and name.
    const bool modules = !new_ && field_.number < CPrintField::kFirstUserField;
    Edit(res::kFieldNumber).setReadOnly(modules);
    Edit(res::kFieldName).setReadOnly(modules);
    // The number and name cannot be edited here, so typing starts at the first value that can.
    if (modules) Edit(res::kFieldX).setFocus();
}

// Copies the controls into field_ when save is true, and field_ into the controls otherwise.
// Number rules are not checked here but in Validate.
void CPrintFieldEditDlg::DoDataExchange(bool save) {
    if (save) {
        field_.number = NumberOf(Edit(res::kFieldNumber));
        field_.name = Edit(res::kFieldName).text().toStdString();
        field_.x = NumberOf(Edit(res::kFieldX));
        field_.y = NumberOf(Edit(res::kFieldY));
        field_.fontHeight = NumberOf(Edit(res::kFieldHeight));
        field_.weight = NumberOf(Edit(res::kFieldWeight));
        field_.wrapWidth = NumberOf(Edit(res::kFieldWidth));
        // The index is -1 when no face is selected; the field then gets an empty face name.
        field_.face = face_->currentIndex() < 0 ? std::string() : face_->currentText().toStdString();
        field_.italic = italic_->isChecked() ? 1 : 0;
        field_.underline = underline_->isChecked() ? 1 : 0;
        return;
    }
    Edit(res::kFieldNumber).setText(QString::number(field_.number));
    Edit(res::kFieldName).setText(QString::fromStdString(field_.name));
    Edit(res::kFieldX).setText(QString::number(field_.x));
    Edit(res::kFieldY).setText(QString::number(field_.y));
    Edit(res::kFieldHeight).setText(QString::number(field_.fontHeight));
    Edit(res::kFieldWeight).setText(QString::number(field_.weight));
    Edit(res::kFieldWidth).setText(QString::number(field_.wrapWidth));
    face_->setCurrentIndex(face_->findText(QString::fromStdString(field_.face), Qt::MatchExactly));
    italic_->setChecked(field_.italic != 0);
    underline_->setChecked(field_.underline != 0);
}

// Checks and saves field_, not the edits, so DoDataExchange(true) must have run before it. It
// returns true only once the field is stored.
bool CPrintFieldEditDlg::Validate() {
    if (new_ && field_.number < CPrintField::kFirstUserField) {
        platform::prompt().message("用户自定义字域的序号应不小于1000！");
        Edit(res::kFieldNumber).setFocus();
        return false;
    }
    // An unchanged number is not looked up, as it would find the field's own row. Renumbering 1002
    // to 1001 is refused when 1001 exists, while leaving it at 1002 passes. Asking here allows the
    // focus to go back to the number; SavePrintField repeats the test within its transaction.
    if ((new_ || field_.number != oldNumber_) && PrintFieldExists(db_, item_, field_.number)) {
        platform::prompt().message("字域序号重复！");
        Edit(res::kFieldNumber).setFocus();
        return false;
    }
    try {
        // A new field replaces no row and has nothing to be compared with, hence 0 and null.
        SavePrintField(db_, item_, field_, new_ ? 0 : oldNumber_, new_ ? nullptr : &loaded_);
    } catch (const StoreRefusal& refusal) {
        // The dialog stays open with what was typed.
        platform::prompt().message(refusal.what());
        return false;
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return false;
    }
    return true;
}

// ---- The list.

CPrintFieldList::CPrintFieldList(CSpecialPrintDlg& dialog, QWidget* parent)
    : CKwListCtrl(parent), dialog_(dialog) {}

// The chart does not depend on an item and is always available; restoring defaults needs a current
// one.
bool CPrintFieldList::IsCommandEnabled(int id) const {
    if (id == res::kCmdPrintChart) return true;
    if (id == res::kCmdPrintDefaults) return dialog_.CurrentItem() > 0;
    return CKwListCtrl::IsCommandEnabled(id);
}

bool CPrintFieldList::OnCommand(int id) {
    if (id == res::kCmdPrintChart) {
        PrintCoordinateChart();
        return true;
    }
    if (id == res::kCmdPrintDefaults) {
        dialog_.RestoreDefaults();
        return true;
    }
    return CKwListCtrl::OnCommand(id);
}

// Cut marks the place for the two added commands, so it may be removed only after they are
// inserted.
void CPrintFieldList::AdjustContextMenu(QMenu& popup) {
    CKwListCtrl::AdjustContextMenu(popup);
    admin::InsertBeforeCut(popup, res::kCmdPrintChart, "打印坐标图");
    admin::InsertBeforeCut(popup, res::kCmdPrintDefaults, "恢复默认值");
    ui::RemoveMenuCommands(popup, {res::kCmdCut, res::kCmdCopy, res::kCmdPaste});
}

// Without a current item nothing is allowed. Delete needs exactly one selected row whose number,
// read from column 0, belongs to a user field; a module's own fields cannot be deleted.
bool CPrintFieldList::IsCommandAllowed(int id) const {
    if (dialog_.CurrentItem() <= 0) return false;
    if (id == res::kCmdDelete)
        return GetSelectedCount() == 1 &&
               std::atoi(GetItemText(GetFirstSelected(), 0).c_str()) >= CPrintField::kFirstUserField;
    return true;
}

std::string CPrintFieldList::GetDatabaseName() const {
    return dialog_.Database()->name();
}

void CPrintFieldList::GetIcons(std::vector<int>& ids) const {
    ids = {kIconField};
}

// Repeats until the operator cancels, so several fields can be added in a row. Each round builds a
// new dialog, which works out its number afresh: once 1004 is saved as the highest, the next one
// proposes 1005.
void CPrintFieldList::NewItem() {
    if (dialog_.CurrentItem() <= 0) return;
    for (;;) {
        CPrintFieldEditDlg edit(dialog_.Database(), dialog_.CurrentItem(), 0, true, window());
        if (edit.exec() != QDialog::Accepted) break;
        dialog_.FillList();
        dialog_.SelectField(edit.Field().number);
    }
}

void CPrintFieldList::ModifyItem() {
    const int row = GetFirstSelected();
    if (dialog_.CurrentItem() <= 0 || row < 0) return;
    CPrintFieldEditDlg edit(dialog_.Database(), dialog_.CurrentItem(), std::atoi(GetItemText(row, 0).c_str()),
                            false, window());
    if (edit.exec() != QDialog::Accepted) return;
    dialog_.FillList();
    // Selected by number and not by row, because the refill has rebuilt the rows and the number
    // itself may have been edited.
    dialog_.SelectField(edit.Field().number);
}

void CPrintFieldList::DeleteItems() {
    const int row = GetFirstSelected();
    if (dialog_.CurrentItem() <= 0 || row < 0) return;
    const int number = std::atoi(GetItemText(row, 0).c_str());
    // Tested here as well, so a module's field stays whichever way this method is called.
    if (number < CPrintField::kFirstUserField) return;
    // Only the field as the list shows it goes.
    std::vector<std::string> shown;
    for (int column = 0; column < GetColumnCount(); ++column)
        shown.push_back(GetItemText(row, column));
    try {
        DeletePrintField(dialog_.Database(), dialog_.CurrentItem(), number, shown);
    } catch (const StoreRefusal& refusal) {
        // There is no return here: the refusal means the stored field differs from the row shown,
        // so the list is read again below. After a database error the list is left as it is.
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    dialog_.FillList();
    // Keeps the position: deleting row 1 selects the row that moved up to 1, and deleting the last
    // of five rows, row 4, selects row 3.
    if (GetItemCount() > 0) SelectItem(std::min(row, GetItemCount() - 1));
}

// ---- The dialog.

CSpecialPrintDlg::CSpecialPrintDlg(CDaoDatabase* db, QWidget* parent)
    : CKwDlg(res::kDlgSpecialPrint, parent),
      db_(db),
      items_(new QComboBox(this)),
      paper_(new QComboBox(this)),
      list_(new CPrintFieldList(*this, this)),
      paperButton_(AddButton(res::kPrintPaperButton, QStringLiteral("纸张"))),
      cancelButton_(AddButton(res::kPrintPaperCancel, QStringLiteral("取消"))) {
    setWindowTitle(QStringLiteral("特殊打印设置"));
    // Editable, so that a size outside kPaperEntries can be typed.
    paper_->setEditable(true);
    SetControlId(items_, res::kPrintItems);
    SetControlId(paper_, res::kPrintPaper);
    SetControlId(list_, res::kPrintFieldList);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("&L.打印项目："), this), 0, 0);
    layout->addWidget(items_, 0, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("&P.纸张尺寸："), this), 1, 0);
    layout->addWidget(paper_, 1, 1);
    layout->addWidget(paperButton_, 1, 2);
    layout->addWidget(cancelButton_, 1, 3);
    layout->addWidget(list_, 2, 0, 1, 4);
    // activated is emitted for the user's choice only, not for setCurrentIndex, which is why
    // OnInitDialog calls TakeItem itself.
    connect(items_, &QComboBox::activated, this, [this] { TakeItem(); });
}

void CSpecialPrintDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    std::vector<int> forms;
    std::vector<std::string> captions;
    if (CRootApp* app = CRootApp::Instance()) app->GetSpecialPrintForms(0, -1, forms, captions, 0);
    items_->clear();
    // Stops at the shorter of the two lists, so a form without a caption is not shown.
    for (std::size_t i = 0; i < forms.size() && i < captions.size(); ++i) {
        char number[16];
        // The number is padded to five characters before the caption, so 12 is followed by three
        // blanks. TakeItem reads it back from the first four characters, so the two must be
        // changed together.
        std::snprintf(number, sizeof number, "%-5d", forms[i]);
        items_->addItem(QString::fromStdString(number + captions[i]));
    }
    if (items_->count() > 0) items_->setCurrentIndex(0);
    paper_->clear();
    for (std::string_view entry : kPaperEntries)
        paper_->addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    list_->Init();
    list_->AddExtendedStyle(0x21);
    // The column order is that of PrintFieldRowTexts.
    list_->SetColumns({60, 150, 120, 60, 60, 60, 60, 120, 150},
                      {"序号", "字域名称", "打印坐标", "字高", "字粗", "斜体", "下划线", "字样", "打印宽度"});
    item_ = -2;  // so that the first take fills the list
    TakeItem();
}

// Does nothing while the item stays the same. An empty item list gives -1, which still differs
// from the -2 set by OnInitDialog, so the first call fills the list and sets the controls even
// then.
void CSpecialPrintDlg::TakeItem() {
    const int index = items_->currentIndex();
    const int item = index < 0 ? -1 : std::atoi(items_->itemText(index).left(4).toStdString().c_str());
    if (item == item_) return;
    item_ = item;
    FillList();
    UpdateControls();
}

// The old rows go first, so without a current item the list stays empty. The paper text is
// refreshed in either case.
void CSpecialPrintDlg::FillList() {
    list_->DeleteAllItems();
    if (item_ > 0) {
        std::vector<CPrintField> fields;
        if (CPrintField::ReadAll(item_, fields, db_) == 0) {
            SupplyDefaultFields();
            CPrintField::ReadAll(item_, fields, db_);
        }
        for (const CPrintField& field : fields)
            list_->AddRow(PrintFieldRowTexts(field), 0);
    }
    ShowPaper();
}

// Without a current item the text shows the sizes a new CKwPrinter starts with.
void CSpecialPrintDlg::ShowPaper() {
    CKwPrinter paper;
    if (item_ > 0) paper.ReadPaperSize(item_, db_);
    paper_->setEditText(QString::fromStdString(PaperText(paper.m_nPaperWidth, paper.m_nPaperLength)));
}

// Drops the old selection first; a number that is not in the list leaves nothing selected.
void CSpecialPrintDlg::SelectField(int number) {
    list_->ClearSelection();
    for (int row = 0; row < list_->GetItemCount(); ++row)
        if (std::atoi(list_->GetItemText(row, 0).c_str()) == number) list_->SelectItem(row);
}

// Applies editingPaper_ to the controls and must be called after each change of it. Locking both
// lists keeps item_ the same until the size is stored or dropped, so it cannot be saved to another
// item.
void CSpecialPrintDlg::UpdateControls() {
    items_->setEnabled(!editingPaper_);
    list_->setEnabled(!editingPaper_);
    paper_->setEnabled(editingPaper_);
    cancelButton_->setVisible(editingPaper_);
    cancelButton_->setEnabled(editingPaper_);
    paperButton_->setText(editingPaper_ ? QStringLiteral("确认") : QStringLiteral("纸张"));
}

// The same button has two roles: the first press unlocks the paper text, the next one checks and
// stores it. A refused size or a failed save leaves the editing state on, with the typed text
// still there.
void CSpecialPrintDlg::OnPaperButton() {
    if (item_ <= 0) return;
    if (!editingPaper_) {
        editingPaper_ = true;
        UpdateControls();
        paper_->setFocus();
        return;
    }
    const PaperInput input = ParsePaperText(paper_->currentText().toStdString());
    if (!input.error.empty()) {
        platform::prompt().message(input.error, platform::Icon::Stop);
        paper_->setFocus();
        return;
    }
    // This printer object only carries the two sides to SavePaperSize; nothing is printed.
    CKwPrinter paper;
    paper.m_nPaperWidth = input.width;
    paper.m_nPaperLength = input.length;
    try {
        paper.SavePaperSize(item_, db_);
    } catch (const platform::SqlError& error) {
        ShowFailure(error);
        return;
    }
    // Shows the accepted size in its standard form: a typed "2100x2970" becomes "2100 x 2970", and
    // "3000*2000" becomes "3000 x 2000 自定义".
    paper_->setEditText(QString::fromStdString(PaperText(input.width, input.length)));
    editingPaper_ = false;
    UpdateControls();
}

void CSpecialPrintDlg::OnPaperCancel() {
    editingPaper_ = false;
    // Reads the stored size again, which replaces whatever was typed.
    ShowPaper();
    UpdateControls();
}

void CSpecialPrintDlg::RestoreDefaults() {
    if (item_ <= 0 || !platform::prompt().ask("真的要恢复默认值值？")) return;
    SupplyDefaultFields();
    FillList();
}

bool CSpecialPrintDlg::OnCommand(int id) {
    switch (id) {
        case res::kPrintPaperButton:
            OnPaperButton();
            return true;
        case res::kPrintPaperCancel:
            OnPaperCancel();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

bool CSpecialPrintDlg::Validate() {
    // The field list is locked while the paper size is edited, so no field is opened then. False
    // is returned in either case, which keeps the dialog open.
    if (!editingPaper_) list_->ModifyItem();
    return false;
}
