// The store shared with other processes while this one keeps it open, as
// the main window does: the registry tool's exports and imports and other
// writers open, use and close it again and again, some are killed on the
// way, and still no file of the store is deleted under the open connection,
// every change of every process is kept and seen, and SQLite finds the
// files intact.
#include "regapi/CurrentRegistry.h"
#include "regapi/RegistryApi.h"
#include "StoreTorture.h"
#include "support/Files.h"
#include "support/RegistryFixtures.h"
#include "support/ScopedEnv.h"
#include "support/ProgramRun.h"
#include "support/StoreFiles.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a program to its end; its exit status, or -1 when it failed to run.
int runToEnd(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr)
{
    const orv::test::ProgramRun run =
        orv::test::runProgram(program, arguments, QProcessEnvironment::systemEnvironment(), 120000);
    if (errors)
        *errors = run.err;
    return run.exitCode;
}

QByteArray regFile(int round)
{
    const QByteArray n = QByteArray::number(round);
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Shared\\outside" + n + "]\r\n\"v\"=\"" + n + "\"\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Shared\\outside" + n + "]\r\n\"v\"=\"" + n + "\"\r\n";
}

}  // namespace

class StoreSharingTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { orv::regapi::setRegistry(nullptr); }

    void longLivedConnectionKeepsEveryChangeOfOtherProcesses()
    {
        using orv::test::readString;
        QTemporaryDir dir;
        const QString folder = dir.filePath("store");
        // The store exists before the long-lived connection opens it, as a
        // user's store does when the program starts.
        QVERIFY(orv::regapi::useRegistryFolder(folder));
        QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", "mine", "before"));
        orv::regapi::setRegistry(nullptr);
        QVERIFY(orv::regapi::useRegistryFolder(folder));
        orv::test::ScopedEnv store("ORVINTALE_REGISTRY", QFile::encodeName(folder));

        const int rounds = 6;
        QStringList expected;  // "root\key|name|text" of every change
        for (int round = 0; round < rounds; ++round) {
            const QString n = QString::number(round);
            // Another process reads the whole store and closes it.
            const QString exported = dir.filePath("export.reg");
            QCOMPARE(runToEnd(ORV_REG_TOOL, {"/E", exported, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Shared"}), 0);
            const QByteArray bytes = orv::test::readFile(exported);
            QVERIFY(bytes.startsWith("\xff\xfe"));
            const QString text =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
            QVERIFY2(text.contains(round ? "\"mine\"=\"" + QString::number(round - 1) + "\"" : "\"mine\"=\"before\""),
                     qPrintable(text));
            // This connection writes into both files.
            QVERIFY(orv::test::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared", "mine", n));
            QVERIFY(orv::test::setString(HKEY_CURRENT_USER, "Software\\Shared", "mine" + n, n));
            expected << "HKCU\\Software\\Shared|mine" + n + "|" + n;
            // Another imports into both files, and this connection sees it at once.
            const QString import = dir.filePath("import.reg");
            QVERIFY(orv::test::writeFile(import, regFile(round)));
            QByteArray errors;
            QCOMPARE(runToEnd(ORV_REG_TOOL, {"/S", import}, &errors), 0);
            QVERIFY2(errors.isEmpty(), errors.constData());
            QCOMPARE(readString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Shared\\outside" + n, "v"), std::optional<QString>(n));
            QCOMPARE(readString(HKEY_CURRENT_USER, "Software\\Shared\\outside" + n, "v"), std::optional<QString>(n));
            expected << "HKLM\\SOFTWARE\\Shared\\outside" + n + "|v|" + n
                     << "HKCU\\Software\\Shared\\outside" + n + "|v|" + n;
            // A third makes many small changes.
            QCOMPARE(runToEnd(REGISTRY_WRITER, {folder, "write", "r" + n + "-", "20"}, &errors), 0);
            QVERIFY2(errors.isEmpty(), errors.constData());
            for (int i = 0; i < 20; i += 19)
                expected << QStringLiteral("HKLM\\SOFTWARE\\Concurrency|r%1-%2|dword %2").arg(n).arg(i);
            QCOMPARE(orv::test::unlinkedStoreFiles(folder), QStringList());
        }
        expected << "HKLM\\SOFTWARE\\Shared|mine|" + QString::number(rounds - 1);

        // Every change, through the long-lived connection and then a new one.
        auto missing = [&] {
            QStringList wrong;
            for (const QString& change : std::as_const(expected)) {
                const QStringList parts = change.split(u'|');
                const HKEY root = parts[0].startsWith("HKLM") ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
                const QString key = parts[0].mid(5);
                std::optional<QString> found;
                if (parts[2].startsWith("dword ")) {
                    const auto raw = orv::test::readRaw(root, key, parts[1]);
                    if (raw && raw->data.size() == 4)
                        found = "dword " + QString::number(qFromLittleEndian<quint32>(raw->data.constData()));
                } else {
                    found = readString(root, key, parts[1]);
                }
                if (found != parts[2])
                    wrong << change + " found as " + found.value_or("<missing>");
            }
            return wrong;
        };
        QCOMPARE(missing(), QStringList());
        orv::regapi::setRegistry(nullptr);
        QCOMPARE(orv::test::storeIntegrity(QDir(folder).filePath("machine.db")), QString("ok"));
        QCOMPARE(orv::test::storeIntegrity(QDir(folder).filePath("user.db")), QString("ok"));
        QVERIFY(orv::regapi::useRegistryFolder(folder));
        QCOMPARE(missing(), QStringList());
    }

    // Several processes at random, some killed, beside the long-lived
    // connection (StoreTorture.h); bench_store_torture runs the same longer.
    void tortureWithKilledProcesses()
    {
        QTemporaryDir dir;
        orv::test::TortureOptions options;
        options.folder = dir.filePath("store");
        options.worker = STORE_WORKER;
        options.workers = 4;
        options.milliseconds = 4000;
        options.killEveryMs = 250;
        options.seed = QRandomGenerator::global()->generate();
        const orv::test::TortureReport report = orv::test::runTorture(options);
        qInfo("seed %u: %s", options.seed, qPrintable(report.summary()));
        QVERIFY2(report.failures.isEmpty(), qPrintable(report.failures.join(u'\n')));
        QVERIFY(report.killed > 0 && report.finished > 0);
        QVERIFY(report.acknowledged > 0 && report.workerReads > 0 && report.ownWrites > 0);
    }
};

QTEST_GUILESS_MAIN(StoreSharingTest)
#include "tst_store_sharing.moc"
