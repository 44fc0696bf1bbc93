/*
 * Fills the fields of a form's notes that depend on the page or session, and works out which pages
 * an odd or even print run takes. FillPageField chooses by the start of the prompt and leaves page
 * numbers to PageNumberText. ParityPage turns the job's running page into the page to draw, with 0
 * as the end, and ParityPageSequence calls it until that 0.
 */
#include "forms/form_page_fields.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "core/number_text.h"
#include "forms/form_definition.h"

namespace {

constexpr int kOpenEnd = 0xFFFF;

bool Begins(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string DateText(const KwPageFieldContext& c, const std::string& content) {
    const std::pair<const char*, int> parts[] = {
        {"#yy", c.year}, {"#mm", c.month}, {"#dd", c.day}, {"#fy", c.fiscalYear}};
    std::string text = content;
    // Numbers are not padded, so month 3 appears as 3.
    for (const auto& [mark, value] : parts)
        text = StrReplace(text, mark, std::to_string(value));
    return text;
}

}  // namespace

std::string PageNumberText(const KwPageFieldContext& context, std::string_view prompt,
                           std::string_view content) {
    if (!context.printing) return {};
    // Normal and overlay printing have separate prompts, and the field of the other kind becomes
    // empty.
    if (!Begins(prompt, context.overlay ? "套打页码" : "页码")) return {};
    const int n = context.rowsPerPage;
    if (n < 1) return {};
    // Rounds up: 41 rows at 20 a page make 3 pages, and a first row of 40 is on page 3.
    const int pages = (context.bodyRows - 1) / n + 1;
    const int page = context.firstRow / n + 1;
    std::string text(content);
    if (text.empty()) text = context.overlay ? "#pp" : "第 #pp 页";
    text = StrReplace(text, "#pp", std::to_string(page));
    return StrReplace(text, "#pt", std::to_string(pages));
}

void FillPageField(const KwPageFieldContext& context, CFormHeadNote& note) {
    using Fill = std::function<std::string(const KwPageFieldContext&, const CFormHeadNote&)>;
    // Tested in this order: the first prefix that begins the prompt decides.
    static const std::pair<std::string_view, Fill> kFields[] = {
        {"页码", [](const auto& c, const auto& n) { return PageNumberText(c, n.sNote, n.sWords); }},
        {"套打页码", [](const auto& c, const auto& n) { return PageNumberText(c, n.sNote, n.sWords); }},
        {"主体名", [](const auto& c, const auto&) { return c.unitName; }},
        {"主管名", [](const auto& c, const auto&) { return c.supervisor; }},
        {"操作员", [](const auto& c, const auto&) { return c.operatorName + "(" + c.operatorCode + ")"; }},
        {"当前时间", [](const auto& c, const auto& n) { return DateText(c, n.sWords); }},
    };
    // A prompt that matches no prefix leaves the note's words as they are.
    for (const auto& [prefix, fill] : kFields) {
        if (Begins(note.sNote, prefix)) {
            note.sWords = fill(context, note);
            return;
        }
    }
}

int ParityPage(int mode, int from, int to, int minPage, int maxPage, int current) {
    from = std::clamp(from, minPage, maxPage);
    to = std::clamp(to, minPage, maxPage);
    const int step = to < from ? -1 : 1;
    // A page count not known yet leaves the end to the job itself.
    const int end = to == kOpenEnd ? kOpenEnd : to + step;
    if (mode == 0) {
        const bool past = step > 0 ? current >= end : current <= end;
        return past ? 0 : current;
    }
    // Mode 1 takes odd pages and mode 2 even ones; a start of the wrong parity moves one step on.
    // Each running page then advances two: mode 1 from 2 to 7 maps 2, 3 and 4 to 3, 5 and 7, and 5
    // gives 9, past the end, so 0.
    const bool fromEven = from % 2 == 0;
    const int a = (mode == 1 && fromEven) || (mode == 2 && !fromEven) ? step : 0;
    const int p = from + 2 * (current - from) + a;
    const bool past = step > 0 ? p >= end : p <= end;
    return past ? 0 : p;
}

std::vector<int> ParityPageSequence(int mode, int from, int to, int minPage, int maxPage) {
    std::vector<int> pages;
    const int first = std::clamp(from, minPage, maxPage);
    const int last = std::clamp(to, minPage, maxPage);
    const int step = last < first ? -1 : 1;
    // The loop has no limit of its own and relies on ParityPage answering 0.
    for (int c = first;; c += step) {
        const int p = ParityPage(mode, from, to, minPage, maxPage, c);
        if (p == 0) break;
        pages.push_back(p);
    }
    return pages;
}
