# broadside_test_build(TARGET): compiles a test binary the quick way. The test files of one folder
# go to one compiler run (a unity build: what they all include, and the templates they all
# instantiate, from the test framework to the JSON parser, are compiled once per folder, not once
# per file), so names local to one test file must differ from those of the others in its folder.
# With more than one folder, the outside libraries' headers every test file reads are precompiled
# once for the target as well. Only headers from outside the project are precompiled, so a change
# to an engine or game header rebuilds no more than before. Configure with
# -DBROADSIDE_UNITY_TESTS=OFF to compile each test file on its own (to check that it includes
# what it uses).
option(BROADSIDE_UNITY_TESTS "Compile the tests in batches, with precompiled library headers" ON)

function(broadside_test_build target)
  if(NOT BROADSIDE_UNITY_TESTS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  set(groups)
  foreach(source IN LISTS sources)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY)
    if(IS_ABSOLUTE ${source})
      get_filename_component(folder ${source} DIRECTORY)
    endif()
    file(RELATIVE_PATH folder ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/)
    set_property(SOURCE ${source} PROPERTY UNITY_GROUP "${target}/${folder}")
    list(APPEND groups "${target}/${folder}")
  endforeach()
  list(REMOVE_DUPLICATES groups)
  list(LENGTH groups count)
  if(count LESS 2)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <algorithm> <cmath> <filesystem> <fstream> <functional> <map> <memory> <optional> <set>
    <sstream> <string> <string_view> <unordered_map> <variant> <vector>)
endfunction()
