#pragma once
// A small picture that opens a link when clicked: a hand-shaped pointer over
// it, Click on a left-button release over the picture where the press began.
// Assistive technology sees a link named by what it opens, with a press
// action.

#include <QLabel>

namespace orv::entries {

class LinkPicture : public QLabel {
    Q_OBJECT
public:
    LinkPicture(const QString& accessibleName, const QPixmap& picture, QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace orv::entries
