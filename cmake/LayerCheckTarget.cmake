# broadside_layer_check(TREE LIBRARY): runs cmake/LayerCheck.cmake over the folder TREE (engine or
# game) whenever one of its files changes, before LIBRARY compiles.
function(broadside_layer_check tree library)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${tree}/*.h
       ${PROJECT_SOURCE_DIR}/${tree}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DTREE=${tree} -P
            ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake
    COMMENT "Checking that the ${tree}'s layers include only layers below them"
    VERBATIM)
  add_custom_target(broadside_${tree}_layer_check ALL DEPENDS ${stamp})
  add_dependencies(${library} broadside_${tree}_layer_check)
endfunction()
