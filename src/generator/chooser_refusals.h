#pragma once
// Why a document chooser of a generator run hands nothing on: documents that are booked already, and
// documents whose number or amounts a voucher cannot carry. Each check gives the sentence the chooser
// shows, "" when there is nothing to say. No widget here: the choosers show the sentences.
#include <string>
#include <vector>

#include "core/data_access.h"

// The most a voucher's amount columns hold: fourteen integer digits and two decimals.
inline constexpr double kVoucherAmountLimit = 99999999999999.99;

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
