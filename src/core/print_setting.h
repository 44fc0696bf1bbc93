#pragma once
// The stored print setting of one form, addressed by its module number nFlag and a mode text
// sFieldMode: page set-up and print range (KWPAGESET), four fonts (KWFONT) and the column widths
// (FIELDWIDTH) of the year file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "core/log_font.h"

class CPrintSetting {
  public:
    // Fonts by order: title, head, body, tail.
    enum FontOrder { kTopicFont = 0, kHeadFont = 1, kTextFont = 2, kTailFont = 3 };

    CPrintSetting();
    virtual ~CPrintSetting() = default;
    CPrintSetting(const CPrintSetting&) = default;
    CPrintSetting& operator=(const CPrintSetting&) = default;

    // Equal in the nineteen numbers, the widths and the fonts; the mode text does not count.
    bool operator==(const CPrintSetting& other) const;

    // The creation of the three tables in a year file.
    static void CreateTables(CDaoDatabase* db);

    // Page set and fonts to their defaults; widths and mode text stay.
    void SetDefaults();
    // The widths become exactly these; an empty list changes nothing. Answers their number.
    int SetWidths(const std::vector<std::int32_t>& widths);
    // The defaults, then whatever the module types know of this form.
    void LoadDefaults(int flag, const std::string& mode);
    void Load(CDaoDatabase* db, int flag, const std::string& mode);
    // Replaces the stored setting of the form in one unit of work.
    void Save(CDaoDatabase* db, int flag, const std::string& mode) const;
    // Save, when the stored setting read again inside the unit of work is still `loaded` (what the
    // window read): else another operator changed it meanwhile, StoreRefusal is thrown and nothing is
    // written. Answers the setting as stored afterwards, what the window compares with next time.
    CPrintSetting SaveOver(CDaoDatabase* db, int flag, const std::string& mode,
                           const CPrintSetting& loaded) const;
    // Stores the defaults of each form under mode "0".
    static void ResetPrintSettings(CDaoDatabase* db, const std::vector<int>& flags);

    std::int32_t AllPage;
    std::int32_t SelectPage;
    std::int32_t MaxPage;
    std::int32_t FromPage;
    std::int32_t ToPage;
    std::int32_t PageRow;
    std::int32_t PageWidth;   // tenths of a millimetre, as oriented
    std::int32_t PageLength;  // tenths of a millimetre, as oriented
    std::int32_t PageLeft;
    std::int32_t PageTop;
    std::int32_t PageRight;
    std::int32_t PageBottom;
    std::int32_t PageCopies;  // the orientation: not 0 portrait, 0 landscape
    std::int32_t TopicColor;
    std::int32_t HeadColor;
    std::int32_t TextColor;
    std::int32_t TailColor;
    std::int32_t OutBox;
    std::int32_t FormLine;
    std::array<KwLogFont, 4> Fonts;
    std::string FieldMode;             // the mode last loaded into the widths
    std::vector<std::int32_t> Widths;  // one per column, in column order
};

// Deletes the stored print settings (page, fonts, widths; every mode) of the forms from the year
// database, in one unit of work.
void DeletePrintSettings(CDaoDatabase* db, const std::vector<int>& forms);
