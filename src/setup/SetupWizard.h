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

    WizardPage *Panel1, *Panel1_5, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6;
    // Welcome
    QPushButton *Button1, *Button2;
    // License Agreement
    QPlainTextEdit *LicenseMemo;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *Button13, *Button17, *Button16;
    // Select Destination Location
    QLineEdit *Edit1;
    QPushButton *Button5, *Button3, *Button6, *Button4;
    // Select Additional Tasks
    QCheckBox *CheckBox1, *CheckBox2;
    QPushButton *Button7, *Button10, *Button8;
    // Ready to install
    QLabel *Label20, *Label25, *Label26;
    QPushButton *Button9, *Button12, *Button11;
    // Installing
    QLabel *Label30;
    QProgressBar *ProgressBar1;
    QPushButton *Button14;
    // Completing
    QCheckBox *CheckBox3;
    QLabel *FallbackNote; // where the program went when the chosen folder failed
    QPushButton *Button15;

    QString ProgramFilesSuffix;

  signals:
    void programEnded();

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildPages();
    void FormCreate();
    void ShowPage(WizardPage *page);
    bool ConfirmExit();
    void Button2Click();
    void Button13Click();
    void Button5Click();
    void Button7Click();
    void Button9Click();
    void Button15Click();

    SetupInstaller::Outcome Install();
    void SetDestination(const QString &folder);
    bool IsAdministrator() const;
    void ShowSystemError(const QString &text);
    void EndProgram();

    SetupEnvironment Env;
    SetupInstaller Steps;
    QString DestinationFolder; // what the summary shows and "Install" installs into
    WizardPage *Current = nullptr;
    bool Ended = false;
};
