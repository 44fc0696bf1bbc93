// The printed fixed-asset card: 42 boxes on a grid 900 units wide and 120 high.
#include <array>

#include "assets/ast_card_doc.h"
#include "core/number_text.h"

namespace {

// What a box shows.
enum class Value {
    // The box shows its own fixed caption; ValueText has no text for it.
    Caption,
    Code,
    Name,
    Specification,
    Location,
    Department,
    GrossValue,
    Quantity,
    Unit,
    Price,
    Installation,
    Salvage,
    DepreciationAccount,
    DepreciationName,
    ExpenseAccount,
    ExpenseName,
    Acquired,
    Method,
    WorkUnit,
    Life,
    Depreciated,
    Periods,
    Remarks,
};

// One box of the card: its corners in grid units, what it shows and whether a control lies over it
// on the screen.
struct Box {
    int left, top, right, bottom;
    Value value;
    // A backslash in a caption breaks the line; the text is empty for a box that shows a value.
    const char* caption;
    bool covered;  // the form's controls cover it on screen: filled only for printing
};

// The right and bottom limits let BuildCardFields recognise the outer edge of the card by
// comparing coordinates.
constexpr int kGridRight = 900;
constexpr int kGridBottom = 120;
// An index into kBoxes: the caption of the depreciation periods, whose left side gets a double
// line although it lies inside the card.
constexpr int kDoubleLeftField = 38;

// The order of the rows is binding. The form view places its controls by index into this table,
// and kDoubleLeftField is an index too, so a box inserted in the middle shifts every later one:
// the remarks are box 41 and their edit is placed on field 41.
constexpr std::array<Box, 42> kBoxes{{
    {0, 0, 100, 10, Value::Caption, "代码", false},
    {100, 0, 300, 10, Value::Code, "", true},
    {300, 0, 400, 10, Value::Caption, "名称", false},
    {400, 0, 900, 10, Value::Name, "", false},
    {0, 10, 100, 20, Value::Caption, "规格特征", false},
    {100, 10, 900, 20, Value::Specification, "", true},
    {0, 20, 100, 30, Value::Caption, "存放地点", false},
    {100, 20, 450, 30, Value::Location, "", true},
    {450, 20, 550, 30, Value::Caption, "使用部门", false},
    {550, 20, 900, 30, Value::Department, "", true},
    {0, 30, 100, 40, Value::Caption, "原值", false},
    {100, 30, 300, 40, Value::GrossValue, "", false},
    {300, 30, 400, 40, Value::Caption, "数量", false},
    {400, 30, 600, 40, Value::Quantity, "", true},
    {600, 30, 700, 40, Value::Caption, "单位", false},
    {700, 30, 900, 40, Value::Unit, "", true},
    {0, 40, 100, 50, Value::Caption, "买价", false},
    {100, 40, 300, 50, Value::Price, "", true},
    {300, 40, 400, 50, Value::Caption, "安装费", false},
    {400, 40, 600, 50, Value::Installation, "", true},
    {600, 40, 700, 50, Value::Caption, "残值", false},
    {700, 40, 900, 50, Value::Salvage, "", true},
    {0, 50, 100, 60, Value::Caption, "累计折\\旧科目", false},
    {100, 50, 300, 60, Value::DepreciationAccount, "", true},
    {300, 50, 900, 60, Value::DepreciationName, "", false},
    {0, 60, 100, 70, Value::Caption, "折旧费\\用科目", false},
    {100, 60, 300, 70, Value::ExpenseAccount, "", true},
    {300, 60, 900, 70, Value::ExpenseName, "", false},
    {0, 70, 100, 80, Value::Caption, "购建年月", false},
    {100, 70, 300, 80, Value::Acquired, "", true},
    {300, 70, 400, 80, Value::Caption, "折旧方法", false},
    {400, 70, 600, 80, Value::Method, "", true},
    {600, 70, 700, 80, Value::Caption, "工作量\\单位", false},
    {700, 70, 900, 80, Value::WorkUnit, "", true},
    {0, 80, 100, 90, Value::Caption, "使用年限或\\总工作量", false},
    {100, 80, 300, 90, Value::Life, "", true},
    {300, 80, 400, 90, Value::Caption, "已提折旧", false},
    {400, 80, 600, 90, Value::Depreciated, "", false},
    {600, 80, 800, 90, Value::Caption, "折旧计提期或当期工作量", false},
    {800, 80, 900, 90, Value::Periods, "", true},
    {0, 90, 50, 120, Value::Caption, "备\\注", false},
    {50, 90, 900, 120, Value::Remarks, "", true},
}};

// The printed card's names of the methods (the form's list calls method 2 "年数总和法").
constexpr std::array<const char*, 4> kPrintedMethods{"平均年限法", "工作量法", "年数和法", "双倍余额递减法"};

std::string Money(double x) {
    return FormatNumber(x, 0, 2, 2);
}

std::string Quantity(double x) {
    return FormatNumber(x, 0, 0, 6);
}

// Gives the text of a value box straight from the card, so it shows what m_Card holds and not what
// is still only in a control.
std::string ValueText(const CAstRecord& c, Value value) {
    switch (value) {
        case Value::Caption:
            return {};
        case Value::Code:
            return c.KNO;
        case Value::Name:
            return c.sKnoName;
        case Value::Specification:
            return c.ggtz;
        case Value::Location:
            return c.cfdd;
        case Value::Department:
            return c.sybm;
        case Value::GrossValue:
            return Money(c.dGrossValue);
        case Value::Quantity:
            return Quantity(c.nu);
        case Value::Unit:
            return c.dw;
        case Value::Price:
            return Money(c.mmy);
        case Value::Installation:
            return Money(c.Amy);
        case Value::Salvage:
            return Money(c.zy);
        case Value::DepreciationAccount:
            return c.MO;
        case Value::DepreciationName:
            return c.sMoName;
        case Value::ExpenseAccount:
            return c.ZO;
        case Value::ExpenseName:
            return c.sZoName;
        case Value::Acquired:
            return c.BT;
        case Value::Method:
            // The method is checked against the table before it is used as an index; a card
            // without a valid method, such as -1 from an empty list, prints an empty box.
            return c.K >= 0 && c.K < static_cast<int>(kPrintedMethods.size()) ? kPrintedMethods[c.K] : "";
        case Value::WorkUnit:
            return c.gb;
        case Value::Life:
            return Quantity(c.uy);
        case Value::Depreciated:
            return Money(c.dDepreciated);
        case Value::Periods:
            return Quantity(c.zt);
        // CR LF is replaced before the single LF. In the other order the LF would go first and
        // leave a stray CR in front of each backslash.
        case Value::Remarks:
            // A line break of the remarks is a line break of the box.
            return StrReplace(StrReplace(c.bz, "\r\n", "\\"), "\n", "\\");
    }
    // Every enumerator returns above; this covers a value outside the enumeration.
    return {};
}

// Sides on the card's rim are double, those between two boxes single.
int SideLine(bool outer) {
    return outer ? kCardDoubleLine : kCardSingleLine;
}

}  // namespace

// Rebuilds all boxes from kBoxes and m_Card. The form calls it without values for the screen, and
// with values just around printing.
void CAstCardDoc::BuildCardFields(std::vector<CCardField>& fields, bool withValues) {
    m_Layout.title.text = GetCardTitle(0);
    // Assigning fresh fields drops whatever an earlier build left, including settings not written
    // below.
    fields.assign(kBoxes.size(), CCardField());
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        const Box& box = kBoxes[i];
        CCardField& field = fields[i];
        const bool caption = box.value == Value::Caption;
        // Three cases: a caption shows its own text, an uncovered box such as the name shows its
        // value in both builds, and a covered box such as the code shows its value only when
        // asked. Without that, the screen would draw the text under the control as well.
        field.text = caption ? box.caption : (!box.covered || withValues ? ValueText(m_Card, box.value) : "");
        field.left = box.left;
        field.top = box.top;
        field.right = box.right;
        field.bottom = box.bottom;
        // Box 0 starts at 0 and gets the double line on its left; box 1 starts at 100 and gets a
        // single one. Box 38 is the exception inside the card.
        field.leftBorder = SideLine(box.left == 0 || i == kDoubleLeftField);
        field.topBorder = SideLine(box.top == 0);
        // Box 3 ends at 900, the grid's limit, and closes the card with a double line; box 1 ends
        // at 300 and gets a single one.
        field.rightBorder = SideLine(box.right == kGridRight);
        field.bottomBorder = SideLine(box.bottom == kGridBottom);
        field.alignment = caption ? kCardAlignCentre : kCardAlignLeft;
        field.styles[0] = caption ? 1 : 0;
    }
}
