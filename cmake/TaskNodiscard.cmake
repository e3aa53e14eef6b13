# A task nobody awaits hides what it throws. With CLIENT_TASK_NODISCARD the
# compiler reports every dropped QCoro::Task: configure writes a copy of the
# installed qcorotask.h in which the class is [[nodiscard]], puts it first on
# every target's include path (client_target_defaults) and makes the warning
# an error. QCoro itself has no such switch.
option(CLIENT_TASK_NODISCARD "Report a dropped QCoro::Task as an error" ${CLIENT_WARNINGS_AS_ERRORS})

if(CLIENT_TASK_NODISCARD)
  get_target_property(qcoro_include_dirs QCoro6::Core INTERFACE_INCLUDE_DIRECTORIES)
  find_file(qcoro_task_header qcorotask.h PATHS ${qcoro_include_dirs} NO_DEFAULT_PATH NO_CACHE)
  if(NOT qcoro_task_header)
    message(FATAL_ERROR "CLIENT_TASK_NODISCARD: no qcorotask.h in QCoro's include folders: ${qcoro_include_dirs}")
  endif()
  file(READ "${qcoro_task_header}" task_text)
  set(task_declaration "\nclass Task {")
  string(FIND "${task_text}" "${task_declaration}" first)
  string(FIND "${task_text}" "${task_declaration}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "CLIENT_TASK_NODISCARD: ${qcoro_task_header} does not declare \"class Task {\" exactly "
                        "once; this QCoro needs a new pattern here")
  endif()
  string(REPLACE "${task_declaration}" "\nclass [[nodiscard]] Task {" task_text "${task_text}")

  # A precompiled header holds the copy by its path, and a header whose
  # bytes name the clone's folder misses the compiler cache in every other
  # clone: with precompiled headers the copy lives in their store, in a
  # folder named by its text, the same for every tree of the machine.
  if(CLIENT_PRECOMPILED_HEADERS)
    string(SHA256 task_key "${qcoro_task_header}${task_text}")
    string(SUBSTRING "${task_key}" 0 20 task_key)
    set(CLIENT_TASK_OVERLAY_DIR "${CLIENT_PCH_STORE}/qcoro-nodiscard-${task_key}")
  else()
    set(CLIENT_TASK_OVERLAY_DIR "${PROJECT_BINARY_DIR}/qcoro-nodiscard")
  endif()

  # The headers beside qcorotask.h include it by a quoted name, which looks in
  # their own folder first: they are copied too, or a source that includes one
  # of them would read both copies of the class.
  get_filename_component(qcoro_header_dir "${qcoro_task_header}" DIRECTORY)
  get_filename_component(qcoro_header_folder "${qcoro_header_dir}" NAME)
  set(overlay "${CLIENT_TASK_OVERLAY_DIR}/${qcoro_header_folder}")
  file(COPY "${qcoro_header_dir}/" DESTINATION "${overlay}" PATTERN "qcorotask.h" EXCLUDE)
  # Written only when it changes, so a new configure rebuilds nothing.
  # Under a name of this tree's, since a shared folder may be written by two
  # configures at once.
  string(RANDOM LENGTH 12 partial)
  file(WRITE "${overlay}/qcorotask.h.${partial}" "${task_text}")
  file(COPY_FILE "${overlay}/qcorotask.h.${partial}" "${overlay}/qcorotask.h" ONLY_IF_DIFFERENT)
  file(REMOVE "${overlay}/qcorotask.h.${partial}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qcoro_task_header}")
  # Both forms reach the copy: <qcorotask.h> and <qcoro/qcorotask.h>.
  set(CLIENT_TASK_OVERLAY_INCLUDES "${overlay}" "${CLIENT_TASK_OVERLAY_DIR}")
endif()
