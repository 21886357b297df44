# The dialog library that asks for a map password, found on the loader's
# search path of the test run.
set(KST_FAKE_DIALOGS_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakedialogs)
add_library(kst_fake_dialogs MODULE ${CMAKE_CURRENT_SOURCE_DIR}/vectormap/fakes/fake_dialogs.c)
set_target_properties(kst_fake_dialogs PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_DIALOGS_DIR} PREFIX "lib" SUFFIX ".so" OUTPUT_NAME dorvex64)
add_dependencies(kst_test_vectormap kst_fake_dialogs)
set_property(TEST ${KST_TESTS_vectormap} APPEND PROPERTY ENVIRONMENT "LD_LIBRARY_PATH=${KST_FAKE_DIALOGS_DIR}")
