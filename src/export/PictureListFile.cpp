/*
 * Collects the picture-list rows of every run of one export and rewrites the whole list after each
 * run. Whether a file already at its name may go is asked once, through the first run's overwrite
 * questions.
 */
#include "export/PictureListFile.h"

#include "export/OverwriteQuestions.h"

#include <exception>
#include <utility>

PictureListFile::PictureListFile(std::string path) : ListPath(std::move(path)) {}

PictureListFile::PictureListFile(std::string path, ExistingFile existing)
    : ListPath(std::move(path)), Existing(existing), Settled(true) {}

void PictureListFile::Settle(OverwriteQuestions &questions, ExportHost &host) {
    const OverwriteQuestions::Decision decision = questions.Decide(ListPath, host);
    Settled = true;
    // Both Skip and Stop count as declining the list for the whole export, whatever they mean for
    // the run's pictures.
    WasDeclined = decision.Chosen != OverwriteQuestions::Action::Write;
    Existing = decision.Existing;
}

void PictureListFile::Append(const std::vector<ManifestRow> &rows) {
    Rows.insert(Rows.end(), rows.begin(), rows.end());
}

void PictureListFile::Write() {
    if (WasDeclined)
        return;
    WriteTried = true;
    // Tried is set even when the write throws. A failure leaves Existing as it was and is only
    // kept in LastProblem, not rethrown to the run.
    try {
        WriteManifest(ListPath, Rows, Existing);
        // The file there now is this export's own list, which its next run brings up to date.
        Existing = ExistingFile::Replace;
        LastProblem.clear();
    } catch (const std::exception &error) {
        LastProblem = error.what();
    }
}
