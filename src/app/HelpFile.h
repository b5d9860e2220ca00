#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>

class FolderFiles;
class TextTable;

// The Slovak help, Tikvora.html: where it is, and opening it with the
// desktop's viewer.
class HelpFile
{
public:
    HelpFile() = delete;

    static constexpr const char *kFileName = "Tikvora.html";

    // The folder's own help, else the one delivered with the program (a
    // program started on another folder with --dir still has its help),
    // else the folder's path, which opening then reports as missing.
    static QString path(const FolderFiles &files);

    // Opens the help document with the desktop's viewer; true when started.
    using Opener = std::function<bool(const QString &path)>;
    // A help that is missing or not a file, or no viewer to show it, is the
    // error, worded as any file that cannot be opened.
    static Result<void> open(const QString &path, const Opener &opener, const TextTable &texts);
};
