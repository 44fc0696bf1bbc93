#pragma once
// Ids and fixed values of the lists, list views, trees, the word-saving combo box and the find dialog.

namespace res {

// Find dialog 803 "在列表框中查找".
inline constexpr int kDlgListFind = 803;
inline constexpr int kListFindText = 1000;  // drop-down combo box of the search text
inline constexpr int kListFindNote = 1003;  // "注：在第 %d 栏中查找"

// The clipboard format of a list, view or tree that names no kind of its own.
inline constexpr unsigned kDefaultListClipboardFormat = 0x200;

// Extended styles of a list (AddExtendedStyle).
inline constexpr unsigned kListGridLines = 0x01;
inline constexpr unsigned kListCheckBoxes = 0x04;
inline constexpr unsigned kListFullRowSelect = 0x20;

// View styles of a list: the low two bits of its window style.
inline constexpr int kViewIcon = 0;
inline constexpr int kViewReport = 1;
inline constexpr int kViewSmallIcon = 2;
inline constexpr int kViewList = 3;

// SysCsTab group of the words of the word-saving combo boxes.
inline constexpr int kWordGroup = 9007;

}  // namespace res
