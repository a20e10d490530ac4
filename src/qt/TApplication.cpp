#include "TApplication.h"

#include "form/ErrorText.h"
#include "form/FormDesign.h"

#include <QFont>
#include <QMessageBox>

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
    setApplicationName(QString::fromStdString(krlc::form::ApplicationTitle(argc > 0 && argv[0] ? argv[0] : "")));
    // The form's font is a Windows font; these are the closest in width here.
    const std::string_view family = krlc::form::Form1Design.fontFamily;
    QFont::insertSubstitutions(QString::fromUtf8(family.data(), qsizetype(family.size())),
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
    krlc::form::RunHandler(handler, [this](const std::string& text) { ShowError(QString::fromStdString(text)); });
}

void TApplication::ShowError(const QString& text)
{
    errorBox(text, Title());
}

void TApplication::Terminate()
{
    quit();
}

void TApplication::SetErrorBox(ErrorBox box)
{
    errorBox = box ? std::move(box) : ErrorBox(ShowStopBox);
}
