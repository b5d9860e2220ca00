#include "widgets/ImageList.h"

#include "widgets/StateMark.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

// The pictures are compiled into the window library, a static library, so
// its resources are registered by hand before the first use.
static void registerResources()
{
    static const bool registered = [] {
        // The macro declares an external function, so it has to stand outside any namespace.
        Q_INIT_RESOURCE(tikvora);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

struct Picture
{
    int index;
    const char *themeName;
    const char *resource;
};

constexpr Picture kPictures[] = {
    {ImageList::kAdd, "list-add", "add"},
    {ImageList::kRemove, "list-remove", "remove"},
    {ImageList::kEdit, "document-properties", "edit"},
    {ImageList::kLog, "text-x-generic", "log"},
    {ImageList::kProfile, "preferences-system", "profile"},
    {ImageList::kSend, "mail-send", "send"},
    {ImageList::kRetry, "view-refresh", "retry"},
    {ImageList::kProbe, "network-wired", "probe"},
    {ImageList::kHelp, "help-contents", "help"},
};

QIcon bundled(const char *name, std::initializer_list<int> sizes)
{
    QIcon icon;
    // "add" with {16, 32} gives :/images/add-16.png and :/images/add-32.png.
    for (int size : sizes)
        icon.addFile(QStringLiteral(":/images/%1-%2.png").arg(QLatin1String(name)).arg(size),
                     QSize(size, size));
    return icon;
}

// The send's picture at its two sizes, with something drawn over its lower
// right corner by `overlay` (given the painter and the size).
template<typename Overlay> QIcon sendWith(Overlay &&overlay)
{
    const QIcon send = ImageList::icon(ImageList::kSend);
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap = send.pixmap(size, size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        overlay(painter, size);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The out-of-date state's mark: it sends the clocks that the grid marks so.
QIcon sendNeeded()
{
    return sendWith([](QPainter &painter, int size) {
        const int mark = size / 2;
        painter.drawPixmap(size - mark, size - mark,
                           StateMark::icon(ClockState::OutOfDate).pixmap(mark, mark));
    });
}

// A magnifying glass: it shows what a send would do.
QIcon sendPreview()
{
    return sendWith([](QPainter &painter, int size) {
        const qreal lens = size * 0.3;
        const QPointF centre(size - lens - size / 8.0, size - lens - size / 8.0);
        painter.setPen(QPen(Qt::black, size / 8.0, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(lens * 0.7, lens * 0.7), QPointF(size - 1, size - 1));
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawEllipse(centre, lens, lens);
    });
}

} // namespace

QIcon ImageList::icon(int index)
{
    registerResources();
    if (index == kSendNeeded)
        return sendNeeded();
    if (index == kSendPreview)
        return QIcon::fromTheme(QStringLiteral("document-print-preview"), sendPreview());
    for (const Picture &picture : kPictures) {
        if (picture.index == index)
            return QIcon::fromTheme(QLatin1String(picture.themeName), bundled(picture.resource, {16, 32}));
    }
    return {};
}

QIcon ImageList::programIcon()
{
    registerResources();
    return bundled("tikvora", {16, 32, 48, 128});
}

QPixmap ImageList::logo()
{
    registerResources();
    return {QStringLiteral(":/images/logo.png")};
}
