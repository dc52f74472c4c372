/*
 * Converts between bytes and QString through the locale's codec, which would put replacement
 * characters where it fails, so the state it fills is checked before the result is returned. Each
 * call starts with a fresh state, so nothing carries over.
 */
#include "base/localText.h"

#include "base/mossfenError.h"

#include <QTextCodec>

namespace localText {

QString decode(const QByteArray& bytes, const QString& what) {
    QTextCodec* codec = QTextCodec::codecForLocale();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text =
        codec->toUnicode(bytes.constData(), qtSize(bytes.size(), "The text"), &state);
    // A sequence cut off at the end counts as remaining, not invalid, so both are tested.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        throw EncodingError(QStringLiteral("'%1' is not valid %2 text")
                                .arg(what, QString::fromLatin1(codec->name())));
    return text;
}

QByteArray encode(const QString& text, const QString& what) {
    QTextCodec* codec = QTextCodec::codecForLocale();
    // IgnoreHeader also keeps a Unicode codec from writing a byte-order mark in front.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes =
        codec->fromUnicode(text.constData(), qtSize(text.size(), "The text"), &state);
    if (state.invalidChars > 0)
        throw EncodingError(QStringLiteral("'%1' holds characters that %2 cannot represent")
                                .arg(what, QString::fromLatin1(codec->name())));
    return bytes;
}

} // namespace localText
