// Qt meets a window system that it cannot start (a display with no server
// behind it, no display at all, a platform that does not exist) with a page
// of advice and abort(). While the application object starts, its messages
// are held back: a fatal one ends the program with one line naming the cause
// and exit status 1; the others go out as usual once the start has succeeded.
#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

class StartupMessages {
public:
    explicit StartupMessages(QString program);
    ~StartupMessages(); // Done(), if it was not called
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    // The application object has started: Qt's own handling again, and the
    // messages held back go out.
    void Done();

private:
    struct Held {
        QtMsgType type;
        std::string category;
        QString text;
    };
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QString program;
    QtMessageHandler previous = nullptr;
    std::mutex lock;
    std::vector<Held> held;
    bool done = false;
};

// The one line for a start that failed, from the window system's messages
// before Qt's fatal one and that one: "krlc: cannot open the window: <causes>. krlc-cli
// recodes from a terminal."
QString StartFailureLine(const QString& program, const QStringList& messages, const QString& fatal);
