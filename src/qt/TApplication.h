// The application object: start-up settings, the title, and the one place
// where a failure that leaves a button's handler is shown to the user.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>

class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // The running instance (like qApp, but of this class).
    static TApplication* Instance();

    // The name in the task bar and on error boxes, from the program file.
    QString Title() const;

    // Runs one handler; a failure (any std::exception) ends it and is shown
    // in the error box.
    void Run(const std::function<void()>& handler);

    // The error box: `text` as it is, the title as its caption.
    void ShowError(const QString& text);
    void Terminate();

    // Tests answer the box instead of a user: (text, caption).
    using ErrorBox = std::function<void(const QString& text, const QString& caption)>;
    void SetErrorBox(ErrorBox box);

private:
    ErrorBox errorBox;
};
