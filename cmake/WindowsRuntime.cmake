# A Windows build: the MinGW runtime DLLs every program needs (the C++
# library, GCC's unwinder, the POSIX threads), put beside the programs in
# bin/, and how the tests run them under Wine (ctest starts each through
# CMAKE_CROSSCOMPILING_EMULATOR, the toolchain file's wine).
set(QUORVEL_WINDOWS_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" REALPATH)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is missing")
  endif()
  list(APPEND QUORVEL_WINDOWS_RUNTIME_DLLS ${path})
endforeach()
file(COPY ${QUORVEL_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bin)

# Wine finds a program's DLLs in its folder and in WINEPATH: the tests,
# which stay in their own folders, find them in bin/ (runtime and Qt's).
# Their Wine prefix is the build's own, so that no test touches ~/.wine.
set(QUORVEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
# WINELOADER: the loader Wine starts its own helper processes with (Debian's
# /usr/bin/wine sets it; wine64 run directly needs it said).
set(QUORVEL_WINE_ENVIRONMENT
    "WINEPREFIX=${QUORVEL_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINEPATH=Z:${CMAKE_BINARY_DIR}/bin" "WINELOADER=${CMAKE_CROSSCOMPILING_EMULATOR}")

# quorvel_deploy_windows_qt(): after find_package(Qt6), the Qt DLLs and the
# plugins the browser loads (the windows and offscreen platforms, the
# Windows style, the icon format) beside the programs in bin/, where Qt looks
# for them, so that bin/ runs as it is and is what the packages hold.
# (windeployqt is not built when Qt is cross-compiled.)
function(quorvel_deploy_windows_qt)
  get_target_property(core Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT core)
    get_target_property(core Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin ${core} DIRECTORY)
  get_filename_component(qt_prefix ${qt_bin} DIRECTORY)
  set(bin ${CMAKE_BINARY_DIR}/bin)
  # Qt Test too, for the tests, which find their DLLs in bin/ (WINEPATH);
  # the packages leave it out.
  file(COPY ${qt_bin}/Qt6Core.dll ${qt_bin}/Qt6Gui.dll ${qt_bin}/Qt6Widgets.dll
            ${qt_bin}/Qt6Test.dll DESTINATION ${bin})
  foreach(plugin platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
                 imageformats/qico.dll)
    get_filename_component(kind ${plugin} DIRECTORY)
    file(COPY ${qt_prefix}/plugins/${plugin} DESTINATION ${bin}/${kind})
  endforeach()
endfunction()
