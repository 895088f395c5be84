# The fuzz programs: fuzz-NAME for each target fuzz/NAME.cpp, and the seed
# generator fuzz-make-seeds.  Included by the top CMakeLists.txt when
# TALVERIN_FUZZ is on.
foreach(target_source ${FUZZ_TARGET_SOURCES})
  get_filename_component(target_name ${target_source} NAME_WE)
  add_executable(fuzz-${target_name} ${target_source} ${FUZZ_SUPPORT_SOURCES})
  target_include_directories(fuzz-${target_name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(fuzz-${target_name} PRIVATE TALVERIN_FUZZ_MAIN)
  target_link_libraries(fuzz-${target_name} PRIVATE talverin_core talverin_platform_screen)
  target_link_options(fuzz-${target_name} PRIVATE -fsanitize=fuzzer)
endforeach()

add_executable(fuzz-make-seeds ${CMAKE_SOURCE_DIR}/fuzz/make_seeds.cpp ${FUZZ_SUPPORT_SOURCES})
target_include_directories(fuzz-make-seeds PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fuzz-make-seeds PRIVATE talverin_core talverin_platform_screen)
