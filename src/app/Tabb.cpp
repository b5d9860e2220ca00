/*
 * Builds the About box once, in the constructor, from fixed texts and the logo; no state changes
 * afterwards. The outer layout holds one raised panel, which stacks the logo and product lines
 * above the notices and the OK button. Every way of closing that goes through accept() or reject()
 * ends as accepted.
 */
#include "app/Tabb.h"

#include "widgets/ImageList.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(378, 210);
constexpr QSize kLogoSize(200, 100);
constexpr QSize kButtonSize(55, 25);
constexpr int kFontPixels = 11;

// The parent owns the label. The object name is read as Latin-1, so it should stay plain ASCII.
QLabel *makeLabel(const char *objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

// CustomizeWindowHint drops the default title bar buttons; the title and the close button are then
// asked for by name.
Tabb::Tabb(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                  Qt::MSWindowsFixedSizeDialogHint)
{
    // The same name stands in StartOptions::windowNames(), so the two must change together.
    setObjectName(QStringLiteral("abb"));
    setWindowTitle(QStringLiteral("About"));
    // Child widgets inherit the dialog's font. A size in pixels does not grow with the screen's
    // DPI setting, which suits the fixed client size.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    setFont(font);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);

    auto *image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedSize(kLogoSize);
    image->setAlignment(Qt::AlignCenter);
    // Fits the logo inside 200 x 100 without distorting it: a 400 x 400 picture would become 100 x
    // 100, centred in the label.
    image->setPixmap(ImageList::logo().scaled(kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto *button = new QPushButton(QStringLiteral("OK"), panel);
    button->setObjectName(QStringLiteral("Button1"));
    button->setFixedSize(kButtonSize);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);

    auto *side = new QVBoxLayout;
    side->addStretch();
    side->addWidget(makeLabel("Label1", QString::fromUtf8(kProductLine), panel), 0, Qt::AlignHCenter);
    side->addWidget(makeLabel("Label5", QString::fromUtf8(kSystemsLine), panel), 0, Qt::AlignHCenter);
    side->addSpacing(22);
    side->addWidget(makeLabel("Label2", QString::fromUtf8(kVersionLine), panel), 0, Qt::AlignHCenter);
    side->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(image);
    top->addSpacing(12);
    top->addLayout(side);

    auto *notices = new QVBoxLayout;
    notices->addWidget(makeLabel("Label3", QString::fromUtf8(kOwnershipLine), panel));
    notices->addWidget(makeLabel("Label4", QString::fromUtf8(kRightsLine), panel), 0, Qt::AlignHCenter);

    auto *bottom = new QHBoxLayout;
    bottom->addLayout(notices);
    bottom->addStretch();
    bottom->addWidget(button, 0, Qt::AlignBottom);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 18, 16, 12);
    panelLayout->addLayout(top);
    panelLayout->addStretch();
    panelLayout->addLayout(bottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    setFixedSize(kClientSize);
}

// QDialog's close event calls this as well, so the title bar's close button also gives Accepted.
void Tabb::reject()
{
    // Esc closes the box like its OK button: the box has nothing to cancel.
    accept();
}
