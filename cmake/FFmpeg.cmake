# FFmpeg is compiled against (headers) but the programs never link it: the decoder opens
# the copies in LibAV/ beside the programs at run time. Test helpers and benchmarks may
# link the system's libraries directly to write and measure fixtures.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
    libavformat libavcodec libavutil libswscale libswresample)

add_library(stillreel_ffmpeg_headers INTERFACE)
target_include_directories(stillreel_ffmpeg_headers INTERFACE ${FFMPEG_INCLUDE_DIRS})

add_library(stillreel_ffmpeg_linked INTERFACE)
target_link_libraries(stillreel_ffmpeg_linked INTERFACE PkgConfig::FFMPEG)

# The LibAV folder, in the order the installer lists it. The first five are what the
# decoder opens; the rest travel with them.
set(STILLREEL_LIBAV_NAMES
    swresample SDL2-2.0 avcodec avdevice avfilter avformat avutil swscale)
pkg_get_variable(FFMPEG_LIBDIR libavformat libdir)
set(STILLREEL_LIBAV_DIR ${STILLREEL_OUTPUT_DIR}/LibAV)
set(STILLREEL_LIBAV_FILES "")
set(STILLREEL_LIBAV_SONAMES "")
foreach(name ${STILLREEL_LIBAV_NAMES})
    file(GLOB candidates "${FFMPEG_LIBDIR}/lib${name}.so.[0-9]*")
    set(soname "")
    foreach(candidate ${candidates})
        get_filename_component(file ${candidate} NAME)
        if(file MATCHES "^lib${name}\\.so\\.[0-9]+$")
            set(soname ${file})
        endif()
    endforeach()
    if(NOT soname)
        message(FATAL_ERROR "lib${name} not found in ${FFMPEG_LIBDIR}; run scripts/install-deps.sh")
    endif()
    list(APPEND STILLREEL_LIBAV_SONAMES ${soname})
    list(APPEND STILLREEL_LIBAV_FILES ${STILLREEL_LIBAV_DIR}/${soname})
    # cmake -E copy follows the soname link, so LibAV/ holds real files.
    add_custom_command(OUTPUT ${STILLREEL_LIBAV_DIR}/${soname}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${STILLREEL_LIBAV_DIR}
        COMMAND ${CMAKE_COMMAND} -E copy ${FFMPEG_LIBDIR}/${soname} ${STILLREEL_LIBAV_DIR}/${soname}
        DEPENDS ${FFMPEG_LIBDIR}/${soname}
        COMMENT "Copying ${soname} into LibAV")
endforeach()
add_custom_target(stillreel_libav ALL DEPENDS ${STILLREEL_LIBAV_FILES})
