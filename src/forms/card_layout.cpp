/*
 * Keeps a card's boxes in card units and paints them, with a title band above, at screen or
 * printer scale. ComputeScales finds the fields' bounding box and the screen scales;
 * SetPrinterResolution derives the printer scales from that same box, so it has to run later. Draw
 * picks one set of scales by the device context's printing state, turns card rectangles into
 * device rectangles and leaves lines and text to the fields. A change to fields, margins or sizes
 * reaches the scales only when they are computed again.
 */
#include "forms/card_layout.h"

#include <algorithm>
#include <utility>

#include "forms/card_print_setting.h"
#include "forms/form_page_draw.h"
#include "platform/sql_error.h"

namespace {

constexpr std::int32_t kLineColour = 0;

// The lines of a field's text: every "\" ends one.
std::vector<std::string_view> SplitCardText(std::string_view text) {
    // An empty text still gives one empty line, so CCardField::Draw never divides by zero; "A\B\"
    // gives three, the last one empty. The views point into the text, which must outlive them.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\\', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

KwLogFont Scaled(const KwLogFont& font, double factor) {
    KwLogFont copy = font;
    copy.lfHeight = static_cast<int>(copy.lfHeight * factor);
    return copy;
}

}  // namespace

// ---- A field.

void CCardField::Set(std::string text_, int left_, int top_, int right_, int bottom_, int leftBorder_,
                     int topBorder_, int rightBorder_, int bottomBorder_, int overlay_, int style0,
                     int style1, int alignment_, int style2, int style3, int style4, int style5) {
    text = std::move(text_);
    left = left_;
    top = top_;
    right = right_;
    bottom = bottom_;
    leftBorder = leftBorder_;
    topBorder = topBorder_;
    rightBorder = rightBorder_;
    bottomBorder = bottomBorder_;
    overlay = overlay_;
    styles = {style0, style1, style2, style3, style4, style5};
    alignment = alignment_;
}

// Left and right stay untouched, because Rect takes the band's width from SpanX and only its
// height from top and bottom.
void CCardField::SetTitle(int height, std::string text_) {
    text = std::move(text_);
    top = 0;
    bottom = height;
    leftBorder = topBorder = rightBorder = bottomBorder = kCardNoLine;
    overlay = 0;
}

void CCardField::Draw(CFormDC& dc, const KwRect& box, const KwLogFont& font, std::int32_t colour,
                      bool overlayPrinting) const {
    const int lw = std::max(1, dc.PenUnit());
    const bool overlayNow = overlayPrinting && dc.IsPrinting();
    const auto [l, t, r, b] = box;
    // The text keeps its place whether the lines are printed or not (overlay printing fills forms
    // that already carry them).
    int textLeft = l;
    int textTop = t;
    if (leftBorder != kCardNoLine) textLeft = l + (leftBorder == kCardDoubleLine ? lw : 0) + 1;
    if (topBorder != kCardNoLine) textTop = t + (topBorder == kCardDoubleLine ? lw : 0) + 1;
    if (!overlayNow) {
        const auto line = [&](int x1, int y1, int x2, int y2) { dc.Line(x1, y1, x2, y2, kLineColour, lw); };
        if (leftBorder != kCardNoLine) line(l, t, l, b);
        if (leftBorder == kCardDoubleLine) line(l + lw, t, l + lw, b);
        if (topBorder != kCardNoLine) line(l, t, r, t);
        if (topBorder == kCardDoubleLine) line(l, t + lw, r, t + lw);
        // The right and bottom lines run on by one pen width so that the corner closes with double
        // lines as well.
        if (rightBorder != kCardNoLine) line(r, t, r, b + lw);
        if (rightBorder == kCardDoubleLine) line(r + lw, t, r + lw, b + lw);
        if (bottomBorder != kCardNoLine) line(l, b, r + lw, b);
        if (bottomBorder == kCardDoubleLine) line(l, b + lw, r + lw, b + lw);
    }
    if (overlayNow && overlay == 0) return;

    // Depending on the alignment, x is the text's left edge, middle or right edge; the measured
    // width turns it into a left edge below. Values other than left and right count as centred.
    int x = (textLeft + r) / 2;
    if (alignment == kCardAlignLeft) x = textLeft + 2 * lw + 3;
    if (alignment == kCardAlignRight) x = r - 5;
    const std::vector<std::string_view> lines = SplitCardText(text);
    const int k = static_cast<int>(lines.size());
    const int height = b - textTop;
    for (int i = 0; i < k; ++i) {
        // Multiplying before dividing spreads the remainder, so the bands meet without gaps and
        // the last ends at b: a height of 50 with three lines gives edges at 0, 16, 33 and 50.
        const int bandTop = textTop + i * height / k;
        const int bandBottom = textTop + (i + 1) * height / k;
        const KwSize size = dc.Measure(lines[i], font);
        int left = x;
        if (alignment == kCardAlignRight) left = x - size.width;
        if (alignment != kCardAlignLeft && alignment != kCardAlignRight) left = x - size.width / 2;
        const KwRect clip{textLeft + 2 * lw - 2, bandTop + 2 * lw - 2, r - 2 * lw + 2, bandBottom};
        dc.Text(left, bandTop + (bandBottom - bandTop - size.height) / 2, lines[i], font, colour, &clip,
                true);
    }
}

// ---- The layout.

CCardLayout::CCardLayout() {
    const CCardPrintSetting defaults;
    titleFont = defaults.titleFont;
    bodyFont = defaults.bodyFont;
    title.SetTitle(30, "");
}

CCardLayout::~CCardLayout() = default;

void CCardLayout::LoadSettings(CDaoDatabase* settings, int settingsKey, int titleHeight,
                               const std::string& defaultTitle) {
    key = settingsKey;
    CCardPrintSetting s;
    s.key = key;
    try {
        // Load may throw after some rows are applied, so the handler replaces the whole record
        // instead of keeping a mixture.
        if (settings) s.Load(settings);
    } catch (const platform::SqlError&) {
        // Without readable settings the card shows with its defaults.
        s = CCardPrintSetting();
    }
    title.SetTitle(titleHeight, s.title.empty() ? defaultTitle : s.title);
    if (s.screenWidth != 0 && s.screenHeight != 0) {
        screenWidth = s.screenWidth;
        screenHeight = s.screenHeight;
    }
    printMargins = {s.margins[0], s.margins[1], s.margins[2], s.margins[3]};
    // Load has already turned the paper for landscape, so it is copied as it stands, whereas
    // TakeSettings turns it itself.
    paperWidth = s.paperWidth;
    paperLength = s.paperLength;
    titleColour = s.titleColour;
    bodyColour = s.bodyColour;
    titleFont = s.titleFont;
    bodyFont = s.bodyFont;
    landscape = s.landscape;
}

void CCardLayout::TakeSettings(const CCardPrintSetting& s) {
    if (!s.title.empty()) title.text = s.title;
    printMargins = {s.margins[0], s.margins[1], s.margins[2], s.margins[3]};
    screenWidth = s.screenWidth;
    screenHeight = s.screenHeight;
    paperWidth = s.paperWidth;
    paperLength = s.paperLength;
    // The dialog hands over upright paper: 2100 x 2970 becomes 2970 x 2100 for landscape. A record
    // fresh from Load is turned already and would be turned back here.
    if (s.landscape != 0) std::swap(paperWidth, paperLength);
    titleColour = s.titleColour;
    bodyColour = s.bodyColour;
    titleFont = s.titleFont;
    bodyFont = s.bodyFont;
    landscape = s.landscape;
}

int CCardLayout::SpanX() const {
    const int span = bounds.right - bounds.left;
    if (span > 0) return span;
    return std::max(1, screenWidth - screenMargins.left - screenMargins.right);
}

int CCardLayout::SpanY() const {
    const int span = title.bottom - title.top + bounds.bottom - bounds.top;
    if (span > 0) return span;
    return std::max(1, screenHeight - screenMargins.top - screenMargins.bottom);
}

void CCardLayout::ComputeScales() {
    bounds = KwRect{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const CCardField& f = fields[i];
        // The first field replaces the empty box instead of being merged with it; otherwise the
        // origin would count as part of every card.
        if (i == 0) {
            bounds = {f.left, f.top, f.right, f.bottom};
            continue;
        }
        bounds.left = std::min(bounds.left, f.left);
        bounds.top = std::min(bounds.top, f.top);
        bounds.right = std::max(bounds.right, f.right);
        bounds.bottom = std::max(bounds.bottom, f.bottom);
    }
    // With the default screen of 790 x 470 and margins of 10, a card 385 wide is scaled by 770 /
    // 385 = 2; a title of 30 above fields 270 high gives 450 / 300 = 1.5 downwards.
    screenSx = static_cast<double>(screenWidth - screenMargins.left - screenMargins.right) / SpanX();
    screenSy = static_cast<double>(screenHeight - screenMargins.bottom - screenMargins.top) / SpanY();
}

void CCardLayout::SetPrinterResolution(int dpiX, int dpiY) {
    constexpr double kDotsPerTenthMm = 0.003937824;
    const bool turned = landscape != 0;
    // One inch is 254 tenths of a millimetre, so 600 dpi gives about 2.36 dots per tenth.
    // Landscape exchanges the two resolutions, as the paper's sides are already exchanged.
    marginFx = (turned ? dpiY : dpiX) * kDotsPerTenthMm;
    marginFy = (turned ? dpiX : dpiY) * kDotsPerTenthMm;
    // A body font of height 12 becomes 72 dots at 600 dpi, which is 0.12 inch at any resolution.
    printFontFactor = (turned ? dpiX : dpiY) * 0.01;
    printSx = static_cast<double>(paperWidth - printMargins.left - printMargins.right) / SpanX() * marginFx;
    printSy = static_cast<double>(paperLength - printMargins.top - printMargins.bottom) / SpanY() * marginFy;
}

CCardLayout::DeviceScales CCardLayout::Scales(bool printing) const {
    if (!printing) return {screenMargins.left, screenMargins.top, screenSx, screenSy};
    return {static_cast<int>((printMargins.left - printOffsetX) * marginFx),
            static_cast<int>((printMargins.top - printOffsetY) * marginFy), printSx, printSy};
}

KwRect CCardLayout::Rect(const DeviceScales& d, int index, bool titleBand) const {
    // The title's lower edge is also the origin of the fields, so truncation can't open a gap
    // between them. With a top of 10, a title of 30 and sy 1.5 it lies at 10 + 45 = 55.
    const int bandBottom = d.top + static_cast<int>((title.bottom - title.top) * d.sy);
    if (titleBand) return {d.left, d.top, d.left + static_cast<int>(SpanX() * d.sx), bandBottom};
    if (index < 0 || index >= static_cast<int>(fields.size())) return {};
    const CCardField& f = fields[static_cast<std::size_t>(index)];
    // Each edge is converted from its own card coordinate, not from a width, so boxes that share
    // an edge share the same pixel.
    const auto x = [&](int v) { return d.left + static_cast<int>((v - bounds.left) * d.sx); };
    const auto y = [&](int v) { return bandBottom + static_cast<int>((v - bounds.top) * d.sy); };
    return {x(f.left), y(f.top), x(f.right), y(f.bottom)};
}

KwRect CCardLayout::GetFieldRect(int index, bool titleBand) const {
    return Rect(Scales(false), index, titleBand);
}

void CCardLayout::Draw(CFormDC& dc, bool overlay) const {
    const bool printing = dc.IsPrinting();
    const DeviceScales d = Scales(printing);
    const double factor = printing ? printFontFactor : 1.0;
    title.Draw(dc, Rect(d, 0, true), Scaled(titleFont, factor), titleColour, overlay);
    const KwLogFont body = Scaled(bodyFont, factor);
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        fields[static_cast<std::size_t>(i)].Draw(dc, Rect(d, i, false), body, bodyColour, overlay);
}
