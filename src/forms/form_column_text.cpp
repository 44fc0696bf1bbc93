// Reading and writing the column text, and the labels of its values.
#include <array>
#include <cctype>
#include <utility>

#include "core/number_text.h"
#include "forms/form_column_text.h"
#include "platform/gbk.h"

namespace {

constexpr std::string_view kNumberType = "NUMBER";
// The sixth field, the formula, takes everything that is left, slashes included.
constexpr int kFieldCount = 6;
// Longer ranges are left as they stand: no form has that many columns, and expanding a mistyped
// end such as #c1:99999999 would exhaust memory. The calculator then reports the formula.
constexpr long kMaxRangeTerms = 1000;
// Keeps column numbers at 999999 or below, so the arithmetic on them cannot overflow.
constexpr std::size_t kMaxColumnDigits = 6;

int DigitValue(char c) {
    return TextToInt(std::string_view(&c, 1));
}

// Field 4: two characters give total mode and kind, any other length only the kind.
void ReadTotalAndKind(CColumnSpec& spec, std::string_view field) {
    // "21" gives total mode 2 and kind 1, while "1" sets the kind alone and leaves the total mode
    // at its default. The field must not be empty, which ParseColumnSpec ensures before it gets
    // here.
    if (platform::gbkLength(field) == 2) spec.totalMode = DigitValue(field.front());
    spec.kind = DigitValue(field.back());
}

void ApplyField(CColumnSpec& spec, int number, std::string_view field) {
    switch (number) {
        case 1:
            spec.name = field;
            break;
        case 2:
            spec.type = field;
            break;
        case 3:
            spec.align = field;
            break;
        case 4:
            ReadTotalAndKind(spec, field);
            break;
        case 5:
            spec.scale = TextToInt(field);
            break;
        default:
            spec.formula = field;
            break;
    }
}

// The value of the leading digits and their count; (0, 0) when the text starts otherwise.
std::pair<long, std::size_t> LeadingNumber(std::string_view text) {
    long value = 0;
    std::size_t n = 0;
    // Digits after the sixth are counted but not added, so a long number cannot overflow and the
    // caller can still reject it by its count.
    for (; n < text.size() && std::isdigit(static_cast<unsigned char>(text[n])); ++n)
        if (n < kMaxColumnDigits) value = value * 10 + (text[n] - '0');
    return {value, n};
}

// One range rewritten at the first ":"; false when that ":" does not end a column reference.
bool ExpandFirstRange(std::string& formula) {
    const std::size_t colon = formula.find(':');
    if (colon == std::string::npos) return false;
    const std::string_view text(formula);
    const std::string_view left = text.substr(0, colon);
    const std::string_view right = text.substr(colon + 1);
    const std::size_t hash = left.rfind('#');
    // The text before the colon must hold a "#" whose next character is its last "c"; a colon used
    // in another way stops the expansion.
    if (hash == std::string_view::npos || left.rfind('c') != hash + 1 || left.size() < 3 || right.empty())
        return false;
    const auto [first, firstDigits] = LeadingNumber(left.substr(hash + 2));
    const auto [last, lastDigits] = LeadingNumber(right);
    if (firstDigits > kMaxColumnDigits || lastDigits > kMaxColumnDigits || last - first > kMaxRangeTerms)
        return false;
    // Builds a new string because left and right are views into formula, which may be replaced
    // only at the end. "#c2:4*2" becomes "(#c2+#c3+#c4)*2": the loop adds "2+#c" and "3+#c", then
    // the last number, the bracket and the rest follow.
    std::string sum = std::string(left.substr(0, hash)) + "(#c";
    for (long i = first; i < last; ++i)
        sum += std::to_string(i) + "+#c";
    sum += std::to_string(last) + ")";
    sum += right.substr(lastDigits);
    formula = std::move(sum);
    return true;
}

constexpr std::array<const char*, 3> kKindLabels = {"固定栏", "公式栏", "运算栏"};
constexpr std::array<const char*, 3> kTotalLabels = {"不需要", "垂直求和产生", "水平运算产生"};
// Index 0 belongs to exponent -6, so the entries must stay in ascending order.
constexpr std::array<const char*, kMaxScale - kMinScale + 1> kScaleLabels = {
    "百万分之一", "十万分之一", "万分之一", "千分之一", "百分之一", "十分之一", "原数",
    "十倍",       "百倍",       "千倍",     "万倍",     "十万倍",   "百万倍"};
constexpr std::pair<std::string_view, const char*> kAlignLabels[] = {
    {"", "居左"}, {"LEFT", "居左"}, {"MID", "居中"}, {"RIGHT", "居右"}};

template <std::size_t N>
const char* LabelAt(const std::array<const char*, N>& labels, int index) {
    // An index outside the array, negative ones included, gives an empty label.
    return index >= 0 && static_cast<std::size_t>(index) < N ? labels[static_cast<std::size_t>(index)] : "";
}

}  // namespace

CColumnSpec ParseColumnSpec(std::string_view text) {
    CColumnSpec spec;
    std::string_view rest = text;
    for (int number = 1; number <= kFieldCount; ++number) {
        std::string_view field;
        const std::size_t slash = rest.find('/');
        // The first five fields end at a slash. "合计/NUMBER/RIGHT/12/0/#c1/#c2" gives total mode 1,
        // kind 2, scale 0 and the formula "#c1/#c2".
        if (number < kFieldCount && slash != std::string_view::npos) {
            field = rest.substr(0, slash);
            rest.remove_prefix(slash + 1);
        } else {
            if (rest.empty()) break;
            // With too few slashes the remainder becomes the current field, and the emptied rest
            // ends the loop on the next pass.
            field = std::exchange(rest, std::string_view());
        }
        if (!field.empty()) ApplyField(spec, number, field);
    }
    // Done after the loop because the default type is not numeric either: a text without a type
    // field also ends with no total.
    if (!IsNumericType(spec.type)) spec.totalMode = kNoTotal;
    return spec;
}

std::string FormatColumnSpec(const CColumnSpec& spec) {
    const std::string type = spec.type.empty() ? "STRING" : spec.type;
    const std::string align = spec.align.empty() ? "LEFT" : spec.align;
    // The kind is settled first because the total mode depends on it: mode 2 with kind 1 is
    // written "11", and a computed text column "02".
    const int kind = spec.kind < kFixedColumn || spec.kind > kComputedColumn ? kFixedColumn : spec.kind;
    int total = spec.totalMode;
    if (total == kAcrossTotal && kind != kComputedColumn) total = kVerticalTotal;
    if (!IsNumericType(type)) total = kNoTotal;
    return spec.name + "/" + type + "/" + align + "/" + std::to_string(total) + std::to_string(kind) + "/" +
           std::to_string(spec.scale) + "/" + spec.formula;
}

bool IsNumericType(std::string_view type) {
    return type.starts_with(kNumberType);
}

const char* ColumnKindLabel(int kind) {
    return LabelAt(kKindLabels, kind);
}

const char* TotalModeLabel(int mode) {
    return LabelAt(kTotalLabels, mode);
}

const char* ScaleLabel(int exponent) {
    return LabelAt(kScaleLabels, exponent - kMinScale);
}

const char* ValueTypeLabel(std::string_view type) {
    return IsNumericType(type) ? "数值" : "文字";
}

const char* AlignmentLabel(std::string_view align) {
    for (const auto& [name, label] : kAlignLabels)
        if (name == align) return label;
    return "";
}

std::string ExpandColumnRanges(std::string_view formula) {
    std::string text(formula);
    // Each successful pass removes exactly one colon, the first, so the loop comes to an end.
    while (ExpandFirstRange(text)) {
    }
    return text;
}
