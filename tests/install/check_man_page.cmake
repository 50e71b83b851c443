# The manual page and `oblast-cli --help` describe the same commands and options: a command or
# option added to one and forgotten in the other fails here.
#   -DCLI=path/to/oblast-cli -DMAN=path/to/oblast-cli.1

execute_process(COMMAND ${CLI} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "oblast-cli --help: exit ${rc}, standard error '${err}'")
endif()

file(READ ${MAN} man)
string(REPLACE "\\-" "-" man "${man}")

# Commands: in the usage, the first word of each indented line; in the manual page, the first
# word of each tagged paragraph of COMMANDS.
string(REGEX MATCHALL "\n  [a-z]+ " helpHits "${help}")
set(helpCommands "")
foreach(hit IN LISTS helpHits)
  string(STRIP "${hit}" word)
  list(APPEND helpCommands ${word})
endforeach()
string(REGEX REPLACE ".*\n\\.SH COMMANDS\n" "" commandsSection "${man}")
string(REGEX REPLACE "\n\\.SH .*" "" commandsSection "${commandsSection}")
string(REGEX MATCHALL "\\.TP\n\\.BI? [a-z]+" manHits "${commandsSection}")
set(manCommands "")
foreach(hit IN LISTS manHits)
  string(REGEX REPLACE ".* " "" word "${hit}")
  list(APPEND manCommands ${word})
endforeach()
list(SORT helpCommands)
list(SORT manCommands)
if(NOT helpCommands STREQUAL manCommands OR helpCommands STREQUAL "")
  message(FATAL_ERROR "commands differ: --help has '${helpCommands}', the manual page '${manCommands}'")
endif()

# Options: every option of the usage is in the synopsis of the manual page and back.
string(REGEX REPLACE ".*\n\\.SH SYNOPSIS\n" "" synopsis "${man}")
string(REGEX REPLACE "\n\\.SH .*" "" synopsis "${synopsis}")
string(REGEX REPLACE "\n\\.B oblast-cli --help(\n|$)" "\n" synopsis "${synopsis}")
string(REGEX MATCHALL "--[a-z-]+" helpOptions "${help}")
string(REGEX MATCHALL "--[a-z-]+" manOptions "${synopsis}")
list(REMOVE_DUPLICATES helpOptions)
list(REMOVE_DUPLICATES manOptions)
list(SORT helpOptions)
list(SORT manOptions)
if(NOT helpOptions STREQUAL manOptions)
  message(FATAL_ERROR "options differ: --help has '${helpOptions}', the manual page '${manOptions}'")
endif()
message(STATUS "commands: ${helpCommands}; options: ${helpOptions}")
