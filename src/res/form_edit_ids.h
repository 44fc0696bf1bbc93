#pragma once
// Ids of the editing grid (the find dialog 851) and of the document properties sheet's pages 2 to 4
// with their dialogs 854, 856 and 858.

namespace res {

inline constexpr int kDlgFormFind = 851;
inline constexpr int kFormFindText = 1000;
inline constexpr int kFormFindReplaceWith = 1001;
inline constexpr int kFormFindWholeCell = 1004;
inline constexpr int kFormFindReplaceLabel = 1005;

// Pages of the properties sheet and the list each holds.
inline constexpr int kDlgPublicPage2 = 853;
inline constexpr int kDlgPublicPage3 = 855;
inline constexpr int kDlgPublicPage4 = 857;
inline constexpr int kIdcColumnList = 1001;
inline constexpr int kIdcTopWordList = 1002;
inline constexpr int kIdcHeadNoteList = 1003;

// The lists' own command, their icons and clipboard formats.
inline constexpr int kCmdTakeDefaults = 43406;
inline constexpr int kIconColumnRow = 626;
inline constexpr int kIconTopWordRow = 627;
inline constexpr int kIconHeadNoteRow = 628;
inline constexpr unsigned kTopWordClipboard = 541;
inline constexpr unsigned kHeadNoteClipboard = 542;

// Column dialog 854 "栏属性修改".
inline constexpr int kDlgColumn = 854;
inline constexpr int kIdcColPosition = 1010;
inline constexpr int kIdcColNumeric = 1012;
inline constexpr int kIdcColText = 1013;
inline constexpr int kIdcColName = 1014;
inline constexpr int kIdcColLeft = 1015;
inline constexpr int kIdcColMid = 1016;
inline constexpr int kIdcColRight = 1017;
inline constexpr int kIdcColFormula = 1018;
inline constexpr int kIdcColKind = 1019;
inline constexpr int kIdcColDisplayWidth = 1020;
inline constexpr int kIdcColEditWidth = 1022;
inline constexpr int kIdcColLess = 1024;
inline constexpr int kIdcColMore = 1026;
inline constexpr int kIdcColScale = 1028;
inline constexpr int kIdcColTotal = 1030;

// Heading-block dialog 856 "修改栏名、栏头单元块坐标".
inline constexpr int kDlgTopWord = 856;
inline constexpr int kIdcTopName = 1028;
inline constexpr int kIdcTopCol1 = 1029;
inline constexpr int kIdcTopRow1 = 1031;
inline constexpr int kIdcTopCol2 = 1033;
inline constexpr int kIdcTopRow2 = 1035;

// Note-field dialog 858 "表头表尾属性修改".
inline constexpr int kDlgHeadNote = 858;
inline constexpr int kIdcNoteHead = 1037;
inline constexpr int kIdcNoteTail = 1038;
inline constexpr int kIdcNoteRow = 1039;
inline constexpr int kIdcNotePosition = 1041;
inline constexpr int kIdcNoteOverlay = 1043;
inline constexpr int kIdcNoteNoOverlay = 1044;
inline constexpr int kIdcNoteLength = 1045;
inline constexpr int kIdcNotePrompt = 1047;
inline constexpr int kIdcNoteWords = 1048;

}  // namespace res
