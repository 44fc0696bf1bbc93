/*
 * Creates or edits one note field of a form definition in a dialog. The constructor loads a
 * working copy, note_, and chooses which controls are open and which edit lengths are allowed.
 * DoDataExchange fills the controls from that copy, and Validate reads them back and stores the
 * result in the definition. def_.notes stays untouched until the last check has passed, so a
 * cancelled dialog needs no undo.
 */
#include "forms/head_note_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "forms/form_properties.h"
#include "forms/head_note_rules.h"
#include "forms/kw_doc.h"
#include "platform/prompt.h"
#include "res/form_edit_ids.h"
#include "ui/kw_edit.h"

namespace {

constexpr int kTextBytes = 50;
// Rows count from 1 in the dialog and from 0 in the stored field: 1 to 15 here is nRow 0 to 14.
constexpr int kMaxRow = 15;
constexpr int kMaxPosition = 100;
constexpr int kNewLength = 10;
constexpr int kUserLength = 50;

}  // namespace

// The definition is held by reference and must outlive the dialog. For an existing field index
// must lie within def.notes, otherwise at() throws; for a new one it is not used, so -1 will do.
CHeadNoteDlg::CHeadNoteDlg(CFormDef& def, CKwDoc& doc, bool isNew, int index, QWidget* parent)
    : CKwPlaceDlg(res::kDlgHeadNote, parent),
      def_(def),
      isNew_(isNew),
      index_(index),
      prompt_(new CKwEdit(this)),
      words_(new CKwEdit(this)),
      row_(new QSpinBox(this)),
      position_(new QSpinBox(this)),
      length_(new QSpinBox(this)),
      head_(new QRadioButton(QStringLiteral("表头"), this)),
      tail_(new QRadioButton(QStringLiteral("表尾"), this)),
      overlay_(new QRadioButton(QStringLiteral("套打"), this)),
      noOverlay_(new QRadioButton(QStringLiteral("不套打"), this)) {
    setWindowTitle(QStringLiteral("表头表尾属性修改"));
    if (isNew_) {
        // Starts in the head on the first line, with overlay on and the system flag off. Both
        // texts are empty and have to be filled in before Validate accepts them.
        note_.Set(0, 0, 0, 1, 0, "", "");
        lengthRange_ = {0, kNewLength};
        length_->setEnabled(false);
    } else {
        note_ = def.notes.at(static_cast<std::size_t>(index_));
        if (note_.bIsSystem) {
            // The module's own field of that prompt bounds the edit length.
            CFormDef defaults = def;
            // The defaults are built in a copy, so the definition being edited keeps its fields.
            // Emptying the list first keeps those fields out of the search below.
            defaults.notes.clear();
            doc.DefineDefaultNotes(&defaults);
            // The field's own length is the limit when the document defines no fields. With fields
            // but no equal prompt, the first one's length is used.
            int longest = note_.EditLength();
            if (!defaults.notes.empty()) {
                const auto same = std::ranges::find(defaults.notes, note_.sNote, &CFormHeadNote::sNote);
                longest = (same != defaults.notes.end() ? *same : defaults.notes.front()).EditLength();
            }
            // The lower bound of 1 keeps the range from being empty: a default length of 12 gives
            // 1 to 12, a length of 0 gives 1 to 1.
            lengthRange_ = {1, std::max(longest, 1)};
            prompt_->setEnabled(false);
            words_->setEnabled(false);
        } else {
            lengthRange_ = {0, kUserLength};
            length_->setEnabled(false);
        }
    }
    // The ranges must be set before setValue, because a spin box clamps: under Qt's default
    // maximum of 99 a position of 100 would show as 99.
    row_->setRange(1, kMaxRow);
    position_->setRange(0, kMaxPosition);
    // Wider than lengthRange_ may be, so a length of 30 can be typed where 12 is the limit;
    // Validate then refuses it with a message.
    length_->setRange(0, kUserLength);

    const struct {
        QWidget* widget;
        int id;
    } ids[] = {{prompt_, res::kIdcNotePrompt},
               {words_, res::kIdcNoteWords},
               {row_, res::kIdcNoteRow},
               {position_, res::kIdcNotePosition},
               {length_, res::kIdcNoteLength},
               {head_, res::kIdcNoteHead},
               {tail_, res::kIdcNoteTail},
               {overlay_, res::kIdcNoteOverlay},
               {noOverlay_, res::kIdcNoteNoOverlay}};
    for (const auto& entry : ids)
        SetControlId(entry.widget, entry.id);
    prompt_->SetInputMode("MDBSTRING", kTextBytes);
    words_->SetInputMode("MDBSTRING", kTextBytes);

    // Sibling radio buttons exclude each other in Qt, and these four share a parent until pair()
    // moves them into boxes. The groups make area and overlay independent choices.
    auto* areas = new QButtonGroup(this);
    areas->addButton(head_);
    areas->addButton(tail_);
    auto* overlays = new QButtonGroup(this);
    overlays->addButton(overlay_);
    overlays->addButton(noOverlay_);

    auto* layout = new QGridLayout(this);
    int line = 0;
    const auto addRow = [&](const char* label, QWidget* field, const char* unit = nullptr) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this), line, 0);
        layout->addWidget(field, line, 1);
        if (unit) layout->addWidget(new QLabel(QString::fromUtf8(unit), this), line, 2);
        ++line;
    };
    const auto pair = [this](QWidget* a, QWidget* b) {
        auto* box = new QWidget(this);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->addWidget(a);
        boxLayout->addWidget(b);
        return box;
    };
    addRow("字域提示：", prompt_);
    addRow("显示内容：", words_);
    addRow("显  示  行  次", row_, "行");
    addRow("", pair(head_, tail_));
    addRow("栏位置在表宽的", position_, "%处");
    addRow("", pair(overlay_, noOverlay_));
    addRow("编辑框的长度为", length_, "个字符");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton(res::kIdOk, QStringLiteral("&S.确认")));
    buttons->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")));
    layout->addLayout(buttons, line, 0, 1, 3);
}

void CHeadNoteDlg::DoDataExchange(bool save) {
    if (save) return;  // Validate reads the controls in the order of its checks
    prompt_->setText(QString::fromStdString(note_.sNote));
    words_->setText(QString::fromStdString(note_.sWords));
    (note_.bIsTail ? tail_ : head_)->setChecked(true);
    (note_.bIsUse ? overlay_ : noOverlay_)->setChecked(true);
    // Must mirror the row - 1 in Validate, or each pass through the dialog would move the field by
    // a line.
    row_->setValue(note_.nRow + 1);
    position_->setValue(note_.Position());
    length_->setValue(note_.EditLength());
}

// The result is false in every case, so a failed check can report, move the focus and leave
// Validate in one statement.
bool CHeadNoteDlg::Refuse(const char* message, QWidget* focus) {
    platform::prompt().message(message);
    focus->setFocus();
    return false;
}

// The first failed check ends the method, so one message appears at a time. Success also stores
// the field; no separate save step follows.
bool CHeadNoteDlg::Validate() {
    const std::string prompt = TrimTrailing(prompt_->text().toStdString());
    const std::string words = TrimTrailing(words_->text().toStdString());
    // Parses the text rather than value(), which can still hold the previous number when the box
    // has been emptied. Empty or non-numeric text fails like a number out of range.
    const auto number = [](const QSpinBox* spin, int low, int high, int& value) {
        bool ok = false;
        value = spin->text().trimmed().toInt(&ok);
        return ok && value >= low && value <= high;
    };
    int row = 0;
    int position = 0;
    int length = 0;
    if (!number(row_, 1, kMaxRow, row)) return Refuse("显示行次超界！", row_);
    if (!number(position_, 0, kMaxPosition, position)) return Refuse("栏位置超界！", position_);
    if (!number(length_, lengthRange_.first, lengthRange_.second, length))
        return Refuse("编辑框长度不合适！", length_);
    // A system field's texts cannot be typed here: the module's own texts stand, even empty ones.
    if (prompt_->isEnabled() && prompt.empty()) return Refuse("字域提示不能为空，重输！", prompt_);
    if (words_->isEnabled() && words.empty()) return Refuse("显示内容不能为空，重输！", words_);
    const int packed = PackNotePercent(length, position);
    const int isTail = tail_->isChecked() ? 1 : 0;
    if (isNew_ && NotePlaceTaken(def_, isTail, row - 1, packed % 100))
        return Refuse("该字域的位置已存在!", position_);
    // An edited field skips its own entry, or keeping its prompt would count as a duplicate.
    if (NotePromptTaken(def_, prompt, isNew_ ? -1 : index_)) return Refuse("该字域提示已存在!", prompt_);

    // Starting from note_ keeps any member that Set does not assign. The system flag is carried
    // over and cannot be gained here.
    CFormHeadNote edited = note_;
    edited.Set(isTail, row - 1, packed, overlay_->isChecked() ? 1 : 0, isNew_ ? 0 : note_.bIsSystem, prompt,
               words);
    // A new field goes to the end and an edited one keeps its place. index_ dates from
    // construction, so the list must not be reordered while the dialog is open.
    if (isNew_)
        def_.notes.push_back(edited);
    else
        def_.notes[static_cast<std::size_t>(index_)] = edited;
    return true;
}
