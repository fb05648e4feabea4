#pragma once
// The image check box of the windows: a 13 x 13 picture in the XP check-box
// style at the left edge and the caption beside it. Three values: 0
// unchecked, 1 checked, 2 greyed. A mouse click on the picture or on the
// caption toggles it (greyed becomes unchecked); the keyboard does not.
// The hover picture follows the mouse over the picture and the caption.
//
// Enabled and Font are the widget's own (setEnabled, setFont). A check box
// made by the constructor is loaded like one read from a stored window with
// nothing stored; InitProperties gives the defaults of a newly placed one.

#include "controls/CheckStates.h"
#include "controls/OleColor.h"
#include "controls/PropertyBag.h"

#include <QTimer>
#include <QWidget>

namespace orv::controls {

class Check : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(quint32 DisabledColor READ disabledColor WRITE setDisabledColor)
    Q_PROPERTY(quint32 Backcolor READ backcolor WRITE setBackcolor)

public:
    static constexpr OleColor kDefaultDisabledColor = 0xC0C0C0;
    static constexpr OleColor kDefaultBackcolor = 0xFFFFFF;
    static constexpr OleColor kDesignedCaptionColor = 0x800000;
    // Where the caption's text starts, right of the picture.
    static constexpr int kCaptionLeft = 16;

    explicit Check(QWidget* parent = nullptr);
    explicit Check(const QString& caption, QWidget* parent = nullptr);

    // Reading Value shows the idle (or disabled) picture of the value; the
    // next hover tick brings the hover picture back.
    int value() const;
    // The value without that side effect.
    int storedValue() const { return states_.value(); }
    void setValue(int value);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    OleColor foreColor() const { return foreColor_; }
    void setForeColor(OleColor colour);
    OleColor disabledColor() const { return disabledColor_; }
    void setDisabledColor(OleColor colour);
    OleColor backcolor() const { return backcolor_; }
    void setBackcolor(OleColor colour);
    // The colour the caption is drawn in now.
    OleColor captionColor() const { return captionColor_; }

    // Toggles as a click does (used by assistive technology).
    void toggle();

    std::optional<CheckPicture> picture() const { return states_.picture(); }
    QRect pictureRect() const;
    QRect captionRect() const;  // the caption part, from 2 pixels left of the edge
    QRect captionTextRect() const;

    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QSize sizeHint() const override;

signals:
    void Click();
    void DblClick();
    void MouseDown(short button, short shift, float x, float y);
    void propertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void create();
    void applyEnabled(bool enabled);
    void layOut();
    void pictureMayChange();
    void hoverTick();
    void grabAccessKey();
    QFont parentFont() const;
    void pressAt(QMouseEvent* event);

    mutable CheckStates states_;
    mutable QTimer tick_{this};  // one hover tick after a change; never repeats
    QString caption_;
    OleColor foreColor_ = 0;
    OleColor disabledColor_ = kDefaultDisabledColor;
    OleColor backcolor_ = kDefaultBackcolor;
    OleColor captionColor_ = kDesignedCaptionColor;
    bool applyingEnabled_ = false;
    int shortcutId_ = 0;
};

}  // namespace orv::controls
