#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>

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
    static constexpr const char *kFileName = "List.txt";
    static constexpr int kMinRows = 2; // the header row and one record row
    // The largest list file read: tens of thousands of clocks. A larger file
    // is refused, never taken for an empty list and saved over.
    static constexpr qint64 kMaxFileBytes = qint64 {4} * 1024 * 1024;

    enum Column
    {
        MarkColumn = 0,
        AddressColumn = 1,
        DescriptionColumn = 2,
        ProfileColumn = 3,
        StatusColumn = 4,
    };

    // A new list: empty header and one placeholder row.
    explicit DeviceList(QObject *parent = nullptr);

    int rows() const;
    // Cells outside the list read as empty and are not written.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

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
    // Removes one record row; the others keep their ids. The only record row
    // is not removed but blanked into the placeholder row (with a new id).
    void removeRow(int row);

    // A record row is marked exactly when its mark cell holds "1".
    bool isMarked(int row) const;

    bool hasRecords() const;
    void setHasRecords(bool hasRecords);

    quint64 rowId(int row) const;
    // -1 when no row has the id any more.
    int rowOfId(quint64 id) const;

    // The marked record rows, top to bottom, as a send takes them.
    QList<DeviceRecord> markedSnapshot() const;

    // Reads List.txt: five lines a row. A last row that lacks some of its
    // lines is kept with those cells empty, unless all its lines are blank.
    // A missing file, or one too short for a header row, gives the header
    // of a new list: text-table entries 29 to 32 in cells 1 to 4. A file
    // that exists but cannot be read, or is larger than kMaxFileBytes, is an
    // error with the platform's message, and the list stays as it was.
    Result<void> load(const QString &path, const TextTable &texts);

    // Writes the whole list, CR LF after every line, atomically, in the
    // encoding the file was read in (its byte-order mark included); a list
    // that started without a file is written in the 8-bit code page. A list
    // larger than kMaxFileBytes is not written (it would not be read back):
    // the error says so and the old file stays.
    Result<void> save(const QString &path) const;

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
    struct Row
    {
        std::array<QString, kColumns> cells;
        quint64 id = 0;
    };

    Row newRow();
    bool validRow(int row) const;
    static bool validColumn(int column);
    void emitRowChanged(int row);
    void resetTo(QList<Row> rows, bool hasRecords, TextEncoding encoding);

    QList<Row> m_rows;
    bool m_hasRecords = false;
    TextEncoding m_encoding = TextEncoding::Ansi;
    quint64 m_nextId = 1;
};
