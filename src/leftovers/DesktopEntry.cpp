/*
 * Reads the keys of a desktop entry's [Desktop Entry] group, undoing string escapes, and takes a
 * Wine launcher's Exec apart. splitExec breaks Exec into arguments. parseWineExec skips env and
 * its assignments, notes WINEPREFIX and checks that a wine program follows. It then finds the
 * target or ProgID after start and its options.
 */
#include "leftovers/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>

namespace orv::leftovers {
namespace {

// The escapes of a desktop entry's string values.
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash as the last character has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        case '\\': out.append(u'\\'); break;
        // Unknown escapes keep their backslash: "\x" stays "\x".
        default: out.append(u'\\').append(next); break;
        }
    }
    return out;
}

}  // namespace

DesktopEntry DesktopEntry::read(const QString& file)
{
    QFile in(file);
    // Launchers are small; anything larger is no launcher of Wine's.
    if (!in.open(QIODevice::ReadOnly) || in.size() > 1 << 20)
        return {};
    return parse(in.readAll());
}

DesktopEntry DesktopEntry::parse(const QByteArray& bytes)
{
    DesktopEntry entry;
    bool inGroup = false;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // A later group header ends the group, but valid stays true once any [Desktop Entry]
            // header was seen.
            inGroup = line == u"[Desktop Entry]";
            entry.valid = entry.valid || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Keys are compared whole, so "Exec[de]" matches none and a repeated key keeps its last
        // value.
        const QStringView key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        if (key == u"Exec")
            entry.exec = value;
        else if (key == u"Path")
            entry.path = value;
        else if (key == u"Icon")
            entry.icon = value;
        else if (key == u"MimeType")
            entry.mimeType = value;
    }
    return entry;
}

QStringList splitExec(const QString& exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec.at(i + 1))) {
                word.append(exec.at(++i));
            } else {
                word.append(c);
            }
            continue;
        }
        // Blanks end a word only outside quotes; inWord lets a quoted empty pair such as "" still
        // give an empty argument.
        if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'"')
            quoted = true;
        else if (c == u'\\' && i + 1 < exec.size())
            word.append(exec.at(++i));
        else
            word.append(c);
    }
    if (inWord)
        words.append(word);
    return words;
}

WineExec parseWineExec(const QString& exec)
{
    WineExec out;
    const QStringList words = splitExec(exec);
    qsizetype i = 0;
    // Any path whose file name is env, such as "/usr/bin/env", is skipped.
    if (i < words.size() && QFileInfo(words.at(i)).fileName() == u"env")
        ++i;
    // Leading NAME=value words are skipped; a word starting with a slash counts as the program
    // even if it holds an equals sign. mid(11) drops the "WINEPREFIX=" part.
    for (; i < words.size() && words.at(i).contains(u'=') && !words.at(i).startsWith(u'/'); ++i)
        if (words.at(i).startsWith(QStringLiteral("WINEPREFIX=")))
            out.prefix = words.at(i).mid(11);
    // The program's file name must start with "wine", so "/usr/bin/wine64" qualifies; otherwise
    // isWine stays false.
    if (i >= words.size() || !QFileInfo(words.at(i)).fileName().startsWith(QStringLiteral("wine")))
        return out;
    out.isWine = true;
    out.program = QFileInfo(words.at(i)).fileName();
    for (++i; i < words.size(); ++i) {
        const QString& word = words.at(i);
        // Backslashes become slashes so "C:\windows\command\start.exe" yields start.exe.
        const QString name = QFileInfo(QString(word).replace(u'\\', u'/')).fileName();
        if (name.compare(u"start", Qt::CaseInsensitive) == 0 || name.compare(u"start.exe", Qt::CaseInsensitive) == 0)
            continue;
        if (word.compare(u"/unix", Qt::CaseInsensitive) == 0)
            continue;
        if (word.compare(u"/ProgIDOpen", Qt::CaseInsensitive) == 0) {
            if (i + 1 < words.size())
                out.progId = words.at(i + 1);
            return out;
        }
        // Another option of start (/wait, /min, ...): a slash and a word
        // that is no file.
        if (word.startsWith(u'/') && word.indexOf(u'/', 1) < 0 && !QFileInfo::exists(word))
            continue;
        // The first word left is the target; any later arguments are ignored.
        out.target = word;
        return out;
    }
    return out;
}

}  // namespace orv::leftovers
