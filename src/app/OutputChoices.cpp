/*
 * Keeps the main window's output choices as keys of Setup.ini's Setup section. Loading reads them
 * with one ProfileReader and takes fallbacks from a default-constructed OutputChoices. Saving
 * writes them all with one ProfileWriter. The effect and the size choice are stored as key words
 * rather than list indices.
 */
#include "app/OutputChoices.h"

#include "app/ExportSettings.h"
#include "app/ProfileValues.h"

namespace {

constexpr const char *OriginalSizeKey = "original";
constexpr const char *UserDefinedSizeKey = "user-defined";

EffectKind ReadEffect(const ProfileReader &file) {
    const QString key = file.Text("Effect").value_or(QString());
    // Matches the stored text against each effect's key text; a missing or unknown word gives
    // OutputChoices' default effect, None.
    for (const EffectDescription &effect : kEffects)
        if (key == KeyText(effect.Key))
            return effect.Kind;
    return OutputChoices{}.Effect;
}

} // namespace

OutputChoices LoadOutputChoices(const QString &settingsFolder) {
    const ProfileReader file(SetupIniPath(settingsFolder), SetupSection);
    const OutputChoices d;
    OutputChoices c;
    c.ImagesPerSecond = file.Number("ImagesPerSecond", 0, MaxImagesPerSecond, d.ImagesPerSecond);
    c.Filter = file.Choice("Interpolation", kResizeFilters, d.Filter);
    c.Effect = ReadEffect(file);
    // The match is exact: "User-Defined", any other text, or a missing key all mean Original Size.
    c.UserDefinedSize = file.Text("OutputSize").value_or(OriginalSizeKey) == UserDefinedSizeKey;
    // 0 lies within range, so a zero width or height is read back as it was saved.
    c.Width = file.Whole("OutputWidth", 0, MaxOutputSide, d.Width);
    c.Height = file.Whole("OutputHeight", 0, MaxOutputSide, d.Height);
    c.ConstrainProportion = file.Flag("ConstrainProportion", d.ConstrainProportion);
    return c;
}

bool SaveOutputChoices(const QString &settingsFolder, const OutputChoices &choices) {
    ProfileWriter file;
    file.Number("ImagesPerSecond", choices.ImagesPerSecond);
    file.Choice("Interpolation", kResizeFilters, choices.Filter);
    file.Text("Effect", KeyText(DescribeEffect(choices.Effect).Key));
    file.Text("OutputSize", choices.UserDefinedSize ? UserDefinedSizeKey : OriginalSizeKey);
    file.Whole("OutputWidth", choices.Width);
    file.Whole("OutputHeight", choices.Height);
    file.Flag("ConstrainProportion", choices.ConstrainProportion);
    return file.WriteTo(SetupIniPath(settingsFolder), SetupSection);
}
