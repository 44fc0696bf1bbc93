/*
 * Numbers the windows in which currencies, rates, entry templates and entry types are listed and
 * edited. The list dialogs 863, 872 and 966 have separate edit dialogs with control ids of their
 * own: 865 and 864 for the first, 873 and 874 for the second, 967 for the third. Some numbers
 * recur between a list dialog and its edit dialog, so the constant has to be chosen by the window
 * being addressed.
 */
#pragma once
// Ids of the ledger's set-up dialogs for currencies and rates, entry templates and entry types, and
// of their controls.

namespace res {

// Currency dialog 863 with its two lists.
inline constexpr int kDlgCurrencies = 863;
inline constexpr int kCurrencyAdd = 1030;
inline constexpr int kCurrencyList = 1032;
inline constexpr int kRateList = 1033;
inline constexpr int kCurrencyListMark = 1034;
inline constexpr int kCurrencyModify = 1036;
inline constexpr int kCurrencyDelete = 1037;
inline constexpr unsigned kCurrencyClipboardFormat = 521;

// Currency edit dialog 865.
inline constexpr int kDlgCurrencyEdit = 865;
// 1031 to 1034 overlap the parent dialog 863, where 1032 is the currency list, 1033 the rate list
// and 1034 a mark. Looking up kCurrencyNameEdit on the parent would return its currency list.
inline constexpr int kCurrencyCodeEdit = 1031;
inline constexpr int kCurrencyNameEdit = 1032;
inline constexpr int kCurrencyAccountEdit = 1033;
inline constexpr int kCurrencyEditOk = 1034;

// Rate edit dialog 864.
inline constexpr int kDlgRateEdit = 864;
inline constexpr int kRateYearEdit = 1009;
// Month and day (1062, 1063) stand apart from the year (1009), and 1010 is already the foreign
// amount, so the date fields cannot be walked by counting up from the year.
inline constexpr int kRateMonthEdit = 1062;
inline constexpr int kRateDayEdit = 1063;
inline constexpr int kRateForeignEdit = 1010;
inline constexpr int kRateHomeEdit = 1011;
inline constexpr int kRateEditOk = 1012;

// Icons of the two lists.
inline constexpr int kIconCurrency = 600;
inline constexpr int kIconRate = 609;

// Entry-template dialog 872 with the template list and the line list.
inline constexpr int kDlgTemplates = 872;
inline constexpr int kEntryTemplateList = 1013;
inline constexpr int kTemplateLineList = 1014;
inline constexpr int kTemplateNew = 1015;
inline constexpr int kTemplateModify = 1016;
inline constexpr int kTemplateDelete = 1017;
inline constexpr int kTemplateLineCaption = 1018;
inline constexpr int kTemplateListMark = 1019;
// Templates and their lines have separate formats, 524 and 525, which lets a paste tell which of
// the two lists the data came from.
inline constexpr unsigned kTemplateClipboardFormat = 524;
inline constexpr unsigned kTemplateLineClipboardFormat = 525;

// Template line dialog 873.
inline constexpr int kDlgTemplateLine = 873;
inline constexpr int kTemplateLineNumberEdit = 1019;
inline constexpr int kTemplateLineSummaryEdit = 1020;
inline constexpr int kTemplateLineAccountEdit = 1021;
inline constexpr int kTemplateLineDebit = 1022;
inline constexpr int kTemplateLineCredit = 1023;
inline constexpr int kTemplateLineFormulaEdit = 1024;
inline constexpr int kTemplateLineQuantityEdit = 1025;
inline constexpr int kTemplateLineOk = 1026;
inline constexpr int kTemplateLineChooseAccount = 1027;
// 1036 and 1037 lie outside the dialog's main run of 1019 to 1027; a loop over that run misses
// them.
inline constexpr int kTemplateLineAllSubs = 1036;
inline constexpr int kTemplateLineUsedSubs = 1037;

// Template name dialog 874.
inline constexpr int kDlgTemplateName = 874;
inline constexpr int kTemplateNumberEdit = 1028;
inline constexpr int kTemplateNameEdit = 1029;
inline constexpr int kTemplateNameOk = 1030;
inline constexpr int kTemplateFlagCombo = 1035;

// Entry-type dialog 966 and its list's own commands.
inline constexpr int kDlgEntryTypes = 966;
inline constexpr int kEntryTypeList = 1037;
inline constexpr unsigned kEntryTypeClipboardFormat = 544;
// 43716 and 43717 follow kCmdEntryTypes (43715) of the ledger's menu, so they share its number
// space and must stay distinct from it.
inline constexpr int kCmdCheckVouchers = 43716;
inline constexpr int kCmdCheckUnique = 43717;
inline constexpr int kIconEntryForbidden = 700;
inline constexpr int kIconEntryFetchable = 701;

// Entry-type dialog 967.
inline constexpr int kDlgEntryTypeEdit = 967;
inline constexpr int kEntryTypeCodeEdit = 1038;
inline constexpr int kEntryTypeNameEdit = 1039;
inline constexpr int kEntryTypeDebitEdit = 1040;
inline constexpr int kEntryTypeCreditEdit = 1041;
inline constexpr int kEntryTypeUseCombo = 1042;
inline constexpr int kEntryTypeReverseCombo = 1043;
// A choose button is its account edit plus 4: debit 1040 and 1044, credit 1041 and 1045. Keep that
// distance if code relies on it, and move both numbers together.
inline constexpr int kEntryTypeChooseDebit = 1044;
inline constexpr int kEntryTypeChooseCredit = 1045;

}  // namespace res
