/*
 * Works out where the program's folders and files are, creating folders as they are asked for. The
 * database, backup, report and ini paths are built on baseDir(), and the key file on configDir().
 * Both of those look first at an override kept for the whole process, so a change of override
 * shows in the next call.
 */
#include "frame/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace erp::Paths {
namespace {
// Handed out by reference so the setter can write to it; an empty string means no override.
QString& baseOverride() {
    static QString dir;
    return dir;
}
QString& configOverride() {
    static QString dir;
    return dir;
}
QString ensuredDir(const QString& path) {
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}
bool folderIsWritable(const QString& dir) {
    // Ask the file system, not the permission bits: a read-only mount or an
    // ACL can say no where the bits say yes.
    QTemporaryFile probe(dir + QStringLiteral("/.write-probe-XXXXXX"));
    // The probe file is removed again when `probe` goes out of scope. A folder that does not exist
    // answers false as well.
    return probe.open();
}
}  // namespace

QString exeDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString baseDir() {
    if (!baseOverride().isEmpty()) return ensuredDir(baseOverride());
    // Chosen once and kept for the run, so files cannot end up split between two folders if the
    // rights on the executable's folder change midway.
    static const QString chosen = [] {
        const QString exe = exeDir();
        if (folderIsWritable(exe)) return QDir::cleanPath(exe);
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/lantuo");
    }();
    return ensuredDir(chosen);
}

QString configDir() {
    QString dir = configOverride();
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/lantuo");
    ensuredDir(dir);
    // Set on each call, so a folder that already existed with wider rights is narrowed too.
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir::cleanPath(dir);
}

QString conSqlIni() {
    return baseDir() + QStringLiteral("/ConSQL.ini");
}
QString backupDir() {
    return ensuredDir(baseDir() + QStringLiteral("/Backup"));
}
QString reportDir() {
    return ensuredDir(baseDir() + QStringLiteral("/report"));
}

QString workTableDb() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
    QString safe;
    // Drops whatever could upset a file name: "li.wei/2" gives "liwei2" and so Systmp-liwei2.db. A
    // name with nothing left becomes "user".
    for (QChar c : user)
        if (c.isLetterOrNumber() || c == u'_' || c == u'-') safe += c;
    if (safe.isEmpty()) safe = QStringLiteral("user");
    return baseDir() + QStringLiteral("/Systmp-") + safe + QStringLiteral(".db");
}

QString imeDictionary() {
    const QString beside = exeDir() + QStringLiteral("/Ime.DCT");
    if (QFileInfo::exists(beside)) return beside;
    return baseDir() + QStringLiteral("/Ime.DCT");
}

QString keyFile() {
    return configDir() + QStringLiteral("/secret.key");
}

void setBaseDirOverride(const QString& dir) {
    baseOverride() = dir;
}
void setConfigDirOverride(const QString& dir) {
    configOverride() = dir;
}

}  // namespace erp::Paths
