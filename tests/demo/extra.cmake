# The demonstration program is driven as a separate process; its number
# texts are also tested directly.
if(TARGET Ombrel AND TARGET kst_test_demo)
  target_sources(kst_test_demo PRIVATE ${CMAKE_SOURCE_DIR}/demo/kst_format.cpp)
  target_include_directories(kst_test_demo PRIVATE ${CMAKE_SOURCE_DIR}/demo)
  target_compile_definitions(kst_test_demo PRIVATE KST_OMBREL_FILE="$<TARGET_FILE:Ombrel>")
  add_dependencies(kst_test_demo Ombrel)
endif()
