# GEOS judges the shared boundaries and nearest objects of the document's
# geometric searches.
find_library(KST_GEOS_C_DOC geos_c)
find_path(KST_GEOS_INCLUDE_DOC geos_c.h)
if(KST_GEOS_C_DOC AND KST_GEOS_INCLUDE_DOC)
  target_link_libraries(kst_test_document PRIVATE ${KST_GEOS_C_DOC})
  target_compile_definitions(kst_test_document PRIVATE KST_HAVE_GEOS=1)
endif()

# The view interface driven from C through the shared library with null
# and foreign handles.
add_executable(kst_test_document_view_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/view_c_api_test.c)
target_link_libraries(kst_test_document_view_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_view_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_view_c_api COMMAND kst_test_document_view_c_api)
set_tests_properties(document_view_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})

# The user-map interface driven from C through the shared library: the maps
# are written by the document tests' map writer first.
set(KST_SITE_C_MAPS ${CMAKE_CURRENT_BINARY_DIR}/site_c_maps)
target_compile_definitions(kst_test_document PRIVATE KST_SITE_C_MAPS="${KST_SITE_C_MAPS}")
set_tests_properties(document.site_c_maps PROPERTIES FIXTURES_SETUP site_c_maps)
add_executable(kst_test_document_sites_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/sites_c_api_test.c)
target_link_libraries(kst_test_document_sites_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_sites_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_sites_c_api COMMAND kst_test_document_sites_c_api ${KST_SITE_C_MAPS})
set_tests_properties(document_sites_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     FIXTURES_REQUIRED site_c_maps)

# The creators, projects, layers and map properties driven from C through
# the shared library, in the folder of the user-map C maps.
add_executable(kst_test_document_create_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/create_c_api_test.c)
target_link_libraries(kst_test_document_create_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_create_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_create_c_api COMMAND kst_test_document_create_c_api ${KST_SITE_C_MAPS})
set_tests_properties(document_create_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     FIXTURES_REQUIRED site_c_maps)

# The user-map information, borders and samples driven from C through the
# shared library, on a classifier and a user map it makes in its folder.
add_executable(kst_test_document_site_info_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/site_info_c_api_test.c)
target_link_libraries(kst_test_document_site_info_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_site_info_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_site_info_c_api COMMAND kst_test_document_site_info_c_api ${KST_SITE_C_MAPS})
set_tests_properties(document_site_info_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     FIXTURES_REQUIRED site_c_maps)

# The atlas tests make their area-list maps with the built "arealist.rsc".
add_dependencies(kst_test_document kst_arealist)
target_compile_definitions(kst_test_document PRIVATE KST_AREALIST_RSC="${KST_AREALIST_RSC}")
# The atlas interface driven from C through the shared library.
add_executable(kst_test_document_atlas_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/atlas_c_api_test.c)
target_link_libraries(kst_test_document_atlas_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_atlas_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api)
add_dependencies(kst_test_document_atlas_c_api kst_arealist)
add_test(NAME document_atlas_c_api COMMAND kst_test_document_atlas_c_api ${KST_AREALIST_RSC})
set_tests_properties(document_atlas_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})

# The search and sample interface driven from C through the shared library,
# over the map the document tests write first.
set(KST_SEEK_C_MAPS ${CMAKE_CURRENT_BINARY_DIR}/seek_c_maps)
target_compile_definitions(kst_test_document PRIVATE KST_SEEK_C_MAPS="${KST_SEEK_C_MAPS}")
set_tests_properties(document.seek_c_maps PROPERTIES FIXTURES_SETUP seek_c_maps)
add_executable(kst_test_document_seek_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/seek_c_api_test.c)
target_link_libraries(kst_test_document_seek_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_seek_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_seek_c_api COMMAND kst_test_document_seek_c_api ${KST_SEEK_C_MAPS})
set_tests_properties(document_seek_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     FIXTURES_REQUIRED seek_c_maps)
# The raster import library beside the test programs, and a stand-in of it
# without its entries in a folder of its own (the host folder of the tests
# that load it from there).
add_dependencies(kst_test_document pestril64)
add_library(kst_fake_pestril64 SHARED ${CMAKE_CURRENT_SOURCE_DIR}/document/fake_pestril/kst_fake_pestril64.cc)
set_target_properties(kst_fake_pestril64 PROPERTIES OUTPUT_NAME pestril64 LIBRARY_OUTPUT_DIRECTORY
                      ${CMAKE_CURRENT_BINARY_DIR}/fake_pestril)
add_dependencies(kst_test_document kst_fake_pestril64)
target_compile_definitions(kst_test_document PRIVATE KST_FAKE_PESTRIL_DIR="${CMAKE_CURRENT_BINARY_DIR}/fake_pestril/")

# Layer matrices of the matrix chain tests are laid out with the container
# writer of the raster tests.
target_sources(kst_test_document PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/raster/rmf_writer.cpp)
# TIFF-backed rasters of the display tests are written with the TIFF writer
# of the raster tests.
target_sources(kst_test_document PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/raster/tif_writer.cpp)
# The stand-in selection library that the saved map state calls, in a
# folder the tests make the host program's folder.
set(KST_SELECTIONS_DIR ${CMAKE_CURRENT_BINARY_DIR}/selections)
add_library(kst_fake_selections MODULE ${CMAKE_CURRENT_SOURCE_DIR}/document/fakes/fake_selections.c)
set_target_properties(kst_fake_selections PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${KST_SELECTIONS_DIR} PREFIX "lib" SUFFIX ".so" OUTPUT_NAME talmir64)
add_dependencies(kst_test_document kst_fake_selections)
target_compile_definitions(kst_test_document PRIVATE KST_SELECTIONS_DIR="${KST_SELECTIONS_DIR}")
# A stand-in matrix building library for mapCalcCharacteristic, found on
# the loader's search path of the document tests.
set(KST_FAKE_GRUNDEL_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakegrundel)
add_library(kst_fake_grundel MODULE ${CMAKE_CURRENT_SOURCE_DIR}/document/fakes/fake_grundel.c)
set_target_properties(kst_fake_grundel PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_GRUNDEL_DIR}
                      PREFIX "lib" SUFFIX ".so" OUTPUT_NAME grundel64)
add_dependencies(kst_test_document kst_fake_grundel)
set_property(TEST ${KST_TESTS_document} APPEND PROPERTY ENVIRONMENT "LD_LIBRARY_PATH=${KST_FAKE_GRUNDEL_DIR}")
# Stand-ins of the web-service clients, each in a folder of its own that a
# test makes the host program's folder: the WMS client whole, without one
# entry each, a WCS client without its show entry, and an empty folder.
set(KST_FAKE_WEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakeweb)
file(MAKE_DIRECTORY ${KST_FAKE_WEB_DIR}/none)
foreach(variant full wmsGetImageEx wmsGetPortalVersionUn)
  set(target kst_fake_molvar_${variant})
  add_library(${target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/document/fakes/fake_webclient.c)
  target_compile_definitions(${target} PRIVATE FAKE_WMS=1)
  if(NOT variant STREQUAL "full")
    target_compile_definitions(${target} PRIVATE FAKE_STRIP_${variant}=1)
  endif()
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_WEB_DIR}/${variant}
                        PREFIX "lib" SUFFIX ".so" OUTPUT_NAME molvar64)
  add_dependencies(kst_test_document ${target})
endforeach()
add_library(kst_fake_volnik MODULE ${CMAKE_CURRENT_SOURCE_DIR}/document/fakes/fake_webclient.c)
target_compile_definitions(kst_fake_volnik PRIVATE FAKE_WCS=1)
set_target_properties(kst_fake_volnik PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_WEB_DIR}/wcs
                      PREFIX "lib" SUFFIX ".so" OUTPUT_NAME volnik64)
add_dependencies(kst_test_document kst_fake_volnik molvar64 farsen64 volnik64)
target_compile_definitions(kst_test_document PRIVATE KST_FAKE_WEB_DIR="${KST_FAKE_WEB_DIR}/")

# The raster interface driven from C through the shared library: rasters
# created, reopened as documents and their settings read back in a folder
# of the test's own; the raster import library lies beside the program.
add_executable(kst_test_document_rst_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/rst_c_api_test.c)
target_link_libraries(kst_test_document_rst_c_api PRIVATE kestrum64 m)
add_dependencies(kst_test_document_rst_c_api pestril64)
target_include_directories(kst_test_document_rst_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_rst_c_api COMMAND kst_test_document_rst_c_api ${CMAKE_CURRENT_BINARY_DIR}/rst_c_api)
set_tests_properties(document_rst_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})

# TIFF-backed rasters driven from C through the shared library, over a
# GeoTIFF that gdal_translate writes; a small bridge writes the raster's
# container with the exported raster class.
add_executable(kst_test_document_rsttiff_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/rsttiff_c_api_test.c
               ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/rsttiff_bridge.cc)
target_link_libraries(kst_test_document_rsttiff_c_api PRIVATE kestrum64)
add_dependencies(kst_test_document_rsttiff_c_api pestril64)
target_include_directories(kst_test_document_rsttiff_c_api PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/api
                           ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_rsttiff_c_api COMMAND kst_test_document_rsttiff_c_api ${CMAKE_CURRENT_BINARY_DIR}/rsttiff_c_api)
set_tests_properties(document_rsttiff_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})

# A pure-C host of the sign interface through the shared library: the
# picture of a document, caller signs drawn by the img functions beside the
# document's own painting of them, the line walker and the palette, over the
# map the document tests write first.
set(KST_IMG_C_MAPS ${CMAKE_CURRENT_BINARY_DIR}/img_c_maps)
target_compile_definitions(kst_test_document PRIVATE KST_IMG_C_MAPS="${KST_IMG_C_MAPS}")
set_tests_properties(document.img_c_maps PROPERTIES FIXTURES_SETUP img_c_maps)
add_executable(kst_test_document_img_c_host ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/img_host_c_api_test.c)
target_link_libraries(kst_test_document_img_c_host PRIVATE kestrum64)
target_include_directories(kst_test_document_img_c_host PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(kst_test_document_img_c_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
add_test(NAME document_img_c_host COMMAND kst_test_document_img_c_host ${KST_IMG_C_MAPS})
set_tests_properties(document_img_c_host PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     FIXTURES_REQUIRED img_c_maps)
# Raster elements, blocks, frames and raster files from a C host.
add_executable(kst_test_document_rstelem_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/rstelem_c_api_test.c)
target_link_libraries(kst_test_document_rstelem_c_api PRIVATE kestrum64 m)
target_include_directories(kst_test_document_rstelem_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_rstelem_c_api COMMAND kst_test_document_rstelem_c_api ${CMAKE_CURRENT_BINARY_DIR}/rstelem_c_api)
set_tests_properties(document_rstelem_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})
# Surface models from a C host: the cases, and a model of SciPy's Delaunay
# triangles judged by SciPy's interpolation (skipped without SciPy).
add_executable(kst_test_document_tin_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/tin_c_api_test.c)
target_link_libraries(kst_test_document_tin_c_api PRIVATE kestrum64 m)
target_include_directories(kst_test_document_tin_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(kst_test_document_tin_c_api PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON)
add_test(NAME document_tin_c_api COMMAND kst_test_document_tin_c_api ${CMAKE_CURRENT_BINARY_DIR}/tin_c_api cases)
add_test(NAME document_tin_c_oracle COMMAND kst_test_document_tin_c_api ${CMAKE_CURRENT_BINARY_DIR}/tin_c_oracle oracle
         /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/document/tools/tin_delaunay_oracle.py)
set_tests_properties(document_tin_c_api document_tin_c_oracle PROPERTIES ENVIRONMENT "${KST_TEST_ENV}"
                     TIMEOUT ${KST_TEST_TIMEOUT})
set_tests_properties(document_tin_c_oracle PROPERTIES SKIP_RETURN_CODE 77)
# Height and quality matrix blocks, rectangles and elements from a C host,
# in the quality matrix the document tests write first; the second entry
# judges the reopened grid by GDAL reading it as a GeoTIFF.
set(KST_MTRBLOCKS_C_FILES ${CMAKE_CURRENT_BINARY_DIR}/mtrblocks_c_files)
target_compile_definitions(kst_test_document PRIVATE KST_MTRBLOCKS_C_FILES="${KST_MTRBLOCKS_C_FILES}")
set_tests_properties(document.mtrblocks_c_files PROPERTIES FIXTURES_SETUP mtrblocks_c_files)
add_executable(kst_test_document_mtrblocks_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/mtrblocks_c_api_test.c)
target_link_libraries(kst_test_document_mtrblocks_c_api PRIVATE kestrum64 m)
target_include_directories(kst_test_document_mtrblocks_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_mtrblocks_c_api COMMAND kst_test_document_mtrblocks_c_api ${KST_MTRBLOCKS_C_FILES}
         ${KST_MTRBLOCKS_C_FILES}/values.mtq)
add_test(NAME document_mtrblocks_c_api_gdal COMMAND kst_test_document_mtrblocks_c_api ${KST_MTRBLOCKS_C_FILES}
         ${KST_MTRBLOCKS_C_FILES}/values.mtq oracle)
set_tests_properties(document_mtrblocks_c_api document_mtrblocks_c_api_gdal PROPERTIES ENVIRONMENT "${KST_TEST_ENV}"
                     TIMEOUT ${KST_TEST_TIMEOUT} FIXTURES_REQUIRED mtrblocks_c_files RESOURCE_LOCK mtrblocks_c_files
                     SKIP_RETURN_CODE 77)

# Quality matrices created, described, saved and reopened from C.
add_executable(kst_test_document_mtq_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/mtq_c_api_test.c)
target_link_libraries(kst_test_document_mtq_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_mtq_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME document_mtq_c_api COMMAND kst_test_document_mtq_c_api ${CMAKE_CURRENT_BINARY_DIR}/mtq_c_api)
set_tests_properties(document_mtq_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})
# The stand-in matrix-building library with the building entries, which
# writes real matrices through the library, in a folder the tests make the
# host program's folder; and the C host that builds through it.
set(KST_BUILD_GRUNDEL_DIR ${CMAKE_CURRENT_BINARY_DIR}/buildgrundel)
add_library(kst_build_grundel MODULE ${CMAKE_CURRENT_SOURCE_DIR}/document/fake_grundel/kst_fake_matrix_builder.cc)
target_include_directories(kst_build_grundel PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/api)
target_link_libraries(kst_build_grundel PRIVATE kestrum64)
set_target_properties(kst_build_grundel PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KST_BUILD_GRUNDEL_DIR}
                      PREFIX "lib" SUFFIX ".so" OUTPUT_NAME grundel64)
add_dependencies(kst_test_document kst_build_grundel)
target_compile_definitions(kst_test_document PRIVATE KST_BUILD_GRUNDEL_DIR="${KST_BUILD_GRUNDEL_DIR}/")
add_executable(kst_test_document_mtrbuild_c_api ${CMAKE_CURRENT_SOURCE_DIR}/document/c_api/mtrbuild_c_api_test.c)
target_link_libraries(kst_test_document_mtrbuild_c_api PRIVATE kestrum64)
target_include_directories(kst_test_document_mtrbuild_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(kst_test_document_mtrbuild_c_api kst_build_grundel)
add_test(NAME document_mtrbuild_c_api COMMAND kst_test_document_mtrbuild_c_api ${KST_BUILD_GRUNDEL_DIR}
         ${CMAKE_CURRENT_BINARY_DIR}/mtrbuild_c_api)
set_tests_properties(document_mtrbuild_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})
# cairo draws the reference curve of the painted splines.
pkg_check_modules(KST_DOC_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(kst_test_document PRIVATE PkgConfig::KST_DOC_CAIRO)
