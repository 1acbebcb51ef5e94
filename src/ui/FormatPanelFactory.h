#pragma once

#include "export/PictureFormat.h"

class FormatOptionsPanel;
class QWidget;

// The options panel of a kind the format table names; none for a format without options.
FormatOptionsPanel *MakeFormatPanel(FormatPanel kind, QWidget *dialog);
