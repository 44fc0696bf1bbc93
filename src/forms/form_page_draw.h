#pragma once
// The device a form page is drawn on: the screen, a printed page or a preview page. The grid view
// draws only through these primitives, so a test can record what a page would show. Coordinates
// are the device's pixels with the layout's origin (the view's horizontal scroll is applied by the
// painter before drawing).
#include <string>
#include <string_view>
#include <vector>

#include "core/log_font.h"
#include "forms/form_view_geometry.h"

class QPainter;
class QPaintDevice;

class CFormDC {
  public:
    CFormDC(bool printing, int firstRow, int penUnit) : device_{printing, firstRow}, penUnit_(penUnit) {}
    virtual ~CFormDC() = default;
    CFormDC(const CFormDC&) = delete;
    CFormDC& operator=(const CFormDC&) = delete;

    const FormDevice& Device() const { return device_; }
    bool IsPrinting() const { return device_.printing; }
    int FirstRow() const { return device_.firstRow; }
    int PenUnit() const { return penUnit_; }
    // Overlay printing: the form's ruling, title and headings are left out.
    bool IsOverlay() const { return overlay_; }
    void SetOverlay(bool on) { overlay_ = on; }

    virtual void Line(int x1, int y1, int x2, int y2, std::int32_t colour, int width) = 0;
    // Text with its top edge at y, in the font (positive height in device pixels) and colour;
    // clipped to `clip` when given, whose background is filled first when `opaque`.
    virtual void Text(int x, int y, std::string_view text, const KwLogFont& font, std::int32_t colour,
                      const KwRect* clip, bool opaque) = 0;
    // Fills with the background (white).
    virtual void Erase(const KwRect& box) = 0;
    virtual void Invert(const KwRect& box) = 0;
    // A one-pixel frame.
    virtual void Frame(const KwRect& box, std::int32_t colour) = 0;
    // Width and line height of the text in the font on this device.
    virtual KwSize Measure(std::string_view text, const KwLogFont& font) = 0;

  private:
    FormDevice device_;
    int penUnit_;
    bool overlay_ = false;
};

// A device context over a painter (screen, printer, preview).
class CPainterFormDC : public CFormDC {
  public:
    CPainterFormDC(QPainter& painter, QPaintDevice* device, bool printing, int firstRow, int penUnit)
        : CFormDC(printing, firstRow, penUnit), painter_(painter), device_(device) {}

    void Line(int x1, int y1, int x2, int y2, std::int32_t colour, int width) override;
    void Text(int x, int y, std::string_view text, const KwLogFont& font, std::int32_t colour,
              const KwRect* clip, bool opaque) override;
    void Erase(const KwRect& box) override;
    void Invert(const KwRect& box) override;
    void Frame(const KwRect& box, std::int32_t colour) override;
    KwSize Measure(std::string_view text, const KwLogFont& font) override;

  private:
    QPainter& painter_;
    QPaintDevice* device_;
};

// Width of a text in a font on a device (the screen when none), the font height in device pixels.
int MeasureTextWidth(std::string_view text, const KwLogFont& font, const QPaintDevice* device);

// The lines of a heading block's text: "\\" is one backslash, a single "\" ends a line.
std::vector<std::string> SplitBlockText(std::string_view text);

// Where a line of block text starts in a box from left to right: at the left when it fills the box
// to within 4; else centred ("MID"), 2 in from the left ("LEFT") or 2 in from the right.
int BlockTextX(int left, int right, int textWidth, std::string_view alignment);

// Where aligned cell text starts between the cell's inner edges.
int AlignedTextX(int innerLeft, int innerRight, int textWidth, std::string_view alignment);
