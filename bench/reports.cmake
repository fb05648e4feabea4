# bench_reports [entries=20000] [runs=5]: the details report of a list of
# 20,000 rows written to the report file, and a 499,999-character report
# loaded into the report viewer (read, shown, first paint), offscreen.
# Goal: each under 0.2 s.
add_executable(bench_reports ${CMAKE_CURRENT_LIST_DIR}/bench_reports.cpp)
target_link_libraries(bench_reports PRIVATE orv_reports orv_product orv_ui orv_warnings)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark keeps working.
  orv_add_smoke_test(bench_reports_smoke COMMAND bench_reports 200 1 LABELS gui)
endif()
