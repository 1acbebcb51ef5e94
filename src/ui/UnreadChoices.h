#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Collects the controls whose value is none of their choices, so a refused export can name
// them all at once.
class UnreadChoices {
  public:
    // Takes the choice into `option`, or names the control and leaves the option as it was.
    template <typename T> void Take(const std::optional<T> &choice, T &option, const char *what) {
        if (choice)
            option = *choice;
        else
            Names << what;
    }
    QString Text() const { return Names.join(", "); }

  private:
    QStringList Names;
};
