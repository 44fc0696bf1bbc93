# One library target per module folder; sources are every .cpp/.h in the folder tree,
# so adding a file never means editing a CMakeLists shared with other work. PCH names the precompiled
# header set (cmake/pch.cmake): qt unless given.
function(yq_module name)
    cmake_parse_arguments(ARG "" "PCH" "DEPS" ${ARGN})
    if(NOT ARG_PCH)
        set(ARG_PCH qt)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        # A module folder that is still empty: nothing to compile, but others may already name it.
        add_library(yq_${name} INTERFACE)
        target_include_directories(yq_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(yq_${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(yq_${name} STATIC ${sources})
    target_include_directories(yq_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(yq_${name} PUBLIC ${ARG_DEPS})
    yq_warnings(yq_${name})
    yq_use_pch(yq_${name} ${ARG_PCH})
endfunction()

function(yq_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # GCC 12's -Wrestrict fires at -O2 inside std::string's own code on plain concatenations and
    # short literal assignments (a known false positive of that compiler, fixed in GCC 13), so the
    # check is left to compilers that get it right.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()

# One test executable per module folder, discovered test by test by CTest, and every test once more
# as "comma:<test>" (label decimal_comma) in a locale that writes numbers with a decimal comma, as
# many desktops do: numbers must read and write the same there. PCH as for yq_module: test_qt unless given.
function(yq_test_module name)
    cmake_parse_arguments(ARG "" "PCH" "DEPS" ${ARGN})
    if(NOT ARG_PCH)
        set(ARG_PCH test_qt)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(tests_${name} ${sources})
    target_link_libraries(tests_${name} PRIVATE yq_test_support ${ARG_DEPS} GTest::gtest)
    yq_warnings(tests_${name})
    yq_use_pch(tests_${name} ${ARG_PCH})
    # A test waiting on a dialog that never closes fails after the timeout instead of stalling the run.
    gtest_discover_tests(tests_${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    gtest_discover_tests(tests_${name}
        DISCOVERY_MODE PRE_TEST
        EXTRA_ARGS --decimal-comma
        TEST_PREFIX "comma:"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 LABELS decimal_comma)
endfunction()
