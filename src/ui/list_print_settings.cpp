/*
 * Moves a list's print settings between the object and database rows that hold a key and a text
 * value. Tables pair the keys with accessors, so loading and saving walk data instead of naming
 * each setting. The constructor supplies the initial values; Save compares against them, and Load
 * lays the stored rows over them. Paper is stored upright but turned after loading a landscape
 * record, so a loaded landscape object has to be turned back before it is saved.
 */
#include "ui/list_print_settings.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/sys_cs_row.h"
#include "platform/database.h"
#include "platform/gbk.h"

namespace {

using S = CListPrintSettings;

// One number of the settings, read and written through the key table.
struct NumberSetting {
    int (*get)(const S&);
    void (*set)(S&, int);
};

template <int I>
constexpr NumberSetting kLineHeight{[](const S& s) { return s.lineHeights[I]; },
                                    [](S& s, int v) { s.lineHeights[I] = v; }};
template <int I>
constexpr NumberSetting kMargin{[](const S& s) { return s.margins[I]; },
                                [](S& s, int v) { s.margins[I] = v; }};
template <int I>
constexpr NumberSetting kColour{[](const S& s) { return static_cast<int>(s.colours[I]); },
                                [](S& s, int v) { s.colours[I] = static_cast<ColorRef>(v); }};
constexpr NumberSetting kPaperWidth{[](const S& s) { return s.paperWidth; },
                                    [](S& s, int v) { s.paperWidth = v; }};
constexpr NumberSetting kPaperLength{[](const S& s) { return s.paperLength; },
                                     [](S& s, int v) { s.paperLength = v; }};
constexpr NumberSetting kLandscape{[](const S& s) { return s.landscape; },
                                   [](S& s, int v) { s.landscape = v; }};

// Keys are read by ranges: a range's first key names its first setting, the next key the next one.
// This accepts what Save writes and the keys of older stored forms.
struct KeyRange {
    int first;
    std::vector<NumberSetting> settings;
};

const std::vector<KeyRange>& loadRanges() {
    // Key 25 is index 5 of the range at 20 and sets the paper length; key 45 sets the page head's
    // line height. Ranges must not overlap, since apply stops at the first match. Several keys can
    // reach one setting, and then the row read last wins.
    static const std::vector<KeyRange> ranges = {
        {0,
         {kLineHeight<0>, kLineHeight<1>, kLineHeight<2>, kLineHeight<3>, kMargin<0>, kMargin<1>, kMargin<2>,
          kMargin<3>, kPaperWidth, kPaperLength}},
        {20, {kMargin<0>, kMargin<1>, kMargin<2>, kMargin<3>, kPaperWidth, kPaperLength, kLandscape}},
        {30, {kPaperWidth, kPaperLength, kLandscape}},
        {40,
         {kColour<0>, kColour<1>, kColour<2>, kColour<3>, kLineHeight<0>, kLineHeight<1>, kLineHeight<2>,
          kLineHeight<3>, kMargin<0>, kMargin<1>}},
        {50, std::vector<NumberSetting>(10, kLandscape)},
    };
    return ranges;
}

// The keys Save writes for the numbers.
const std::vector<std::pair<int, NumberSetting>>& saveKeys() {
    // Each key must lead loadRanges to the same setting, or a saved value would come back in
    // another one.
    static const std::vector<std::pair<int, NumberSetting>> keys = {
        {0, kLineHeight<0>}, {1, kLineHeight<1>}, {2, kLineHeight<2>}, {3, kLineHeight<3>},
        {20, kMargin<0>},    {21, kMargin<1>},    {22, kMargin<2>},    {23, kMargin<3>},
        {30, kPaperWidth},   {31, kPaperLength},  {40, kColour<0>},    {41, kColour<1>},
        {42, kColour<2>},    {43, kColour<3>},    {50, kLandscape},
    };
    return keys;
}

constexpr std::pair<int, std::string S::*> kTextKeys[] = {
    {10, &S::title}, {11, &S::pageHead}, {12, &S::pageFoot}};

// Fields 0 to 12 of a font description; field 13 is the face name.
struct FontField {
    int (*get)(const KwLogFont&);
    void (*set)(KwLogFont&, int);
};

template <auto Member>
constexpr FontField kFontField{
    [](const KwLogFont& f) { return static_cast<int>(f.*Member); },
    [](KwLogFont& f, int v) { f.*Member = static_cast<std::remove_reference_t<decltype(f.*Member)>>(v); }};

// The position is the stored field number, so an entry moved or inserted here would change the
// meaning of saved rows.
const FontField kFontFields[] = {
    kFontField<&KwLogFont::lfHeight>,         kFontField<&KwLogFont::lfWidth>,
    kFontField<&KwLogFont::lfEscapement>,     kFontField<&KwLogFont::lfOrientation>,
    kFontField<&KwLogFont::lfWeight>,         kFontField<&KwLogFont::lfItalic>,
    kFontField<&KwLogFont::lfUnderline>,      kFontField<&KwLogFont::lfStrikeOut>,
    kFontField<&KwLogFont::lfCharSet>,        kFontField<&KwLogFont::lfOutPrecision>,
    kFontField<&KwLogFont::lfClipPrecision>,  kFontField<&KwLogFont::lfQuality>,
    kFontField<&KwLogFont::lfPitchAndFamily>,
};
constexpr int kFaceField = 13;
constexpr int kFaceBytes = KwLogFont::kFaceNameBytes;

// Font keys: 100 × band number + field, band numbers 1 title, 2 page head, 3 page foot, 4 body.
constexpr int fontKey(int band, int field) {
    return 100 * (band + 1) + field;
}

// Key 204 splits into band index 1, the page head, and field 4, the weight. Keys with a band or
// field out of range are ignored, which keeps both array indexes valid.
void applyFontKey(S& s, int key, const std::string& value) {
    const int band = key / 100 - 1;
    const int field = key % 100;
    if (band < 0 || band > 3 || field > kFaceField) return;
    if (field == kFaceField)
        s.fonts[band].lfFaceName = platform::gbkLeft(value, kFaceBytes);
    else
        kFontFields[field].set(s.fonts[band], TextToInt(value));
}

void apply(S& s, int key, const std::string& value) {
    for (const auto& [textKey, member] : kTextKeys)
        if (key == textKey) {
            s.*member = value;
            return;
        }
    for (const KeyRange& range : loadRanges()) {
        const int index = key - range.first;
        if (index >= 0 && index < static_cast<int>(range.settings.size())) {
            range.settings[index].set(s, TextToInt(value));
            return;
        }
    }
    if (key >= 100) applyFontKey(s, key, value);
}

void insert(CDaoDatabase* db, int list, int key, const std::string& value) {
    CSysCsRow row;
    row.Set(CListPrintSettings::kGroup, list, std::to_string(key), value);
    CSysCsRow(db).Insert(row, db, platform::dbFailOnError);
}

}  // namespace

// These values are in effect part of the stored format: Save writes no row for a number or font
// field that equals them, so changing one also changes the saved lists that relied on it.
CListPrintSettings::CListPrintSettings() {
    pageFoot = "   第 %0/%1 页";
    for (KwLogFont& font : fonts)
        GetDefaultLogFont(font);
    fonts[kBandTitle].lfHeight = 22;
    fonts[kBandTitle].lfFaceName = "黑体";
    fonts[kBandHead].lfFaceName = "楷体_GB2312";
    fonts[kBandFoot].lfFaceName = "楷体_GB2312";
    lineHeights = {120, 80, 80, 80};
    margins = {200, 200, 200, 200};
    paperWidth = 2100;
    paperLength = 2970;
}

// Meant for one call on a fresh object. Settings without a row keep what they held, and a second
// call on a default-size landscape page would turn 2970 x 2100 back to 2100 x 2970, as no paper
// rows exist to reset it.
void CListPrintSettings::Load(CDaoDatabase* db) {
    KW_Dbset set(1, 0, 1, db);
    // The query gives its expressions no alias, so they are bound by generated names in select
    // order; an alias or extra column there must be matched here.
    set.m_strLongName = {"Expr1000"};
    set.m_strTextName = {"Expr1001"};
    set.Open("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=" + std::to_string(kGroup) +
             " And CsN=" + std::to_string(listNumber));
    for (; !set.IsEOF(); set.MoveNext())
        apply(*this, set.m_lValue[0], set.m_strValue[0]);
    // Done after the loop because the query asks for no row order, and the orientation may arrive
    // before the paper size.
    if (landscape != 0) std::swap(paperWidth, paperLength);
}

void CListPrintSettings::Save(CDaoDatabase* db) const {
    const CListPrintSettings initial;
    platform::Transaction work(*db);
    // Old rows go first, so a setting returned to its initial value leaves no stale row: a left
    // margin of 150 writes key 20, one of 200 writes nothing.
    CSysCsRow(db).Delete(kGroup, listNumber);
    for (const auto& [key, setting] : saveKeys())
        if (setting.get(*this) != setting.get(initial))
            insert(db, listNumber, key, std::to_string(setting.get(*this)));
    // A cleared page foot needs its empty row; without it, Load would leave the constructor's foot
    // in place.
    for (const auto& [key, member] : kTextKeys)
        insert(db, listNumber, key, this->*member);
    for (int band = 0; band < 4; ++band) {
        for (int field = 0; field < kFaceField; ++field) {
            const int value = kFontFields[field].get(fonts[band]);
            if (value != kFontFields[field].get(initial.fonts[band]))
                insert(db, listNumber, fontKey(band, field), std::to_string(value));
        }
        if (fonts[band].lfFaceName != initial.fonts[band].lfFaceName)
            insert(db, listNumber, fontKey(band, kFaceField), fonts[band].lfFaceName);
    }
    work.commit();
}
