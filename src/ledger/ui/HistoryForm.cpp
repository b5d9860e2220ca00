/*
 * Shows the addresses of one device row beside the attempts of the selected one, and exports those
 * attempts as CSV. load() starts two reads apart from the window's thread: one fills m_states and
 * the address table, the other m_preview. Selecting a row drives the rest: currentCellChanged runs
 * chooseAddress, then readAttempts, whose result comes back to showAttempts. One attempts read
 * runs at a time, with m_attemptsOf as its flag. m_shown holds what the attempt table shows and is
 * what exportChosen writes.
 */
#include "ledger/ui/HistoryForm.h"

#include "ledger/AttemptFields.h"
#include "ledger/Ledger.h"
#include "platform/AtomicFile.h"
#include "platform/ControlCharacters.h"
#include "platform/CsvText.h"
#include "platform/TextCodec.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "transfer/TransferLog.h"
#include "widgets/FileDialogs.h"
#include "widgets/PlainText.h"
#include "widgets/Prompts.h"
#include "widgets/StateMark.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr QSize kInitialSize {760, 520};

// The table starts without a parent; the layout it is added to gives it one, and with it an owner.
QTableWidget *newTable(const QString &name, int columns)
{
    auto *table = new QTableWidget(0, columns);
    table->setObjectName(name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return table;
}

// A cell shows control characters as the export writes them (<XX>): what
// a clock or a list put into a field neither hides what follows it nor
// shows as nothing.
QTableWidgetItem *cellOf(const QString &text)
{
    auto *item = new QTableWidgetItem(ControlCharacters::escaped(text));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

HistoryForm::HistoryForm(TextTable texts, FolderFiles files, QWidget *parent)
    : QDialog(parent), m_texts(std::move(texts)), m_files(std::move(files)), m_caption(new QLabel),
      m_addresses(newTable(QStringLiteral("Adresy"), 2)), m_attempts(newTable(QStringLiteral("Pokusy"), 4)),
      m_noAttempts(new QLabel), m_wouldGet(new QLabel), m_export(new QPushButton), m_close(new QPushButton)
{
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(PlainText::windowTitle(m_texts.entry(HistoryCaption)));
    m_caption->setTextFormat(Qt::PlainText);
    m_addresses->setHorizontalHeaderLabels(
        {m_texts.entry(HistoryAddressColumn), m_texts.entry(HistoryStateColumn)});
    // fitColumns adds up the column widths to size this pane. A stretched last column would report
    // its stretched width, not the one its words need.
    m_addresses->horizontalHeader()->setStretchLastSection(false);
    m_addresses->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noAttempts->setObjectName(QStringLiteral("NoAttempts"));
    m_noAttempts->setTextFormat(Qt::PlainText);
    m_noAttempts->setWordWrap(true);
    m_noAttempts->hide();
    m_attempts->setHorizontalHeaderLabels({m_texts.entry(HistoryTimeColumn), m_texts.entry(HistoryKindColumn),
                                           m_texts.entry(HistoryProfileColumn),
                                           m_texts.entry(HistoryResultColumn)});
    m_wouldGet->setObjectName(QStringLiteral("Nahlad"));
    m_wouldGet->setTextFormat(Qt::PlainText);
    m_wouldGet->setWordWrap(true);
    m_export->setObjectName(QStringLiteral("Export"));
    m_export->setText(m_texts.entry(HistoryExport));
    m_close->setObjectName(QStringLiteral("Zavriet"));
    m_close->setText(m_texts.entry(HistoryClose));

    // What a send would change goes under the attempts, where its lines
    // (a moved time, a changed siren) have the window's width.
    auto *attempts = new QVBoxLayout;
    attempts->addWidget(m_noAttempts);
    attempts->addWidget(m_attempts, 1);
    attempts->addWidget(m_wouldGet);
    auto *addresses = new QVBoxLayout;
    addresses->addWidget(m_addresses, 1);
    auto *tables = new QHBoxLayout;
    tables->addLayout(addresses);
    tables->addLayout(attempts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(tables);
    layout->addLayout(buttons);
    resize(kInitialSize);

    // Moving to another column of the same row sends this signal too; the row check keeps that
    // from reading the attempts again.
    connect(m_addresses, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) {
            chooseAddress(row);
            showPreview();
        }
    });
    connect(m_export, &QPushButton::clicked, this, &HistoryForm::exportChosen);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

HistoryForm::~HistoryForm() = default;

// The two results may arrive in either order: until showStates selects a row, showPreview finds no
// chosen address, and selecting the row calls it again. The function that reads the states gets
// copies, since it runs apart from the window's thread.
void HistoryForm::load(const DeviceRecord &record)
{
    m_caption->setText(ControlCharacters::escaped(record.description.isEmpty() ? record.address
                                                                               : record.address +
                                                          QStringLiteral(" – ") + record.description));
    // Emptying the table can leave it without a current cell, which runs chooseAddress(-1) and
    // puts up the never-sent word. The reading text is set after that, so it is the one that
    // stays.
    m_states.clear();
    m_addresses->setRowCount(0);
    showInstead(m_texts.entry(HistoryReading));
    // The addresses with their states, and what "Odoslať" would give each,
    // read off the window's thread.
    m_reads.start([record, texts = m_texts,
                   folder = m_files.folder()] { return ClockStates::read({record}, texts, folder); },
                  [this](const Result<QList<AddressState>> &states) { showStates(states); });
    DeviceRecord marked = record;
    marked.mark = QLatin1String(kMarked);
    SendPreview::readApart(m_reads, {marked}, {}, m_texts, m_files.folder(),
                           [this](const Result<SendPreview> &preview) {
                               if (!preview)
                                   return;
                               m_preview = *preview;
                               showPreview();
                           });
}

void HistoryForm::showStates(const Result<QList<AddressState>> &states)
{
    if (!states) {
        showInstead(m_texts.entry(HistoryUnreadable) + u'\n' + states.error().message);
        return;
    }
    // Stored before a row is selected, because the selection below looks up its address here: row
    // n of the table is entry n of the list.
    m_states = *states;
    m_addresses->setRowCount(int(m_states.size()));
    for (int row = 0; row < m_states.size(); ++row) {
        const AddressState &state = m_states.at(row);
        m_addresses->setItem(row, 0, cellOf(state.address));
        QTableWidgetItem *word = cellOf(StateMark::word(state.state, m_texts));
        word->setIcon(StateMark::icon(state.state));
        m_addresses->setItem(row, 1, word);
    }
    // An empty table has no cell to select and sends no signal, so chooseAddress is called by hand
    // to replace the reading text. Otherwise the move to row 0 sends currentCellChanged, which
    // starts the attempts read and shows the preview.
    if (m_states.isEmpty())
        chooseAddress(-1);
    else
        m_addresses->setCurrentCell(0, 0);
    fitColumns();
}

// The label is cleared first, so an address the preview does not name leaves it empty and not with
// the text of the address before.
void HistoryForm::showPreview()
{
    const QString address = chosenAddress();
    m_wouldGet->clear();
    for (const SendPreview::Clock &clock : std::as_const(m_preview.clocks)) {
        if (clock.address != address)
            continue;
        // As the command line's preview says it: "má teraz: …", or why not.
        const QString held = SendPreview::heldText(clock, m_texts);
        const QString said = clock.problem.isEmpty() ? m_texts.entry(PreviewHeldLine).arg(held) : held;
        QStringList lines {
            m_texts.entry(PreviewWouldGet).arg(clock.profileName + QStringLiteral(" (") + said + u')')};
        for (const QString &change : clock.changes)
            lines << SendPreview::changeText(change, m_texts);
        m_wouldGet->setText(lines.join(u'\n'));
    }
}

void HistoryForm::fitColumns()
{
    m_addresses->resizeColumnsToContents();
    const int frame = 2 * m_addresses->frameWidth();
    // With columns of 120 and 90, a frame of 1 on each side and a scroll bar of 17, the pane is
    // 120 + 90 + 2 + 17 = 229 wide. The scroll bar counts even while hidden, so that it covers no
    // column when it appears.
    const int addressWidth = m_addresses->columnWidth(0) + m_addresses->columnWidth(1) + frame +
        m_addresses->verticalScrollBar()->sizeHint().width();
    m_addresses->setFixedWidth(addressWidth);
    m_attempts->resizeColumnsToContents();
    int attemptsWidth = 2 * m_attempts->frameWidth() + m_attempts->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_attempts->columnCount(); ++column)
        attemptsWidth += m_attempts->columnWidth(column);
    const QMargins margins = layout()->contentsMargins();
    // With 229 for the addresses, 600 for the attempts, margins of 9 and a spacing of 6, this is
    // 853. A window 760 wide then grows to 853, or to the screen's available width if that is
    // less.
    const int wanted = margins.left() + addressWidth + layout()->spacing() + attemptsWidth + margins.right();
    const QScreen *shown = screen();
    const int most = shown != nullptr ? shown->availableGeometry().width() : wanted;
    // A window that is wide enough already is left alone, so one the user has widened keeps its
    // size.
    if (width() < wanted)
        resize(std::min(wanted, most), height());
}

QString HistoryForm::chosenAddress() const
{
    const int row = m_addresses->currentRow();
    return row >= 0 && row < m_states.size() ? m_states.at(row).address : QString();
}

// The list behind the export, the table's rows and the button change together, so the button does
// not offer attempts that are no longer shown.
void HistoryForm::showInstead(const QString &text)
{
    m_shown.clear();
    m_attempts->setRowCount(0);
    m_export->setEnabled(false);
    m_noAttempts->setText(text);
    m_noAttempts->show();
}

void HistoryForm::chooseAddress(int addressRow)
{
    if (addressRow < 0 || addressRow >= m_states.size()) {
        showInstead(StateMark::word(ClockState::NeverSent, m_texts));
        return;
    }
    showInstead(m_texts.entry(HistoryReading));
    readAttempts();
}

// Nothing is queued while a read runs: showAttempts looks at the selection when that read ends.
// Going from address A to B to C during the read of A reads C next and skips B.
void HistoryForm::readAttempts()
{
    const int row = m_addresses->currentRow();
    if (m_attemptsOf || row < 0 || row >= m_states.size())
        return;
    const QString address = m_states.at(row).address;
    m_attemptsOf = address;
    m_reads.start(
        [path = m_files.ledger(), address]() -> Result<QList<LedgerAttempt>> {
            auto ledger = Ledger::openForReading(path);
            if (!ledger)
                return ledger.error();
            // The check above is for an open that failed, this one for an open that succeeded with
            // no ledger to read. That counts as no attempts, not as an error.
            if (!*ledger)
                return QList<LedgerAttempt>();
            return (*ledger)->attempts(address);
        },
        [this, address](const Result<QList<LedgerAttempt>> &attempts) { showAttempts(address, attempts); });
}

void HistoryForm::showAttempts(const QString &address, const Result<QList<LedgerAttempt>> &attempts)
{
    // Reset before anything else: readAttempts returns at once while this is set, and the newly
    // chosen address would stay at the reading text.
    m_attemptsOf.reset();
    // Another address was chosen meanwhile: what was read is dropped, and
    // the chosen one's attempts are read now.
    const int chosen = m_addresses->currentRow();
    if (chosen < 0 || chosen >= m_states.size() || m_states.at(chosen).address != address) {
        readAttempts();
        return;
    }
    if (!attempts) {
        showInstead(m_texts.entry(HistoryUnreadable) + u'\n' + attempts.error().message);
        return;
    }
    // A word instead of an empty pane, and nothing to export, when there
    // are no attempts.
    showInstead(StateMark::word(ClockState::NeverSent, m_texts));
    // Must come after showInstead, which clears m_shown.
    m_shown = *attempts;
    m_attempts->setRowCount(int(m_shown.size()));
    for (int row = 0; row < m_shown.size(); ++row) {
        const LedgerAttempt &attempt = m_shown.at(row);
        m_attempts->setItem(row, 0, cellOf(TransferLog::timeText(attempt.at.toLocalTime())));
        m_attempts->setItem(row, 1, cellOf(kindWord(attempt.kind)));
        m_attempts->setItem(row, 2, cellOf(attempt.profileName));
        m_attempts->setItem(row, 3, cellOf(resultText(attempt)));
    }
    m_noAttempts->setVisible(m_shown.isEmpty());
    m_export->setEnabled(!m_shown.isEmpty());
    fitColumns();
}

// The words come from the text table, unlike the fixed ones of LedgerAttempt::kindWord. A kind
// other than Probe reads as a send.
QString HistoryForm::kindWord(LedgerAttempt::Kind kind) const
{
    if (kind == LedgerAttempt::Kind::Probe)
        return m_texts.entry(KindProbe);
    return m_texts.entry(KindSend);
}

// A delivered attempt returns its word alone. The other two add the failure text when there is
// one: "no answer" follows the failed word after a colon.
QString HistoryForm::resultText(const LedgerAttempt &attempt) const
{
    QString word;
    switch (attempt.result) {
    case LedgerAttempt::Result::Delivered:
        return m_texts.entry(ResultDelivered);
    case LedgerAttempt::Result::Failed:
        word = m_texts.entry(ResultFailed);
        break;
    case LedgerAttempt::Result::NotTried:
        word = m_texts.entry(ResultNotTried);
        break;
    }
    return attempt.failureText.isEmpty() ? word : word + QStringLiteral(": ") + attempt.failureText;
}

// Writes the attempts already in m_shown and does not read the ledger again. Choosing no file ends
// it silently; a refused path or a failed write ends it with an error message.
void HistoryForm::exportChosen()
{
    const QString address = chosenAddress();
    const QString title = PlainText::withoutAccessKey(m_export->text());
    // The address as a file name's part: an IPv6 address's colons, or a
    // host name's odd letters, would not do on every file system.
    QString safeAddress = address;
    // Each character outside the set becomes one underscore: "hall 2:b" gives "hall_2_b". This
    // changes the suggested name, not the exported rows.
    safeAddress.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    const QString suggested = Wording::fill(m_texts.entry(HistoryExportFileName), {safeAddress});
    const QString path = FileDialogs::choose(this, FileDialogs::Purpose::Save, title,
                                             m_texts.entry(CsvFileFilter), m_files.inFolder(suggested));
    if (path.isEmpty())
        return;
    // Checked before anything is written, since the write would replace the file at that path.
    if (const auto own = m_files.refuseAsOutput(path); !own) {
        Prompts::showError(this, m_texts.entry(OwnFileChosen) + u'\n' + own.error().message);
        return;
    }
    // The columns of the command line's history, named in the operator's
    // language; a text table without enough names keeps the command line's.
    QStringList header = m_texts.entry(HistoryExportHeader).split(u';');
    // Names and columns are matched by position. With one name missing, those after it would stand
    // over the wrong columns, so the whole header is replaced.
    if (header.size() != AttemptFields::header().size())
        header = AttemptFields::header();
    // Control characters as the command line's CSV shows them: a program
    // that reads the file, or a terminal that shows it, is not driven by
    // what a clock or a list put into a field.
    QString text = CsvText::row(ControlCharacters::escaped(header));
    for (const LedgerAttempt &attempt : std::as_const(m_shown))
        text += CsvText::row(
            ControlCharacters::escaped(AttemptFields::of(attempt, AttemptFields::isoTime(attempt.at))));
    // An encoding error skips the write and becomes its result, so both failures end in the one
    // message below.
    auto bytes = TextCodec::encode(text, TextEncoding::Utf8);
    Result<void> written = bytes ? AtomicFile::write(path, *bytes) : Result<void>(bytes.error());
    if (!written) {
        Prompts::showError(this, m_texts.entry(HistoryExportFailed) + u'\n' + written.error().message);
        return;
    }
    // The count leaves out the header: 12 attempts make 13 CSV rows and are reported as 12.
    Prompts::showInformation(
        this, title,
        Wording::fill(m_texts.entry(HistoryExportDone),
                      {QDir::toNativeSeparators(path), QString::number(m_shown.size())}));
}
