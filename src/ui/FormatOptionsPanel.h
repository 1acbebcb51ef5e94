#pragma once

#include <QGroupBox>

struct ExportRequest;
class UnreadChoices;

// The export dialog's options of one kind of format, shown below the format list while
// that format is chosen.
class FormatOptionsPanel : public QGroupBox {
    Q_OBJECT
  public:
    // Where every panel stands on the dialog.
    static constexpr QPoint Place{112, 158};

    FormatOptionsPanel(QWidget *parent, const char *objectName, int height);

    // Puts the panel's choices into the request. A control showing none of its choices
    // leaves its option as it was and is named in `unread`.
    virtual void ReadInto(ExportRequest &request, UnreadChoices &unread) const = 0;
    // Shows the panel's options as the request holds them: ReadInto the other way round.
    virtual void ShowOptions(const ExportRequest &request) = 0;

    // An animation's panel shows the delay its file was written with; others have none.
    virtual void ShowWrittenDelay(const QString &) {}

  signals:
    // A choice changed. A run reads the options for every frame, so a change made while it
    // runs counts from the next frame on.
    void Changed();

  protected:
    // Gives every control the condensed face and has each change of theirs announced; a
    // panel calls it once its controls are made.
    void FollowControls();
};
