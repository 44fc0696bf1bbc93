// Default print settings of the ledger's forms. Values a layout leaves out keep the print setting's
// own defaults.
#include <limits>
#include <span>

#include "core/number_text.h"
#include "core/print_setting.h"
#include "ledger/zw_data_type.h"

namespace {

// Marks a value the layout leaves out. Zero cannot serve, because layouts set it for real: the
// book page gives copies as 0.
constexpr int kKeep = std::numeric_limits<int>::min();

// Filled by position, so the order of the fields matters to every layout below: {2970, 2100, 0}
// sets width, length and copies and leaves left to rows at kKeep.
struct PageDefaults {
    int width = kKeep;
    int length = kKeep;
    int copies = kKeep;
    int left = kKeep;
    int top = kKeep;
    int right = kKeep;
    int bottom = kKeep;
    int rows = kKeep;
};

struct LayoutDefaults {
    PageDefaults page;
    int fontHeights[4] = {kKeep, kKeep, kKeep, kKeep};  // title, head, body, tail
    // Only a view: the array behind it must outlive the layout, as the namespace-scope constants
    // do.
    std::span<const int> widths;
};

constexpr int kVoucherWidths[] = {30, 40, 12, 12};
constexpr int kVoucherSummaryWidths[] = {20, 40, 12, 12};
constexpr int kNarrowBookWidths[] = {3, 3, 4, 40, 12, 12, 2, 12};
constexpr int kWideBookWidths[] = {3, 3, 4, 36, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12};
constexpr int kSearchWidths[] = {3, 3, 4, 30, 35, 2, 12};
constexpr int kAccountListWidths[] = {14, 42, 4, 4, 8, 10};

// Landscape A4 (the page size as oriented).
constexpr PageDefaults kBookPage{2970, 2100, 0, kKeep, kKeep, kKeep, 150, 22};

constexpr LayoutDefaults kVoucher{
    {2970, 2100, 0, 600, 500, 200, 450, 22}, {kKeep, kKeep, -14, kKeep}, kVoucherWidths};
constexpr LayoutDefaults kVoucherSummary{
    {2970, 2100, 0}, {kKeep, kKeep, kKeep, kKeep}, kVoucherSummaryWidths};
constexpr LayoutDefaults kNarrowBook{kBookPage, {kKeep, kKeep, -14, kKeep}, kNarrowBookWidths};
// The title keeps its own height; head, body and tail get -12, -10 and -12.
constexpr LayoutDefaults kWideBook{kBookPage, {kKeep, -12, -10, -12}, kWideBookWidths};
constexpr LayoutDefaults kSearch{{}, {kKeep, kKeep, kKeep, kKeep}, kSearchWidths};
constexpr LayoutDefaults kAccountList{{}, {kKeep, kKeep, kKeep, kKeep}, kAccountListWidths};

// The books (102, 260) and the balance tables (105, 106) print narrow for the kinds with few amount
// columns; the kind is the form's field mode read as a number.
bool IsNarrowBook(int form, int kind) {
    // Integer division: kinds 0 to 3 give 0 and print narrow, while 4 gives 1 and prints wide.
    if (form == 105 || form == 106) return kind / 4 == 0;
    return kind == 0 || (kind >= 9 && kind <= 12);
}

// The kind matters only to the book and balance forms. Null means the form has no defaults here,
// as with 108.
const LayoutDefaults* LayoutOf(int form, int kind) {
    switch (form) {
        case 100:
            return &kVoucher;
        case 101:
            return &kVoucherSummary;
        case 102:
        case 105:
        case 106:
        case 260:
            return IsNarrowBook(form, kind) ? &kNarrowBook : &kWideBook;
        case 107:
            return &kSearch;
        case 109:
            return &kAccountList;
        default:
            return nullptr;
    }
}

void Apply(int value, std::int32_t& field) {
    if (value != kKeep) field = value;
}

}  // namespace

void CZwDataType::GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) {
    const LayoutDefaults* layout = LayoutOf(form, TextToInt(mode));
    // An unlisted form leaves the setting untouched, widths included.
    if (!layout) return;
    const PageDefaults& page = layout->page;
    Apply(page.width, setting.PageWidth);
    Apply(page.length, setting.PageLength);
    Apply(page.copies, setting.PageCopies);
    Apply(page.left, setting.PageLeft);
    Apply(page.top, setting.PageTop);
    Apply(page.right, setting.PageRight);
    Apply(page.bottom, setting.PageBottom);
    Apply(page.rows, setting.PageRow);
    // The index alone links the two lists: entry 2, the body, goes to Fonts[2].
    for (int order = 0; order < 4; ++order)
        Apply(layout->fontHeights[order], setting.Fonts[order].lfHeight);
    // Widths have no kKeep: the list goes over whole, 8 entries for a narrow book and 14 for a
    // wide one.
    setting.SetWidths({layout->widths.begin(), layout->widths.end()});
}
