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
