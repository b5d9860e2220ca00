#pragma once

#include <QString>

// Names of the files that live beside the executable.
class FileNames
{
public:
    FileNames() = delete;

    // The path with the extension of its file name replaced, or added when
    // the name has none: "/opt/t/Tikvora" and "/opt/t/Tikvora.exe" both give
    // "/opt/t/Tikvora.INI" for ".INI". Dots in folder names are not
    // extensions.
    static QString changeExtension(const QString &path, const QString &extension);
};
