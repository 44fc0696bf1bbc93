#pragma once
// Entry types (table Flxz): a named rule on which accounts a voucher may combine. Each holds account
// code patterns for the debit and the credit side, and says for the entry and for its reverse whether
// vouchers may not contain it at all, or only separably from their other lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

class CEntryType {
  public:
    // Usage of the entry or of its reverse.
    enum Usage : int { usageForbidden = 0, usageFetchable = 1, usageUnspecified = 2 };
    // Result of checking one entry type against a voucher.
    enum Found : int { entryAbsent = 0, entrySeparable = 1, entryMixed = 2 };

    virtual ~CEntryType() = default;

    std::string m_strCode;         // KNO: four digits
    std::string m_strName;         // NA
    std::string m_strDebit;        // KNOj: patterns joined by ";"
    std::string m_strCredit;       // KNOd
    int m_nUse0 = usageFetchable;  // the entry itself
    int m_nUse1 = usageFetchable;  // its reverse

    void Clear() { *this = CEntryType(); }
    void Assign(const CEntryType& other) { *this = other; }

    static std::string NextCode(CDaoDatabase* db);
    // Appends the types the filter (a whole Where clause, or empty) selects, in code order; answers
    // the array's size.
    static int LoadAll(std::vector<CEntryType>& types, CDaoDatabase* db, const std::string& filter = {});
    // True when found; the record is left as it was otherwise.
    bool Load(const std::string& code, CDaoDatabase* db);
    bool operator==(const CEntryType& other) const = default;

    // Both refuse a code another row carries, with a message, and change nothing then. Update also
    // refuses a row gone meanwhile and, given the row as the window loaded it, a row changed since.
    bool Insert(CDaoDatabase* db) const;
    bool Update(const std::string& oldCode, CDaoDatabase* db, const CEntryType* loaded = nullptr) const;
    // Removes the type only while it is stored as the window showed it (`loaded`); one changed,
    // deleted or recoded meanwhile is refused with a message and nothing is removed.
    static bool Delete(const std::string& code, CDaoDatabase* db, const CEntryType* loaded = nullptr);

    // Whether the voucher contains the entry given by the two pattern lists, and its amount.
    static int CheckVoucher(std::string_view debit, std::string_view credit,
                            const std::vector<CPzLine>& lines, double& amount);
    // False when the voucher breaks an entry type; this record then holds the first one broken.
    bool CheckVouchers(const std::vector<CPzLine>& lines, CDaoDatabase* db);
    // Whether the voucher breaks this type: its entry's usage, then its reverse's.
    bool IsBrokenBy(const std::vector<CPzLine>& lines) const;
    // False when two of the types cross; first and second then are their positions.
    static bool CheckUnique(const std::vector<CEntryType>& types, int& first, int& second);
    struct Sides {
        std::string_view debit, credit;
    };
    static bool IsDistinct(const Sides& a, const Sides& b);
};

// True when the pattern list (elements joined by ";") has an element that covers the account code:
// the code matches the element, or lies below a code that does.
bool EntryPatternCovers(std::string_view patterns, std::string_view code);

// One voucher of a month with its lines, as the check of entry types against the stored vouchers
// reads it.
struct MonthVoucher {
    std::string number;
    std::vector<CPzLine> lines;
};
// Reads every voucher of a month ("01" to "12") with its lines, in number order. The voucher store
// lies above the ledger, so the application installs its reader; without one nothing is checked.
using MonthVoucherReader =
    std::function<std::vector<MonthVoucher>(const std::string& month, CDaoDatabase* db)>;
void SetMonthVoucherReader(MonthVoucherReader reader);
const MonthVoucherReader& GetMonthVoucherReader();
