/*
 * Plain string work on a message's ending and on a caption, with no state kept.
 */
#include "ErrorText.h"

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString ApplicationTitle(const QString& programPath)
{
    // "/opt/ABC.x.exe" gives "ABC" here and "Abc" below.
    const QString name = programPath.section(u'/', -1).section(u'.', 0, 0);
    return name.left(1) + name.mid(1).toLower();
}
