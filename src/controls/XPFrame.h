#pragma once
// The group frame of the windows: a self-drawn rectangle with a light
// grey-beige one-pixel border rounded by single pixels at each corner and an
// optional caption at its top left (or top right). It holds other controls,
// raises no events and takes no input.
//
// A frame made by the constructor is loaded like one read from a stored
// window with nothing stored (no caption); InitProperties gives the
// defaults of a newly placed frame instead (caption "XPFrame").

#include "controls/OleColor.h"
#include "controls/PropertyBag.h"

#include <QWidget>

namespace orv::controls {

class XPFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool RightToLeft READ rightToLeft WRITE setRightToLeft)
    Q_PROPERTY(quint32 BorderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(quint32 TextColor READ textColor WRITE setTextColor)
    Q_PROPERTY(quint32 Backcolor READ backcolor WRITE setBackcolor)

public:
    static constexpr OleColor kDefaultBorderColor = rgb(208, 208, 191);
    static constexpr OleColor kDefaultTextColor = rgb(0, 70, 213);
    static constexpr OleColor kDefaultBackcolor = kSysButtonFace;

    explicit XPFrame(QWidget* parent = nullptr);
    explicit XPFrame(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool rightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool on);
    OleColor borderColor() const { return borderColor_; }
    void setBorderColor(OleColor colour);
    OleColor textColor() const { return textColor_; }
    void setTextColor(OleColor colour);
    OleColor backcolor() const { return backcolor_; }
    void setBackcolor(OleColor colour);

    // The frame's font by parts (the whole font is the widget's own).
    QString fontName() const { return font().family(); }
    void setFontName(const QString& name);
    // The property is a whole number of points; a stored size (a float, such
    // as 8.25) is applied as it is and reads back rounded, halves to even.
    int fontSize() const;
    void setFontSize(int points);
    void setFontSize(double points) = delete;
    bool fontBold() const { return font().bold(); }
    void setFontBold(bool bold);
    bool fontItalic() const { return font().italic(); }
    void setFontItalic(bool italic);

    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    static QFont defaultFont();

signals:
    void propertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void changed(const char* name);

    QString caption_;
    bool rightToLeft_ = false;
    OleColor borderColor_ = kDefaultBorderColor;
    OleColor textColor_ = kDefaultTextColor;
    OleColor backcolor_ = kDefaultBackcolor;
    bool drawing_ = false;
    bool quietFont_ = false;  // font changes that report under another name
};

}  // namespace orv::controls
