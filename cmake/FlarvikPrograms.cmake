# The programs a user gets. `programs` builds all of them and nothing else
# (run.sh builds it); flarvik_install_program marks an executable as one.
add_custom_target(programs)

# flarvik_install_program(TARGET): builds TARGET with `programs`, installs it
# to bin/ and, when packaging/man/TARGET.1 exists, installs that manual page
# (the version filled in, compressed as Debian wants it) to share/man/man1.
function(flarvik_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_dependencies(programs ${target})

  set(page ${PROJECT_SOURCE_DIR}/packaging/man/${target}.1)
  if(EXISTS ${page})
    set(dir ${PROJECT_BINARY_DIR}/man)
    configure_file(${page} ${dir}/${target}.1 @ONLY)
    add_custom_command(OUTPUT ${dir}/${target}.1.gz
      COMMAND sh -c "gzip -9n -c ${target}.1 > ${target}.1.gz"
      WORKING_DIRECTORY ${dir}
      DEPENDS ${dir}/${target}.1
      VERBATIM)
    add_custom_target(${target}-manual ALL DEPENDS ${dir}/${target}.1.gz)
    add_dependencies(programs ${target}-manual)
    install(FILES ${dir}/${target}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
