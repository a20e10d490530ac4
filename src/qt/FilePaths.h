// File names between the window's QString and the file layer's bytes.
#pragma once

#include "files/SystemFile.h"

#include <QFile>
#include <QString>

// The bytes the system knows the name by: the local 8-bit encoding here,
// UTF-8 for the file layer on Windows.
inline krlc::files::Path ToFilePath(const QString& name)
{
#ifdef _WIN32
    return name.toStdString();
#else
    return QFile::encodeName(name).toStdString();
#endif
}

inline QString FromFilePath(const krlc::files::Path& path)
{
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}
