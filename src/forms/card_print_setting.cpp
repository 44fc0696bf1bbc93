/*
 * Keeps a card's print settings as rows of SysCsTab, one value per row, picked out by the group,
 * the card's key and a numeric code. Load applies the rows it finds over the values already in the
 * record, and Save replaces all rows of the key within one transaction. The rows hold upright
 * paper: Load turns it for landscape after reading, so a caller has to turn it back before Save.
 * ParseCardPaper reads a paper size from typed text.
 */
#include "forms/card_print_setting.h"

#include <cctype>
#include <type_traits>
#include <utility>

#include "core/number_text.h"
#include "core/print_helpers.h"
#include "core/sys_cs_row.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "ui/print_scan.h"

namespace {

using S = CCardPrintSetting;

// A number of the record under its code, with the value that is not stored.
struct NumberRow {
    int code;
    int (*get)(const S&);
    void (*set)(S&, int);
    int unstored;
};

template <int I>
constexpr NumberRow kMargin{20 + I, [](const S& s) { return s.margins[I]; },
                            [](S& s, int v) { s.margins[I] = v; }, 200};

const NumberRow kNumberRows[] = {
    kMargin<0>,
    kMargin<1>,
    kMargin<2>,
    kMargin<3>,
    {30, [](const S& s) { return s.paperWidth; }, [](S& s, int v) { s.paperWidth = v; }, 2100},
    {31, [](const S& s) { return s.paperLength; }, [](S& s, int v) { s.paperLength = v; }, 2970},
    {40, [](const S& s) { return static_cast<int>(s.titleColour); }, [](S& s, int v) { s.titleColour = v; },
     0},
    {41, [](const S& s) { return static_cast<int>(s.bodyColour); }, [](S& s, int v) { s.bodyColour = v; }, 0},
    {50, [](const S& s) { return s.landscape; }, [](S& s, int v) { s.landscape = v; }, 0},
};

// The screen size is always stored.
const NumberRow kScreenRows[] = {
    {60, [](const S& s) { return s.screenWidth; }, [](S& s, int v) { s.screenWidth = v; }, 0},
    {61, [](const S& s) { return s.screenHeight; }, [](S& s, int v) { s.screenHeight = v; }, 0},
};

constexpr int kTitleCode = 10;

// Fields 0 to 12 of a font description and the values left out; field 13 is the face name.
struct FontField {
    int (*get)(const KwLogFont&);
    void (*set)(KwLogFont&, int);
    int unstored;
};

template <auto Member>
constexpr FontField kFontField(int unstored) {
    return {
        [](const KwLogFont& f) { return static_cast<int>(f.*Member); },
        [](KwLogFont& f, int v) { f.*Member = static_cast<std::remove_reference_t<decltype(f.*Member)>>(v); },
        unstored};
}

// The position in this table is the field's part of the stored code, so existing rows fix the
// order: entry 4 is the weight, stored as 104 for the title and 204 for the body.
const FontField kFontFields[] = {
    kFontField<&KwLogFont::lfHeight>(16),         kFontField<&KwLogFont::lfWidth>(0),
    kFontField<&KwLogFont::lfEscapement>(0),      kFontField<&KwLogFont::lfOrientation>(0),
    kFontField<&KwLogFont::lfWeight>(400),        kFontField<&KwLogFont::lfItalic>(0),
    kFontField<&KwLogFont::lfUnderline>(0),       kFontField<&KwLogFont::lfStrikeOut>(0),
    kFontField<&KwLogFont::lfCharSet>(134),       kFontField<&KwLogFont::lfOutPrecision>(0),
    kFontField<&KwLogFont::lfClipPrecision>(0),   kFontField<&KwLogFont::lfQuality>(0),
    kFontField<&KwLogFont::lfPitchAndFamily>(32),
};
constexpr int kFaceField = 13;
constexpr const char* kUnstoredFace = "宋体";

// Font codes: 100 for the title's fields, 200 for the body's.
constexpr std::pair<int, KwLogFont S::*> kFonts[] = {{100, &S::titleFont}, {200, &S::bodyFont}};

void applyRow(S& s, int code, const std::string& value) {
    // The chain tests upper bounds, so its order matters. Codes without a field, such as 24 or 75,
    // are ignored.
    if (code <= 19) {
        s.title = value;
    } else if (code <= 29) {
        if (code - 20 < 4) s.margins[static_cast<std::size_t>(code - 20)] = TextToInt(value);
    } else if (code <= 39) {
        if (code == 30) s.paperWidth = TextToInt(value);
        if (code == 31) s.paperLength = TextToInt(value);
    } else if (code <= 49) {
        if (code == 40) s.titleColour = TextToInt(value);
        if (code == 41) s.bodyColour = TextToInt(value);
    } else if (code <= 59) {
        s.landscape = TextToInt(value);
    } else if (code <= 69) {
        if (code == 60) s.screenWidth = TextToInt(value);
        if (code == 61) s.screenHeight = TextToInt(value);
    } else if (code >= 100) {
        const int font = code / 100;
        const int field = code % 100;
        // Code 213 gives font 2 and field 13, the body's face name. 114 and 300 are dropped here,
        // before either table is indexed; font is at least 1 because the code is at least 100.
        if (font > 2 || field > kFaceField) return;
        KwLogFont& f = s.*kFonts[font - 1].second;
        if (field == kFaceField)
            f.lfFaceName = platform::gbkLeft(value, KwLogFont::kFaceNameBytes);
        else
            kFontFields[field].set(f, TextToInt(value));
    }
}

void insert(CDaoDatabase* db, int key, int code, const std::string& value) {
    CSysCsRow row;
    row.Set(CCardPrintSetting::kGroup, key, std::to_string(code), value);
    // With dbFailOnError a failed insert raises an error, which keeps Save from reaching its
    // commit.
    CSysCsRow(db).Insert(row, db, platform::dbFailOnError);
}

}  // namespace

CCardPrintSetting::CCardPrintSetting() {
    GetDefaultLogFont(titleFont);
    titleFont.lfHeight = 24;
    titleFont.lfFaceName = "黑体";
    GetDefaultLogFont(bodyFont);
    bodyFont.lfHeight = 12;
    bodyFont.lfFaceName = "宋体";
}

void CCardPrintSetting::Load(CDaoDatabase* db) {
    KW_Dbset set(1, 0, 1, db);
    // The two selected expressions have no alias and so go by the names Expr1000 and Expr1001 that
    // Jet assigns in select order.
    set.m_strLongName = {"Expr1000"};
    set.m_strTextName = {"Expr1001"};
    set.Open("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=" + std::to_string(kGroup) +
             " And CsN=" + std::to_string(key));
    for (; !set.IsEOF(); set.MoveNext())
        applyRow(*this, set.m_lValue[0], set.m_strValue[0]);
    // The rows come in no set order, so the paper is turned only once paper and orientation are
    // both known. The record must hold upright paper on entry: where no paper row exists, a second
    // Load into a landscape record would turn it back.
    if (landscape != 0) std::swap(paperWidth, paperLength);
}

void CCardPrintSetting::Save(CDaoDatabase* db) const {
    platform::Transaction work(*db);
    // Values equal to the unstored one get no row, so without this deletion an old row would
    // survive and come back on the next Load.
    CSysCsRow(db).Delete(kGroup, key);
    insert(db, key, kTitleCode, title);
    for (const NumberRow& row : kNumberRows)
        if (row.get(*this) != row.unstored) insert(db, key, row.code, std::to_string(row.get(*this)));
    for (const NumberRow& row : kScreenRows)
        insert(db, key, row.code, std::to_string(row.get(*this)));
    for (const auto& [base, member] : kFonts) {
        const KwLogFont& font = this->*member;
        for (int field = 0; field < kFaceField; ++field) {
            const int value = kFontFields[field].get(font);
            if (value != kFontFields[field].unstored) insert(db, key, base + field, std::to_string(value));
        }
        if (font.lfFaceName != kUnstoredFace) insert(db, key, base + kFaceField, font.lfFaceName);
    }
    work.commit();
}

bool ParseCardPaper(std::string_view text, int& width, int& length) {
    width = 0;
    length = 0;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    width = ScanInt(text).value_or(0);
    const std::string written = std::to_string(width);
    // The text has to begin with the width exactly as to_string writes it; "A4" fails because no
    // written number starts with a letter.
    if (!text.starts_with(written)) return false;
    // The first digit after the width starts the length, whatever stands between: "2100 x 2970"
    // gives 2100 and 2970. A text without one, such as "2100", still succeeds with length 0, which
    // the dialog's Validate refuses as too small.
    const std::size_t digit = text.find_first_of("0123456789", written.size());
    if (digit != std::string_view::npos) length = ScanInt(text.substr(digit)).value_or(0);
    return true;
}
