# GEOS judges the shared boundaries and nearest objects of the document's
# geometric searches.
find_library(KST_GEOS_C_DOC geos_c)
find_path(KST_GEOS_INCLUDE_DOC geos_c.h)
if(KST_GEOS_C_DOC AND KST_GEOS_INCLUDE_DOC)
  target_link_libraries(kst_test_document PRIVATE ${KST_GEOS_C_DOC})
  target_compile_definitions(kst_test_document PRIVATE KST_HAVE_GEOS=1)
endif()
