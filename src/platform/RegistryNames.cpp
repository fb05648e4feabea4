/*
 * Registry name rules for UTF-8 text: names are upper-cased for comparing, measured in UTF-16
 * units, and paths are split into levels. Each folding function works byte by byte while the name
 * is plain ASCII. At the first byte of 0x80 or above it falls back to the full Unicode mapping of
 * foldName.
 */
#include "platform/RegistryNames.h"

#include <QChar>
#include <QString>

namespace orv::platform {

std::string foldName(std::string_view name)
{
    std::string folded(name);
    bool ascii = true;
    // The in-place upper-casing stops at the first non-ASCII byte, and the Unicode path below
    // starts again from name, so the half-folded copy is dropped; "Run" simply returns "RUN".
    for (char& c : folded) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    if (ascii)
        return folded;

    // Simple (one-to-one) case mapping per code point, as the registry does:
    // no expansions such as the German sharp s to "SS".
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    QString upper;
    upper.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        // A valid surrogate pair is joined into one code point so characters outside the basic
        // plane are mapped too; a lone surrogate is mapped as it stands.
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const char32_t mapped = QChar::toUpper(cp);
        if (QChar::requiresSurrogates(mapped)) {
            upper.append(QChar(QChar::highSurrogate(mapped)));
            upper.append(QChar(QChar::lowSurrogate(mapped)));
        } else {
            upper.append(QChar(static_cast<char16_t>(mapped)));
        }
    }
    const QByteArray bytes = upper.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool isFoldedName(std::string_view name, std::string_view fold)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            return foldName(name) == fold;
        // An ASCII prefix folds byte for byte, so a difference here is final.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        // Testing fold's length first keeps a name longer than fold from reading past its end;
        // "Run" against "RUNONCE" passes all three bytes and then fails the length test below.
        if (i >= fold.size() || upper != fold[i])
            return false;
    }
    return name.size() == fold.size();
}

void appendFolded(std::string& out, std::string_view name)
{
    const std::size_t start = out.size();
    out.resize(start + name.size());
    char* folded = out.data() + start;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // Drops the ASCII bytes already written, so out ends with exactly foldName(name).
            out.resize(start);
            out += foldName(name);
            return;
        }
        *folded++ = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
}

std::size_t registryNameLength(std::string_view name)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto u = static_cast<unsigned char>(name[i]);
        if ((u & 0xC0) == 0x80)
            continue;  // continuation byte
        // For example "a€𝄞" is 1+3+4 bytes but counts 1+1+2 = 4 units.
        units += (u >= 0xF0) ? 2 : 1;  // four-byte sequences need a surrogate pair
    }
    return units;
}

bool splitKeyPath(std::string_view path, std::vector<std::string_view>& levels)
{
    levels.clear();
    if (path.empty())
        return true;
    // "A\B\" gives A and B, but "A\\B", "\A" or a lone "\" give false. Levels view path's own
    // bytes, and on false they keep the levels found before the empty one.
    if (path.back() == '\\')
        path.remove_suffix(1);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        const std::string_view level = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (level.empty())
            return false;
        levels.push_back(level);
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

}  // namespace orv::platform
