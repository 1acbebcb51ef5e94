/*
 * Ties the Lossless checkbox to the quality slider and its caption: each toggle enables both when
 * unchecked and disables both when checked.
 */
#include "ui/LosslessSwitch.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

void LosslessSetsQualityAside(QCheckBox *lossless, QSlider *quality, QLabel *caption) {
    QObject::connect(lossless, &QCheckBox::toggled, quality, [quality, caption](bool on) {
        quality->setEnabled(!on);
        caption->setEnabled(!on);
    });
}
