#include "profiles/ui/CasForm.h"

#include "profiles/ui/SpinEdit.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/PlainText.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

constexpr int kClientWidth = 189;
constexpr int kClientHeight = 111;

} // namespace

TCasForm::TCasForm(QWidget *parent)
    : FixedDialog(parent), m_label1(new QLabel(TextTable::builtIn().entry(TimeLabel), this)),
      m_vlozCas(new QTimeEdit(this)), m_button1(new QPushButton(QStringLiteral("OK"), this)),
      m_label2(new QLabel(TextTable::builtIn().entry(LengthLabel), this)),
      m_vlozDlzka(new SpinEdit(kMinLength, kMaxLength, this)),
      m_checkBox(new QCheckBox(TextTable::builtIn().entry(BreakCheckBox), this)),
      m_now([] { return QTime::currentTime(); })
{
    setObjectName(QStringLiteral("CasForm"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(kClientWidth, kClientHeight);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(8, 8);
    m_vlozCas->setObjectName(QStringLiteral("VlozCas"));
    m_vlozCas->setGeometry(8, 27, 81, 21);
    m_vlozCas->setDisplayFormat(QString::fromLatin1(kTimeFormat));
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setGeometry(116, 24, 55, 21);
    // Neither default nor auto-default: Enter must not close the dialog.
    m_button1->setAutoDefault(false);
    m_button1->setDefault(false);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->move(8, 58);
    m_vlozDlzka->setObjectName(QStringLiteral("VlozDlzka"));
    m_vlozDlzka->setGeometry(8, 77, 44, 22);
    m_vlozDlzka->setValue(kInitialLength);
    m_checkBox->setObjectName(QStringLiteral("CheckBox"));
    m_checkBox->setGeometry(96, 74, 85, 17);

    connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_checkBox, &QCheckBox::toggled, this, &TCasForm::CheckBoxClick);
    CheckBoxClick();
}

void TCasForm::applyTexts(const TextTable &texts)
{
    setTitle(texts.entry(TextEntry::TimeDialogTitle));
    m_label1->setText(texts.entry(TextEntry::TimeLabel));
    m_label1->adjustSize();
    m_label2->setText(texts.entry(TextEntry::LengthLabel));
    m_label2->adjustSize();
    m_checkBox->setText(texts.entry(TextEntry::BreakCheckBox));
}

void TCasForm::setTitle(const QString &title)
{
    setWindowTitle(PlainText::windowTitle(title));
}

void TCasForm::setClock(std::function<QTime()> now)
{
    m_now = now ? std::move(now) : [] {
        return QTime::currentTime();
    };
}

QTime TCasForm::currentTime() const
{
    return m_now();
}

void TCasForm::setTime(const QTime &time)
{
    m_vlozCas->setTime(time);
}

QTime TCasForm::time() const
{
    return m_vlozCas->time();
}

bool TCasForm::isBreak() const
{
    return m_checkBox->isChecked();
}

int TCasForm::breakLength() const
{
    return m_vlozDlzka->value();
}

void TCasForm::CheckBoxClick()
{
    m_vlozDlzka->setEnabled(m_checkBox->isChecked());
}

void TCasForm::FormShow()
{
    CheckBoxClick();
}
