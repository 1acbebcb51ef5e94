#pragma once

#include <QString>

// The program manager's command service: Start Menu groups are the folders of the Programs
// folder. The only command is "[DeleteGroup(NAME)]", which removes the group folder NAME
// and the entries in it; NAME must be one folder name.
class ProgManClient {
  public:
    // The Programs folder the groups live in, with or without a trailing "/".
    explicit ProgManClient(QString programsFolder);
    ProgManClient();

    // Succeeds for the service "ProgMan" and topic "progman" (names in any case) when the
    // Programs folder is known.
    bool Connect(const QString &service, const QString &topic);
    // A command may end in the terminating zero it was sent with. False for unknown or
    // malformed commands, when not connected, and when the group could not be removed.
    bool Execute(const QString &command);
    void Disconnect();
    bool IsConnected() const { return Connected; }

  private:
    QString ProgramsFolder;
    bool Connected = false;
};
