#pragma once
// Typing over a proposed value: focus that arrives in an edit field by Tab or Shift+Tab, by a dialog
// opening, or by the program putting the caret there (after a refused value, after a chooser closed)
// selects the field's whole text, so the first key typed replaces it. A click places the caret where
// it falls, and a field coming back from its own context menu keeps its selection.
#include <Qt>

class QLineEdit;

namespace ui {

bool FocusSelectsText(Qt::FocusReason reason);
// Selects the field's text when focus arrived for such a reason.
void SelectTextOnFocus(QLineEdit& edit, Qt::FocusReason reason);

}  // namespace ui
