/*
 * Checks that a calculator subclass can supply its own variables, functions and errors, also
 * inside nested arguments. The subclass hands unknown names to the base class and evaluates stored
 * expressions in helper calculators made by CopyContext. Helpers share one record of variables and
 * asked names with their owner, while errors are carried back explicitly. The last test covers the
 * splitting of argument text.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "calculator_test_support.h"
#include "core/calculator_arguments.h"

using namespace calc_test;

namespace {

// A small formula context: variables with stored expressions, one function of its own ("twice"),
// an error code of its own, and a log of the names it was asked for, shared with its helpers.
class ContextCalculator : public CCaculate {
  public:
    // Reached through a shared_ptr, so a name asked for inside a helper lands in the same log as
    // the owner's.
    struct Shared {
        std::map<std::string, std::string> variables;
        std::vector<std::string> asked;
    };

    explicit ContextCalculator(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    bool GetVariable(const std::string& name, std::string& value, int& type) override {
        // Logged before the lookup, so unknown names are recorded too.
        shared_->asked.push_back(name);
        auto it = shared_->variables.find(name);
        if (it == shared_->variables.end()) return CCaculate::GetVariable(name, value, type);
        // A stored expression may carry comments; evaluate it in a helper like any other text.
        auto helper = CopyContext();
        helper->m_bStripComments = true;
        if (helper->Calculate(it->second, value, type)) return true;
        // The error is set in the helper; without this copy the owner would return false without
        // the helper's code, such as -2 for "#bad".
        AssignError(*helper);
        return false;
    }

    bool CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                      int& type) override {
        // The brackets tell functions from variables in the log.
        shared_->asked.push_back(name + "()");
        if (name == "twice") {
            double x = 0;
            if (!CheckArgCount(arguments, 1) || !EvaluateNumberArgument(arguments, x)) return false;
            value = calc::CanonicalNumberText(2 * x).value_or("");
            type = kNumber;
            return true;
        }
        if (name == "refuse") {
            m_strMessage = "拒绝";
            return Fail(-100);
        }
        return CCaculate::CallFunction(name, arguments, value, type);
    }

    // Overridden so that helpers are of this class too; a plain base calculator would know neither
    // the variables nor "twice".
    std::unique_ptr<CCaculate> CopyContext() const override {
        return std::make_unique<ContextCalculator>(shared_);
    }

    // Adds the prefix when the error is read, leaving m_strMessage bare. Codes other than -100 get
    // the base class's message.
    bool GetError(int& code, std::string& message, int& position) const override {
        if (m_nError != -100) return CCaculate::GetError(code, message, position);
        code = m_nError;
        message = "上下文错误：" + m_strMessage;
        position = ErrorPosition();
        return true;
    }

  private:
    std::shared_ptr<Shared> shared_;
};

struct ContextTest : ::testing::Test {
    std::shared_ptr<ContextCalculator::Shared> shared = std::make_shared<ContextCalculator::Shared>();
    ContextCalculator calculator{shared};
    void SetUp() override {
        shared->variables = {{"#x", "3"},
                             {"#name", "\"张三\""},
                             {"#bad", "1/0"},
                             {"#rate", "{增值税}0.17 // 税率"},
                             {"#y", "#x*2"}};
    }
};

// With #x = 3, "#y+1" is 3*2+1 = 7 and the nested "twice" gives 2*(2*3) = 12. In "left(#name,2)"
// one Chinese character takes up both units of the width, so "张" remains before "12".
TEST_F(ContextTest, VariablesAndFunctionsReachTheContextAtEveryDepth) {
    const std::vector<Case> cases = {
        {"#x*2", number("6")},
        {"#y+1", number("7")},
        {"round(#x/7,2)", number("0.43")},  // the argument is evaluated in a helper that knows #x
        {"twice(#x)+1", number("7")},
        {"iif(#x>2,twice(twice(#x)),0)", number("12")},
        {"left(#name,2)+str(12)", text("张12")},
        {"#rate*100", number("17")},
        {"#q", error(-6)},
        {"abs(#q)", error(-6)},
        {"nosuch(1)", error(-7)},
        {"abs(#bad)", error(-2)},
        {"twice(\"a\")", error(-14)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(calculator, c.formula), c.expected) << c.formula;
}

TEST_F(ContextTest, WholeWordsAndUnknownNamesAreHandedOver) {
    shared->asked.clear();
    EXPECT_EQ(evaluate(calculator, "#x+twice(1)+abs(1)"), number("6"));
    // Variables come with their "#", functions of the library are never asked for.
    EXPECT_EQ(shared->asked, (std::vector<std::string>{"#x", "twice()"}));
}

TEST_F(ContextTest, OwnErrorsAndHelperErrorsReachTheOwner) {
    // The refusal arises while the argument of abs is evaluated, so it has to climb from there to
    // the outer calculator.
    EXPECT_EQ(evaluate(calculator, "1+abs(refuse())"), error(-100));
    int code = 0, position = 0;
    std::string message;
    EXPECT_TRUE(calculator.GetError(code, message, position));
    EXPECT_EQ(message, "上下文错误：拒绝");  // the helper's message came along with its code

    // The same calculator is used again: the earlier -100 and its prefix must not show in the next
    // error.
    EXPECT_EQ(evaluate(calculator, "abs(#bad)"), error(-2));
    EXPECT_TRUE(calculator.GetError(code, message, position));
    EXPECT_EQ(message, "除数为零！");
}

TEST(CalculatorArguments, SplitAtTopLevelCommas) {
    EXPECT_EQ(CountArgs(""), 0);
    EXPECT_EQ(CountArgs(" \t\r\n"), 0);
    EXPECT_EQ(CountArgs("1"), 1);
    // Two commas separate three empty arguments, whereas blank text without a comma counts as
    // none.
    EXPECT_EQ(CountArgs(",,"), 3);
    // Commas inside round brackets, square brackets or quotes don't split, which leaves three
    // arguments.
    EXPECT_EQ(CountArgs("f(1,2),[3,4],\"a,b\""), 3);
    // The index counts from zero. Blanks stay in the text, and end is one past its last character:
    // " b " occupies positions 2 to 4, so end is 5, where the comma stands.
    const ArgPosition second = GetArgPosition("a, b ,c", 1);
    EXPECT_EQ(second.text, " b ");
    EXPECT_EQ(second.start, 2);
    EXPECT_EQ(second.end, 5);
    // Past the last argument the text is empty, so the start of -1 is what marks it as missing.
    const ArgPosition missing = GetArgPosition("a,b", 2);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.start, -1);
}

}  // namespace
