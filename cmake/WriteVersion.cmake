# Run at build time (cmake -P) so that a new commit changes the version without a new configure.
# In: SOURCE_DIR, OUTPUT, TEMPLATE, QUORVEL_PROJECT_VERSION, GIT_EXECUTABLE (may be empty).
set(QUORVEL_GIT_DESCRIBE "")
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty
    OUTPUT_VARIABLE QUORVEL_GIT_DESCRIBE OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(QUORVEL_GIT_DESCRIBE "")
  endif()
  # Only characters that need no escaping in a C string literal.
  string(REGEX REPLACE "[^A-Za-z0-9._+/-]" "" QUORVEL_GIT_DESCRIBE "${QUORVEL_GIT_DESCRIBE}")
endif()
# configure_file leaves the file untouched when its text is the same, so nothing rebuilds.
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
