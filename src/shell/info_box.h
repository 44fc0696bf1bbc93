#pragma once
// The info box: a docking bar with a list of text lines into which operations of every module write
// their findings. Lines stay in the order added; they fill a column of 360 pixels from top to bottom
// and go on in the next column to the right.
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
    QListWidget* list_;
};

// Empties the main frame's info box, writes the lines into it and shows it; nothing happens without
// lines or without a main frame.
void ShowInfoLines(const std::vector<std::string>& lines);
