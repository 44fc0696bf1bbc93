#pragma once
// The printer's device context as the print jobs use it: a painter on the printer in device pixels,
// origin at the top-left corner of the printable area. Texts are placed by a reference point on
// their top edge, aligned left, centred or right of it, which is how every print job lays out its
// columns.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <string_view>

#include "ui/print_driver.h"

class QPrinter;

enum class TextAlign { Left, Centre, Right };

class CPrintDC {
  public:
    // A context on the printer; its painter is active between StartDoc and EndDoc.
    explicit CPrintDC(QPrinter& printer);
    // A context on any other device with the given capabilities (drawing without a printer).
    CPrintDC(QPaintDevice& device, const PrinterCaps& caps, bool printing);
    CPrintDC(const CPrintDC&) = delete;
    CPrintDC& operator=(const CPrintDC&) = delete;

    const PrinterCaps& Caps() const { return caps_; }
    bool IsPrinting() const { return printing_; }
    QPaintDevice& Device() { return device_; }
    QPainter& Painter() { return painter_; }

    bool StartDoc();
    void EndDoc();
    bool IsDocStarted() const { return painter_.isActive(); }

    // The state the text calls draw with; each setter answers the previous value.
    QFont SelectFont(const QFont& font);
    TextAlign SetTextAlign(TextAlign align);
    QColor SetTextColor(const QColor& colour);

    // Width and height of the text in the current font (the height of a line).
    QSize GetTextExtent(std::string_view text) const;
    // Draws the text with its top edge at y and its reference point at x.
    void TextOut(int x, int y, std::string_view text);
    // The same, clipped to the rectangle; `opaque` first fills the rectangle with white.
    void ExtTextOut(int x, int y, const QRect& rect, std::string_view text, bool opaque);

  private:
    QPaintDevice& device_;
    PrinterCaps caps_;
    bool printing_;
    QPainter painter_;
    QFont font_;
    TextAlign align_ = TextAlign::Left;
    QColor colour_ = Qt::black;
};

// The width of printed rules: the pixels of a quarter millimetre, at least 1.
int GetPrintScale(const CPrintDC& dc);
