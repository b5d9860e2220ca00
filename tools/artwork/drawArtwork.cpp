// Draws the program's own pictures: the tool-bar images, the program icon and
// the About box logo. Run it after changing a drawing and commit the PNGs:
//   QT_QPA_PLATFORM=offscreen build/dev/tools/artwork/tikvora-artwork src/app/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

// QColor is a plain value type, so these constants can be built before main() creates the
// application object.
const QColor kInk(0x2b, 0x3a, 0x4a);
const QColor kFace(0xf6, 0xf4, 0xee);
const QColor kAmber(0xf2, 0x9d, 0x1f);
const QColor kRed(0xd2, 0x3b, 0x2f);
const QColor kGreen(0x2f, 0x9e, 0x44);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kDigit(0xff, 0x5a, 0x36);

using Drawing = std::function<void(QPainter &)>;

// Every drawing is made on a 16 x 16 grid and scaled to the image size.
QImage render(int size, const Drawing &draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size has undefined contents, so it must be cleared before anything
    // is drawn over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 2, so a pen 1.0 wide covers two pixels and one drawing serves all
    // sizes.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return image;
}

// A small wall clock with a digital face: the common motif of the images.
void clockBody(QPainter &p, const QRectF &box)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(0x3c, 0x4b, 0x5c));
    p.drawRoundedRect(box, 1.5, 1.5);
    // The frame takes 1.5 units on each side: a box of 12 x 8 leaves a face of 9 x 5.
    const QRectF face = box.adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1a, 0x1f, 0x26));
    p.drawRect(face);
    p.setBrush(kDigit);
    // The face is split into five columns, four for digits and the middle one for the colon. With
    // a face 9 wide a column is 1.8; the digits use columns 0, 1, 3 and 4, each a bar 1.08 wide
    // with 0.36 free on either side. The painter is left without a pen, so callers set their own
    // before drawing lines.
    const qreal w = face.width() / 5.0;
    for (int i = 0; i < 4; ++i) {
        const qreal x = face.left() + w * (i < 2 ? i : i + 1) + w * 0.2;
        p.drawRect(QRectF(x, face.top() + face.height() * 0.25, w * 0.6, face.height() * 0.5));
    }
    p.drawEllipse(QPointF(face.center().x(), face.top() + face.height() * 0.35), 0.35, 0.35);
    p.drawEllipse(QPointF(face.center().x(), face.top() + face.height() * 0.65), 0.35, 0.35);
}

// Leaves its white pen and its fill colour set on the painter, so the symbol drawn on top chooses
// its own pen and brush.
void badge(QPainter &p, const QColor &color, const QPointF &centre, qreal radius)
{
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
}

void drawAdd(QPainter &p)
{
    clockBody(p, QRectF(0.5, 2.5, 12, 8));
    // The centre 11.5, the radius 4 and half of the white rim, 0.5, add up to 16, so the badge
    // just reaches the edge of the grid without being cut off.
    badge(p, kGreen, QPointF(11.5, 11.5), 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9.3, 11.5), QPointF(13.7, 11.5));
    p.drawLine(QPointF(11.5, 9.3), QPointF(11.5, 13.7));
}

void drawRemove(QPainter &p)
{
    clockBody(p, QRectF(0.5, 2.5, 12, 8));
    badge(p, kRed, QPointF(11.5, 11.5), 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(9.3, 11.5), QPointF(13.7, 11.5));
}

// Sending again to the clocks that failed: a clock with a circular arrow.
void drawRetry(QPainter &p)
{
    clockBody(p, QRectF(0.5, 2.5, 12, 8));
    badge(p, kAmber, QPointF(11.5, 11.5), 4);
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(9.5, 9.5, 4, 4);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc starts
    // at the top and runs 270 degrees round to the right, which leaves the upper right quarter
    // open for the arrow head.
    p.drawArc(arc, 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath head;
    // The head sits at the top end of the arc with its point to the right, so the arrow reads as
    // turning clockwise.
    head.moveTo(11.3, 8.4);
    head.lineTo(13.0, 9.5);
    head.lineTo(11.3, 10.6);
    head.closeSubpath();
    p.drawPath(head);
}

// The connection test: a clock with a link to it that ends in a check.
void drawProbe(QPainter &p)
{
    clockBody(p, QRectF(0.5, 2.5, 12, 8));
    badge(p, kBlue, QPointF(11.5, 11.5), 4);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath() also fills open paths, so without this the brush left by badge() would fill the
    // angle of the check.
    p.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(9.6, 11.6);
    check.lineTo(11.0, 13.0);
    check.lineTo(13.5, 10.2);
    p.drawPath(check);
}

void drawEdit(QPainter &p)
{
    clockBody(p, QRectF(0.5, 1.5, 12, 8));
    p.save();
    // The pencil is drawn upright around the origin, and the two transforms then place it. A
    // negative angle turns counter-clockwise, so the tip at (0, 5.2) lands near (14.2, 14.2), at
    // the lower right. The transforms apply in reverse order to the points; swapping the two calls
    // would move the pencil elsewhere.
    p.translate(10.5, 10.5);
    p.rotate(-45);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kAmber);
    // The three parts meet edge to edge along y: the red end from -6.8 to -5.5, the body to 2.5
    // and the tip to 5.2.
    p.drawRect(QRectF(-1.4, -5.5, 2.8, 8));
    p.setBrush(QColor(0xf0, 0xc8, 0x9a));
    QPainterPath tip;
    tip.moveTo(-1.4, 2.5);
    tip.lineTo(1.4, 2.5);
    tip.lineTo(0, 5.2);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(kRed);
    p.drawRect(QRectF(-1.4, -6.8, 2.8, 1.3));
    p.restore();
}

void drawLog(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kFace);
    p.drawPath(sheet);
    p.setPen(QPen(QColor(0x7a, 0x86, 0x94), 1.0));
    // Five lines from y 4.5 to 13.3; the odd ones end earlier, at 9.5 instead of 11.5, so they
    // look like written text.
    for (int i = 0; i < 5; ++i) {
        const qreal y = 4.5 + i * 2.2;
        p.drawLine(QPointF(4.5, y), QPointF(i % 2 ? 9.5 : 11.5, y));
    }
    // Drawn after the grey lines so that the blue covers the start of the first one.
    p.setPen(QPen(kBlue, 1.0));
    p.drawLine(QPointF(4.5, 4.5), QPointF(5.5, 4.5));
}

void drawProfile(QPainter &p)
{
    // Three sliders: the settings a profile holds.
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    // The heights of the three knobs on their tracks, which stand at x 4, 8 and 12 and run from y
    // 3 to 13. Each knob is centred on its value.
    const qreal knobs[3] = {5.0, 10.5, 7.5};
    for (int i = 0; i < 3; ++i) {
        const qreal x = 4 + i * 4;
        p.setPen(QPen(QColor(0x7a, 0x86, 0x94), 1.2));
        p.drawLine(QPointF(x, 3), QPointF(x, 13));
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(i == 1 ? kAmber : kBlue);
        p.drawRoundedRect(QRectF(x - 1.8, knobs[i] - 1.2, 3.6, 2.4), 0.6, 0.6);
    }
}

void drawSend(QPainter &p)
{
    // The clock is moved to the right to make room for the arrow. Both are centred on y 8, and the
    // arrow comes second because its point at x 7 reaches over the clock's left edge at 5.5.
    clockBody(p, QRectF(5.5, 4.5, 10, 7));
    QPainterPath arrow;
    arrow.moveTo(0.5, 6.5);
    arrow.lineTo(3.5, 6.5);
    arrow.lineTo(3.5, 4);
    arrow.lineTo(7, 8);
    arrow.lineTo(3.5, 12);
    arrow.lineTo(3.5, 9.5);
    arrow.lineTo(0.5, 9.5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x1d, 0x6b, 0x2c), 0.8));
    p.setBrush(kGreen);
    p.drawPath(arrow);
}

void drawHelp(QPainter &p)
{
    // The light centre lies up and to the left of the circle's middle, which makes the disc look
    // rounded.
    QRadialGradient shade(QPointF(6, 5), 9);
    shade.setColorAt(0, kBlue.lighter(140));
    shade.setColorAt(1, kBlue);
    p.setPen(QPen(kBlue.darker(130), 1.0));
    p.setBrush(shade);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The size is in grid units because the painter is scaled: 12 here becomes 24 pixels in the 32
    // pixel image. If the named font is not installed Qt substitutes another, and the picture
    // changes with it.
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0.5, 16, 15), Qt::AlignCenter, QStringLiteral("?"));
}

// The program icon: a wall clock with its siren horn.
void drawProgramIcon(QPainter &p)
{
    // The horn comes first so that the frame of the clock covers its foot.
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    QPainterPath horn;
    horn.moveTo(6.3, 2.4);
    horn.lineTo(9.7, 2.4);
    horn.lineTo(11.5, 0.3);
    horn.lineTo(4.5, 0.3);
    horn.closeSubpath();
    p.drawPath(horn);
    clockBody(p, QRectF(0.5, 2.5, 15, 10));
    // clockBody() leaves the painter without a pen, so the legs would not show unless one is set
    // here. They start at y 12.5, the lower edge of the clock's box.
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(QPointF(5, 12.5), QPointF(3.5, 15.5));
    p.drawLine(QPointF(11, 12.5), QPointF(12.5, 15.5));
}

// Works directly in pixels on a 200 x 100 image instead of going through render(), whose grid is
// square.
QImage drawLogo()
{
    const QSize size(200, 100);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xfd, 0xfb, 0xf6));
    sky.setColorAt(1, QColor(0xe9, 0xe4, 0xd6));
    // Covers the whole image with opaque colour, so the undefined contents of the new image need
    // no clearing first.
    p.fillRect(image.rect(), sky);

    // The clock, big, with its horn and three sound waves.
    p.save();
    // The icon's 16 units become 67.2 pixels, from x 12 to about 79, which leaves the text
    // starting at 84 clear of it. The transform is undone before the arcs and the text, whose
    // numbers are pixels.
    p.translate(12, 18);
    p.scale(4.2, 4.2);
    drawProgramIcon(p);
    p.restore();
    p.setPen(QPen(kAmber, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Radii of 8, 15 and 22 around (46, 20), which is about where the scaled mouth of the horn
    // ends up. Each arc spans 20 to 70 degrees, so the waves spread to the upper right.
    for (int i = 0; i < 3; ++i) {
        const qreal r = 8 + i * 7;
        p.drawArc(QRectF(46 - r, 20 - r, 2 * r, 2 * r), 20 * 16, 50 * 16);
    }

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setBold(true);
    name.setPixelSize(22);
    p.setFont(name);
    p.setPen(kInk);
    p.drawText(QRectF(84, 22, 114, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZELKOR"));
    QFont product(QStringLiteral("DejaVu Sans"));
    product.setPixelSize(15);
    p.setFont(product);
    p.setPen(kRed);
    p.drawText(QRectF(85, 54, 110, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tikvora"));
    p.setPen(QPen(kAmber, 2));
    p.drawLine(QPointF(85, 80), QPointF(190, 80));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before any text is drawn, since fonts need the application object. It also
    // removes the options Qt knows, such as -platform, from argc, so the count below covers only
    // the program's own arguments.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: tikvora-artwork OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath() creates missing parent folders as well. The exit code is 2 for wrong usage and 1
    // when the folder or a picture could not be written.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << '\n';
        return 1;
    }
    struct Picture
    {
        const char *name;
        Drawing draw;
    };
    const Picture pictures[] = {
        {"add", drawAdd},   {"remove", drawRemove},   {"edit", drawEdit},
        {"log", drawLog},   {"profile", drawProfile}, {"send", drawSend},
        {"help", drawHelp}, {"retry", drawRetry},     {"probe", drawProbe},
    };
    bool ok = true;
    for (const Picture &picture : pictures) {
        for (int size : {16, 32}) {
            const QString file =
                out.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(picture.name)).arg(size));
            // save() stands before "&& ok" so that it always runs. The other way round, one failed
            // picture would keep all later ones from being written.
            ok = render(size, picture.draw).save(file) && ok;
        }
    }
    // The icon is drawn anew for each size instead of being scaled from one image, so its edges
    // stay sharp.
    for (int size : {16, 32, 48, 64, 128, 256})
        ok = render(size, drawProgramIcon).save(out.filePath(QStringLiteral("tikvora-%1.png").arg(size))) &&
            ok;
    ok = drawLogo().save(out.filePath(QStringLiteral("logo.png"))) && ok;
    if (!ok)
        err << "could not write every picture to " << out.path() << '\n';
    return ok ? 0 : 1;
}
