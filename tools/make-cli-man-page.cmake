# Writes the man page of reelnest-cli from the text its --help prints, so that the page never says
# other than the program: the help text goes into the page as it stands (roff's no-fill mode).
# Usage: cmake -DPROGRAM=reelnest-cli -DOUTPUT=reelnest-cli.1 -DVERSION=1.0.0 -DHOME_FOLDER=DIR -P make-cli-man-page.cmake
foreach(variable PROGRAM OUTPUT VERSION HOME_FOLDER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make-cli-man-page.cmake needs -D${variable}=...")
  endif()
endforeach()

# The tool writes nothing into the home of whoever builds it.
file(MAKE_DIRECTORY ${HOME_FOLDER})
set(ENV{HOME} ${HOME_FOLDER})
set(ENV{XDG_CONFIG_HOME} ${HOME_FOLDER}/config)
set(ENV{XDG_DATA_HOME} ${HOME_FOLDER}/data)
set(ENV{XDG_CACHE_HOME} ${HOME_FOLDER}/cache)
set(ENV{QT_QPA_PLATFORM} offscreen)
# The text of `reelnest-cli ARGUMENTS...`; the build fails when the tool does.
function(help_text variable)
  execute_process(COMMAND ${PROGRAM} ${ARGN}
    OUTPUT_VARIABLE help ERROR_VARIABLE problem RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${status}): ${problem}")
  endif()
  set(${variable} "${help}" PARENT_SCOPE)
endfunction()

# Roff reads a backslash as an escape, "-" as a hyphen, and a line that begins with "." or "'" as
# a request.
function(roff_text variable text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

help_text(global_help --help)
roff_text(page "${global_help}")

# Each command of the help's "commands:" list with its own --help, so that the page holds every
# option the tool takes.
string(REGEX MATCH "\ncommands:\n.*\n\noptions:\n" commands "${global_help}")
string(REGEX MATCHALL "\n  [a-z][a-z-]*" commands "${commands}")
set(sections "")
foreach(command ${commands})
  string(STRIP "${command}" command)
  if(command STREQUAL "help") # its help is the global one, above
    continue()
  endif()
  help_text(command_help ${command} --help)
  roff_text(command_help "${command_help}")
  string(REPLACE "-" "\\-" command_name "${command}")
  string(APPEND sections ".SS ${command_name}\n.nf\n${command_help}\n.fi\n")
endforeach()
if(sections STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help lists no commands")
endif()

file(WRITE ${OUTPUT} ".TH REELNEST\\-CLI 1 \"\" \"Reelnest ${VERSION}\" \"User Commands\"
.SH NAME
reelnest\\-cli \\- create, fill, list, export, back up and restore Reelnest collections
.SH SYNOPSIS
.B reelnest\\-cli
.I COMMAND
.RI [ ARGUMENTS ]
.SH DESCRIPTION
The text below is what
.B reelnest\\-cli \\-\\-help
prints, and then what each
.B reelnest\\-cli
.I COMMAND
.B \\-\\-help
prints.
.PP
.nf
${page}
.fi
.SH COMMANDS
${sections}.SH SEE ALSO
.BR reelnest (1)
")
