#pragma once
// A logged-on account set with a module type of the test that answers two formula functions and
// reads report sheets from a table of its own, counting every read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/calculator_values.h"
#include "core/data_type.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "forms/acc_calc.h"

namespace test {

class FormulaModule : public CKwDataType, public ReportSheetSource {
  public:
    // twice(x) doubles a number; refuse(...) knows its name but fails with the entry-group code.
    int EvaluateFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                         std::string& result, int& type) override {
        if (name == "refuse") {
            calculator->Fail(CCaculateChild::kBadEntryGroup);
            return -1;
        }
        if (name != "twice") return 0;
        double x = 0.0;
        if (!calculator->EvaluateNumberArgument(arguments, x)) return -1;
        result = calc::CanonicalNumberText(2 * x).value_or("");
        type = CCaculate::kNumber;
        return 1;
    }

    std::optional<ReportSheet> LoadFile(const std::string& path) const override {
        ++reads;
        const auto sheet = sheets.find(path);
        if (sheet == sheets.end()) return std::nullopt;
        return sheet->second;
    }
    std::optional<ReportSheet> LoadFromDatabase(const std::string& name, CDaoDatabase*) const override {
        return LoadFile(name);
    }

    std::map<std::string, ReportSheet> sheets;
    mutable int reads = 0;
};

struct AccCalcFixture : ::testing::Test {
    TestApp app;
    FormulaModule& module = app.add<FormulaModule>();
    AccountSet set{app};
    CCaculateChild calc;

    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        calc.m_VarTable.SetDefaults();  // #z is the open year file
    }

    // A variable of the calculator's table.
    void define(const std::string& name, const std::string& expression, int type) {
        calc.m_VarTable.m_vars.push_back({name, expression, type, ""});
    }

    // A report the module can read, with an (empty) file at the path where a file is needed.
    void addSheet(const std::string& path, int rows, int columns) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path).put('\n');
        module.sheets[path] = ReportSheet{rows, columns, std::vector<std::string>(rows * columns)};
    }

    // The formula's value, or "error <code>" when it fails.
    std::string eval(const std::string& formula) {
        std::string value;
        int type = 0;
        if (!calc.Calculate(formula, value, type)) return "error " + std::to_string(calc.m_nError);
        return value;
    }
};

}  // namespace test
