# Build helpers shared by every layer.

# tess_layer(NAME DIR [EXCLUDE files...] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A static library of every .cpp below DIR (an interface library while DIR has none). The layer may include
# headers of its own folder and of the layers it depends on, nothing else: the build checks every quoted include
# below DIR, so that an include against the layering fails the build.
function(tess_layer name dir)
  cmake_parse_arguments(L "" "" "EXCLUDE;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.hpp)
  foreach(ex IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${dir}/${ex})
  endforeach()
  # The window module is built on its own; keep it out of the engine layers.
  list(FILTER srcs EXCLUDE REGEX "/src/ui/")
  list(FILTER files EXCLUDE REGEX "/src/ui/")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} PRIVATE ${L_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${TESS_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_DEPS})
  endif()

  # The include prefixes this layer may use: its own folder and everything its layers may use.
  string(REGEX REPLACE "^src/" "" own "${dir}")
  set(allowed "${own}/")
  foreach(dep IN LISTS L_PUBLIC_DEPS L_PRIVATE_DEPS)
    get_property(dep_allowed GLOBAL PROPERTY TESS_LAYER_ALLOWED_${dep})
    list(APPEND allowed ${dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY TESS_LAYER_ALLOWED_${name} "${allowed}")
  if(files)
    set(stamp ${CMAKE_BINARY_DIR}/layering/${name}.ok)
    string(REPLACE ";" "," allowed_arg "${allowed}")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLAYER=${name} -DROOT=${CMAKE_SOURCE_DIR}/src "-DALLOWED=${allowed_arg}"
              -DDIR=${CMAKE_SOURCE_DIR}/${dir} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
      DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
      COMMENT "Checking the includes of ${name}")
    add_custom_target(${name}_layering ALL DEPENDS ${stamp})
    if(srcs)
      add_dependencies(${name} ${name}_layering)
    endif()
  endif()
endfunction()

# tess_group(NAME DEPS...): an interface library that stands for several layers at once.
function(tess_group name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
  set(allowed "")
  foreach(dep IN LISTS ARGN)
    get_property(dep_allowed GLOBAL PROPERTY TESS_LAYER_ALLOWED_${dep})
    list(APPEND allowed ${dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY TESS_LAYER_ALLOWED_${name} "${allowed}")
endfunction()

# The shared corpus of real documents beside the repository; its tests skip when it is absent.
set(TESS_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" CACHE PATH "Folder of the shared .docx corpus")

# The .docx fixture builder and the helpers that run outside programs: no test framework, so that the sample
# generator and the benchmarks build without one.
function(tess_docx_builder)
  add_library(tess_docx_builder STATIC ${CMAKE_SOURCE_DIR}/tests/support/docx_builder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/tools.cpp)
  target_include_directories(tess_docx_builder PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tess_docx_builder PRIVATE PkgConfig::LIBZIP)
  target_compile_options(tess_docx_builder PRIVATE ${TESS_WARNINGS})
endfunction()

# tests/support: the fixture builder and the other test helpers.
function(tess_test_support)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/tests/support/docx_builder.cpp ${CMAKE_SOURCE_DIR}/tests/support/tools.cpp)
  if(srcs)
    add_library(tess_testsupport STATIC ${srcs})
    target_link_libraries(tess_testsupport PUBLIC tess_docx_builder tess_cli GTest::gtest PRIVATE PkgConfig::LIBZIP)
  else()
    add_library(tess_testsupport INTERFACE)
    target_link_libraries(tess_testsupport INTERFACE tess_docx_builder tess_cli GTest::gtest)
  endif()
  # The build's own paths live in one generated header, included only where a test needs them: kept off the
  # command line, they leave every other test's compilation identical between checkouts (shared compiler cache).
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/tess_build_paths.hpp CONTENT
"#pragma once
#define TESS_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\"
#define TESS_CORPUS_DIR \"${TESS_CORPUS_DIR}\"
#define TESS_BINARY_DIR \"${CMAKE_BINARY_DIR}\"
")
  if(srcs)
    target_include_directories(tess_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src
      ${CMAKE_BINARY_DIR}/generated)
  else()
    target_include_directories(tess_testsupport INTERFACE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src
      ${CMAKE_BINARY_DIR}/generated)
  endif()
endfunction()

# One test executable per folder below tests/ (support excluded), named after the folder:
# tests/engine/reader -> test_engine_reader. Tests whose suite or own name starts with Interop get the
# label "interop" (`ctest -L interop`); tests/gui is built with the window module (src/ui), label "gui".
set(TESS_INTEROP_FILTER "Interop*:*.Interop*")
# Tests that measure CPU time run alone, so that the window tests running beside them do not decide the figure.
set(TESS_SERIAL_FILTER "Growth.*")

function(tess_test_folders)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  # tests/gui is built with the window module (src/ui/CMakeLists.txt).
  list(FILTER all EXCLUDE REGEX "/tests/(support|gui)/")
  set(dirs "")
  foreach(f IN LISTS all)
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" tname "test_${rel}")
    add_executable(${tname} ${srcs})
    target_link_libraries(${tname} PRIVATE tess_testsupport GTest::gtest_main GTest::gmock)
    target_compile_options(${tname} PRIVATE ${TESS_WARNINGS})
    add_dependencies(${tname} tess_resources tessaline)
    # Discovered three times with complementary filters, so that the interop tests carry their label and the
    # measuring tests run alone.
    gtest_discover_tests(${tname}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 120
      TEST_FILTER "-${TESS_INTEROP_FILTER}:${TESS_SERIAL_FILTER}"
      PROPERTIES TIMEOUT 600 ENVIRONMENT "TESS_BINARY_DIR=${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${tname}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 120
      TEST_FILTER "${TESS_SERIAL_FILTER}"
      PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE ENVIRONMENT "TESS_BINARY_DIR=${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${tname}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 120
      TEST_FILTER "${TESS_INTEROP_FILTER}"
      PROPERTIES TIMEOUT 600 LABELS interop ENVIRONMENT "TESS_BINARY_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
