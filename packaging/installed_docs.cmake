# Writes the documents installed beside the README, in the layout they have in the sources, so
# that their links to one another resolve where they are installed. A relative link to a file
# that is not installed with them (what only the project's developers read) becomes a plain
# mention of that file in the sources.
# Usage: cmake -DSOURCE=DIR -DOUTPUT=DIR -DDOCUMENTS=README.md;docs/x.md;docs/y.svg
#        -P installed_docs.cmake
cmake_minimum_required(VERSION 3.25)

# The Markdown link [text](target), or the picture ![text](target).
set(link_pattern "\\[([^]]*)\\]\\(([^) ]*)\\)")

# The link as it is installed: kept when it leaves the sources (an address, an anchor, an
# absolute path) or leads to an installed document, a mention of the file otherwise.
function(installed_link text target document_directory result)
  set(${result} "[${text}](${target})" PARENT_SCOPE)
  if(target MATCHES "^([a-zA-Z][a-zA-Z0-9+.-]*:|#|/)" OR target STREQUAL "")
    return()
  endif()
  string(REGEX REPLACE "#.*" "" path "${target}")
  if(document_directory)
    set(path "${document_directory}/${path}")
  endif()
  cmake_path(NORMAL_PATH path)
  if(path IN_LIST DOCUMENTS)
    return()
  endif()
  set(mention "`${path}` in the project's sources")
  if(NOT text STREQUAL target AND NOT text STREQUAL path)
    set(mention "${text} (${mention})")
  endif()
  set(${result} "${mention}" PARENT_SCOPE)
endfunction()

foreach(document IN LISTS DOCUMENTS)
  set(written "${OUTPUT}/${document}")
  cmake_path(GET written PARENT_PATH written_directory)
  file(MAKE_DIRECTORY "${written_directory}")
  if(NOT document MATCHES "\\.md$")
    file(COPY_FILE "${SOURCE}/${document}" "${written}" ONLY_IF_DIFFERENT)
    continue()
  endif()
  cmake_path(GET document PARENT_PATH document_directory)
  file(READ "${SOURCE}/${document}" rest)
  set(text "")
  while(rest MATCHES "!?${link_pattern}")
    set(link "${CMAKE_MATCH_0}")
    set(link_text "${CMAKE_MATCH_1}")
    set(link_target "${CMAKE_MATCH_2}")
    string(FIND "${rest}" "${link}" at)
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(LENGTH "${link}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
    installed_link("${link_text}" "${link_target}" "${document_directory}" replacement)
    if(link MATCHES "^!" AND replacement MATCHES "^\\[")
      set(replacement "!${replacement}")
    endif()
    string(APPEND text "${before}${replacement}")
  endwhile()
  string(APPEND text "${rest}")
  file(WRITE "${written}" "${text}")
endforeach()
