# cmake -DCASE=<case> -DWORK=<folder> -DERP_HELPERS=<path> -P CheckFixture.cmake
# Writes a small project for one case of the target checks in ErpHelpers.cmake
# and configures it; the output shows what CMake said.
#   widgets: a headless core links a library that links Qt Widgets
#   gui:     a headless core links Qt Gui and the library it includes (accepted)
#   unnamed: a core includes a library's header without naming the library
#   unused:  a core names a library whose headers it never includes
#   bare:    a core includes its own header without the folder
set(src ${WORK}/src)
file(REMOVE_RECURSE ${WORK})

# Only the accepted case goes on to generate build files, which needs a compiler.
set(lang NONE)
set(core_deps "")
set(core_include "")
if(CASE STREQUAL "widgets")
  set(core_deps fixture_widgets)
  set(core_include "#include \"widgets/Widgets.h\"")
elseif(CASE STREQUAL "gui")
  set(lang CXX)
  set(core_deps fixture_base Qt6::Gui)
  set(core_include "#include \"base/Base.h\"")
elseif(CASE STREQUAL "unnamed")
  set(core_include "#include \"base/Base.h\"")
elseif(CASE STREQUAL "unused")
  set(core_deps fixture_base)
elseif(CASE STREQUAL "bare")
  set(core_include "#include \"Bare.h\"")
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()

file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Fixture LANGUAGES ${lang})
include(${ERP_HELPERS})
foreach(m Core Sql Gui Widgets)
  add_library(Qt6::\${m} INTERFACE IMPORTED)
endforeach()
set_target_properties(Qt6::Widgets PROPERTIES INTERFACE_LINK_LIBRARIES Qt6::Gui)
add_subdirectory(base)
add_subdirectory(widgets)
add_subdirectory(core)
cmake_language(DEFER DIRECTORY \${CMAKE_SOURCE_DIR} CALL message STATUS \"checks passed\")
")
file(WRITE ${src}/base/CMakeLists.txt "erp_add_library(fixture_base HEADLESS DEPS Qt6::Core)\n")
file(WRITE ${src}/base/Base.h "#pragma once\n")
file(WRITE ${src}/base/Base.cpp "#include \"base/Base.h\"\n")
file(WRITE ${src}/widgets/CMakeLists.txt "erp_add_library(fixture_widgets DEPS Qt6::Widgets)\n")
file(WRITE ${src}/widgets/Widgets.h "#pragma once\n")
file(WRITE ${src}/widgets/Widgets.cpp "#include \"widgets/Widgets.h\"\n")
file(WRITE ${src}/core/CMakeLists.txt "erp_add_library(fixture CORE_DEPS ${core_deps})\n")
file(WRITE ${src}/core/Window.cpp "#include \"core/core/Core.h\"\n")
file(WRITE ${src}/core/core/Core.h "#pragma once\n")
file(WRITE ${src}/core/core/Bare.h "#pragma once\n")
file(WRITE ${src}/core/core/Core.cpp "#include \"core/core/Core.h\"\n${core_include}\n")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${WORK}/build
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
