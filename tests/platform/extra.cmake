# A program of its own (a .cc file, outside the folder's test glob) makes
# every allocation of the file layer's calls fail in turn.
add_executable(kst_test_platform_file_alloc ${CMAKE_CURRENT_SOURCE_DIR}/platform/alloc/file_alloc_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/common/failing_new.cc)
target_link_libraries(kst_test_platform_file_alloc PRIVATE kestrum64_static kst_test_common kst_test_main)
add_test(NAME platform_file_alloc COMMAND kst_test_platform_file_alloc)
set_tests_properties(platform_file_alloc PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})
