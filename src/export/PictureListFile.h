#pragma once

#include "export/PictureManifest.h"
#include "export/writers/AtomicFile.h"

#include <string>
#include <vector>

class ExportHost;
class OverwriteQuestions;

// The picture list of one export as the user started it, over one video or several: the
// rows of its runs so far, written whole after each run, before the run asks its last
// question, so that the list is there by the time the user looks.
class PictureListFile {
  public:
    // A file already at `path` is put to the overwrite question of the run that first
    // writes the list, as one of its pictures would be.
    explicit PictureListFile(std::string path);
    // The caller has settled already what may become of a file at `path`.
    PictureListFile(std::string path, ExistingFile existing);

    const std::string &Path() const { return ListPath; }

    // Whether a file at the list's name may go is still to be asked.
    bool Unsettled() const { return !Settled; }
    // Puts a file at the list's name to the run's overwrite question; a declined list is
    // not written in this export, and the file there stays as it is.
    void Settle(OverwriteQuestions &questions, ExportHost &host);

    // Adds a run's rows.
    void Append(const std::vector<ManifestRow> &rows);
    // Writes the list with every row so far, unless it was declined.
    void Write();

    // Some run has tried to write the list.
    bool Tried() const { return WriteTried; }
    // Why the last write failed; empty when it did not.
    const std::string &Problem() const { return LastProblem; }

  private:
    std::string ListPath;
    ExistingFile Existing = ExistingFile::Keep;
    bool Settled = false;
    bool WasDeclined = false;
    bool WriteTried = false;
    std::string LastProblem;
    std::vector<ManifestRow> Rows;
};
