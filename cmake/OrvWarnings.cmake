# orv_warnings: the compiler warnings every target of the project is built
# with, as an interface target that each target links PRIVATE (so they apply
# to the project's own code and to nothing that includes it from outside).
# -DORV_WARNINGS_AS_ERRORS=ON makes them errors; scripts/test.sh builds so.
add_library(orv_warnings INTERFACE)
target_compile_options(orv_warnings INTERFACE -Wall -Wextra $<$<BOOL:${ORV_WARNINGS_AS_ERRORS}>:-Werror>)
