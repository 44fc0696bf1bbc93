// The files the program makes beside a user's carry names it recorded before making them: what a
// killed step left goes (with its rollback journal), a running step's file stays, a file handed to the
// user stays, and a user's file is never touched, whatever its name.
#include "platform/made_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(MadeFiles, WhatAKilledStepLeftGoesAndNothingElse) {
    test::TempFolder dir("made");
    const std::string year = dir.file("2006.yqd");
    std::ofstream(year) << "year";
    const std::vector<std::string> users = {year + ".restore", year + ".restore.aB3dE9",
                                            year + ".~new.Zz9yY8", year + ".restore.aB3dE9-journal"};
    for (const std::string& file : users)
        std::ofstream(file) << "mine";

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        platform::MadeFile made(year, ".restore.");
        if (!made.made()) _exit(1);
        std::ofstream(made.name() + "-journal") << "journal";
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        if (entry.path().string() != year && std::ranges::find(users, entry.path().string()) == users.end())
            left.push_back(entry.path().string());
    ASSERT_EQ(left.size(), 2u) << "the copy and its journal";

    const platform::MadeFile running(year, ".~new.");
    ASSERT_TRUE(running.made());
    std::string handedOver;
    {
        platform::MadeFile kept(year, ".restore.");
        handedOver = kept.name();
        kept.Keep();
    }
    platform::RemoveLeftMadeFiles();
    for (const std::string& file : left)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(running.name())) << "a step running now keeps its file";
    EXPECT_TRUE(fs::exists(handedOver)) << "a file handed to the user is the user's";
    for (const std::string& file : users)
        EXPECT_EQ(Text(file), "mine") << file;
    EXPECT_EQ(Text(year), "year");
}

}  // namespace
