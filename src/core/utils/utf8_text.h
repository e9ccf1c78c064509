#pragma once

#include <QByteArray>
#include <QString>

// Text held as UTF-8. Message bodies are HTML, nearly all ASCII, so as UTF-8 they take half the
// memory of a QString; that matters for the tens of thousands of messages the chat list keeps.
// Read it as a QString where it is shown or searched.
class Utf8Text {
public:
    Utf8Text() = default;
    // Implicit, so that a QString can be assigned where text is kept.
    Utf8Text(const QString& text) : m_bytes(text.toUtf8()) {}
    static Utf8Text fromUtf8(QByteArray bytes) {
        Utf8Text text;
        text.m_bytes = std::move(bytes);
        return text;
    }

    QString toString() const { return QString::fromUtf8(m_bytes); }
    const QByteArray& utf8() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    friend bool operator==(const Utf8Text&, const Utf8Text&) = default;

private:
    QByteArray m_bytes;
};
