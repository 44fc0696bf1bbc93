#pragma once
// Lays out a report cell text run by run: the inline codes (ESC and a letter) switch italic,
// underline, strike-out, weight, face, height and colour, ESC "I" advances the pen by the
// distribution share, and the page characters 20 and 21 show the page number and count on paper
// and are dropped on the screen. Measures, or draws
// with the pen on the text's baseline-bottom.
#include <QColor>
#include <QRect>
#include <string>
#include <string_view>

class QPainter;

struct CBbTextExtent {
    int width = 0;
    int height = 0;
};

struct CBbTextStyle {
    double scale = 1.0;  // zoom / 100 on the screen
    QColor color = Qt::black;
    int share = 0;  // pixels added at every distribution mark
    int stop = -1;  // printable bytes to lay out; -1 all
    // On paper the page characters 20 and 21 show the page number and count; 0 drops them.
    int pageNumber = 0;
    int pageCount = 0;
};

// Measures when `painter` is null; otherwise draws with the text's bottom at `pen.y()`, clipped to
// `clip`.
CBbTextExtent LayoutCellText(QPainter* painter, std::string_view text, const CBbTextStyle& style,
                             QPoint pen = {}, const QRect& clip = {});
// A report colour (red in the low byte) as a Qt colour.
QColor ReportColor(std::int64_t value);
