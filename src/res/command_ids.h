#pragma once
// Command ids and context-menu ids shared by dialogs, lists, list views, trees and the main frame.

namespace res {

// Context menus.
inline constexpr int kMenuListContext = 300;
inline constexpr int kMenuDialogContext = 301;
inline constexpr int kMenuTreeContext = 302;
inline constexpr int kMenuMainFrameContext = 303;
inline constexpr int kMenuWordComboContext = 320;

// Commands of the toolkit.
inline constexpr int kCmdCalculator = 43002;
inline constexpr int kCmdNew = 43004;
inline constexpr int kCmdOpen = 43005;
inline constexpr int kCmdModify = 43006;
inline constexpr int kCmdDelete = 43007;
inline constexpr int kCmdViewLargeIcons = 43008;
inline constexpr int kCmdViewSmallIcons = 43009;
inline constexpr int kCmdViewList = 43010;
inline constexpr int kCmdViewDetails = 43011;
// Back and forward (43012, 43013): a list or table goes up or down a level, the voucher window to the
// previous or next voucher.
inline constexpr int kCmdBack = 43012;
inline constexpr int kCmdForward = 43013;
inline constexpr int kCmdChangeBackground = 43022;
inline constexpr int kCmdSaveWord = 43023;
inline constexpr int kCmdDeleteWord = 43024;
inline constexpr int kCmdInvertSelection = 43025;
// What lies behind the current line: the account's book in the tables ("查账"), the line's voucher
// in a book or a search result ("查凭证"), the account's ledger in the voucher window.
inline constexpr int kCmdLookUp = 43111;

// Commands of the framework.
inline constexpr int kCmdPageSetup = 57605;
inline constexpr int kCmdPrintSetup = 57606;
inline constexpr int kCmdPrint = 57607;
inline constexpr int kCmdCopy = 57634;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdFind = 57636;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdFindNext = 57640;
inline constexpr int kCmdSelectAll = 57642;
inline constexpr int kCmdHelp = 57670;

}  // namespace res
