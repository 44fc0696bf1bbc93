#pragma once
// The header of one voucher: a row of CerDir. A voucher is named by its month TT and number CER; its
// key, as lists and window arguments carry it, is TT + "_" + CER (seven characters).
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_access.h"

class CVoucherHead {
  public:
    CVoucherHead() { Clear(); }

    std::string T;        // date, yyyymmdd
    std::string TT;       // business month "01" to "12"
    std::string CER;      // number: class code and digits, four bytes
    std::string OPP;      // maker
    std::string OPN;      // reviewer; empty while unreviewed
    std::int32_t PN = 0;  // attached documents
    std::string LY;       // source mark: "0" entered by hand
    std::string MK;       // "0" entered, "4" reviewed and posted
    std::string bz;       // fetch mark

    void Clear();
    bool operator==(const CVoucherHead&) const = default;

    // A new voucher of the logged-on operator: the date (today in the file's year when it is not
    // eight characters, moved into the year's business calendar; a date in a closed month becomes the
    // first day of the books' open month), its month and the first free number of the first class. CER
    // stays empty when the month's numbers are used up.
    void InitNew(CDaoDatabase* db, const std::string& date);

    // TT + "_" + CER.
    std::string Key() const { return TT + "_" + CER; }
};

// The month and the number of a voucher key "03_J001"; false when the key is not of that form.
bool SplitVoucherKey(const std::string& key, std::string& month, std::string& number);
// The keys of a list of keys written one after the other ("03_J00103_记01").
std::vector<std::string> SplitVoucherKeys(const std::string& keys);
