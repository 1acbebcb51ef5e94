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

    QLabel *Label30 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *CancelButton = nullptr;
    QTimer *Timer1 = nullptr;

    bool Aborted = false;
    bool ProductRunning = false;

  signals:
    void programEnded();

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildWindow();
    void FormCreate();
    void FirstStage();
    void SecondStageStart();
    void Timer1Timer();
    void FormClose();
    void EndProgram();
    QString ProgramFolder() const;

    UninstallEnvironment Env;
    bool SecondStage = false;
    bool Ended = false;
    bool Removing = false;
    bool CloseHandled = false;
};
