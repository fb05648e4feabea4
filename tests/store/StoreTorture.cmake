# The store torture (StoreTorture.h) and its worker process, shared by the
# sharing test and bench/store_torture.cmake; made once, by whichever of the
# two comes first in the build.
include_guard(GLOBAL)
set(orv_torture_dir ${CMAKE_CURRENT_LIST_DIR})
add_library(orv_store_torture STATIC ${orv_torture_dir}/StoreTorture.cpp ${orv_torture_dir}/StoreTorture.h)
target_include_directories(orv_store_torture PUBLIC ${orv_torture_dir} ${PROJECT_SOURCE_DIR}/tests)  # "support/..."
target_link_libraries(orv_store_torture PUBLIC orv_store orv_regapi Qt6::Core PRIVATE orv_warnings)
add_executable(store_worker ${orv_torture_dir}/store_worker.cpp)
target_link_libraries(store_worker PRIVATE orv_store_torture orv_warnings)
