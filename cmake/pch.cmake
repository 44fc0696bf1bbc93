# Precompiled headers. Most of a compile's time here is the parse of the same standard, Qt and
# GoogleTest headers; each set below is compiled once, by a host target of its own, and every module,
# test and benchmark target reuses it (REUSE_FROM), so a source file added to a module gets it with
# nothing to edit. Only outside headers belong here: a project header in a set would make every edit
# of it rebuild the whole tree.
#
# A reused header is valid only for compiles with the host's flags (GCC checks the -f options and the
# macros the headers use), and CMake adds -Winvalid-pch, an error under -Werror: a target given a
# define that these headers test (QT_NO_..., GTEST_...) or other code-generation flags needs a set of
# its own, not the shared one. Sanitizer and build-type flags are global, so hosts follow them.
#
# The window-free modules (platform, core) get the standard headers only, so that their sources still
# fail to compile when they reach for a widget.

set(YQ_PCH_STD
    <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <filesystem> <fstream> <functional>
    <map> <memory> <optional> <set> <span> <stdexcept> <string> <string_view> <utility> <vector>)
set(YQ_PCH_QT
    <QAbstractItemView> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout>
    <QBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton> <QRadioButton>
    <QString> <QTimer> <QWidget>)
set(YQ_PCH_TEST <gtest/gtest.h>)

option(YQ_PCH "Compile with precompiled headers" ON)

# host name, headers, libraries whose usage requirements (defines, PIC) the users of the set share
function(yq_pch_host name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Host of a precompiled header set (cmake/pch.cmake).\n")
    endif()
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
    yq_warnings(${name})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

if(YQ_PCH)
    yq_pch_host(yq_pch_std HEADERS ${YQ_PCH_STD})
    yq_pch_host(yq_pch_qt HEADERS ${YQ_PCH_STD} ${YQ_PCH_QT}
        LIBS Qt6::Core Qt6::Gui Qt6::Widgets)
    yq_pch_host(yq_pch_test_std HEADERS ${YQ_PCH_STD} ${YQ_PCH_TEST}
        LIBS GTest::gtest)
    yq_pch_host(yq_pch_test_qt HEADERS ${YQ_PCH_STD} ${YQ_PCH_QT} ${YQ_PCH_TEST}
        LIBS Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest)
endif()

# set: std, qt, test_std or test_qt
function(yq_use_pch target set)
    if(YQ_PCH)
        target_precompile_headers(${target} REUSE_FROM yq_pch_${set})
        # GCC before 13 does not keep a header's "#pragma GCC diagnostic" in its precompiled form, so
        # the warnings libstdc++'s char_traits.h turns off around its own memcpy/memmove calls (and Qt's
        # byte-array helpers likewise) fire on every inlined std::string copy. They are turned off with
        # it; configure with -DYQ_PCH=OFF to have them checked.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE
                -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
        endif()
    endif()
endfunction()
