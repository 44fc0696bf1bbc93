#pragma once
// Shared by the calculator tests: one formula's outcome in a form that compares and prints well.
#include <ostream>
#include <string>

#include "core/calculator.h"

namespace calc_test {

struct Outcome {
    bool ok = true;
    std::string value;
    int type = CCaculate::kNumber;
    int error = 0;  // compared only when the evaluation fails
    bool operator==(const Outcome& o) const {
        return ok == o.ok && (ok ? value == o.value && type == o.type : error == o.error);
    }
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    if (!o.ok) return os << "error " << o.error;
    return os << (o.type == CCaculate::kText ? "text \"" : "number \"") << o.value << "\"";
}

inline Outcome number(std::string value) {
    return {true, std::move(value), CCaculate::kNumber, 0};
}
inline Outcome text(std::string value) {
    return {true, std::move(value), CCaculate::kText, 0};
}
inline Outcome error(int code) {
    return {false, {}, 0, code};
}

inline Outcome evaluate(CCaculate& calculator, const std::string& formula) {
    Outcome o;
    o.ok = calculator.Calculate(formula, o.value, o.type);
    o.error = calculator.m_nError;
    return o;
}

struct Case {
    std::string formula;
    Outcome expected;
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.formula;
}

}  // namespace calc_test
