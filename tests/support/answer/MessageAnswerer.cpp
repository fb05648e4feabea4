// Answers the message boxes of a program that a test starts as a process of
// its own, where no recorder can be installed. Qt loads it as a generic
// plugin when the program's environment has
//   QT_PLUGIN_PATH=<the folder holding generic/>  QT_QPA_GENERIC_PLUGINS=orvanswer
// Each message box shown is noted in the file $ORV_TEST_ANSWER_LOG (its
// title, its text, then a line "--") and answered with its default button,
// as a person pressing Enter would.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class MessageAnswerer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        QFile log(qEnvironmentVariable("ORV_TEST_ANSWER_LOG"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write((box->windowTitle() + u'\n' + box->text() + QStringLiteral("\n--\n")).toUtf8());
        QTimer::singleShot(0, box, [box = QPointer<QMessageBox>(box)] {
            if (box && box->defaultButton())
                box->defaultButton()->click();
        });
        return false;
    }
};

class MessageAnswererPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "MessageAnswerer.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QStringLiteral("orvanswer"), Qt::CaseInsensitive) != 0 || !QCoreApplication::instance())
            return nullptr;
        auto* answerer = new MessageAnswerer;
        QCoreApplication::instance()->installEventFilter(answerer);
        return answerer;
    }
};

}  // namespace

#include "MessageAnswerer.moc"
