#pragma once
// Adding and changing one account with its opening balance: the checks and saves behind the account
// edit dialog, without a window so they can be tested alone.
#include <optional>
#include <string>

#include "core/code_moves.h"
#include "core/code_record.h"
#include "ledger/opening_balance.h"

class CZwSubt;

// What the edit dialog hands over on OK.
struct CZwSubtEditInput {
    std::string sPrefix;  // the parent's code and "-", "" at the top level
    std::string sLevel;   // the own level as typed
    std::string sName;
    int nDirection = 1;  // 1 debit, -1 credit
    double dQuantity = 0.0;
    double dAmount = 0.0;
    bool bOpeningShown = false;  // the opening rows were shown (opening mode, leaf account)
    // The stored opening as shown, for a change: another operator's opening is not overwritten.
    std::optional<OpeningFigures> shownOpening{};
    // The code changes' step the account (for a new one, its parent) was shown at: an account another
    // operator recoded or deleted since is not taken for the one that has its code now.
    std::optional<code_moves::Step> shownAt{};
};

// What the user is told when a typed level is stored as its number: "代码“01”已存为“1”：...".
inline std::string LevelStoredMessage(const std::string& typed, const std::string& stored) {
    return "代码“" + typed + "”已存为“" + stored + "”：账户代码按数值保存，不保留前面的0。";
}

class CZwSubtEdit {
  public:
    CZwSubtEdit(int mode, CDaoDatabase* db);

    // "parent-" for a parent code, "" for the top level.
    static std::string PrefixOf(const std::string& parentCode);
    // The longest own level a code under the prefix may have.
    static int LevelWidth(const std::string& prefix);
    // The own level typed as a number in decimal without leading zeros; "" when it is empty, not a
    // number or below 1.
    static std::string NormalizeLevel(const std::string& typed);

    // The proposal for a new account's own level under the parent: one past the highest, 1 in an
    // empty level, nines when it would not fit.
    std::string NextCode(const std::string& parentCode) const;
    // Whether a new account under the parent may take an opening balance: at the top level, beside
    // existing sub-accounts, or under a parent holding no opening row of its own.
    bool NewAccountTakesOpening(const std::string& parentCode) const;
    // Whether the account has no sub-accounts.
    bool IsLeaf(const std::string& code) const;

    // Adds the account and its opening amount. False (the message shown, `focusCode` set when the
    // code is at fault) when the account was not added; a missing business-month calendar only
    // loses the opening amount, with its message.
    bool SaveNew(const CZwSubtEditInput& input, std::string& fullCode, bool& focusCode) const;
    // Changes the account `oldCode` to the input's code and name, then replaces its opening balance
    // when the opening rows were shown. Same answers as SaveNew. With `loaded` (the account as the
    // dialog showed it) an account another operator changed or deleted meanwhile is refused.
    bool SaveChanged(const std::string& oldCode, const CZwSubtEditInput& input, std::string& fullCode,
                     bool& focusCode, const CZwSubt* loaded = nullptr) const;

  private:
    int LogModule() const;
    // With `checkedAt`, in one unit with the check that no change since that step moved `code`.
    bool SaveOpening(const std::string& code, int direction, double quantity, double amount,
                     const std::string& logNote, const OpeningFigures* shown = nullptr,
                     std::optional<code_moves::Step> checkedAt = std::nullopt) const;
    // Whether a change after the step recoded, moved or deleted the account `code`; told when so,
    // with `refusal` when given.
    bool MovedSince(const std::string& code, std::optional<code_moves::Step> at,
                    const std::string& refusal = {}) const;
    std::string SubjectTable() const;

    int m_nMode;
    CDaoDatabase* m_pDb;
};
