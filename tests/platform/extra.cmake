# A program of its own (a .cc file, outside the folder's test glob) makes
# every allocation of the file layer's calls fail in turn.
add_executable(kst_test_platform_file_alloc ${CMAKE_CURRENT_SOURCE_DIR}/platform/alloc/file_alloc_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/common/failing_new.cc)
target_link_libraries(kst_test_platform_file_alloc PRIVATE kestrum64_static kst_test_common kst_test_main)
add_test(NAME platform_file_alloc COMMAND kst_test_platform_file_alloc)
set_tests_properties(platform_file_alloc PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})

# The web-service clients against hostile answers of a loopback server, each
# call in a child process under an address-space limit. The program links
# the shared library, so the clients beside it call back into the same one;
# in sanitizer builds the sanitizer's limit on one allocation stands in for
# the address-space limit.
add_executable(kst_test_platform_webclients ${CMAKE_CURRENT_SOURCE_DIR}/platform/molvar/webclients_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/common/oracle.cpp ${CMAKE_CURRENT_SOURCE_DIR}/common/shared_main.cc)
target_link_libraries(kst_test_platform_webclients PRIVATE kestrum64 GTest::gtest ${CMAKE_DL_LIBS})
target_include_directories(kst_test_platform_webclients PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(kst_test_platform_webclients PRIVATE KST_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                           KST_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}" KST_TEST_SKIP_CODE=${KST_TEST_SKIP_CODE})
add_dependencies(kst_test_platform_webclients molvar64 volnik64)
add_test(NAME platform_webclients COMMAND kst_test_platform_webclients)
set(kst_webclient_env ${KST_TEST_ENV})
list(TRANSFORM kst_webclient_env REPLACE "^(ASAN_OPTIONS=.*)$" "\\1:max_allocation_size_mb=1024")
list(TRANSFORM kst_webclient_env REPLACE "^(TSAN_OPTIONS=.*)$" "\\1:max_allocation_size_mb=1024")
set_tests_properties(platform_webclients PROPERTIES ENVIRONMENT "${kst_webclient_env}" TIMEOUT ${KST_TEST_TIMEOUT}
                     SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})
