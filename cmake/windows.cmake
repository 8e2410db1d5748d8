# The Windows build, included by the top-level list: one static executable, so that nothing
# but Windows itself is needed beside it.
add_link_options(-static)
add_subdirectory(src/print)
add_subdirectory(src/cli)
add_subdirectory(src/windows)

add_executable(lha-guide src/windows_main.cpp)
target_link_libraries(lha-guide PRIVATE lha_cli lha_guide_content lha_windows)

if(LHA_BUILD_TESTS)
  add_subdirectory(tests/windows)
endif()
