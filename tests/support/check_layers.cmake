# Fails when a domain header or source includes the data layer: domain records and interfaces
# must build without it, and conversions to transfer records live in data beside the records.
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake
file(GLOB_RECURSE domain_files
  ${SOURCE_DIR}/domain/*.h ${SOURCE_DIR}/domain/*.cpp
  ${SOURCE_DIR}/features/*/domain/*.h ${SOURCE_DIR}/features/*/domain/*.cpp)
set(offences "")
foreach(path IN LISTS domain_files)
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](data|features/[^/]+/data)/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
    string(APPEND offences "\n  ${relative}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "the domain layer includes the data layer:${offences}")
endif()
list(LENGTH domain_files count)
message(STATUS "${count} domain files include nothing of the data layer")
