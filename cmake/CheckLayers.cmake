# The game's rooms depend on each other in one direction. This check runs at configure time and fails
# the build when a room links to, or includes a header of, a room above it in this list: a new cycle
# cannot land unnoticed.
#
# Each entry is "target:source folder:include prefix".
set(PENTASHOT_ROOMS
    "wheel_rules:src/wheel_rules:wheel_rules"
    "ps_snapshot:src/field:field"
    "ps_rules:src/rules:rules"
    "ps_sound:src/sound:sound"
    "ps_proof:src/proof:proof"
    "ps_online:src/online:online"
    "ps_progress:src/progress:progress"
    "ps_timekeeping:src/timekeeping:timekeeping"
    "ps_cashout:src/cashout:cashout"
    "ps_meta:src/meta:meta"
    "ps_daily:src/daily:daily"
    "ps_field:src/field:field"
    "ps_play:src/play:play"
    "ps_flow:src/flow:flow"
    "ps_authoring:src/authoring:authoring"
    "ps_bot:src/bot:bot"
    "ps_game:src/game:game")

set(_names "")
foreach(room IN LISTS PENTASHOT_ROOMS)
    string(REPLACE ":" ";" parts "${room}")
    list(GET parts 0 name)
    list(APPEND _names ${name})
endforeach()

# Links: only to rooms listed before.
foreach(room IN LISTS PENTASHOT_ROOMS)
    string(REPLACE ":" ";" parts "${room}")
    list(GET parts 0 name)
    list(FIND _names ${name} own)
    get_target_property(links ${name} LINK_LIBRARIES)
    foreach(link IN LISTS links)
        list(FIND _names "${link}" other)
        if(other GREATER_EQUAL 0 AND other GREATER_EQUAL own AND NOT link STREQUAL name)
            message(FATAL_ERROR "room ${name} links to ${link}, which stands above it in cmake/CheckLayers.cmake")
        endif()
    endforeach()
endforeach()

# Includes: a room's sources include only its own headers, those of rooms it links to, and those of the
# engine libraries (src/platform/<library>, target eng_<library>) it links to itself; and it links no
# engine library it does not include, nor the umbrella `eng`.
function(_pentashot_reachable target out)
    set(seen "")
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT t IN_LIST _names)
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(links ${t} LINK_LIBRARIES)
        if(links)
            list(APPEND todo ${links})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

foreach(room IN LISTS PENTASHOT_ROOMS)
    string(REPLACE ":" ";" parts "${room}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    _pentashot_reachable(${name} reachable)
    set(allowed "")
    foreach(other IN LISTS PENTASHOT_ROOMS)
        string(REPLACE ":" ";" oparts "${other}")
        list(GET oparts 0 oname)
        list(GET oparts 2 oprefix)
        if(oname IN_LIST reachable)
            list(APPEND allowed ${oprefix})
        endif()
    endforeach()
    get_target_property(links ${name} LINK_LIBRARIES)
    if("eng" IN_LIST links)
        message(FATAL_ERROR "room ${name} links the umbrella target eng: name the engine libraries it uses")
    endif()
    set(engine_linked "")
    foreach(link IN LISTS links)
        if(link MATCHES "^eng_([a-z]+)$")
            list(APPEND engine_linked ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(engine_included "")
    get_target_property(sources ${name} SOURCES)
    # Every header of the folder, but for the snapshot records, which share the field's folder: theirs.
    if(name STREQUAL "ps_snapshot")
        list(TRANSFORM sources REPLACE "\\.cpp$" ".h" OUTPUT_VARIABLE headers)
    else()
        file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_SOURCE_DIR}/${folder}/*.h
             ${PROJECT_SOURCE_DIR}/${folder}/*/*.h)
    endif()
    foreach(source IN LISTS sources headers)
        set(path ${PROJECT_SOURCE_DIR}/${folder}/${source})
        if(NOT EXISTS ${path})
            continue()
        endif()
        file(STRINGS ${path} includes REGEX "^#include \"[a-z_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" prefix "${line}")
            if(prefix STREQUAL "platform")
                string(REGEX REPLACE "^#include \"platform/([a-z_]+)/.*" "\\1" library "${line}")
                if(NOT library IN_LIST engine_linked)
                    message(FATAL_ERROR "${folder}/${source} includes \"platform/${library}/...\", "
                                        "but room ${name} does not link eng_${library}")
                endif()
                list(APPEND engine_included ${library})
            elseif(NOT prefix IN_LIST allowed)
                message(FATAL_ERROR "${folder}/${source} includes \"${prefix}/...\", a room ${name} does not link to")
            endif()
        endforeach()
    endforeach()
    foreach(library IN LISTS engine_linked)
        if(NOT library IN_LIST engine_included)
            message(FATAL_ERROR "room ${name} links eng_${library} but includes none of its headers")
        endif()
    endforeach()
endforeach()

# Targets that must reach nothing of the engine or the game's rooms, however indirectly: the wheel's rules
# (which the server links too) and the server.
set(PENTASHOT_ENGINE_FREE wheel_rules pentashot_server_lib)
foreach(target IN LISTS PENTASHOT_ENGINE_FREE)
    set(seen "")
    set(todo ${target})
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        if(t MATCHES "^(eng|eng_.*|ps_.*)$")
            message(FATAL_ERROR "${target} reaches ${t}: it must link nothing of the engine or the game")
        endif()
        get_target_property(links ${t} LINK_LIBRARIES)
        if(links)
            list(APPEND todo ${links})
        endif()
    endwhile()
endforeach()
