/*
 * Shrinks widget fonts in quarter-point steps until the text fits, always starting again from the
 * size the widget had when it was first fitted. That designed size is kept in a dynamic Qt
 * property, so a later call with shorter text can grow the font back up. Buttons are fitted one by
 * one and then all set to the smallest size found.
 */
#include "ui/FittedText.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QVariant>

#include <algorithm>

namespace orv::ui {
namespace {

constexpr const char* kDesignedSize = "orvDesignedPointSize";
constexpr double kSmallestPoints = 6.0;

// The designed size of widget's font, remembered at the first fitting.
double designedPoints(QWidget* widget)
{
    // An invalid variant means this widget has never been fitted, so its current size is stored as
    // the designed size.
    QVariant designed = widget->property(kDesignedSize);
    if (!designed.isValid()) {
        designed = widget->font().pointSizeF();
        widget->setProperty(kDesignedSize, designed);
    }
    return designed.toDouble();
}

// Shrinks widget's font from its designed size while fits() says no.
template <typename Fits>
void shrinkUntil(QWidget* widget, Fits fits)
{
    QFont font = widget->font();
    double points = designedPoints(widget);
    font.setPointSizeF(points);
    widget->setFont(font);
    // Each test measures with the font just set, and 6 points is the floor even when the text
    // still doesn't fit. A 9-point design that first fits at 8.5 takes two steps: 9 to 8.75 to
    // 8.5.
    while (points > kSmallestPoints && !fits()) {
        points -= 0.25;
        font.setPointSizeF(points);
        widget->setFont(font);
    }
}

}  // namespace

void setFittedText(QLabel* label, const QString& text)
{
    fitFontTo(label, text, label->contentsRect().width());
    label->setText(text);
}

void fitFontTo(QWidget* widget, const QString& text, int room)
{
    shrinkUntil(widget, [&] { return QFontMetricsF(widget->font()).horizontalAdvance(text) <= room; });
}

void fitButtonTexts(const QList<QAbstractButton*>& buttons)
{
    // Zero means that no size has been recorded yet. The first button sets smallest and later
    // buttons can only lower it, and an empty list changes nothing.
    double smallest = 0;
    for (QAbstractButton* button : buttons) {
        shrinkUntil(button, [&] { return button->sizeHint().width() <= button->width(); });
        const double points = button->font().pointSizeF();
        smallest = smallest == 0 ? points : std::min(smallest, points);
    }
    for (QAbstractButton* button : buttons) {
        QFont font = button->font();
        font.setPointSizeF(smallest);
        button->setFont(font);
    }
}

}  // namespace orv::ui
