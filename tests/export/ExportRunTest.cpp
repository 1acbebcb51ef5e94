#include "export/ExportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

int Processors() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

// One job is the plain serial path: the decoding thread does every picture, its decoder
// every round, with the threads the library chooses.
TEST(ExportRun, OneJobDoesEverythingOnTheDecodingThread) {
    const ExportThreads serial = ChooseExportThreads(1);
    EXPECT_EQ(serial.Workers, 0);
    EXPECT_EQ(ExportDecodingThreads(1), 0);
    EXPECT_FALSE(serial.DecodeAhead);
}

// With workers, other decoders may take stretches between key frames, and the job's
// decoder decodes on a thread per processor, or per job where fewer jobs are asked for: no
// fixed share of the processors is held back from it.
TEST(ExportRun, WorkersLetOtherDecodersTakeStretches) {
    struct Case {
        const char *name;
        int jobs;
        int workers;
    };
    const Case cases[] = {
        {"two jobs", 2, 2},
        {"more jobs than processors", Processors() + 3, Processors() + 3},
        {"one job per processor by default", 0, Processors() > 1 ? Processors() : 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExportThreads threads = ChooseExportThreads(c.jobs);
        EXPECT_EQ(threads.Workers, c.workers);
        if (threads.Workers == 0)
            continue;
        EXPECT_EQ(ExportDecodingThreads(c.jobs), std::min(c.workers, Processors()));
        EXPECT_TRUE(threads.DecodeAhead);
    }
}

TEST(ExportRun, PictureListStandsBesideThePictures) {
    ExportRequest request;
    request.VideoPath = "/videos/holiday.mp4";
    EXPECT_EQ(PictureListBesidePictures(request), "/videos/holiday.csv");
    request.OriginalFolder = false;
    request.FolderText = "/out";
    EXPECT_EQ(PictureListBesidePictures(request), "/out/holiday.csv");
}
