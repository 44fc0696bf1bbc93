#pragma once
// Another program on the year file changes project and unit codes as its project and unit lists do,
// the texts naming the code carried along: the change is noted among the code changes, so that a window
// holding the old code finds it moved at its save.
#include <gtest/gtest.h>

#include <string>

#include "core/loaded_copy.h"
#include "ledger/ledger_code_places.h"
#include "platform/database.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"

namespace test {

// Project `from` (with its kind digit) takes the code `to`, keeping its name.
inline void RecodeProjectThrough(CDaoDatabase& other, const std::string& from, const std::string& to) {
    CCkKm loaded(from);
    ASSERT_EQ(loaded.Load(&other, scopeSelf, false), 1) << from;
    CCkKm edited = loaded;
    edited.SetCode(to);
    ASSERT_TRUE(ChangeCodeWithTexts(&other, code_refs::CodeKind::project, from, to,
                                    [&] { return ModifyAsLoaded(edited, &other, loaded, true); }));
}

// Unit `from` takes the code `to`, keeping its name.
inline void RecodeUnitThrough(CDaoDatabase& other, const std::string& from, const std::string& to) {
    CCkDw loaded;
    ASSERT_TRUE(loaded.Load(from, &other)) << from;
    CCkDw unit = loaded;
    unit.KNO = to;
    std::string refusal;
    ASSERT_TRUE(ChangeCodeWithTexts(&other, code_refs::CodeKind::unit, from, to, [&] {
        return unit.Update(from, &other, &loaded, &refusal);
    })) << refusal;
}

// The swap a user meets: project 101 takes 109, then 102 takes 101 (the kind digit 1 leads).
inline void SwapProjectsThrough(CDaoDatabase& other) {
    RecodeProjectThrough(other, "101", "109");
    RecodeProjectThrough(other, "102", "101");
}

// Unit 001 takes 009, then 002 takes 001.
inline void SwapUnitsThrough(CDaoDatabase& other) {
    RecodeUnitThrough(other, "001", "009");
    RecodeUnitThrough(other, "002", "001");
}

}  // namespace test
