/*
 * Writes a small GBK file, reads it back raw and then token by token, so both the stored bytes and
 * the token boundaries are pinned; a second test checks the machine name, login name and data
 * folder. The reads share one file position, so their order matters: each starts where the one
 * before stopped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "common/temp_folder.h"
#include "core/system_helpers.h"
#include "core/text_file.h"
#include "platform/gbk.h"

namespace {

struct FileCloser {
    // unique_ptr calls its deleter for a non-null pointer only, so a failed fopen never reaches
    // fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

TEST(TextFile, TokensAreReadAsWholeCharacters) {
    test::TempFolder dir;
    const std::string path = dir.file("会计科目.txt");
    {
        // The inner block closes the file, which flushes it, before it is opened again for
        // reading.
        File out(std::fopen(path.c_str(), "wb"));
        WriteTextToFile(out.get(), "\tab\t\r\n", "cd");
        // 乗 is 81 5C in GBK: its second byte is a backslash, which must not end the token.
        WriteTextToFile(out.get(), "\n乗\\科目", "");
    }
    std::ifstream raw(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_EQ(platform::fromGb18030(bytes), "\tab\t\r\ncd\n乗\\科目");

    File in(std::fopen(path.c_str(), "rb"));
    std::string token;
    EXPECT_FALSE(ReadToken(in.get(), token, "\t\r\n"));
    EXPECT_EQ(token, "ab");
    EXPECT_FALSE(ReadToken(in.get(), token, "\t\r\n"));
    EXPECT_EQ(token, "cd");
    EXPECT_FALSE(ReadToken(in.get(), token, "\\"));
    EXPECT_EQ(token, "乗");
    // True means the token ended at the end of the file and not at a delimiter.
    EXPECT_TRUE(ReadToken(in.get(), token, "\\"));
    EXPECT_EQ(token, "科目");
    EXPECT_TRUE(ReadToken(in.get(), token, "\\"));
    EXPECT_EQ(token, "");
}

TEST(SystemHelpers, NamesAndDataFolder) {
    EXPECT_FALSE(GetMachineName().empty());
    EXPECT_FALSE(GetLoginUserName().empty());
    const std::string folder = GetDataDrive();
    EXPECT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
}
