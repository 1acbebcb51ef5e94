#include "export/ExportRun.h"

#include "export/OutputNaming.h"

#include <algorithm>
#include <thread>

ExportThreads ChooseExportThreads(int jobs) {
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (jobs <= 0)
        jobs = processors;
    ExportThreads threads;
    // One job is the plain serial path: every picture is done on the decoding thread, and
    // that thread's decoder decodes every one, with the threads the library chooses.
    if (jobs == 1)
        return threads;
    threads.Workers = jobs;
    // The job's decoder keeps the threads the library chooses: where the key frames leave
    // stretches short enough, single-threaded decoders of their own take them and it idles;
    // where they do not (a long group of pictures, a short work area), it decodes alone,
    // and its frame threads are all the decoding there is.
    threads.DecodeAhead = true;
    return threads;
}

void UseExportDecodingThreads(VideoDecoder &decoder, int jobs) {
    decoder.SetDecodingThreads(ChooseExportThreads(jobs).DecoderThreads);
}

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
