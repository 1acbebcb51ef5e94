# Fails when a layer of src/ includes a header of a layer it may not use, or links a layer
# it does not use. The allowed uses are the architecture's layer table:
#
#   imaging    -> (standard library only)
#   video      -> imaging
#   export     -> video, imaging
#   app        -> export, video, imaging
#   platform   -> (Qt Core)
#   ui         -> app, export, video, imaging, platform
#   cli        -> app, export, video, imaging
#   setup      -> platform
#   uninstall  -> platform
#
# Run as: cmake -DSOURCE_DIR=<repository> -P LayerBoundaries.cmake

cmake_minimum_required(VERSION 3.25)

set(allowed_imaging "")
set(allowed_video imaging)
set(allowed_export video imaging)
set(allowed_app export video imaging)
set(allowed_platform "")
set(allowed_ui app export video imaging platform)
set(allowed_cli app export video imaging)
set(allowed_setup platform)
set(allowed_uninstall platform)
set(layers imaging video export app platform ui cli setup uninstall)

set(problems "")
foreach(layer ${layers})
    # Every project header a file of the layer includes, by the layer it belongs to.
    file(GLOB_RECURSE files "${SOURCE_DIR}/src/${layer}/*.h" "${SOURCE_DIR}/src/${layer}/*.cpp")
    set(used "")
    foreach(file ${files})
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
            string(REGEX MATCH "^[^/]+" other "${header}")
            if(other STREQUAL layer OR NOT other IN_LIST layers)
                continue()
            endif()
            if(NOT other IN_LIST allowed_${layer})
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
                list(APPEND problems "${shown} includes ${header}: ${layer} may not use ${other}")
            endif()
            list(APPEND used ${other})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES used)

    # The layers its library links, which must be exactly those it uses.
    file(READ "${SOURCE_DIR}/src/${layer}/CMakeLists.txt" build)
    string(REGEX MATCH "stillreel_layer\\(${layer}[^)]*\\)" call "${build}")
    string(REGEX MATCHALL "stillreel_([a-z]+)" linked_targets "${call}")
    set(linked "")
    foreach(target ${linked_targets})
        string(REPLACE "stillreel_" "" other "${target}")
        if(other IN_LIST layers AND NOT other STREQUAL layer)
            list(APPEND linked ${other})
        endif()
    endforeach()
    foreach(other ${linked})
        if(NOT other IN_LIST allowed_${layer})
            list(APPEND problems "src/${layer} links stillreel_${other}, which it may not use")
        elseif(NOT other IN_LIST used)
            list(APPEND problems "src/${layer} links stillreel_${other} but includes nothing of it")
        endif()
    endforeach()
    foreach(other ${used})
        if(other IN_LIST allowed_${layer} AND NOT other IN_LIST linked)
            list(APPEND problems "src/${layer} uses ${other} without linking stillreel_${other}")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layer boundaries crossed:\n  ${text}")
endif()
message(STATUS "Every layer uses only the layers it may, and links only those it uses.")
