/*
 * Draws text on a printer or another paint device. Font, alignment and colour are kept in the
 * context, not in the painter, and are applied at each output, so they can be chosen and measured
 * before the document starts and outlast a painter restore.
 */
#include "ui/print_dc.h"

#include <QFontMetrics>
#include <QPrinter>

#include "core/print_helpers.h"

namespace {

QString toQ(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

CPrintDC::CPrintDC(QPrinter& printer) : CPrintDC(printer, MeasurePrinter(printer), true) {}

CPrintDC::CPrintDC(QPaintDevice& device, const PrinterCaps& caps, bool printing)
    : device_(device), caps_(caps), printing_(printing) {}

bool CPrintDC::StartDoc() {
    return painter_.begin(&device_);
}

void CPrintDC::EndDoc() {
    if (painter_.isActive()) painter_.end();
}

QFont CPrintDC::SelectFont(const QFont& font) {
    QFont previous = font_;
    font_ = font;
    return previous;
}

TextAlign CPrintDC::SetTextAlign(TextAlign align) {
    const TextAlign previous = align_;
    align_ = align;
    return previous;
}

QColor CPrintDC::SetTextColor(const QColor& colour) {
    QColor previous = colour_;
    colour_ = colour;
    return previous;
}

// Measured against the device, so the result is in its pixels, not the screen's.
QSize CPrintDC::GetTextExtent(std::string_view text) const {
    const QFontMetrics metrics(font_, &device_);
    return {metrics.horizontalAdvance(toQ(text)), metrics.height()};
}

void CPrintDC::TextOut(int x, int y, std::string_view text) {
    const QString qtext = toQ(text);
    const QFontMetrics metrics(font_, &device_);
    const int width = metrics.horizontalAdvance(qtext);
    int left = x;
    // With x at 500 and a text 120 wide, the left edge is 440 when centred and 380 when
    // right-aligned.
    if (align_ == TextAlign::Centre) left = x - width / 2;
    if (align_ == TextAlign::Right) left = x - width;
    painter_.setFont(font_);
    painter_.setPen(colour_);
    // The painter places text by its baseline, so the ascent turns the top edge into one.
    painter_.drawText(left, y + metrics.ascent(), qtext);
}

void CPrintDC::ExtTextOut(int x, int y, const QRect& rect, std::string_view text, bool opaque) {
    // Saving and restoring keeps the clip from cutting off later drawing.
    painter_.save();
    if (opaque) painter_.fillRect(rect, Qt::white);
    painter_.setClipRect(rect);
    TextOut(x, y, text);
    painter_.restore();
}

int GetPrintScale(const CPrintDC& dc) {
    return GetPrintScale(dc.IsPrinting(), dc.Caps().horzRes, dc.Caps().horzSize);
}
