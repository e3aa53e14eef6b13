# Shared compile settings for every target of the project.
function(client_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  # In a batched source GCC takes every file but the batch's own for a
  # header, and then warns of coroutine frames that hold file-local types.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CLIENT_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CLIENT_TASK_NODISCARD)
    target_include_directories(${target} BEFORE PRIVATE ${CLIENT_TASK_OVERLAY_INCLUDES})
    target_compile_options(${target} PRIVATE -Werror=unused-result)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_URL_CAST_FROM_STRING)
endfunction()

# The client's executables in a Release tree (one static binary) keep only
# the code something calls, with the functions the start-up runs first and
# side by side, in the order of cmake/startup_functions.txt (written by
# scripts/order-startup-code). The first call of a function maps the 64 KB
# of code around it; the thousand-odd start-up functions, spread over the
# whole binary, mapped most of its 12 MB of code at the login screen, and
# laid out together they map half a megabyte. A function the list names and
# the code no longer has is skipped, so a stale list costs memory only.
function(client_startup_layout target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
  endif()
  target_link_options(${target} PRIVATE LINKER:--gc-sections)
  # Every imported function bound as the program loads, as the Qt libraries
  # already are. Bound lazily, each one's first call reads the symbol tables
  # of the executable and of the libraries it searches, and once the login
  # screen's start-up pages are dropped (RelocationPages) each read maps the
  # 64 KB around it back. Binding the two thousand calls adds little to the
  # sixty thousand data relocations the loader applies anyway.
  target_link_options(${target} PRIVATE LINKER:-z,now)
  if(LLD_PROGRAM)
    set(order "${PROJECT_SOURCE_DIR}/cmake/startup_functions.txt")
    target_link_options(${target} PRIVATE "LINKER:--symbol-ordering-file=${order}" LINKER:--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${order}")
  endif()
  # Before main the loader binds every library's symbols, each looked up
  # through the loaded libraries in turn, the executable's own list first.
  # That list came in link order, Qt SQL, QCoro and WebSockets ahead of Qt
  # Core, so nearly every lookup (most are for Qt Core, the C++ library, the
  # C library and Qt Gui) walked past a dozen libraries that could not
  # answer it: a fifth of the instructions run before main. The libraries
  # that answer most lookups now come first. Only the search order changes:
  # none of these libraries defines another's symbols. A sanitizer's runtime
  # has to stay first in the list, so those trees keep the link order.
  if(NOT CLIENT_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(first "$<TARGET_LINKER_FILE:Qt6::Core>" -lstdc++ -l:libc.so.6
      "$<TARGET_LINKER_FILE:Qt6::Gui>" "$<TARGET_LINKER_FILE:Qt6::Widgets>" "$<TARGET_LINKER_FILE:Qt6::Network>")
    if(TARGET Qt6::DBus)
      list(APPEND first "$<TARGET_LINKER_FILE:Qt6::DBus>")
    endif()
    target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${first} "LINKER:--pop-state")
  endif()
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

# Batches a target's sources folder by folder, eight to a batch in name
# order. With one running count over the whole target, a file added to one
# folder shifted every later batch and rebuilt most of the library (and missed
# the compiler cache in every other worktree); now it shifts only the later
# batches of its own folder.
function(client_batch_by_folder target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(dir "${source}" DIRECTORY)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${dir}")
    string(MAKE_C_IDENTIFIER "${relative}" folder)
    if(NOT DEFINED count_${folder})
      set(count_${folder} 0)
    endif()
    math(EXPR batch "${count_${folder}} / 8")
    set_source_files_properties("${source}" DIRECTORY "${source_dir}" PROPERTIES UNITY_GROUP "${folder}_${batch}")
    math(EXPR count_${folder} "${count_${folder}} + 1")
  endforeach()
endfunction()

# Sources whose file-local names clash with a neighbour's in a batch compile
# on their own; cmake/compile_alone.txt lists them, one path from the project
# root a line. Called once every folder with targets has been added.
# Every folder the configuration added (a tree without tests adds no tests,
# tools or benches, and a property can be set only in an added folder).
function(client_added_directories out dir)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  set(all "${dir}")
  foreach(subdir IN LISTS subdirs)
    client_added_directories(nested "${subdir}")
    list(APPEND all ${nested})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(client_apply_compile_alone)
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/compile_alone.txt" lines)
  client_added_directories(dirs "${PROJECT_SOURCE_DIR}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${line}" DIRECTORY ${dirs}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
