# bench_app: the main window's whole fill (reading and widget) for 20,000
# entries offscreen, and `orvintale-uninstaller --list` as a whole process.
add_executable(bench_app ${CMAKE_CURRENT_LIST_DIR}/bench_app.cpp)
target_link_libraries(bench_app PRIVATE orv_app orv_ui orv_regapi orv_store orv_warnings)
target_compile_definitions(bench_app PRIVATE PROGRAM_PATH="$<TARGET_FILE:orvintale-uninstaller>")
add_dependencies(bench_app orvintale-uninstaller)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark and its checks keep working.
  orv_add_smoke_test(bench_app_smoke COMMAND bench_app 200 1 LABELS gui)
endif()
