# ORV_SANITIZE: sanitizers to build every target with, as the compiler's
# -fsanitize list, e.g. "address,undefined". Empty (the default) builds
# without. scripts/test.sh runs the whole suite once more in such a build.
#
# A finding never lets a program go on: -fno-sanitize-recover=all makes the
# undefined-behaviour checks stop the program as AddressSanitizer does.
# The code is not optimised (-O0 takes a third less time to compile than -O1;
# the suite spends its time in Qt, SQLite and starting processes, which are not
# instrumented) and carries line tables only (-g1: enough for the traces);
# frame pointers make the traces complete. _GLIBCXX_ASSERTIONS adds the
# standard library's own bounds and precondition checks.
#
# Run-time options are environment variables (ASAN_OPTIONS, UBSAN_OPTIONS);
# scripts/test.sh sets them. The leak checker's suppressions, for leaks inside
# system libraries only, are tests/sanitizer/lsan-suppressions.txt; every test
# gets them (OrvTesting.cmake), and tests/sanitizer proves that a leak in the
# program's own code still fails.
set(ORV_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined (empty: none)")

if(ORV_SANITIZE)
  add_compile_options(-fsanitize=${ORV_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -O0 -g1
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${ORV_SANITIZE})
  message(STATUS "Sanitizers: ${ORV_SANITIZE}")
  if(ORV_SANITIZE MATCHES "address")
    set(ORV_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/sanitizer/lsan-suppressions.txt")
  endif()
endif()
