/*
 * Gives Qt's accessibility layer interfaces for XPButton, Check and XPFrame. controlsFactory picks
 * the interface by casting the object, and each interface reads the control's live state whenever
 * it is queried. installControlsAccessibility registers the factory once per process.
 */
#include "controls/ControlsAccessible.h"

#include "controls/AccessKey.h"
#include "controls/Check.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"

#include <QAccessibleWidget>

#include <mutex>

namespace orv::controls {

namespace {

class XPButtonAccessible : public QAccessibleWidget {
public:
    explicit XPButtonAccessible(XPButton* button) : QAccessibleWidget(button, QAccessible::PushButton) {}

    XPButton* button() const { return static_cast<XPButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        // The Name is the caption with its access-key marks removed by captionText.
        case QAccessible::Name: return captionText(button()->caption());
        case QAccessible::Accelerator:
            return accessKeySequence(button()->accessKey()).toString(QKeySequence::NativeText);
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed and hotTracked both follow the button's current draw state, so at most one of
        // them is set.
        s.pressed = button()->drawState() == DrawState::Pressed;
        s.hotTracked = button()->drawState() == DrawState::Hot;
        s.defaultButton = button()->displayAsDefault();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        // Emits Click directly and only when enabled; no press state or draw state change is
        // involved.
        if (name == pressAction() && button()->isEnabled())
            emit button()->Click();
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        const QKeySequence key = accessKeySequence(button()->accessKey());
        // A button with no access key reports no key binding.
        if (name == pressAction() && !key.isEmpty())
            return {key.toString(QKeySequence::NativeText)};
        return {};
    }
};

class CheckAccessible : public QAccessibleWidget {
public:
    explicit CheckAccessible(Check* check) : QAccessibleWidget(check, QAccessible::CheckBox) {}

    Check* check() const { return static_cast<Check*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // A box without a caption (its caption is a label beside it) is
            // named by the widget's accessible name.
            const QString caption = captionText(check()->caption());
            // The accessible name is used only when the stripped caption is empty.
            return caption.isEmpty() ? check()->accessibleName() : caption;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Uses storedValue rather than value(), because reading value() resets the picture to idle
        // and would cancel the hover picture at every screen-reader query.
        const int value = check()->storedValue();
        s.checked = value == 1;
        s.checkStateMixed = value == 2;
        return s;
    }

    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }

    void doAction(const QString& name) override
    {
        // Both actions toggle, so press and toggle mean the same thing for the check box.
        if (name == toggleAction() || name == pressAction())
            check()->toggle();
    }

    // No bindings are reported, because the check box has no keyboard toggle.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class XPFrameAccessible : public QAccessibleWidget {
public:
    explicit XPFrameAccessible(XPFrame* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        // The Name is the frame's caption exactly as it stands.
        if (t == QAccessible::Name)
            return static_cast<XPFrame*>(widget())->caption();
        return QAccessibleWidget::text(t);
    }
};

// The class-name argument is ignored; a null return for any other object leaves it to Qt's other
// factories.
QAccessibleInterface* controlsFactory(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<XPButton*>(object))
        return new XPButtonAccessible(button);
    if (auto* check = qobject_cast<Check*>(object))
        return new CheckAccessible(check);
    if (auto* frame = qobject_cast<XPFrame*>(object))
        return new XPFrameAccessible(frame);
    return nullptr;
}

}  // namespace

void installControlsAccessibility()
{
    static std::once_flag once;
    // call_once keeps repeated calls from installing the same factory more than once.
    std::call_once(once, [] { QAccessible::installFactory(controlsFactory); });
}

}  // namespace orv::controls
