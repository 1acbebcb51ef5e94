#pragma once

#include <QDialog>
#include <QLabel>

class PictureButton;
class HoverImage;

// A label that reports a completed left click, for the about window's web address.
class LinkLabel : public QLabel {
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

  private:
    void onAddressClicked();

    HoverImage *Background;
    QLabel *Version;
    QLabel *VisitLine;
    LinkLabel *MakerAddress;
    QLabel *MakerLine;
    PictureButton *CloseButton;
};
