# Run by `cmake --install`, where the prefix is known (--prefix chooses it then, not at configure
# time). The desktop entry names the program by its installed path: a desktop session that began
# before ~/.local/bin existed has no such folder on its PATH, and a bare name would not start.
# KAVOLIN_SOURCE_DIR, KAVOLIN_BINDIR, KAVOLIN_DATADIR and KAVOLIN_SHIPPED_DIR come from the
# install code before this script.

function(kavolin_install_path out relative)
  if(IS_ABSOLUTE "${relative}")
    set(path "${relative}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${relative}")
  endif()
  get_filename_component(path "${path}" ABSOLUTE)
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# An Exec value: quoted where the desktop entry rules reserve a character, '%' doubled, and
# every backslash doubled once more for the key file itself.
function(kavolin_exec_value out program)
  string(REPLACE "%" "%%" value "${program}")
  if(value MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

kavolin_install_path(program "${KAVOLIN_BINDIR}/kavolin")
kavolin_install_path(applications "${KAVOLIN_DATADIR}/applications")
kavolin_exec_value(exec "${program}")
file(READ "${KAVOLIN_SOURCE_DIR}/data/kavolin.desktop" entry)
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec}" entry "${entry}")
set(target "$ENV{DESTDIR}${applications}/kavolin.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${applications}/kavolin.desktop")

# An earlier install put the shipped files into share/kavolin, which is also the windows' data
# folder when the prefix is ~/.local: its copies go, the operator's files stay.
kavolin_install_path(earlier "${KAVOLIN_DATADIR}/kavolin")
kavolin_install_path(shipped "${KAVOLIN_SHIPPED_DIR}")
if(NOT earlier STREQUAL shipped)
  foreach(file help/HELP_RTT.HLP help/AIDE_RTT.HLP samples/cq_45_baud.wav kavolin.svg)
    if(EXISTS "$ENV{DESTDIR}${earlier}/${file}")
      message(STATUS "Removing an earlier install's copy: $ENV{DESTDIR}${earlier}/${file}")
      file(REMOVE "$ENV{DESTDIR}${earlier}/${file}")
    endif()
  endforeach()
  foreach(folder help samples "")
    file(GLOB left "$ENV{DESTDIR}${earlier}/${folder}/*")
    if(IS_DIRECTORY "$ENV{DESTDIR}${earlier}/${folder}" AND NOT left)
      file(REMOVE_RECURSE "$ENV{DESTDIR}${earlier}/${folder}")
    endif()
  endforeach()
endif()
