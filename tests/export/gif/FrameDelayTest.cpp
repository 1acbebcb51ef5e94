#include "export/gif/FrameDelay.h"

#include <gtest/gtest.h>

namespace {

struct DelayCase {
    const char *text;
    int hundredths;
    const char *rewritten;
};

const DelayCase kDelays[] = {
    // The delay list's own values as the dialog writes them into the box.
    {"0", 0, "0"},
    {"0.05", 5, "0.05"},
    {"0.1", 10, "0.1"},
    {"0.5", 50, "0.5"},
    {"0.8", 80, "0.8"},
    {"1", 100, "1"},
    {"2", 200, "2"},
    {"5", 500, "5"},
    // Typed texts.
    {"1.5", 150, "1.5"},
    {"00.50", 50, "0.5"},
    {".5", 50, "0.5"},
    {" 2 ", 200, "2"},
    {"0.125", 12, "0.125"}, // 12.5 hundredths: ties go to the even neighbour
    {"0.375", 38, "0.375"},
    {"0.005", 0, "0.005"},
    // Not numbers: 0.1 seconds, and the box then reads "0.1".
    {"abc", 10, "0.1"},
    {"", 10, "0.1"},
    {"1,5", 10, "0.1"},
    {"1.2.3", 10, "0.1"},
    {"2 Sec.", 10, "0.1"},
    {"inf", 10, "0.1"},
    {"nan", 10, "0.1"},
    // Beyond what the 16-bit delay field holds.
    {"655.35", 65535, "655.35"},
    {"1000", 65535, "1000"},
};

TEST(FrameDelay, ReadsTheDelayBoxAndRewritesItInShortestForm) {
    for (const DelayCase &c : kDelays) {
        SCOPED_TRACE(c.text);
        const FrameDelay delay = ReadFrameDelay(c.text);
        EXPECT_EQ(delay.Hundredths, c.hundredths);
        EXPECT_EQ(delay.Text, c.rewritten);
    }
}

} // namespace
