#pragma once

#include "platform/Result.h"
#include "settings/Settings.h"
#include "widgets/FixedDialog.h"

#include <array>

class TextTable;
class QLabel;
class QLineEdit;
class QPushButton;

// The communication dialog: the clocks' TCP port and, under it, how many
// clocks a send serves at once, each as text. It edits a Settings value:
// setSettings() fills its fields, typedSettings() converts and checks them,
// so that the main window only applies and stores the result, and
// applyTexts() takes its words from the text table. A setting offered here
// is its field, its row in fields(), its label in applyTexts() and its
// refusal's wording, all in this class.
class TNastavForm : public FixedDialog
{
    Q_OBJECT

public:
    explicit TNastavForm(QWidget *parent = nullptr);

    // Title, the field's label and the cancel button's caption.
    void setTexts(const QString &title, const QString &portLabel, const QString &cancelCaption);

    // Fills the fields from `settings`; keys without a field here keep their
    // values through typedSettings().
    void setSettings(const Settings &settings);
    // The settings with every field's typed value in place, or the error to
    // show for the first field that is no whole number or that its key
    // refuses; nothing is taken unless every field is sound. `texts` gives
    // the refusals their words.
    [[nodiscard]] Result<Settings> typedSettings(const TextTable &texts) const;

    // Every text of the dialog from the table; a field's label that an
    // older text file lacks keeps its built-in wording.
    void applyTexts(const TextTable &texts);

    void setConnectionsLabel(const QString &label);
    QString connectionsLabel() const;

    void setPortText(const QString &text);
    QString portText() const;
    void setConnectionsText(const QString &text);
    QString connectionsText() const;

    QLineEdit *portEdit() const { return m_comboBox; }
    QLineEdit *connectionsEdit() const { return m_connections; }
    QPushButton *okButton() const { return m_button2; }
    QPushButton *cancelButton() const { return m_button3; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The settings the dialog offers, top to bottom, each with its field.
    struct Field
    {
        Settings::Key key;
        QLineEdit *edit;
    };
    std::array<Field, 2> fields() const;

    Settings m_settings;
    QLabel *m_portLabel;
    QLineEdit *m_comboBox;
    QLabel *m_connectionsLabel;
    QLineEdit *m_connections;
    QPushButton *m_button2;
    QPushButton *m_button3;
};
