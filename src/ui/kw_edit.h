#pragma once
// The edit field of the dialogs: it refuses input that would make its text break its value type
// specification (typed characters are dropped; a paste or a text set by the program that breaks it
// is replaced by the last valid text), F12 opens the calculator with the field's number and writes
// the result back when the field is writable, and focus arriving by the keyboard, a dialog opening or
// the program selects the text (ui/select_on_focus.h), so a proposed value is typed over.
#include <QLineEdit>
#include <string>

class CKwEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit CKwEdit(QWidget* parent = nullptr);

    // The value type (see core/typed_value.h) and its two limits; "MDBSTRING" is kept as
    // "STRING NOT |[]'". An empty specification accepts everything.
    void SetInputMode(const std::string& specification, int firstLimit = -1, int secondLimit = -1);
    const std::string& InputMode() const { return specification_; }

    // Not read-only, enabled and visible: the calculator may send its result into the field.
    bool IsWritable() const;
    // What F12 does: the calculator with the field's number.
    void OpenCalculator();

  signals:
    // Typed, composed or pasted text was refused, so that a dialog can say what the field takes.
    void inputRefused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    bool Accepts(const std::string& text) const;
    // The text with the selection (or nothing, at the cursor) replaced by the typed text.
    std::string Candidate(const QString& typed) const;
    void CheckChangedText(const QString& text);

    std::string specification_;
    int firstLimit_ = -1;
    int secondLimit_ = -1;
    std::string lastValid_;
    bool restoring_ = false;
};
