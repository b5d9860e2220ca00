#include "profiles/ui/CasForm.h"

#include "profiles/ui/SpinEdit.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/DesignFonts.h"
#include "widgets/PlainText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 189;
constexpr int kClientHeight = 111;
// The icon, the buttons a window manager puts there (some give a dialog
// three) and the title bar's margins.
constexpr int kTitleBarDecorations = 144;
constexpr int kLabel1Top = 8;
constexpr int kLabel2Top = 58;
// Four digits around the colon; a blank shows as '_' until it is typed.
const QString kTimeMask = QStringLiteral("99:99;_");

} // namespace

TCasForm::TCasForm(QWidget *parent)
    : FixedDialog(parent), m_label1(new QLabel(TextTable::builtIn().entry(TimeLabel), this)),
      m_vlozCas(new QLineEdit(this)), m_button1(new QPushButton(QStringLiteral("OK"), this)),
      m_label2(new QLabel(TextTable::builtIn().entry(LengthLabel), this)),
      m_vlozDlzka(new SpinEdit(kMinLength, kMaxLength, this)),
      m_checkBox(new QCheckBox(TextTable::builtIn().entry(BreakCheckBox), this))
{
    setObjectName(QStringLiteral("CasForm"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kClientWidth, kClientHeight);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(8, kLabel1Top);
    DesignFonts::placeLabel(m_label1, kLabel1Top);
    m_vlozCas->setObjectName(QStringLiteral("VlozCas"));
    m_vlozCas->setGeometry(8, 27, 81, 21);
    m_vlozCas->setInputMask(kTimeMask);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setGeometry(116, 24, 55, 21);
    // Neither default nor auto-default: Enter must not close the dialog.
    m_button1->setAutoDefault(false);
    m_button1->setDefault(false);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->move(8, kLabel2Top);
    DesignFonts::placeLabel(m_label2, kLabel2Top);
    m_vlozDlzka->setObjectName(QStringLiteral("VlozDlzka"));
    m_vlozDlzka->setGeometry(8, 77, 44, 22);
    m_vlozDlzka->setValue(kInitialLength);
    m_checkBox->setObjectName(QStringLiteral("CheckBox"));
    m_checkBox->setGeometry(96, 74, 85, 17);

    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_checkBox, &QCheckBox::toggled, this, &TCasForm::CheckBoxClick);
    // OK takes a whole time and nothing less.
    connect(m_vlozCas, &QLineEdit::textChanged, this, [this] { m_button1->setEnabled(time().isValid()); });
    CheckBoxClick();
}

void TCasForm::applyTexts(const TextTable &texts)
{
    setTitle(texts.entry(TextEntry::TimeDialogTitle));
    m_label1->setText(texts.entry(TextEntry::TimeLabel));
    DesignFonts::placeLabel(m_label1, kLabel1Top);
    m_label2->setText(texts.entry(TextEntry::LengthLabel));
    DesignFonts::placeLabel(m_label2, kLabel2Top);
    m_checkBox->setText(texts.entry(TextEntry::BreakCheckBox));
}

void TCasForm::setTitle(const QString &title)
{
    setWindowTitle(PlainText::windowTitle(title));
    // The title bar puts the window's icon and buttons beside the title, in
    // a bold face of the desktop's: the dialog is widened for a title that
    // would not fit its design width, and the controls keep their places.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarDecorations;
    setFixedSize(std::max(kClientWidth, titleWidth), kClientHeight);
}

void TCasForm::setTime(const QTime &time)
{
    m_vlozCas->setText(time.isValid() ? time.toString(QString::fromLatin1(kTimeFormat)) : QString());
    m_button1->setEnabled(time.isValid());
}

QTime TCasForm::time() const
{
    return QTime::fromString(m_vlozCas->text(), QString::fromLatin1(kTimeFormat));
}

bool TCasForm::isBreak() const
{
    return m_checkBox->isChecked();
}

int TCasForm::breakLength() const
{
    // Returns the field's value even while it is disabled, so isBreak has to be asked first.
    return m_vlozDlzka->value();
}

void TCasForm::CheckBoxClick()
{
    m_vlozDlzka->setEnabled(m_checkBox->isChecked());
}

void TCasForm::FormShow()
{
    CheckBoxClick();
    // Typing starts a new time from its first digit, wherever the cursor
    // was left the last time.
    m_vlozCas->setFocus(Qt::OtherFocusReason);
    m_vlozCas->setCursorPosition(0);
    m_vlozCas->selectAll();
}
