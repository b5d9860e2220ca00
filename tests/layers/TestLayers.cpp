#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <optional>

// The folders of src/ are the program's layers. This suite reads every
// #include of the program's headers there, quoted or in angle brackets, and fails on one that reaches up,
// sideways into a sibling, or across from the tools into the windows, and on any pair of classes that include
// each other. Adding a folder means adding its row here.
namespace {

// Core may be used from any branch at a higher level. Tools and Windows may not use each other at
// any level.
enum class Branch
{
    Core,
    Tools,
    Windows
};

// `folder` is the whole path below src/, so "devices" and "devices/ui" are separate rows with
// their own level and branch.
struct Layer
{
    const char *folder;
    int level;
    Branch branch;
};

// Lowest first. A folder may include its own files, the core below its level,
// and its own branch below its level; never a folder of its own level.
constexpr Layer kLayers[] = {
    {"platform", 0, Branch::Core},    {"texts", 1, Branch::Core},          {"settings", 1, Branch::Core},
    {"profiles", 2, Branch::Core},    {"devices", 2, Branch::Core},        {"ledger", 2, Branch::Core},
    {"plan", 3, Branch::Core},        {"transfer", 4, Branch::Core},       {"backup", 5, Branch::Core},
    {"rings", 5, Branch::Core},       {"simulator", 5, Branch::Tools},     {"cli", 6, Branch::Tools},
    {"widgets", 5, Branch::Windows},  {"profiles/ui", 6, Branch::Windows}, {"devices/ui", 6, Branch::Windows},
    {"plan/ui", 6, Branch::Windows},  {"ledger/ui", 6, Branch::Windows},   {"backup/ui", 6, Branch::Windows},
    {"rings/ui", 6, Branch::Windows}, {"app", 7, Branch::Windows},
};

// Matches the whole name: a new subfolder does not inherit its parent's row and gets nullopt.
std::optional<Layer> layerOf(const QString &folder)
{
    for (const Layer &layer : kLayers) {
        if (folder == QLatin1String(layer.folder))
            return layer;
    }
    return std::nullopt;
}

// Drops the last part: "devices/ui/A.cpp" gives "devices/ui". A path without a slash gives an
// empty string, which has no layer.
QString folderOf(const QString &path)
{
    return path.section(QLatin1Char('/'), 0, -2);
}

// A class's module: its header and its source file count as one.
QString moduleOf(const QString &path)
{
    // Cuts at the first dot, so "transfer/Link.h" and "transfer/Link.cpp" both become
    // "transfer/Link".
    return path.section(QLatin1Char('.'), 0, 0);
}

// Files are paths below src/ ("transfer/TransferRun.cpp"), each with the
// quoted includes it names in the same form.
using IncludeMap = QHash<QString, QStringList>;

// A file in an unknown folder gives one message and its includes are skipped. Otherwise an include
// needs a lower level and a fitting branch: "devices/ui" (5, Windows) may use "widgets" (4,
// Windows), but "cli" (5, Tools) may not, although the level is lower.
QStringList layerViolations(const IncludeMap &files)
{
    QStringList found;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString from = folderOf(it.key());
        const auto fromLayer = layerOf(from);
        if (!fromLayer) {
            found.append(QStringLiteral("%1: folder %2 has no layer").arg(it.key(), from));
            continue;
        }
        for (const QString &include : it.value()) {
            const QString to = folderOf(include);
            // Has to come before the level test, which is strict and would refuse a folder its own
            // files.
            if (to == from)
                continue;
            const auto toLayer = layerOf(to);
            const bool allowed = toLayer && toLayer->level < fromLayer->level &&
                (toLayer->branch == Branch::Core || toLayer->branch == fromLayer->branch);
            if (!allowed)
                found.append(QStringLiteral("%1 includes %2").arg(it.key(), include));
        }
    }
    // QHash has no fixed order; sorting keeps the messages the same from run to run.
    found.sort();
    return found;
}

// Classes that include each other, within a folder or across.
QStringList moduleCycles(const IncludeMap &files)
{
    QHash<QString, QSet<QString>> edges;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString from = moduleOf(it.key());
        for (const QString &include : it.value()) {
            const QString to = moduleOf(include);
            // A source file including its own header would otherwise count as a loop.
            if (to != from)
                edges[from].insert(to);
        }
    }
    // Marks for a depth-first search: no mark means not yet visited, Open means on the current
    // path, Done means that everything reachable from the module has been searched.
    enum class Mark
    {
        Open,
        Done
    };
    QHash<QString, Mark> marks;
    QStringList found;
    QStringList path;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const QString &)> visit = [&](const QString &module) {
        marks.insert(module, Mark::Open);
        path.append(module);
        for (const QString &next : edges.value(module)) {
            // Meeting an Open module closes a loop. The message starts at that module and leaves
            // out the way that led to it: with the path Host, Link and next Host it reads Host ->
            // Link -> Host. The iterator is not used after the recursive call, which inserts into
            // the same hash.
            const auto mark = marks.constFind(next);
            if (mark == marks.cend())
                visit(next);
            else if (*mark == Mark::Open)
                found.append(path.mid(path.indexOf(next)).join(QLatin1String(" -> ")) +
                             QLatin1String(" -> ") + next);
        }
        path.removeLast();
        // Done keeps a later path from searching the module again, so a loop is not reported a
        // second time from another start.
        marks.insert(module, Mark::Done);
    };
    // Modules that include nothing are no keys here and need no start, since no loop can pass
    // through them.
    QStringList modules = edges.keys();
    modules.sort();
    for (const QString &module : modules) {
        if (!marks.contains(module))
            visit(module);
    }
    return found;
}

// Whether a path in angle brackets names one of the program's headers
// (<transfer/TransferRun.h>) rather than a library's (<QtCore/QString>):
// its first folder is one of the layers'.
bool isProjectPath(const QString &path)
{
    const QString top = path.section(QLatin1Char('/'), 0, 0);
    for (const Layer &layer : kLayers) {
        if (top == QString::fromLatin1(layer.folder).section(QLatin1Char('/'), 0, 0))
            return true;
    }
    return false;
}

// The program's headers that a file's text includes, quoted or in angle
// brackets, as paths below src/.
QStringList includesIn(const QString &text)
{
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#\s*include\s*(?:"([^"]+/[^"]+)"|<([^>]+/[^>]+)>))re"),
        QRegularExpression::MultilineOption);
    QStringList includes;
    auto matches = include.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.hasCaptured(1))
            includes.append(match.captured(1));
        else if (isProjectPath(match.captured(2)))
            includes.append(match.captured(2));
    }
    return includes;
}

IncludeMap readTree(const QString &root)
{
    IncludeMap files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        files.insert(path.mid(root.size() + 1), includesIn(QString::fromUtf8(file.readAll())));
    }
    return files;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    // The rules themselves, on small made-up trees.
    void rules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own folder") << "transfer/A.cpp"
                                    << "transfer/B.h" << true;
        QTest::newRow("core below") << "transfer/A.cpp"
                                    << "platform/B.h" << true;
        QTest::newRow("core reaching up") << "devices/A.cpp"
                                          << "transfer/B.h" << false;
        QTest::newRow("core sibling") << "devices/A.cpp"
                                      << "profiles/B.h" << false;
        QTest::newRow("core into the windows") << "transfer/A.cpp"
                                               << "widgets/B.h" << false;
        QTest::newRow("windows on core") << "app/A.cpp"
                                         << "transfer/B.h" << true;
        QTest::newRow("windows on shared widgets") << "devices/ui/A.cpp"
                                                   << "widgets/B.h" << true;
        QTest::newRow("one subsystem's windows in another's") << "devices/ui/A.cpp"
                                                              << "profiles/ui/B.h" << false;
        QTest::newRow("shell on subsystem windows") << "app/A.cpp"
                                                    << "profiles/ui/B.h" << true;
        QTest::newRow("tool on the simulator") << "cli/A.cpp"
                                               << "simulator/B.h" << true;
        QTest::newRow("tool into the windows") << "cli/A.cpp"
                                               << "widgets/B.h" << false;
        QTest::newRow("windows on the simulator") << "app/A.cpp"
                                                  << "simulator/B.h" << false;
        QTest::newRow("a folder without a layer") << "misc/A.cpp"
                                                  << "platform/B.h" << false;
    }
    void rules()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        // One file with one include makes the whole tree, so an empty result means exactly that
        // this include is allowed.
        QCOMPARE(layerViolations({{file, {include}}}).isEmpty(), allowed);
    }

    // Both forms of an include of the program's headers count; a library's
    // header in angle brackets does not.
    void includesOfBothForms()
    {
        const QString text = QStringLiteral("#include \"devices/DeviceList.h\"\n"
                                            "#include <transfer/TransferRun.h>\n"
                                            "#  include <profiles/ui/CasForm.h>\n"
                                            "#include <QtCore/QString>\n"
                                            "#include <QString>\n");
        QCOMPARE(
            includesIn(text),
            QStringList({QStringLiteral("devices/DeviceList.h"), QStringLiteral("transfer/TransferRun.h"),
                         QStringLiteral("profiles/ui/CasForm.h")}));
        // An angle-bracket include that breaks a layer is caught like a quoted
        // one: reaching up, and reaching into a sibling of the same level.
        QCOMPARE(layerViolations({{QStringLiteral("devices/A.cpp"),
                                   includesIn(QStringLiteral("#include <transfer/TransferRun.h>\n"))}}),
                 QStringList {QStringLiteral("devices/A.cpp includes transfer/TransferRun.h")});
        QCOMPARE(layerViolations({{QStringLiteral("profiles/A.cpp"),
                                   includesIn(QStringLiteral("#include <devices/DeviceList.h>\n"))}}),
                 QStringList {QStringLiteral("profiles/A.cpp includes devices/DeviceList.h")});
    }

    void cyclesAreFound()
    {
        // The loop exists only because header and source count as one module. It is found once,
        // though both modules are possible starts.
        const IncludeMap pair {{QStringLiteral("transfer/Host.cpp"), {QStringLiteral("transfer/Link.h")}},
                               {QStringLiteral("transfer/Link.cpp"), {QStringLiteral("transfer/Host.h")}}};
        QCOMPARE(moduleCycles(pair).size(), 1);
        const IncludeMap chain {{QStringLiteral("transfer/Host.cpp"), {QStringLiteral("transfer/Link.h")}},
                                {QStringLiteral("transfer/Link.cpp"), {QStringLiteral("platform/Result.h")}}};
        QVERIFY(moduleCycles(chain).isEmpty());
    }

    // The program's own tree.
    void sourceTreeKeepsItsLayers()
    {
        const IncludeMap files = readTree(QStringLiteral(SOURCE_DIR "/src"));
        // A wrong path would give an empty map, which passes both checks.
        QVERIFY(files.size() > 50);
        const QStringList violations = layerViolations(files);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
        const QStringList cycles = moduleCycles(files);
        QVERIFY2(cycles.isEmpty(), qPrintable(cycles.join(QLatin1Char('\n'))));
    }

    // A suite sits in the folder of what it tests: tests/<folder> mirrors
    // src/<folder>, its window tests in tests/<folder>/ui as the windows are
    // in src/<folder>/ui. The few folders that test the whole rather than
    // one part of src/ are named here.
    void testTreeMirrorsTheSources()
    {
        static const QStringList kWholeProgram {
            QStringLiteral("docs"),     QStringLiteral("files"),  QStringLiteral("fuzz"),
            QStringLiteral("launcher"), QStringLiteral("layers"), QStringLiteral("packaging"),
        };
        const QDir tests(QStringLiteral(SOURCE_DIR "/tests"));
        const QDir sources(QStringLiteral(SOURCE_DIR "/src"));
        QStringList strays;
        QDirIterator it(tests.path(), {QStringLiteral("CMakeLists.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString folder = tests.relativeFilePath(QFileInfo(it.next()).path());
            if (folder == QLatin1String(".") ||
                kWholeProgram.contains(folder.section(QLatin1Char('/'), 0, 0)))
                continue;
            if (!sources.exists(folder))
                strays << folder;
        }
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(QLatin1Char(' '))));
    }
};

// Needs no GUI: the tests work on strings and read source files.
QTEST_GUILESS_MAIN(TestLayers)
#include "TestLayers.moc"
