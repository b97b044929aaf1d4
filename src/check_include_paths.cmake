# Run by the build before a layer's library compiles (see CMakeLists.txt):
# fails when a source of the layer names a header by a path that climbs out
# of its folder ("../browse/archive_design.h"). The include roots cannot stop
# such a path, since a quoted include is looked for beside the including file
# first; every header of ours is named "layer/name.h" instead.
#
#   cmake -DSTAMP=<file written when all is well> -DSOURCES=<file;...> -P check_include_paths.cmake
set(faults "")
foreach(source ${SOURCES})
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${source}: #include \"${header}\" climbs out of its layer's folder,")
      list(APPEND faults "  name the header as \"layer/name.h\"")
    endif()
  endforeach()
endforeach()
if(faults)
  # Printed as they stand: a fatal error's text would be wrapped.
  string(JOIN "\n" report ${faults})
  message(NOTICE "${report}")
  message(FATAL_ERROR "an include path climbs out of its layer's folder")
endif()
file(TOUCH "${STAMP}")
