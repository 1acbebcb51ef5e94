#pragma once

#include "export/PictureWriter.h"
#include "export/writers/PictureProvenance.h"
#include "imaging/DibRaster.h"
#include "imaging/Effects.h"
#include "imaging/ResampleOutput.h"
#include "video/FFmpegDecoder.h"
#include "video/FrameGrabber.h"
#include "video/VideoProbe.h"
#include "video/VideoState.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

// The opened video without its windows: the decoder, what the probe learned, the work
// area, the position and the picture holders, with the rules that change them. The main
// window shows a session and forwards the user's input to it; the command line drives the
// same session. Pictures the session puts on screen go to the sink; long loops (seeks,
// playback) pump through the pump, which is where a window handles its input.
//
// A session made without a decoder, or whose decoder has been given back, keeps its facts,
// work area and position readable; everything that decodes needs HasDecoder().
class VideoSession : public QObject {
    Q_OBJECT
  public:
    VideoSession(std::unique_ptr<VideoDecoder> decoder, PictureSink &sink, MessagePump &pump);

    bool HasDecoder() const { return Probe != nullptr; }
    // Gives back the decoder and the pictures; a window does this as it closes.
    void Release();

    VideoDecoder &Decoder() { return *Probe; }
    const VideoDecoder &Decoder() const { return *Probe; }
    const ::VideoInfo &Info() const { return Facts; }
    ::WorkArea &Area() { return Work; }
    const ::WorkArea &Area() const { return Work; }
    const ::PlaybackState &Playback() const { return Position; }
    // The export job moves the position and the decode clock as it steps from picture to
    // picture; it is the one caller handed the state to write.
    ::PlaybackState &PlaybackForExport() { return Position; }
    // The 24-bit picture of capture and export, and the last picture shown in the preview.
    TDibRaster &FramePicture() { return Frame; }
    TDibRaster &PreviewBitmap() { return Grabber->PreviewBitmap(); }
    const TDibRaster &PreviewBitmap() const { return Grabber->PreviewBitmap(); }

    // A video is loaded: the position bar, the markers and the time edits take input.
    bool Loaded() const { return Facts.TotalFrames != 0; }

    // ---- Opening ----

    // Loads the decoding libraries from `libavFolder` on first use, opens the file and
    // probes it: the work area becomes the whole video, the output size the video's own with
    // its proportions, and the first picture goes to the sink unless it is not needed. The
    // video open before is given up only then; on any failure it stays open as it was, with
    // its facts, work area, position and picture, and LastOpenError says why.
    OpenOutcome Open(const std::string &libavFolder, const std::string &fileName,
                     FirstPicture first = FirstPicture::Shown);
    const std::string &LastOpenError() const { return OpenError; }

    // ---- Images per second and the work area ----

    double ImagesPerSecond() const { return Rate; }
    // The export count follows the new rate at once, loaded or not.
    void SetImagesPerSecond(double imagesPerSecond);
    // WorkSeconds and ExportCount from the work area's ends and the rate.
    void Recount();

    // The "Start" and "End" buttons: the picture on screen becomes the start (when it lies
    // before the end) or the end (when it lies after the start and after 0). PositionUs
    // takes the picture's time either way; false when the work area stayed as it was.
    bool SetStartFromPicture();
    bool SetEndFromPicture();

    // A time typed into the start or end group, first kept inside the video (a time past
    // its end becomes the end the video opened with): refused (false) unless it keeps the
    // start before the end; taken, it becomes the position and the picture there is shown.
    bool SetStartAt(int64_t timeUs) { return SetAreaEndAt(timeUs, false); }
    bool SetEndAt(int64_t timeUs) { return SetAreaEndAt(timeUs, true); }

    // A work area given whole, as the command line gives it: its start inside the video, its
    // end no later than the video's own (where the whole video's area ends), the start
    // before the end; measured by the file's duration, as the work area is. The first rule
    // it breaks, or Fits.
    enum class WorkAreaFit { Fits, StartPastVideo, EndPastVideo, StartNotBeforeEnd };
    WorkAreaFit FitOfWorkArea(int64_t startUs, int64_t endUs) const;
    // Takes a work area that fits, and the position goes to its start; nothing is shown, as
    // the export that follows seeks there itself. One that does not fit changes nothing.
    WorkAreaFit SetWorkArea(int64_t startUs, int64_t endUs);

    // A dropped marker whose left edge stands `pixels` from the start of the bar: the
    // time it stands for (kept inside the video, never 0) becomes the start or the end
    // without further checks, and the picture there is shown. Returns that time.
    int64_t CommitStartMarker(int pixels) { return CommitMarker(pixels, false); }
    int64_t CommitEndMarker(int pixels) { return CommitMarker(pixels, true); }

    // Where a marker stands for a time, in pixels from the start of the bar.
    int MarkerPixelsFor(int64_t timeUs) const;

    // ---- Playback and stepping ----

    // The time of the picture on screen.
    int64_t EffectiveFrameTime() const { return Grabber->EffectiveFrameTime(); }
    // FrameIndex from a time, for the position bar.
    void SetFrameIndexFrom(int64_t timeUs);

    // One turn of the playback loop: shows the next picture unless the end of the work
    // area or of the stream is reached. The player waits between turns and ends the loop
    // through SetStopped.
    bool PlayTurn();
    void SetStopped(bool stopped) { Position.Stopped = stopped; }
    // Held while the user holds Escape: a forward search in progress gives up.
    void SetAbortSeek(bool abort) { Position.AbortSeek = abort; }
    // Stop: back to the start of the work area.
    void Rewind();
    // The previous-frame step: 0.8 s back from the picture on screen. False when that
    // lies before the video or the search was aborted; the time shown otherwise.
    bool StepBack(int64_t &shownUs);
    // The next-frame step; false when the picture on screen has no positive time to show.
    bool StepForward(int64_t &shownUs);
    // A click on the position bar `pixels` from its start: the picture of that frame.
    // False when the search was aborted; the time asked for otherwise.
    bool JumpToBar(int pixels, int64_t &timeUs);
    bool SeekAndShow(int64_t timeUs) { return Grabber->SeekAndShow(timeUs); }
    // The picture on screen once more, for a preview whose effect has changed. False when
    // nothing is decoded yet.
    bool ShowPictureAgain();

    // ---- Output size ----

    int OutputWidth() const { return PicWidth; }
    int OutputHeight() const { return PicHeight; }
    bool ConstrainProportion() const { return Constrain; }
    double ConstrainRatio() const { return Ratio; }
    // A new width or height; with the proportions constrained the other side follows.
    void SetOutputWidth(int width);
    void SetOutputHeight(int height);
    // "Original Size" and "User-defined": the video's own size, with the constraint
    // released until the constraint box is applied again.
    void UseVideoSize();
    // The constraint box: checked takes the present width / height as the ratio.
    void ApplyConstraint(bool checked);
    // Both sides as given, the constraint left as it is: for a window whose boxes cannot
    // hold a side the constraint gave.
    void SetOutputSize(int width, int height);
    // The constraint box's caption: "  Constrain Proportion", with "  " + ratio + " : 1"
    // while constrained.
    std::string ConstraintCaption() const;

    // ---- Capture ----

    // The picture on screen as a capture takes it: full size, resampled to the output
    // size (even at the same size) with `filter`, then `effect`. False, leaving the
    // picture empty, when nothing is decoded yet or the picture cannot be copied (the
    // decoder's last error tells why); throws when it cannot be resampled.
    bool TakeCapture(ResizeFilter filter, EffectKind effect, TDibRaster &picture);
    // Where the picture on screen came from, for the file that records it; `videoPath` is
    // the open video's.
    PictureProvenance ProvenanceOfPicture(const std::string &videoPath) const;

    // The writer parameters a capture writes with: those the last export left, or the
    // program's first ones before any export.
    const PictureWriterParameters &WriterParameters() const { return Writer; }
    void SetWriterParameters(const PictureWriterParameters &parameters) { Writer = parameters; }

  signals:
    // The work area's ends or its export count have changed, or a video has opened.
    void WorkAreaChanged();

  private:
    bool SetAreaEndAt(int64_t timeUs, bool end);
    int64_t CommitMarker(int pixels, bool end);

    std::unique_ptr<VideoDecoder> Probe;
    PictureSink &Sink;
    MessagePump &Pump;
    std::string OpenError;
    ::VideoInfo Facts;
    ::WorkArea Work;
    ::PlaybackState Position;
    std::unique_ptr<FrameGrabber> Grabber;
    TDibRaster Frame;
    double Rate = 1;
    int PicWidth = 0;
    int PicHeight = 0;
    bool Constrain = true;
    double Ratio = 0;
    PictureWriterParameters Writer;
};
