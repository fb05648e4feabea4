// The list's sort key: the text with letter case folded, the same whether
// the text is plain ASCII (folded letter by letter) or not.
#include "ui/ListOrder.h"

#include <QtTest>

class ListOrderTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds one text: the empty string, plain ASCII, ASCII followed by other letters, and
    // letters outside the Basic Multilingual Plane, which QString stores as surrogate pairs.
    void sortKeyFoldsCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ASCII letters, digits, signs") << QStringLiteral("Hello World 123 [x] @AZaz`{");
        QTest::newRow("ASCII controls") << QStringLiteral("a\tB\nc\x7F");
        QTest::newRow("Latin-1 letters") << QString::fromUtf8("Ärger über STRASSE straße");
        QTest::newRow("Greek") << QString::fromUtf8("ΣΊΣΥΦΟΣ σίσυφος");
        QTest::newRow("Kelvin sign folds to k") << QString::fromUtf8("\u212A");
        QTest::newRow("ASCII then other") << QString::fromUtf8("Zebra É");
        QTest::newRow("outside the BMP") << QString::fromUtf8("𐐀𐐨 Deseret");
    }
    void sortKeyFoldsCase()
    {
        QFETCH(QString, text);
        // The key must equal Qt's own full case fold of the whole string, so the ASCII and
        // non-ASCII paths have to give the same result.
        QCOMPARE(orv::ui::listSortKey(text), text.toCaseFolded());
    }

    void namesOrderIgnoringCase()
    {
        using orv::ui::listSortKey;
        // "beta" comes before "Gamma" only because case is folded: as raw UTF-16, 'G' (0x47) is
        // below 'b' (0x62).
        QVERIFY(listSortKey(QStringLiteral("beta")) < listSortKey(QStringLiteral("Gamma")));
        QVERIFY(listSortKey(QStringLiteral("ALPHA")) < listSortKey(QStringLiteral("beta")));
        QCOMPARE(listSortKey(QStringLiteral("Mixed Case")), listSortKey(QStringLiteral("mIXED cASE")));
    }
};

// QTEST_GUILESS_MAIN makes only a QCoreApplication, which is enough because the sort key needs no
// widgets.
QTEST_GUILESS_MAIN(ListOrderTest)
#include "tst_list_order.moc"
