/*
 * Both test doubles take a FrameReader that turns a picture into its frame number, so every
 * recorded picture comes down to one int. TestHost keeps a list or counter for each call the job
 * makes and answers from scripted fields; OnPump and OnQuestion let a test act in the middle of a
 * run. RecordingOutput does each task inside Submit and queues its outcome until TakeOutcomes
 * hands it over. ReadText reads back the frame number that WritePicture left in a file.
 */
#pragma once

// A host that answers the job's questions from a script and records what it was told, and
// an output that records which frame each picture was, for the export job's tests.

#include "export/ExportJob.h"
#include "export/WriteError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using FrameReader = std::function<int(const TDibRaster &)>;

struct TestHost : ExportHost {
    explicit TestHost(FrameReader reader) : ReadFrame(std::move(reader)) {}

    void ShowPicture(TDibRaster &picture) override { Shown.push_back(ReadFrame(picture)); }
    // Counts the pump before running OnPump, so a hook that cancels or checks state sees a count
    // that includes the current pump.
    void ProcessMessages() override {
        ++Pumps;
        if (OnPump)
            OnPump();
    }
    void PumpDelay(int32_t) override { ++Delays; }
    void ShowNotice(const std::string &text) override { Notices.push_back(text); }
    bool AskQuestion(const std::string &text) override {
        // The job must have called SetBusy(true) before asking; otherwise the expectation fails
        // but the question is still recorded and answered.
        EXPECT_TRUE(Busy) << "the completion question comes with the dialog disabled";
        Questions.push_back(text);
        if (OnQuestion)
            OnQuestion();
        return AnswerQuestion;
    }
    OverwriteAnswer AskOverwrite(const OverwriteQuestion &question) override {
        Overwrites.push_back(question.MessageText);
        // With no scripted answers left, every further overwrite question is answered Yes, so
        // tests that do not care about overwriting never block the job.
        if (OverwriteAnswers.empty())
            return OverwriteAnswer::Yes;
        const OverwriteAnswer answer = OverwriteAnswers.front();
        OverwriteAnswers.pop_front();
        return answer;
    }
    void SetProgressRange(int32_t maximum) override { ProgressMaximum = maximum; }
    void SetProgress(int32_t value) override { Progress.push_back(value); }
    void SetBusy(bool busy) override {
        // Each call must flip the state: two SetBusy(true) calls in a row, or a SetBusy(false)
        // before any SetBusy(true), fails the test.
        EXPECT_NE(Busy, busy);
        Busy = busy;
    }
    void OpenFolder(const std::string &folder) override { Opened.push_back(folder); }

    FrameReader ReadFrame;
    std::function<void()> OnPump;
    std::function<void()> OnQuestion;
    bool AnswerQuestion = false;
    std::deque<OverwriteAnswer> OverwriteAnswers;

    std::vector<int> Shown;
    std::vector<std::string> Notices, Questions, Overwrites, Opened;
    std::vector<int32_t> Progress;
    // Stays -1 until the job sets a range, so a test can tell "never set" from a range of 0.
    int32_t ProgressMaximum = -1;
    int Pumps = 0;
    int Delays = 0;
    bool Busy = false;
};

// Writes each picture's frame number as the file's text, so tests can tell what a file
// received and files exist for the overwrite question. Animated frames are only recorded.
// Every task is done as it is handed over.
struct RecordingOutput : ExportOutput {
    explicit RecordingOutput(FrameReader reader) : ReadFrame(std::move(reader)) {}

    struct Written {
        std::string FileName;
        int Frame;
        int32_t Width, Height;
        uint16_t BitsPerPixel;
    };

    void BeginAnimation(const AnimationSetup &) override { ++Begun; }
    // The work is done before Submit returns, and an outcome is queued whether it succeeds or
    // throws. The failure's text goes into Error with Done left false, so the job sees failures
    // the same way it sees successes.
    void Submit(ExportTask task, const std::function<void()> &) override {
        ExportTaskOutcome outcome;
        outcome.Sequence = task.Sequence;
        try {
            task.Source->ToBgr(task.Picture);
            if (task.Resize)
                Resample(task.Picture, task.Width, task.Height, task.Filter);
            // Reached only after conversion and any resampling succeeded, so Effects lists only
            // tasks that got this far.
            Effects.push_back(std::string(EffectCaption(task.Effect)));
            if (task.AnimationFrame)
                AnimationFrames.push_back(ReadFrame(task.Picture));
            else {
                WritePicture(task.Picture, task.FileName);
                Existing.push_back(task.Existing);
            }
            outcome.Done = true;
        } catch (const std::exception &error) {
            outcome.Error = error.what();
        }
        Outcomes.push_back(outcome);
    }
    std::vector<ExportTaskOutcome> TakeOutcomes(int) override {
        // Returns everything queued so far and leaves the list empty, so each outcome is handed to
        // the job exactly once.
        return std::exchange(Outcomes, {});
    }
    void FinishAnimation(const std::string &fileName, ExistingFile existing,
                         GifWriterHost &) override {
        AnimationExisting = existing;
        // Writes the recorded frame numbers separated by spaces; frames 3 and 5 give "3 5 ". If
        // the write fails, WriteError is thrown and the name is not added to Saved.
        std::ofstream out(fileName, std::ios::trunc);
        for (int f : AnimationFrames)
            out << f << ' ';
        out.close();
        if (!out)
            throw WriteError("cannot create " + fileName + ": " + std::strerror(errno));
        Saved.push_back(fileName);
    }
    void DiscardAnimation() override { ++Discarded; }

    struct ResampleCall {
        int32_t Width, Height;
        ResizeFilter Filter;
    };
    FrameReader ReadFrame;
    std::vector<Written> Files;
    std::vector<ResampleCall> Resamples;
    std::vector<std::string> Effects;
    std::vector<int> AnimationFrames;
    std::vector<std::string> Saved;
    // What each written picture, and the saved animation, was allowed to do to a file
    // found at its name.
    std::vector<ExistingFile> Existing;
    // Keeps Replace until FinishAnimation stores what the job passed.
    ExistingFile AnimationExisting = ExistingFile::Replace;
    std::vector<ExportTaskOutcome> Outcomes;
    int Begun = 0;
    int Discarded = 0;

    std::vector<int> FileFrames() const {
        std::vector<int> frames;
        for (const auto &f : Files)
            frames.push_back(f.Frame);
        return frames;
    }

  private:
    void Resample(TDibRaster &picture, int32_t width, int32_t height, ResizeFilter filter) {
        Resamples.push_back({width, height, filter});
        // Nearest neighbour is enough to carry the frame number to the new size.
        TDibRaster resized;
        resized.Allocate(width, height, picture.BitsPerPixel);
        const int bpp = picture.BytesPerPixel();
        // Each target pixel copies the source pixel at the scaled position. Halving 4 rows to 2,
        // target row 1 reads source row 1*4/2 = 2. Integer division keeps every index below the
        // source size.
        for (int y = 0; y < resized.RowCount; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(resized.Row(y) + x * bpp,
                            picture.Row(y * picture.RowCount / resized.RowCount) +
                                (x * picture.Width / width) * bpp,
                            bpp);
        picture = std::move(resized);
    }
    void WritePicture(const TDibRaster &picture, const std::string &fileName) {
        std::ofstream out(fileName, std::ios::trunc);
        // The file holds only the frame number, with no newline. Files gains an entry only after
        // the close succeeds, so a failed write leaves no record of the file.
        out << ReadFrame(picture);
        out.close();
        if (!out)
            throw WriteError("cannot create " + fileName + ": " + std::strerror(errno));
        Files.push_back(
            {fileName, ReadFrame(picture), picture.Width, picture.Height, picture.BitsPerPixel});
    }
};

// Returns the file's first line, or an empty string if the file cannot be opened.
inline std::string ReadText(const std::string &fileName) {
    std::ifstream in(fileName);
    std::string text;
    std::getline(in, text);
    return text;
}
