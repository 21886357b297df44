# Proves that the include roots of the folders follow the layer order: from
# each folder's root every header of itself and of the folders below it is
# visible and no header of a folder above it; and that an include against the
# order fails to compile; and that no include climbs out of its folder with
# "../". Run by ctest:
#   cmake -DCOMPILER=... -DSOURCE_DIR=... -DVIEWS=... -DLAYERS=a,b,... -DWORK_DIR=... -P check_layers.cmake
string(REPLACE "," ";" LAYERS "${LAYERS}")
# The compiler's messages are matched below: untranslated whatever the
# caller's language.
set(ENV{LC_ALL} C)
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures 0)

# One header of every folder that has headers.
set(sample_folders)
foreach(dir ${LAYERS})
  file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${dir}/*.h)
  if(headers)
    list(SORT headers)
    list(GET headers 0 sample_${dir})
    list(APPEND sample_folders ${dir})
  endif()
endforeach()

set(position 0)
foreach(dir ${LAYERS})
  set(probe "")
  set(below_or_self 1)
  foreach(other ${LAYERS})
    if(DEFINED sample_${other})
      string(APPEND probe "#if __has_include(\"${sample_${other}}\") != ${below_or_self}\n"
                          "#error \"${dir}: wrong visibility of ${sample_${other}}\"\n#endif\n")
    endif()
    if(other STREQUAL dir)
      set(below_or_self 0)
    endif()
  endforeach()
  file(WRITE ${WORK_DIR}/visible_${dir}.cpp "${probe}")
  execute_process(COMMAND ${COMPILER} -std=c++20 -E -o /dev/null -I${VIEWS}/${dir} -I${SOURCE_DIR}/api
                          ${WORK_DIR}/visible_${dir}.cpp
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message("${errors}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A real include against the order: the lowest folder with headers includes
# a header of the highest one, and the compiler must refuse it.
list(LENGTH sample_folders count)
if(count GREATER 1)
  list(GET sample_folders 0 lowest)
  list(GET sample_folders -1 highest)
  file(WRITE ${WORK_DIR}/against_order.cpp "#include \"${sample_${highest}}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${VIEWS}/${lowest} -I${SOURCE_DIR}/api
                          ${WORK_DIR}/against_order.cpp
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(result EQUAL 0 OR NOT errors MATCHES "No such file or directory")
    message("${lowest} could include ${sample_${highest}}: ${errors}")
    math(EXPR failures "${failures} + 1")
  endif()
endif()

# A path that climbs out of its folder would pass by the include roots.
foreach(dir ${LAYERS})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.c
       ${SOURCE_DIR}/${dir}/*.inc)
  foreach(f ${files})
    file(STRINGS ${f} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    if(climbing)
      message("${f}: ${climbing}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer checks failed")
endif()
message("layers: ${LAYERS}")
