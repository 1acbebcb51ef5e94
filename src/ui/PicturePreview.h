#pragma once

#include <QFrame>

class QFileDialog;
class QLabel;

// A preview beside a file dialog's list: the picture file selected in it, scaled to fit,
// with its size in pixels below; "No preview" for anything that cannot be read as a picture.
class PicturePreview : public QFrame {
    Q_OBJECT
  public:
    // Puts a preview into the dialog's right edge; it follows the selection from then on.
    static PicturePreview *AttachTo(QFileDialog *dialog);

    explicit PicturePreview(QWidget *parent = nullptr);

    void ShowFile(const QString &path);

    QLabel *Picture;
    QLabel *Caption;
};
