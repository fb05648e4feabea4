/*
 * Supplies the platform layer's message box, document opener and file dialogs, and applies a
 * widget style once. showMessageBox turns a request's button set into QMessageBox standard buttons
 * paired with answers, picks default and escape buttons, runs the box modally and maps the pressed
 * button back to an answer. installUiPlatform registers the three handlers; InitCommonControls
 * counts its calls in a function-local static that initCommonControlsCalls reads.
 */
#include "ui/UiPlatform.h"

#include "platform/Shell.h"
#include "ui/FileDialogUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>

namespace orv::ui {
namespace {

QMessageBox::Icon toIcon(platform::MsgIcon icon)
{
    switch (icon) {
    case platform::MsgIcon::Critical: return QMessageBox::Critical;
    case platform::MsgIcon::Question: return QMessageBox::Question;
    case platform::MsgIcon::Exclamation: return QMessageBox::Warning;
    case platform::MsgIcon::Information: return QMessageBox::Information;
    case platform::MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    platform::MsgAnswer answer;
};

// Each button set pairs its standard buttons with their answers; a set not listed falls back to Ok
// alone, so the list is never empty.
QList<ButtonSpec> buttonsOf(platform::MsgButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case platform::MsgButtons::Ok: return {{B::Ok, platform::MsgAnswer::Ok}};
    case platform::MsgButtons::OkCancel: return {{B::Ok, platform::MsgAnswer::Ok}, {B::Cancel, platform::MsgAnswer::Cancel}};
    case platform::MsgButtons::AbortRetryIgnore:
        return {{B::Abort, platform::MsgAnswer::Abort}, {B::Retry, platform::MsgAnswer::Retry}, {B::Ignore, platform::MsgAnswer::Ignore}};
    case platform::MsgButtons::YesNoCancel:
        return {{B::Yes, platform::MsgAnswer::Yes}, {B::No, platform::MsgAnswer::No}, {B::Cancel, platform::MsgAnswer::Cancel}};
    case platform::MsgButtons::YesNo: return {{B::Yes, platform::MsgAnswer::Yes}, {B::No, platform::MsgAnswer::No}};
    case platform::MsgButtons::RetryCancel: return {{B::Retry, platform::MsgAnswer::Retry}, {B::Cancel, platform::MsgAnswer::Cancel}};
    }
    return {{B::Ok, platform::MsgAnswer::Ok}};
}

int& initCalls()
{
    static int calls = 0;
    return calls;
}

}  // namespace

platform::MsgAnswer showMessageBox(const platform::MessageRequest& request)
{
    QMessageBox box(toIcon(request.icon), request.title.isEmpty() ? platform::kApplicationTitle : request.title,
                    request.text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    const QList<ButtonSpec> specs = buttonsOf(request.buttons);
    QMessageBox::StandardButtons standard;
    for (const ButtonSpec& spec : specs)
        standard |= spec.button;
    box.setStandardButtons(standard);
    // The default button is the one whose answer platform::defaultAnswer picks for this request.
    for (const ButtonSpec& spec : specs)
        if (spec.answer == platform::defaultAnswer(request))
            box.setDefaultButton(spec.button);
    // Escape and the close box: Cancel, else No, else the only button.
    for (const ButtonSpec& spec : specs)
        if (spec.answer == platform::MsgAnswer::Cancel)
            box.setEscapeButton(spec.button);
    // Examples: OkCancel and YesNoCancel escape to Cancel, Ok to Ok, and YesNo to No;
    // AbortRetryIgnore has no Cancel, no No and more than one button, so it gets no escape button.
    if (!box.escapeButton() && specs.size() == 1)
        box.setEscapeButton(specs.first().button);
    if (!box.escapeButton())
        for (const ButtonSpec& spec : specs)
            if (spec.answer == platform::MsgAnswer::No)
                box.setEscapeButton(spec.button);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A null clickedButton, when the box closed some other way, matches nothing here.
    for (const ButtonSpec& spec : specs)
        if (clicked && clicked == box.button(spec.button))
            return spec.answer;
    // With no matched button, the answer is Cancel or No, whichever the set lists first, else the
    // first spec's answer.
    for (const ButtonSpec& spec : specs)
        if (spec.answer == platform::MsgAnswer::Cancel || spec.answer == platform::MsgAnswer::No)
            return spec.answer;
    return specs.first().answer;
}

bool openWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void installUiPlatform()
{
    platform::setMessageHandler(showMessageBox);
    platform::setDocumentOpener(openWithDesktop);
    platform::setFileDialogHandler(showFileDialog);
}

void InitCommonControls()
{
    // The counter rises on every call, but the style is applied only on the first, and only when
    // the application is a QApplication; if the first call finds none, later calls do not apply
    // it.
    if (initCalls()++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // QStyleFactory::create returns null when the style is not available, and the current
        // style then stays.
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(style);
    }
}

int initCommonControlsCalls()
{
    return initCalls();
}

}  // namespace orv::ui
