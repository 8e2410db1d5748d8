# The time that the files of a package or zip are stamped with, so that one commit always makes
# the same bytes: SOURCE_DATE_EPOCH (seconds since 1970) when the environment sets it, as
# distributions' builders do, and otherwise the time of the checkout's last commit. It is read
# when the package is written, not when the build is configured, so that a tree configured at
# an older commit still stamps the commit it now holds.
function(lha_source_date_epoch source_dir result)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${epoch}', not a number of seconds since 1970")
    endif()
  else()
    # The checkout may belong to another user (a CI runner's, say): reading its log is safe.
    execute_process(
      COMMAND git -c safe.directory=${source_dir} -C ${source_dir} log -1 --format=%ct
      RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE error
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set and the time of the last commit of "
              "${source_dir} cannot be read (${status}: ${error}); set SOURCE_DATE_EPOCH to the "
              "sources' time in seconds since 1970")
    endif()
  endif()
  set(${result} ${epoch} PARENT_SCOPE)
endfunction()
