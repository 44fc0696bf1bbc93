/*
 * Checks how ParseCommandLine sorts the arguments, given without the program's name, into a plain
 * start, one file to open, or anything else.
 */
#include <gtest/gtest.h>

#include "shell/startup_command_line.h"

namespace {

TEST(CommandLine, APlainStartOrOneFileToOpen) {
    using Kind = StartRequest::Kind;
    struct Case {
        std::vector<std::string> arguments;
        Kind kind;
        std::string file;
    };
    // The file is filled in for OpenFile alone: "-p" with "2006.yqd" gives Other and an empty
    // file, and so do two file names, although each alone would be opened.
    const Case cases[] = {
        {{}, Kind::PlainStart, ""},
        {{"/data/账套/2006.yqd"}, Kind::OpenFile, "/data/账套/2006.yqd"},
        {{"2006.yqd"}, Kind::OpenFile, "2006.yqd"},
        {{"-p", "2006.yqd"}, Kind::Other, ""},
        {{"--print-to", "2006.yqd", "printer"}, Kind::Other, ""},
        {{"-dde"}, Kind::Other, ""},
        {{"2006.yqd", "2007.yqd"}, Kind::Other, ""},
        {{""}, Kind::Other, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("no arguments") : c.arguments.front());
        const StartRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.file, c.file);
    }
}

}  // namespace
