# Warnings and sanitizer flags applied per target, never globally.
function(dotsmith_target_defaults target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
    if(DOTSMITH_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    # gcc's flow analysis is thrown off by the sanitizers' instrumentation and
    # then warns of uninitialised members inside the standard library's own
    # templates (std::regex, std::function); the warning stays on elsewhere.
    if(DOTSMITH_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

if(DOTSMITH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# The fuzz build instruments every library for libFuzzer's coverage feedback;
# only the fuzz executables link libFuzzer itself (fuzz/CMakeLists.txt).
if(DOTSMITH_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "DOTSMITH_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# dotsmith_add_module(target FILE name SOURCES ... DEPS ...): a module built
# into the build's lib/ as `name`.so, which the program loads only when it
# first needs what the module does (platform/LoadableModule.h), so that every
# other run starts without the libraries in DEPS.
function(dotsmith_add_module target)
  cmake_parse_arguments(ARG "" "FILE" "SOURCES;DEPS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${ARG_FILE} PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  dotsmith_target_defaults(${target})
endfunction()

# dotsmith_add_library(name SOURCES ... DEPS ...)
function(dotsmith_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  dotsmith_target_defaults(${name})
endfunction()

# dotsmith_add_test(name SOURCES ... DEPS ... [ENV ...])
function(dotsmith_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  dotsmith_target_defaults(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Remembered font matches go to the build's folder, not the user's cache;
  # the built-in texts are shown, whatever the machine's language.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES
    ENVIRONMENT "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;LC_ALL=C.UTF-8;${ARG_ENV}")
endfunction()
