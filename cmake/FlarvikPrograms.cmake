# The programs a user gets. `programs` builds all of them and nothing else
# (run.sh builds it). Every one lands in the build's bin/ folder, so that one
# PATH line finds them all, as /usr/bin does once they are installed; the
# list of their names is the global property FLARVIK_PROGRAMS (the README's
# test checks that the README names each one).
add_custom_target(programs)
set(FLARVIK_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${FLARVIK_PROGRAM_DIR})
set_property(GLOBAL PROPERTY FLARVIK_PROGRAMS "")

# flarvik_program_manual(NAME): when packaging/man/NAME.1 (or PAGE, a path)
# exists, fills in the version, compresses it as Debian wants it, builds it
# with `programs` and installs it to share/man/man1.
function(flarvik_program_manual name)
  set(page ${PROJECT_SOURCE_DIR}/packaging/man/${name}.1)
  if(ARGC GREATER 1)
    set(page ${ARGV1})
  endif()
  if(NOT EXISTS ${page})
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/man)
  configure_file(${page} ${dir}/${name}.1 @ONLY)
  add_custom_command(OUTPUT ${dir}/${name}.1.gz
    COMMAND sh -c "gzip -9n -c ${name}.1 > ${name}.1.gz"
    WORKING_DIRECTORY ${dir}
    DEPENDS ${dir}/${name}.1
    VERBATIM)
  add_custom_target(${name}-manual ALL DEPENDS ${dir}/${name}.1.gz)
  add_dependencies(programs ${name}-manual)
  install(FILES ${dir}/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# flarvik_install_program(TARGET): an executable of ours made a program: built
# into bin/ with `programs`, installed to bin/, with its manual page.
function(flarvik_install_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FLARVIK_PROGRAM_DIR})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_dependencies(programs ${target})
  set_property(GLOBAL APPEND PROPERTY FLARVIK_PROGRAMS ${target})
  flarvik_program_manual(${target})
endfunction()

# flarvik_install_script(NAME SOURCE [PAGE]): a program that is a script of the
# source tree: a link to it in bin/ (the script finds its own files through
# the link), installed to bin/, with its manual page.
function(flarvik_install_script name source)
  file(CREATE_LINK ${source} ${FLARVIK_PROGRAM_DIR}/${name} SYMBOLIC)
  install(PROGRAMS ${source} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
  set_property(GLOBAL APPEND PROPERTY FLARVIK_PROGRAMS ${name})
  flarvik_program_manual(${name} ${ARGN})
endfunction()

# flarvik_check_programs(): every executable made under src/ is a program, so
# that a new one lands in bin/ and is named in the README too; called once
# every folder is read.
function(flarvik_check_programs)
  get_property(programs GLOBAL PROPERTY FLARVIK_PROGRAMS)
  set(folders ${PROJECT_SOURCE_DIR}/src)
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST programs)
        message(FATAL_ERROR "${target} is built under src/ but is not a program: "
                            "give it flarvik_install_program(${target})")
      endif()
    endforeach()
  endwhile()
endfunction()
