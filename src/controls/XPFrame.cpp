/*
 * Holds the group frame's caption, direction, three colours and font, and paints them through
 * paintXPFrame on each paint event. Each public setter stores its value and goes through changed,
 * which emits propertyChanged with the property's name and schedules a repaint. Font changes
 * report once under their own name: the part setters and ReadProperties raise quietFont_ around
 * setFont, so changeEvent stays silent for them, while any other font change reports as "Font".
 * ReadProperties and WriteProperties move the same names to and from a PropertyBag, and the
 * constructor loads from an empty one.
 */
#include "controls/XPFrame.h"

#include "controls/ControlsAccessible.h"
#include "controls/XPFramePainter.h"

#include <QAccessible>
#include <QEvent>

namespace orv::controls {

XPFrame::XPFrame(QWidget* parent) : QWidget(parent)
{
    installControlsAccessibility();
    // paintXPFrame fills the whole widget with the background first, so Qt does not need to erase
    // it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFont(defaultFont());
    // An empty bag means every read falls back to its default, so the caption stays empty and the
    // colours keep their defaults.
    ReadProperties(PropertyBag());
}

XPFrame::XPFrame(const QString& caption, QWidget* parent) : XPFrame(parent)
{
    setCaption(caption);
}

QFont XPFrame::defaultFont()
{
    // This is the font the frame starts with; a stored "Font" or stored font parts replace it in
    // ReadProperties.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

void XPFrame::changed(const char* name)
{
    // Every setter ends here, so listeners always see the new value already stored when the signal
    // arrives.
    emit propertyChanged(QString::fromLatin1(name));
    update();
}

void XPFrame::setCaption(const QString& caption)
{
    caption_ = caption;
    // The caption is the frame's accessible name, so assistive tools are told when it changes.
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    changed("Caption");
}

void XPFrame::setRightToLeft(bool on)
{
    rightToLeft_ = on;
    changed("RightToLeft");
}

void XPFrame::setBorderColor(OleColor colour)
{
    borderColor_ = colour;
    changed("BorderColor");
}

void XPFrame::setTextColor(OleColor colour)
{
    textColor_ = colour;
    changed("TextColor");
}

void XPFrame::setBackcolor(OleColor colour)
{
    backcolor_ = colour;
    changed("BackColor");
}

void XPFrame::setFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    // setFont delivers its FontChange event at once, while the flag is still raised, so
    // changeEvent does not also report "Font".
    quietFont_ = true;
    setFont(f);
    quietFont_ = false;
    changed("FontName");
}

int XPFrame::fontSize() const
{
    // The size may hold a fraction from a stored font; 8.25 reads back as 8, and a half such as
    // 8.5 rounds to the even 8.
    return int(roundHalfEven(font().pointSizeF()));
}

void XPFrame::setFontSize(int points)
{
    // A zero or negative size is ignored, with no change and no signal.
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    quietFont_ = true;
    setFont(f);
    quietFont_ = false;
    changed("FontSize");
}

void XPFrame::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    quietFont_ = true;
    setFont(f);
    quietFont_ = false;
    changed("FontBold");
}

void XPFrame::setFontItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    quietFont_ = true;
    setFont(f);
    quietFont_ = false;
    changed("FontItalic");
}

void XPFrame::InitProperties()
{
    // Unlike ReadProperties, each step goes through a setter, so a newly placed frame emits one
    // propertyChanged per property.
    setCaption(QStringLiteral("XPFrame"));
    setRightToLeft(false);
    setBorderColor(kDefaultBorderColor);
    setTextColor(kDefaultTextColor);
    setBackcolor(kDefaultBackcolor);
}

void XPFrame::ReadProperties(const PropertyBag& bag)
{
    // Values go straight into place; the next repaint shows them. A value
    // that is missing without a default, or of the wrong kind, is skipped.
    quietFont_ = true;
    // Receives each toUInt result below; a value that does not convert leaves the field as it was.
    bool ok = false;
    const QVariant caption = bag.ReadProperty(QStringLiteral("Caption"), QString());
    // The caption is stored directly, so neither the accessibility event nor propertyChanged is
    // raised for it here.
    if (caption.canConvert<QString>())
        caption_ = caption.toString();
    const QVariant rtl = bag.ReadProperty(QStringLiteral("RightToLeft"), false);
    if (rtl.canConvert<bool>())
        rightToLeft_ = rtl.toBool();
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"));
    // "Font" is read without a default, so a bag that lacks it leaves the current font in place.
    if (font.isValid() && font.canConvert<QFont>())
        setFont(font.value<QFont>());
    uint colour = bag.ReadProperty(QStringLiteral("BorderColor"), uint(kDefaultBorderColor)).toUInt(&ok);
    if (ok)
        borderColor_ = colour;
    colour = bag.ReadProperty(QStringLiteral("TextColor"), uint(kDefaultTextColor)).toUInt(&ok);
    if (ok)
        textColor_ = colour;
    colour = bag.ReadProperty(QStringLiteral("BackColor"), uint(kDefaultBackcolor)).toUInt(&ok);
    if (ok)
        backcolor_ = colour;

    // The separate font parts are applied after the whole font and override it, starting from
    // whatever font is current at this point.
    QFont f = this->font();
    const QVariant name = bag.ReadProperty(QStringLiteral("FontName"));
    if (name.isValid() && name.canConvert<QString>())
        f.setFamily(name.toString());
    // Only a positive size is applied; a missing or non-numeric size fails the conversion and is
    // skipped.
    const double size = bag.ReadProperty(QStringLiteral("FontSize")).toDouble(&ok);
    if (ok && size > 0)
        f.setPointSizeF(size);
    const QVariant bold = bag.ReadProperty(QStringLiteral("FontBold"));
    if (bold.isValid() && bold.canConvert<bool>())
        f.setBold(bold.toBool());
    const QVariant italic = bag.ReadProperty(QStringLiteral("FontItalic"));
    if (italic.isValid() && italic.canConvert<bool>())
        f.setItalic(italic.toBool());
    // All the parts arrive in a single setFont, so the font changes once and, with quietFont_
    // still raised, without a signal.
    setFont(f);
    quietFont_ = false;
    // Nothing here goes through changed, so this is the only repaint request and no
    // propertyChanged is emitted.
    update();
}

void XPFrame::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QString());
    bag.WriteProperty(QStringLiteral("RightToLeft"), rightToLeft_, false);
    // The whole font and then its parts are written; on reading, the parts win over the whole
    // font.
    bag.WriteProperty(QStringLiteral("Font"), font());
    bag.WriteProperty(QStringLiteral("BorderColor"), uint(borderColor_), uint(kDefaultBorderColor));
    bag.WriteProperty(QStringLiteral("TextColor"), uint(textColor_), uint(kDefaultTextColor));
    bag.WriteProperty(QStringLiteral("BackColor"), uint(backcolor_), uint(kDefaultBackcolor));
    bag.WriteProperty(QStringLiteral("FontName"), font().family());
    bag.WriteProperty(QStringLiteral("FontSize"), float(font().pointSizeF()));
    bag.WriteProperty(QStringLiteral("FontBold"), font().bold());
    bag.WriteProperty(QStringLiteral("FontItalic"), font().italic());
}

void XPFrame::changeEvent(QEvent* event)
{
    // Reports only font changes made from outside the part setters, such as one inherited from the
    // parent widget.
    if (event->type() == QEvent::FontChange && !quietFont_)
        changed("Font");
    QWidget::changeEvent(event);
}

void XPFrame::paintEvent(QPaintEvent*)
{
    // Guards against painting again while a paint is still in progress.
    if (drawing_)
        return;
    drawing_ = true;
    QPainter painter(this);
    // OLE colours are turned into QColors with the widget's palette, so system colours such as the
    // default background follow it.
    paintXPFrame(painter, size(),
                 FrameLook{caption_, rightToLeft_, font(), toQColor(borderColor_, palette()),
                           toQColor(textColor_, palette()), toQColor(backcolor_, palette())});
    drawing_ = false;
}

}  // namespace orv::controls
