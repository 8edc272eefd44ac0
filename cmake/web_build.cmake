# The browser build (Emscripten, `cmake --preset web`). Its libraries come from the cache that
# tools/web/build_deps.sh fills (Box2D compiled from Debian's source, the header-only libraries
# linked in from Debian's packages); its content is built by a native sub-build, since the
# content tools (picture rasteriser, sound synthesizer) run on the build machine.
set(CHALICE_WEB_CACHE "$ENV{CHALICE_WEB_CACHE}" CACHE PATH "Cache of the web build's libraries (default ~/.cache/chalice-web)")
if(NOT CHALICE_WEB_CACHE)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(CHALICE_WEB_CACHE "$ENV{XDG_CACHE_HOME}/chalice-web" CACHE PATH "" FORCE)
  else()
    set(CHALICE_WEB_CACHE "$ENV{HOME}/.cache/chalice-web" CACHE PATH "" FORCE)
  endif()
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${PROJECT_SOURCE_DIR}/tools/web/build_deps.sh ${CHALICE_WEB_CACHE}
  RESULT_VARIABLE deps_result
  OUTPUT_VARIABLE CHALICE_WEB_SYSROOT
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "tools/web/build_deps.sh failed (see ${CHALICE_WEB_CACHE}/build/*.log)")
endif()

# Package configurations for the header-only libraries, pointing at the cache's include folder
# rather than /usr/include, whose C library headers must not shadow Emscripten's.
set(web_packages ${CMAKE_BINARY_DIR}/web_packages)
foreach(entry "nlohmann_json;nlohmann_json::nlohmann_json;3.11.2" "glm;glm::glm;0.9.9" "CLI11;CLI11::CLI11;2.3.1")
  list(GET entry 0 name)
  list(GET entry 1 target)
  list(GET entry 2 version)
  file(WRITE ${web_packages}/${name}/${name}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${CHALICE_WEB_SYSROOT}/include\")\n"
    "endif()\n")
  file(WRITE ${web_packages}/${name}/${name}ConfigVersion.cmake
    "set(PACKAGE_VERSION ${version})\n"
    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
    "else()\n  set(PACKAGE_VERSION_COMPATIBLE TRUE)\nendif()\n")
  set(${name}_DIR ${web_packages}/${name} CACHE PATH "" FORCE)
endforeach()
set(box2d_DIR ${CHALICE_WEB_SYSROOT}/lib/cmake/box2d CACHE PATH "" FORCE)
list(APPEND CMAKE_FIND_ROOT_PATH ${CHALICE_WEB_SYSROOT})

# Scene and record reading throws inside the engine: WebAssembly's own exception handling keeps
# that cheap (no JavaScript round trip per call).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Sequences hand control from one coroutine to the next (symmetric transfer), which needs
# WebAssembly tail calls. The toolchain's libc++ has coroutines only as the Coroutines TS header
# (engine/sequence/coroutine.hpp), and clang says so on every use.
# Only those required tail calls are made: this clang (14) turns ordinary calls in tail position
# into tail calls that can hand a by-value argument (a colour, a vector) over in stack memory the
# call has already released, so the callee reads a half-overwritten value.
add_compile_options(-mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

# Reproducible builds: the same commit gives the same site from any folder, so a rebuild keeps the
# players' cached files and ships no builder's path. Source and build folders are named relatively
# in anything the compiler writes (__FILE__ in asserts of the libraries, debug data); the build
# folder lies inside the source folder, and the library cache sits in the builder's home.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${CHALICE_WEB_SYSROOT}/=web-sysroot/)
