#pragma once

#include <QString>

// The licence agreement shown on the License Agreement page.
QString LicenseText();
