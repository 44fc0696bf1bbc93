// One account added or changed, with its opening balance.
#include "ledger/account_edit.h"

#include <cmath>
#include <cstdio>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "core/loaded_copy.h"
#include "core/op_log.h"
#include "core/store_refusal.h"
#include "ledger/account_subject.h"
#include "ledger/ledger_code_places.h"
#include "ledger/opening_balance.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"

namespace {

constexpr int kLongestCode = 25;
constexpr int kOperationSubjects = 0;
constexpr int kOperationOpening = 1;
constexpr const char* kBadCode = "账户代码不能为空值或小于1！";
constexpr const char* kNoCalendar = "请先设置业务月，否则不能保存期初余额。";

std::string AmountText(double amount) {
    return FixedText(amount, 2);
}

// The digits a text begins with, without leading zeros ("" for none or zero), as Val reads it.
std::string LeadingNumber(const std::string& text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    const std::size_t start = text.find_first_not_of('0');
    return start == std::string::npos || start >= end ? std::string() : text.substr(start, end - start);
}

// One more than a decimal digit text ("" is zero).
std::string Increment(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return "1" + digits;
}

}  // namespace

CZwSubtEdit::CZwSubtEdit(int mode, CDaoDatabase* db) : m_nMode(mode), m_pDb(db) {}

std::string CZwSubtEdit::SubjectTable() const {
    return CZwSubt(m_nMode).SubjectTable();
}

int CZwSubtEdit::LogModule() const {
    return m_nMode == CZwSubt::ledgerMode ? 1 : 2;
}

std::string CZwSubtEdit::PrefixOf(const std::string& parentCode) {
    return parentCode.empty() ? std::string() : parentCode + "-";
}

int CZwSubtEdit::LevelWidth(const std::string& prefix) {
    return kLongestCode - static_cast<int>(platform::gbkLength(prefix));
}

std::string CZwSubtEdit::NormalizeLevel(const std::string& typed) {
    std::size_t start = 0;
    while (start < typed.size() && typed[start] == '0')
        ++start;
    const std::string digits = typed.substr(start);
    for (char c : digits)
        if (c < '0' || c > '9') return {};
    return digits;
}

std::string CZwSubtEdit::NextCode(const std::string& parentCode) const {
    const std::string prefix = PrefixOf(parentCode);
    std::string sql = "Select KNO From " + SubjectTable() + " Where CLAS=1";
    if (!prefix.empty())
        sql = "Select Mid(KNO," + std::to_string(platform::gbkLength(prefix) + 1) + ") From " +
              SubjectTable() + " Where KNO Like '" + code_key::likeLiteral(prefix) +
              "*' And CLAS=" + std::to_string(code_key::levelOf(prefix));
    // The highest own level is found on the digit texts, so a long code never overflows a number.
    std::string highest;
    bool any = false;
    platform::Statement st(*m_pDb, sql);
    while (st.step()) {
        any = true;
        const std::string digits = LeadingNumber(st.text(0));
        if (digits.size() > highest.size() || (digits.size() == highest.size() && digits > highest))
            highest = digits;
    }
    std::string proposal = any ? Increment(highest) : "1";
    const int width = LevelWidth(prefix);
    if (static_cast<int>(proposal.size()) > width) proposal.assign(static_cast<std::size_t>(width), '9');
    return proposal;
}

bool CZwSubtEdit::NewAccountTakesOpening(const std::string& parentCode) const {
    if (parentCode.empty()) return true;
    const std::string prefix = PrefixOf(parentCode);
    if (GetSqlLong(m_pDb, "Select Count(*) From " + SubjectTable() + " Where KNO Like '" +
                              code_key::likeLiteral(prefix) + "*'") > 0)
        return true;
    double my = 0.0;
    double nu = 0.0;
    return CZwOpening(m_nMode).Read(parentCode, my, nu, m_pDb) == 0;
}

bool CZwSubtEdit::IsLeaf(const std::string& code) const {
    return GetSqlLong(m_pDb, "Select Count(*) From " + SubjectTable() + " Where " +
                                 code_key::subtreeCondition("KNO", code)) == 1;
}

bool CZwSubtEdit::MovedSince(const std::string& code, std::optional<code_moves::Step> at,
                             const std::string& refusal) const {
    if (!at || !code_moves::Since(m_pDb, *at).Follow(code_refs::CodeKind::account, code, *at)) return false;
    platform::prompt().message(refusal.empty() ? StaleRecordText(LoadedCopy::State::Gone, "“" + code + "”")
                                               : refusal);
    return true;
}

bool CZwSubtEdit::SaveOpening(const std::string& code, int direction, double quantity, double amount,
                              const std::string& logNote, const OpeningFigures* shown,
                              std::optional<code_moves::Step> checkedAt) const {
    {
        platform::HeldMessages held;  // its refusals are told once the unit has ended
        platform::Transaction work(*m_pDb);
        if (MovedSince(code, checkedAt)) return false;
        try {
            if (!CZwOpening(m_nMode).Save(code, direction, quantity, amount, m_pDb, shown)) {
                platform::prompt().message(kNoCalendar);
                return false;
            }
        } catch (const StoreRefusal& refusal) {
            platform::prompt().message(refusal.what());
            return false;
        }
        work.commit();
    }
    CKwOpLog(LogModule(), kOperationOpening, logNote + AmountText(amount));
    return true;
}

bool CZwSubtEdit::SaveNew(const CZwSubtEditInput& input, std::string& fullCode, bool& focusCode) const {
    focusCode = false;
    const std::string level = NormalizeLevel(input.sLevel);
    if (level.empty()) {
        platform::prompt().message(kBadCode);
        focusCode = true;
        return false;
    }
    CZwSubt record(m_nMode);
    record.SetCode(input.sPrefix + level);
    record.SetName(input.sName);
    const std::string parentCode =
        input.sPrefix.empty() ? std::string() : input.sPrefix.substr(0, input.sPrefix.size() - 1);
    const auto insert = [&] {
        platform::HeldMessages held;  // its refusals are told once the unit has ended
        platform::Transaction work(*m_pDb);
        // Under the write lock: the parent the user saw, recoded since, is not the one under its code.
        if (!parentCode.empty() &&
            MovedSince(
                parentCode, input.shownAt,
                "上级“" + parentCode + "”已被其他操作员删除或改了编码，不能插入“" + record.GetCode() + "”！"))
            return false;
        if (!record.Insert(m_pDb, true)) return false;
        work.commit();
        return true;
    };
    // A first sub-account takes over what named its parent; template lines naming it are asked about.
    const bool firstChild = m_nMode == CZwSubt::ledgerMode && !parentCode.empty() && IsLeaf(parentCode);
    if (!(firstChild ? AddFirstSubAccountWithTexts(m_pDb, parentCode, record.GetCode(), insert) : insert()))
        return false;
    fullCode = record.GetCode();
    CKwOpLog(LogModule(), kOperationSubjects, "增加科目：" + input.sName + "(" + fullCode + ")");
    if (input.bOpeningShown && std::fabs(input.dAmount) > 0.0001)
        SaveOpening(fullCode, input.nDirection, 0.0, input.dAmount,
                    "录入科目" + input.sName + "(" + fullCode + ")的期初余额：");
    return true;
}

bool CZwSubtEdit::SaveChanged(const std::string& oldCode, const CZwSubtEditInput& input,
                              std::string& fullCode, bool& focusCode, const CZwSubt* loaded) const {
    focusCode = false;
    const std::string level = NormalizeLevel(input.sLevel);
    if (level.empty()) {
        platform::prompt().message(kBadCode);
        focusCode = true;
        return false;
    }
    CZwSubt old(m_nMode);
    old.SetCode(oldCode);
    if (old.Load(m_pDb, scopeSelf) < 1) {
        platform::prompt().message(loaded ? StaleRecordText(LoadedCopy::State::Gone, "“" + oldCode + "”")
                                          : "“" + oldCode + "”已不存在！");
        return false;
    }
    // Before the question too, so that the user is not asked about an account that is gone.
    if (MovedSince(oldCode, input.shownAt)) return false;
    if (loaded && !SameRecordValues(old, *loaded)) {
        platform::prompt().message(StaleCopyText(LoadedCopy::State::Changed, "“" + oldCode + "”"));
        return false;
    }
    // Checked before the account is changed too, so that a refusal leaves the account as it was.
    if (input.bOpeningShown && input.shownOpening &&
        !CZwOpening(m_nMode).Holds(oldCode, *input.shownOpening, m_pDb)) {
        platform::prompt().message(CZwOpening::ChangedText(oldCode));
        return false;
    }
    CZwSubt changed(old);
    changed.SetCode(input.sPrefix + level);
    changed.SetName(input.sName);
    const bool differs = changed.GetCode() != old.GetCode() || changed.GetName() != old.GetName();
    // The step the account was last found unmoved at, for the opening saved after it.
    std::optional<code_moves::Step> checkedAt = input.shownAt;
    // Its refusals are told once its unit (or the one carrying the texts along) has ended.
    const auto modify = [&] {
        platform::HeldMessages held;
        platform::Transaction work(*m_pDb);
        // Read again under the write lock: another program's change may have come since the check
        // above, while the user read the question.
        if (MovedSince(oldCode, input.shownAt)) return false;
        if (input.shownAt) checkedAt = code_moves::Latest(m_pDb);
        if (!ModifyAsLoaded(changed, m_pDb, old, true)) return false;
        work.commit();
        return true;
    };
    // A new code takes the texts that name the old one along, when the user agrees.
    const bool recoded = m_nMode == CZwSubt::ledgerMode && changed.GetCode() != old.GetCode();
    if (differs && !(recoded ? ChangeCodeWithTexts(m_pDb, code_refs::CodeKind::account, old.GetCode(),
                                                   changed.GetCode(), modify)
                             : modify()))
        return false;
    fullCode = changed.GetCode();
    CKwOpLog(LogModule(), kOperationSubjects,
             "修改科目：" + old.GetName() + "(" + old.GetCode() + ")成" + changed.GetName() + "(" + fullCode +
                 ")");
    if (input.bOpeningShown) {
        const double quantity = changed.m_strValue.at(CZwSubt::sFz) == "0" ? 0.0 : input.dQuantity;
        // This dialog's own recode, noted after `checkedAt`, moved the old code, never the new one.
        return SaveOpening(fullCode, input.nDirection, quantity, input.dAmount,
                           "将(" + fullCode + ")的期初余额修改成：",
                           input.shownOpening ? &*input.shownOpening : nullptr, checkedAt);
    }
    return true;
}
