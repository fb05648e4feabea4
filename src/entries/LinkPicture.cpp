/*
 * A QLabel that emits Click on a left-button release inside it after a left press. An
 * accessibility factory, installed once, presents each LinkPicture as a link whose press action
 * emits the same Click.
 */
#include "entries/LinkPicture.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

#include <mutex>

namespace orv::entries {
namespace {

class LinkPictureAccessible : public QAccessibleWidget {
public:
    explicit LinkPictureAccessible(LinkPicture* picture) : QAccessibleWidget(picture, QAccessible::Link) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        // The press action emits Click only while the picture is enabled.
        if (name == pressAction() && widget()->isEnabled())
            emit static_cast<LinkPicture*>(widget())->Click();
    }
};

QAccessibleInterface* linkPictureFactory(const QString&, QObject* object)
{
    // Other objects get null, so they keep their usual interfaces.
    if (auto* picture = qobject_cast<LinkPicture*>(object))
        return new LinkPictureAccessible(picture);
    return nullptr;
}

}  // namespace

LinkPicture::LinkPicture(const QString& accessibleName, const QPixmap& picture, QWidget* parent) : QLabel(parent)
{
    static std::once_flag once;
    // call_once installs the factory on the first construction only, so later pictures do not
    // install it again.
    std::call_once(once, [] { QAccessible::installFactory(linkPictureFactory); });
    setPixmap(picture);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
}

void LinkPicture::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // A press inside followed by a release after dragging out gives no Click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit Click();
}

}  // namespace orv::entries
