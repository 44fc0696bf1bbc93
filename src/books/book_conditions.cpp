/*
 * Builds SQL condition texts by joining strings and runs no query itself. The two account-list
 * functions share one splitter, AccountList, and differ only in the function it calls for a plain
 * code, while wildcard entries become Like patterns. The row filter comes back without a leading "
 * And ", which AndClause puts back when a condition is appended.
 */
#include "books/book_conditions.h"

#include "core/code_key.h"
#include "platform/sql_quote.h"

namespace books {

std::string SubtreeUnion(std::string_view column, std::string_view code) {
    const std::string c(column);
    const std::string text(code);
    // "." directly follows "-" in ASCII, so for 1001 the range takes 1001-02 but not 10010 or
    // 1001.
    return "(" + c + "=" + platform::sqlQuote(text) + " Or (" + c + ">=" + platform::sqlQuote(text + "-") +
           " And " + c + "<" + platform::sqlQuote(text + ".") + "))";
}

std::string LikePattern(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        if (ch == '\'')
            out += "''";
        else if (ch == '#' || ch == '[')
            out += std::string("[") + ch + "]";
        else
            out += ch;
    }
    return out;
}

std::string AndClause(const std::string& condition) {
    return condition.empty() ? std::string() : " And " + condition;
}

}  // namespace books

std::string ZwReviewedFilter(const CZwBookLine& context, bool includeUnreviewed, bool secondFlag) {
    std::string text;
    if (context.m_strKey == "PX") {
        if (secondFlag) text = " And (Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null)";
        // With both flags set the two conditions are joined by And, and only Cer='2' meets both.
        if (includeUnreviewed) text += " And (Cer='2' Or Cer='1')";
    } else if (!includeUnreviewed) {
        text = " And Mk='4'";
    }
    // Cuts the five characters of " And "; substr(5) on an empty text would throw, hence the test.
    return text.empty() ? text : text.substr(5);
}

namespace {

std::string AccountList(const std::string& accountList,
                        std::string (*subtree)(std::string_view, std::string_view)) {
    std::string own, below;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = accountList.find(';', begin);
        // An empty list, or one ending in ";", still yields an empty entry, because the end is
        // tested only after the entry is handled.
        const std::string entry = accountList.substr(begin, end == std::string::npos ? end : end - begin);
        const std::string sep = own.empty() ? "" : " Or ";
        if (entry.find_first_of("?*") != std::string::npos) {
            own += sep + "RTrim(KNO) Like '" + books::LikePattern(entry) + "'";
            below += sep + "KNO Like '" + books::LikePattern(entry) + "-*'";
        } else {
            own += sep + subtree("KNO", entry);
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return "(" + own + (below.empty() ? "" : " Or " + below) + ")";
}

}  // namespace

std::string ZwAccountListCondition(const CZwBookLine&, const std::string& accountList) {
    // The lambda must capture nothing, or it would not convert to the function pointer.
    return AccountList(accountList, [](std::string_view column, std::string_view code) {
        return code_key::subtreeCondition(column, code);
    });
}

std::string books::AccountListUnion(const std::string& accountList) {
    return AccountList(accountList, books::SubtreeUnion);
}
