# The Windows build, included by the top-level list: one static executable (the C++ runtime,
# libgcc and winpthreads linked in), so that nothing but Windows itself is needed beside it.
add_link_options(-static)
add_subdirectory(src/print)
add_subdirectory(src/cli)
add_subdirectory(src/windows)

add_executable(lha-guide src/windows_main.cpp)
target_link_libraries(lha-guide PRIVATE lha_cli lha_guide_content lha_windows)
# Stripped when optimised: what a user downloads needs no symbols.
target_link_options(lha-guide PRIVATE $<$<CONFIG:Release>:-s>)

# The zip a Windows user downloads: the program, the README and the licence, side by side.
# CMake writes it itself; no zip program is needed.
set(LHA_WINDOWS_ZIP lha-guide-${PROJECT_VERSION}-windows-x86_64.zip)
set(zip_files ${CMAKE_BINARY_DIR}/zip-files)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${LHA_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_files}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:lha-guide> ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/LICENSE ${zip_files}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_files} ${CMAKE_COMMAND} -E tar cf
          ${CMAKE_BINARY_DIR}/${LHA_WINDOWS_ZIP} --format=zip lha-guide.exe README.md LICENSE
  DEPENDS lha-guide ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(windows_zip DEPENDS ${CMAKE_BINARY_DIR}/${LHA_WINDOWS_ZIP})

if(LHA_BUILD_TESTS)
  add_subdirectory(tests/windows)
endif()
