#include "core/kw_mdb_bak.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/code_moves.h"
#include "core/read_state.h"
#include "core/root_app.h"
#include "core/year_file_identity.h"
#include "platform/database.h"
#include "platform/gbk.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_quote.h"
#include "platform/sql_read_error.h"
#include "platform/unit_of_work.h"
#include "platform/whole_file.h"

namespace {

// Table attributes that keep a table out of the dump: system, hidden and linked objects.
constexpr std::uint32_t kSkippedAttributes = 0xE0020003u;

struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Stop(const std::string& text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The number of columns of a table head "Name(Col,Col,...)" of word characters; 0 for any other
// text. One pass without backtracking, whatever the length of the head.
std::size_t HeadColumnCount(std::string_view head) {
    std::size_t i = 0;
    const auto word = [&] {
        const std::size_t start = i;
        while (i < head.size() && IsWordChar(head[i]))
            ++i;
        return i > start;
    };
    if (!word() || i >= head.size() || head[i++] != '(') return 0;
    std::size_t columns = 0;
    for (;;) {
        if (!word()) return 0;
        ++columns;
        if (i >= head.size() || head[i] != ',') break;
        ++i;
    }
    return i + 1 == head.size() && head[i] == ')' ? columns : 0;
}

// The page cache (KiB) while the indexes of a rebuilt database are made.
constexpr int kSortRunKiB = 4096;

std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

std::string DiskFullText(const std::string& path) {
    return "在存取 " + path + " 时磁盘已满。";
}

// ---- The archive: little-endian items in a buffered stream.

class CKwMDBBak::Writer {
  public:
    explicit Writer(platform::WholeFileWriter& file) : file_(file) {}
    void Int(std::int32_t value) {
        const auto u = static_cast<std::uint32_t>(value);
        const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                               static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
        Put(bytes, 4);
    }
    void Double(double value) {
        std::uint64_t u = 0;
        std::memcpy(&u, &value, 8);
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        Put(bytes, 8);
    }
    // A text as GBK bytes behind its length prefix.
    void Text(std::string_view utf8) { Bytes(platform::toGb18030(utf8)); }
    // A NULL text: the long prefix with a length the short prefix always takes.
    void Null() {
        Byte(0xFF);
        Word(0);
    }
    void Bytes(const std::string& bytes) {
        const std::size_t n = bytes.size();
        if (n < 0xFF) {
            Byte(static_cast<std::uint8_t>(n));
        } else if (n < 0xFFFE) {
            Byte(0xFF);
            Word(static_cast<std::uint16_t>(n));
        } else {
            Byte(0xFF);
            Word(0xFFFF);
            Int(static_cast<std::int32_t>(n));
        }
        Put(bytes.data(), n);
    }

  private:
    void Byte(std::uint8_t b) { Put(reinterpret_cast<const char*>(&b), 1); }
    void Word(std::uint16_t w) {
        const char bytes[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
        Put(bytes, 2);
    }
    void Put(const char* data, std::size_t n) {
        if (!file_.write(std::string_view(data, n))) throw FileError("write");
    }
    platform::WholeFileWriter& file_;
};

// Every declared length and count is checked against the bytes the file still holds before anything
// is allocated for it: a damaged or hostile file ends in FileError, never in a huge allocation. The
// file is read in large blocks: a dump of a million rows holds some fifteen million items.
class CKwMDBBak::Reader {
  public:
    explicit Reader(std::ifstream& file) : file_(file) {
        file_.seekg(0, std::ios::end);
        const std::streamoff size = file_.tellg();
        file_.seekg(0, std::ios::beg);
        if (size < 0 || !file_) throw FileError("size");
        size_ = left_ = static_cast<std::uint64_t>(size);
    }
    // Where the next item begins, and going back there to read on from it again.
    std::uint64_t Position() const { return size_ - left_; }
    void Seek(std::uint64_t position) {
        if (position > size_) throw FileError("seek");
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(position), std::ios::beg);
        if (!file_) throw FileError("seek");
        left_ = size_ - position;
        buffer_.clear();
        next_ = 0;
    }
    // Passes over `n` bytes, or a text, without copying them.
    void Skip(std::uint64_t n) {
        Need(n);
        while (n > 0) {
            if (next_ == buffer_.size()) Fill();
            const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(n, buffer_.size() - next_));
            next_ += part;
            n -= part;
            left_ -= part;
        }
    }
    void SkipText() { Skip(TextLength()); }
    std::int32_t Int() {
        unsigned char b[4];
        Get(reinterpret_cast<char*>(b), 4);
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }
    double Double() {
        unsigned char b[8];
        Get(reinterpret_cast<char*>(b), 8);
        std::uint64_t u = 0;
        for (int i = 7; i >= 0; --i)
            u = (u << 8) | b[i];
        double value = 0;
        std::memcpy(&value, &u, 8);
        return value;
    }
    std::string Bytes() {
        std::string bytes;
        BytesInto(bytes);
        return bytes;
    }
    // The bytes into an existing string, reusing its buffer; false (and no bytes) for a NULL text.
    bool BytesInto(std::string& bytes) {
        bool present = true;
        const std::size_t n = TextLength(&present);
        if (!present) {
            bytes.clear();
            return false;
        }
        Need(n);
        bytes.resize(n);
        if (n) Get(bytes.data(), n);
        return true;
    }
    std::string Text() { return platform::fromGb18030(Bytes()); }
    // The text into an existing string; ASCII, which both encodings share, is taken as it stands.
    // False for a NULL text.
    bool TextInto(std::string& text) {
        const bool present = BytesInto(bytes_);
        if (std::ranges::all_of(bytes_, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            text.assign(bytes_);
        else
            text = platform::fromGb18030(bytes_);
        return present;
    }
    // Fails unless the file still holds `count` items of `size` bytes each.
    void Need(std::uint64_t count, std::uint64_t size = 1) const {
        if (size != 0 && count > left_ / size) throw FileError("length");
    }

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    // A text's length prefix; `present` false (length 0) for a NULL text.
    std::size_t TextLength(bool* present = nullptr) {
        unsigned char first = 0;
        Get(reinterpret_cast<char*>(&first), 1);
        std::size_t n = first;
        if (first == 0xFF) {
            unsigned char w[2];
            Get(reinterpret_cast<char*>(w), 2);
            n = static_cast<std::size_t>(w[0] | (w[1] << 8));
            if (n == 0 && present) *present = false;
            if (n == 0xFFFF) n = static_cast<std::uint32_t>(Int());
        }
        return n;
    }

    void Get(char* data, std::size_t n) {
        Need(n);
        while (n > 0) {
            if (next_ == buffer_.size()) Fill();
            const std::size_t part = std::min(n, buffer_.size() - next_);
            std::memcpy(data, buffer_.data() + next_, part);
            next_ += part;
            data += part;
            n -= part;
            left_ -= part;
        }
    }
    void Fill() {
        buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, left_)));
        if (!file_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size())))
            throw FileError("read");
        next_ = 0;
    }
    std::ifstream& file_;
    std::uint64_t size_ = 0;    // bytes of the file
    std::uint64_t left_ = 0;    // bytes not yet handed out
    std::vector<char> buffer_;  // the block read last
    std::size_t next_ = 0;      // the first byte of the block not yet handed out
    std::string bytes_;         // a text's bytes before decoding
};

// ---- The dump.

std::string CKwMDBBak::ExpectedSignature() {
    return std::string{'\x02', '\x03', '\x06', '\x04', '\x08', '\x1B', '\x15', '\x10', '\x07'};
}

CKwMDBBak::CKwMDBBak(CDaoDatabase* db) : m_strSignature(ExpectedSignature()), m_pDb(db) {
    if (db) m_strSourceName = db->name();
    if (CRootApp* app = CRootApp::Instance()) {
        CKwDataFile& file = app->GetDataFile();
        m_nProgramKind = app->GetProgramKind();
        if (file.GetDatabase()) {
            m_nYear = file.GetYear();
            m_strUnit = file.GetUnitName();
        }
        m_strOperator = file.GetOperatorName() + "(" + file.GetOperatorCode() + ")";
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_strTime = std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
                std::to_string(local.tm_mday) + "\t日" + std::to_string(local.tm_hour) + "时" +
                std::to_string(local.tm_min) + "分";
}

std::vector<std::string> CKwMDBBak::GetTableList() const {
    if (!m_pDb) return {};
    std::vector<std::string> tables = TableNames();
    for (const char* first : {"KwReportSQL", "SysCsTab", "SysTab"}) {
        const auto found =
            std::ranges::find_if(tables, [first](const std::string& t) { return SameName(t, first); });
        if (found == tables.end()) continue;
        tables.erase(found);
        tables.insert(tables.begin(), first);
    }
    return tables;
}

bool CKwMDBBak::WriteFile(const std::string& path) {
    // The dump replaces the old file only when it is whole: a failed table or write keeps the old one.
    // What it tells is told once its read of the whole file has ended, the file free for others.
    platform::HeldMessages held;
    platform::WholeFileWriter file(path);
    if (!file.open()) {
        Stop("无效的文件名。");
        return false;
    }
    try {
        Writer out(file);
        if (!StoreAll(out)) return false;
        if (!file.commit()) throw FileError("commit");
    } catch (const FileError&) {
        Stop(file.failure() == platform::WholeFileWriter::Failure::DiskFull ? DiskFullText(path)
                                                                            : "保存文档失败。");
        return false;
    } catch (const platform::SqlError& error) {
        // Nothing is changed by a dump: a read kept off by another program's lock is told as such.
        Stop(platform::readBlockedByLock(error) ? std::string(platform::kDataFileUnreadable)
                                                : platform::sqlErrorReason(error));
        return false;
    }
    return true;
}

bool CKwMDBBak::StoreAll(Writer& out) {
    // Another program's save between two tables' reads would leave, say, a voucher's header in the
    // dump without its lines.
    const OneReadState oneState(*m_pDb);
    const std::vector<std::string> tables = GetTableList();
    out.Bytes(m_strSignature);
    out.Text(m_strSourceName);
    out.Int(m_nProgramKind);
    out.Int(m_nYear);
    out.Text(m_strUnit);
    out.Text(m_strOperator);
    out.Text(m_strTime);
    out.Int(static_cast<std::int32_t>(tables.size()));
    for (const std::string& table : tables) {
        if (!StoreTable(table, out)) return false;
        if (m_afterTable) m_afterTable(table);
    }
    return true;
}

bool CKwMDBBak::StoreTable(const std::string& table, Writer& out) {
    if (!TableExists(m_pDb, table)) return false;
    const std::vector<platform::FieldInfo> fields = m_pDb->fields(table);
    if (fields.empty()) {
        Stop(table + "表中无表栏，备份失败！");
        return false;
    }
    std::vector<std::string> longs;
    std::vector<std::string> doubles;
    std::vector<std::string> texts;
    for (const platform::FieldInfo& field : fields) {
        switch (field.type) {
            case platform::dbInteger:
            case platform::dbLong:
                longs.push_back(field.name);
                break;
            case platform::dbDouble:
                doubles.push_back(field.name);
                break;
            case platform::dbText:
                texts.push_back(field.name);
                break;
            default:
                Stop(table + "表中有无效的栏，备份失败！");
                return false;
        }
    }
    std::string columns;
    for (const auto* group : {&longs, &doubles, &texts})
        for (const std::string& name : *group)
            columns += (columns.empty() ? "" : ",") + name;
    const auto nL = static_cast<int>(longs.size());
    const auto nD = static_cast<int>(doubles.size());
    const auto nT = static_cast<int>(texts.size());
    const long rows = GetSqlLong(m_pDb, "Select COUNT(*) AS Expr1000 From " + table);

    std::unique_ptr<platform::Statement> set;
    bool more = false;
    try {
        set = std::make_unique<platform::Statement>(*m_pDb, "Select " + columns + " From " + table);
        more = set->step();
    } catch (const platform::SqlError& error) {
        if (platform::heldByAnotherConnection(error)) throw;  // the file's reason, not the table's
        Stop(table + "表中的记录行无法打开，备份失败！");
        return false;
    }
    out.Text(table + "(" + columns + ")");
    out.Int(nL + nD + nT);
    out.Int(nL);
    out.Int(nD);
    out.Int(nT);
    out.Int(static_cast<std::int32_t>(rows));
    std::string text;
    for (long written = 0; more && written < rows; ++written, more = written < rows && set->step()) {
        for (int i = 0; i < nL; ++i)
            out.Int(static_cast<std::int32_t>(set->int64(i)));
        for (int i = 0; i < nD; ++i)
            out.Double(set->real(nL + i));
        for (int i = nL + nD; i < nL + nD + nT; ++i) {
            if (set->isNull(i)) {
                out.Null();
                continue;
            }
            set->textInto(i, text);
            out.Text(RightTrimmed(text));
        }
    }
    return true;
}

bool CKwMDBBak::ReadFile(const std::string& path, int mode) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Stop("打开文档失败。");
        return false;
    }
    if (mode == kProbe) {
        std::array<char, 15> bytes{};
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const auto n = static_cast<std::size_t>(file.gcount());
        if (n < 9) return false;
        const std::string text(bytes.data(), strnlen(bytes.data(), n));
        return text.find(ExpectedSignature()) != std::string::npos;
    }
    try {
        Reader in(file);
        if (LoadAll(mode, in)) return true;
        // Inside a caller's unit of work the caller asks, once its unit has ended.
        if (m_strRefused.empty() || platform::UnitOfWorkOpen() || !AskToSkipRefused()) return false;
        file.clear();
        file.seekg(0);
        Reader again(file);
        return LoadAll(mode == kRestore ? kRestoreConfirmed : mode, again);
    } catch (const FileError&) {
        Stop("打开文档失败。");
        return false;
    } catch (const std::bad_alloc&) {
        Stop("打开文档失败。");
        return false;
    }
}

bool CKwMDBBak::AskToSkipRefused() {
    const std::string refused = std::exchange(m_strRefused, {});
    m_bSkipRefused = platform::prompt().ask("执行下列语句出错：\n" + refused + "\n\t继续吗？");
    return m_bSkipRefused;
}

bool CKwMDBBak::LoadAll(int mode, Reader& in) {
    if (!m_pDb) return false;
    CRootApp* app = CRootApp::Instance();
    m_strSignature = in.Bytes();
    if (m_strSignature != ExpectedSignature()) return false;
    m_strSourceName = in.Text();
    m_nProgramKind = in.Int();
    const bool restores = mode == kRestore || mode == kRestoreConfirmed;
    const bool asks = mode == kRestore || mode == kConfirmTables;
    const bool checked = mode == kHeader || restores || asks;
    if (checked && (!app || m_nProgramKind != app->GetProgramKind())) return false;
    m_nYear = in.Int();
    if (checked && (!app || m_nYear != app->GetDataFile().GetYear())) return false;
    m_strUnit = in.Text();
    m_strOperator = in.Text();
    m_strTime = in.Text();
    if (mode == kHeader) return true;
    const int blocks = in.Int();
    // A block holds at least a head of four characters behind its length and five numbers.
    constexpr std::uint64_t kSmallestBlock = 1 + 4 + 5 * 4;
    if (blocks < 0) throw FileError("blocks");
    in.Need(static_cast<std::uint64_t>(blocks), kSmallestBlock);
    // The tables the dump holds are read ahead, so that the question below compares them before a row
    // goes in; the year file's identity is kept for a dump made before the file had one.
    std::vector<std::string> dumped;
    std::string identity;
    if (asks) {
        const std::uint64_t first = in.Position();
        dumped = DumpedTables(in, blocks);
        in.Seek(first);
    }
    if (restores) {
        try {
            identity = YearFileIdentity(*m_pDb);
        } catch (const platform::SqlError&) {
            // A database of another layout has no identity to keep.
        }
    }
    // The tables the program makes are rebuilt whatever the dump and the replaced file hold: only the
    // others (a table made in the SQL maintenance, one a later version makes) differ in a way to ask about.
    // Asked before the unit of work begins, so the file is not held while the user thinks it over.
    if (asks) {
        const std::vector<std::string> made = MadeTables();
        if (OthersThan(made, dumped) != OthersThan(made, TableNames()) &&
            !platform::prompt().ask("备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？"))
            return false;
        if (mode == kConfirmTables) return true;
    }
    // One unit of work: a rebuild that fails or is cut short by the end of the process leaves the
    // database as it was. What it tells is told once the unit has ended.
    platform::HeldMessages held;
    platform::Transaction work(*m_pDb);
    // The steps of the code changes go on from the replaced file's: its windows' typed codes are refused
    // across the restore, never compared with the restored file's later changes.
    const code_moves::Step replaced = code_moves::Latest(m_pDb);
    std::vector<std::string> objects;
    if (!Rebuild(objects)) return false;
    for (int i = 0; i < blocks; ++i)
        if (!LoadTable(in)) return false;
    if (restores) {
        KeepYearFileIdentity(*m_pDb, identity);
        code_moves::NoteReplacement(m_pDb, replaced);
    }
    try {
        // Making an index sorts every row of its table in runs as large as the page cache and merges
        // the runs: runs that fit the processor's caches sort faster than one run of a million rows
        // scattered over memory, by more than the merge costs.
        const platform::PragmaScope cache(*m_pDb, "cache_size", -kSortRunKiB);
        for (const std::string& object : objects)
            m_pDb->execute(object, platform::dbFailOnError);
    } catch (const platform::SqlError& error) {
        if (platform::failedOnTheFile(error)) throw;  // the caller tells the full disk as what it is
        Stop("创建当前年度数据文件失败！");
        return false;
    }
    work.commit();
    return true;
}

// Building an index over rows already there costs a sort; keeping it up to date row by row costs a
// search of the index per row. So the plain indexes go before the rows and come back after them; a
// unique one stays, as it turns a duplicate row down while the row can still be skipped. The triggers
// go too: the rows come back as they were, and a journal a trigger feeds comes back with its own rows.
std::vector<std::string> CKwMDBBak::SetObjectsAside() {
    std::vector<std::string> objects;
    std::vector<std::pair<std::string, std::string>> dropped;  // kind, name
    platform::Statement found(
        *m_pDb,
        "Select type,name,sql From sqlite_master m Where sql Is Not Null And ((type='index' And "
        "Not (Select \"unique\" From pragma_index_list(m.tbl_name) i Where i.name=m.name)) Or "
        "type='trigger') Order By type='trigger',rowid");
    while (found.step()) {
        dropped.emplace_back(found.text(0), found.text(1));
        objects.push_back(found.text(2));
    }
    for (const auto& [kind, name] : dropped)
        m_pDb->execute((kind == "trigger" ? "DROP TRIGGER \"" : "DROP INDEX \"") + name + "\"",
                       platform::dbFailOnError);
    return objects;
}

std::vector<std::string> CKwMDBBak::TableNames() const {
    return TableNames(*m_pDb);
}

std::vector<std::string> CKwMDBBak::TableNames(CDaoDatabase& db) {
    std::vector<std::string> names;
    for (const platform::TableInfo& info : db.tables())
        if ((static_cast<std::uint32_t>(info.attributes) & kSkippedAttributes) == 0 &&
            !SameName(info.name, code_moves::kTable))
            names.push_back(info.name);
    return names;
}

std::vector<std::string> CKwMDBBak::MadeTables() {
    CDaoDatabase scratch(":memory:", CDaoDatabase::OpenMode::Create);
    if (CRootApp* app = CRootApp::Instance()) app->CreateSystemTables(&scratch);
    return TableNames(scratch);
}

std::size_t CKwMDBBak::OthersThan(const std::vector<std::string>& own,
                                  const std::vector<std::string>& tables) {
    return static_cast<std::size_t>(std::ranges::count_if(tables, [&](const std::string& table) {
        return std::ranges::none_of(own, [&](const std::string& made) { return SameName(made, table); });
    }));
}

// The database object stays open: its tables go and the system's tables come back empty, which is
// what deleting and creating the file again gives. Their plain indexes and their triggers come back
// in `objects`, to be made once the rows are in.
bool CKwMDBBak::Rebuild(std::vector<std::string>& objects) {
    try {
        for (const platform::TableInfo& info : m_pDb->tables())
            if ((static_cast<std::uint32_t>(info.attributes) & kSkippedAttributes) == 0)
                m_pDb->execute("DROP TABLE \"" + info.name + "\"", platform::dbFailOnError);
    } catch (const platform::SqlError& error) {
        if (platform::failedOnTheFile(error)) throw;
        Stop("删除当前数据文件失败！");
        return false;
    }
    try {
        if (CRootApp* app = CRootApp::Instance()) app->CreateSystemTables(m_pDb);
        objects = SetObjectsAside();
    } catch (const platform::SqlError& error) {
        if (platform::failedOnTheFile(error)) throw;
        Stop("创建当前年度数据文件失败！");
        return false;
    }
    return true;
}

// A table's block begins with its head "Name(Col,...)", the number of its columns, of its longs, doubles
// and texts, and of its rows.
struct CKwMDBBak::Block {
    std::string head;
    std::size_t columns = 0;
    std::int64_t nL = 0, nD = 0, nT = 0, rows = 0;

    explicit Block(Reader& in) : head(in.Text()), columns(HeadColumnCount(head)) {
        // The head goes into the statement as it stands: only a table name with its column names will do.
        if (columns == 0) throw FileError("head");
        in.Int();
        nL = in.Int();
        nD = in.Int();
        nT = in.Int();
        rows = in.Int();
        if (nL < 0 || nD < 0 || nT < 0 || rows < 0 || nL + nD + nT != static_cast<std::int64_t>(columns))
            throw FileError("counts");
        // Each row holds at least its longs, its doubles and one length byte per text.
        in.Need(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(4 * nL + 8 * nD + nT));
    }
    std::string Table() const { return head.substr(0, head.find('(')); }
    void SkipRows(Reader& in) const {
        for (std::int64_t row = 0; row < rows; ++row) {
            in.Skip(static_cast<std::uint64_t>(4 * nL + 8 * nD));
            for (std::int64_t text = 0; text < nT; ++text)
                in.SkipText();
        }
    }
};

namespace {

// Where the year file's identity code (SYSTAB's AN) is among a block's texts; -1 in any other block. A row
// holds its longs, then its doubles, then its texts, in the order of the head's columns.
std::int64_t IdentityText(const std::string& head, std::int64_t numbers) {
    if (!SameName(head.substr(0, head.find('(')), "SYSTAB")) return -1;
    std::int64_t column = 0;
    std::size_t start = head.find('(') + 1;
    for (std::size_t end; (end = head.find_first_of(",)", start)) != std::string::npos;
         start = end + 1, ++column)
        if (SameName(std::string_view(head).substr(start, end - start), "AN"))
            return column >= numbers ? column - numbers : -1;
    return -1;
}

}  // namespace

std::vector<std::string> CKwMDBBak::DumpedTables(Reader& in, int blocks) {
    std::vector<std::string> tables;
    for (int i = 0; i < blocks; ++i) {
        const Block block(in);
        const std::int64_t identity = IdentityText(block.head, block.nL + block.nD);
        for (std::int64_t row = 0; row < block.rows; ++row) {
            in.Skip(static_cast<std::uint64_t>(4 * block.nL + 8 * block.nD));
            for (std::int64_t text = 0; text < block.nT; ++text)
                if (row == 0 && text == identity) {
                    in.TextInto(m_strIdentityCode);
                    m_strIdentityCode.erase(m_strIdentityCode.find_last_not_of(' ') + 1);
                } else {
                    in.SkipText();
                }
        }
        if (!SameName(block.Table(), code_moves::kTable)) tables.push_back(block.Table());
    }
    return tables;
}

bool CKwMDBBak::LoadTable(Reader& in) {
    const Block block(in);
    // A dump made while backups still held the steps of the code changes: they were the steps of the
    // file it was made of, and the restore notes its own.
    if (SameName(block.Table(), code_moves::kTable)) {
        block.SkipRows(in);
        return true;
    }
    const std::string& head = block.head;
    const std::size_t columns = block.columns;
    const std::int64_t nL = block.nL, nD = block.nD, nT = block.nT, rows = block.rows;
    std::string marks;
    for (std::size_t i = 0; i < columns; ++i)
        marks += i ? ",?" : "?";
    const std::string prefix = "Insert Into " + head + "Values(";
    std::unique_ptr<platform::Statement> insert;
    // One row's values at a time, in buffers kept from row to row.
    std::vector<std::int32_t> longs(static_cast<std::size_t>(nL));
    std::vector<double> doubles(static_cast<std::size_t>(nD));
    std::vector<std::string> texts(static_cast<std::size_t>(nT));
    std::vector<char> present(static_cast<std::size_t>(nT));  // 0 for a NULL text
    for (std::int64_t row = 0; row < rows; ++row) {
        for (auto& value : longs)
            value = in.Int();
        for (auto& value : doubles) {
            value = in.Double();
            // Every finite value is kept, however large; only what no column can hold becomes 0.
            if (!std::isfinite(value)) value = 0;
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            present[i] = in.TextInto(texts[i]) ? 1 : 0;
        // Values are bound, so a quote inside a text is stored as it stands and doubles keep every digit.
        // The texts stay in their buffers until the row is stored, so the engine need not copy them.
        try {
            if (!insert) insert = std::make_unique<platform::Statement>(*m_pDb, prefix + marks + ")");
            insert->reset();
            int index = 1;
            for (const std::int32_t value : longs)
                insert->bind(index++, static_cast<std::int64_t>(value));
            for (const double value : doubles)
                insert->bind(index++, value);
            for (std::size_t i = 0; i < texts.size(); ++i, ++index)
                present[i] ? insert->bindValue(index, std::string_view(texts[i])) : insert->bindNull(index);
            insert->step();
        } catch (const platform::SqlError& error) {
            // A row the table refuses may be skipped; a full disk or a held file ends the load, as
            // every later row would meet it too.
            if (platform::failedOnTheFile(error)) throw;
            std::string values;
            for (const std::int32_t value : longs)
                values += (values.empty() ? "" : ",") + std::to_string(value);
            for (const double value : doubles) {
                char text[32];
                const auto written =
                    std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
                values += (values.empty() ? "" : ",") + std::string(text, written.ptr);
            }
            for (std::size_t i = 0; i < texts.size(); ++i)
                values += (values.empty() ? "" : ",") + (present[i] ? platform::sqlQuote(texts[i]) : "Null");
            // The load stops at the first refused row and its unit of work rolls back; the question on it
            // is asked with the file free, and a load the user lets go on again skips every refused row.
            if (!m_bSkipRefused) {
                m_strRefused = prefix + values + ")";
                return false;
            }
            insert.reset();
        }
    }
    return true;
}
