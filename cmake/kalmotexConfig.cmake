# The kalmotex package: the target kalmotex::kalmotex (the static C++
# library with its header kalmotex/kalmotex.h, and utf8proc, which it
# links) and the target kalmotex::c (the shared library libkalmotex.so with
# its C header kalmotex/c.h).
include(CMakeFindDependencyMacro)
set(_kalmotex_module_path "${CMAKE_MODULE_PATH}")
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
find_dependency(utf8proc)
set(CMAKE_MODULE_PATH "${_kalmotex_module_path}")
unset(_kalmotex_module_path)
include("${CMAKE_CURRENT_LIST_DIR}/kalmotexTargets.cmake")
