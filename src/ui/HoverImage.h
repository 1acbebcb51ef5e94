#pragma once

#include <QImage>
#include <QWidget>

// An image control that tells its window when the pointer enters and leaves it, so the
// window can use it as a button drawn from a shared strip, or as a background to drag by.
// A window that lets the keyboard reach it (a focus policy) gets the focus mark drawn on
// it while it has the focus.
class HoverImage : public QWidget {
    Q_OBJECT
  public:
    explicit HoverImage(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &Picture() const { return Image; }
    bool Stretch() const { return Stretched; }
    void setStretch(bool on);

  signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void OnMouseDown(Qt::MouseButton button, QPoint position);
    void OnMouseUp(Qt::MouseButton button, QPoint position);
    void OnMouseMove(QPoint position);

  protected:
    void paintEvent(QPaintEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

  private:
    QImage Image;
    bool Stretched = false;
};
