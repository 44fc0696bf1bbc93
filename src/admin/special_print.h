#pragma once
// The rules of the special print settings that need no window: the paper text, the field rows'
// list texts and the numbers of new user fields.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "ui/print_field.h"

inline constexpr std::array<std::string_view, 8> kPaperEntries{
    "3556 x 2794 宽行打印纸", "2100 x 2970 A4纸", "2970 x 4200 A3纸", "1480 x 2100 A5纸",
    "1820 x 2570 B5纸",       "2600 x 3680 8开",  "1840 x 2600 16开", "1400 x 2030 大32开",
};

struct PaperInput {
    int width = 0;
    int length = 0;
    std::string error;  // empty when the size is accepted
};

// The width is the number the text starts with (after blanks), the length the next number after
// it; a text not starting with a number, or a side below 500, is refused with its message.
PaperInput ParsePaperText(std::string_view text);
// "%d x %d", followed by " 自定义" when no paper entry begins with it.
std::string PaperText(int width, int length);

// The texts of a field's row in the field list.
std::vector<std::string> PrintFieldRowTexts(const CPrintField& field);
// One above the item's highest field number, at least the first user number.
int NextUserFieldNumber(CDaoDatabase* db, int item);
// Whether the item holds a field of that number.
bool PrintFieldExists(CDaoDatabase* db, int item, int number);
// Stores the field, replacing the row `oldNumber` (0 for a new field) in the same unit of work.
// Inside it, before anything is written: a number another field holds now, or a row `oldNumber` that
// is no longer `loaded` (the field as the dialog read it; null: not compared) throws StoreRefusal.
void SavePrintField(CDaoDatabase* db, int item, const CPrintField& field, int oldNumber,
                    const CPrintField* loaded = nullptr);
// Deletes the field `number` only while its row texts are still those the list showed; else throws
// StoreRefusal naming what another operator did, deleting nothing.
void DeletePrintField(CDaoDatabase* db, int item, int number, const std::vector<std::string>& shownTexts);
