#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

// An animation's delay: a list of the usual values with a box lying over the list's own
// text, so the list offers the usual values and the box takes any other. The box takes
// only a number.
class DelayControls : public QObject {
    Q_OBJECT
  public:
    DelayControls(QWidget *panel, const char *listName, const char *boxName, QRect at);

    // The delay in seconds as the box shows it.
    QString Text() const;
    void SetText(const QString &seconds);
    // The list's delay goes into the box as a plain number, ready to be typed over.
    void FillFromList();

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    QComboBox *List;
    QLineEdit *Box;
};
