/*
 * Checks that the export memory budget is a quarter of physical memory, capped at 1 GiB, with 256
 * MiB used when the size is zero or negative. It also checks that a task is charged its source
 * bytes plus twice its output bytes. The pipeline test submits ten pictures and collects outcomes
 * after each submission, so that the number still in hand can be compared with what the budget
 * allows. It then waits for the rest and checks that every file was written.
 */
#include "export/MemoryBudget.h"

#include "export/ExportPipeline.h"
#include "export/writers/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int64_t MiB = int64_t{1} << 20;
constexpr int64_t GiB = int64_t{1} << 30;

struct BudgetCase {
    const char *name;
    int64_t physical, budget;
};
// The quarter is exact, not rounded to whole MiB: (3 GiB + 4) / 4 = 768 MiB + 1. A size of 0 and a
// failed query of -1 both give the 256 MiB fallback.
const BudgetCase kBudgets[] = {
    {"a quarter of a small machine", 2 * GiB, 512 * MiB},
    {"a quarter of an odd size", 3 * GiB + 4, 768 * MiB + 1},
    {"at most 1 GiB on a large machine", 256 * GiB, GiB},
    {"exactly 1 GiB at 4 GiB", 4 * GiB, GiB},
    {"a machine that does not say", 0, 256 * MiB},
    {"a failed query", -1, 256 * MiB},
};

TEST(MemoryBudget, AQuarterOfTheMachineAtMostOneGibibyte) {
    for (const BudgetCase &c : kBudgets) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MemoryBudgetFor(c.physical), c.budget);
    }
    // MachineMemoryBudget reads the real machine, so only its range can be checked: above zero and
    // no more than the 1 GiB cap.
    EXPECT_GT(MachineMemoryBudget(), 0);
    EXPECT_LE(MachineMemoryBudget(), GiB);
}

TEST(MemoryBudget, ATaskCountsItsSourceAndTwiceItsOutput) {
    ExportTask same;
    same.SourceBytes = 1920 * 1080 * 3;
    // Without Resize the output is charged as large as the source, so 1920 * 1080 * 3 = 6,220,800
    // bytes are counted three times.
    EXPECT_EQ(TaskBytes(same), 3 * same.SourceBytes);
    ExportTask enlarged = same;
    enlarged.Resize = true;
    enlarged.Width = 10000;
    enlarged.Height = 10000;
    // With Resize the output size comes from Width * Height * 3, here 300,000,000 bytes. That
    // output is counted twice, on top of the 6,220,800 source bytes.
    EXPECT_EQ(TaskBytes(enlarged), same.SourceBytes + 2 * int64_t{10000} * 10000 * 3);
}

// Pictures large enough that writing one takes a while, so that workers left alone would
// still hold earlier ones when the next is handed over.
class PipelineBudget : public writer_test::ScratchFolder {
  protected:
    // Each task is a 1600 x 1200 picture at 24 bits, so 5,760,000 source bytes, written to a .bmp
    // file named after its sequence number in the scratch folder.
    ExportTask Task(int64_t sequence) const {
        TDibRaster picture;
        picture.Allocate(1600, 1200, 24);
        ExportTask task;
        task.Sequence = sequence;
        task.Source = std::make_shared<ConvertedPicture>(std::move(picture));
        task.SourceBytes = int64_t{1600} * 1200 * 3;
        task.FileName = PathOf("picture" + std::to_string(sequence) + ".bmp");
        return task;
    }
};

TEST_F(PipelineBudget, HoldsNoMoreTasksThanTheBudgetAllows) {
    struct Case {
        const char *name;
        // The budget is given in half tasks so that it can fall between whole multiples of one
        // task's bytes.
        int64_t halfTasks; // the budget, in halves of one task's bytes
        size_t mostInHand;
    };
    // One half task is below a single task, yet one must still be admitted or nothing could ever
    // run. Five halves are 2.5 tasks, room for two but not three.
    const Case cases[] = {
        {"a budget below one task still lets one in", 1, 1},
        {"two and a half tasks let two in", 5, 2},
    };
    const int64_t taskBytes = TaskBytes(Task(0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportAnimation animation;
        // Four workers are more than either budget admits, so only the budget can limit how many
        // tasks are held.
        ExportPipeline pipeline(4, PictureWriterParameters{}, animation,
                                taskBytes * c.halfTasks / 2);
        std::vector<ExportTaskOutcome> back;
        constexpr size_t kTasks = 10;
        for (size_t k = 0; k < kTasks; ++k) {
            pipeline.Submit(Task(static_cast<int64_t>(k)), {});
            // Outcomes are collected after every submission. The difference between tasks
            // submitted and outcomes returned is the count still held.
            for (ExportTaskOutcome &outcome : pipeline.TakeOutcomes(0))
                back.push_back(std::move(outcome));
            // What has not come back is still in hand, this task included.
            EXPECT_LE(k + 1 - back.size(), c.mostInHand) << "after task " << k;
        }
        // Remaining outcomes are collected until all ten are back. Each must report Done, and each
        // numbered file must exist.
        while (back.size() < kTasks)
            for (ExportTaskOutcome &outcome : pipeline.TakeOutcomes(100))
                back.push_back(std::move(outcome));
        for (const ExportTaskOutcome &outcome : back)
            EXPECT_TRUE(outcome.Done) << outcome.Error;
        for (size_t k = 0; k < kTasks; ++k)
            EXPECT_TRUE(std::filesystem::exists(PathOf("picture" + std::to_string(k) + ".bmp")));
    }
}

} // namespace
