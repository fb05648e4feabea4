#pragma once
// The push button of every window: a self-drawn imitation of the Windows XP
// button (rounded blue-grey frame, light gradient face, blue glow when
// focused, orange glow under the mouse, flat darker face while pressed, grey
// when disabled).
//
// Enabled and Font are the widget's own (setEnabled, setFont); the other
// stored properties have setters here. A button made by the constructor is
// loaded like one read from a stored window with nothing stored (caption
// "&OK", black, enabled, focus rectangle on). InitProperties gives the
// defaults of a newly placed button instead.

#include "controls/PropertyBag.h"
#include "controls/XPButtonStates.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace orv::controls {

class XPButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(quint32 ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool FocusRect READ focusRect WRITE setFocusRect)

public:
    explicit XPButton(QWidget* parent = nullptr);
    explicit XPButton(const QString& caption, QWidget* parent = nullptr);
    ~XPButton() override;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    OleColor foreColor() const { return foreColor_; }
    void setForeColor(OleColor colour);
    bool focusRect() const { return focusRect_; }
    void setFocusRect(bool on);

    // The lower-case access key derived from the caption, or empty.
    QString accessKey() const { return accessKey_; }

    // Whether the window shows this button as its default button.
    void setDisplayAsDefault(bool on);
    bool displayAsDefault() const { return states_.showAsDefault(); }

    // Moves the mouse pointer to the centre of the button.
    void SnapMouseTo();

    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    DrawState drawState() const { return states_.drawState(); }
    const XPButtonStates& states() const { return states_; }
    // The picture last drawn, at the button's size.
    const QImage& surface() const { return surface_; }

    static QFont builtInFont();
    static constexpr int kMinimumTwips = 100;

    QSize sizeHint() const override { return QSize(75, 23); }

signals:
    void Click();
    void DblClick();
    void MouseMove(short button, short shift, float x, float y);
    void FormActivate(int& active);
    void propertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void create();
    void paintState(DrawState state);
    void applyEnabled(bool enabled);
    void attachParentWindow();
    void grabAccessKey();

    XPButtonStates states_;
    QString caption_;
    QString accessKey_;
    OleColor foreColor_ = 0;
    bool focusRect_ = true;
    bool applyingEnabled_ = false;
    bool loaded_ = false;
    int shortcutId_ = 0;
    QPointer<QWidget> parentWindow_;
    QImage surface_;
};

}  // namespace orv::controls
