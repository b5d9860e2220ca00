#pragma once

#include <QStringList>

class QLabel;

// The windows are laid out to the pixel for the faces they name: Tahoma
// (the profile editor and the schedule dialog) and Arial (the log viewer and
// the About box). A Debian desktop has neither. Arial is covered by
// fontconfig, which puts the metric-compatible Liberation Sans in its place;
// the metric-compatible Tahoma of fonts-wine lies in Wine's own folder, where
// fontconfig does not look, so the program adds it itself.
class DesignFonts
{
public:
    DesignFonts() = delete;

    static constexpr const char *kWineFontFolder = "/usr/share/wine/fonts";

    // Makes Tahoma available to the program when the system does not offer
    // it. Returns the font files added (none when Tahoma is installed or
    // Wine's fonts are missing). Call once the application object exists.
    static QStringList install(const QString &wineFontFolder = QString::fromLatin1(kWineFontFolder));

    // Wine's Tahoma has the Slovak letters, but puts the marks of "Č", "Ľ"
    // or "ĺ" above its ascent, where Windows' Tahoma has room for them: a
    // label sized to the face's height cuts them off ("Cas:"). Sizes the
    // label to its text with that room above it, its text's baseline where
    // the design puts it for a label whose top is `designTop`.
    static void placeLabel(QLabel *label, int designTop);
};
