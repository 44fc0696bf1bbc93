#pragma once
// Printing and previewing a card: one page on the application's printer, drawn by the view that
// prints it (a module's view may change the card's fields for the printed page).
#include <functional>

class CCardLayout;
class CFormDC;
class QWidget;

using CardPageDraw = std::function<void(CFormDC& dc)>;

// Command 57608 prints without the print dialog, any other with it. In overlay printing the
// device context says so, and the lines and the texts of fields not meant for it are left out.
// True when the page was printed.
bool PrintCard(CCardLayout& layout, int command, bool overlay, const CardPageDraw& draw);
// The page in the print preview window.
void PreviewCard(CCardLayout& layout, bool overlay, const CardPageDraw& draw, QWidget* parent);
