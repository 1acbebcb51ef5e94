#include "ui/PicturePreview.h"

#include "ui/Skin.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int PreviewSide = 160;

} // namespace

PicturePreview *PicturePreview::AttachTo(QFileDialog *dialog) {
    auto *preview = new PicturePreview(dialog);
    // The widget-based dialog lays itself out on a grid; the preview takes a column of
    // its own at the right, beside the list and the name box.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    // A file clicked in the list, or a name typed into the name box.
    connect(dialog, &QFileDialog::currentChanged, preview, &PicturePreview::ShowFile);
    if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
        connect(name, &QLineEdit::textChanged, preview, [dialog, preview](const QString &text) {
            preview->ShowFile(text.isEmpty() ? QString()
                                             : dialog->directory().absoluteFilePath(text));
        });
    return preview;
}

PicturePreview::PicturePreview(QWidget *parent) : QFrame(parent) {
    setObjectName("PicturePreview");
    setFrameShape(QFrame::StyledPanel);
    Picture = new QLabel(this);
    Picture->setObjectName("PreviewPicture");
    Picture->setFixedSize(PreviewSide, PreviewSide);
    Picture->setAlignment(Qt::AlignCenter);
    Caption = new QLabel(this);
    Caption->setObjectName("PreviewCaption");
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setFont(Skin::UiFont(11));
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(Picture);
    column->addWidget(Caption);
    column->addStretch();
    ShowFile(QString());
}

void PicturePreview::ShowFile(const QString &path) {
    Picture->clear();
    Caption->setText("No preview");
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // Large pictures are read already reduced where the format allows it.
    if (size.isValid() && (size.width() > PreviewSide || size.height() > PreviewSide))
        reader.setScaledSize(size.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return;
    if (!size.isValid())
        size = image.size();
    Picture->setPixmap(QPixmap::fromImage(image.scaled(
        Picture->size().boundedTo(image.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Caption->setText(QString("%1 x %2").arg(size.width()).arg(size.height()));
}
