#pragma once
// A card: one record shown as a fixed arrangement of labelled boxes, like a printed index card.
// The module fills the boxes (fields) in card units, a coordinate space of its own choosing; the
// layout stretches them below a title band to fill the card's screen size, or its paper within the
// margins when printing, and draws them on the screen and on printed pages alike through the form
// views' device context. Its fonts, margins, paper and screen size are the card's print settings.
#include <array>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/log_font.h"
#include "forms/form_view_geometry.h"

class CFormDC;
class CCardPrintSetting;
struct CPrintInfo;
class QWidget;

// Text alignments of a field.
inline constexpr int kCardAlignLeft = 0;
inline constexpr int kCardAlignRight = 2;
inline constexpr int kCardAlignCentre = 6;

// Border kinds of a field's sides.
inline constexpr int kCardNoLine = 0;
inline constexpr int kCardSingleLine = 1;
inline constexpr int kCardDoubleLine = 2;

// One box of a card.
class CCardField {
  public:
    // The six integers a module keeps with each box; the layout only copies them.
    using Styles = std::array<int, 6>;

    void Set(std::string text, int left, int top, int right, int bottom, int leftBorder, int topBorder,
             int rightBorder, int bottomBorder, int overlay, int style0, int style1, int alignment,
             int style2, int style3, int style4, int style5);
    // The title band: from 0 to the height, no borders, never printed in overlay printing.
    void SetTitle(int height, std::string text);
    // Draws the field in `box` (device pixels): its lines unless overlay printing, then its lines
    // of text ("\" separates them) in equal bands, each clipped to the box and on an opaque ground.
    void Draw(CFormDC& dc, const KwRect& box, const KwLogFont& font, std::int32_t colour, bool overlay) const;

    std::string text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int leftBorder = kCardSingleLine;
    int topBorder = kCardSingleLine;
    int rightBorder = kCardNoLine;
    int bottomBorder = kCardNoLine;
    Styles styles{1, 1, 0, 2, 2, 1};
    int alignment = kCardAlignCentre;
    int overlay = 1;  // the text is printed in overlay printing too
};

class CCardLayout {
  public:
    CCardLayout();
    virtual ~CCardLayout();
    CCardLayout(const CCardLayout&) = default;
    CCardLayout& operator=(const CCardLayout&) = default;

    // Reads the card's stored print settings (from the settings database) and takes them over; the
    // title is the stored one or else the default title.
    void LoadSettings(CDaoDatabase* settings, int key, int titleHeight, const std::string& defaultTitle);
    // Takes over a confirmed page setup. An empty title keeps the layout's own.
    void TakeSettings(const CCardPrintSetting& setting);
    // Bounding box of the fields and the screen scales.
    void ComputeScales();
    void Draw(CFormDC& dc, bool overlay) const;
    // The screen rectangle of a field, or of the title band.
    KwRect GetFieldRect(int index, bool titleBand) const;

    // Page setup (dialog 970) over the settings database; true when confirmed and stored.
    bool PageSetup(QWidget* parent);
    // Paper, orientation, margins check and printer scales of a print job of one page; false when
    // no printer is installed.
    bool PreparePrinting(CPrintInfo& info);
    // The printer scales for a device of the given pixels per inch.
    void SetPrinterResolution(int dpiX, int dpiY);

    // Card units spanned by the fields across and down (the title band included downwards). A card
    // without extent is given the screen's usable size, so that the scales stay finite.
    int SpanX() const;
    int SpanY() const;

    std::vector<CCardField> fields;
    CCardField title;
    KwMargins screenMargins{10, 10, 10, 10};
    KwMargins printMargins{200, 200, 200, 200};
    int screenWidth = 790;
    int screenHeight = 470;
    int paperWidth = 2100;  // oriented: the horizontal extent as printed
    int paperLength = 2970;
    std::int32_t titleColour = 0;
    std::int32_t bodyColour = 0;
    KwRect bounds;
    KwLogFont titleFont;
    KwLogFont bodyFont;
    int landscape = 0;
    double screenSx = 1;
    double screenSy = 1;
    double printSx = 1;
    double printSy = 1;
    double marginFx = 1;  // device dots per tenth of a millimetre on the printer
    double marginFy = 1;
    double printFontFactor = 1;
    int printOffsetX = 0;  // the printer's unprintable border, tenths of a millimetre
    int printOffsetY = 0;
    int key = 0;  // module number × 10 + card number

  private:
    struct DeviceScales {
        int left;
        int top;
        double sx;
        double sy;
    };
    DeviceScales Scales(bool printing) const;
    KwRect Rect(const DeviceScales& d, int index, bool titleBand) const;
};
