/*
 * Lists, as X-macros, every FFmpeg function the decoder calls, grouped by the library that exports
 * it. FFmpegLibraries expands the lists into a table of function pointers typed from the headers'
 * own declarations. Load in FFmpegLibraries.cpp resolves the same lists against each library's
 * handle in turn, so a name added to a list is both declared and looked up with no other change.
 * Each pointer starts null until Load fills it.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// The FFmpeg functions the decoder calls, resolved at run time. The program is compiled
// against the headers but never linked with the libraries, so a missing or mismatched
// LibAV folder is a clear error rather than a failure to start.
#define STILLREEL_AVUTIL_FUNCTIONS(X)                                                              \
    X(avutil_version)                                                                              \
    X(av_frame_alloc)                                                                              \
    X(av_frame_clone)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_unref)                                                                              \
    X(av_strerror)                                                                                 \
    X(av_log_set_level)                                                                            \
    X(av_rescale_q)                                                                                \
    X(av_opt_set_int)                                                                              \
    X(av_image_get_buffer_size)                                                                    \
    X(av_dict_get)
// Only the version is taken from swresample, so its major version is checked like the others'.
// Load still opens it before avcodec.
#define STILLREEL_SWRESAMPLE_FUNCTIONS(X) X(swresample_version)
// The packet functions belong to libavcodec, so they are looked up through its handle. They are
// the functions of this list that send packets and receive frames.
#define STILLREEL_AVCODEC_FUNCTIONS(X)                                                             \
    X(avcodec_version)                                                                             \
    X(avcodec_find_decoder)                                                                        \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_free_context)                                                                        \
    X(avcodec_parameters_to_context)                                                               \
    X(avcodec_open2)                                                                               \
    X(avcodec_send_packet)                                                                         \
    X(avcodec_receive_frame)                                                                       \
    X(avcodec_flush_buffers)                                                                       \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_move_ref)                                                                          \
    X(av_packet_unref)
// The index functions serve KeyFrameTimes, and avformat_seek_file serves seeking; all are looked
// up through avformat's handle.
#define STILLREEL_AVFORMAT_FUNCTIONS(X)                                                            \
    X(avformat_version)                                                                            \
    X(avformat_open_input)                                                                         \
    X(avformat_find_stream_info)                                                                   \
    X(avformat_close_input)                                                                        \
    X(av_read_frame)                                                                               \
    X(avformat_seek_file)                                                                          \
    X(avformat_index_get_entries_count)                                                            \
    X(avformat_index_get_entry)                                                                    \
    X(av_stream_get_side_data)
// These scaling and colour-space functions come from the last library Load opens.
#define STILLREEL_SWSCALE_FUNCTIONS(X)                                                             \
    X(swscale_version)                                                                             \
    X(sws_alloc_context)                                                                           \
    X(sws_init_context)                                                                            \
    X(sws_scale)                                                                                   \
    X(sws_freeContext)                                                                             \
    X(sws_setColorspaceDetails)                                                                    \
    X(sws_getCoefficients)

// Load's failure path assigns a default-built table, which returns every pointer to null.
struct FFmpegLibraries {
// Each member has the exact type of the header's declaration, so a call through it is checked as a
// direct call would be. `::name` names the global function rather than the member of the same
// name.
#define STILLREEL_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
    STILLREEL_AVUTIL_FUNCTIONS(STILLREEL_DECLARE_FUNCTION)
    STILLREEL_SWRESAMPLE_FUNCTIONS(STILLREEL_DECLARE_FUNCTION)
    STILLREEL_AVCODEC_FUNCTIONS(STILLREEL_DECLARE_FUNCTION)
    STILLREEL_AVFORMAT_FUNCTIONS(STILLREEL_DECLARE_FUNCTION)
    STILLREEL_SWSCALE_FUNCTIONS(STILLREEL_DECLARE_FUNCTION)
#undef STILLREEL_DECLARE_FUNCTION

    // Opens the libraries of `folder` in dependency order and resolves every function.
    // On failure returns false and says which library or function in `error`; what was
    // opened is closed again.
    bool Load(const std::string &folder, std::string &error);

    // Falls back to "error " followed by the code when av_strerror is unresolved or fails, so it
    // is usable before Load.
    std::string ErrorText(int code) const;
};
