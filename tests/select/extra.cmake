# The selection tests use the in-memory maps of the object handle tests.
target_sources(kst_test_select PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/objects/fake_map.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/objects/objects_fixture.cpp)
