/*
 * Lets one process ask another, which listens for the same folder, to send the plan of a date: one
 * line goes each way over a local socket. Both sides derive the socket's path from the folder, so
 * they meet without agreeing on a name, and each checks that the other runs as the same user. The
 * listener works from signals and hands each valid request out through planSendAsked(), with the
 * socket kept in it for the answer. The asking side blocks until the answer comes or the
 * connection ends.
 */
#include "platform/FolderChannel.h"

#include "platform/PlatformText.h"
#include "platform/Wording.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectMs = 3000;
constexpr int kRequestMs = 5000;
const QByteArray kVerb = QByteArrayLiteral("send-plan");

QString canonical(const QString &folder)
{
    // Resolving links and relative parts gives both sides the same text for the same folder. The
    // result is empty for a path that does not exist, which then is only made absolute and
    // cleaned.
    const QString path = QFileInfo(folder).canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : path;
}

// A folder only this user may enter: its own, a folder, mode 0700.
bool isPrivate(const QString &path)
{
    struct stat info
    { };
    const QByteArray name = QFile::encodeName(path);
    // lstat() does not follow a link, so a link to a private folder is refused. The mask 077
    // covers all rights of group and others: mode 0750 leaves 050 and fails.
    return ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 077) == 0;
}

Result<QString> runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivate(runtime))
        return runtime;
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("tikvora-%1").arg(::getuid()));
    const QByteArray name = QFile::encodeName(own);
    // A folder that is already there is accepted here, and isPrivate() below decides on it: in a
    // shared temporary folder another user may have made the name first.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return Error {Wording::format(ChannelFolderNotMadeText, {own})};
    if (!isPrivate(own))
        return Error {Wording::format(ChannelFolderNotOwnText, {own})};
    return own;
}

// Whether the socket's other end is a process of this user.
bool peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred credentials
    { };
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, not the peer; a failed query counts as another user.
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &size) == 0 &&
        credentials.uid == ::getuid();
}

} // namespace

Result<QString> FolderChannel::socketPath(const QString &folder)
{
    const auto runtime = runtimeFolder();
    if (!runtime)
        return runtime.error();
    // A socket path has room for only about a hundred bytes, so the folder enters as 32
    // hexadecimal digits, whatever its length.
    const QByteArray hash =
        QCryptographicHash::hash(canonical(folder).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(*runtime).filePath(QStringLiteral("tikvora-%1.sock").arg(QString::fromLatin1(hash)));
}

void FolderChannel::Request::answer(const QString &line)
{
    if (!m_socket)
        return;
    m_socket->write(line.toUtf8() + '\n');
    // Closes only after the pending answer has been written, where abort() would drop it.
    m_socket->disconnectFromServer();
}

bool FolderChannel::Request::isOpen() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

FolderChannel::FolderChannel(QObject *parent) : QObject(parent) { }

FolderChannel::~FolderChannel()
{
    if (m_server)
        m_server->close();
}

Result<void> FolderChannel::listen(const QString &folder)
{
    const auto path = socketPath(folder);
    if (!path)
        return path.error();
    // Kept in canonical form because take() compares it with the folder in the request, which
    // askPlanSend() sends in that form.
    m_folder = canonical(folder);
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // This program holds the folder's lock: a socket of the name is one
    // that a holder before it left behind.
    QLocalServer::removeServer(*path);
    if (!m_server->listen(*path))
        return Error {QStringLiteral("%1: %2").arg(*path, m_server->errorString())};
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            take(socket);
    });
    return {};
}

void FolderChannel::take(QLocalSocket *socket)
{
    // Every way out, abort() included, ends in this signal, so the socket is freed here, with its
    // timer as its child.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        socket->abort();
        return;
    }
    // A request that does not come whole soon is dropped.
    auto *timeout = new QTimer(socket); // NOLINT(cppcoreguidelines-owning-memory): the socket owns it
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, &QLocalSocket::abort);
    timeout->start(kRequestMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, timeout] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLineBytes)
                socket->abort();
            return;
        }
        // From here the answer may take longer than kRequestMs. With readyRead disconnected as
        // well, a connection carries one request only.
        timeout->stop();
        const QByteArray line = socket->readLine(kMaxLineBytes).trimmed();
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        const QList<QByteArray> words = line.split(' ');
        const QDate date =
            words.size() >= 3 ? QDate::fromString(QString::fromLatin1(words.at(1)), Qt::ISODate) : QDate();
        // The folder is cut from the line, not taken from the words, since it may hold spaces: 9
        // bytes of verb, a space, 10 of date and a space put its start at 21.
        const QString folder = QString::fromUtf8(line.mid(kVerb.size() + 1 + 10 + 1));
        if (words.value(0) != kVerb || !date.isValid() || folder != m_folder) {
            socket->abort();
            return;
        }
        auto request = std::make_shared<Request>();
        request->date = date;
        request->m_socket = socket;
        emit planSendAsked(request);
    });
}

Result<QString> FolderChannel::askPlanSend(const QString &folder, const QDate &date)
{
    const auto path = socketPath(folder);
    if (!path)
        return path.error();
    QLocalSocket socket;
    socket.connectToServer(*path);
    if (!socket.waitForConnected(kConnectMs))
        return Error {socket.errorString()};
    if (!peerIsThisUser(socket))
        return Error {Wording::format(ChannelOtherUserText, {*path})};
    socket.write(kVerb + ' ' + date.toString(Qt::ISODate).toLatin1() + ' ' + canonical(folder).toUtf8() +
                 '\n');
    socket.flush();
    // The answer comes when the send has ended, however long it takes; a
    // holder that ends without one closes the connection.
    while (!socket.canReadLine()) {
        // Bytes that arrived before the other side closed are still examined, so an answer
        // followed at once by the close is not lost.
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return Error {Wording::text(ChannelNoAnswerText)};
        socket.waitForReadyRead(1000);
        if (socket.bytesAvailable() > kMaxLineBytes)
            return Error {Wording::text(ChannelAnswerTooLongText)};
    }
    return QString::fromUtf8(socket.readLine(kMaxLineBytes).trimmed());
}
