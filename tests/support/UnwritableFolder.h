#pragma once
// A folder in which no file can be made by anyone, root included (whom a
// folder's permissions do not hold back), and which holds a file that the
// process can write: the process's own folder in /proc and its name file,
// "comm". Tests of a save that must fail for want of a place to write its
// temporary file use it (or a link to it) where a folder without write
// permission would stop only other users; that its file can be written shows
// a save that wrote in place instead, since the process's name then changes.

#include <QString>

namespace orv::test {

inline QString unwritableFolder()
{
    return QStringLiteral("/proc/self");
}

inline QString writableFileInUnwritableFolder()
{
    return QStringLiteral("/proc/self/comm");
}

}  // namespace orv::test
