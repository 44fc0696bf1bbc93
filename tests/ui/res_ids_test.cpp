// The ids of src/res: one header owns each name, and a command id has one name. All headers are
// included together here, so a name defined in two headers fails to compile; the test reads the
// headers' text to find a command id given a second name, and the rest of src/ to find a command id
// written as a bare number or a local constant instead of its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "res/account_edit_ids.h"
#include "res/account_subject_ids.h"
#include "res/admin_ids.h"
#include "res/asset_ids.h"
#include "res/bar_ids.h"
#include "res/books_ids.h"
#include "res/card_ids.h"
#include "res/command_ids.h"
#include "res/form_edit_ids.h"
#include "res/form_view_ids.h"
#include "res/forms_ids.h"
#include "res/generator_ids.h"
#include "res/ledger_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/list_ids.h"
#include "res/logon_ids.h"
#include "res/make_voucher_ids.h"
#include "res/menu_ids.h"
#include "res/operator_ids.h"
#include "res/print_ids.h"
#include "res/project_ids.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "res/save_text_ids.h"
#include "res/splash_ids.h"
#include "res/ui_ids.h"
#include "res/voucher_class_ids.h"
#include "res/voucher_ids.h"

namespace {

// Every header of src/res, all included above.
const std::set<std::string> kIncludedHeaders = {
    "account_edit_ids.h",  "account_subject_ids.h",
    "admin_ids.h",         "asset_ids.h",
    "bar_ids.h",           "books_ids.h",
    "card_ids.h",          "command_ids.h",
    "form_edit_ids.h",     "form_view_ids.h",
    "forms_ids.h",         "generator_ids.h",
    "ledger_ids.h",        "ledger_setup_dlg_ids.h",
    "list_ids.h",          "logon_ids.h",
    "make_voucher_ids.h",  "menu_ids.h",
    "operator_ids.h",      "print_ids.h",
    "project_ids.h",       "report_group_ids.h",
    "report_ids.h",        "save_text_ids.h",
    "splash_ids.h",        "ui_ids.h",
    "voucher_class_ids.h", "voucher_ids.h",
};

struct IdDefinition {
    std::string header;
    std::string name;
    std::string value;  // as written: a number, or another name
};

std::vector<IdDefinition> ReadDefinitions() {
    static const std::regex definition(R"(inline\s+constexpr\s+int\s+(k\w+)\s*=\s*([0-9A-Za-z_x]+)\s*;)");
    std::vector<IdDefinition> result;
    for (const auto& entry : std::filesystem::directory_iterator(YQ_RES_DIR)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string content = text.str();
        for (auto it = std::sregex_iterator(content.begin(), content.end(), definition);
             it != std::sregex_iterator(); ++it)
            result.push_back({entry.path().filename().string(), (*it)[1].str(), (*it)[2].str()});
    }
    return result;
}

// Ids from 0x8000 on are command ids (menu items, bars, the framework's commands).
bool IsCommandId(const std::string& value) {
    return std::stol(value, nullptr, 0) >= 0x8000;
}

TEST(ResIds, EveryHeaderIsCheckedTogether) {
    std::set<std::string> headers;
    for (const auto& entry : std::filesystem::directory_iterator(YQ_RES_DIR))
        if (entry.path().extension() == ".h") headers.insert(entry.path().filename().string());
    EXPECT_EQ(headers, kIncludedHeaders) << "include a new res header in this test";
}

TEST(ResIds, OneNamePerCommandId) {
    const auto definitions = ReadDefinitions();
    ASSERT_FALSE(definitions.empty());
    std::map<std::string, std::vector<std::string>> namesById;
    for (const auto& d : definitions) {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(d.value.front())))
            << d.header << ": " << d.name << " = " << d.value << " gives an id a second name";
        if (std::isdigit(static_cast<unsigned char>(d.value.front())) && IsCommandId(d.value))
            namesById[std::to_string(std::stol(d.value, nullptr, 0))].push_back(d.header + ": " + d.name);
    }
    for (const auto& [id, names] : namesById) {
        std::string list;
        for (const auto& name : names)
            list += " " + name;
        EXPECT_EQ(names.size(), 1u) << "command id " << id << " has more than one name:" << list;
    }
}

TEST(ResIds, OneHeaderOwnsEachName) {
    std::map<std::string, std::vector<std::string>> headersByName;
    for (const auto& d : ReadDefinitions())
        headersByName[d.name].push_back(d.header);
    for (const auto& [name, headers] : headersByName)
        EXPECT_EQ(headers.size(), 1u) << name << " is defined " << headers.size() << " times";
}

// The code is read as text: comments and string literals are dropped, then every five-digit number that
// is a command id of src/res counts as one written without its name.
TEST(ResIds, CodeOutsideResWritesCommandIdsByTheirNames) {
    std::map<long, std::string> commandNames;
    for (const auto& d : ReadDefinitions())
        if (std::isdigit(static_cast<unsigned char>(d.value.front())) && IsCommandId(d.value))
            commandNames.emplace(std::stol(d.value, nullptr, 0), d.name);
    ASSERT_FALSE(commandNames.empty());
    static const std::regex literal(R"("([^"\\]|\\.)*")");
    static const std::regex number(R"((^|[^\w.])([0-9]{5})(?![\w.]))");
    const std::filesystem::path src = std::filesystem::path(YQ_RES_DIR).parent_path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::filesystem::path& path = entry.path();
        if (path.parent_path() == YQ_RES_DIR) continue;
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        std::ifstream file(path);
        int lineNumber = 0;
        for (std::string line; std::getline(file, line);) {
            ++lineNumber;
            if (const auto first = line.find_first_not_of(" \t");
                first != std::string::npos && line[first] == '#')
                continue;
            std::string code = std::regex_replace(line.substr(0, line.find("//")), literal, "\"\"");
            for (auto it = std::sregex_iterator(code.begin(), code.end(), number);
                 it != std::sregex_iterator(); ++it) {
                const auto named = commandNames.find(std::stol((*it)[2].str()));
                if (named != commandNames.end())
                    ADD_FAILURE() << path.lexically_relative(src).string() << ":" << lineNumber << " writes "
                                  << named->first << " for res::" << named->second;
            }
        }
    }
}

}  // namespace
