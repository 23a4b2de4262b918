# Install helpers that each program calls for itself:
#   quorvel_add_man_page(TARGET INCLUDE_FILE)   man page from TARGET --help, with INCLUDE_FILE's sections
#   quorvel_add_bash_completion(TARGET)         res/quorvel-completion.bash under TARGET's name

find_program(QUORVEL_HELP2MAN help2man)
find_program(QUORVEL_GZIP gzip)
if(NOT QUORVEL_HELP2MAN OR NOT QUORVEL_GZIP)
  message(WARNING "help2man or gzip not found: no man pages (scripts/install-deps installs them)")
endif()

function(quorvel_add_man_page target include_file)
  if(NOT QUORVEL_HELP2MAN OR NOT QUORVEL_GZIP)
    return()
  endif()
  get_filename_component(include_file "${include_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  # Offscreen, so that a Qt program could answer --help without a display; gzip -n for a
  # reproducible package.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${QUORVEL_HELP2MAN} --no-info --section=1 --include=${include_file} --output=${page}
            $<TARGET_FILE:${target}>
    COMMAND ${QUORVEL_GZIP} -9nf ${page}
    DEPENDS ${target} ${include_file}
    COMMENT "Man page for ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

function(quorvel_add_bash_completion target)
  install(FILES ${PROJECT_SOURCE_DIR}/res/quorvel-completion.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${target})
endfunction()
