#pragma once
// The program's own application over a fresh year file, for the generator's windows as the program
// opens them; `source` holds the inventory file once a test makes it.
#include <memory>

#include "fixtures/program_test.h"

namespace generatortest {

struct ProgramTest : test::ProgramTest {
    std::unique_ptr<CDaoDatabase> source;
};

}  // namespace generatortest
