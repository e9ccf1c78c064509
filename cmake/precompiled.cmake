# Precompiled headers: the standard, Qt and coroutine headers that nearly every file includes,
# compiled once per family of targets instead of parsed again in every file (cmake/precompiled/).
# A family's first target compiles its header and the others reuse it, so the targets of one
# family share their compile definitions (GCC refuses a header compiled under others:
# -Winvalid-pch). CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off, e.g. for tools that read
# compile_commands.json.
#   corvalund_precompile(<target> core|views|tests|tests_views)
function(corvalund_precompile target family)
  get_property(owner GLOBAL PROPERTY CORVALUND_PRECOMPILED_${family})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled/${family}.h)
    set_property(GLOBAL PROPERTY CORVALUND_PRECOMPILED_${family} ${target})
  endif()
endfunction()

# Unity builds: a library's files compiled sixteen at a time, each batch one translation unit, so
# that the project's own headers they share are parsed once per batch rather than once per file.
# Names at file scope, those of anonymous namespaces included, are shared within a batch: each
# file's must differ from its neighbours'. GCC's -Wsubobject-linkage fires on coroutine frames
# that hold a type of a file-local namespace once that file is included in a batch: it guards
# headers, not these files. CORVALUND_UNITY_BUILD=OFF compiles file by file.
option(CORVALUND_UNITY_BUILD "Compile the program's libraries in batches of files" ON)
function(corvalund_unity_build target)
  if(CORVALUND_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
