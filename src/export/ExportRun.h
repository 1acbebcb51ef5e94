#pragma once

#include "export/ExportAnimation.h"
#include "export/ExportJob.h"
#include "export/ExportPipeline.h"

#include <string>

// How an export shares the processors between decoding and the work on its pictures.
struct ExportThreads {
    int Workers = 0;          // the pipeline's; 0 does every task on the decoding thread
    bool DecodeAhead = false; // other decoders take stretches between key frames
};

// The threads of an export of `jobs` parallel jobs; 0 takes one per processor.
ExportThreads ChooseExportThreads(int jobs = 0);

// The threads of the decoder an export of `jobs` parallel jobs takes its rounds from; 0
// lets the library choose. With workers it decodes on a thread per processor: it alone
// decodes where other decoders cannot share the work (key frames far apart, a short work
// area, pictures too big to hold), and where they can, they join it only as the run finds
// processors idle.
int ExportDecodingThreads(int jobs = 0);

// A decoder takes its threads as it opens a video, so whoever opens one to export from sets
// them first: the window for every video it opens, the command line for each it exports.
void UseExportDecodingThreads(VideoDecoder &decoder, int jobs = 0);

// The one way into an export, for the window and the command line alike: the job, the
// pipeline under it and the animated file they may make, with the threads chosen for
// `jobs` as ChooseExportThreads gives them. One run object serves one run; its running and
// cancel flags stay readable after it, as the dialog's buttons need them.
class ExportRun {
  public:
    ExportRun(VideoDecoder &decoder, const VideoInfo &info, WorkArea &area, PlaybackState &playback,
              ExportHost &host, const PictureWriterParameters &parameters, int jobs = 0);

    // Seeks to the work-area start and shows the picture there, where Run expects the
    // decoder to stand; false only when the search was aborted.
    bool SeekToWorkAreaStart() { return Job.SeekToWorkAreaStart(); }

    // Runs the export of the work area. The request is read as the run goes, so a host
    // may change its options meanwhile; the run fills in what it decides itself (decoding
    // ahead). With a picture list, the run's pictures join it, and it is written before the
    // run's last question.
    ExportResult Run(ExportRequest &request, PictureListFile *list = nullptr);

    bool Running() const { return Job.Running(); }
    // Also safe from a signal handler.
    void RequestCancel() { Job.RequestCancel(); }
    void ClearRunning() { Job.ClearRunning(); }

    // The picture of the last taken frame, full size at 24 bits.
    const TDibRaster &FramePicture() const { return Job.FramePicture(); }
    // The animation's delay box text as its writer last read it, in shortest form.
    const std::string &AnimationDelayText() const { return Animation.DelayText(); }

  private:
    const ExportThreads Threads;
    ExportAnimation Animation;
    ExportPipeline Pipeline;
    ExportJob Job;
};

// Where the window lists a run's pictures: beside them, named after the video, ".csv".
std::string PictureListBesidePictures(const ExportRequest &request);
