#pragma once

#include "platform/Result.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The local socket by which the program that holds a folder (the window)
// takes over a send by the plan that the command line was asked for (the
// nightly timer's `tikvora-cli send --plan`), so that the night's send
// happens once, by whoever holds the folder.
//
// The socket lives in the user's runtime folder ($XDG_RUNTIME_DIR, which
// only its owner may enter; else a folder of the user's own under /tmp,
// mode 0700), is named after the folder's canonical path, is open to its
// owner alone, and a connection from another user's process is dropped
// unread. A request is one line: "send-plan <date> <folder>"; the answer is
// one line too, written when the send has ended.
class FolderChannel : public QObject
{
    Q_OBJECT

public:
    // The longest request line: a folder's path and a date.
    static constexpr qint64 kMaxLineBytes = 8192;

    // The socket's path for the folder; the error when the runtime folder
    // is not the user's own, or cannot be made so.
    static Result<QString> socketPath(const QString &folder);

    // A request under way: answer it once.
    class Request
    {
    public:
        QDate date;
        void answer(const QString &line);
        [[nodiscard]] bool isOpen() const;

    private:
        friend class FolderChannel;
        QPointer<QLocalSocket> m_socket;
    };

    explicit FolderChannel(QObject *parent = nullptr);
    ~FolderChannel() override;
    FolderChannel(const FolderChannel &) = delete;
    FolderChannel &operator=(const FolderChannel &) = delete;

    // Listens for the folder's requests; a socket left by a program that
    // is gone is replaced.
    Result<void> listen(const QString &folder);

    // Asks the folder's holder to send by the plan for `date`, and waits for
    // its answer (the send's end). None listening, or another user's, is
    // the error.
    static Result<QString> askPlanSend(const QString &folder, const QDate &date);

signals:
    void planSendAsked(std::shared_ptr<FolderChannel::Request> request);

private:
    void take(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QString m_folder;
};
