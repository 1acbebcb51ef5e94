/*
 * Tests DecodingBalance. Each round it is fed the time the job waited for a picture, the time
 * spent on the rest, and the processor time used. From these it raises or lowers the wanted number
 * of other decoders, between zero and the given most. The expectations show that it decides on
 * groups of five rounds, and adds a decoder only while pictures are the wait and a processor is
 * idle.
 */
#include "export/DecodingBalance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A stretch of rounds alike: the job waits `pictureUs` for each picture and spends `restUs`
// on the rest, while the program keeps `busy` processors working.
struct Rounds {
    int Count;
    int64_t PictureUs, RestUs;
    double Busy;
};

TEST(DecodingBalance, MoreDecodersOnlyWhereTheJobWaitsForPicturesAndProcessorsIdle) {
    struct Case {
        const char *name;
        int start, most, processors;
        std::vector<Rounds> rounds;
        std::vector<int> wanted; // after each stretch of rounds
    };
    const Case cases[] = {
        {"waiting for pictures with a processor idle: one more each five rounds",
         0,
         3,
         4,
         {{5, 40000, 1000, 2.0},
          {5, 40000, 1000, 2.0},
          {5, 40000, 1000, 2.0},
          {5, 40000, 1000, 2.0}},
         {1, 2, 3, 3}},
        {"waiting for pictures with every processor busy: no more",
         0,
         2,
         2,
         {{10, 40000, 1000, 1.9}},
         {0}},
        {"waiting on the workers: fewer, down to none",
         2,
         2,
         2,
         {{5, 1000, 30000, 2.0}, {5, 1000, 30000, 2.0}, {5, 1000, 30000, 2.0}},
         {1, 0, 0}},
        {"waiting on both alike: no change", 1, 2, 2, {{10, 20000, 30000, 1.0}}, {1}},
        {"fewer than five rounds decide nothing", 0, 2, 2, {{4, 40000, 0, 0.5}}, {0}},
        {"one slow picture among quick ones is weighed with them",
         1,
         2,
         2,
         {{1, 60000, 0, 1.0}, {4, 100, 20000, 1.0}},
         {1, 1}},
        {"no other decoder to want", 0, 0, 2, {{10, 40000, 0, 0.5}}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecodingBalance balance(c.start, c.most, c.processors);
        // Wanted is checked once after each stretch, so every stretch needs its own expected
        // count.
        ASSERT_EQ(c.rounds.size(), c.wanted.size());
        for (size_t i = 0; i < c.rounds.size(); ++i) {
            const Rounds &r = c.rounds[i];
            // Processor time is the busy processors times the round's length. For example, 2.0 ×
            // (40000 + 1000) = 82000 µs, which is half of what four processors could give in that
            // round.
            const auto processorUs =
                static_cast<int64_t>(r.Busy * static_cast<double>(r.PictureUs + r.RestUs));
            for (int round = 0; round < r.Count; ++round)
                balance.NoteRound(r.PictureUs, r.RestUs, processorUs);
            EXPECT_EQ(balance.Wanted(), c.wanted[i]) << "after stretch " << i;
        }
    }
}

} // namespace
