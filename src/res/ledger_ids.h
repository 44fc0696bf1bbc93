#pragma once
// Ids of the general ledger's module: its menu and the commands of its set-up menu "设置(&S)".

namespace res {

// The ledger's module menu (and the resource of its document templates).
inline constexpr int kMenuLedger = 309;

// Set-up commands the application runs.
inline constexpr int kCmdCurrencies = 43501;
inline constexpr int kCmdAccounts = 43502;
inline constexpr int kCmdOpeningBalances = 43503;
inline constexpr int kCmdVoucherClasses = 43504;
inline constexpr int kCmdEntryTemplates = 43505;
inline constexpr int kCmdCloseMonth = 43506;
inline constexpr int kCmdTemplateVariables = 43119;
inline constexpr int kCmdGeneratorSources = 43708;
inline constexpr int kCmdGeneratorLinks = 43709;
inline constexpr int kCmdSelectGenerator = 40010;
inline constexpr int kCmdDepreciationVoucher = 43714;
inline constexpr int kCmdEntryTypes = 43715;

// Items of the same menu that the voucher window runs; disabled without one.
inline constexpr int kCmdReviewVouchers = 43701;
inline constexpr int kCmdCancelReview = 43702;
inline constexpr int kCmdExchangeCarry = 43706;
inline constexpr int kCmdNextNumber = 43202;
inline constexpr int kCmdFirstFreeNumber = 43704;

}  // namespace res
