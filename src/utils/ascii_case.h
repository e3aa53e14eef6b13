#pragma once

#include <QChar>
#include <QStringView>

// Case-blind comparison of ASCII words without an upper-cased copy, for
// readers of enumeration words that arrive in any case.
namespace ascii_case {

// Whether the text is plain ASCII, whose case can be changed letter by letter.
inline bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// For an ASCII text: whether it upper-cased equals `upper`, an upper-case
// ASCII word. (Other texts need QString::toUpper: "ı" upper-cases to "I".)
inline bool upperEquals(QStringView text, const char *upper)
{
    qsizetype i = 0;
    for (; upper[i] != '\0'; ++i) {
        if (i == text.size())
            return false;
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        if (c != char16_t(static_cast<unsigned char>(upper[i])))
            return false;
    }
    return i == text.size();
}

} // namespace ascii_case
