/*
 * Turns the conditions into a flat list of twenty texts and back, and keeps the chosen row
 * elements in order. ToTexts and FromTexts must list the members in the same order, because a text
 * is known only by its position.
 */
#include "projects/ck_rpt_conditions.h"

#include <algorithm>

#include "core/number_text.h"
#include "ui/list_padded_number.h"

CCkRptConditions CCkRptConditions::Defaults(int month) {
    CCkRptConditions c;
    IntToPadded(month, c.month, 2, true);
    return c;
}

std::vector<std::string> CCkRptConditions::ToTexts() const {
    std::vector<std::string> texts = {month, subject, code[0], code[1], unit};
    const auto add = [&texts](int n) { texts.push_back(std::to_string(n)); };
    for (const int e : elements)
        add(e);
    for (const int k : kinds)
        add(k);
    for (const int l : levels)
        add(l);
    for (const int s : suppress)
        add(s);
    for (const int n : {ownEntries, reportedIn, moneyUnit, unreviewed})
        add(n);
    return texts;
}

bool CCkRptConditions::FromTexts(const std::vector<std::string>& texts) {
    // Twenty is 5 texts, 3 elements, 2 kinds, 2 levels, 4 suppress flags and 4 single numbers, so
    // a new member changes kCount too.
    if (texts.size() != kCount) return false;
    month = texts[0];
    subject = texts[1];
    code = {texts[2], texts[3]};
    unit = texts[4];
    std::size_t next = 5;
    const auto read = [&texts, &next] { return TextToInt(texts[next++]); };
    for (int& e : elements)
        e = read();
    for (int& k : kinds)
        k = read();
    for (int& l : levels)
        l = read();
    for (int& s : suppress)
        s = read();
    for (int* n : {&ownEntries, &reportedIn, &moneyUnit, &unreviewed})
        *n = read();
    return true;
}

bool CCkRptConditions::UsesElement(int element) const {
    // Without the test for 0, asking for kCkNone would match a free slot.
    return element >= 0 && std::ranges::find(elements, element) != elements.end();
}

void CCkRptConditions::PackElements() {
    // {-1, 2, 0} becomes {2, 0, -1}.
    std::array<int, 3> packed = {kCkNone, kCkNone, kCkNone};
    std::size_t n = 0;
    for (const int e : elements)
        if (e >= 0) packed[n++] = e;
    elements = packed;
}
