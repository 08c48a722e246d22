# Each source folder is one static library built from the .cpp files in it.
# Headers are included as "<folder>/<Header>.h" from src/.
# DEPS are the libraries its headers show to the layers above; PRIVATE_DEPS
# those only its sources use, whose headers and compile settings stay inside
# it (a static library still hands them on to be linked).
function(ch_library NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${DIR}/*.cpp")
  file(GLOB _hdr CONFIGURE_DEPENDS "${DIR}/*.h")
  if(_src)
    add_library(${NAME} STATIC ${_src} ${_hdr})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest program per test folder: every .cpp in it.
function(ch_test NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${DIR}/*.cpp")
  if(NOT _src)
    return()
  endif()
  add_executable(${NAME} ${_src})
  target_link_libraries(${NAME} PRIVATE ch_testmain ${ARG_DEPS})
  # The source tree, so a test finds its fixtures and the project's own
  # files from whatever folder it runs in.
  target_compile_definitions(${NAME} PRIVATE COINHARBOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Tests find their fixtures through COINHARBOR_SOURCE_DIR
  # (tests/support/SourceFiles.h), never through __FILE__: with the shared
  # compiler cache the compiler sees source paths relative to the build
  # folder. CTest runs them from there; they run from any folder.
  gtest_discover_tests(${NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
