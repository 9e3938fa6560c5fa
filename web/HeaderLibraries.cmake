# Debian's nlohmann-json, GLM and stb for the browser build. They live in /usr/include, which must
# not be on Emscripten's include path (the host's C library is there too): each is linked into a
# folder of its own under the build tree.
set(BROADSIDE_HOST_INCLUDE /usr/include)
set(staged ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${staged})
foreach(dir nlohmann glm)
  if(NOT EXISTS ${BROADSIDE_HOST_INCLUDE}/${dir})
    message(FATAL_ERROR "no ${BROADSIDE_HOST_INCLUDE}/${dir} (bash scripts/setup installs it)")
  endif()
  file(CREATE_LINK ${BROADSIDE_HOST_INCLUDE}/${dir} ${staged}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${staged})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${staged})
set(STB_INCLUDE_DIR ${BROADSIDE_HOST_INCLUDE}/stb CACHE PATH "stb headers")

# Every source of the browser build: the library gaps filled, exceptions as WebAssembly's own
# (the engine reports bad data files by exceptions; Emscripten's default would abort instead),
# and the coroutine header this library still keeps under experimental/ (engine/time/Coroutine.h).
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/compat/LibraryGaps.h -fwasm-exceptions
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
