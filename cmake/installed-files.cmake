# What "make install" puts under the prefix, by the GNUInstallDirs folders:
# the install rules of CMakeLists.txt install these lists, and
# QM_INSTALLED_FILES names every file, relative to the prefix. Run as a script,
#   cmake -P cmake/installed-files.cmake
# it prints QM_INSTALLED_FILES one a line, so "make uninstall" needs no build
# directory.
if(CMAKE_SCRIPT_MODE_FILE)
  set(PROJECT_NAME quillmark)
  # Nothing goes into the library folder; naming it spares GNUInstallDirs
  # a guess that needs a compiler.
  set(CMAKE_INSTALL_LIBDIR lib)
  include(GNUInstallDirs)
endif()

set(QM_PROGRAMS quillmark quillmark-control)
set(QM_MANUAL_PAGES quillmark.1 quillmark-control.1)
# Beside the programs: what a new user reads first, and a sample
# installation to run the report on (the manual page names the folder).
set(QM_DOCUMENTS README.md NEWS LICENSE)
set(QM_EXAMPLES CONTROLE.OVL FIRMAS.DAT)
set(QM_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
# The JSON Schema of a line of "quillmark-control inventory --json", for
# the scripts that read it.
set(QM_SCHEMAS inventory-line.schema.json)
set(QM_SCHEMAS_DIR ${CMAKE_INSTALL_DATADIR}/quillmark)
# Where bash-completion looks for a command's completion, by its name.
set(QM_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(QM_INSTALLED_FILES "")
foreach(program ${QM_PROGRAMS})
  list(APPEND QM_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/${program}${CMAKE_EXECUTABLE_SUFFIX})
endforeach()
foreach(page ${QM_MANUAL_PAGES})
  list(APPEND QM_INSTALLED_FILES ${CMAKE_INSTALL_MANDIR}/man1/${page})
endforeach()
foreach(document ${QM_DOCUMENTS})
  list(APPEND QM_INSTALLED_FILES ${CMAKE_INSTALL_DOCDIR}/${document})
endforeach()
foreach(example ${QM_EXAMPLES})
  list(APPEND QM_INSTALLED_FILES ${QM_EXAMPLES_DIR}/${example})
endforeach()
foreach(schema ${QM_SCHEMAS})
  list(APPEND QM_INSTALLED_FILES ${QM_SCHEMAS_DIR}/${schema})
endforeach()
foreach(program ${QM_PROGRAMS})
  list(APPEND QM_INSTALLED_FILES ${QM_COMPLETION_DIR}/${program})
endforeach()

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(file ${QM_INSTALLED_FILES})
    message(NOTICE ${file})
  endforeach()
endif()
