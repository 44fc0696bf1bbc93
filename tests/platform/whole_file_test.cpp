#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/file_size_limit.h"
#include "common/temp_folder.h"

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
