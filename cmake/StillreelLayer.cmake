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

# One test program per layer for GoogleTest files (*Test.cpp) in tests/<layer>/.
function(stillreel_gtest layer label)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    list(FILTER sources EXCLUDE REGEX "UiTest\\.cpp$")
    if(NOT sources)
        return()
    endif()
    set(target stillreel_${layer}_tests)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target}
        PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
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
            LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
