# The plain-text check against small trees, each with one planted piece of a view (inside the
# root `Item {`, from line 5) and the given shared views present: a text item that shows data in
# a guessed format is refused at its line, a plain one or one showing a translation let through.
#   cmake -DCHECK=<check_plain_text.cmake> -DWORK_DIR=<scratch folder> -P check_plain_text_plants.cmake
cmake_minimum_required(VERSION 3.20)

# file | planted piece ("\n" a new line, "<semi>" a semicolon) | shared views | fails
set(cases
  "features/a/views/A.qml|    Label {\n        text: user.name\n    }||1"
  "features/a/views/A.qml|    Label {\n        text: user.name\n        textFormat: Text.PlainText\n    }||0"
  "features/a/views/A.qml|    Text {\n        text: user.name\n        textFormat: Text.StyledText\n    }||1"
  "features/a/views/A.qml|    Text { text: user.name }||1"
  "features/a/views/A.qml|    Text { text: user.name<semi> textFormat: Text.PlainText }||0"
  "features/a/views/A.qml|    Controls.Label {\n        text: user.name\n    }||1"
  "features/a/views/A.qml|    Label {\n        text: \"# \" + topic.name\n    }||1"
  "features/a/views/A.qml|    Label {\n        text: {\n            return user.name<semi>\n        }\n    }||1"
  "features/a/views/A.qml|    Label {\n        text: Texts.chat.title\n    }||0"
  "features/a/views/A.qml|    Label {\n        text: \"{ not a block }\"\n    }||0"
  "features/a/views/A.qml|    Label {\n        text: view.busy ? Texts.chat.wait : \"\"\n    }||0"
  "features/a/views/A.qml|    Label {\n        text: view.texts.title\n    }||0"
  "features/a/views/A.qml|    Label {\n        text: Texts.chat.readers(user.name)\n    }||1"
  "features/a/views/A.qml|    Label {\n        text: user.name // the name\n        textFormat: Text.PlainText\n    }||0"
  "features/a/views/A.qml|    // Label { text: user.name }||0"
  "features/a/views/A.qml|    Label {\n        id: note\n    }\n    function show(message) {\n        note.text = message<semi>\n    }||1"
  "features/a/views/A.qml|    Label {\n        id: note\n        textFormat: Text.PlainText\n    }\n    function show(message) {\n        note.text = message<semi>\n    }||0"
  "features/a/views/A.qml|    Button {\n        contentItem: Label {\n            text: parent.text\n        }\n    }||1"
  "features/a/views/A.qml|    TextEdit {\n        text: user.name\n    }||1"
  "features/a/views/A.qml|    TextEdit {\n        text: user.name\n        textFormat: TextEdit.PlainText\n    }||0"
  "features/a/views/A.qml|    TextField {\n        text: user.name\n    }||0"
  "features/a/views/A.qml|    Item {\n        ToolTip.text: user.name\n    }||1"
  "features/a/views/A.qml|    Item {\n        ToolTip.text: Texts.chat.title\n    }||0"
  "features/a/views/A.qml|    ToolTip {\n        text: user.name\n    }||1"
  "features/a/views/A.qml|    ItemDelegate {\n        text: user.name\n    }||1"
  "features/a/views/A.qml|    ItemDelegate {\n        text: user.name\n        contentItem: Item {\n        }\n    }||0"
  "features/a/views/A.qml|    AppPlain {\n        text: user.name\n    }|AppPlain:plain|0"
  "features/a/views/A.qml|    AppPlain {\n        text: user.name\n        textFormat: Text.RichText\n    }|AppPlain:plain|1"
  "features/a/views/A.qml|    AppGuessing {\n        text: user.name\n    }|AppGuessing:guessing|1"
  "features/a/views/A.qml|    AppTextField {\n        placeholderText: user.name\n    }|AppTextField:hint|1"
  "features/a/views/A.qml|    AppTextField {\n        placeholderText: user.name\n    }|AppTextField:plainhint|0"
  "features/a/views/A.qml|    TextArea {\n        placeholderText: user.name\n    }||1"
  "core/views/qml/MessageTextBlock.qml|    TextEdit {\n        text: edit.html\n        textFormat: TextEdit.RichText\n    }||0"
  "features/a/views/A.qml|    TextEdit {\n        text: edit.html\n        textFormat: TextEdit.RichText\n    }||1"
  "features/a/views/nested/A.qml|    Label {\n        text: user.name\n    }||1"
  "navigation/qml/A.qml|    Label {\n        text: user.name\n    }||1"
  "app/qml/A.qml|    Label {\n        text: user.name\n    }||1"
  "core/views/qml/A.qml|    Label {\n        text: user.name\n    }||1"
  "features/a/presentation/A.qml|    Label {\n        text: user.name\n    }||0")

# The shared views a case may need, by kind.
set(view_plain "import QtQuick\nimport QtQuick.Controls\n\nLabel {\n    textFormat: Text.PlainText\n}\n")
set(view_guessing "import QtQuick\nimport QtQuick.Controls\n\nLabel {\n}\n")
set(view_hint "import QtQuick\nimport QtQuick.Templates as T\n\nT.TextField {\n}\n")
set(view_plainhint "import QtQuick\nimport QtQuick.Controls.impl\nimport QtQuick.Templates as T\n\nT.TextField {\n    id: field\n\n    PlaceholderText {\n        text: field.placeholderText\n        textFormat: Text.PlainText\n    }\n}\n")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 planted)
  list(GET fields 1 piece)
  list(GET fields 2 shared)
  list(GET fields 3 fails)
  string(REPLACE "\\n" "\n" piece "${piece}")
  set(tree ${WORK_DIR}/plant${index})
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE ${tree})
  if(NOT shared STREQUAL "")
    string(REPLACE ":" ";" view "${shared}")
    list(GET view 0 name)
    list(GET view 1 kind)
    file(WRITE ${tree}/core/views/qml/${name}.qml "${view_${kind}}")
  endif()
  set(content "import QtQuick\nimport QtQuick.Controls\n\nItem {\n${piece}\n}\n")
  string(REPLACE "<semi>" ";" content "${content}")
  file(WRITE ${tree}/${planted} "${content}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  string(REPLACE "<semi>" ";" shown "${piece}")
  if(fails AND (result EQUAL 0 OR NOT said MATCHES "${planted}:[56]:"))
    string(APPEND failures "\n  not caught in ${planted} with '${shared}':\n${shown}\n${said}")
  elseif(NOT fails AND NOT result EQUAL 0)
    string(APPEND failures "\n  refused wrongly in ${planted} with '${shared}':\n${shown}\n${said}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()

if(failures)
  message(FATAL_ERROR "the plain-text check went wrong:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} planted pieces refused or let through as they should be")
