#pragma once
// The vocabulary of form columns: the column text "caption/type/alignment/total+kind/scale/
// formula", the labels the column lists show, the names of the layout areas and the column ranges of
// formulas.
#include <string>
#include <string_view>

// Column kinds: the second digit of field 4.
enum FormColumnKind { kFixedColumn = 0, kFormulaColumn = 1, kComputedColumn = 2 };
// Total modes: the first digit of field 4; only numeric columns carry one.
enum FormTotalMode { kNoTotal = 0, kVerticalTotal = 1, kAcrossTotal = 2 };

constexpr int kMinScale = -6;
constexpr int kMaxScale = 6;

// The fields of a column's text.
struct CColumnSpec {
    std::string name;
    std::string type = "MDBSTRING";
    std::string align = "LEFT";
    int kind = kFixedColumn;
    std::string formula;
    int scale = 0;  // values are multiplied by 10 to this power
    int totalMode = kVerticalTotal;

    bool operator==(const CColumnSpec&) const = default;
};

// Never fails: missing or empty fields keep their defaults, malformed numbers read as 0, and a column
// that is not numeric has total mode 0. The kind is taken as it stands, whatever its value.
CColumnSpec ParseColumnSpec(std::string_view text);
// The text of the fields: an empty type is written "STRING", an empty alignment "LEFT", a kind
// outside 0-2 as 0; a total across the line only for a computed column (else a vertical one), and
// a total mode only for a numeric column.
std::string FormatColumnSpec(const CColumnSpec& spec);

// A column is numeric when its value type begins with "NUMBER".
bool IsNumericType(std::string_view type);

// Labels of the column lists and the properties dialog; "" for a value without one.
const char* ColumnKindLabel(int kind);
const char* TotalModeLabel(int mode);
const char* ScaleLabel(int exponent);  // the list position of a label is exponent + 6
const char* ValueTypeLabel(std::string_view type);
const char* AlignmentLabel(std::string_view align);

// The layout areas of a form, as views and documents name them in their cell traffic.
namespace form_area {
inline constexpr const char* kTopic = "TOPIC";
inline constexpr const char* kHead = "HEAD";
inline constexpr const char* kFormHead = "FORMHEAD";
inline constexpr const char* kText = "TEXT";
inline constexpr const char* kFormFoot = "FORMFOOT";
inline constexpr const char* kFoot = "FOOT";
inline constexpr const char* kTail = "TAIL";  // another name of "FOOT"
inline constexpr const char* kOutClient = "OUTCLIENT";
}  // namespace form_area

// The page placeholders of note texts, replaced when printing.
inline constexpr const char* kPageNumberMark = "#pp";
inline constexpr const char* kPageCountMark = "#pt";

// Every column range "#cA:B" of a formula rewritten as the bracketed sum (#cA+...+#cB); a range with
// B <= A gives (#cB). Stops at the first ":" that does not close a column reference.
std::string ExpandColumnRanges(std::string_view formula);
