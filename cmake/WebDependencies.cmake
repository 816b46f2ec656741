# The dependencies of the browser build (em++ from Debian's emscripten): the same targets the
# native build gets from find_package, made from what emscripten itself provides.

# em++ must not see the host's /usr/include (its C library headers would shadow emscripten's):
# the header-only libraries we use are reached through a folder of links to them alone.
set(TP_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${TP_WEB_INCLUDE})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${TP_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${TP_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${TP_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${TP_WEB_INCLUDE})
# One thread: the browser build has no worker threads.
add_library(Threads::Threads INTERFACE IMPORTED)
# WebGL 2 is OpenGL ES 3.0; FULL_ES3 emulates the client-side parts WebGL leaves out.
add_library(PkgConfig::TP_GL INTERFACE IMPORTED)
target_link_options(PkgConfig::TP_GL INTERFACE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)

# emscripten's OpenAL, on Web Audio.
add_library(PkgConfig::TP_AL INTERFACE IMPORTED)
target_link_options(PkgConfig::TP_AL INTERFACE -lopenal)

# nlohmann-json throws, and emscripten turns exceptions off unless every object and the link
# ask for them.
add_compile_options(-fwasm-exceptions)
# clang warns of a few things GCC, which the native build's -Werror answers to, does not look at;
# they are no faults, and the browser build must not break where the native one passes.
target_compile_options(tp_flags INTERFACE
  -Wno-unused-const-variable -Wno-unused-private-field -Wno-unused-lambda-capture)
# std::bit_cast, which this libc++ lacks.
add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/StdCompat.h")
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

if(TP_BUILD_TESTS)
  # GoogleTest from the sources Debian ships, compiled by em++ like everything else.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # (Its build defines the GTest:: targets the tests link.)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
