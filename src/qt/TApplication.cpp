#include "TApplication.h"

#include "ErrorText.h"
#include "files/Failures.h"

#include <QFont>
#include <QMessageBox>

#include <new>

static void InitResources()
{
    Q_INIT_RESOURCE(krlc); // the icon lives in a static library
}

namespace {

void ShowStopBox(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // a file name may look like markup
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), errorBox(ShowStopBox)
{
    InitResources();
    // No display name: Qt would append it to every window title.
    setApplicationName(ApplicationTitle(QString::fromLocal8Bit(argv[0])));
    // The form's font is a Windows font; these are the closest in width here.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

TApplication* TApplication::Instance()
{
    return static_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::Title() const
{
    return applicationName();
}

void TApplication::Run(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const krlc::files::Failure& failure) {
        ShowException(QString::fromStdString(failure.Message()));
    } catch (const std::bad_alloc&) {
        ShowException(QStringLiteral("Out of memory"));
    } catch (const std::exception& failure) {
        // Through Qt's event loop it would end the program and lose the text.
        ShowException(QString::fromUtf8(failure.what()));
    }
}

void TApplication::ShowException(const QString& message)
{
    errorBox(ErrorBoxText(message), Title());
}

void TApplication::Terminate()
{
    quit();
}

void TApplication::SetErrorBox(ErrorBox box)
{
    errorBox = box ? std::move(box) : ErrorBox(ShowStopBox);
}
