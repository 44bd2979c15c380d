# The settings of the web tree (the CMake preset `web`): Debian's
# emscripten compiles the layers below the programs to WebAssembly with its
# 128-bit vectors and bulk memory, with C++ exceptions caught as natively
# (the board file's and the conversions' errors are exceptions), and the one library taken
# from the host, the header-only JSON reader, comes in through a folder that
# holds it alone, so that no other header of the host's /usr/include mixes
# with emscripten's own.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "FLARVIK_WEB needs emscripten's toolchain: cmake --preset web (apt-get install emscripten)")
endif()
if(FLARVIK_BUILD_UI OR BUILD_TESTING OR FLARVIK_BUILD_PYTHON OR FLARVIK_BUILD_BENCH)
  message(FATAL_ERROR "The web tree builds the core and the page alone: use cmake --preset web")
endif()

# Bulk memory makes the library's memcpy and memset WebAssembly's own
# memory.copy and memory.fill, which the browsers run as native copies
# instead of the library's loops (a generation copies and clears planes).
add_compile_options(-msimd128 -mbulk-memory -fexceptions)
add_link_options(-mbulk-memory -fexceptions)

find_path(FLARVIK_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT FLARVIK_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found (apt-get install nlohmann-json3-dev)")
endif()
set(flarvik_json_dir ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${flarvik_json_dir})
file(CREATE_LINK ${FLARVIK_JSON_INCLUDE}/nlohmann ${flarvik_json_dir}/nlohmann SYMBOLIC)
set(flarvik_json_package ${PROJECT_BINARY_DIR}/host-packages/nlohmann_json)
file(WRITE ${flarvik_json_package}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${flarvik_json_dir})\n"
  "endif()\n")
file(WRITE ${flarvik_json_package}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${flarvik_json_package} CACHE PATH "The JSON reader's headers for the web tree" FORCE)
