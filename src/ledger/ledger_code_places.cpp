/*
 * Puts the ledger's table columns whose text names codes on the shared map of text places, and
 * runs code changes and searches through that map. The columns are the debit and credit patterns
 * in Flxz and the account, amount formula and quantity formula in AutCer. Each public function
 * registers the places before it searches or changes, so callers need no set-up call of their own.
 * Adding a first sub-account works differently: it asks the user first, then does the work and
 * moves the template lines in one transaction.
 */
#include "ledger/ledger_code_places.h"

#include "platform/database.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"

namespace {

using code_refs::TextPlace;
using code_refs::TextSyntax;
using Keys = std::vector<std::string>;

// The name goes in full-width brackets and is dropped with them when empty: code 01 named 收款 reads
// 分录类型01（收款）, unnamed just 分录类型01.
std::string Named(const std::string& what, const std::string& code, const std::string& name) {
    return what + code + (name.empty() ? std::string() : "（" + name + "）");
}

// The positions must match the order in kEntryTypeKeys; at() throws if a key is absent.
std::string EntryTypeSide(const Keys& keys, const char* side) {
    return Named("分录类型", keys.at(0), keys.at(1)) + "的" + side + "科目";
}

// Key 0 is the template number, 1 its line and 2 its name, so the text takes them out of order.
std::string TemplateLine(const Keys& keys, const char* what) {
    return Named("分录模板", keys.at(0), keys.at(2)) + "第" + keys.at(1) + "行的" + what;
}

const Keys kEntryTypeKeys{"RTrim(KNO)", "RTrim(NA)"};
// AutCer rows don't carry the template's name, so a subquery fetches it from AutDir. It refers to
// AutCer by its table name, so the query that uses it must not give that table an alias.
const Keys kTemplateKeys{"N", "RN", "(Select RTrim(NA) From AutDir d Where d.N=AutCer.N)"};

}  // namespace

void RegisterLedgerCodePlaces() {
    code_refs::RegisterCoreTextPlaces();
    code_refs::RegisterTextPlace({"Flxz", "KNOj", "", kEntryTypeKeys,
                                  [](const Keys& k) { return EntryTypeSide(k, "借方"); },
                                  TextSyntax::pattern});
    code_refs::RegisterTextPlace({"Flxz", "KNOd", "", kEntryTypeKeys,
                                  [](const Keys& k) { return EntryTypeSide(k, "贷方"); },
                                  TextSyntax::pattern});
    code_refs::RegisterTextPlace({"AutCer", "KNO", "", kTemplateKeys,
                                  [](const Keys& k) { return TemplateLine(k, "科目"); },
                                  TextSyntax::pattern});
    // Formulas are registered with their own syntax, since codes sit inside an expression here and
    // not in a pattern list.
    code_refs::RegisterTextPlace({"AutCer", "FML", "", kTemplateKeys,
                                  [](const Keys& k) { return TemplateLine(k, "金额公式"); },
                                  TextSyntax::formula});
    code_refs::RegisterTextPlace({"AutCer", "FMLNU", "", kTemplateKeys,
                                  [](const Keys& k) { return TemplateLine(k, "数量公式"); },
                                  TextSyntax::formula});
}

bool ChangeCodeWithTexts(CDaoDatabase* db, code_refs::CodeKind kind, const std::string& oldCode,
                         const std::string& newCode, const std::function<bool()>& work,
                         const std::string& note) {
    RegisterLedgerCodePlaces();
    // Matching by subtree takes in texts naming codes below the old one as well.
    return code_refs::ChangeWithTexts(db, {kind, oldCode, newCode, code_refs::Match::subtree}, work, note);
}

bool ChangeCodesWithTexts(CDaoDatabase* db, const code_refs::CodeChanges& changes, const std::string& title,
                          const std::function<bool()>& work) {
    RegisterLedgerCodePlaces();
    return code_refs::ChangeWithTexts(db, changes, title, work);
}

std::vector<code_refs::TextReference> TextsNaming(CDaoDatabase* db, code_refs::CodeKind kind,
                                                  const std::string& code) {
    RegisterLedgerCodePlaces();
    code_refs::SearchGaps gaps;
    auto texts = code_refs::FindTextReferences(db, {{kind, code, {}, code_refs::Match::subtree}}, {}, gaps);
    // What could not be searched may name the code: a delete is refused while it stays unreadable.
    const std::string unread = "无法查找其中的引用";
    // Each unreadable item becomes an entry of the result, so a caller that stops on a non-empty
    // list stops for these too.
    for (const std::string& name : gaps.unreadable)
        texts.push_back(
            {code_refs::kOutsidePlace, 0, "不能读取的文件或文件夹“" + name + "”", unread, unread, {}});
    return texts;
}

bool AddFirstSubAccountWithTexts(CDaoDatabase* db, const std::string& parentCode,
                                 const std::string& childCode, const std::function<bool()>& work) {
    RegisterLedgerCodePlaces();
    const code_refs::CodeChange change{code_refs::CodeKind::account, parentCode, childCode,
                                       code_refs::Match::exact};
    // Limits both searches to the template lines' accounts; entry-type patterns and formulas
    // naming the parent are neither listed nor moved.
    const auto templateLines = [](const code_refs::TextPlace& place) {
        return place.table == "AutCer" && place.column == "KNO";
    };
    const auto lines = code_refs::FindTextReferences(db, change, templateLines);
    // Asked before the transaction opens, so none started here waits on the user's answer. With no
    // lines found, there is no question.
    if (!lines.empty() &&
        !platform::prompt().ask("增加“" + childCode + "”后，科目“" + parentCode +
                                    "”成为汇总科目，下列分录模板行还指向它：\n" +
                                    code_refs::DescribeReferences(lines) + "\n选“是”把这些模板行一并改为“" +
                                    childCode + "”，选“否”取消增加。",
                                {}, platform::Icon::Question, 0))
        return false;
    // Declared before the unit so that it is destroyed after it.
    platform::HeldMessages held;  // the work's refusals are told once the unit has ended
    platform::Transaction unit(*db);
    // A refusal leaves before the commit and before any template line is touched.
    if (!work()) return false;
    // The lines as stored now: another operator may have saved the templates since the question.
    if (!lines.empty())
        code_refs::CarryTextReferences(db, code_refs::FindTextReferences(db, change, templateLines));
    unit.commit();
    return true;
}
