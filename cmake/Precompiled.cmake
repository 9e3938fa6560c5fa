# broadside_precompiled(TARGET...): the outside libraries' headers that most engine, game and tool
# sources read (the standard library's containers and strings, glm's vectors, JSON's names) are
# compiled once, for the first target that asks, and every later target reuses them. Only headers
# from outside the project are precompiled, so a change to an engine or game header rebuilds no
# more than before; the full JSON header stays out (a small file pays to load it). Every target
# that reuses them must compile with the first one's flags: the engine's, the game's and the
# tools' libraries do. Configure with -DBROADSIDE_PCH=OFF to compile without (to check that a
# file includes what it uses).
option(BROADSIDE_PCH "Precompile the outside libraries' headers for the engine, game and tools" ON)

function(broadside_precompiled)
  if(NOT BROADSIDE_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    get_property(first GLOBAL PROPERTY BROADSIDE_PCH_FIRST)
    if(first)
      target_precompile_headers(${target} REUSE_FROM ${first})
    else()
      set_property(GLOBAL PROPERTY BROADSIDE_PCH_FIRST ${target})
      target_precompile_headers(${target} PRIVATE
        <algorithm> <array> <cmath> <cstddef> <cstdint> <filesystem> <functional> <map> <memory>
        <optional> <span> <string> <string_view> <unordered_map> <variant> <vector>
        <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp> <glm/gtc/quaternion.hpp>
        <nlohmann/json_fwd.hpp>)
    endif()
  endforeach()
endfunction()
