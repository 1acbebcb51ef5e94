#pragma once

#include "setup/SetupEnvironment.h"
#include "setup/SetupInstaller.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class WizardPage;

// The setup wizard: seven pages shown one at a time. The installation itself is the
// installer's; the wizard shows its progress and the pages around it.
class SetupWizard : public QWidget {
    Q_OBJECT
  public:
    explicit SetupWizard(SetupEnvironment environment, QWidget *parent = nullptr);

    // True once the program is to end (the user left, or the setup finished).
    bool ProgramEnded() const { return Ended; }
    // The page on show.
    WizardPage *CurrentPage() const { return Current; }
    const SetupInstaller &Installer() const { return Steps; }

    // What the default folder adds to the programs folder: " (x86)" on 64-bit systems.
    const QString &ProgramFilesSuffix() const { return FilesSuffix; }

  signals:
    void programEnded();

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildPages();
    void NameParts();
    void ShowPage(WizardPage *page);
    bool ConfirmExit();
    void onCancelClicked();
    void onLicenseAccepted();
    void onBrowseClicked();
    void onTasksChosen();
    void onInstallClicked();
    void onFinishClicked();

    SetupInstaller::Outcome Install();
    // Says which libraries are missing when the programs could not start here.
    bool ProgramsCanStart();
    void SetDestination(const QString &folder);
    bool IsAdministrator() const;
    void ShowSystemError(const QString &text);
    void EndProgram();

    WizardPage *WelcomePage, *LicensePage, *DestinationPage, *TasksPage, *ReadyPage,
        *InstallingPage, *FinishedPage;
    // Welcome
    QPushButton *WelcomeNext, *WelcomeCancel;
    // License Agreement
    QPlainTextEdit *LicenseView;
    QRadioButton *AcceptLicense, *DeclineLicense;
    QPushButton *LicenseBack, *LicenseNext, *LicenseCancel;
    // Select Destination Location
    QLineEdit *DestinationEdit;
    QPushButton *BrowseButton, *DestinationBack, *DestinationNext, *DestinationCancel;
    // Select Additional Tasks
    QCheckBox *DesktopIconBox, *QuickLaunchBox;
    QPushButton *TasksBack, *TasksNext, *TasksCancel;
    // Ready to install
    QLabel *SummaryFolder, *SummaryDesktopIcon, *SummaryQuickLaunch;
    QPushButton *ReadyBack, *InstallButton, *ReadyCancel;
    // Installing
    QLabel *CurrentFile;
    QProgressBar *Progress;
    QPushButton *InstallingCancel;
    // Completing
    QCheckBox *LaunchBox;
    QLabel *FallbackNote; // where the program went when the chosen folder failed
    QPushButton *FinishButton;

    QString FilesSuffix;
    SetupEnvironment Env;
    SetupInstaller Steps;
    QString DestinationFolder; // what the summary shows and "Install" installs into
    WizardPage *Current = nullptr;
    bool Ended = false;
};
