# erp_add_library(<name> [DEPS <targets>...])
# One static library per source folder: every .cpp/.h below the folder belongs to it.
function(erp_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs MATCHES "\\.cpp")
    return()  # a folder joins the build with its first source file
  endif()
  add_library(${name} STATIC ${srcs})
  # One include root: every project header is included by its path from the
  # repository root ("frame/MainMenu.h").
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# erp_add_test_folder(<folder> DEPS <targets>...)
# One test binary per test folder (tests/<folder>), registered as one ctest entry.
function(erp_add_test_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(exe test_${folder})
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE erp_test_support ${ARG_DEPS})
  add_test(NAME ${folder} COMMAND ${exe})
  set_tests_properties(${folder} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ERP_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
      TIMEOUT 1800)
endfunction()
