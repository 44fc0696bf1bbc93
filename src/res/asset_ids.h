#pragma once
// Ids of the fixed-asset card window: the document kind, the card form (dialog 977) and its controls,
// and the word lists of its combo boxes.

namespace res {

inline constexpr int kAstCardModule = 111;
inline constexpr int kDlgAstCardForm = 977;

// The card form's controls.
inline constexpr int kAstEnter = 3;  // the hidden default button: Enter
inline constexpr int kAstCode = 1012;
inline constexpr int kAstGroupCode = 1013;
inline constexpr int kAstGroupName = 1014;
inline constexpr int kAstQuantity = 1015;
inline constexpr int kAstPrice = 1017;
inline constexpr int kAstInstallation = 1018;
inline constexpr int kAstSalvage = 1019;
inline constexpr int kAstDepreciationAccount = 1020;
inline constexpr int kAstExpenseAccount = 1021;
inline constexpr int kAstAcquired = 1022;
inline constexpr int kAstLife = 1024;
inline constexpr int kAstPeriods = 1025;
inline constexpr int kAstRemarks = 1026;
inline constexpr int kAstMethod = 1027;
inline constexpr int kAstSpecification = 1028;
inline constexpr int kAstLocation = 1029;
inline constexpr int kAstUnit = 1030;
inline constexpr int kAstWorkUnit = 1031;
inline constexpr int kAstDepartment = 1032;
inline constexpr int kAstChooseDepreciationAccount = 1034;
inline constexpr int kAstChooseExpenseAccount = 1035;
inline constexpr int kAstChooseCode = 1036;
inline constexpr int kAstChooseGroup = 1037;

// Word lists (SysCsTab 9007, item 1) of the word combos.
inline constexpr int kAstWordsDepartment = 9771;
inline constexpr int kAstWordsSpecification = 9773;
inline constexpr int kAstWordsWorkUnit = 9774;
inline constexpr int kAstWordsUnit = 9775;
inline constexpr int kAstWordsLocation = 9776;

}  // namespace res
