#pragma once

#include "export/OutputNaming.h"
#include "video/MessagePump.h"
#include "video/PictureSink.h"

#include <cstdint>
#include <string>

// Everything the export job needs from whoever runs it. The export dialog implements it
// with its windows; the command line with a terminal. The job calls it only from the
// thread that runs the job.
//
// Pumping (ProcessMessages, PumpDelay) is where the host's own input gets handled: a
// dialog button pressed meanwhile calls ExportJob::RequestCancel, a held Escape sets
// PlaybackState::AbortSeek. ShowPicture receives each picture a seek puts on screen
// (at 0.3 images per second and below), for the main window's preview.
class ExportHost : public PictureSink, public MessagePump {
  public:
    // A notice in the message window; returns when the user has closed it.
    virtual void ShowNotice(const std::string &text) = 0;

    // A question in the message window; true when the user answered Yes.
    virtual bool AskQuestion(const std::string &text) = 0;

    // The overwrite question for an existing file. The hint, when not empty, is the full
    // file name to show while the pointer rests on the cut one.
    virtual OverwriteAnswer AskOverwrite(const OverwriteQuestion &question) = 0;

    // The progress bar: its range starts at 0.
    virtual void SetProgressRange(int32_t maximum) = 0;
    virtual void SetProgress(int32_t value) = 0;

    // While busy the host takes no input (the dialog is disabled): the job sets it around
    // the animated GIF's assembly and the completion question.
    virtual void SetBusy(bool busy) = 0;

    // Opens the folder in the desktop's file manager.
    virtual void OpenFolder(const std::string &folder) = 0;

    // The busy cursor while the best-quality animated GIF is assembled.
    virtual void SetBusyCursor(bool /*busy*/) {}
};
