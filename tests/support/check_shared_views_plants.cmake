# The shared-views check against small trees, each with one planted line in one view and the
# given shared views present: a Controls type is refused only where its shared view exists and
# only in the views of features, of the navigation and of the app.
#   cmake -DCHECK=<check_shared_views.cmake> -DWORK_DIR=<scratch folder> -P check_shared_views_plants.cmake
cmake_minimum_required(VERSION 3.20)

# file | planted line | shared views present | fails
set(cases
  "features/a/views/A.qml|    Button {|AppTextButton|1"
  "features/a/views/A.qml|    Controls.Button {|AppTextButton|1"
  "features/a/views/A.qml|\tButton{|AppTextButton|1"
  "features/a/views/A.qml|    Button {|AppIconButton|0"
  "features/a/views/A.qml|    AppTextButton {|AppTextButton|0"
  "features/a/views/A.qml|    ButtonGroup {|AppTextButton|0"
  "features/a/views/A.qml|    // Button {|AppTextButton|0"
  "features/a/views/A.qml|    delegate: Button {|AppTextButton|0"
  "features/a/views/nested/A.qml|    TextField {|AppTextField|1"
  "navigation/qml/A.qml|    ToolButton {|AppIconButton|1"
  "app/qml/A.qml|    BusyIndicator {|AppProgressIndicator|1"
  "core/views/qml/AppTextButton.qml|    Button {|AppTextButton|0"
  "features/a/presentation/A.qml|    Button {|AppTextButton|0"
  "features/a/views/A.qml|    CheckBox {|AppTextButton|0"
  "features/a/views/A.qml|    CheckBox {|AppCheckBox|1"
  "features/a/views/A.qml|    MenuItem {|AppMenu|0"
  "features/a/views/A.qml|    MenuItem {|AppMenu,AppMenuItem|1"
  "features/a/views/A.qml|    T.Menu {|AppMenu|1"
  "features/a/views/A.qml|    Dialog {|AppDialog|1"
  "features/a/views/A.qml|    Switch {|AppSwitch|1"
  "features/a/views/A.qml|    ComboBox {|AppComboBox|1"
  "features/a/views/A.qml|    Slider {|AppSlider|1")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 planted)
  list(GET fields 1 line)
  list(GET fields 2 shared)
  list(GET fields 3 fails)
  string(REPLACE "\\t" "\t" line "${line}")
  set(tree ${WORK_DIR}/plant${index})
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE ${tree})
  string(REPLACE "," ";" shared "${shared}")
  foreach(view IN LISTS shared)
    file(WRITE ${tree}/core/views/qml/${view}.qml "import QtQuick\n\nItem {}\n")
  endforeach()
  file(WRITE ${tree}/${planted} "import QtQuick\nimport QtQuick.Controls\n\nItem {\n${line}\n    }\n}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  if(fails AND (result EQUAL 0 OR NOT said MATCHES "${planted}:5:"))
    string(APPEND failures "\n  not caught: '${line}' in ${planted} with ${shared}")
  elseif(NOT fails AND NOT result EQUAL 0)
    string(APPEND failures "\n  refused wrongly: '${line}' in ${planted} with ${shared}:\n${said}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()

if(failures)
  message(FATAL_ERROR "the shared-views check went wrong:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} planted lines refused or let through as they should be")
