# How the project's targets are declared, and the two rules CMake checks on
# them once every target exists:
#
# - Headless targets (a folder's core/ library, schema, the headless test
#   programs) must not reach Qt Widgets through their link closure: no
#   Qt6::Widgets, Qt6::PrintSupport, Charts or any module that pulls them in.
# - Each library names exactly the project libraries whose headers it includes
#   (no more, no fewer), and every project header is included by its path from
#   the repository root.
#
# A folder's headless code lives in <folder>/core/ and becomes the library
# <folder>_core, which links Qt Core and Sql and the cores named in CORE_DEPS;
# the folder's own library links it. Naming <folder> covers <folder>_core (and
# any other headless part of the folder, such as platform_render).

# Qt modules a headless target must not link, directly or through another target.
set(ERP_WIDGET_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::OpenGLWidgets
    Qt6::QuickWidgets Qt6::SvgWidgets)

# erp_target(<name> [HEADLESS] [EXECUTABLE] SOURCES <files>... [DEPS <targets>...])
# One project target whose headers are included from the repository root.
function(erp_target name)
  cmake_parse_arguments(ARG "HEADLESS;EXECUTABLE" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_EXECUTABLE)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ERP_PROJECT_TARGETS ${name})
  if(ARG_HEADLESS)
    erp_mark_headless(${name})
    # The headless libraries build without a warning (ERP_WERROR).
    if(ERP_WERROR AND NOT ARG_EXECUTABLE)
      target_compile_options(${name} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# erp_mark_headless(<target>...): CMake refuses the target when its link
# closure reaches Qt Widgets.
function(erp_mark_headless)
  set_property(GLOBAL APPEND PROPERTY ERP_HEADLESS_TARGETS ${ARGN})
endfunction()

# erp_add_library(<folder> [HEADLESS] [DEPS <targets>...] [CORE_DEPS <targets>...])
# One static library per source folder: every .cpp/.h below the folder belongs
# to it, except <folder>/core/, which is the headless library <folder>_core
# (Qt Core and Sql plus CORE_DEPS). HEADLESS: the whole folder is headless.
# A folder (or its core) joins the build with its first source file.
function(erp_add_library name)
  cmake_parse_arguments(ARG "HEADLESS" "" "DEPS;CORE_DEPS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(srcs "")
  set(core_srcs "")
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    if(rel MATCHES "^core/")
      list(APPEND core_srcs ${f})
    else()
      list(APPEND srcs ${f})
    endif()
  endforeach()
  set(deps ${ARG_DEPS})
  if(core_srcs MATCHES "\\.cpp")
    erp_target(${name}_core HEADLESS SOURCES ${core_srcs}
               DEPS Qt6::Core Qt6::Sql ${ARG_CORE_DEPS})
    list(PREPEND deps ${name}_core)
  endif()
  if(srcs MATCHES "\\.cpp")
    if(ARG_HEADLESS)
      erp_target(${name} HEADLESS SOURCES ${srcs} DEPS ${deps})
    else()
      erp_target(${name} SOURCES ${srcs} DEPS ${deps})
    endif()
  elseif(TARGET ${name}_core)
    # Only the core has sources so far: the folder's name stands for it.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# The most cases one ctest entry runs (a suite's cases on one engine are cut
# into pieces of at most this many).
set(ERP_TEST_GROUP_CASES 12 CACHE STRING "Most test cases one ctest entry runs")
set(ERP_TEST_GROUP_SECONDS 20 CACHE STRING
    "Most seconds the cases of one ctest entry took in a whole run (tests/case-seconds.txt)")

# erp_add_test_folder(<folder> [HEADLESS] DEPS <targets>... [CORE_DEPS <targets>...])
# One test binary per test folder (tests/<folder>); ctest sees its cases in
# groups, one or more per suite and engine (cmake/ErpTestGroups.cmake). The
# folder's core/ tests are a headless binary of their own, test_<folder>_core,
# linking CORE_DEPS; HEADLESS makes the whole binary headless.
function(erp_add_test_folder folder)
  cmake_parse_arguments(ARG "HEADLESS" "" "DEPS;CORE_DEPS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  set(srcs "")
  set(core_srcs "")
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${f})
    if(rel MATCHES "^core/")
      list(APPEND core_srcs ${f})
    else()
      list(APPEND srcs ${f})
    endif()
  endforeach()
  if(core_srcs)
    _erp_test_binary(${folder}_core HEADLESS SOURCES ${core_srcs} DEPS ${ARG_CORE_DEPS})
  endif()
  if(srcs)
    if(ARG_HEADLESS)
      _erp_test_binary(${folder} HEADLESS SOURCES ${srcs} DEPS ${ARG_DEPS})
    else()
      _erp_test_binary(${folder} SOURCES ${srcs} DEPS ${ARG_DEPS})
    endif()
  endif()
endfunction()

function(_erp_test_binary name)
  cmake_parse_arguments(ARG "HEADLESS" "" "SOURCES;DEPS" ${ARGN})
  set(exe test_${name})
  # The test main is built into each binary: it starts the application kind
  # (widgets, GUI or core) of what the binary links.
  add_executable(${exe} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  if(ARG_HEADLESS)
    target_link_libraries(${exe} PRIVATE erp_test_support_core ${ARG_DEPS})
    erp_mark_headless(${exe})
  else()
    target_link_libraries(${exe} PRIVATE erp_test_support ${ARG_DEPS})
  endif()
  # The source tree, for tests that read its files (the installed report templates).
  target_compile_definitions(${exe} PRIVATE ERP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Test code is compiled, not timed: -O1 builds it about twice as fast as -O2 and
  # the code under test keeps its library's flags.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${exe} PRIVATE -O1)
  endif()
  # ctest runs the program's cases in groups (cmake/ErpTestGroups.cmake), listed
  # from the program each time it is built: a new test file needs no entry here.
  set(groups ${CMAKE_CURRENT_BINARY_DIR}/${exe}_groups.cmake)
  add_custom_command(TARGET ${exe} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DFOLDER=${name} -DOUT=${groups}
              -DDATA=${CMAKE_CURRENT_SOURCE_DIR}/data
              -DTIMEOUT=900 -DMAX_CASES=${ERP_TEST_GROUP_CASES}
              -DCOSTS=${PROJECT_SOURCE_DIR}/tests/case-seconds.txt
              -DMAX_SECONDS=${ERP_TEST_GROUP_SECONDS}
              -P ${PROJECT_SOURCE_DIR}/cmake/ErpTestGroups.cmake
      VERBATIM)
  # New costs cut the groups anew: the program is linked again, which lists them.
  set_property(TARGET ${exe} APPEND PROPERTY LINK_DEPENDS
               ${PROJECT_SOURCE_DIR}/tests/case-seconds.txt)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
  file(WRITE ${include}
       "if(EXISTS \"${groups}\")\n  include(\"${groups}\")\nelse()\n"
       "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# --- The checks, run once every target of the project exists. ---

# The targets a target links, directly or through others (imported ones too).
function(_erp_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    get_target_property(real ${t} ALIASED_TARGET)
    if(real)
      list(APPEND queue ${real})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    set(links "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l MATCHES "^::@" OR l MATCHES "\\$<")
        continue()
      endif()
      list(APPEND queue ${l})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_erp_check_headless)
  get_property(headless GLOBAL PROPERTY ERP_HEADLESS_TARGETS)
  set(errors "")
  foreach(t IN LISTS headless)
    _erp_link_closure(${t} closure)
    set(found "")
    foreach(m IN LISTS ERP_WIDGET_MODULES)
      if(m IN_LIST closure)
        list(APPEND found ${m})
      endif()
    endforeach()
    if(found)
      # Name the project targets on the way, so the message says where it comes in.
      get_property(project GLOBAL PROPERTY ERP_PROJECT_TARGETS)
      set(via "")
      foreach(c IN LISTS closure)
        if(NOT c STREQUAL t AND c IN_LIST project)
          _erp_link_closure(${c} sub)
          foreach(m IN LISTS found)
            if(m IN_LIST sub)
              list(APPEND via ${c})
              break()
            endif()
          endforeach()
        endif()
      endforeach()
      list(JOIN found ", " found_text)
      if(via)
        list(JOIN via ", " via_text)
        string(APPEND errors "\n  ${t} is headless but links ${found_text} (through ${via_text})")
      else()
        string(APPEND errors "\n  ${t} is headless but links ${found_text}")
      endif()
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Headless targets must not link Qt Widgets:${errors}\n"
            "Headless code includes no widget header and links Qt Core and Sql (and "
            "other headless libraries) only; move what needs widgets into the folder's "
            "GUI library.")
  endif()
endfunction()

function(_erp_check_includes)
  get_property(targets GLOBAL PROPERTY ERP_PROJECT_TARGETS)
  # Which target each project file belongs to.
  foreach(t IN LISTS targets)
    get_target_property(srcs ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    foreach(s IN LISTS srcs)
      if(NOT IS_ABSOLUTE ${s})
        set(s ${dir}/${s})
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${s})
      set("_erp_owner_${rel}" ${t})
    endforeach()
  endforeach()
  set(errors "")
  foreach(t IN LISTS targets)
    get_target_property(srcs ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    set(used "")
    foreach(s IN LISTS srcs)
      if(NOT IS_ABSOLUTE ${s})
        set(s ${dir}/${s})
      endif()
      if(NOT s MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      file(RELATIVE_PATH src_rel ${PROJECT_SOURCE_DIR} ${s})
      get_filename_component(src_dir ${s} DIRECTORY)
      file(STRINGS ${s} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" inc "${line}")
        if(DEFINED "_erp_owner_${inc}")
          set(owner "${_erp_owner_${inc}}")
          if(NOT owner STREQUAL t)
            list(APPEND used ${owner})
          endif()
        elseif(EXISTS ${src_dir}/${inc} AND NOT inc MATCHES "\\.moc$")
          string(APPEND errors "\n  ${src_rel}: include \"${inc}\" by its path from the "
                 "repository root")
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES used)
    # Naming a folder's library covers its headless parts (<folder>_core ...);
    # a library's own core is implied.
    foreach(u IN LISTS used)
      if(u MATCHES "^(.+)_[a-z]+$" AND CMAKE_MATCH_1 IN_LIST used)
        list(REMOVE_ITEM used ${u})
      endif()
    endforeach()
    list(REMOVE_ITEM used ${t}_core)
    get_target_property(links ${t} LINK_LIBRARIES)
    set(named "")
    foreach(l IN LISTS links)
      if(l IN_LIST targets AND NOT l STREQUAL "${t}_core")
        list(APPEND named ${l})
      endif()
    endforeach()
    set(missing ${used})
    if(named)
      list(REMOVE_ITEM missing ${named})
    endif()
    set(unused ${named})
    if(used)
      list(REMOVE_ITEM unused ${used})
    endif()
    get_target_property(where ${t} SOURCE_DIR)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${where}/CMakeLists.txt)
    if(missing)
      list(JOIN missing ", " m)
      string(APPEND errors "\n  ${t} includes headers of ${m}: name them in ${where}")
    endif()
    if(unused)
      list(JOIN unused ", " u)
      string(APPEND errors "\n  ${t} links ${u} but includes none of its headers: "
             "remove it from ${where} (or name its core instead)")
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Each library names exactly the libraries it includes:${errors}")
  endif()
endfunction()

function(_erp_check_targets)
  _erp_check_headless()
  _erp_check_includes()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _erp_check_targets)
