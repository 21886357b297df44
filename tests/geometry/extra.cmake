# GEOS judges the overlay engine's pieces, findings and point locations.
find_library(KST_GEOS_C_GEOMETRY geos_c)
target_link_libraries(kst_test_geometry PRIVATE ${KST_GEOS_C_GEOMETRY})
