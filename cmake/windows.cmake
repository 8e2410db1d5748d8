# The Windows build, included by the top-level list: one static executable (the C++ runtime,
# libgcc and winpthreads linked in), so that nothing but Windows itself is needed beside it.
add_link_options(-static)
add_subdirectory(src/print)
add_subdirectory(src/cli)
add_subdirectory(src/windows)

add_executable(lha-guide src/windows_main.cpp)
target_link_libraries(lha-guide PRIVATE lha_cli lha_guide_content lha_windows)
# Stripped when optimised: what a user downloads needs no symbols. No time in its header either,
# so that the same sources link the same bytes whenever they are built.
target_link_options(lha-guide PRIVATE $<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)

# The zip a Windows user downloads: the program, the README and the licence, side by side, the
# same bytes for the same commit. Written on every build, cheaply: its times come from the
# commit, which can change while the files in it do not.
find_program(LHA_ZIP zip REQUIRED)
set(LHA_WINDOWS_ZIP lha-guide-${PROJECT_VERSION}-windows-x86_64.zip)
add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DPROGRAM=$<TARGET_FILE:lha-guide>
          -DZIP=${LHA_ZIP} -DSTAGING=${CMAKE_BINARY_DIR}/zip-files
          -DOUTPUT=${CMAKE_BINARY_DIR}/${LHA_WINDOWS_ZIP}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_zip.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/${LHA_WINDOWS_ZIP}
  DEPENDS lha-guide
  VERBATIM)

if(LHA_BUILD_TESTS)
  add_subdirectory(tests/windows)
endif()
