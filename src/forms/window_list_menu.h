#pragma once
// The open document windows at the end of a 窗口 menu, as multiple-document programs list them.
class QMdiArea;
class QMenu;

// Lists the windows of `area` after the menu's own items: a separator, then "&1 <caption>" and so on, the
// active window checked; choosing one activates it. Call it each time the menu is about to show: the list
// made the previous time is replaced.
void ListDocumentWindows(QMenu& menu, const QMdiArea& area);
