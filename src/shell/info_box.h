#pragma once
// The info box: a docking bar with a list of text lines into which operations of every module write
// their findings. Lines stay in the order added; they fill a column from top to bottom and go on in
// the next column to the right. A column is 360 pixels wide unless a line is wider: then every column
// takes the widest line's width, so no finding is cut (a path and a formula in one line often are).
#include <string>
#include <string_view>
#include <vector>

#include "ui/kw_bar.h"

class QListWidget;

class COutBox : public CKwBar {
    Q_OBJECT

  public:
    static constexpr int kColumnWidth = 360;

    explicit COutBox(QMainWindow* frame);

    QListWidget* ListBox() const { return list_; }
    // What a reporting operation does: empty the list, append its lines, show the box.
    void Clear();
    void AddLine(std::string_view text);

  private:
    // Writers also add to the list box directly, so the width follows the list's rows, not AddLine.
    void FitColumns(int first, int last);
    void ResetColumns();

    QListWidget* list_;
    int columnWidth_ = kColumnWidth;
};

// Empties the main frame's info box, writes the lines into it and shows it; nothing happens without
// lines or without a main frame.
void ShowInfoLines(const std::vector<std::string>& lines);
