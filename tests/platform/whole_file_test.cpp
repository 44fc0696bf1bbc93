#include "platform/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/file_size_limit.h"
#include "common/temp_folder.h"
#include "platform/kept_file.h"
#include "platform/left_files.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(WholeFileWriter, ReplacesTheOldFileWithExactlyTheBytesWritten) {
    test::TempFolder folder;
    const std::string path = folder.file("a.bak");
    std::ofstream(path, std::ios::binary) << "a much longer old content";
    platform::WholeFileWriter file(path);
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(file.write(std::string("new\0", 4)));
    EXPECT_TRUE(file.write("\r\n"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(Bytes(path), std::string("new\0\r\n", 6));
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"a.bak"});
}

// A write cut short after the first of several large blocks, and one cut short in the last bytes at
// the commit: either way the old file stays and the temporary one goes.
TEST(WholeFileWriter, AWriteCutShortKeepsTheOldFileWhole) {
    const std::string block(std::size_t{1} << 20, 'x');
    const struct {
        std::size_t blocks;
        rlim_t limit;
    } cases[] = {{3, block.size() + 10}, {0, 10}};
    for (const auto& [blocks, bytes] : cases) {
        SCOPED_TRACE(blocks);
        test::TempFolder folder;
        const std::string path = folder.file("a.bak");
        std::ofstream(path, std::ios::binary) << "old";
        platform::WholeFileWriter file(path);
        {
            test::FileSizeLimit limit(bytes);
            ASSERT_TRUE(file.open());
            bool written = true;
            for (std::size_t i = 0; i < blocks; ++i)
                written = file.write(block) && written;
            written = file.write(std::string(20, 'y')) && written;
            EXPECT_EQ(written, blocks == 0) << "a failed write says so, and so does every later one";
            EXPECT_FALSE(file.commit());
        }
        EXPECT_EQ(file.failure(), platform::WholeFileWriter::Failure::DiskFull) << "the size allowed is full";
        EXPECT_EQ(Bytes(path), "old");
        EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"a.bak"});
    }
}

TEST(WholeFileWriter, AFolderThatIsNotThereCannotBeOpened) {
    test::TempFolder folder;
    platform::WholeFileWriter file(folder.file("missing/a.bak"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.failure(), platform::WholeFileWriter::Failure::Open);
    EXPECT_FALSE(file.commit());
}

// A file the user chose: replaced with its permissions; a full disk keeps the old one and leaves
// nothing; what a save killed before its rename left beside the name goes at the next save of that
// name, while a save running now, another name's and a user's look-alike stay.
TEST(KeptFile, ReplacesWholeAndTheNextSaveClearsWhatAKilledOneLeft) {
    namespace fs = std::filesystem;
    test::TempFolder folder;
    const std::string path = folder.file("报表.TXT");
    std::ofstream(path, std::ios::binary) << "old";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        const test::FileSizeLimit limit(10);
        EXPECT_EQ(platform::WriteKeptFile(path, std::string(100, 'x')),
                  platform::WholeFileWriter::Failure::DiskFull);
    }
    EXPECT_EQ(Bytes(path), "old");
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"报表.TXT"});

    for (const char* left :
         {"报表.TXT.~kw.a1B2c3", "报表.TXT.~kw.held00", "报表.TXT.~kw.toolong", "其他.TXT.~kw.a1B2c3"})
        std::ofstream(folder.file(left)) << "left";
    const int held = platform::TryLockExclusive(folder.file("报表.TXT.~kw.held00"), O_NONBLOCK);
    ASSERT_GE(held, 0);
    EXPECT_EQ(platform::WriteKeptFile(path, "new\r\n"), platform::WholeFileWriter::Failure::None);
    ::close(held);
    EXPECT_EQ(Bytes(path), "new\r\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<std::string> names = Names(folder.path());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"其他.TXT.~kw.a1B2c3", "报表.TXT", "报表.TXT.~kw.held00",
                                               "报表.TXT.~kw.toolong"}));
}

// A year or inventory file chosen as the target is left as it is: no text is renamed over a database.
TEST(KeptFile, ADatabaseChosenAsTheTargetIsRefused) {
    test::TempFolder folder;
    const std::string path = folder.file("2006.yqd");
    const std::string database{"SQLite format 3\0rest", 20};
    std::ofstream(path, std::ios::binary) << database;
    EXPECT_EQ(platform::WriteKeptFile(path, "select 1"), platform::WholeFileWriter::Failure::Database);
    EXPECT_EQ(platform::WriteFailureText(path, platform::WholeFileWriter::Failure::Database),
              "文件“" + path + "”是数据文件（如年度数据文件），不能写成文本，请另选文件名！");
    EXPECT_EQ(Bytes(path), database);
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"2006.yqd"});
}
