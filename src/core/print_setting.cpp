/*
 * Moves a form's print setting between memory and three tables of the year file, keyed by module
 * number and mode text. The column tables pair stored names with member pointers, so creating,
 * reading and writing follow the same lists. Load falls back to the defaults when there is no page
 * row; Save deletes the old rows and inserts new ones in one transaction. SaveOver puts a
 * comparison with the stored state in front of Save and a fresh Load behind it.
 */
#include "core/print_setting.h"

#include <utility>

#include "core/color_ref.h"
#include "core/print_helpers.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"

using platform::sqlQuote;

namespace {

using PageField = std::int32_t CPrintSetting::*;
using FontNumber = std::int32_t KwLogFont::*;
using FontByte = std::uint8_t KwLogFont::*;

// The page columns in stored order, with the fields they hold.
constexpr std::pair<const char*, PageField> kPageColumns[] = {
    {"AllPage", &CPrintSetting::AllPage},       {"SelectPage", &CPrintSetting::SelectPage},
    {"MaxPage", &CPrintSetting::MaxPage},       {"FromPage", &CPrintSetting::FromPage},
    {"ToPage", &CPrintSetting::ToPage},         {"PageRow", &CPrintSetting::PageRow},
    {"PageWidth", &CPrintSetting::PageWidth},   {"PageLength", &CPrintSetting::PageLength},
    {"PageLeft", &CPrintSetting::PageLeft},     {"PageTop", &CPrintSetting::PageTop},
    {"PageRight", &CPrintSetting::PageRight},   {"PageBottom", &CPrintSetting::PageBottom},
    {"PageCopies", &CPrintSetting::PageCopies}, {"TopicColor", &CPrintSetting::TopicColor},
    {"HeadColor", &CPrintSetting::HeadColor},   {"TextColor", &CPrintSetting::TextColor},
    {"TailColor", &CPrintSetting::TailColor},   {"OutBox", &CPrintSetting::OutBox},
    {"FormLine", &CPrintSetting::FormLine},
};

// Kept apart from the byte fields because the member pointer types differ; the order inside each
// table sets the position in the SQL lists and in m_lValue.
constexpr std::pair<const char*, FontNumber> kFontNumbers[] = {
    {"lfHeight", &KwLogFont::lfHeight},         {"lfWidth", &KwLogFont::lfWidth},
    {"lfEscapement", &KwLogFont::lfEscapement}, {"lfOrientation", &KwLogFont::lfOrientation},
    {"lfWeight", &KwLogFont::lfWeight},
};

constexpr std::pair<const char*, FontByte> kFontBytes[] = {
    {"lfItalic", &KwLogFont::lfItalic},
    {"lfUnderline", &KwLogFont::lfUnderline},
    {"lfStrikeOut", &KwLogFont::lfStrikeOut},
    {"lfCharSet", &KwLogFont::lfCharSet},
    {"lfOutPrecision", &KwLogFont::lfOutPrecision},
    {"lfClipPrecision", &KwLogFont::lfClipPrecision},
    {"lfQuality", &KwLogFont::lfQuality},
    {"lfPitchAndFamily", &KwLogFont::lfPitchAndFamily},
};

constexpr int kFontCount = 4;

// The names of a column table joined by commas.
template <typename Table>
std::string ColumnList(const Table& table, std::string_view suffix = {}) {
    // The suffix " LONG" gives "AllPage LONG,SelectPage LONG" and so on for CREATE TABLE; without
    // it the bare names serve SELECT and INSERT.
    std::string list;
    for (const auto& [name, field] : table)
        list += (list.empty() ? "" : ",") + std::string(name) + std::string(suffix);
    return list;
}

std::string FontNumberList(std::string_view suffix = {}) {
    // Numbers come before bytes; Load and Save loop over the two tables in this order, so all
    // three must change together.
    return ColumnList(kFontNumbers, suffix) + "," + ColumnList(kFontBytes, suffix);
}

// Trim lets a mode stored with blanks around it match the plain text.
std::string Where(int flag, const std::string& mode, const char* flagColumn, const char* modeColumn) {
    return std::string(" WHERE ") + flagColumn + "=" + std::to_string(flag) + " AND Trim(" + modeColumn +
           ")=" + sqlQuote(mode);
}

}  // namespace

CPrintSetting::CPrintSetting() {
    // The number members have no initialisers, so without this call they would hold indeterminate
    // values.
    SetDefaults();
}

bool CPrintSetting::operator==(const CPrintSetting& other) const {
    for (const auto& [name, field] : kPageColumns)
        if (this->*field != other.*field) return false;
    return Widths == other.Widths && Fonts == other.Fonts;
}

void CPrintSetting::CreateTables(CDaoDatabase* db) {
    // An existing table makes its statement fail, and no transaction is opened here: unless the
    // caller holds one, a failure part way leaves the earlier tables behind.
    db->execute(
        "CREATE TABLE KWPAGESET(nFlag LONG,sFieldMode CHAR(20)," + ColumnList(kPageColumns, " LONG") + ")",
        platform::dbFailOnError);
    db->execute("CREATE TABLE FIELDWIDTH(NFLAG LONG,SFIELDMODE CHAR(20),NFIELD LONG,NWIDTH LONG)",
                platform::dbFailOnError);
    db->execute("CREATE TABLE KWFONT(nFlag LONG,sFieldMode CHAR(20),nOrd LONG," + FontNumberList(" LONG") +
                    ",lfFaceName CHAR(60))",
                platform::dbFailOnError);
}

void CPrintSetting::SetDefaults() {
    AllPage = 1;
    SelectPage = 0;
    MaxPage = 5;
    FromPage = 1;
    ToPage = 1;
    PageRow = 25;
    PageWidth = 2100;
    PageLength = 2970;
    PageLeft = PageTop = PageRight = PageBottom = 200;
    PageCopies = 1;
    TopicColor = HeadColor = TextColor = TailColor = OutBox = FormLine =
        static_cast<std::int32_t>(SystemWindowTextColor());
    // Title, head, body and tail: heights and faces on top of the base font.
    constexpr std::pair<std::int32_t, const char*> kFontFaces[kFontCount] = {
        {-29, "黑体"}, {-14, "楷体_GB2312"}, {-14, "宋体"}, {-14, "楷体_GB2312"}};
    for (int i = 0; i < kFontCount; ++i) {
        GetDefaultLogFont(Fonts[i]);
        Fonts[i].lfHeight = kFontFaces[i].first;
        Fonts[i].lfFaceName = kFontFaces[i].second;
    }
}

int CPrintSetting::SetWidths(const std::vector<std::int32_t>& widths) {
    // The answer is 0 even though older widths stay: with three held, an empty list gives 0 and
    // keeps the three.
    if (widths.empty()) return 0;
    Widths = widths;
    return static_cast<int>(Widths.size());
}

void CPrintSetting::LoadDefaults(int flag, const std::string& mode) {
    SetDefaults();
    // Without an application object the plain defaults stand; otherwise the application may change
    // this object on top of them.
    if (CRootApp* app = CRootApp::Instance()) app->GetDefaultPrintSetting(flag, mode, *this);
}

void CPrintSetting::Load(CDaoDatabase* db, int flag, const std::string& mode) {
    KW_Dbset page(static_cast<int>(std::size(kPageColumns)), 0, 0, db);
    for (std::size_t i = 0; i < std::size(kPageColumns); ++i)
        page.m_strLongName[i] = kPageColumns[i].first;
    page.Open("SELECT " + ColumnList(kPageColumns) + " FROM KWPAGESET" +
              Where(flag, mode, "nFlag", "sFieldMode"));
    if (page.IsEOF()) {
        LoadDefaults(flag, mode);
    } else {
        for (std::size_t i = 0; i < std::size(kPageColumns); ++i)
            this->*kPageColumns[i].second = page.m_lValue[i];
        // Rows hold the size before turning: a stored 2100 by 2970 with PageCopies 0 becomes 2970
        // by 2100 in memory, and Save swaps it back. Values from LoadDefaults are not swapped.
        if (PageCopies == 0) std::swap(PageWidth, PageLength);
    }

    constexpr int kNumbers = static_cast<int>(std::size(kFontNumbers) + std::size(kFontBytes));
    for (int order = 0; order < kFontCount; ++order) {
        KW_Dbset font(kNumbers, 0, 1, db);
        font.m_strLongName.clear();
        for (const auto& [name, field] : kFontNumbers)
            font.m_strLongName.push_back(name);
        for (const auto& [name, field] : kFontBytes)
            font.m_strLongName.push_back(name);
        // The face is the only column made by an expression: after 13 numbers it stands at
        // position 13 counted from 0, giving Expr1013.
        font.m_strTextName = {"Expr" + std::to_string(1000 + kNumbers)};
        font.Open("SELECT " + FontNumberList() + ",rtrim(lfFaceName) FROM KWFONT" +
                  Where(flag, mode, "nFlag", "sFieldMode") + " AND nOrd=" + std::to_string(order));
        if (font.IsEOF()) continue;  // that font keeps what it had
        KwLogFont& target = Fonts[order];
        std::size_t column = 0;
        for (const auto& [name, field] : kFontNumbers)
            target.*field = font.m_lValue[column++];
        for (const auto& [name, field] : kFontBytes)
            target.*field = static_cast<std::uint8_t>(font.m_lValue[column++] & 0xFF);
        target.lfFaceName = font.m_strValue[0];
    }

    FieldMode = mode;
    // Cleared even when no rows follow, so widths left from an earlier load or set by LoadDefaults
    // do not survive.
    Widths.clear();
    KW_Dbset widths(1, 0, 0, db);
    widths.m_strLongName = {"NWIDTH"};
    widths.Open("SELECT NWIDTH FROM FIELDWIDTH" + Where(flag, mode, "NFLAG", "SFIELDMODE") +
                " ORDER BY NFIELD");
    // NFIELD only sorts the rows; the position in Widths comes from counting, so rows numbered 0
    // and 2 would fill entries 0 and 1.
    for (; !widths.IsEOF(); widths.MoveNext())
        Widths.push_back(widths.m_lValue[0]);
}

void CPrintSetting::Save(CDaoDatabase* db, int flag, const std::string& mode) const {
    const std::string key = std::to_string(flag) + "," + sqlQuote(mode);
    const std::string match = " WHERE nFlag=" + std::to_string(flag) + " AND SFIELDMODE = " + sqlQuote(mode);
    // Old rows go only when the new ones are in: one unit of work.
    platform::Transaction work(*db);
    for (const char* table : {"KWPAGESET", "KWFONT", "FIELDWIDTH"})
        db->execute(std::string("DELETE FROM ") + table + match, platform::dbFailOnError);

    // Save is const and the caller's object must keep its orientation, so only this copy is
    // swapped.
    CPrintSetting stored(*this);
    if (stored.PageCopies == 0) std::swap(stored.PageWidth, stored.PageLength);
    std::string values;
    for (const auto& [name, field] : kPageColumns)
        values += "," + std::to_string(stored.*field);
    db->execute("INSERT INTO KWPAGESET(nFlag,sFieldMode," + ColumnList(kPageColumns) + ") VALUES(" + key +
                    values + ")",
                platform::dbFailOnError);

    for (int order = 0; order < kFontCount; ++order) {
        const KwLogFont& font = Fonts[order];
        std::string fontValues = "," + std::to_string(order);
        for (const auto& [name, field] : kFontNumbers)
            fontValues += "," + std::to_string(font.*field);
        for (const auto& [name, field] : kFontBytes)
            fontValues += "," + std::to_string(static_cast<unsigned>(font.*field));
        // The face is cut to kFaceNameBytes, so a longer name reads back shorter than the one held
        // in Fonts.
        fontValues += "," + sqlQuote(platform::gbkLeft(font.lfFaceName, KwLogFont::kFaceNameBytes));
        db->execute("INSERT INTO KWFONT(nFlag,sFieldMode,nOrd," + FontNumberList() + ",lfFaceName) VALUES(" +
                        key + fontValues + ")",
                    platform::dbFailOnError);
    }

    for (std::size_t i = 0; i < Widths.size(); ++i)
        db->execute("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(" + key + "," +
                        std::to_string(i) + "," + std::to_string(Widths[i]) + ")",
                    platform::dbFailOnError);
    work.commit();
}

CPrintSetting CPrintSetting::SaveOver(CDaoDatabase* db, int flag, const std::string& mode,
                                      const CPrintSetting& loaded) const {
    platform::Transaction work(*db);
    // A new object starts from the defaults, so a font without a stored row compares as its
    // default, not as this object's font.
    CPrintSetting now;
    now.Load(db, flag, mode);
    // A stored state equal to this object passes too: if another operator has already saved the
    // very same values, nothing of theirs would be lost.
    if (!(now == loaded) && !(now == *this)) throw StoreRefusal("打印设置已被其他操作员修改，不能存盘！");
    Save(db, flag, mode);
    // Read back instead of returning *this, because storing can change values, such as a shortened
    // face name; the next comparison needs the stored form.
    now.Load(db, flag, mode);
    work.commit();
    return now;
}

void CPrintSetting::ResetPrintSettings(CDaoDatabase* db, const std::vector<int>& flags) {
    for (int flag : flags) {
        // A new object for each form keeps one form's module defaults out of the next. Each Save
        // is its own unit of work, so a failure leaves the forms before it already reset unless
        // the caller holds a transaction.
        CPrintSetting setting;
        setting.LoadDefaults(flag, "0");
        setting.Save(db, flag, "0");
    }
}

void DeletePrintSettings(CDaoDatabase* db, const std::vector<int>& forms) {
    // No forms means nothing to delete; otherwise forms 3 and 7 give "nFlag In (3,7)", whatever
    // the mode.
    if (forms.empty()) return;
    std::string list;
    for (int form : forms)
        list += (list.empty() ? "" : ",") + std::to_string(form);
    platform::Transaction work(*db);
    for (const char* table : {"KWPAGESET", "KWFONT", "FIELDWIDTH"})
        db->execute(std::string("DELETE FROM ") + table + " WHERE nFlag In (" + list + ")",
                    platform::dbFailOnError);
    work.commit();
}
