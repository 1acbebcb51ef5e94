/*
 * Turns one picture's file name into a decision for the run: write it, skip it or stop the run.
 * Earlier answers are checked first, so no question is put for a name the user already allowed. A
 * Yes remembers only its one name, while Yes to all lasts for the rest of the run.
 */
#include "export/OverwriteQuestions.h"

OverwriteQuestions::Decision OverwriteQuestions::Decide(const std::string &fileName,
                                                        ExportHost &host) {
    if (YesToAll || fileName == AnsweredYes)
        return {Action::Write, ExistingFile::Replace, false};
    if (!NameIsTaken(fileName))
        return {Action::Write, ExistingFile::Keep, false};
    // This Write/Replace decision is what both Yes answers return. Only Cancel, No and Closed
    // change it.
    Decision decision{Action::Write, ExistingFile::Replace, true};
    switch (host.AskOverwrite(MakeOverwriteQuestion(fileName))) {
    case OverwriteAnswer::Cancel:
        decision.Chosen = Action::Stop;
        decision.Existing = ExistingFile::Keep;
        break;
    case OverwriteAnswer::No:
    case OverwriteAnswer::Closed:
        // Declining the animated file's one name declines the whole animation.
        decision.Chosen = Animated ? Action::Stop : Action::Skip;
        decision.Existing = ExistingFile::Keep;
        break;
    case OverwriteAnswer::YesToAll:
        YesToAll = true;
        break;
    case OverwriteAnswer::Yes:
        AnsweredYes = fileName;
        break;
    }
    return decision;
}
