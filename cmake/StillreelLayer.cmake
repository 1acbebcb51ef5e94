# One static library per layer, made of every .cpp in the layer's folder (sub-folders
# included) except main.cpp, which is the layer's program when it has one.
function(stillreel_layer name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(cpp)
        add_library(stillreel_${name} STATIC ${sources})
        target_include_directories(stillreel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(stillreel_${name} PUBLIC ${ARG_DEPENDS})
    else()
        # A layer with no code yet still gives its dependants the include path.
        add_library(stillreel_${name} INTERFACE)
        target_include_directories(stillreel_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(stillreel_${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# What a test needs, as its CTest label says: `unit` nothing but memory and the CPU,
# `fixture` real videos (a test file that includes the video fixtures), `ui` windows.
# Every test has a time limit, so a hung test fails instead of stopping the suite.
set(STILLREEL_UNIT_TIMEOUT 120)
set(STILLREEL_FIXTURE_TIMEOUT 600)
set(STILLREEL_UI_TIMEOUT 600)

# Up to two test programs per layer for GoogleTest files (*Test.cpp) in tests/<layer>/:
# stillreel_<layer>_tests for the unit tests and stillreel_<layer>_fixture_tests for those
# on real videos.
function(stillreel_gtest layer)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    list(FILTER sources EXCLUDE REGEX "UiTest\\.cpp$")
    set(unit_sources "")
    set(fixture_sources "")
    foreach(source ${sources})
        file(STRINGS ${source} uses_videos REGEX "#include \"fixtures/VideoFixtures\\.h\"")
        if(uses_videos)
            list(APPEND fixture_sources ${source})
        else()
            list(APPEND unit_sources ${source})
        endif()
    endforeach()
    foreach(kind unit fixture)
        if(NOT ${kind}_sources)
            continue()
        endif()
        if(kind STREQUAL unit)
            set(target stillreel_${layer}_tests)
        else()
            set(target stillreel_${layer}_fixture_tests)
        endif()
        string(TOUPPER ${kind} upper)
        add_executable(${target} ${${kind}_sources})
        target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock
            GTest::gtest_main)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        gtest_discover_tests(${target}
            PROPERTIES LABELS ${kind} TIMEOUT ${STILLREEL_${upper}_TIMEOUT}
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            DISCOVERY_TIMEOUT 60)
    endforeach()
endfunction()

# One Qt Test program per file (*UiTest.cpp) in tests/<layer>/.
function(stillreel_qtest layer)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*UiTest.cpp)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} Qt6::Test)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        add_test(NAME ${layer}.${name} COMMAND ${name})
        set_tests_properties(${layer}.${name} PROPERTIES
            LABELS ui TIMEOUT ${STILLREEL_UI_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
