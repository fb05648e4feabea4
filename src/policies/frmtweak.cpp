/*
 * Builds the tweaks dialog, whose eight check boxes follow the rows of policyTable() and show the
 * values PolicyTweaks stores. The constructor lays out the controls, wires the two buttons and
 * then runs Form_Load, which creates the policy key and copies each stored value into its box
 * through gettweak. cmdapply_Click reads every box back into an array in table order and hands it
 * to the PolicyTweaks member. Every close passes through done, which unloads that member once
 * before the dialog finishes.
 */
#include "policies/frmtweak.h"

#include "controls/Check.h"
#include "controls/FixedForm.h"
#include "controls/Twips.h"
#include "controls/XPButton.h"
#include "controls/XPFrame.h"
#include "platform/Guarded.h"
#include "product/MainWindowHost.h"
#include "ui/DialogRunner.h"
#include "ui/FittedText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace orv::policies {
namespace {

using controls::twips;

// The decorative picture: a blue tile with a white tick.
QPixmap tilePicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(90, 140, 255));
    gradient.setColorAt(1, QColor(0, 0, 160));
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(0, 0, 96), 1));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, 5);
    QPainterPath tick;
    tick.moveTo(size.width() * 0.25, size.height() * 0.52);
    tick.lineTo(size.width() * 0.43, size.height() * 0.70);
    tick.lineTo(size.width() * 0.76, size.height() * 0.30);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, size.width() / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return picture;
}

}  // namespace

frmtweak::frmtweak(QWidget* owner)
    : QDialog(owner)
{
    controls::setWindowBorder(*this, controls::WindowBorder::FixedNoControlBox);
    setObjectName(QStringLiteral("frmtweak"));
    // With this attribute QDialog::done deletes the window once it closes, so showTweak, which
    // allocates it with new, never frees it itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvintale Uninstaller - Tweaks"));
    setFixedSize(twips(0, 0, 7230, 4110).size());
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips(120, 120, 480, 480));
    // The tile is painted at the label's size, so the geometry has to be set before this line.
    Picture1->setPixmap(tilePicture(Picture1->size()));
    Picture1->setAccessibleName(QStringLiteral("Tweaks"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(720, 240, 6000, 255));
    QFont bold = tahoma;
    bold.setBold(true);
    Label1->setFont(bold);
    ui::setFittedText(Label1, QStringLiteral("Tweaks Add or Remove Programs...."));

    XPFrame1 = new controls::XPFrame(QString(), this);
    XPFrame1->setObjectName(QStringLiteral("XPFrame1"));
    XPFrame1->setGeometry(twips(120, 720, 6975, 2655));
    XPFrame1->setAccessibleName(QStringLiteral("Tweaks Add or Remove Programs"));
    // These are the addresses of the eight member pointers, so the loop can fill Check1 to Check8
    // in table order; kPolicyCount must not exceed these eight entries.
    controls::Check** fields[] = {&Check1, &Check2, &Check3, &Check4, &Check5, &Check6, &Check7, &Check8};
    for (int row = 0; row < kPolicyCount; ++row) {
        const Policy& policy = policyTable().at(size_t(row));
        auto* box = new controls::Check(policy.caption, XPFrame1);
        box->setObjectName(policy.box);
        // Rows stand 300 apart inside the frame: row 0 is at 180, and row 3 is at 180 + 3 * 300 =
        // 1080.
        box->setGeometry(twips(240, 180 + row * 300, 6600, 255));
        box->setBackcolor(XPFrame1->backcolor());
        *fields[row] = box;
    }

    cmdapply = new controls::XPButton(QStringLiteral("&OK"), this);
    cmdapply->setObjectName(QStringLiteral("cmdapply"));
    cmdapply->setGeometry(twips(4680, 3540, 1095, 375));
    cmdcancel = new controls::XPButton(QStringLiteral("&Cancel"), this);
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    cmdcancel->setGeometry(twips(5880, 3540, 1095, 375));

    connect(cmdapply, &controls::XPButton::Click, this, &frmtweak::cmdapply_Click);
    connect(cmdcancel, &controls::XPButton::Click, this, &frmtweak::cmdcancel_Click);

    // Centred on the screen, not on the owner.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // This runs last, once every check box exists, because gettweak writes into all of them.
    Form_Load();
}

std::array<controls::Check*, kPolicyCount> frmtweak::checkBoxes() const
{
    // The order is the same as fields in the constructor, so index row names the same box in every
    // loop.
    return {Check1, Check2, Check3, Check4, Check5, Check6, Check7, Check8};
}

void frmtweak::Form_Load()
{
    // The key is created before gettweak reads from it.
    PolicyTweaks::createKey();
    gettweak();
}

void frmtweak::gettweak()
{
    const auto boxes = checkBoxes();
    for (int row = 0; row < kPolicyCount; ++row) {
        // A row with no stored value leaves its box as the constructor made it.
        if (const std::optional<int> value = PolicyTweaks::storedValue(row))
            boxes.at(size_t(row))->setValue(*value);
    }
}

void frmtweak::cmdapply_Click()
{
    platform::runGuarded([this] {
        const auto boxes = checkBoxes();
        // Index row holds the value of the box for table row row; nothing here closes the window.
        std::array<int, kPolicyCount> values{};
        for (int row = 0; row < kPolicyCount; ++row)
            values.at(size_t(row)) = boxes.at(size_t(row))->value();
        tweaks_.apply(values);
    });
}

void frmtweak::cmdcancel_Click()
{
    reject();
}

void frmtweak::done(int result)
{
    // The flag limits the unload to the first call of done, however many calls follow.
    if (!unloaded_) {
        unloaded_ = true;
        platform::runGuarded([this] { tweaks_.unload(this); });
    }
    // This is called after the unload, so the window is still whole while the unload runs.
    QDialog::done(result);
}

void showTweak(product::MainWindowHost& host)
{
    auto* window = new frmtweak(host.hostWindow());
    ui::runModal(*window);
}

}  // namespace orv::policies
