#pragma once

#include <QDialog>
#include <QLabel>

class PictureButton;
class HoverImage;

// A label that reports a completed left click, for the about window's web address.
class TLinkLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void OnClick();

  protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

  private:
    bool Pressed = false;
};

// The about window: the product picture, the version and the maker's address.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget *parent = nullptr);

    HoverImage *Image1;
    QLabel *Label6; // version
    QLabel *Label4;
    TLinkLabel *Label2; // the maker's web address
    QLabel *Label1;     // the maker's line
    PictureButton *BrioButton2;

    void FormCreate();
    void Label2Click();
    void BrioButton2Click();
};

extern AboutWindow *about_form;
