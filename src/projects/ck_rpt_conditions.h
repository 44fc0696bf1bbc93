#pragma once
// The twenty conditions of the project and unit detail table (template row 261), kept by the document
// and remembered as the form's parameter texts; dialog 960 edits a copy.
#include <array>
#include <string>
#include <vector>

// What a row level of the table lays out; -1 for none.
enum CkRowElement : int { kCkNone = -1, kCkPlace1 = 0, kCkPlace2 = 1, kCkUnit = 2, kCkSubject = 3 };

struct CCkRptConditions {
    static constexpr std::size_t kCount = 20;

    std::string month = "01";         // report month "01" to "12"
    std::string subject;              // subject pattern; empty for all
    std::array<std::string, 2> code;  // project code of each place without its kind digit
    std::string unit;                 // start of a unit code
    std::array<int, 3> elements = {kCkPlace1, kCkPlace2, kCkNone};
    std::array<int, 2> kinds = {0, 1};           // -1 none
    std::array<int, 2> levels = {1, 1};          // output level of each place, 0 = level 1
    std::array<int, 4> suppress = {1, 1, 1, 0};  // by element: place 1, place 2, unit, subject
    int ownEntries = 1;                          // JC '0' "账簿记录"
    int reportedIn = 0;                          // JC '1' "报入报表"
    int moneyUnit = 1;                           // 0 分 ... 6 亿元
    int unreviewed = 0;

    // The defaults with the given report month (1 to 12).
    static CCkRptConditions Defaults(int month);
    // Entries in the order of the remembered texts, integers written as decimals.
    std::vector<std::string> ToTexts() const;
    // Reads twenty texts; any other count leaves the conditions as they are and answers false.
    bool FromTexts(const std::vector<std::string>& texts);

    bool UsesElement(int element) const;
    // Chosen elements to the front in their order, -1 after them.
    void PackElements();
};

// The money units as the dialog lists them, and what an amount is divided by for each.
inline constexpr const char* kCkMoneyUnitNames[] = {"分", "元", "百元", "千元", "万元", "百万元", "亿元"};
