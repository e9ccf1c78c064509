# Fails when a view of a feature, of the navigation or of the app instantiates a Qt Quick
# Controls type that one of the shared views of core/views/qml stands for: those carry the
# theme's colours, fonts and shapes, the Controls types do not. A type is checked once its
# shared view exists, so the check grows as the shared views do. `Type {` is matched at the
# start of a line, with or without a module prefix (`Controls.Type {`).
#   cmake -DSOURCE_DIR=<src> -P check_shared_views.cmake
cmake_minimum_required(VERSION 3.20)

# Controls type | shared views that stand for it (the first one's file decides)
set(mapping
  "Button|AppTextButton,AppElevatedButton,AppOutlinedButton"
  "ToolButton|AppIconButton"
  "TextField|AppTextField"
  "BusyIndicator|AppProgressIndicator"
  "Dialog|AppDialog"
  "Menu|AppMenu"
  "MenuItem|AppMenuItem"
  "CheckBox|AppCheckBox"
  "Switch|AppSwitch"
  "ComboBox|AppComboBox"
  "Slider|AppSlider")

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(shared_dir ${SOURCE_DIR}/core/views/qml)
set(types "")
foreach(entry IN LISTS mapping)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 type)
  list(GET fields 1 views)
  string(REPLACE "," ";" views "${views}")
  list(GET views 0 first)
  if(EXISTS ${shared_dir}/${first}.qml)
    list(APPEND types ${type})
    string(REPLACE ";" " or " use_${type} "${views}")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/features/*.qml ${SOURCE_DIR}/navigation/qml/*.qml ${SOURCE_DIR}/app/qml/*.qml)
list(FILTER files INCLUDE REGEX "^(features/[^/]+/views/|navigation/qml/|app/qml/)")
list(LENGTH files count)

set(offences "")
if(types)
  string(REPLACE ";" "|" alternatives "${types}")
  set(pattern "^[ \t]*([A-Za-z_][A-Za-z0-9_]*\\.)?(${alternatives})[ \t]*\\{")
  foreach(relative IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${relative} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${pattern}")
        set(type ${CMAKE_MATCH_2})
        string(APPEND offences "\n  ${relative}:${number}: ${type} (use ${use_${type}})")
      endif()
    endforeach()
  endforeach()
endif()

if(offences)
  message(FATAL_ERROR "Qt Quick Controls types used where a shared view stands for them:${offences}")
endif()
string(REPLACE ";" ", " checked_types "${types}")
message(STATUS "${count} view files use the shared views instead of: ${checked_types}")
