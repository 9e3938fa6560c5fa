# Fails when a file includes a folder above its own layer, or what its tree must not know of:
# the engine knows nothing of the game, and neither knows the apps, the tests or the benchmarks.
# Run as `cmake -DROOT=<source dir> [-DTREE=engine|game] -P cmake/LayerCheck.cmake`; every build
# runs it (broadside_layer_check in cmake/LayerCheckTarget.cmake).
#
# The engine:
#   services, time  ->  core  ->  data  ->  physics, ui, audio  ->  adverts  ->  replay, render
#   ->  Engine.h (every engine type and system)  ->  platform
# `Engine` stands for engine/Engine.h and .cpp, the engine as a whole.
#
# The game, above the whole engine:
#   kinds, score, options, pooling  ->  performance, ads  ->  weapons, shop, stage  ->  enemies
#   ->  menus
# `Game` stands for the files in game/ itself (registration and the static resets), which every
# folder may include and which include no folder.
set(engine_below_services "")
set(engine_below_time "")
set(engine_below_core services time)
set(engine_below_data core ${engine_below_core})
set(engine_below_physics data ${engine_below_data})
set(engine_below_ui data ${engine_below_data})
set(engine_below_audio data ${engine_below_data})
set(engine_below_adverts ui ${engine_below_ui})
set(engine_below_render adverts physics ui audio ${engine_below_adverts})
set(engine_below_replay adverts ${engine_below_adverts})
set(engine_below_Engine render replay ${engine_below_render})
set(engine_below_platform Engine ${engine_below_Engine})

set(game_below_Game "")
set(game_below_kinds Game)
set(game_below_score Game)
set(game_below_options Game)
set(game_below_pooling Game)
set(game_below_performance options ${game_below_options})
set(game_below_ads score ${game_below_score})
set(game_below_weapons kinds options score Game)
set(game_below_shop ads ${game_below_ads})
set(game_below_stage ads kinds options ${game_below_ads})
set(game_below_enemies stage ${game_below_stage})
set(game_below_menus enemies ${game_below_enemies})

if(NOT ROOT)
  message(FATAL_ERROR "LayerCheck: give -DROOT=<source dir>")
endif()
set(problems "")
# Checks every file of engine/ or game/ (TREE) against the layers of that tree.
macro(check_tree tree whole forbidden)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${tree}/*.h ${ROOT}/${tree}/*.cpp)
  foreach(file ${files})
    if(file MATCHES "^${tree}/([A-Za-z0-9_]+)/")
      set(layer ${CMAKE_MATCH_1})
    else()
      set(layer ${whole})
    endif()
    if(NOT DEFINED ${tree}_below_${layer})
      string(APPEND problems "\n  ${file}: the folder ${tree}/${layer} has no place in the layers")
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(included MATCHES "^${tree}/([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
      elseif(included MATCHES "^${tree}/[^/]+$")
        set(target ${whole})
      elseif(included MATCHES "^(${forbidden})/")
        string(APPEND problems "\n  ${file} includes ${included}: the ${tree} knows nothing of it")
        continue()
      else()
        continue()  # a header beside the file, a lower tree's, or a library's
      endif()
      if(target STREQUAL layer)
        continue()
      endif()
      list(FIND ${tree}_below_${layer} ${target} found)
      if(found EQUAL -1)
        string(REPLACE ";" ", " allowed "${${tree}_below_${layer}}")
        if(allowed STREQUAL "")
          set(allowed "nothing else of the ${tree}")
        endif()
        string(APPEND problems
               "\n  ${file} includes ${included}: ${layer} may include only ${allowed}")
      endif()
    endforeach()
  endforeach()
endmacro()
# -DTREE=engine or -DTREE=game checks that tree alone (each library's build checks its own).
if(NOT TREE OR TREE STREQUAL "engine")
  check_tree(engine Engine "game|apps|tests|bench")
endif()
if(NOT TREE OR TREE STREQUAL "game")
  check_tree(game Game "apps|tests|bench")
endif()
if(problems)
  message(FATAL_ERROR "The layers point one way; these includes point up:${problems}")
endif()
