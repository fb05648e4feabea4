/*
 * Reads a Windows shortcut's target paths with liblnk. read checks the file, opens it through a
 * liblnk file handle and fills three strings through stringOf, which asks each getter first for a
 * size and then for the text. Any liblnk error object is freed after use; errorText copies its
 * text into the result's error.
 */
#include "leftovers/ShellLinkFile.h"

#include <QFile>
#include <QFileInfo>

#include <liblnk.h>

#include <memory>
#include <string>

namespace orv::leftovers {
namespace {

// This is the deleter for unique_ptr, because liblnk_error_free takes the address of the pointer.
struct ErrorFree {
    void operator()(liblnk_error_t* e) const { liblnk_error_free(&e); }
};

QString errorText(liblnk_error_t* error)
{
    // A failure that produced no error object is reported as not a shortcut file.
    if (!error)
        return QStringLiteral("not a shortcut file");
    std::unique_ptr<liblnk_error_t, ErrorFree> owned(error);
    char text[512] = {};
    liblnk_error_sprint(error, text, sizeof text);
    return QString::fromUtf8(text).trimmed();
}

// One of liblnk's UTF-8 string getters: its size, then the text.
template <typename SizeGetter, typename Getter>
QString stringOf(liblnk_file_t* file, SizeGetter sizeOf, Getter get)
{
    size_t size = 0;
    liblnk_error_t* error = nullptr;
    if (sizeOf(file, &size, &error) != 1 || size == 0) {
        liblnk_error_free(&error);
        return {};
    }
    std::string text(size, '\0');
    if (get(file, reinterpret_cast<uint8_t*>(text.data()), size, &error) != 1) {
        liblnk_error_free(&error);
        return {};
    }
    // Converting from c_str stops at the first zero byte, so a terminator counted in size is not
    // kept.
    return QString::fromUtf8(text.c_str());
}

}  // namespace

ShellLinkFile ShellLinkFile::read(const QString& path)
{
    ShellLinkFile out;
    // A shortcut is a small regular file; liblnk is not given anything else.
    const QFileInfo info(path);
    // 1 << 20 is 1 MiB. A failed read leaves all three paths empty and sets only error.
    if (!info.isFile() || info.size() > 1 << 20) {
        out.error = QStringLiteral("not a shortcut file");
        return out;
    }
    liblnk_file_t* file = nullptr;
    liblnk_error_t* error = nullptr;
    if (liblnk_file_initialize(&file, &error) != 1) {
        out.error = errorText(error);
        return out;
    }
    const QByteArray name = QFile::encodeName(path);
    if (liblnk_file_open(file, name.constData(), LIBLNK_OPEN_READ, &error) != 1) {
        out.error = errorText(error);
        liblnk_file_free(&file, nullptr);
        return out;
    }
    out.localPath = stringOf(file, liblnk_file_get_utf8_local_path_size, liblnk_file_get_utf8_local_path);
    out.relativePath = stringOf(file, liblnk_file_get_utf8_relative_path_size, liblnk_file_get_utf8_relative_path);
    out.workingDirectory =
        stringOf(file, liblnk_file_get_utf8_working_directory_size, liblnk_file_get_utf8_working_directory);
    liblnk_file_close(file, nullptr);
    liblnk_file_free(&file, nullptr);
    return out;
}

}  // namespace orv::leftovers
