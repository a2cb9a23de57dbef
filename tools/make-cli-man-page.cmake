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
execute_process(COMMAND ${PROGRAM} --help
  OUTPUT_VARIABLE help ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): ${problem}")
endif()

# Roff reads a backslash as an escape, "-" as a hyphen, and a line that begins with "." or "'" as
# a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n+$" "" help "${help}")

file(WRITE ${OUTPUT} ".TH REELNEST\\-CLI 1 \"\" \"Reelnest ${VERSION}\" \"User Commands\"
.SH NAME
reelnest\\-cli \\- create, fill, export, back up and restore Reelnest collections
.SH SYNOPSIS
.B reelnest\\-cli
.I COMMAND
.RI [ ARGUMENTS ]
.SH DESCRIPTION
The text below is what
.B reelnest\\-cli \\-\\-help
prints.
.PP
.nf
${help}
.fi
.SH SEE ALSO
.BR reelnest (1)
")
