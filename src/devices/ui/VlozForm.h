#pragma once

#include "widgets/FixedDialog.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The device record dialog: one clock's address, description and profile
// name. Any text, also an empty one, is taken; an address that a send would
// refuse is named under the field as it is typed, with the reason, by the
// same reading of a cell that the send, the check and the import use.
class TVlozForm : public FixedDialog
{
    Q_OBJECT

public:
    explicit TVlozForm(QWidget *parent = nullptr);

    struct Record
    {
        QString address;
        QString description;
        QString profileName;
    };

    void setTexts(const QString &title, const QString &addressLabel, const QString &descriptionLabel,
                  const QString &profileLabel, const QString &cancelCaption);
    // The warning under an address a send would refuse; "%1" takes the reason.
    void setAddressWarningText(const QString &format);
    // The ten profile names, item i standing for profile i + 1.
    void setProfileNames(const QStringList &names);

    // Add: "0.0.0.0", no description, the first profile.
    void presetNew();
    // Edit: the row's texts as they are, also a profile name that is none of the ten.
    void presetFrom(const Record &record);
    Record record() const;

    // Chooses a profile through the profile editor: the index of the chosen
    // profile's item, or nothing when the editor was cancelled.
    using ProfileChooser = std::function<std::optional<int>()>;
    void setProfileChooser(ProfileChooser chooser);
    void ProfilBoxDblClick();

    QLineEdit *addressEdit() const { return m_simEdit; }
    // Empty while the address is one a send takes.
    QLabel *addressWarning() const { return m_addressWarning; }
    QLineEdit *descriptionEdit() const { return m_popisEdit; }
    QComboBox *profileBox() const { return m_profilBox; }
    QPushButton *okButton() const { return m_button2; }
    QPushButton *cancelButton() const { return m_button1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAddressWarning();

    QLabel *m_simLabel;
    QLineEdit *m_simEdit;
    QLabel *m_popisLabel;
    QLineEdit *m_popisEdit;
    QLabel *m_label1;
    QComboBox *m_profilBox;
    QPushButton *m_button1;
    QPushButton *m_button2;
    QLabel *m_addressWarning;
    QString m_addressWarningFormat = QStringLiteral("%1");
    ProfileChooser m_chooseProfile;
};
