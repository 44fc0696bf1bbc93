// The card layout: scales and field rectangles on the screen and the printed page, a card without
// fields, and how a field draws its lines and texts (plain and overlay printing).
#include "forms/card_layout.h"

#include <cmath>

#include "form_view_fixture.h"

namespace test {
namespace {

// Two fields below a title band of 10 units: the card spans 300 × (10 + 20) units from (50, 5), on
// a screen of 620 × 320 pixels with margins of 10, so one unit is 2 pixels across and 10 down.
CCardLayout TwoFieldCard() {
    CCardLayout card;
    card.screenWidth = 620;
    card.screenHeight = 320;
    card.title.SetTitle(10, "卡片");
    card.fields.resize(2);
    card.fields[0].Set("名称", 50, 5, 150, 15, 1, 1, 0, 0, 1, 1, 1, kCardAlignCentre, 0, 2, 2, 1);
    card.fields[1].Set("值", 150, 5, 350, 25, 2, 1, 0, 2, 1, 0, 1, kCardAlignLeft, 0, 2, 2, 1);
    card.ComputeScales();
    return card;
}

TEST(CardLayout, ScalesStretchTheFieldsBelowTheTitleBand) {
    const CCardLayout card = TwoFieldCard();
    EXPECT_EQ(card.bounds, (KwRect{50, 5, 350, 25}));
    EXPECT_DOUBLE_EQ(card.screenSx, 2.0);
    EXPECT_DOUBLE_EQ(card.screenSy, 10.0);
    struct Case {
        int index;
        bool titleBand;
        KwRect rect;
    };
    const Case cases[] = {
        {0, true, {10, 10, 610, 110}},
        {0, false, {10, 110, 210, 210}},
        {1, false, {210, 110, 610, 310}},
        {2, false, {}},  // no such field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(card.GetFieldRect(c.index, c.titleBand), c.rect);
    }
}

TEST(CardLayout, CardWithoutExtentKeepsFiniteScalesAndAFullWidthTitle) {
    struct Case {
        const char* name;
        int titleHeight;
        bool zeroWidthField;
        KwRect band;
    };
    // Default screen 790 × 470 with margins of 10: 770 × 450 usable.
    const Case cases[] = {
        {"no fields", 30, false, {10, 10, 780, 460}},
        {"no fields, no title band", 0, false, {10, 10, 780, 10}},
        {"one field of no size", 30, true, {10, 10, 780, 460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCardLayout card;
        card.title.SetTitle(c.titleHeight, "空卡片");
        if (c.zeroWidthField)
            card.fields.emplace_back().Set("", 40, 40, 40, 40, 1, 1, 0, 0, 1, 1, 1, 6, 0, 2, 2, 1);
        card.ComputeScales();
        EXPECT_TRUE(std::isfinite(card.screenSx) && card.screenSx > 0);
        EXPECT_TRUE(std::isfinite(card.screenSy) && card.screenSy > 0);
        EXPECT_EQ(card.GetFieldRect(0, true), c.band);
        card.SetPrinterResolution(600, 600);
        EXPECT_TRUE(std::isfinite(card.printSx) && std::isfinite(card.printSy));
        RecordingDC dc(false, 0);
        card.Draw(dc, false);
        ASSERT_NE(dc.FindText("空卡片"), nullptr);
    }
}

TEST(CardLayout, PrinterScalesFillThePaperWithinTheMarginsLandscapeAcrossTheLongSide) {
    for (const int landscape : {0, 1}) {
        SCOPED_TRACE(landscape);
        CCardLayout card = TwoFieldCard();
        card.landscape = landscape;
        if (landscape) std::swap(card.paperWidth, card.paperLength);
        card.SetPrinterResolution(254, 254);  // 0.1 dots per tenth of a millimetre
        const double dots = 254 * 0.003937824;
        EXPECT_NEAR(card.printSx * card.SpanX(), (card.paperWidth - 400) * dots, 1e-6);
        EXPECT_NEAR(card.printSy * card.SpanY(), (card.paperLength - 400) * dots, 1e-6);
        // The title is the first text: its clip ends where the band ends.
        RecordingDC dc(true, 0);
        card.Draw(dc, false);
        const DrawCall* title = dc.FindText("卡片");
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->box.right - title->box.left, (landscape ? 2970 - 400 : 2100 - 400) * dots, 2);
    }
}

// The lines a field of borders 2, 1, 0, 2 draws in the box (100, 50)-(300, 90) with a pen of 1.
TEST(CardField, BordersLinesAndTextsOnScreenAndInOverlayPrinting) {
    CCardField field;
    field.Set("借方\\金额", 0, 0, 0, 0, 2, 1, 0, 2, 1, 1, 1, kCardAlignCentre, 0, 2, 2, 1);
    const KwRect box{100, 50, 300, 90};
    KwLogFont font;
    font.lfHeight = 10;

    RecordingDC screen(false, 0);
    field.Draw(screen, box, font, 0, true);  // overlay counts only on a printer
    std::vector<KwRect> lines;
    for (const DrawCall& call : screen.calls)
        if (call.kind == DrawCall::kLine) lines.push_back(call.box);
    const std::vector<KwRect> expected = {
        {100, 50, 100, 90}, {101, 50, 101, 90},  // double left line
        {100, 50, 300, 50},                      // single top line
        {100, 90, 301, 90}, {100, 91, 301, 91},  // double bottom line
    };
    EXPECT_EQ(lines, expected);
    // Two lines of text, each centred in its half of the text area (x 102..300, y 51..90).
    const DrawCall* first = screen.FindText("借方");
    const DrawCall* second = screen.FindText("金额");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->x, 201 - 15);  // the recording DC measures 5 per byte
    EXPECT_EQ(first->y, 51 + (19 - 10) / 2);
    EXPECT_EQ(first->box, (KwRect{102, 51, 300, 70}));
    EXPECT_EQ(second->y, 70 + (20 - 10) / 2);
    EXPECT_EQ(second->box, (KwRect{102, 70, 300, 90}));

    struct Case {
        const char* name;
        int overlayFlag;
        int texts;
    };
    const Case cases[] = {{"printed in overlay", 1, 2}, {"left out of overlay", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.overlay = c.overlayFlag;
        RecordingDC overlay(true, 0, true);
        field.Draw(overlay, box, font, 0, true);
        EXPECT_EQ(overlay.Count(DrawCall::kLine), 0);
        EXPECT_EQ(overlay.Count(DrawCall::kText), c.texts);
    }
}

TEST(CardField, AlignmentPlacesTheText) {
    struct Case {
        int alignment;
        int x;  // of a text 20 wide in the box 100..300 with a single left line
    };
    const Case cases[] = {
        {kCardAlignLeft, 101 + 2 + 3}, {kCardAlignRight, 295 - 20}, {kCardAlignCentre, 200 - 10}};
    KwLogFont font;
    font.lfHeight = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        CCardField field;
        field.Set("abcd", 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, c.alignment, 0, 2, 2, 1);
        RecordingDC dc(false, 0);
        field.Draw(dc, {100, 50, 300, 90}, font, 0, false);
        ASSERT_EQ(dc.Count(DrawCall::kText), 1);
        EXPECT_EQ(dc.FindText("abcd")->x, c.x);
    }
}

TEST(CardLayout, TitleIsNeverPrintedInOverlayPrinting) {
    const CCardLayout card = TwoFieldCard();
    RecordingDC overlay(true, 0, true);
    card.Draw(overlay, true);
    EXPECT_EQ(overlay.FindText("卡片"), nullptr);
    EXPECT_NE(overlay.FindText("名称"), nullptr);
    RecordingDC plain(true, 0);
    card.Draw(plain, false);
    EXPECT_NE(plain.FindText("卡片"), nullptr);
}

}  // namespace
}  // namespace test
