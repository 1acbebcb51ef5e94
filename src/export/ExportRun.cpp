/*
 * Turns a job count into the export's thread split and builds a run from it: ChooseExportThreads
 * sets the pipeline's workers and decoding ahead, the decoder's thread count follows from the same
 * choice, and Run copies the decode-ahead choice into the request.
 */
#include "export/ExportRun.h"

#include "export/OutputNaming.h"
#include "imaging/ParallelParts.h"

#include <algorithm>

ExportThreads ChooseExportThreads(int jobs) {
    const int processors = parallel_parts::ProcessorCount();
    if (jobs <= 0)
        jobs = processors;
    ExportThreads threads;
    // One job is the plain serial path: every picture is done on the decoding thread, and
    // that thread's decoder decodes every one, with the threads the library chooses.
    if (jobs == 1)
        return threads;
    // Any other count becomes that many workers; 0 on a one-processor machine becomes 1 and so
    // stays serial.
    threads.Workers = jobs;
    threads.DecodeAhead = true;
    return threads;
}

int ExportDecodingThreads(int jobs) {
    const int workers = ChooseExportThreads(jobs).Workers;
    // 16 jobs on 8 processors decode with 8 threads.
    return workers == 0 ? 0 : std::min(workers, parallel_parts::ProcessorCount());
}

void UseExportDecodingThreads(VideoDecoder &decoder, int jobs) {
    decoder.SetDecodingThreads(ExportDecodingThreads(jobs));
}

// Relies on the declared member order: Threads and Animation exist before Pipeline reads them, and
// Pipeline before Job.
ExportRun::ExportRun(VideoDecoder &decoder, const VideoInfo &info, WorkArea &area,
                     PlaybackState &playback, ExportHost &host,
                     const PictureWriterParameters &parameters, int jobs)
    : Threads(ChooseExportThreads(jobs)), Pipeline(Threads.Workers, parameters, Animation),
      Job(decoder, info, area, playback, host, Pipeline) {}

ExportResult ExportRun::Run(ExportRequest &request, PictureListFile *list) {
    request.DecodeAhead = Threads.DecodeAhead;
    return Job.RunExport(request, list);
}

std::string PictureListBesidePictures(const ExportRequest &request) {
    return DestinationFolder(request.OriginalFolder, request.VideoPath, request.FolderText) +
           VideoBaseName(request.VideoPath) + ".csv";
}
