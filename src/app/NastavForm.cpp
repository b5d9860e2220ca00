/*
 * Shows the port and the connection count as text and converts them back into a Settings value.
 * setSettings() keeps a full copy of the settings and fills the fields from it; typedSettings()
 * starts from that copy, parses and checks the fields in the order of fields(), and returns a
 * complete result or the first error. Only setSettings() changes the kept copy, so it has to run
 * before typedSettings(). OK and Cancel merely end the dialog; the check is the caller's next
 * step.
 */
#include "app/NastavForm.h"

#include "platform/IntegerText.h"
#include "platform/PlatformMessages.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The designed 193 x 117, with room for the connections field under the port.
constexpr QSize kClientSize(193, 162);
constexpr QSize kButtonSize(55, 25);
constexpr int kFieldWidth = 145;
constexpr int kMargin = 24;

// Why a whole number typed for `key` is refused, in the texts' words; none
// when it is taken.
std::optional<QString> refusal(Settings::Key key, qint32 value, const TextTable &texts)
{
    const auto range = Settings::rangeOf(key);
    // A key without a range counts as in range, so a missing range never causes a refusal.
    const bool inRange = !range || (value >= range->min && value <= range->max);
    switch (key) {
    // The range plays no part for the port: a number passes as long as wirePort() does not give 0
    // for it.
    case Settings::Key::Port:
        // A port whose low 16 bits are 0 would let the system pick one.
        return Settings::wirePort(value) == 0 ? std::optional(texts.entry(NoClockPort)) : std::nullopt;
    case Settings::Key::Connections:
        if (inRange)
            return std::nullopt;
        return texts.entry(ConnectionsOutOfRange);
    case Settings::Key::HistoryDays:
        break; // not offered here
    }
    return std::nullopt;
}
} // namespace

// The first words come from the built-in table, so the dialog can be shown before applyTexts() is
// called.
TNastavForm::TNastavForm(QWidget *parent)
    : FixedDialog(parent), m_portLabel(new QLabel(QStringLiteral("Port:"), this)),
      m_comboBox(new QLineEdit(this)),
      m_connectionsLabel(new QLabel(TextTable::builtIn().entry(ConnectionsLabel), this)),
      m_connections(new QLineEdit(this)), m_button2(new QPushButton(QStringLiteral("OK"), this)),
      m_button3(new QPushButton(TextTable::builtIn().entry(CancelCaption), this))
{
    setObjectName(QStringLiteral("NastavForm"));
    setWindowTitle(TextTable::builtIn().entry(CommunicationTitle));
    m_portLabel->setObjectName(QStringLiteral("ComboBoxLabel"));
    m_portLabel->setTextFormat(Qt::PlainText);
    m_portLabel->setBuddy(m_comboBox);
    m_comboBox->setObjectName(QStringLiteral("ComboBox"));
    m_comboBox->setFixedWidth(kFieldWidth);
    m_connectionsLabel->setObjectName(QStringLiteral("ConnectionsLabel"));
    m_connectionsLabel->setTextFormat(Qt::PlainText);
    m_connectionsLabel->setBuddy(m_connections);
    m_connections->setObjectName(QStringLiteral("Connections"));
    m_connections->setFixedWidth(kFieldWidth);
    // Qt makes a dialog's push buttons auto-default, which lets Enter press one that has no focus.
    // Both are switched off before setDefaultButtons() gets them.
    for (QPushButton *button : {m_button2, m_button3}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFixedSize(kButtonSize);
    }
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button3->setObjectName(QStringLiteral("Button3"));
    connect(m_button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_button3, &QPushButton::clicked, this, &QDialog::reject);
    setDefaultButtons(m_button2, m_button3);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_button3);
    buttons->addStretch();
    buttons->addWidget(m_button2);
    auto *layout = new QVBoxLayout(this);
    // The label's height is taken off the top margin so that the port field, not its label, sits
    // near the designed margin. With a label 16 high the margin is 24 - 16 = 8, and the field
    // starts at 8 + 16 + 2 = 26.
    layout->setContentsMargins(kMargin, kMargin - m_portLabel->sizeHint().height(), kMargin, 0);
    layout->setSpacing(2);
    layout->addWidget(m_portLabel);
    layout->addWidget(m_comboBox);
    layout->addSpacing(8);
    layout->addWidget(m_connectionsLabel);
    layout->addWidget(m_connections);
    layout->addSpacing(20);
    layout->addLayout(buttons);
    // Takes the height left over in the fixed size, so that the rows above stay together at the
    // top.
    layout->addStretch();
    setFixedSize(kClientSize);

    // The OK button comes first so that it has the focus when the dialog opens.
    setTabOrder(m_button2, m_button3);
    // Each call links one pair, so the calls together give OK, Cancel, port, connections.
    setTabOrder(m_button3, m_comboBox);
    setTabOrder(m_comboBox, m_connections);
}

// The labels can take any wording as it is, since the constructor set them to plain text and tags
// are not interpreted.
void TNastavForm::setTexts(const QString &title, const QString &portLabel, const QString &cancelCaption)
{
    setWindowTitle(PlainText::windowTitle(title));
    m_portLabel->setText(portLabel);
    m_button3->setText(cancelCaption);
}

// The row order is also the order of checking: with both fields wrong, typedSettings() reports the
// port.
std::array<TNastavForm::Field, 2> TNastavForm::fields() const
{
    return {{{Settings::Key::Port, m_comboBox}, {Settings::Key::Connections, m_connections}}};
}

void TNastavForm::setSettings(const Settings &settings)
{
    // The whole value is kept, not just the two fields shown, because typedSettings() hands back
    // the other keys from here.
    m_settings = settings;
    for (const Field &field : fields())
        field.edit->setText(QString::number(settings.value(field.key)));
}

// Converts a copy, so a failure leaves both m_settings and the fields untouched. With port "8000"
// and connections "abc" the port is already in the copy when the second field fails; the copy is
// dropped and only the error is returned.
Result<Settings> TNastavForm::typedSettings(const TextTable &texts) const
{
    Settings typed = m_settings;
    for (const Field &field : fields()) {
        const QString text = field.edit->text();
        const Result<qint32> value = IntegerText::parse(text);
        if (!value) {
            // The port's error keeps the words operators have always seen there.
            return Error {field.key == Settings::Key::Port ? PlatformMessages::notAValidIntegerAsEver(text)
                                                           : value.error().message};
        }
        // Reached only with a parsed number. The message quotes the text as typed, not the
        // converted value.
        if (const auto refused = refusal(field.key, *value, texts))
            return Error {*refused + QStringLiteral(": ") + text};
        typed.setValue(field.key, *value);
    }
    return typed;
}

void TNastavForm::applyTexts(const TextTable &texts)
{
    setTexts(texts.entry(CommunicationTitle), texts.entry(PortLabel), texts.entry(CancelCaption));
    setConnectionsLabel(texts.entry(ConnectionsLabel));
}

// Changes the visible text only; m_settings keeps the old port, and the text is not checked until
// typedSettings() reads it.
void TNastavForm::setPortText(const QString &text)
{
    m_comboBox->setText(text);
}

QString TNastavForm::portText() const
{
    return m_comboBox->text();
}

void TNastavForm::setConnectionsLabel(const QString &label)
{
    m_connectionsLabel->setText(label);
}

QString TNastavForm::connectionsLabel() const
{
    return m_connectionsLabel->text();
}

void TNastavForm::setConnectionsText(const QString &text)
{
    m_connections->setText(text);
}

QString TNastavForm::connectionsText() const
{
    return m_connections->text();
}

// Runs at every showing, so a dialog opened again starts on OK and not on the field that was last
// edited.
void TNastavForm::showEvent(QShowEvent *event)
{
    FixedDialog::showEvent(event);
    m_button2->setFocus(Qt::OtherFocusReason);
}
