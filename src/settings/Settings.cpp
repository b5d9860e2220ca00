#include "settings/Settings.h"

#include "platform/FileNames.h"
#include "platform/IniFile.h"
#include "platform/IntegerText.h"

QString Settings::settingsPath(const QString &executablePath)
{
    return FileNames::changeExtension(executablePath, QLatin1String(kExtension));
}

qint32 Settings::readPort(const QString &iniPath)
{
    const auto port = loadPort(iniPath);
    return port ? *port : kDefaultPort;
}

Result<qint32> Settings::loadPort(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    if (!ini)
        return ini.error();
    const QString text = ini->readString(QLatin1String(kSection), QLatin1String(kPortKey));
    return IntegerText::parseOr(text, kDefaultPort);
}

Result<void> Settings::writePort(const QString &iniPath, qint32 port)
{
    return IniFile::writeString(iniPath, QLatin1String(kSection), QLatin1String(kPortKey),
                                QString::number(port));
}

quint16 Settings::wirePort(qint32 port)
{
    return static_cast<quint16>(static_cast<quint32>(port) & 0xFFFFU);
}

qint32 Settings::readConnections(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    if (!ini)
        return kDefaultConnections;
    const QString text = ini->readString(QLatin1String(kSection), QLatin1String(kConnectionsKey));
    const qint32 connections = IntegerText::parseOr(text, kDefaultConnections);
    return validConnections(connections) ? connections : kDefaultConnections;
}

qint32 Settings::readHistoryDays(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    if (!ini)
        return kDefaultHistoryDays;
    const QString text = ini->readString(QLatin1String(kSection), QLatin1String(kHistoryDaysKey));
    const qint32 days = IntegerText::parseOr(text, kDefaultHistoryDays);
    return days >= 1 ? days : kDefaultHistoryDays;
}

Result<void> Settings::writeConnections(const QString &iniPath, qint32 connections)
{
    return IniFile::writeString(iniPath, QLatin1String(kSection), QLatin1String(kConnectionsKey),
                                QString::number(connections));
}

bool Settings::validConnections(qint32 connections)
{
    return connections >= kMinConnections && connections <= kMaxConnections;
}
