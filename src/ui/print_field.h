#pragma once
// One value printed at a fixed place of a page, as the special print settings keep it in SysCsTab:
// CsN the number, CsNa the name, CsVal "x y height weight italic underline+10×wrap face".
#include <string>
#include <vector>

#include "core/sys_cs_row.h"

class CPrintField {
  public:
    // Numbers from here on are the user's own fields, which print their name.
    static constexpr int kFirstUserField = 1000;

    CPrintField() { Reset(); }

    // Every member back to its default (the default font description's height, weight and face).
    void Reset();

    void FromRow(const CSysCsRow& row);
    // Fills CsN, CsNa and CsVal; the group stays the caller's.
    void ToRow(CSysCsRow& row) const;
    // The stored value text of the field.
    std::string ValueText() const;

    // Reads the row (group, number); answers the row count of the read, 0 when there is none.
    int Read(int group, int number, CDaoDatabase* db);
    // Appends the fields of the group with numbers of 1 and more, ordered by number; answers the
    // array's count afterwards.
    static int ReadAll(int group, std::vector<CPrintField>& fields, CDaoDatabase* db);
    // Inserts the field's row; a row of the same number is the caller's to delete.
    void Save(int group, CDaoDatabase* db) const;

    // The text printed: the name for a user's field, else the text the owner set.
    const std::string& PrintedText() const;
    // Splits the printed text into lines of at most the wrap width in GBK bytes, never inside a
    // character; an empty text gives one empty line. Answers the number of lines.
    int SplitLines(std::vector<std::string>& lines) const;

    int number = 0;
    std::string name;
    std::string text;    // set by the owner before printing; never stored
    int x = 0;           // tenths of a millimetre from the printable area's left edge
    int y = 0;           // tenths of a millimetre down to the vertical centre of the printed block
    int fontHeight = 0;  // hundredths of an inch
    int weight = 0;
    int italic = 0;
    int underline = 0;  // 0 to 9, used as a flag
    int wrapWidth = 0;  // bytes per printed line; 0 or less prints one line
    std::string face;
};
