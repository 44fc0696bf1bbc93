/*
 * Checks a focus reason against a fixed list and selects the edit field's whole text on a match;
 * otherwise caret and selection stay as they are.
 */
#include "ui/select_on_focus.h"

#include <QLineEdit>
#include <algorithm>
#include <array>

namespace ui {

bool FocusSelectsText(Qt::FocusReason reason) {
    constexpr std::array kSelecting = {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ShortcutFocusReason,
                                       Qt::ActiveWindowFocusReason, Qt::OtherFocusReason};
    return std::ranges::find(kSelecting, reason) != kSelecting.end();
}

void SelectTextOnFocus(QLineEdit& edit, Qt::FocusReason reason) {
    if (FocusSelectsText(reason)) edit.selectAll();
}

}  // namespace ui
