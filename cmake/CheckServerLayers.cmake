# The back end's folders depend in one direction: common/ and db/ on nothing of the back end but each
# other; each program's folder (game/, payout/) on common/, db/ and itself, never on the other
# program. This check runs at configure time, like the rooms' check, and names the file and the line.
set(_server_allowed_common "common" "db")
set(_server_allowed_db "common" "db")
set(_server_allowed_payout "common" "db" "payout")
set(_server_allowed_game "common" "db" "game")

file(GLOB_RECURSE _server_sources RELATIVE ${PROJECT_SOURCE_DIR}/server
     ${PROJECT_SOURCE_DIR}/server/*.h ${PROJECT_SOURCE_DIR}/server/*.cpp)
foreach(source IN LISTS _server_sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(NOT DEFINED _server_allowed_${folder})
        message(FATAL_ERROR "server/${source}: server/${folder}/ is not a folder cmake/CheckServerLayers.cmake knows")
    endif()
    file(STRINGS ${PROJECT_SOURCE_DIR}/server/${source} includes REGEX "^#include \"(server|src)/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"(server|src)/([^/\"]+)" _ "${line}")
        set(top "${CMAKE_MATCH_1}")
        set(target "${CMAKE_MATCH_2}")
        if(top STREQUAL "src" OR NOT target IN_LIST _server_allowed_${folder})
            message(FATAL_ERROR "server/${source}: ${line}: server/${folder}/ may include only "
                                "${_server_allowed_${folder}} of the back end")
        endif()
    endforeach()
endforeach()
