/*
 * Maps each format's panel kind to a newly made options panel, built with the dialog as its parent
 * argument; a caller must treat a null result as a format without options.
 */
#include "ui/FormatPanelFactory.h"

#include "ui/AnimatedGifPanel.h"
#include "ui/AnimatedWebpPanel.h"
#include "ui/BmpPanel.h"
#include "ui/IconPanel.h"
#include "ui/JpegPanel.h"
#include "ui/TgaPanel.h"
#include "ui/TiffPanel.h"
#include "ui/WebpPanel.h"

FormatOptionsPanel *MakeFormatPanel(FormatPanel kind, QWidget *dialog) {
    switch (kind) {
    case FormatPanel::Jpeg:
        return new JpegPanel(dialog);
    case FormatPanel::Bmp:
        return new BmpPanel(dialog);
    case FormatPanel::Tga:
        return new TgaPanel(dialog);
    case FormatPanel::Tiff:
        return new TiffPanel(dialog);
    case FormatPanel::Icon:
        return new IconPanel(dialog);
    case FormatPanel::Webp:
        return new WebpPanel(dialog);
    case FormatPanel::AnimatedGif:
        return new AnimatedGifPanel(dialog);
    case FormatPanel::AnimatedWebp:
        return new AnimatedWebpPanel(dialog);
    // None falls out of the switch and reaches the null return below.
    case FormatPanel::None:
        break;
    }
    return nullptr; // still GIF, PCX and PNG have no options
}
