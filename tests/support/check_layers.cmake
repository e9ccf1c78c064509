# Fails when a file includes a layer above its own. From the bottom: core (with the generated
# texts of i18n); domain; data and services; the router (the navigation's route table and
# router, which features open pages through); the features; the shell (the rest of navigation);
# app, with the composition root and the root view. A feature's own domain and data folders
# belong to the domain and data layers.
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)

set(offences "")
set(checked 0)

# check(<layer> <files regex> <forbidden include regex> [<allowed include regex>])
function(check layer where forbidden)
  set(allowed "${ARGN}")
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
  list(FILTER files INCLUDE REGEX "${where}")
  list(LENGTH files count)
  math(EXPR total "${checked} + ${count}")
  set(checked ${total} PARENT_SCOPE)
  set(found "${offences}")
  foreach(relative IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${relative} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
      if(target MATCHES "^(${forbidden})" AND NOT (allowed AND target MATCHES "${allowed}"))
        string(APPEND found "\n  ${relative} (${layer}) includes ${target}")
      endif()
    endforeach()
  endforeach()
  set(offences "${found}" PARENT_SCOPE)
endfunction()

check(core "^(core|i18n)/" "domain/|data/|services/|features/|navigation/|app/")
check(domain "^domain/" "data/|features/|navigation/|app/")
check("data or services" "^(data|services)/" "features/|navigation/|app/")
# A feature's domain and data folders may use the domain and data folders of features.
check(domain "^features/[^/]+/domain/" "data/|features/|navigation/|app/" "^features/[^/]+/domain/")
check(data "^features/[^/]+/data/" "features/|navigation/|app/" "^features/[^/]+/(domain|data)/")
check(feature "^features/[^/]+/[^/]+$" "navigation/|app/"
  "^navigation/(router|route_table|route_observer|page_components)\\.h$")

if(offences)
  message(FATAL_ERROR "includes that point up a layer:${offences}")
endif()
message(STATUS "${checked} files of core, domain, data, services and features include nothing above them")
