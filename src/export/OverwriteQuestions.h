#pragma once

#include "export/ExportHost.h"
#include "export/writers/AtomicFile.h"

#include <string>

// The overwrite question of one export run, put for each picture whose name is taken, and
// what the answers so far let the run do with the next picture.
class OverwriteQuestions {
  public:
    // Every round of an animation names its one file.
    explicit OverwriteQuestions(bool animated) : Animated(animated) {}

    enum class Action {
        Write, // the picture goes to its name
        Skip,  // declined: the picture is left out and the run goes on
        Stop,  // declined: the run ends here
    };
    struct Decision {
        Action Chosen = Action::Write;
        // Only a Yes lets a picture replace what stands at its name; a name found free
        // stays protected until the picture takes it.
        ExistingFile Existing = ExistingFile::Keep;
        bool Asked = false; // the host put the question to the user
    };

    Decision Decide(const std::string &fileName, ExportHost &host);

  private:
    const bool Animated;
    bool YesToAll = false;
    // Every round of an animation names its one file, so a Yes to it stands for the rest of
    // the run; the run's other files (its picture list) are still asked about.
    std::string AnsweredYes;
};
