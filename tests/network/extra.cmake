# Boost's Dijkstra over the edge graph judges the path search; without its
# headers that test is left out.
find_path(KST_BOOST_GRAPH_INCLUDE boost/graph/dijkstra_shortest_paths.hpp)
if(KST_BOOST_GRAPH_INCLUDE)
  target_include_directories(kst_test_network SYSTEM PRIVATE ${KST_BOOST_GRAPH_INCLUDE})
  target_compile_definitions(kst_test_network PRIVATE KST_HAVE_BOOST_GRAPH=1)
endif()
