#pragma once

#include "devices/DeviceRecord.h"
#include "platform/FolderFiles.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TextTable;

// The operator's list of clocks and its file List.txt: five text columns
// (mark, address, description, profile name, status), row 0 the header row,
// rows 1 to rows() - 1 the record rows. There is always at least one record
// row; an empty list keeps one blank placeholder row, and hasRecords() tells
// a real clock from it.
//
// The list's own functions number rows as the file does (row 0 = header).
// As a model it shows the record rows only: model row i is list row i + 1,
// and the header row is the horizontal header.
//
// Every row carries an id that stays with its clock when rows are inserted
// or removed around it, so that a send that started earlier can still find
// the clock it is reporting on.
class DeviceList : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 5;
    static constexpr const char *kFileName = FolderFiles::kListName;
    static constexpr int kMinRows = 2; // the header row and one record row
    // The largest list file read and written. A list is read only when it
    // fits within it as it will be saved: with CR LF line ends, every clock
    // marked and holding a status of kMaxStatusBytes. So a list that was
    // read can always be saved, after a send too (a list of 100,000 clocks
    // and their statuses takes about 20 MiB). A larger file is refused,
    // never taken for an empty list and saved over.
    static constexpr qint64 kMaxFileBytes = FolderFiles::kMaxListBytes;
    // The most a status that a run writes takes in the file, in the list's
    // encoding; setStatus() cuts a longer one.
    static constexpr qsizetype kMaxStatusBytes = 160;

    // The five cells of one row, in column order.
    using Cells = std::array<QString, kColumns>;

    enum Column
    {
        MarkColumn = 0,
        AddressColumn = 1,
        DescriptionColumn = 2,
        ProfileColumn = 3,
        StatusColumn = 4,
    };

    // What the operator enters for a clock.
    struct ClockEntry
    {
        QString address;
        QString description;
        QString profileName;
    };

    // A new list: empty header and one placeholder row.
    explicit DeviceList(QObject *parent = nullptr);

    int rows() const;
    // Cells outside the list read as empty and are not written.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    // A run's status for a record row, cut with "…" so that it takes at
    // most kMaxStatusBytes in the file.
    void setStatus(int row, const QString &text);

    // Whether lines read from a list file leave room for what saving adds
    // (CR LF line ends, a mark and a status of kMaxStatusBytes in every
    // record row) within kMaxFileBytes; the error is the platform's "Cannot
    // open file" text naming `path`. Restore checks an archive's list by it.
    static Result<void> checkRoomToSave(const QStringList &lines, TextEncoding encoding, const QString &path);
    // Whether loadLines() takes every clock the lines hold: a file too short
    // for one row (five lines) with text in it reads as no clock at all,
    // which a restore refuses rather than put in place. `path` names the
    // file in the error.
    static Result<void> checkWhole(const QStringList &lines, const QString &path);
    // The reason of that refusal.
    static QString noRoomToSave();

    // Copies the five cells of one row over another. The row written to
    // holds a different clock afterwards, so it gets a new id.
    void copyRow(int from, int to);
    // All five cells empty; the clock is gone, so the row gets a new id.
    void clearRow(int row);
    // New rows start empty, rows beyond the count are dropped; never fewer
    // than a header row and one record row.
    void setRows(int count);

    // Inserts one empty record row at `row` (1 to rows()); the rows from
    // there down move one lower and keep their ids.
    void insertRow(int row);
    // Removes one record row; the others keep their ids. Returns the record
    // row that the current row is afterwards: the same number, or the row
    // above when the last row went. The only record row is not removed but
    // blanked into the placeholder row (with a new id, and hasRecords()
    // false); that, and a row outside the records, returns nothing.
    std::optional<int> removeRow(int row);
    // Removes several record rows at once, as one change of the model; the
    // others keep their ids. When none is left, the placeholder row stays.
    // Returns the record row that is current afterwards: the first of those
    // removed, or the last row when none is below it.
    int removeRecordRows(const QList<int> &rows);

    // The operator's add: on a list with records, the clock goes into a new
    // row below `currentRow`; an empty list's placeholder row (`currentRow`)
    // takes it instead. Its mark and its status start empty. Returns the
    // clock's row.
    int addClock(int currentRow, const ClockEntry &clock);
    // The operator's edit: address, description and profile; the mark and the
    // status stay. The placeholder row edited becomes a record.
    void editClock(int row, const ClockEntry &clock);

    // Puts whole clocks into the list at once (an import), the header row
    // kept. Replacing with no clocks leaves the placeholder row; adding puts
    // them below the last clock, or in place of the placeholder row. Cells
    // are stored as save() writes them, one line each.
    void replaceRecords(const QList<Cells> &records);
    void appendRecords(const QList<Cells> &records);

    // The text a cell is saved as: a line break inside a cell would shift
    // every later cell of the file into the wrong column, so each becomes a
    // blank.
    static QString oneLine(const QString &text);

    // A record row is marked exactly when its mark cell holds "1".
    bool isMarked(int row) const;

    bool hasRecords() const;
    // The clocks the records hold: a range row counts each of its
    // addresses, any other row one (a cell that cannot be read is still a
    // row a send reports on).
    [[nodiscard]] qint64 clockCount() const;
    [[nodiscard]] static qint64 clockCount(const QList<Cells> &records);
    void setHasRecords(bool hasRecords);

    quint64 rowId(int row) const;
    // -1 when no row has the id any more. Looked up in a map, which is made
    // again after rows were inserted or removed: a run's statuses find their
    // rows without a search through the list.
    int rowOfId(quint64 id) const;

    // What a send needs of a record row.
    DeviceRecord record(int row) const;

    // The marked record rows, top to bottom, as a send takes them.
    QList<DeviceRecord> markedSnapshot() const;
    // Every record row, top to bottom; none for the placeholder row.
    QList<DeviceRecord> allRecords() const;

    // Marks exactly the rows with these ids and unmarks all others.
    void markExactly(const QSet<quint64> &ids);
    // Marks or unmarks these record rows; a row already so keeps its text.
    // One change of the model for all of them, however many they are.
    void setMarked(const QList<int> &rows, bool marked);
    // Empties every record row's mark cell, whatever it holds, as one change.
    void clearMarks();
    // One column of these record rows gets the text, as one change.
    void setCells(const QList<int> &rows, int column, const QString &text);

    // Reads List.txt: five lines a row. A last row that lacks some of its
    // lines is kept with those cells empty, unless all its lines are blank.
    // A missing file, one too short for a header row, or one whose header
    // row is all blank, gives the header of a new list: text-table entries
    // 29 to 32 in cells 1 to 4 (a blank row stays blank while those are
    // empty). A file that exists but cannot be read, is larger than
    // kMaxFileBytes or has no room to be saved (checkRoomToSave) is an error
    // with the platform's message, and the list stays as it was.
    Result<void> load(const QString &path, const TextTable &texts);
    // As load(), but a missing file is an error too: for the commands, to
    // which a missing list means a wrong folder, not a new list.
    Result<void> loadExisting(const QString &path, const TextTable &texts);
    // Whether the last load took the headings from the texts (no file, one
    // too short for its header row, or a blank header row): the file lacks
    // what the list shows, so it is to be saved even when nothing else
    // changed.
    bool headingsFromTexts() const { return m_headerFromTexts; }
    // What load() makes of the lines of a file that exists.
    void loadLines(const QStringList &lines, TextEncoding encoding, const TextTable &texts);

    // Writes the whole list, CR LF after every line, atomically, in the
    // encoding the file was read in (its byte-order mark included); a list
    // that started without a file is written in the 8-bit code page. A list
    // larger than kMaxFileBytes is not written (it would not be read back):
    // the error says so and the old file stays.
    Result<void> save(const QString &path) const;
    // The lines that save() writes.
    QStringList lines() const;
    // What save() does with lines taken from a list before: for a thread
    // that writes while the list goes on changing.
    static Result<void> saveLines(const QString &path, const QStringList &lines, TextEncoding encoding);

    // The encoding that save() writes.
    TextEncoding encoding() const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // The most lines of a list with room to be saved: every line takes a
    // line end, and every fifth a status.
    static constexpr qsizetype kMaxLines = qsizetype(kMaxFileBytes / (2 + (kMaxStatusBytes + 2) / kColumns));

    static Error noRoom(const QString &path);
    // The bytes a text takes in the encoding (for the 8-bit code page, one
    // a character).
    static qint64 encodedSize(QStringView text, TextEncoding encoding);

    struct Row
    {
        Cells cells;
        quint64 id = 0;
    };

    Row newRow();
    Row headerFromTexts(const TextTable &texts);
    Row recordRow(const Cells &cells);
    bool validRow(int row) const;
    static bool validColumn(int column);
    void emitRowChanged(int row);
    void resetTo(QList<Row> rows, bool hasRecords, TextEncoding encoding);

    // Rows moved or ids changed: the map of ids is made again when asked.
    void forgetRowIds();

    QList<Row> m_rows;
    mutable QHash<quint64, int> m_rowOfId;
    mutable bool m_rowOfIdValid = false;
    bool m_hasRecords = false;
    bool m_headerFromTexts = false;
    TextEncoding m_encoding = TextEncoding::Ansi;
    quint64 m_nextId = 1;
};
