# PROJ and GeographicLib are the reference timings of the coordinate benchmarks.
if(TARGET kst_bench_translate_bench)
  target_link_libraries(kst_bench_translate_bench PRIVATE GeographicLib proj)
endif()
# The classifier benchmark lays out its generated classifier with the
# fixture writer of the tests.
if(TARGET kst_bench_rsc_lookup)
  target_sources(kst_bench_rsc_lookup PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp)
  target_include_directories(kst_bench_rsc_lookup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# GEOS is the reference of the metric measures.
if(TARGET kst_bench_metric_measure)
  find_library(KST_BENCH_GEOS_C geos_c)
  find_path(KST_BENCH_GEOS_INCLUDE geos_c.h)
  if(KST_BENCH_GEOS_C AND KST_BENCH_GEOS_INCLUDE)
    target_link_libraries(kst_bench_metric_measure PRIVATE ${KST_BENCH_GEOS_C})
  else()
    message(STATUS "GEOS not installed: the metric measure benchmark is not built")
    set_target_properties(kst_bench_metric_measure PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# cairo's aliased mode is the reference timing of the drawing layer and of
# the screen sign rasterisers.
pkg_check_modules(CAIRO IMPORTED_TARGET cairo)
foreach(bench kst_bench_draw kst_bench_sign_raster kst_bench_dot_line kst_bench_mark_picture kst_bench_text_labels
              kst_bench_vector_signs_bench kst_bench_dash_decor_lines kst_bench_img_signs_bench
              kst_bench_legend_bench)
  if(TARGET ${bench} AND CAIRO_FOUND)
    target_link_libraries(${bench} PRIVATE PkgConfig::CAIRO)
    target_compile_definitions(${bench} PRIVATE KST_BENCH_CAIRO=1)
  endif()
endforeach()
# PROJ's bounds transformation is the reference of the frame translation.
if(TARGET kst_bench_view_bench)
  target_link_libraries(kst_bench_view_bench PRIVATE proj)
endif()
# OGR's GeoPackage reading and inserts are the references of the map read
# and write paths; the map side lays out its maps with the fixture writers
# of the tests.
find_library(KST_BENCH_GDAL gdal)
find_path(KST_BENCH_GDAL_INCLUDE ogr_api.h PATH_SUFFIXES gdal)
foreach(bench kst_bench_map_read_bench kst_bench_map_write_bench kst_bench_gml_export_bench kst_bench_map_transform_bench)
  if(NOT TARGET ${bench})
    continue()
  endif()
  if(KST_BENCH_GDAL AND KST_BENCH_GDAL_INCLUDE)
    target_link_libraries(${bench} PRIVATE ${KST_BENCH_GDAL})
    target_sources(${bench} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(${bench} PRIVATE ${KST_BENCH_GDAL_INCLUDE} ${CMAKE_SOURCE_DIR}/tests)
  else()
    message(STATUS "GDAL development files not installed: ${bench} is not built")
    set_target_properties(${bench} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endforeach()
# The object interface's read benchmark lays out its map with the fixture
# writers of the tests; OGR's GeoPackage loop is its peer where GDAL's
# development files are installed.
if(TARGET kst_bench_object_read_bench)
  target_sources(kst_bench_object_read_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_object_read_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/api)
  if(KST_BENCH_GDAL AND KST_BENCH_GDAL_INCLUDE)
    target_link_libraries(kst_bench_object_read_bench PRIVATE ${KST_BENCH_GDAL})
    target_include_directories(kst_bench_object_read_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
    target_compile_definitions(kst_bench_object_read_bench PRIVATE KST_BENCH_OGR=1)
  else()
    message(STATUS "GDAL development files not installed: the object read benchmark runs without its peer")
  endif()
endif()
# The sorting benchmark lays out its generated map and classifier with the
# fixture writers of the tests.
if(TARGET kst_bench_sort_bench)
  target_sources(kst_bench_sort_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_sort_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The paint benchmark writes its map with the fixture writers of the tests.
if(TARGET kst_bench_paint_bench)
  target_sources(kst_bench_paint_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/object_semantics.cpp)
  target_include_directories(kst_bench_paint_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(kst_bench_paint_bench PRIVATE ${CMAKE_DL_LIBS})
  # cairo's antialiased fill and stroke of the same shapes is the reference
  # of the painting at visual type 6.
  if(CAIRO_FOUND)
    target_link_libraries(kst_bench_paint_bench PRIVATE PkgConfig::CAIRO)
    target_compile_definitions(kst_bench_paint_bench PRIVATE KST_BENCH_CAIRO=1)
  else()
    message(STATUS "cairo development files not installed: the paint benchmark runs without its cairo peer")
  endif()
endif()
# libtiff's opening of a BigTIFF with as many tiles is the reference of the
# container file's opening.
if(TARGET kst_bench_rmf_open_bench)
  pkg_check_modules(KST_BENCH_TIFF IMPORTED_TARGET libtiff-4)
  if(KST_BENCH_TIFF_FOUND)
    target_link_libraries(kst_bench_rmf_open_bench PRIVATE PkgConfig::KST_BENCH_TIFF)
  else()
    message(STATUS "libtiff development files not installed: the container file benchmark is not built")
    set_target_properties(kst_bench_rmf_open_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GEOS prepared geometry is the reference of the hit tests.
if(TARGET kst_bench_hit_test)
  find_library(KST_BENCH_HIT_GEOS_C geos_c)
  if(KST_BENCH_HIT_GEOS_C)
    target_link_libraries(kst_bench_hit_test PRIVATE ${KST_BENCH_HIT_GEOS_C})
  else()
    set_target_properties(kst_bench_hit_test PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GEOS's buffers and prepared containment are the reference of the zone
# builders and the point-in-polygon testers.
if(TARGET kst_bench_zone_bench)
  find_library(KST_BENCH_ZONE_GEOS_C geos_c)
  if(KST_BENCH_ZONE_GEOS_C)
    target_link_libraries(kst_bench_zone_bench PRIVATE ${KST_BENCH_ZONE_GEOS_C})
  else()
    message(STATUS "GEOS not installed: the zone benchmark is not built")
    set_target_properties(kst_bench_zone_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The server read benchmark reads from the tests' own map server process
# (built here when the tests are not).
if(TARGET kst_bench_server_read_bench)
  if(NOT TARGET kst_server_peer)
    file(GLOB KST_SERVER_PEER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/server_peer/*.cpp)
    add_executable(kst_server_peer ${KST_SERVER_PEER_SOURCES})
    target_link_libraries(kst_server_peer PRIVATE pthread)
  endif()
  target_sources(kst_bench_server_read_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/peer_process.cpp)
  target_include_directories(kst_bench_server_read_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server)
  target_compile_definitions(kst_bench_server_read_bench PRIVATE KST_SERVER_PEER="$<TARGET_FILE:kst_server_peer>")
  add_dependencies(kst_bench_server_read_bench kst_server_peer)
endif()
# The server cache benchmark fills its cache from the same map server.
if(TARGET kst_bench_server_cache_bench)
  if(NOT TARGET kst_server_peer)
    file(GLOB KST_SERVER_PEER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/server_peer/*.cpp)
    add_executable(kst_server_peer ${KST_SERVER_PEER_SOURCES})
    target_link_libraries(kst_server_peer PRIVATE pthread)
  endif()
  target_sources(kst_bench_server_cache_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/peer_process.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_server_cache_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server
                             ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(kst_bench_server_cache_bench PRIVATE KST_SERVER_PEER="$<TARGET_FILE:kst_server_peer>")
  add_dependencies(kst_bench_server_cache_bench kst_server_peer)
endif()
# GEOS is the reference of the template overlay engine's cut and check.
if(TARGET kst_bench_crossobject_bench)
  find_library(KST_BENCH_GEOS_OVL geos_c)
  if(KST_BENCH_GEOS_OVL)
    target_link_libraries(kst_bench_crossobject_bench PRIVATE ${KST_BENCH_GEOS_OVL})
  else()
    set_target_properties(kst_bench_crossobject_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GEOS is the reference of the overlay cut and of the crossing search.
if(TARGET kst_bench_overlay_cut_bench)
  find_library(KST_BENCH_OVERLAY_GEOS_C geos_c)
  if(KST_BENCH_OVERLAY_GEOS_C)
    target_link_libraries(kst_bench_overlay_cut_bench PRIVATE ${KST_BENCH_OVERLAY_GEOS_C})
  else()
    message(STATUS "GEOS not installed: the overlay cut benchmark is not built")
    set_target_properties(kst_bench_overlay_cut_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GEOS is the reference of the union and the remainder.
if(TARGET kst_bench_union_bench)
  find_library(KST_BENCH_UNION_GEOS_C geos_c)
  if(KST_BENCH_UNION_GEOS_C)
    target_link_libraries(kst_bench_union_bench PRIVATE ${KST_BENCH_UNION_GEOS_C})
  else()
    message(STATUS "GEOS not installed: the union benchmark is not built")
    set_target_properties(kst_bench_union_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# zlib level 1 and libtiff's LZW tiles are the references of the block coders.
if(TARGET kst_bench_block_coders)
  pkg_check_modules(KST_BENCH_CODER_TIFF IMPORTED_TARGET libtiff-4)
  if(KST_BENCH_CODER_TIFF_FOUND)
    target_link_libraries(kst_bench_block_coders PRIVATE PkgConfig::KST_BENCH_CODER_TIFF ZLIB::ZLIB)
  else()
    message(STATUS "libtiff development files not installed: the block coder benchmark is not built")
    set_target_properties(kst_bench_block_coders PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GEOS prepared geometry and its STR tree are the references of the object
# search at a place; the map is laid out with the fixture writers.
if(TARGET kst_bench_whatobject_bench)
  find_library(KST_BENCH_SEEK_GEOS_C geos_c)
  find_path(KST_BENCH_SEEK_GEOS_INCLUDE geos_c.h)
  if(KST_BENCH_SEEK_GEOS_C AND KST_BENCH_SEEK_GEOS_INCLUDE)
    target_sources(kst_bench_whatobject_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(kst_bench_whatobject_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(kst_bench_whatobject_bench PRIVATE ${KST_BENCH_SEEK_GEOS_C})
  else()
    message(STATUS "GEOS not installed: the object search benchmark is not built")
    set_target_properties(kst_bench_whatobject_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# cairo's repeating pattern fill and GEOS-cut stripes are the references of
# the hatching and mark-fill benchmark.
if(TARGET kst_bench_hatch_bench)
  find_library(KST_BENCH_HATCH_GEOS_C geos_c)
  if(KST_BENCH_HATCH_GEOS_C AND CAIRO_FOUND)
    target_link_libraries(kst_bench_hatch_bench PRIVATE ${KST_BENCH_HATCH_GEOS_C} PkgConfig::CAIRO)
    target_compile_definitions(kst_bench_hatch_bench PRIVATE KST_BENCH_CAIRO=1)
  else()
    message(STATUS "GEOS or cairo not installed: the hatching benchmark is not built")
    set_target_properties(kst_bench_hatch_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The document search benchmark lays out its three maps with the fixture
# writers of the tests; GEOS (a prepared count and an STRtree) is its peer.
if(TARGET kst_bench_site_search_bench)
  find_library(KST_BENCH_GEOS_C_SEARCH geos_c)
  find_path(KST_BENCH_GEOS_INCLUDE_SEARCH geos_c.h)
  if(KST_BENCH_GEOS_C_SEARCH AND KST_BENCH_GEOS_INCLUDE_SEARCH)
    target_sources(kst_bench_site_search_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(kst_bench_site_search_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/api)
    target_link_libraries(kst_bench_site_search_bench PRIVATE ${KST_BENCH_GEOS_C_SEARCH})
  else()
    message(STATUS "GEOS not installed: the document search benchmark is not built")
    set_target_properties(kst_bench_site_search_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The served map benchmark reads a map of the sheet writer from the tests'
# own map server process, beside the same files read locally.
if(TARGET kst_bench_remote_map_bench)
  if(NOT TARGET kst_server_peer)
    file(GLOB KST_SERVER_PEER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/server_peer/*.cpp)
    add_executable(kst_server_peer ${KST_SERVER_PEER_SOURCES})
    target_link_libraries(kst_server_peer PRIVATE pthread)
  endif()
  target_sources(kst_bench_remote_map_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server/peer_process.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_remote_map_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/server
                             ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/api)
  target_compile_definitions(kst_bench_remote_map_bench PRIVATE KST_SERVER_PEER="$<TARGET_FILE:kst_server_peer>")
  add_dependencies(kst_bench_remote_map_bench kst_server_peer)
endif()
# The copying benchmark lays out its classifiers with the fixture writer.
if(TARGET kst_bench_rsc_copy_bench)
  target_sources(kst_bench_rsc_copy_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp)
  target_include_directories(kst_bench_rsc_copy_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The import benchmark writes its classifier with the fixture writer.
if(TARGET kst_bench_import_bench)
  target_sources(kst_bench_import_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp)
  target_include_directories(kst_bench_import_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The road-network benchmark writes its network map with the tests' writer
# and measures Boost's Dijkstra on the same edge graph beside it.
if(TARGET kst_bench_net_path_bench)
  target_sources(kst_bench_net_path_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/network/net_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/test_paths.cpp)
  target_include_directories(kst_bench_net_path_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/api)
  target_compile_definitions(kst_bench_net_path_bench PRIVATE KST_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  find_path(KST_BENCH_BOOST_GRAPH_INCLUDE boost/graph/compressed_sparse_row_graph.hpp)
  if(KST_BENCH_BOOST_GRAPH_INCLUDE)
    target_include_directories(kst_bench_net_path_bench SYSTEM PRIVATE ${KST_BENCH_BOOST_GRAPH_INCLUDE})
    target_compile_definitions(kst_bench_net_path_bench PRIVATE KST_HAVE_BOOST_GRAPH=1)
endif()
endif()
# The height matrix benchmark binds GDAL at run time (dlopen); GDAL's header
# gives it the types of the calls.
if(TARGET kst_bench_mtr_height_bench)
  if(KST_BENCH_GDAL_INCLUDE)
    target_include_directories(kst_bench_mtr_height_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
    target_link_libraries(kst_bench_mtr_height_bench PRIVATE ${CMAKE_DL_LIBS})
  else()
    message(STATUS "GDAL development files not installed: kst_bench_mtr_height_bench is not built")
    set_target_properties(kst_bench_mtr_height_bench PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
endif()
# The area walk benchmark lays out its map with the fixture writers of the
# tests; GEOS (a prepared area over every feature, and an STRtree pass) is
# its peer.
if(TARGET kst_bench_select_area_bench)
  find_library(KST_BENCH_GEOS_AREA geos_c)
  find_path(KST_BENCH_GEOS_AREA_INCLUDE geos_c.h)
  if(KST_BENCH_GEOS_AREA AND KST_BENCH_GEOS_AREA_INCLUDE)
    target_link_libraries(kst_bench_select_area_bench PRIVATE ${KST_BENCH_GEOS_AREA})
    target_sources(kst_bench_select_area_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(kst_bench_select_area_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  else()
    message(STATUS "GEOS not installed: the area walk benchmark is not built")
    set_target_properties(kst_bench_select_area_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The raster transformation benchmark calls the raster import library's
# entry compiled into it.
if(TARGET kst_bench_rst_reform_bench)
  target_sources(kst_bench_rst_reform_bench PRIVATE ${CMAKE_SOURCE_DIR}/platform/pestril/kst_pestril64.cc)
endif()
# The formula benchmark lays out its classifier with the fixture writer of
# the tests.
if(TARGET kst_bench_formula_bench)
  target_sources(kst_bench_formula_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp)
  target_include_directories(kst_bench_formula_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The 256-colour picture benchmark writes its map with the fixture writers
# of the tests; ImageMagick's convert is its reference, run as a command.
if(TARGET kst_bench_picture_bench)
  target_sources(kst_bench_picture_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/object_semantics.cpp)
  target_include_directories(kst_bench_picture_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The screen image benchmark writes its map with the fixture writers of the
# tests.
if(TARGET kst_bench_screen_bench)
  target_sources(kst_bench_screen_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/object_semantics.cpp)
  target_include_directories(kst_bench_screen_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The legend sample benchmark writes its classifier and map with the
# fixture writers of the tests.
if(TARGET kst_bench_legend_bench)
  target_sources(kst_bench_legend_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/object_semantics.cpp)
  target_include_directories(kst_bench_legend_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# GEOS prepared geometry and unary union are the references of the relation
# code and of the voids; the map is laid out with the fixture writers.
if(TARGET kst_bench_objcross_bench)
  find_library(KST_BENCH_OBJCROSS_GEOS_C geos_c)
  if(KST_BENCH_OBJCROSS_GEOS_C)
    target_link_libraries(kst_bench_objcross_bench PRIVATE ${KST_BENCH_OBJCROSS_GEOS_C})
    target_sources(kst_bench_objcross_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(kst_bench_objcross_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  else()
    message(STATUS "GEOS not installed: the relation and void benchmark is not built")
    set_target_properties(kst_bench_objcross_bench PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
endif()
# GDAL's warper is the peer of the WMS mapping path; the document side lays
# out its map with the fixture writers of the tests.
if(TARGET kst_bench_wms_reproject_bench)
  if(KST_BENCH_GDAL AND KST_BENCH_GDAL_INCLUDE)
    target_link_libraries(kst_bench_wms_reproject_bench PRIVATE ${KST_BENCH_GDAL})
    target_sources(kst_bench_wms_reproject_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(kst_bench_wms_reproject_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE} ${CMAKE_SOURCE_DIR}/tests)
  else()
    message(STATUS "GDAL development files not installed: the WMS mapping benchmark is not built")
    set_target_properties(kst_bench_wms_reproject_bench PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
endif()
# GDAL's RasterIO from a tiled LZW GeoTIFF with overviews is the reference
# of the raster display.
if(TARGET kst_bench_rst_show_bench)
  if(KST_BENCH_GDAL AND KST_BENCH_GDAL_INCLUDE)
    target_link_libraries(kst_bench_rst_show_bench PRIVATE ${KST_BENCH_GDAL})
    target_include_directories(kst_bench_rst_show_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
  else()
    message(STATUS "GDAL development files not installed: kst_bench_rst_show_bench is not built")
    set_target_properties(kst_bench_rst_show_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The legend XML benchmark writes its classifier and map with the fixture
# writers of the tests.
if(TARGET kst_bench_legend_xml_bench)
  target_sources(kst_bench_legend_xml_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp ${CMAKE_SOURCE_DIR}/tests/common/object_semantics.cpp)
  target_include_directories(kst_bench_legend_xml_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# libtiff's tile loop is the reference of the own TIFF reader.
if(TARGET kst_bench_tif_read_bench)
  find_package(TIFF)
  if(TIFF_FOUND)
    target_link_libraries(kst_bench_tif_read_bench PRIVATE TIFF::TIFF)
  else()
    message(STATUS "libtiff not installed: the TIFF read benchmark is not built")
    set_target_properties(kst_bench_tif_read_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The visibility-zone benchmark lays out its map with the fixture writers of
# the tests; GDAL's viewshed, bound at run time, is its peer.
if(TARGET kst_bench_visibility_zone_bench)
  target_sources(kst_bench_visibility_zone_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_visibility_zone_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(KST_BENCH_GDAL_INCLUDE)
    target_include_directories(kst_bench_visibility_zone_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
  else()
    message(STATUS "GDAL development files not installed: the visibility-zone benchmark is not built")
    set_target_properties(kst_bench_visibility_zone_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GDAL's nearest-neighbour window reads are the reference of the TIFF
# painter.
if(TARGET kst_bench_ttif_paint_bench)
  if(KST_BENCH_GDAL AND KST_BENCH_GDAL_INCLUDE)
    target_link_libraries(kst_bench_ttif_paint_bench PRIVATE ${KST_BENCH_GDAL})
    target_include_directories(kst_bench_ttif_paint_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
  else()
    message(STATUS "GDAL development files not installed: the TIFF paint benchmark is not built")
    set_target_properties(kst_bench_ttif_paint_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The matrix block benchmark binds GDAL at run time (dlopen); GDAL's header
# gives it the types of the calls.
if(TARGET kst_bench_mtr_blocks_bench)
  if(KST_BENCH_GDAL_INCLUDE)
    target_include_directories(kst_bench_mtr_blocks_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
    target_link_libraries(kst_bench_mtr_blocks_bench PRIVATE ${CMAKE_DL_LIBS})
  else()
    message(STATUS "GDAL development files not installed: kst_bench_mtr_blocks_bench is not built")
    set_target_properties(kst_bench_mtr_blocks_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GDAL's colour relief and hillshade (the gdaldem library entry) are the
# reference of the height matrix display.
if(TARGET kst_bench_mtr_show_bench)
  if(KST_BENCH_GDAL AND KST_BENCH_GDAL_INCLUDE)
    target_link_libraries(kst_bench_mtr_show_bench PRIVATE ${KST_BENCH_GDAL})
    target_include_directories(kst_bench_mtr_show_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
  else()
    message(STATUS "GDAL development files not installed: kst_bench_mtr_show_bench is not built")
    set_target_properties(kst_bench_mtr_show_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# GEOS prepared polygons are the reference of the atlas item picking; the
# atlas takes the area-list classifier written at build time.
if(TARGET kst_bench_atlas_pick_bench)
  find_library(KST_BENCH_ATLAS_GEOS_C geos_c)
  if(KST_BENCH_ATLAS_GEOS_C)
    target_link_libraries(kst_bench_atlas_pick_bench PRIVATE ${KST_BENCH_ATLAS_GEOS_C})
    target_compile_definitions(kst_bench_atlas_pick_bench PRIVATE KST_AREALIST_RSC="${KST_AREALIST_RSC}")
    add_dependencies(kst_bench_atlas_pick_bench kst_arealist)
  else()
    message(STATUS "GEOS not installed: the atlas picking benchmark is not built")
    set_target_properties(kst_bench_atlas_pick_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The raster creation benchmark binds GDAL at run time (dlopen) too.
if(TARGET kst_bench_rst_create_bench)
  if(KST_BENCH_GDAL_INCLUDE)
    target_include_directories(kst_bench_rst_create_bench PRIVATE ${KST_BENCH_GDAL_INCLUDE})
    target_link_libraries(kst_bench_rst_create_bench PRIVATE ${CMAKE_DL_LIBS})
  else()
    message(STATUS "GDAL development files not installed: kst_bench_rst_create_bench is not built")
    set_target_properties(kst_bench_rst_create_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
# The adjusted filtering benchmark writes its maps with the fixture writers
# of the tests.
if(TARGET kst_bench_general_filter_bench)
  target_sources(kst_bench_general_filter_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_general_filter_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# PROJ's array transformation is the reference of a user map rewritten into
# the document's system; the user map's document map is laid out with the
# fixture writers of the tests.
if(TARGET kst_bench_site_transform_bench)
  target_link_libraries(kst_bench_site_transform_bench PRIVATE proj)
  target_sources(kst_bench_site_transform_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
  target_include_directories(kst_bench_site_transform_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# GEOS's projection, interpolation and distance are the references of the
# nearest point on a line and of the distance between objects; the map is
# laid out with the fixture writers.
if(TARGET kst_bench_nearest_point_bench)
  find_library(KST_BENCH_NEAREST_GEOS_C geos_c)
  if(KST_BENCH_NEAREST_GEOS_C)
    target_link_libraries(kst_bench_nearest_point_bench PRIVATE ${KST_BENCH_NEAREST_GEOS_C})
    target_sources(kst_bench_nearest_point_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp
                   ${CMAKE_SOURCE_DIR}/tests/common/map_writer.cpp)
    target_include_directories(kst_bench_nearest_point_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  else()
    message(STATUS "GEOS not installed: the nearest point benchmark is not built")
    set_target_properties(kst_bench_nearest_point_bench PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
