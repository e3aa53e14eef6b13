# Shared compile settings for every target of the project.
function(client_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  # In a batched source GCC takes every file but the batch's own for a
  # header, and then warns of coroutine frames that hold file-local types.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  if(CLIENT_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CLIENT_TASK_NODISCARD)
    target_include_directories(${target} BEFORE PRIVATE ${CLIENT_TASK_OVERLAY_INCLUDES})
    target_compile_options(${target} PRIVATE -Werror=unused-result)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_URL_CAST_FROM_STRING)
endfunction()

# Collects the sources of the given folders below src/.
function(client_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Sources whose file-local names clash with a neighbour's in a batch compile
# on their own; cmake/compile_alone.txt lists them, one path from the project
# root a line. Called once every folder with targets has been added.
function(client_apply_compile_alone)
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/compile_alone.txt" lines)
  set(dirs)
  foreach(dir IN ITEMS src src/plugins/audio_multimedia src/plugins/code_highlight src/plugins/web_engine_auth
                       tests tools/fake_service bench bench/startup_peers app)
    if(EXISTS "${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      list(APPEND dirs "${PROJECT_SOURCE_DIR}/${dir}")
    endif()
  endforeach()
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${line}" DIRECTORY ${dirs}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
