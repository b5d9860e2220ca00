/*
 * Builds the dialog in which one record's address, description and profile name are entered or
 * changed. The caller supplies texts and profile names first, then fills the fields with presetNew
 * or presetFrom, and reads them back with record. The address is parsed again whenever its field
 * changes, and the reason it does not parse appears below the fields; that check writes a label
 * and does not hold back O.K. A double-click on the profile box is caught by the event filter and
 * handed to a chooser function.
 */
#include "devices/ui/VlozForm.h"

#include "devices/AddressRange.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/PlainText.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(633, 128);
constexpr QSize kButtonSize(75, 25);
constexpr int kAddressWidth = 105;
constexpr int kDescriptionWidth = 305;
constexpr int kProfileWidth = 81;
constexpr int kProfileCount = 10;
constexpr const char *kNewAddress = "0.0.0.0";

// The buddy is the field that gets the focus when the label's shortcut letter is pressed. Plain
// text keeps a caption from being read as markup.
QLabel *makeLabel(const char *objectName, const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}
} // namespace

TVlozForm::TVlozForm(QWidget *parent)
    : FixedDialog(parent), m_simEdit(new QLineEdit(this)), m_popisEdit(new QLineEdit(this)),
      m_profilBox(new QComboBox(this)),
      m_button1(new QPushButton(TextTable::builtIn().entry(RecordCancelCaption), this)),
      m_button2(new QPushButton(QStringLiteral("O.K."), this)), m_addressWarning(new QLabel(this))
{
    setObjectName(QStringLiteral("VlozForm"));
    setWindowTitle(TextTable::builtIn().entry(RecordTitle));

    m_simEdit->setObjectName(QStringLiteral("SimEdit"));
    m_simEdit->setFixedWidth(kAddressWidth);
    m_popisEdit->setObjectName(QStringLiteral("PopisEdit"));
    m_popisEdit->setFixedWidth(kDescriptionWidth);
    m_simLabel = makeLabel("SimEditLabel", TextTable::builtIn().entry(AddressLabel), m_simEdit, this);
    m_popisLabel =
        makeLabel("PopisEditLabel", TextTable::builtIn().entry(DescriptionLabel), m_popisEdit, this);
    m_label1 = makeLabel("Label1", TextTable::builtIn().entry(ProfileLabel), m_profilBox, this);
    m_addressWarning->setObjectName(QStringLiteral("AddressWarning"));
    m_addressWarning->setTextFormat(Qt::PlainText);
    m_addressWarning->setStyleSheet(QStringLiteral("color: #b00000"));
    // textChanged also comes when the program sets the text, so presetFrom has its address checked
    // at once and presetNew has to clear the warning afterwards.
    connect(m_simEdit, &QLineEdit::textChanged, this, &TVlozForm::showAddressWarning);

    m_profilBox->setObjectName(QStringLiteral("ProfilBox"));
    m_profilBox->setEditable(true);
    // A typed name is stored exactly as typed: no completion, and Enter must
    // not add it to the list of the ten names.
    m_profilBox->setInsertPolicy(QComboBox::NoInsert);
    m_profilBox->setCompleter(nullptr);
    m_profilBox->setMinimumWidth(kProfileWidth);
    QStringList designed;
    for (int k = 1; k <= kProfileCount; ++k)
        designed << QStringLiteral("Profil %1").arg(k);
    m_profilBox->addItems(designed);
    m_profilBox->setCurrentIndex(0);
    // A double-click lands on the inner line edit over the text and on the box itself elsewhere,
    // so both are watched.
    m_profilBox->installEventFilter(this);
    m_profilBox->lineEdit()->installEventFilter(this);

    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *button : {m_button1, m_button2}) {
        // Qt makes push buttons in a dialog auto-default, and one with the focus would then take
        // Enter; that is switched off before setDefaultButtons names the pair.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedSize(kButtonSize);
    }
    connect(m_button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_button2, &QPushButton::clicked, this, &QDialog::accept);
    setDefaultButtons(m_button2, m_button1);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(16);
    fields->setVerticalSpacing(2);
    fields->addWidget(m_simLabel, 0, 0);
    fields->addWidget(m_simEdit, 1, 0);
    fields->addWidget(m_popisLabel, 0, 1);
    fields->addWidget(m_popisEdit, 1, 1);
    fields->addWidget(m_label1, 0, 2);
    fields->addWidget(m_profilBox, 1, 2);
    // The empty fourth column takes the spare width, which keeps the three fields together at the
    // left.
    fields->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(fields);
    layout->addWidget(m_addressWarning);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(kClientSize);

    // Tab follows the layout: the fields from left to right, then the buttons in the order they
    // stand.
    setTabOrder(m_simEdit, m_popisEdit);
    setTabOrder(m_popisEdit, m_profilBox);
    setTabOrder(m_profilBox, m_button1);
    setTabOrder(m_button1, m_button2);
}

// Replaces the built-in captions from the constructor; the O.K. button keeps its own.
void TVlozForm::setTexts(const QString &title, const QString &addressLabel, const QString &descriptionLabel,
                         const QString &profileLabel, const QString &cancelCaption)
{
    setWindowTitle(PlainText::windowTitle(title));
    m_simLabel->setText(addressLabel);
    m_popisLabel->setText(descriptionLabel);
    m_label1->setText(profileLabel);
    m_button1->setText(cancelCaption);
}

void TVlozForm::setAddressWarningText(const QString &format)
{
    // A text file without the entry still shows the reason.
    m_addressWarningFormat = format.contains(QLatin1String("%1")) ? format : QStringLiteral("%1");
    // Brings a warning already on show into the new wording. It would also bring back one that
    // presetNew has cleared, so this text belongs before the preset.
    showAddressWarning();
}

void TVlozForm::showAddressWarning()
{
    const auto range = AddressRange::parse(m_simEdit->text());
    // An address that parses empties the label; otherwise the parser's message takes the place of
    // %1.
    m_addressWarning->setText(range ? QString() : m_addressWarningFormat.arg(range.error().message));
    // The full reason, whatever the dialog's width cuts off.
    m_addressWarning->setToolTip(m_addressWarning->text());
}

void TVlozForm::setProfileNames(const QStringList &names)
{
    // Clearing an editable box also drops the text typed in it, so the names go in before the
    // fields are preset.
    m_profilBox->clear();
    m_profilBox->addItems(names);
}

void TVlozForm::presetNew()
{
    // Sets off showAddressWarning through textChanged, which is why the warning is cleared after
    // this line and not before it.
    m_simEdit->setText(QString::fromLatin1(kNewAddress));
    // 0.0.0.0 is where the new address is to be typed, not a mistake of
    // the operator's: the reason shows once the field is edited.
    m_addressWarning->clear();
    m_addressWarning->setToolTip(QString());
    m_popisEdit->clear();
    m_profilBox->setCurrentIndex(0);
    // With ten equal names the index stays, but the field may hold a typed text.
    m_profilBox->setEditText(m_profilBox->itemText(0));
    m_simEdit->setFocus(Qt::OtherFocusReason);
}

void TVlozForm::presetFrom(const Record &record)
{
    m_simEdit->setText(record.address);
    m_popisEdit->setText(record.description);
    // The name goes into the field without being looked up in the list, so a record keeps a name
    // that is not among the choices.
    m_profilBox->setEditText(record.profileName);
    m_simEdit->setFocus(Qt::OtherFocusReason);
}

TVlozForm::Record TVlozForm::record() const
{
    // For an editable box currentText is what the field holds, chosen or typed. The texts are
    // returned as they stand, neither trimmed nor checked.
    return {m_simEdit->text(), m_popisEdit->text(), m_profilBox->currentText()};
}

void TVlozForm::setProfileChooser(ProfileChooser chooser)
{
    m_chooseProfile = std::move(chooser);
}

void TVlozForm::ProfilBoxDblClick()
{
    if (!m_chooseProfile)
        return;
    const std::optional<int> chosen = m_chooseProfile();
    // No choice, or a position outside the names, leaves the field as it was; with ten names 0 to
    // 9 are taken.
    if (!chosen || *chosen < 0 || *chosen >= m_profilBox->count())
        return;
    m_profilBox->setCurrentIndex(*chosen);
    // Choosing the index that is already current does not rewrite the field, so a typed text would
    // stay without this.
    m_profilBox->setEditText(m_profilBox->itemText(*chosen));
}

bool TVlozForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_profilBox || watched == m_profilBox->lineEdit())) {
        ProfilBoxDblClick();
        // The double-click ends here even when no chooser is set, so the line edit does not select
        // a word with it.
        return true;
    }
    return FixedDialog::eventFilter(watched, event);
}
