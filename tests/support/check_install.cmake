# Installs the build into a fresh folder and checks that the installation carries the licence
# of everything the program ships that is not its own: the fonts, the icons and the emoji table.
#   cmake -DBUILD_DIR=<build folder> -DPREFIX=<empty folder> -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(expected corvalund data/licenses/fonts-OFL.txt data/licenses/icons-Apache-2.0.txt
    data/licenses/emoji-MIT.txt)
  if(NOT EXISTS "${PREFIX}/${expected}")
    message(FATAL_ERROR "the installation lacks ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
