#pragma once

class QCheckBox;
class QLabel;
class QSlider;

// A lossless picture keeps every pixel, so its quality has nothing to say: checking
// "Lossless" disables the quality slider and its caption.
void LosslessSetsQualityAside(QCheckBox *lossless, QSlider *quality, QLabel *caption);
