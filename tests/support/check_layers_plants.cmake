# The layer check against small trees, each with one planted include: every include that points
# up a layer fails it, naming the file; includes within or below a layer pass.
#   cmake -DCHECK=<check_layers.cmake> -DWORK_DIR=<scratch folder> -P check_layers_plants.cmake
cmake_minimum_required(VERSION 3.20)

# file | included path | fails
set(cases
  "core/config/a.h|domain/users/entities/b.h|1"
  "core/utils/a.cpp|services/token_storage/b.h|1"
  "core/views/a.cpp|app/composition/injection.h|1"
  "i18n/a.h|features/theme/b.h|1"
  "domain/users/a.h|data/users/b.h|1"
  "features/auth/domain/a.h|features/auth/data/b.h|1"
  "domain/users/a.h|features/auth/presentation/b.h|1"
  "features/auth/domain/a.h|navigation/router.h|1"
  "data/users/a.cpp|features/chat_list/messenger_cubit.h|1"
  "services/real_time/a.cpp|features/auth/domain/use_cases/b.h|1"
  "services/real_time/a.cpp|app/app_scope.h|1"
  "features/auth/data/a.cpp|features/auth/presentation/auth_cubit.h|1"
  "services/a.h|navigation/b.h|1"
  "domain/users/a.h|core/config/b.h|0"
  "data/users/a.h|domain/users/b.h|0"
  "data/users/a.h|features/auth/domain/b.h|1"
  "features/auth/data/a.h|features/auth/domain/b.h|0"
  "features/auth/domain/a.h|features/chat/domain/b.h|0"
  "features/messenger/a.cpp|navigation/router.h|0"
  "features/chat_list/a.cpp|features/profile/profile_cubit.h|0"
  "features/chat_list/a.cpp|navigation/shell_lifecycle.h|1"
  "features/chat_list/a.h|app/app_scope.h|1"
  "app/a.cpp|features/messenger/b.h|0")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 planted)
  list(GET fields 1 included)
  list(GET fields 2 fails)
  set(tree ${WORK_DIR}/plant${index})
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${planted} "#pragma once\n\n#include <QString>\n#include \"${included}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  if(fails AND (result EQUAL 0 OR NOT said MATCHES "${planted}"))
    string(APPEND failures "\n  not caught: ${planted} including ${included}")
  elseif(NOT fails AND NOT result EQUAL 0)
    string(APPEND failures "\n  refused wrongly: ${planted} including ${included}:\n${said}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
if(failures)
  message(FATAL_ERROR "the layer check got planted includes wrong:${failures}")
endif()
message(STATUS "${index} planted includes judged right")
