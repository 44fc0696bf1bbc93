#include "ui/label_mnemonics.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <optional>

namespace ui {

namespace {

struct Slot {
    QLayout* layout;
    int index;
};

std::optional<Slot> FindSlot(QLayout& layout, const QWidget& widget) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item->widget() == &widget) return Slot{&layout, i};
        if (QLayout* inner = item->layout()) {
            if (auto slot = FindSlot(*inner, widget)) return slot;
        }
    }
    return std::nullopt;
}

bool TakesFocus(const QWidget& widget) {
    return (widget.focusPolicy() & Qt::TabFocus) != 0;
}

// The control an item stands for: the widget itself when it takes the focus, else its focus proxy
// or first focusable child (a list inside its frame, say); none for a label or a bare widget.
QWidget* ControlOf(QLayoutItem* item);

QWidget* ControlOfWidget(QWidget& widget) {
    if (qobject_cast<QLabel*>(&widget)) return nullptr;
    if (widget.focusProxy()) return widget.focusProxy();
    if (TakesFocus(widget)) return &widget;
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (TakesFocus(*child) && child->isVisibleTo(&widget)) return child;
    }
    return nullptr;
}

// A nested layout beside a label is its field group: a prefix shown before an edit, say.
QWidget* ControlOfLayout(QLayout& layout) {
    for (int i = 0; i < layout.count(); ++i) {
        if (QWidget* control = ControlOf(layout.itemAt(i))) return control;
    }
    return nullptr;
}

QWidget* ControlOf(QLayoutItem* item) {
    if (!item) return nullptr;
    if (QWidget* widget = item->widget()) return ControlOfWidget(*widget);
    if (QLayout* layout = item->layout()) return ControlOfLayout(*layout);
    return nullptr;
}

QWidget* NextInBox(const QBoxLayout& box, int index) {
    for (int i = index + 1; i < box.count(); ++i) {
        QLayoutItem* item = box.itemAt(i);
        if (!item->spacerItem()) return ControlOf(item);
    }
    return nullptr;
}

// The nearest item to the right in the label's row when it is a control, else the field right
// below the label (a heading over its list).
QWidget* NextInGrid(const QGridLayout& grid, int index) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid.getItemPosition(index, &row, &column, &rows, &columns);
    QLayoutItem* right = nullptr;
    int rightColumn = 0;
    QLayoutItem* below = nullptr;
    for (int i = 0; i < grid.count(); ++i) {
        int r = 0, c = 0, rs = 0, cs = 0;
        grid.getItemPosition(i, &r, &c, &rs, &cs);
        QLayoutItem* item = grid.itemAt(i);
        if (item->spacerItem()) continue;
        if (r <= row && row < r + rs && c >= column + columns && (!right || c < rightColumn)) {
            right = item;
            rightColumn = c;
        }
        // Below, only a field of its own: not a row of buttons or a nested layout.
        if (r == row + rows && c <= column && column < c + cs && item->widget() &&
            !qobject_cast<QAbstractButton*>(item->widget()))
            below = item;
    }
    if (QWidget* control = ControlOf(right)) return control;
    return ControlOf(below);
}

QWidget* NextControl(const Slot& slot) {
    if (auto* grid = qobject_cast<QGridLayout*>(slot.layout)) return NextInGrid(*grid, slot.index);
    if (auto* box = qobject_cast<QBoxLayout*>(slot.layout)) return NextInBox(*box, slot.index);
    return nullptr;
}

bool IsPlainText(const QLabel& label) {
    return label.textFormat() == Qt::PlainText ||
           (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

QWidget* BuddyFor(const QLabel& label) {
    QWidget* parent = label.parentWidget();
    QLayout* layout = parent ? parent->layout() : nullptr;
    if (!layout) return nullptr;
    const auto slot = FindSlot(*layout, label);
    return slot ? NextControl(*slot) : nullptr;
}

}  // namespace

bool HasMnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return true;
        ++i;
    }
    return false;
}

QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

void BindLabelMnemonics(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() || !IsPlainText(*label) || !HasMnemonic(label->text())) continue;
        if (QWidget* buddy = BuddyFor(*label)) {
            label->setBuddy(buddy);
        } else {
            label->setText(WithoutMnemonic(label->text()));
        }
    }
}

}  // namespace ui
