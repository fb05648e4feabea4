/*
 * Splits a command line the way the Windows C run time builds argv: first a program name, where
 * quotes only toggle, then arguments with the backslash and quote rules.
 */
#include "platform/CommandLine.h"

namespace orv::platform {
namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
}  // namespace

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList result;
    const qsizetype n = commandLine.size();
    qsizetype p = 0;
    while (p < n && isBlank(commandLine[p]))
        ++p;
    if (p >= n)
        return result;

    // The program name: quotes toggle, nothing is escaped.
    QString program;
    bool inQuote = false;
    for (; p < n; ++p) {
        const QChar c = commandLine[p];
        if (c == u'"') {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && isBlank(c))
            break;
        program += c;
    }
    result.append(program);

    // The arguments.
    inQuote = false;
    for (;;) {
        while (p < n && isBlank(commandLine[p]))
            ++p;
        if (p >= n)
            break;
        QString arg;
        for (;;) {
            qsizetype slashes = 0;
            while (p < n && commandLine[p] == u'\\') {
                ++p;
                ++slashes;
            }
            // Backslashes at the very end of the text are kept as they are, since no quote follows
            // them.
            if (p >= n) {
                arg += QString(slashes, u'\\');
                break;
            }
            const QChar c = commandLine[p];
            bool copy = true;
            if (c == u'"') {
                // Three backslashes and then a quote give one backslash and a literal quote. Four
                // backslashes and then a quote give two backslashes and switch quoting.
                if (slashes % 2 == 0) {
                    if (inQuote && p + 1 < n && commandLine[p + 1] == u'"')
                        ++p;  // "" inside quotes: one literal quote
                    else {
                        copy = false;
                        inQuote = !inQuote;
                    }
                }
                slashes /= 2;
            }
            arg += QString(slashes, u'\\');
            // A blank outside quotes ends the argument without being consumed, because the outer
            // loop skips it. An argument made only of "" is still appended, as an empty string.
            if (!inQuote && isBlank(c))
                break;
            if (copy)
                arg += c;
            ++p;
            if (p >= n)
                break;
        }
        result.append(arg);
    }
    return result;
}

}  // namespace orv::platform
