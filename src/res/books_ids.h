/*
 * Gives the numbers for querying account books, calculating and posting interest, finding book
 * pages, and the commands of the resulting tables and book view. Control ids count only inside
 * their own dialog, whereas the 435xx command ids travel through menus and keys and so need values
 * that differ from other commands. The two includes bring in the shared back, forward, look-up and
 * refresh commands, so code that includes this header has them as well. The namespace is closed
 * and reopened between the groups, which has no effect on the names.
 */
#pragma once
// Ids of the books' dialogs and commands. Refreshing is the form view's kCmdRefreshView.
#include "res/command_ids.h"
#include "res/forms_ids.h"

namespace res {

// Dialog 870 "账簿余额发生额查询".
inline constexpr int kDlgBookQuery = 870;
inline constexpr int kBookQueryBalanceOnly = 1002;
inline constexpr int kBookQueryWithAmounts = 1003;
inline constexpr int kBookQueryBrowse = 1029;
inline constexpr int kBookQueryNextLevel = 1047;
inline constexpr int kBookQueryAllLevels = 1048;
// 1052, 1054 and 1057 carry the same meaning in the interest dialog 866, but the level options do
// not: next level is 1047 here and 1045 there, all levels 1048 here and 1046 there. Use the
// constants of the dialog at hand.
inline constexpr int kBookQueryIncludeUnreviewed = 1052;
inline constexpr int kBookQueryOwnAccount = 1054;
inline constexpr int kBookQueryCounterAccount = 1057;
inline constexpr int kBookQueryDropLevel = 1060;
inline constexpr int kBookQueryDropWithoutAmounts = 1061;
// The two dates form one run, start year, month and day as 1072 to 1074, then the end date as 1075
// to 1077, so an end field is its start field plus 3.
inline constexpr int kBookQueryStartYear = 1072;
inline constexpr int kBookQueryStartMonth = 1073;
inline constexpr int kBookQueryStartDay = 1074;
inline constexpr int kBookQueryEndYear = 1075;
inline constexpr int kBookQueryEndMonth = 1076;
inline constexpr int kBookQueryEndDay = 1077;
inline constexpr int kBookQueryAccount = 1080;
inline constexpr int kBookQueryYear = 1106;

}  // namespace res

namespace res {

// Dialog 866 "Quibra软件(利息计算)".
inline constexpr int kDlgInterest = 866;
inline constexpr int kInterestRateKind = 1000;
inline constexpr int kInterestDropZero = 1008;
inline constexpr int kInterestNextLevel = 1045;
inline constexpr int kInterestAllLevels = 1046;
inline constexpr int kInterestIncludeUnreviewed = 1052;
inline constexpr int kInterestOwnAccount = 1054;
inline constexpr int kInterestCounterAccount = 1057;
inline constexpr int kInterestStartYear = 1105;
// A button numbered 1200 sends that number and not IDOK (1), so the framework's standard OK
// handling does not run on a click; the dialog needs a handler for this id.
inline constexpr int kInterestOkButton = 1200;
inline constexpr int kInterestStartMonth = 1201;
inline constexpr int kInterestStartDay = 1202;
inline constexpr int kInterestEndYear = 1203;
inline constexpr int kInterestEndMonth = 1204;
inline constexpr int kInterestEndDay = 1205;
inline constexpr int kInterestRate = 1206;
inline constexpr int kInterestEqualMonth = 1207;
inline constexpr int kInterestRealMonth = 1208;
inline constexpr int kInterestDebit = 1209;
inline constexpr int kInterestCredit = 1210;
inline constexpr int kInterestAccount = 1211;
inline constexpr int kInterestBrowse = 1212;

// Dialog 867 "Quibra软件(利息记账)".
inline constexpr int kDlgInterestPost = 867;
inline constexpr int kInterestPostYear = 1105;
inline constexpr int kInterestPostOkButton = 1229;
inline constexpr int kInterestPostMonth = 1230;
inline constexpr int kInterestPostDay = 1231;
inline constexpr int kInterestPostSummary = 1232;

}  // namespace res

namespace res {

// Commands of the balance, account-list and interest tables (context menu and keys).
// Back (kCmdBack, Ctrl+PgUp), forward (kCmdForward, Ctrl+PgDn) and look-up (kCmdLookUp) are the
// shared commands of command_ids.h.
// "包含未核凭证" in the ledger, "含对方账户账簿记录" in the other books.
inline constexpr int kCmdIncludeUnreviewed = 43512;
// "含本账户账簿记录".
inline constexpr int kCmdOwnAccountRecords = 43513;
// Despite the missing kCmd prefix, 43515 to 43518 are command ids and not controls, so they belong
// in menus and key tables.
inline constexpr int kTableNextLevel = 43515;
inline constexpr int kTableAllLevels = 43516;
inline constexpr int kTableDropLevel = 43517;  // also "去掉利息为零的账户"
inline constexpr int kTableDropWithout = 43518;
// Commands of the account book view.
inline constexpr int kCmdBookAutoOutput = 43509;
// The numbers used here, 43509 to 43522, continue the series of the ledger's set-up commands 43501
// to 43506 in ledger_ids.h. Check both headers before taking a new one.
inline constexpr int kCmdBookDetailOutput = 43510;
inline constexpr int kCmdBookSummaryOutput = 43511;
inline constexpr int kCmdBookPrintAccounts = 43521;
inline constexpr int kCmdBookOverlayAccounts = 43522;
// Dialog 871 "模糊账页条件".
inline constexpr int kDlgBookFind = 871;
inline constexpr int kBookFindYear = 1005;
// 1105 is an amount in this dialog but a year in 866 and 867. It also does not follow
// kBookFindFirstAmount (1187), so neither amount can be reached by counting on from the other.
inline constexpr int kBookFindSecondAmount = 1105;
inline constexpr int kBookFindStartMonth = 1112;
inline constexpr int kBookFindEndMonth = 1113;
inline constexpr int kBookFindSummary = 1018;
inline constexpr int kBookFindAccount = 1019;
inline constexpr int kBookFindDebit = 1183;
inline constexpr int kBookFindCredit = 1184;
inline constexpr int kBookFindBothSides = 1185;
inline constexpr int kBookFindFirstAmount = 1187;
inline constexpr int kBookFindOpen = 1188;
inline constexpr int kBookFindByDate = 1190;
inline constexpr int kBookFindByAccount = 1191;
inline constexpr int kBookFindBrowse = 1192;

}  // namespace res
