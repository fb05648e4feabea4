# bench_tweaks_idle [--seconds N=10] [--poll]: the CPU time the program uses
# while the tweaks window is open and the pointer rests over a check box
# (goal: none; the check boxes' hover comes from enter and leave events).
# --poll adds a 10 ms timer per check box, as a polled hover would, for
# comparison.
add_executable(bench_tweaks_idle ${CMAKE_CURRENT_LIST_DIR}/bench_tweaks_idle.cpp)
target_link_libraries(bench_tweaks_idle PRIVATE orv_policies orv_controls orv_regapi Qt6::Widgets Qt6::Test orv_warnings)
if(ORV_BUILD_TESTS)
  # A short run as a test, so that the benchmark keeps working.
  orv_add_smoke_test(bench_tweaks_idle_smoke COMMAND bench_tweaks_idle --seconds 1 LABELS gui)
endif()
