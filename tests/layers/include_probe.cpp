// Compiled once per probe with the header it is to include; see CMakeLists.txt.
#include QUORVEL_PROBE_HEADER
