#pragma once

#include "uninstall/UninstallEnvironment.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// The uninstaller. Started as "Unreel" from the installation folder it is the first
// stage: it asks, checks that the product is not running, copies itself and the removal
// list into the private temporary folder and starts the copy. Started under any other name
// (the copy "TessalineUtemp") it is the second stage, which removes the Start Menu group,
// the uninstall entry and every listed file.
class UninstallWindow : public QWidget {
    Q_OBJECT
  public:
    explicit UninstallWindow(UninstallEnvironment environment, QWidget *parent = nullptr);

    // True once the program is to end; the window is then not (or no longer) shown.
    bool ProgramEnded() const { return Ended; }
    bool IsSecondStage() const { return SecondStage; }

    // The removal will not run: the user said no, the product is running, or the first
    // stage could not hand over to the second.
    bool Aborted() const { return WasAborted; }
    // A process of the product was found running, which the window reports once shown.
    bool ProductRunning() const { return FoundProductRunning; }

  signals:
    void programEnded();

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildWindow();
    void StartStage();
    void FirstStage();
    void SecondStageStart();
    // Shortly after the window shows: reports the running product, or removes it.
    void onRemovalDue();
    // The second stage's copy of the removal list goes when the window closes.
    void RemoveTemporaryList();
    // After the listed files: the emptied installation folders, the program's settings and
    // a registry left with nothing in it.
    void RemoveLeftovers(const QString &installFolder);
    // The second stage's own program file, once it ends.
    void RemoveTemporaryCopy();
    void EndProgram();
    QString ProgramFolder() const;

    QLabel *CurrentFile = nullptr;
    QProgressBar *Progress = nullptr;
    QListWidget *RemovalLines = nullptr; // the removal list's lines
    QPushButton *CancelButton = nullptr;
    QTimer *StartTimer = nullptr;

    UninstallEnvironment Env;
    bool WasAborted = false;
    bool FoundProductRunning = false;
    bool SecondStage = false;
    bool Ended = false;
    bool Removing = false;
    bool CloseHandled = false;
};
