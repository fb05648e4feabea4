/*
 * Qt implementations of the platform's message box, document opener and file dialog hooks, plus a
 * one-time application style setup. showMessageBox maps the abstract icon and button set onto a
 * QMessageBox, runs it modally and maps the clicked button back to an answer. installUiPlatform
 * registers these handlers. InitCommonControls counts its calls, and only the first one applies a
 * style.
 */
#include "UiPlatform.h"

#include "FileDialogUi.h"
#include "Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>

namespace orv::platform {
namespace {

QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    MsgAnswer answer;
};

// Each spec pairs a Qt button with the answer it reports; list order decides both the escape
// button and the fallback answer.
QList<ButtonSpec> buttonsOf(MsgButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case MsgButtons::Ok: return {{B::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel: return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgAnswer::Abort}, {B::Retry, MsgAnswer::Retry}, {B::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo: return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel: return {{B::Retry, MsgAnswer::Retry}, {B::Cancel, MsgAnswer::Cancel}};
    }
    // Reached only for values outside the enum, which then behave like Ok.
    return {{B::Ok, MsgAnswer::Ok}};
}

// Function-local static, so the counter lives from its first use and is shared by
// InitCommonControls and initCommonControlsCalls.
int& initCalls()
{
    static int calls = 0;
    return calls;
}

}  // namespace

MsgAnswer showMessageBox(const MessageRequest& request)
{
    // An empty title falls back to kApplicationTitle; the parent is whatever window is active,
    // possibly none.
    QMessageBox box(toIcon(request.icon), request.title.isEmpty() ? kApplicationTitle : request.title,
                    request.text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MsgBox"));
    const QList<ButtonSpec> specs = buttonsOf(request.buttons);
    // All buttons are added before any default is chosen, because setDefaultButton looks the
    // button up on the box and finds nothing if it was not added.
    QMessageBox::StandardButtons standard;
    for (const ButtonSpec& spec : specs)
        standard |= spec.button;
    box.setStandardButtons(standard);
    for (const ButtonSpec& spec : specs)
        if (spec.answer == defaultAnswer(request))
            box.setDefaultButton(spec.button);
    // Escape and the close box: Cancel, else No, else the only button.
    for (const ButtonSpec& spec : specs)
        if (spec.answer == MsgAnswer::Cancel)
            box.setEscapeButton(spec.button);
    // Only the single-button set (Ok) reaches this, since every other set already has Cancel or
    // No.
    if (!box.escapeButton() && specs.size() == 1)
        box.setEscapeButton(specs.first().button);
    if (!box.escapeButton())
        for (const ButtonSpec& spec : specs)
            if (spec.answer == MsgAnswer::No)
                box.setEscapeButton(spec.button);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonSpec& spec : specs)
        if (clicked && clicked == box.button(spec.button))
            return spec.answer;
    // No recognised click: the first Cancel or No in list order wins, so YesNoCancel returns No,
    // not Cancel.
    for (const ButtonSpec& spec : specs)
        if (spec.answer == MsgAnswer::Cancel || spec.answer == MsgAnswer::No)
            return spec.answer;
    return specs.first().answer;
}

bool openWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void installUiPlatform()
{
    setMessageHandler(showMessageBox);
    setDocumentOpener(openWithDesktop);
    setFileDialogHandler(showFileDialog);
}

void InitCommonControls()
{
    // The counter rises even without a QApplication, so a later call never retries the style;
    // Fusion is set at most once.
    if (initCalls()++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(style);
    }
}

int initCommonControlsCalls()
{
    return initCalls();
}

}  // namespace orv::platform
