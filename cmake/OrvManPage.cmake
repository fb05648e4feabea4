# Turns one manual page written for scdoc into roff and its gzip-compressed
# copy, the form it is installed in (run with cmake -P):
#   -DSCDOC=<scdoc> -DGZIP=<gzip> -DSOURCE=<page.1.scd> -DOUTPUT=<page.1>
#   -DVERSION=<version> -DDATE=<yyyy-mm-dd>
# @VERSION@ in the source becomes the version; the page is dated with DATE
# (the release's date) rather than the day of the build, and gzip stores
# neither a name nor a time (-n), so the same source gives the same bytes.
cmake_minimum_required(VERSION 3.25)
foreach(var SCDOC GZIP SOURCE OUTPUT VERSION DATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "OrvManPage.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${SOURCE}" text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
file(WRITE "${OUTPUT}.scd" "${text}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUTPUT}.scd" OUTPUT_VARIABLE roff
                RESULT_VARIABLE result ERROR_VARIABLE error)
file(REMOVE "${OUTPUT}.scd")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scdoc refused ${SOURCE}: ${error}")
endif()
# .TH "name" "section" "date" ...: the release's date in place of today's.
string(REGEX REPLACE "(\n\\.TH \"[^\"]*\" \"[^\"]*\" )\"[^\"]*\"" "\\1\"${DATE}\"" roff "${roff}")
file(WRITE "${OUTPUT}" "${roff}")
execute_process(COMMAND "${GZIP}" -9n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${OUTPUT}")
endif()
