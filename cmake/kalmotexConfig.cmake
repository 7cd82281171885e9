# The kalmotex package: the target kalmotex::kalmotex (static library, its
# header kalmotex/kalmotex.h and utf8proc, which it links).
include("${CMAKE_CURRENT_LIST_DIR}/kalmotexTargets.cmake")
