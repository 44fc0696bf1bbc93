#pragma once
// Why a document chooser of a generator run hands nothing on: documents that are booked already, and
// documents whose number or amounts a voucher cannot carry. Each check gives the sentence the chooser
// shows, "" when there is nothing to say. No widget here: the choosers show the sentences.
#include <string>
#include <vector>

#include "core/data_access.h"

// The most a voucher's amount columns hold: fourteen integer digits and two decimals. As a double it is
// the largest below 1e14, so an amount within it still has fourteen integer digits once rounded to cents.
inline constexpr double kVoucherAmountLimit = 99999999999999.99;

// The amounts of the inventory file a generated line is summed from, as bits of a set.
enum AmountFields : unsigned {
    kCostAmount = 1,        // P3.MY
    kSalesAmount = 2,       // P3.MYS
    kTaxAmount = 4,         // P3.TAX
    kSettlementAmount = 8,  // MoneySheet.My
};

// The generated line of the account on the side (1 debit, -1 credit) whose amount, summed from these
// fields of these documents, is beyond what a voucher's amount cell holds (or no number at all).
std::string OversizedLineText(const std::vector<std::string>& documents, unsigned fields,
                              const std::string& account, int direction);
// The document whose amount in the field (one bit) is stored as text or bytes, not as a number.
std::string NotANumberText(const std::string& document, unsigned field);

// Source lines of a run that no relation of a category takes, for one category, codes and fields.
struct LeftOutLines {
    std::string category;            // the category's name
    std::vector<std::string> codes;  // the items' codes with their captions: "客户“C01”"
    unsigned fields = 0;             // AmountFields bits
    double amount = 0;
    std::vector<std::string> documents;
};

// What a run leaves out of its voucher: the lines no relation takes (documents, fields, amount,
// category, codes) and the documents that gave no amount at all; "" when nothing is. With lines
// `made` the voucher may not balance; without, the text ends as a run that gives no line.
std::string LeftOutText(const std::vector<LeftOutLines>& groups,
                        const std::vector<std::string>& emptyDocuments, bool made);

// A chosen document and its voucher as the lists show it ("03_0001").
struct BookedDocument {
    std::string number;
    std::string voucher;
};

// One line per booked document: which voucher holds it.
std::string BookedDocumentsText(const std::vector<BookedDocument>& booked);
// The cost sheet of the month (1-12) whose voucher of the run's kind is made already.
std::string BookedCostSheetText(int month, const std::string& voucher);

// What the chooser hands on: the goods documents of GdDir/P3 or the settlement sheets of
// MoneySheetDir/MoneySheet.
enum class ChosenDocuments { Goods, Settlements };

// The first of the documents (of business kind yw) whose number is not the six GBK bytes a voucher's
// key keeps, or whose lines hold an amount the voucher cannot: its number and the field.
std::string UnbookableDocumentsText(CDaoDatabase* source, ChosenDocuments kind, int yw,
                                    const std::vector<std::string>& numbers);
// The same for the rows of business kind yw of the month's cost sheet (month 1-12).
std::string UnbookableCostSheetText(CDaoDatabase* source, int yw, int month);
