/*
 * Holds a table of text cells as a Qt table model and reads and writes it as a text file with one
 * line per cell. Row 0 carries the column headings and the clocks start at row 1, so model row n
 * is list row n + 1. A list without clocks still has a placeholder in row 1, and m_hasRecords
 * tells that row from a real clock. Rows carry ids that stay with them when they move, and an
 * index from id to row is built on demand. A load checks the whole file, including the room a
 * later save needs, before it swaps the rows in.
 */
#include "devices/DeviceList.h"

#include "devices/AddressRange.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// The clocks one address cell stands for.
qint64 clocksOf(const QString &address)
{
    // Text that does not parse as an address or a range, an empty cell included, counts as one
    // clock.
    const auto range = AddressRange::parse(address);
    return range ? range->passCount() : 1;
}

} // namespace

DeviceList::DeviceList(QObject *parent) : QAbstractTableModel(parent)
{
    // The smallest list there is: the header row and the placeholder row.
    m_rows.append(newRow());
    m_rows.append(newRow());
}

DeviceList::Row DeviceList::newRow()
{
    Row row;
    row.id = m_nextId++;
    return row;
}

// Makes a row from imported cells. It gets a fresh id, and its line breaks are flattened at once,
// not first when the list is saved.
DeviceList::Row DeviceList::recordRow(const Cells &cells)
{
    Row row = newRow();
    for (int c = 0; c < kColumns; ++c)
        row.cells.at(c) = oneLine(cells.at(c));
    return row;
}

bool DeviceList::validRow(int row) const
{
    return row >= 0 && row < m_rows.size();
}

bool DeviceList::validColumn(int column)
{
    return column >= 0 && column < kColumns;
}

int DeviceList::rows() const
{
    return static_cast<int>(m_rows.size());
}

QString DeviceList::cell(int column, int row) const
{
    if (!validRow(row) || !validColumn(column))
        return {};
    return m_rows.at(row).cells.at(column);
}

// A position outside the list is ignored. The text is stored as given, line breaks included;
// lines() flattens them for the file. The id index stays valid, since neither ids nor positions
// change.
void DeviceList::setCell(int column, int row, const QString &text)
{
    if (!validRow(row) || !validColumn(column))
        return;
    m_rows[row].cells.at(column) = text;
    // Views see row 0 as the horizontal header, so a change there needs the header signal; there
    // is no model index for it.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed);
    }
}

void DeviceList::emitRowChanged(int row)
{
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
    else
        emit dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1));
}

// Has to follow each change of a row's id or position, or rowOfId() would answer from the old
// index. It comes before the signal that ends the change, because a slot may call rowOfId() at
// once.
void DeviceList::forgetRowIds()
{
    m_rowOfIdValid = false;
    m_rowOfId.clear();
}

void DeviceList::copyRow(int from, int to)
{
    if (!validRow(from) || !validRow(to) || from == to)
        return;
    m_rows[to].cells = m_rows.at(from).cells;
    // The copy is a record of its own: a new id keeps rowOfId() unambiguous, and the id of the
    // overwritten row is no longer found.
    m_rows[to].id = m_nextId++;
    forgetRowIds();
    emitRowChanged(to);
}

void DeviceList::clearRow(int row)
{
    if (!validRow(row))
        return;
    m_rows[row] = newRow();
    forgetRowIds();
    emitRowChanged(row);
}

void DeviceList::setRows(int count)
{
    count = std::max(count, kMinRows);
    const int current = rows();
    if (count > current) {
        // The model range is one less than the list range: growing from 3 to 5 rows adds list rows
        // 3 and 4, announced as model rows 2 to 3.
        beginInsertRows(QModelIndex(), current - 1, count - 2);
        while (m_rows.size() < count)
            m_rows.append(newRow());
        forgetRowIds();
        endInsertRows();
    } else if (count < current) {
        // Rows go from the end: shrinking from 5 to 3 drops list rows 3 and 4, which are model
        // rows 2 to 3.
        beginRemoveRows(QModelIndex(), count - 1, current - 2);
        m_rows.resize(count);
        forgetRowIds();
        endRemoveRows();
    }
}

void DeviceList::insertRow(int row)
{
    // Row 0 is refused, so the header stays first; row == rows() is allowed and appends.
    if (row < 1 || row > rows())
        return;
    beginInsertRows(QModelIndex(), row - 1, row - 1);
    m_rows.insert(row, newRow());
    forgetRowIds();
    endInsertRows();
}

// Returns the row to select next: the one that moved up into the gap, or the one before it when
// the last row went. No value means that no row was taken out, either because the number was out
// of range or because the only record row was cleared into the placeholder.
std::optional<int> DeviceList::removeRow(int row)
{
    if (row < 1 || row >= rows())
        return std::nullopt;
    if (rows() <= kMinRows) {
        clearRow(row);
        m_hasRecords = false;
        return std::nullopt;
    }
    // Read before the removal, since rows() is one less afterwards.
    const bool wasLast = row == rows() - 1;
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_rows.removeAt(row);
    forgetRowIds();
    endRemoveRows();
    return wasLast ? row - 1 : row;
}

// Removes several rows in one step and returns the row to select next. Duplicates count once, and
// the header and numbers out of range are skipped. With four clocks, removing rows 3 and 4 leaves
// three rows, so the result is min(3, 2) = 2.
int DeviceList::removeRecordRows(const QList<int> &rows)
{
    QSet<int> gone;
    int first = this->rows();
    for (int row : rows) {
        if (row >= 1 && row < this->rows()) {
            gone.insert(row);
            first = std::min(first, row);
        }
    }
    if (gone.isEmpty())
        return 1;
    // A single row goes through removeRow(), which tells views of just that row; the path below
    // resets the model, and views lose their selection.
    if (gone.size() == 1)
        return removeRow(first).value_or(1);
    QList<Row> kept;
    kept.reserve(m_rows.size() - gone.size());
    for (int row = 0; row < this->rows(); ++row) {
        if (!gone.contains(row))
            kept.append(m_rows.at(row));
    }
    // When every record row is gone only the header is left, and a new placeholder restores the
    // minimum.
    const bool hasRecords = kept.size() >= kMinRows;
    if (!hasRecords)
        kept.append(newRow());
    resetTo(std::move(kept), hasRecords && m_hasRecords, m_encoding);
    return std::min(first, this->rows() - 1);
}

// Counts clocks, not rows: a row with a range counts as often as the range has passes, so a range
// of ten and a single address give 11. The placeholder counts as none.
qint64 DeviceList::clockCount() const
{
    if (!m_hasRecords)
        return 0;
    qint64 count = 0;
    for (int row = 1; row < rows(); ++row)
        count += clocksOf(cell(AddressColumn, row));
    return count;
}

qint64 DeviceList::clockCount(const QList<Cells> &records)
{
    qint64 count = 0;
    for (const Cells &record : records)
        count += clocksOf(record.at(AddressColumn));
    return count;
}

// Puts the new clock below the current row, or below row 1 when currentRow is no record row.
// Without records nothing is inserted and the placeholder is filled in. With three clocks and
// currentRow 2 the new clock becomes row 3, which is also the result.
int DeviceList::addClock(int currentRow, const ClockEntry &clock)
{
    int row = currentRow >= 1 && currentRow < rows() ? currentRow : 1;
    if (m_hasRecords) {
        insertRow(row + 1);
        ++row;
    }
    // A new clock has never been sent: no status of another row's run.
    setCell(StatusColumn, row, QString());
    setCell(MarkColumn, row, QString());
    editClock(row, clock);
    return row;
}

// Leaves the mark and the status as they are; addClock() clears those itself. From here on the row
// counts as a clock, even with empty cells.
void DeviceList::editClock(int row, const ClockEntry &clock)
{
    setCell(AddressColumn, row, clock.address);
    setCell(DescriptionColumn, row, clock.description);
    setCell(ProfileColumn, row, clock.profileName);
    m_hasRecords = true;
}

// The file has one line per cell, so a line break inside a cell would shift every cell after it by
// one. Each CR and each LF becomes a space, so CR LF leaves two.
QString DeviceList::oneLine(const QString &text)
{
    QString line = text;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

void DeviceList::replaceRecords(const QList<Cells> &records)
{
    // The header row is carried over with its id; only the rows below it are replaced.
    QList<Row> replaced {m_rows.first()};
    for (const Cells &cells : records)
        replaced.append(recordRow(cells));
    const bool hasRecords = !records.isEmpty();
    if (!hasRecords)
        replaced.append(newRow());
    resetTo(std::move(replaced), hasRecords, m_encoding);
}

void DeviceList::appendRecords(const QList<Cells> &records)
{
    // Without this return the range announced below would end before it starts, which the model
    // does not allow.
    if (records.isEmpty())
        return;
    // The placeholder must not stay above the new clocks, so it is replaced instead of appended
    // to.
    if (!m_hasRecords) {
        replaceRecords(records);
        return;
    }
    const int first = rows();
    // With three clocks, first is 4; two new records are then announced as model rows 3 to 4.
    beginInsertRows(QModelIndex(), first - 1, first - 1 + static_cast<int>(records.size()) - 1);
    for (const Cells &cells : records)
        m_rows.append(recordRow(cells));
    forgetRowIds();
    endInsertRows();
}

// Only the exact text kMarked counts as marked; other text in the cell is unmarked, and so is the
// header.
bool DeviceList::isMarked(int row) const
{
    return row >= 1 && cell(MarkColumn, row) == QLatin1String(kMarked);
}

bool DeviceList::hasRecords() const
{
    return m_hasRecords;
}

void DeviceList::setHasRecords(bool hasRecords)
{
    m_hasRecords = hasRecords;
}

quint64 DeviceList::rowId(int row) const
{
    return validRow(row) ? m_rows.at(row).id : 0;
}

// Builds the index on the first call after a change, so a series of lookups scans the rows once.
// An unknown id gives -1.
int DeviceList::rowOfId(quint64 id) const
{
    if (!m_rowOfIdValid) {
        m_rowOfId.clear();
        m_rowOfId.reserve(m_rows.size());
        for (int row = 0; row < rows(); ++row)
            m_rowOfId.insert(m_rows.at(row).id, row);
        m_rowOfIdValid = true;
    }
    return m_rowOfId.value(id, -1);
}

DeviceRecord DeviceList::record(int row) const
{
    if (!validRow(row))
        return {};
    const Row &r = m_rows.at(row);
    return DeviceRecord {r.id, r.cells.at(MarkColumn), r.cells.at(AddressColumn), r.cells.at(ProfileColumn),
                         r.cells.at(DescriptionColumn)};
}

// The records carry their row ids, so rowOfId() can find a row again after others were inserted or
// removed above it.
QList<DeviceRecord> DeviceList::markedSnapshot() const
{
    QList<DeviceRecord> marked;
    for (int row = 1; row < rows(); ++row) {
        if (isMarked(row))
            marked.append(record(row));
    }
    return marked;
}

QList<DeviceRecord> DeviceList::allRecords() const
{
    QList<DeviceRecord> records;
    if (!m_hasRecords)
        return records;
    records.reserve(rows() - 1);
    for (int row = 1; row < rows(); ++row)
        records.append(record(row));
    return records;
}

// Ids that are no longer in the list have no effect. The rows are sorted into two groups first, so
// that views get at most two signals, however many marks change.
void DeviceList::markExactly(const QSet<quint64> &ids)
{
    QList<int> marked;
    QList<int> unmarked;
    for (int row = 1; row < rows(); ++row)
        (ids.contains(m_rows.at(row).id) ? marked : unmarked).append(row);
    setMarked(marked, true);
    setMarked(unmarked, false);
}

void DeviceList::setCells(const QList<int> &rows, int column, const QString &text)
{
    if (!validColumn(column))
        return;
    // An empty span to start with: top stays above bottom unless a row really changes, and then no
    // signal is sent. Changes in rows 2 and 5 send one signal for model rows 1 to 4, unchanged
    // rows between them included.
    int top = this->rows();
    int bottom = 0;
    for (int row : rows) {
        if (row < 1 || row >= this->rows() || m_rows.at(row).cells.at(column) == text)
            continue;
        m_rows[row].cells.at(column) = text;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    if (top <= bottom)
        emit dataChanged(index(top - 1, column), index(bottom - 1, column));
}

// Empties every mark cell that holds text, also text that isMarked() does not count as a mark and
// that setMarked() would therefore leave.
void DeviceList::clearMarks()
{
    int top = rows();
    int bottom = 0;
    for (int row = 1; row < rows(); ++row) {
        if (m_rows.at(row).cells.at(MarkColumn).isEmpty())
            continue;
        m_rows[row].cells.at(MarkColumn).clear();
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    if (top <= bottom)
        emit dataChanged(index(top - 1, MarkColumn), index(bottom - 1, MarkColumn));
}

void DeviceList::setMarked(const QList<int> &rows, bool marked)
{
    // Only rows whose state changes are written: an unmarked row keeps
    // whatever unmarked text it holds.
    int top = this->rows();
    int bottom = 0;
    for (int row : rows) {
        if (row < 1 || row >= this->rows() || isMarked(row) == marked)
            continue;
        m_rows[row].cells.at(MarkColumn) = marked ? QString::fromLatin1(kMarked) : QString();
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    if (top <= bottom)
        emit dataChanged(index(top - 1, MarkColumn), index(bottom - 1, MarkColumn));
}

TextEncoding DeviceList::encoding() const
{
    return m_encoding;
}

// Swaps the whole content in one model reset. All members are set before endResetModel(), because
// its signal makes views read the list again at once.
void DeviceList::resetTo(QList<Row> rows, bool hasRecords, TextEncoding encoding)
{
    beginResetModel();
    m_rows = std::move(rows);
    forgetRowIds();
    m_hasRecords = hasRecords;
    m_encoding = encoding;
    endResetModel();
}

// The mark column gets no heading from the texts; its cell stays empty.
DeviceList::Row DeviceList::headerFromTexts(const TextTable &texts)
{
    Row header = newRow();
    header.cells.at(AddressColumn) = texts.entry(AddressHeading);
    header.cells.at(DescriptionColumn) = texts.entry(DescriptionHeading);
    header.cells.at(ProfileColumn) = texts.entry(ProfileHeading);
    header.cells.at(StatusColumn) = texts.entry(StatusHeading);
    return header;
}

Result<void> DeviceList::load(const QString &path, const TextTable &texts)
{
    // A missing file is no error: the list starts with headings from the texts and the
    // placeholder.
    if (!QFileInfo::exists(path)) {
        resetTo({headerFromTexts(texts), newRow()}, false, TextEncoding::Ansi);
        m_headerFromTexts = true;
        return {};
    }
    return loadExisting(path, texts);
}

// Each check returns before loadLines(), so a file that is refused leaves the current list
// untouched.
Result<void> DeviceList::loadExisting(const QString &path, const TextTable &texts)
{
    const auto bytes = RegularFile::readAll(path, kMaxFileBytes);
    if (!bytes)
        return bytes.error();
    // Every line costs memory of its own, however short: a file of little
    // but line breaks is refused before it is split. Each line end holds a
    // CR or LF byte in every encoding, and a list with room to be saved has
    // at most kMaxLines lines (two such bytes each with CR LF).
    const qsizetype breaks = bytes->count('\n') + bytes->count('\r');
    if (breaks > 2 * kMaxLines + 2)
        return noRoom(path);
    const auto file = TextFile::fromBytes(*bytes);
    if (!file)
        return Error {PlatformMessages::cannotOpenFile(path, file.error().message)};
    if (auto room = checkRoomToSave(file->lines, file->encoding, path); !room)
        return room;
    loadLines(file->lines, file->encoding, texts);
    return {};
}

QString DeviceList::noRoomToSave()
{
    return Wording::format(ListNoRoomToSave, {PlatformMessages::groupedNumber(kMaxFileBytes)});
}

// Works out the size the list could reach when saved with every clock marked and with a status of
// full length, so that a list accepted now can still be saved after a send has filled these cells
// in.
Result<void> DeviceList::checkRoomToSave(const QStringList &lines, TextEncoding encoding, const QString &path)
{
    if (lines.size() > kMaxLines)
        return noRoom(path);
    const qint64 unit = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1;
    const auto bytesOf = [encoding](const QString &line) {
        return encodedSize(line, encoding);
    };
    // CR LF: two characters, so two bytes or, in UTF-16, four.
    const qint64 lineEnd = 2 * unit;
    // Rounded up, so that a partial last row counts as a whole one: with five columns, 12 lines
    // give (12 + 4) / 5 = 3 rows.
    const qsizetype rows = std::max<qsizetype>((lines.size() + kColumns - 1) / kColumns, kMinRows);
    qint64 total = 0; // the byte-order mark
    if (encoding == TextEncoding::Utf8)
        total = 3;
    else if (unit == 2)
        total = 2;
    for (qsizetype row = 0; row < rows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const qsizetype at = row * kColumns + column;
            qint64 bytes = at < lines.size() ? bytesOf(lines.at(at)) : 0;
            // The header is exempt from both minimums, as it gets neither a mark nor a status. In
            // the 8-bit encoding an empty clock row takes 1 + kMaxStatusBytes bytes and five line
            // ends of 2 bytes.
            if (row > 0 && column == MarkColumn)
                bytes = std::max(bytes, unit);
            if (row > 0 && column == StatusColumn)
                bytes = std::max<qint64>(bytes, kMaxStatusBytes);
            total += bytes + lineEnd;
        }
        if (total > kMaxFileBytes)
            return noRoom(path);
    }
    return {};
}

// Refuses lines that loadLines() would drop: with fewer than kColumns lines there is not even a
// whole header row, and loadLines() keeps a partial row only after a whole one. Blank lines are no
// loss and pass.
Result<void> DeviceList::checkWhole(const QStringList &lines, const QString &path)
{
    const bool dropped = lines.size() < kColumns &&
        std::any_of(lines.cbegin(), lines.cend(),
                    [](const QString &line) { return !line.trimmed().isEmpty(); });
    if (!dropped)
        return {};
    return Error {PlatformMessages::cannotOpenFile(
        path, Wording::format(ListTooShort, {QString::number(lines.size())}))};
}

Error DeviceList::noRoom(const QString &path)
{
    return Error {PlatformMessages::cannotOpenFile(path, noRoomToSave())};
}

// Cuts a long status so that it fits, ellipsis included, in the kMaxStatusBytes that
// checkRoomToSave() sets aside for each clock. The size is measured in the list's own encoding. If
// the limit were 10 bytes, UTF-8 would need 3 for the ellipsis and leave room for seven ASCII
// letters.
void DeviceList::setStatus(int row, const QString &text)
{
    if (encodedSize(text, m_encoding) <= kMaxStatusBytes) {
        setCell(StatusColumn, row, text);
        return;
    }
    const QChar ellipsis(0x2026);
    const qint64 room = kMaxStatusBytes - encodedSize(QStringView(&ellipsis, 1), m_encoding);
    qsizetype kept = 0;
    for (qint64 used = 0; kept < text.size(); ++kept) {
        used += encodedSize(QStringView(text).mid(kept, 1), m_encoding);
        if (used > room)
            break;
    }
    // Never half of a surrogate pair.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    setCell(StatusColumn, row, text.left(kept) + ellipsis);
}

// Size in bytes without a line end or byte-order mark. In UTF-8 "é" takes 2 bytes, "…" takes 3,
// and a surrogate pair 2 + 2 = 4.
qint64 DeviceList::encodedSize(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return text.size();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2 * text.size();
    case TextEncoding::Utf8:
        break;
    }
    qint64 bytes = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            bytes += 1;
        else if (c.unicode() < 0x800 || c.isSurrogate())
            bytes += 2; // a pair takes four
        else
            bytes += 3;
    }
    return bytes;
}

void DeviceList::loadLines(const QStringList &lines, TextEncoding encoding, const TextTable &texts)
{
    // A hand-edited file may end in a row without all its lines (a marked
    // clock without a status line): the row is kept, its missing cells
    // empty. Lines that are all blank are only the file's trailing space.
    qsizetype rowCount = lines.size() / kColumns;
    // With five columns, 12 lines are two whole rows and two lines over; if either of those has
    // text, a third row is made with its first two cells filled.
    const qsizetype partial = lines.size() % kColumns;
    if (rowCount > 0 && partial > 0 &&
        std::any_of(lines.end() - partial, lines.end(),
                    [](const QString &line) { return !line.trimmed().isEmpty(); }))
        ++rowCount;

    QList<Row> loaded;
    loaded.reserve(rowCount);
    for (qsizetype r = 0; r < rowCount; ++r) {
        Row row = newRow();
        for (int c = 0; c < kColumns && r * kColumns + c < lines.size(); ++c)
            row.cells.at(c) = lines.at(r * kColumns + c);
        loaded.append(std::move(row));
    }

    // A file too short for a header row gets the header of a new list; so
    // does a header row saved all blank, by a start that had no texts yet,
    // once the texts have headings. A header row with any heading of its own
    // is kept as it is, even with empty cells.
    const auto blank = [](const Row &row) {
        return std::all_of(row.cells.begin(), row.cells.end(),
                           [](const QString &text) { return text.trimmed().isEmpty(); });
    };
    bool headerFromFile = !loaded.isEmpty();
    if (!headerFromFile) {
        loaded.append(headerFromTexts(texts));
    } else if (blank(loaded.first())) {
        const Row fromTexts = headerFromTexts(texts);
        if (!blank(fromTexts)) {
            loaded.first().cells = fromTexts.cells;
            headerFromFile = false;
        }
    }
    if (loaded.size() < kMinRows)
        loaded.append(newRow());

    // Two or more record rows are clocks. A single record row is a clock as
    // soon as any of its cells holds text, so that a one-clock list is never
    // taken for the placeholder row (the next add would overwrite it).
    bool hasRecords = loaded.size() > kMinRows;
    if (!hasRecords) {
        const Row &only = loaded.at(1);
        hasRecords = std::any_of(only.cells.begin(), only.cells.end(),
                                 [](const QString &text) { return !text.isEmpty(); });
    }

    // The encoding of the file is kept with the rows, so that save() writes the list back in the
    // same one.
    resetTo(std::move(loaded), hasRecords, encoding);
    m_headerFromTexts = !headerFromFile;
}

Result<void> DeviceList::save(const QString &path) const
{
    return saveLines(path, lines(), m_encoding);
}

// Needs nothing but its arguments, so lines taken from a list earlier can be written without the
// list. The link check comes first, before anything is written.
Result<void> DeviceList::saveLines(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    if (auto inside = FolderFiles::refuseLinkOut(path); !inside)
        return inside;
    return TextFile::write(path, lines, encoding, kMaxFileBytes);
}

// The counterpart of loadLines(): the header row first, then kColumns lines for each row, empty
// cells as empty lines so that the count stays right. A placeholder is written too.
QStringList DeviceList::lines() const
{
    QStringList lines;
    lines.reserve(m_rows.size() * kColumns);
    for (const Row &row : m_rows) {
        for (const QString &text : row.cells)
            lines.append(oneLine(text));
    }
    return lines;
}

int DeviceList::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent has none. The header row is not counted.
    return parent.isValid() ? 0 : rows() - 1;
}

int DeviceList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant DeviceList::data(const QModelIndex &index, int role) const
{
    // The model row is one less than the list row, so the last valid one is rows() - 2.
    if (!index.isValid() || index.row() + 1 >= rows() || !validColumn(index.column()))
        return {};
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell(index.column(), row);
    case Qt::CheckStateRole:
        if (index.column() == MarkColumn)
            return static_cast<int>(isMarked(row) ? Qt::Checked : Qt::Unchecked);
        return {};
    default:
        return {};
    }
}

bool DeviceList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() + 1 >= rows() || !validColumn(index.column()))
        return false;
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        setCell(index.column(), row, value.toString());
        return true;
    case Qt::CheckStateRole:
        if (index.column() != MarkColumn)
            return false;
        // Any state but Checked, a partial check included, clears the mark. setCell() sends the
        // change signal.
        setCell(MarkColumn, row, value.toInt() == Qt::Checked ? QLatin1String(kMarked) : QString());
        return true;
    default:
        return false;
    }
}

QVariant DeviceList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && validColumn(section))
        return cell(section, 0);
    // Vertical headings come from Qt's default, which numbers from 1 and so matches the list's own
    // row numbers.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DeviceList::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are changed by the list's commands, never edited in place.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
