#pragma once

#include "platform/Result.h"
#include "profiles/Profile.h"
#include "texts/Finding.h"
#include "widgets/FixedDialog.h"

#include <QString>

#include <array>

class DayTimeline;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;
class QTableWidget;
class SirenStrip;
class SpinEdit;
class TCasForm;
class TextTable;
struct Profile;

// The profile editor: ten tabs over one shared set of controls that always
// show the profile of the current tab. Leaving a tab writes its profile file,
// entering one reads it; OK writes the current one and closes; cancel and the
// close box write nothing. Enter and Esc do not close it.
//
// Under the controls, the current tab's day as a timeline, and the warnings
// that ProfileCheck finds in it and in its file, with their rows marked in
// the timeline; beside the siren columns, each pattern drawn to scale. All of
// them follow every change at once and never stop a save.
//
// LoadProfile, SaveProfile and createProfiles only return what went wrong;
// the editor's own handlers show it in the error box.
class TProfilForm : public FixedDialog
{
    Q_OBJECT

public:
    static constexpr int kTabCount = 10;
    static constexpr int kSirenFieldCount = Profile::kSirenFields;
    static constexpr int kSirenPatterns = Profile::kSirenPatterns;
    // The client area holds the controls in their places and, below them, the
    // day's timeline and the warnings line: the window is that much taller.
    static constexpr int kClientWidth = 564;
    static constexpr int kControlsHeight = 573;
    static constexpr int kOverviewHeight = 98;

    explicit TProfilForm(QWidget *parent = nullptr);

    void setTextTable(const TextTable *texts);
    void setProgramFolder(const QString &folder);
    // The schedule dialog that a double click in the time column opens.
    void setCasForm(TCasForm *form);

    // Tab names from the profile names and every caption the text table gives.
    void applyTexts();

    // Makes sure all ten profile files of the program folder exist, by the
    // core's rule (ProfileFile::ensureAll); the controls do not change.
    Result<void> createProfiles();

    // Shows the editor modally on that tab (0 … 9) and returns the QDialog result.
    int openOn(int tab);
    // Makes a tab current without reading or writing a profile, as before opening.
    void setCurrentTab(int tab);
    [[nodiscard]] int currentTab() const;
    [[nodiscard]] QString currentProfileName() const;

    // The controls to and from profile file position + 1 (position 0 … 9). A
    // read that fails part-way leaves the lines read so far over the default
    // profile in the controls, never the values of the profile shown before.
    Result<void> LoadProfile(int position);
    Result<void> SaveProfile(int position);

    // The grid's cell in VCL order: column, then row (row 0 is the header).
    [[nodiscard]] QString cell(int column, int row) const;

    // The current tab's warnings as the line under the timeline counts them
    // and the list shows them: the schedule's as it stands, then those of
    // the file as last read or written.
    [[nodiscard]] QList<Finding> warnings() const;
    // The list of every warning, opened by the button beside the count;
    // it follows the profile while it is open.
    void showWarningList();

public slots:
    void Button1Click();
    void Button5Click();
    void TrackBarChange();

protected:
    void FormShow() override;

private:
    void buildSchedule();
    void buildSiren();
    void buildBrightness();
    void buildSynchronisation();
    void buildOverview();

    // The timeline and the warnings line from the grid; the siren pictures from the fields.
    void refreshSchedule();
    void refreshSiren();

    void TabControlChange(int index);
    void StringGrid1SelectCell(int column, int row);
    void StringGrid1DblClick();
    void StringGrid1KeyDown(int key);

    void setHeaders();
    void setCell(int column, int row, const QString &text);
    void showProfile(const Profile &profile);
    [[nodiscard]] Profile profileFromControls() const;
    [[nodiscard]] QList<Finding> warningsFor(const Profile &profile) const;
    [[nodiscard]] const TextTable &table() const;
    [[nodiscard]] QString entry(int k) const;
    [[nodiscard]] QString profilePath(int position) const;

    const TextTable *m_texts = nullptr;
    QString m_folder;
    TCasForm *m_casForm = nullptr;

    QFrame *m_page;
    QTabBar *m_tabControl;
    QGroupBox *m_groupBox1;
    QTableWidget *m_stringGrid1;
    QGroupBox *m_groupBox2;
    QLabel *m_label6;
    QLabel *m_label7;
    QLabel *m_label8;
    QLabel *m_label10;
    std::array<SpinEdit *, kSirenFieldCount> m_siren {};
    SpinEdit *m_volume = nullptr;
    QGroupBox *m_groupBox3;
    QLabel *m_label9;
    QSlider *m_trackBar;
    QGroupBox *m_groupBox4;
    QLabel *m_casServerLabel;
    QLineEdit *m_casServer;
    QCheckBox *m_checkBox;
    QLabel *m_label5;
    QComboBox *m_comboBox;
    QPushButton *m_button1;
    QPushButton *m_button6;
    QPushButton *m_button5;
    DayTimeline *m_timeline;
    QLabel *m_warningIcon;
    QLabel *m_warningLine;
    QPushButton *m_warningListButton;
    QDialog *m_warningList = nullptr;
    QListWidget *m_warningListView = nullptr;
    QStringList m_warningTexts;
    std::array<SirenStrip *, kSirenPatterns> m_sirenStrips {};
    std::array<QLabel *, kSirenPatterns> m_sirenTotals {};

    // What the profile file said that the controls cannot show: findings in
    // its lines as last read; none once the controls are written to it.
    QList<Finding> m_fileWarnings;
    // Set while a whole profile goes into the controls, which then refresh once.
    bool m_showingProfile = false;

    // The tab whose profile the controls hold; a tab change writes this one.
    int m_shownTab = 0;
    // Set while tabs change from code, which reads and writes nothing.
    bool m_quietTabs = false;
    // The grid's selected cell as column and row; 0, 0 until the operator selects one.
    int m_selectedColumn = 0;
    int m_selectedRow = 0;
    bool m_recordSelection = false;
};
