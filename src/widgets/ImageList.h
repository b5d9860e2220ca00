#pragma once

#include <QIcon>

// The main window's twelve 16 x 16 images, by index. Images 1 to 11 are
// used; the first is empty. The desktop's icon theme gives each
// picture when it has a fitting one, the program's own drawing otherwise.
class ImageList
{
public:
    ImageList() = delete;

    static constexpr int kCount = 12;
    static constexpr int kSendPreview = 1; // the send's picture with a magnifying glass
    static constexpr int kSendNeeded = 2; // the send's picture with the out-of-date mark
    static constexpr int kAdd = 3;
    static constexpr int kRemove = 4;
    static constexpr int kEdit = 5;
    static constexpr int kLog = 6;
    static constexpr int kProfile = 7;
    static constexpr int kSend = 8;
    static constexpr int kRetry = 9; // mark the clocks that failed
    static constexpr int kProbe = 10; // the connection test
    static constexpr int kHelp = 11;
    static constexpr int kNone = -1;

    static QIcon icon(int index);
    // The program's icon for its windows and the desktop.
    static QIcon programIcon();
    // The maker's logo of the About box, 200 x 100.
    static QPixmap logo();
};
