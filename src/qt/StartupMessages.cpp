#include "StartupMessages.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

StartupMessages* Active = nullptr;

// Qt's words for the usual causes, said plainly; a message that follows from
// an earlier one is dropped, any other kept as it is.
QString Cause(const QString& message)
{
    static const QRegularExpression noServer(QStringLiteral("^could not connect to display ?(.*)$"));
    static const QRegularExpression noPlugin(QStringLiteral("^Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression notLoaded(QStringLiteral("^Could not load the Qt platform plugin"));
    const QString line = message.section(u'\n', 0, 0).trimmed();
    if (const auto match = noServer.match(line); match.hasMatch()) {
        const QString display = match.captured(1).trimmed();
        return display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                 : QStringLiteral("no X server answers at display \"%1\"").arg(display);
    }
    if (const auto match = noPlugin.match(line); match.hasMatch())
        return QStringLiteral("there is no window platform \"%1\"").arg(match.captured(1));
    if (notLoaded.match(line).hasMatch())
        return {};
    return line;
}

} // namespace

QString StartFailureLine(const QString& program, const QStringList& messages, const QString& fatal)
{
    QStringList causes;
    for (const QString& message : messages) {
        const QString cause = Cause(message);
        if (!cause.isEmpty() && !causes.contains(cause))
            causes += cause;
    }
    if (causes.isEmpty())
        causes += fatal.section(u'\n', 0, 0).trimmed();
    return QStringLiteral("%1: cannot open the window: %2. krlc-cli recodes from a terminal.")
        .arg(program, causes.join(QStringLiteral("; ")));
}

StartupMessages::StartupMessages(QString program) : program(std::move(program))
{
    Active = this;
    previous = qInstallMessageHandler(Handle);
}

StartupMessages::~StartupMessages()
{
    Done();
}

void StartupMessages::Done()
{
    if (std::exchange(done, true))
        return;
    qInstallMessageHandler(previous);
    Active = nullptr;
    for (const Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        previous(message.type, context, message.text);
    }
    held.clear();
}

void StartupMessages::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    StartupMessages& self = *Active;
    const std::lock_guard<std::mutex> guard(self.lock);
    if (type != QtFatalMsg) {
        self.held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    QStringList messages;
    for (const Held& message : self.held) {
        if (message.category.starts_with("qt.qpa")) // the window system's own
            messages += message.text;
    }
    const QString line = StartFailureLine(self.program, messages, text) + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1); // before Qt's abort()
}
