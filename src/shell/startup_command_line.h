#pragma once
// What the command line asks for: a plain start, or the opening of one year data file. Anything else
// ends start-up.
#include <string>
#include <vector>

struct StartRequest {
    enum class Kind { PlainStart, OpenFile, Other };
    Kind kind = Kind::PlainStart;
    std::string file;  // the file to open
};

// The arguments after the program's name, with the toolkit's own options already taken out.
StartRequest ParseCommandLine(const std::vector<std::string>& arguments);
