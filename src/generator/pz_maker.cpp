/*
 * Builds the voucher generator's catalogue, finds and opens the inventory file of the ledger's
 * year, and composes the SQL that lists, checks and sums its items. Init comes first: it sets the
 * ledger connection and fills the lists that the file search and the index checks work on. A
 * category is a position in InventoryCategories, and the same number picks the branch in
 * ListSourceItems and SourceItemExists and the row in SumSourceAmount, so these change together.
 * OpenSource also changes state: it replaces a source's pattern by the path found, or empties it
 * when nothing usable is there.
 */
#include "generator/pz_maker.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "core/path_helpers.h"
#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "generator/inventory_file.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_quote.h"
#include "platform/sql_read_error.h"

namespace {

// The group in which the stored file patterns are read, with the source's index as the row number
// within it.
constexpr int kSourceGroup = 9130;

struct CategoryRow {
    const char* name;
    char mark;
    std::vector<std::string> captions;
};

// `target` is a position in TargetRows (0 to 6); several kinds may share one, as both payment
// kinds share 6.
struct KindRow {
    const char* name;
    int target;
};

// The three lists run parallel: entry i of `months` and `numbers` names the columns of table i, so
// they must stay equally long.
struct TargetRow {
    char mark;
    std::vector<std::string> tables, months, numbers;
};

// The indexes are stored in the year file and in PzMakerKno: the order is part of the data format.
const std::vector<CategoryRow>& InventoryCategories() {
    static const std::vector<CategoryRow> rows = {
        {"存货(资产类)", '1', {"仓    库", "存    货"}}, {"存货销售收入(损益类)", '0', {"存    货"}},
        {"存货销售成本(损益类)", '0', {"存    货"}},     {"存货领用成本(损益类或成本类)", '0', {"单    位"}},
        {"存货进项税(负债类)", '0', {"存    货"}},       {"存货销项税(负债类)", '0', {"存    货"}},
        {"应付账款(负债类)", '0', {"供 应 商"}},         {"应收账款(资产类)", '0', {"客    户"}},
        {"货币资金(资产类)", '0', {"货币资金"}},         {"零售库存(资产类)", '0', {"零售点"}},
        {"进销差价(资产类)", '0', {"零售点"}},
    };
    return rows;
}

// GetCurrentIndex reads a position in this list from the ledger, so moving or inserting a row
// would make a stored choice mean another kind.
constexpr KindRow kKinds[] = {
    {"存货购进", 0}, {"存货销售成本", 1}, {"内部调拨成本", 2}, {"存货领用", 3},   {"存货移库", 4},
    {"存货损溢", 0}, {"存货销售收入", 5}, {"付存货货款", 6},   {"收存货货款", 6},
};

const std::vector<TargetRow>& TargetRows() {
    static const std::vector<TargetRow> rows = {
        {'1', {"GdDir", "P3"}, {"TT", "TT"}, {"CER", "CER"}},
        {'2', {"GdDir", "P3"}, {"TT", "TT"}, {"CER", "CER"}},
        {'3', {"GdDir", "P3"}, {"TT", "TT"}, {"CER", "CER"}},
        {'4', {"GdDir", "P3"}, {"TT", "TT"}, {"CER", "CER"}},
        {'5', {"GdDir", "P3"}, {"TT", "TT"}, {"CER", "CER"}},
        {'6', {"GdDir"}, {"STT"}, {"SCER"}},
        {'7', {"MoneySheetDir", "MoneySheet"}, {"TT", "TT"}, {"CER", "CER"}},
    };
    return rows;
}

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The year of the open year file; the file's own name when the catalogue works on another database.
int YearOf(CDaoDatabase* ledger) {
    // The application's year counts only while this very connection is its year file; another
    // database falls through to the file name.
    if (const CRootApp* app = CRootApp::Instance(); app && app->GetYearDatabase() == ledger) {
        if (const int year = const_cast<CRootApp*>(app)->GetDataFile().GetYear(); year > 0) return year;
    }
    // atoi takes the leading digits, so "2024" gives 2024 and a name without leading digits gives
    // 0.
    return std::atoi(GetFileBaseName(ledger->name()).c_str());
}

bool FailedWhileWriting(const platform::SqlError& error) {
    // Extended SQLite codes keep the primary code in the low byte: 778 (a write error) & 0xFF is
    // 10, SQLITE_IOERR.
    const int primary = error.code() & 0xFF;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
           primary == SQLITE_NOMEM;
}

// A relative pattern is searched in the folder of the year file; "\" of stored patterns reads as "/".
QFileInfo PatternPlace(const std::string& pattern, const std::string& folder) {
    QString text = QString::fromStdString(pattern);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFileInfo info(text);
    if (info.isRelative()) info = QFileInfo(QDir(QString::fromStdString(folder)), text);
    return info;
}

}  // namespace

// The separator must follow the parent, so with "-" the code "101-02" lies within "101" but "1012"
// does not. An empty parent contains every code. The length test comes first because substr throws
// when its start lies past the end.
bool IsCodeWithin(std::string_view code, std::string_view parent, std::string_view separator) {
    if (parent.empty() || code == parent) return true;
    return code.size() >= parent.size() + separator.size() && code.substr(0, parent.size()) == parent &&
           code.substr(parent.size(), separator.size()) == separator;
}

std::string BelowCodePattern(std::string_view code) {
    std::string pattern;
    for (char c : code) {
        // Wildcards of the Like pattern are bracketed to stand for themselves: "1#2" becomes
        // "1[#]2-*".
        if (c == '*' || c == '?' || c == '#' || c == '[')
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    // The pattern leaves out the code itself, so callers add an equality test beside the Like.
    return pattern + "-*";
}

// Counts the account together with the codes below it whose Op is '0' or the mark, and wants
// exactly one. Zero means nothing fits; two or more means that the account has fitting codes below
// it and is no single target.
bool AccountRelatable(CDaoDatabase* db, char mark, const std::string& account) {
    platform::Statement count(
        *db, "Select Count(*) From Subt Where (KNO=?1 Or KNO Like ?2) And (Op='0' Or Op=?3)");
    count.bind(1, account).bind(2, BelowCodePattern(account)).bind(3, std::string_view(&mark, 1));
    return count.step() && count.int64(0) == 1;
}

std::vector<std::string> SplitDocumentNumbers(std::string_view documents) {
    std::vector<std::string> numbers;
    std::string number;
    int width = 0;
    for (std::size_t at = 0; at < documents.size();) {
        char32_t c = 0;
        const std::size_t bytes = platform::decodeUtf8(documents, at, c);
        number.append(documents.substr(at, bytes));
        width += platform::gbkCharBytes(c);
        at += bytes;
        // A two-byte character can step over the limit by one, hence >= and not ==.
        if (width >= kDocumentNumberWidth) {
            numbers.push_back(std::move(number));
            // A moved-from string has no defined content, so it is emptied before the next number
            // is collected.
            number.clear();
            width = 0;
        }
    }
    // A remainder narrower than a full slot is not returned, so the last number needs its padding
    // too, as DocumentKeyText gives it.
    return numbers;
}

std::string DocumentKeyText(std::string_view number) {
    // Cutting comes before padding: otherwise the count of spaces could turn negative, and the
    // cast would make it huge.
    std::string text = platform::gbkLeft(number, kDocumentNumberWidth);
    return text +
           std::string(static_cast<std::size_t>(kDocumentNumberWidth - platform::gbkLength(text)), ' ');
}

// The connection is set first because the stored patterns are read through it; it is kept as a
// plain pointer and must outlive its use here. The three steps append without clearing, so a
// second call would double the lists.
void CPzMaker::Init(CDaoDatabase* ledger) {
    m_pLedger = ledger;
    LoadWriteBackTargets();
    BuildInventoryGenerator();
    BuildVoucherKinds();
}

void CPzMaker::LoadWriteBackTargets() {
    for (const TargetRow& row : TargetRows())
        m_Targets.push_back({0, row.mark, row.tables, row.months, row.numbers});
}

void CPzMaker::BuildInventoryGenerator() {
    // "CH" is the table a file must contain for OpenSource to accept it.
    CPzMakerSource source{"存货账套", ".\\*.CHD", "CH", {}};
    for (const CategoryRow& row : InventoryCategories())
        source.Categories.push_back({row.name, row.mark, row.captions});
    m_Sources.push_back(std::move(source));
    const CSysCsRow reader(m_pLedger);
    for (std::size_t i = 0; i < m_Sources.size(); ++i) {
        CSysCsRow stored;
        reader.Read(kSourceGroup, static_cast<int>(i), stored);
        // A blank stored value leaves the built-in pattern in force.
        if (const std::string pattern = RightTrimmed(stored.CsVal); !pattern.empty())
            m_Sources[i].FilePattern = pattern;
    }
}

void CPzMaker::BuildVoucherKinds() {
    for (const KindRow& row : kKinds)
        m_Kinds.push_back({row.name, row.target, 0});
}

// Gives null for an index out of range. The pointer leads into m_Sources and holds only while that
// list is unchanged.
const CPzMakerCategory* CPzMaker::Category(int fn, int rn) const {
    if (fn < 0 || fn >= static_cast<int>(m_Sources.size())) return nullptr;
    const auto& categories = m_Sources[static_cast<std::size_t>(fn)].Categories;
    if (rn < 0 || rn >= static_cast<int>(categories.size())) return nullptr;
    return &categories[static_cast<std::size_t>(rn)];
}

// Opens the file matching the pattern whose base name is the ledger's year. With `busy` given, a
// file held elsewhere sets the flag, and a write failure is thrown on; both keep the path for
// another try. Without it, such errors count as not found. Not found empties the pattern, so later
// calls fail at once until a new one is set.
bool CPzMaker::OpenSource(int source, std::unique_ptr<CDaoDatabase>& target, bool* busy) {
    target.reset();
    if (busy) *busy = false;
    if (source < 0 || source >= static_cast<int>(m_Sources.size())) return false;
    CPzMakerSource& s = m_Sources[static_cast<std::size_t>(source)];
    if (s.FilePattern.empty()) return false;
    const std::string year = std::to_string(YearOf(m_pLedger));
    const std::string folder = GetParentFolder(m_pLedger->name());
    // Relative patterns of the user's are meant from the folder of the year file, which stays the base
    // folder of the search instead of becoming the process's working folder.
    const QFileInfo place = PatternPlace(s.FilePattern, folder);
    const QDir dir = place.dir();
    const QFileInfoList found =
        dir.entryInfoList({place.fileName()}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& file : found) {
        // completeBaseName runs to the last dot: "2024.CHD" matches 2024, "2024.old.CHD" does not.
        if (file.completeBaseName().compare(QString::fromStdString(year), Qt::CaseInsensitive) != 0) continue;
        s.FilePattern = file.absoluteFilePath().toStdString();
        try {
            target = std::make_unique<CDaoDatabase>(s.FilePattern, CDaoDatabase::OpenMode::Existing);
            // The table is looked for before the upgrade, so that a database of another kind is
            // not altered.
            if (TableExists(target.get(), s.CheckTable)) {
                UpgradeInventoryFile(*target);
                return true;
            }
        } catch (const platform::SqlError& error) {
            // A file another program holds is there: the caller may try again once it is free.
            if (busy && platform::heldByAnotherConnection(error)) {
                target.reset();
                *busy = true;
                return false;
            }
            // A full disk or a failing device met while an old file is upgraded is no missing file:
            // the caller tells it as what it is.
            if (busy && FailedWhileWriting(error)) {
                // The connection is closed before the error leaves, so the caller does not get a
                // half-upgraded file.
                target.reset();
                throw;
            }
        }
        // The first file with the year's name decides; another one matching the pattern is not
        // tried.
        break;
    }
    // The target may still hold an open file that lacked the table or failed in the upgrade.
    target.reset();
    s.FilePattern.clear();
    return false;
}

// Only names a path and creates nothing. The pattern must be "*." plus an extension, without
// further wildcards, in an existing folder; anything else gives an empty text.
std::string CPzMaker::NewSourceFilePath(const std::string& pattern) const {
    const QFileInfo place = PatternPlace(pattern, GetParentFolder(m_pLedger->name()));
    const QString name = place.fileName();
    if (!name.startsWith(QLatin1String("*.")) || name.size() < 3 || name.indexOf(QLatin1Char('*'), 1) >= 0 ||
        name.contains(QLatin1Char('?')) || !place.dir().exists())
        return {};
    // mid(1) drops the star: "*.CHD" in 2024 becomes "2024.CHD".
    const QString file = QString::number(YearOf(m_pLedger)) + name.mid(1);
    return QDir::cleanPath(place.dir().absoluteFilePath(file)).toStdString();
}

// Unlike NewSourceFilePath it takes any pattern and does not look at the disk. The first star
// becomes the year; a full path left by OpenSource has normally no star and comes back merely
// tidied.
std::string CPzMaker::SourceFileName(int source) const {
    if (source < 0 || source >= static_cast<int>(m_Sources.size())) return {};
    const std::string& pattern = m_Sources[static_cast<std::size_t>(source)].FilePattern;
    if (pattern.empty()) return {};
    const QFileInfo place = PatternPlace(pattern, GetParentFolder(m_pLedger->name()));
    QString name = place.fileName();
    if (const qsizetype star = name.indexOf(QLatin1Char('*')); star >= 0)
        name.replace(star, 1, QString::number(YearOf(m_pLedger)));
    return QDir::cleanPath(place.dir().absoluteFilePath(name)).toStdString();
}

// The aggregate yields a row even when nothing is stored, which is how -1 comes out for no choice.
int CPzMaker::GetCurrentIndex() const {
    return static_cast<int>(GetSqlLong(
        m_pLedger, "Select iif(Count(*)>0,val(max(CsVal)),-1) From SysCsTab Where Cs=9131 And CsN=1"));
}

// Each false return has already shown its message, so the caller need not add one.
bool CPzMaker::OpenCurrentSource(std::unique_ptr<CDaoDatabase>& target) {
    m_nCurrent = GetCurrentIndex();
    // A stored value outside the catalogue counts as no generator in use.
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_Kinds.size())) {
        m_nCurrent = -1;
        platform::prompt().message("未选择在使用凭证生成器", platform::Icon::Stop);
        return false;
    }
    bool busy = false;
    bool opened = false;
    try {
        // Passing `busy` lets OpenSource throw on a full disk or failing device, which the handler
        // below reports in its own words.
        opened = OpenSource(m_Kinds[static_cast<std::size_t>(m_nCurrent)].SourceIndex, target, &busy);
    } catch (const platform::SqlError& error) {
        platform::prompt().message(platform::sqlErrorText(error), platform::Icon::Stop);
        return false;
    }
    if (!opened) {
        // A file another program holds is there: it is not a path left unset.
        platform::prompt().message(
            busy ? platform::kDataFileUnreadable : "未选择在使用凭证生成器的相关数据文件路径",
            platform::Icon::Stop);
        return false;
    }
    return true;
}

std::string CPzMaker::ListSourceItems(int category) {
    switch (category) {
        case 0:
            // Without a join condition each warehouse is paired with each item: 3 warehouses and
            // 200 items give 600 rows. The column order is that of the category's two captions.
            return "Select Trim(a.KNO),Trim(b.KNO) From GdLib a,CH b";
        case 1:
        case 2:
        case 4:
        case 5:
            return "Select Trim(KNO) From CH";
        case 3:
            return "Select Trim(KNO) From Frd Where Yw='3'";
        case 6:
            return "Select Trim(KNO) From Frd Where Yw='0'";
        case 7:
            return "Select Trim(KNO) From Frd Where Yw='1'";
        case 8:
            return "Select Trim(KNO) From MONEYDIR";
        case 9:
        case 10:
            return "Select Trim(KNO) From Frd Where Yw='2'";
        default:
            // An empty text is no statement to run; callers must test for it.
            return "";
    }
}

// `item` is the position among the category's captions, so 1 is valid for category 0 alone, where
// it means the stock item beside the warehouse.
bool CPzMaker::SourceItemExists(int source, int category, int item, const std::string& code,
                                CDaoDatabase* src) const {
    if (source != 0 || !src) return false;
    const std::string kno = platform::sqlQuote(code);
    // For partners the category gives the kind: 6 - 6 selects Yw '0' (suppliers), 7 - 6 selects
    // '1' (customers).
    std::string sql;
    if (category == 0 && item == 0)
        sql = "Select Count(*) From GdLib Where KNO=" + kno;
    else if (category == 0 && item == 1)
        sql = "Select Count(*) From Ch Where KNO=" + kno;
    else if (item != 0)
        return false;
    else if (category == 1 || category == 2 || category == 4 || category == 5)
        sql = "Select Count(*) From Ch Where KNO=" + kno;
    else if (category == 3)
        sql = "Select Count(*) From Frd Where Yw='3' And KNO=" + kno;
    else if (category == 6 || category == 7)
        sql = "Select Count(*) From Frd Where Yw='" + std::to_string(category - 6) + "' And KNO=" + kno;
    else if (category == 8)
        sql = "Select Count(*) From MONEYDIR Where KNO=" + kno;
    else if (category == 9 || category == 10)
        sql = "Select Count(*) From Frd Where Yw='2' And KNO=" + kno;
    else
        return false;
    return GetSqlLong(src, sql) > 0;
}

// Returns the statement without running it; `amount` is merely reset to 0. An empty text means
// that the source or category is unknown.
std::string CPzMaker::SumSourceAmount(int source, int category, const std::string& month,
                                      const PzRelation& relation, double* amount) const {
    if (amount) *amount = 0;
    if (source != 0 || category < 0 || category > 10) return "";
    struct Sum {
        const char* base;  // the month goes behind it
        const char* conditions;
        const char* column;  // K(A) on KNO, F(A) on FNO, "" none
    };
    // Rows stand in category order. Sum over no rows is null, so the Count test turns it into 0.
    // The factor -1 reverses the movement's sign: a Yw '1' line with F=-1 and My=80 adds -80 to
    // row 0 and 80 to row 2.
    static constexpr Sum kSums[] = {
        {"Select iif(Count(*)>0,Sum(F*My),0) From P3 Where TT<=", " And TT<>''", ""},
        {"Select iif(Count(*)>0,Sum(F*Mys),0) From P3 Where TT<=", " And TT<>'' And Yw='1'", "KNO"},
        {"Select iif(Count(*)>0,-1*Sum(F*My),0) From P3 Where TT<=", " And TT<>'' And Yw='1'", "KNO"},
        {"Select iif(Count(*)>0,-1*Sum(F*My),0) From P3 Where TT<=", " And TT<>'' And Yw='3'", "FNO"},
        {"Select iif(Count(*)>0,Sum(F*Tax),0) From P3 Where TT<=", " And TT<>'' And Yw='0'", "KNO"},
        {"Select iif(Count(*)>0,Sum(F*Tax),0) From P3 Where TT<=", " And TT<>'' And Yw='1'", "KNO"},
        {"Select iif(Count(*)>0,Sum(F*My),0) From MoneySheet Where JTT<=", " And JTT<>'' And Yw='0'", "FNO"},
        {"Select iif(Count(*)>0,Sum(F*My),0) From MoneySheet Where JTT<=", " And JTT<>'' And Yw='1'", "FNO"},
        {"Select iif(Count(*)>0,-1*Sum(F*My),0) From MoneySheet Where TT<=", " And TT<>''", ""},
        {"Select iif(Count(*)>0,-1*Sum(F*Mys),0) From P3 Where TT<=", " And TT<>'' And Yw='2'", "FNO"},
        {"Select iif(Count(*)>0,-1*Sum(F*(Mys-My)),0) From P3 Where TT<=", " And TT<>'' And Yw='2'", "FNO"},
    };
    // A relation shorter than expected reads as empty texts, which set no filter.
    auto at = [&relation](std::size_t i) { return i < relation.size() ? relation[i] : std::string(); };
    // The brackets keep the Or from escaping the other conditions: code "12" gives (KNO='12' Or
    // KNO Like '12-*').
    auto within = [](const std::string& column, const std::string& code) {
        return " And (" + column + "=" + platform::sqlQuote(code) + " Or " + column + " Like " +
               platform::sqlQuote(BelowCodePattern(code)) + ")";
    };
    const Sum& sum = kSums[category];
    // The sum is cumulative, up to and including the month. An empty month text sorts before any
    // other, so the conditions exclude it explicitly.
    std::string sql = sum.base + platform::sqlQuote(month) + sum.conditions;
    const std::string a = at(1);
    if (category == 0) {
        // The warehouse is matched exactly, while the item below takes in its subordinate codes.
        if (!a.empty()) sql += " And CNO=" + platform::sqlQuote(a);
        if (const std::string b = at(2); !b.empty()) sql += within("KNO", b);
    } else if (category == 8) {
        if (!a.empty()) sql += " And KNO=" + platform::sqlQuote(a);
    } else if (!a.empty()) {
        // Categories 0 and 8 have no column in the table and are handled above; reaching this line
        // with one would build broken SQL.
        sql += within(sum.column, a);
    }
    return sql;
}
